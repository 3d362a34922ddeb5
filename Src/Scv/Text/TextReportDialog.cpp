/*
 * Shows a text of several lines in a modal dialog, using a text-editing scroller in place of one
 * dialog item, and also composes the playback-order text for one such report. The constructor puts
 * title, text and scroller into a state object, Run passes its address to the dialog procedure,
 * and the procedure fills the scroller when the dialog opens and finishes editing before it
 * closes. The same dialog is installed at start-up as the reporter of missing fonts.
 */
#include "Scv/Text/TextReportDialog.h"

#include "Mensor/Nutx/InterfaceFont.h"
#include "Mensor/Play/RepeatPlayOrder.h"
#include "Mensor/Post/GraphicExport.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Mensor/Util/ScvUString.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/UiService.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Text/EditTextBlock.h"
#include "Scv/Text/EditTextScroller.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <cstring>

namespace {

int TextReportProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* data) {
    auto* state = static_cast<TextReportDialog::State*>(data);
    // The cases below work through the state, so a message that comes without one is left
    // unhandled.
    if (!state)
        return 0;
    switch (message) {
    case WM_INITDIALOG: {
        state->dialog = state->owner = dialog;
        state->display =
            ReplaceDlgItemWithDispWindow(&dialog, TextReport::kTextItem, EditTextWindowProc, state->scroller.get());
        EDIT_TEXT_SCROLLER& scroller = *state->scroller;
        scroller.Attach(dialog, TextReport::kTextItem, 0, state->display, GetDlgItem(dialog, TextReport::kScrollBar),
                        false, 8);
        scroller.LoadEmpty();
        if (EDIT_TEXT_BLOCK_SESSION* block = scroller.GetBlock()) {
            // The text goes in before the style is applied, because the style covers a range of
            // existing text; the huge end position makes that range reach past any report.
            const std::string text = state->text + '\r';
            const int end = block->GetSize();
            scroller.ReplaceText8(end, end, text.c_str());
            TextStyle style;
            style.font.font = InterfaceFontNumber();
            style.font.size = TextReport::kReportSize;
            style.font.efx = 0;
            TEXT_STYLE_MASK mask;
            // With the whole mask set, the default values in the style are applied too, not just
            // the font fields set above.
            mask.SetAll(true);
            scroller.ApplyStyle(0, 0x7FFFFFFF, style, mask);
            scroller.Layout();
            scroller.BeginShowing();
        }
        // A title that does not fit the caption is reported and the template's caption stays.
        if (state->title.size() >= static_cast<size_t>(TextReport::kCaptionSize))
            ReportBufferOverrun(static_cast<intptr_t>(state->title.size()));
        else
            SetWindowTextW(dialog, ScvUString(ScvString(state->title.c_str())).GetText());
        return 1;
    }
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        if (id != IDOK && id != IDCANCEL)
            return 0;
        // Editing ends while the dialog and its display window still exist. OK and Cancel take the
        // same path and differ in the result alone.
        state->scroller->FinishEditing();
        EndDialogBool(dialog, id == IDOK);
        return 1;
    }
    case WM_VSCROLL:
        state->scroller->VScroll(LOWORD(wParam), static_cast<int16_t>(HIWORD(wParam)));
        return 1;
    default:
        (void)lParam;
        return 0;
    }
}

// The conversion to ScvString comes first, so the caption limit is checked against the converted
// bytes, not the UTF-16 units.
void ShowMissingFontsReport(const std::u16string& title, const std::u16string& text) {
    TextReportDialog(ScvString(title.c_str()), ScvString(text.c_str())).Run();
}

const GlobalReset missingFontsReporterSet([] { SetMissingFontsReporter(ShowMissingFontsReport); }, ResetRound::StartUp);

} // namespace

TextReportDialog::TextReportDialog(const std::string& title, const std::string& text)
    : state_(std::make_unique<State>()) {
    state_->scroller = std::make_unique<EDIT_TEXT_SCROLLER>();
    state_->title = title;
    state_->text = text;
}

TextReportDialog::TextReportDialog(const ScvString& title, const ScvString& text)
    : TextReportDialog(std::string(title.GetText(), static_cast<size_t>(title.GetLength())),
                       std::string(text.GetText(), static_cast<size_t>(text.GetLength()))) {}

// Defined here because the header only forward-declares the scroller, and the owning pointer needs
// the complete type to delete it.
TextReportDialog::~TextReportDialog() = default;

bool TextReportDialog::Run() {
    return RunModalDialogBool(static_cast<WORD>(TextReport::kTemplate), TextReportProc, GetUiService().MainWindow(),
                              state_.get(), ResourceLibraryHandle);
}

// Measure 1 is taken as already followed, so a limit of 1 or less gives "1". For the order 1, 2,
// 3, 1, 2, 4 the jumps after 3 and 2 close runs, giving "1-3, 1-2, 4".
std::string PlaybackOrderText(int limit) {
    RepeatOrderWalker walker;
    walker.Rebuild(1, 1, true);
    std::string out;
    int16_t runStart = 1, previous = 1;
    auto closeRun = [&] {
        if (!out.empty())
            out += ", ";
        out +=
            runStart == previous ? std::to_string(runStart) : std::to_string(runStart) + "-" + std::to_string(previous);
    };
    for (int followed = 1; followed < limit; ++followed) {
        const int16_t next = walker.Next(previous);
        if (next == 0)
            break;
        // A measure that follows itself also breaks the run: 5, 5 is written as "5, 5".
        if (next != previous + 1) {
            closeRun();
            runStart = next;
        }
        previous = next;
    }
    // The last run is still open when the loop ends, whether by a zero or by the limit.
    closeRun();
    return out;
}

void ShowPlaybackOrderReport() {
    ScvString text = ScvString::FromStringId(LibraryString::PlaybackOrderText);
    text += "\r\r";
    text += PlaybackOrderText(TextReport::kMostReportedMeasures).c_str();
    TextReportDialog(ScvString::FromStringId(LibraryString::PlaybackOrderTitle), text).Run();
}
