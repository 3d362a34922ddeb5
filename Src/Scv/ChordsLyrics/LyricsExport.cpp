/*
 * Builds plain text from the document's stored lyrics and lets the user copy it to the clipboard
 * or save it to a file from a modal dialog. Every change of the list, the number or the check box
 * rebuilds the text and puts it in the dialog's text field. Copy and Save read that field back
 * instead of building again, so what the field holds is what goes out. The document is only read.
 */
#include "Scv/ChordsLyrics/LyricsExport.h"

#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/Nutx/TextStreams.h"
#include "Mensor/Util/FileChoosers.h"
#include "Mensor/Util/MensorFile.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Mensor/Util/ScvUString.h"
#include "Platform/Mfc/Clipboard.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/GlobalMemory.h"
#include "Scv/Dialogs/DialogItemValues.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <cstring>
#include <vector>

namespace {

namespace ExportDialog {
inline constexpr WORD kTemplate = 50494;
inline constexpr int kCopy = 50498, kNumber = 50499, kText = 50500, kJoin = 50501, kSave = 50502, kWhich = 50503;
// The list's entries: all lyrics, verses, choruses, sections.
inline constexpr UINT kFirstEntryString = 50504;
inline constexpr int kEntries = 4;
} // namespace ExportDialog

constexpr int16_t kLyricTextTags[] = {TextTag::Verse, TextTag::Chorus, TextTag::Section};
// Counted in UTF-16 units, the terminating null included.
constexpr size_t kExportTextLimit = 1 << 20;

void RemoveAll(std::string& text, char character) {
    std::erase(text, character);
}

// Text of blanks alone gives an empty string. For " \nAve \n" the first kept index is 2 and the
// last 4, so three characters from 2 are returned.
std::string Trimmed(const std::string& text) {
    const char* blanks = " \t\r\n";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::string DialogText(HWND dialog) {
    std::vector<WCHAR> buffer(kExportTextLimit);
    const UINT length = GetDlgItemTextW(dialog, ExportDialog::kText, buffer.data(), static_cast<int>(buffer.size()));
    std::u16string text(reinterpret_cast<const char16_t*>(buffer.data()), length);
    // The field shows line breaks as CR LF; the text keeps them as it was built.
    for (size_t at = text.find(u"\r\n"); at != std::u16string::npos; at = text.find(u"\r\n", at))
        text.erase(at, 1);
    return WideToAnsi(text);
}

void RefreshExportText(HWND dialog) {
    using namespace ExportDialog;
    const int which = GetDlgComboSelection(dialog, kWhich);
    // Entry 1 takes all lyrics and ignores the number.
    EnableWindow(GetDlgItem(dialog, kNumber), which != 1);
    const std::string text =
        BuildLyricsExportText(which, GetDlgItemShort(dialog, kNumber), GetDlgItemCheckState(dialog, kJoin) != 0);
    std::u16string shown = AnsiToWide(text);
    // The inserted CR moves the LF to at + 1, so the search resumes at at + 2; from at + 1 it
    // would find the same LF forever.
    for (size_t at = shown.find(u'\n'); at != std::u16string::npos; at = shown.find(u'\n', at + 2))
        shown.insert(at, 1, u'\r');
    SetDlgItemTextW(dialog, kText, reinterpret_cast<const WCHAR*>(shown.c_str()));
}

void CopyExportText(HWND dialog) {
    const std::string text = DialogText(dialog);
    ToolHost* host = GetToolHost();
    if (!OpenClipboard(host ? host->MainWindow() : nullptr))
        return;
    EmptyClipboard();
    // The clipboard takes movable memory, and CF_TEXT ends at a null, hence the extra byte.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    if (void* p = block ? GlobalLock(block) : nullptr) {
        std::memcpy(p, text.c_str(), text.size() + 1);
        GlobalUnlock(block);
        // Once the clipboard accepts the block the system owns it, so it must not be freed here.
        SetClipboardData(CF_TEXT, block);
    }
    CloseClipboard();
}

void SaveExportText(HWND dialog) {
    const std::string text = DialogText(dialog);
    ToolHost* host = GetToolHost();
    MENSORFILE file;
    if (!ChooseFileToSave(host ? host->MainWindow() : nullptr, file, DialogKind::SaveText, 0))
        return;
    if (file.Open(1) != 0)
        return;
    file.Write(text.data(), static_cast<int32_t>(text.size()));
    file.Close();
}

int LyricsExportProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void*) {
    using namespace ExportDialog;
    if (message == WM_INITDIALOG) {
        // The string ids must run consecutively, in the order in which BuildLyricsExportText
        // numbers its choices from 1.
        for (int i = 0; i < kEntries; ++i)
            AddComboEntry(
                dialog, kWhich,
                reinterpret_cast<const WCHAR*>(LoadWideString(kFirstEntryString + static_cast<UINT>(i)).c_str()));
        // Where no entry matches this text, the first is chosen by position.
        if (!SelectComboEntryByText(dialog, kWhich, "All"))
            SetDlgComboSelection(dialog, kWhich, 1);
        SetDlgItemShort(dialog, kNumber, 1);
        SetDlgItemCheckState(dialog, kJoin, 1);
        // Comes last because it reads the three controls set above.
        RefreshExportText(dialog);
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    switch (id) {
    case kWhich:
        if (code == CBN_SELCHANGE)
            RefreshExportText(dialog);
        return 1;
    case kNumber:
        if (code == EN_CHANGE)
            RefreshExportText(dialog);
        return 1;
    case kJoin:
        RefreshExportText(dialog);
        return 1;
    case IDOK:
    case kCopy:
        CopyExportText(dialog);
        EndDialogBool(dialog, TRUE);
        return 1;
    case kSave:
        SaveExportText(dialog);
        EndDialogBool(dialog, TRUE);
        return 1;
    case IDCANCEL:
        EndDialogBool(dialog, FALSE);
        return 1;
    default:
        return 0;
    }
}

} // namespace

