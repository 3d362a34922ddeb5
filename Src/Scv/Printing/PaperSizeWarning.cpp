/*
 * Warns before printing when a page of the score differs from the printer's paper. The flag
 * paperSizeWarning, bound to a program option, turns the check on, and the dialog's own box can
 * turn it off. CheckPagesMatchPaper takes the paper size from GetPrinterPaperSize, walks the pages
 * in printing order with NextPageToPrint and hands them to PageMatchesPaperSize, which asks the
 * user on a mismatch. The walk runs with part 0 current and then puts the former part back.
 */
#include "Scv/Printing/PaperSizeWarning.h"

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Util/Rounding.h"
#include "Platform/Gdi/GdiDevice.h"
#include "Platform/Mfc/AfxWin.h"
#include "Platform/Win32/GlobalResets.h"
#include "Scv/Printing/PrintSettings.h"
#include "Scv/Printing/Printing.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"
#include "Scv/Win/Prefs/ProgramOptions.h"

#include <cstdlib>

namespace {

bool paperSizeWarning = false;
const GlobalReset paperWarningReset([] { paperSizeWarning = false; });
const GlobalReset
    paperWarningBound([] { BindProgramOption(OptionSlot::PaperSizeWarning, OptionEncoding::Flag, &paperSizeWarning); },
                      ResetRound::StartUp);
// The warning's box that switches it off.
constexpr int kWarningOffBox = 1529;

int PaperWarningCallback(HWND dialog, UINT message, WPARAM wParam, LPARAM, void*) {
    if (message == WM_INITDIALOG)
        return 1;
    if (message != WM_COMMAND || (LOWORD(wParam) != IDOK && LOWORD(wParam) != IDCANCEL))
        return 0;
    // Both buttons store the box, so ticking it and cancelling still switches the warning off for
    // later prints.
    paperSizeWarning = IsDlgButtonChecked(dialog, kWarningOffBox) != BST_CHECKED;
    EndDialogWithResult(dialog, LOWORD(wParam));
    return 1;
}

} // namespace

bool GetPaperSizeWarning() {
    return paperSizeWarning;
}

void SetPaperSizeWarning(bool on) {
    paperSizeWarning = on;
}

bool PageMatchesPaperSize(int32_t height, int32_t width, int32_t paperHeight, int32_t paperWidth, int32_t tolerance,
                          bool ask, bool* answer) {
    if (answer)
        *answer = false;
    if (height == paperHeight && width == paperWidth)
        return true;
    if (tolerance > 0 && std::abs(paperHeight - height) <= tolerance && std::abs(paperWidth - width) <= tolerance)
        return true;
    // Once pages are scaled only the orientation counts; a square page or paper falls on the
    // landscape side of this comparison.
    if (GetPrintSettings().fitToSheet != 0 && (height > width) == (paperHeight > paperWidth))
        return true;
    if (ask && answer)
        *answer = RunModalDialog(PaperSizeWarningDialog::kTemplate, PaperWarningCallback, MainWindowHandle(), nullptr,
                                 AfxGetResourceHandle()) == IDOK;
    return false;
}

bool GetPrinterPaperSize(int32_t& width, int32_t& height, int32_t& tolerance) {
    const GdiPrinterSetup& printer = GetPrinterSettings();
    if (printer.destination.empty())
        return false;
    constexpr double kMvpuPerPoint = 4;
    // A point is four MVPU: Letter paper of 612 x 792 points becomes 2448 x 3168.
    width = RoundHalfAway(printer.paperWidth * kMvpuPerPoint);
    height = RoundHalfAway(printer.paperHeight * kMvpuPerPoint);
    tolerance = printer.dpi / 32;
    return true;
}

bool CheckPagesMatchPaper() {
    if (!paperSizeWarning)
        return true;
    int32_t paperWidth = 0, paperHeight = 0, tolerance = 0;
    if (!GetPrinterPaperSize(paperWidth, paperHeight, tolerance))
        return true;
    const uint16_t part = GetCurrentPartId();
    SetCurrentPart(0, false);
    bool result = true;
    const PrintSettingsRecord& settings = GetPrintSettings();
    const auto pageCount = static_cast<int16_t>(PageSpec::CountPages());
    PrintPageCursor cursor;
    for (int16_t page = NextPageToPrint(settings, 0, cursor, pageCount); page != 0;
         page = NextPageToPrint(settings, page, cursor, pageCount)) {
        PageSpec spec;
        if (!spec.Load(page))
            continue;
        bool answer = false;
        if (!PageMatchesPaperSize(spec.height, spec.width, paperHeight, paperWidth, tolerance, true, &answer)) {
            // The first mismatch settles the whole print: its answer is returned and later pages
            // are not compared. Leaving by break, not return, lets the former part come back
            // below.
            result = answer;
            break;
        }
    }
    SetCurrentPart(part, false);
    return result;
}