// A lyric that is absent, fails to load or has no text gives an empty string.
std::string GetLyricPlainText(int16_t textTag, int16_t number) {
    ScvUString caret;
    if (!TextExists(static_cast<uint16_t>(textTag), static_cast<uint16_t>(number)) ||
        !LoadTextUString(static_cast<uint16_t>(textTag), static_cast<uint16_t>(number), caret) || !caret.GetText())
        return {};
    STRIPPED_TEXT_STREAM plain;
    plain.SetTextW(caret.GetText());
    ScvUString out;
    plain.GetTextU(out);
    return out.GetText() ? WideToAnsi(std::u16string(out.GetText())) : std::string();
}

// Choices 3 and 4 are choruses and sections; any value other than 1, 3 and 4 means verses.
std::string BuildLyricsExportText(int which, int16_t number, bool joined) {
    std::string text;
    if (which == 1) {
        // Zero both starts the walk and ends it, so it is never taken as a lyric's number.
        for (const int16_t tag : kLyricTextTags)
            for (uint16_t n = GetAdjacentTextNumber(static_cast<uint16_t>(tag), 0, true); n != 0;
                 n = GetAdjacentTextNumber(static_cast<uint16_t>(tag), n, true))
                text += GetLyricPlainText(tag, static_cast<int16_t>(n)) + "\n\n";
    } else {
        const int16_t tag = which == 3 ? TextTag::Chorus : which == 4 ? TextTag::Section : TextTag::Verse;
        // The search starts after the number it is given, so one less is passed to let the wanted
        // lyric itself be found. Asked for 3, it starts from 2; if 3 is not there, the next one
        // found is used.
        const auto from = static_cast<uint16_t>(number > 1 ? number - 1 : 0);
        if (const uint16_t n = GetAdjacentTextNumber(static_cast<uint16_t>(tag), from, true); n != 0)
            text = GetLyricPlainText(tag, static_cast<int16_t>(n));
    }
    // Every hyphen and underscore goes, not just those between syllables: "A-ma-zing" becomes
    // "Amazing", and "well-known" becomes "wellknown".
    if (joined) {
        RemoveAll(text, '-');
        RemoveAll(text, '_');
    }
    // Trimming follows the removal, which can expose blanks: "la -" becomes "la " and then "la".
    // It also drops the blank line after the last lyric.
    return Trimmed(text);
}

// Copying and saving are done while the dialog is open, so its result is not needed.
void RunLyricsExportDialog() {
    RunModalDialogBool(ExportDialog::kTemplate, LyricsExportProc, nullptr, nullptr, ResourceLibraryHandle);
}
