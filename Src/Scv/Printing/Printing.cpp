/*
 * Runs a print job from the request to the last sheet. PrintDocument readies the settings and the
 * title, PrintWithAbortDialog opens the dialog and settles on a device context, PrintCopies
 * attaches the drawing state to it for each copy, and PrintOneCopy walks the pages. Progress and
 * the stop request travel back through one job record, which the barline callback and the abort
 * procedure share with the loops. The printer choice is kept apart from the job, and its default
 * is looked up only on first need.
 */
#include "Printing.h"

#include "Mensor/File/Stores/ApplicationServices.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageViewLists.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Mensor/Graf/Drvr/Notation/LayoutUpdate.h"
#include "Mensor/Graf/Drvr/Notation/Measures/StaffMeasureEdit.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Output/EGraphicsContext.h"
#include "Mensor/Output/FontState.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Post/PSDocument.h"
#include "Mensor/Post/PSFontDownload.h"
#include "Mensor/Post/PostScriptContext.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/Rounding.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Gdi/GdiPrinter.h"
#include "Platform/Win32/Checks.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/PathHelper.h"
#include "Platform/Win32/UiService.h"
#include "Platform/Win32/UserInterface.h"
#include "Platform/Win32/Utf8Utf16.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// Global because PrintAbortProc and StepOnBarline are called back without an argument that could
// carry the job.
PrintJob job;
PrintDialogRunner printDialog = nullptr;
PrintConfirmation confirmPrinting = nullptr;
GdiPrinterSetup printer;
// Whether the printer's destination is known; the spooler is asked for its default printer when a printer is first
// wanted, not at start-up (a print to a file never asks it).
bool destinationKnown = true;
// The reset leaves destinationKnown true, so no default printer is looked up until
// InitDefaultPrinter clears it.
const GlobalReset jobReset([] {
    job = PrintJob();
    printDialog = nullptr;
    confirmPrinting = nullptr;
    printer = GdiPrinterSetup();
    destinationKnown = true;
});

// The flag is set before the name is asked for, so the lookup happens once per InitDefaultPrinter,
// whatever name comes back.
void KnowDestination() {
    if (destinationKnown)
        return;
    destinationKnown = true;
    printer.destination = DefaultPrinterName();
}

// Printed pages are whole pages, in black: the print settings carry no colour flag that asks for colour.
constexpr bool kWholePage = true;

// Shows the percentage and lets the abort dialog's Cancel be seen.
void ShowPercent(int32_t percent) {
    // Stored even when no dialog is open, since PrintAbortProc shows this value again. A false
    // answer from SetProgress is the only thing that raises aborted; PrintWithAbortDialog lowers
    // it for the next job.
    job.percent = percent;
    if (job.abortDialog && !GetUiService().SetProgress(job.abortDialog, percent))
        job.aborted = true;
}

// The printer's sheet in its own pixels.
PrintSheet SheetOf(GdiDC* dc) {
    PrintSheet sheet;
    sheet.dpiX = GetDeviceCaps(dc, DeviceCap::LogPixelsX);
    sheet.dpiY = GetDeviceCaps(dc, DeviceCap::LogPixelsY);
    sheet.paperWidth = GetDeviceCaps(dc, DeviceCap::PhysicalWidth);
    sheet.paperHeight = GetDeviceCaps(dc, DeviceCap::PhysicalHeight);
    sheet.minusOffsetX = -GetDeviceCaps(dc, DeviceCap::PhysicalOffsetX);
    sheet.minusOffsetY = -GetDeviceCaps(dc, DeviceCap::PhysicalOffsetY);
    // The negated offset is added, which takes the left strip off the total. With a paper width of
    // 5100, a printable width of 4950 and an offset of 75, the right strip is 5100 - 4950 - 75 =
    // 75.
    sheet.rightMargin = sheet.paperWidth - GetDeviceCaps(dc, DeviceCap::HorzRes) + sheet.minusOffsetX;
    sheet.bottomMargin = sheet.paperHeight - GetDeviceCaps(dc, DeviceCap::VertRes) + sheet.minusOffsetY;
    return sheet;
}

// The page's steps: its measures, counted through its staff systems.
int32_t MeasuresOnPage(int16_t page) {
    // A page that cannot be loaded or is blank has no steps, and SetPrintProgress then counts only
    // whole pages.
    PageSpec spec;
    if (!spec.Load(page) || spec.IsBlank())
        return 0;
    int32_t measures = 0;
    for (int16_t system = spec.stavestr; PageSpec::FindPageOfSystem(system) == page; ++system) {
        StaffSystemSpec systemSpec;
        if (!systemSpec.Load(system))
            break;
        // mend is the measure after the system's last: systems 1 to 5 and 5 to 9 give 4 + 4 = 8
        // measures. The lower bound of 0 keeps a reversed range from taking steps away.
        measures += std::max(systemSpec.mend - systemSpec.mestart, 0);
    }
    return measures;
}

// Whether the printer takes the PostScript the PostScript context passes through to it.
bool TakesPostScript(GdiDC* dc) {
    const int escape = POSTSCRIPT_PASSTHROUGH;
    return Escape(dc, QUERYESCSUPPORT, sizeof escape, &escape, nullptr) > 0;
}

// The number of the paper of the sheet's size in the PostScript paper table; 0 when it has none.
int16_t PaperNumberOf(const PrintSheet& sheet) {
    constexpr int32_t kPointsPerInch = 72;
    PaperRecord paper;
    if (sheet.dpiX <= 0 || sheet.dpiY <= 0)
        return 0;
    // Sizes are compared in whole points, with the division truncating: 5100 by 6600 pixels at 600
    // dpi is 612 by 792. A sheet with its sides exchanged does not match the same entry.
    for (int16_t number = 1; FindPaper(number, paper); ++number)
        if (paper.width == sheet.paperWidth * kPointsPerInch / sheet.dpiX &&
            paper.height == sheet.paperHeight * kPointsPerInch / sheet.dpiY)
            return number;
    return 0;
}

// The PostScript document of a copy around its sheets, when the copy goes as PostScript.
void BeginPostScriptDocument(const std::string& title, int16_t sheets, const PrintSheet& sheet) {
    EGraphicsContextPostScript& c = PostScriptContext();
    c.ResetState();
    ResetFontTable();
    PSDocumentRequest request;
    // The request holds a bare pointer into title, which outlives the BeginPSDocument call below.
    request.texts[0] = title.c_str();
    request.pageCount = sheets;
    request.paperNumber = PaperNumberOf(sheet);
    BeginPSDocument(c, request);
}

// Does nothing for a job that is not PostScript, so the page loop can call it for every sheet. The
// font download is closed before the page, the two having been opened together at the sheet's
// start.
void EndPostScriptSheet(int16_t sheet) {
    if (!job.postScript)
        return;
    EGraphicsContextPostScript& c = PostScriptContext();
    EndFontDownload(c);
    EndPSPage(c, sheet, 0);
}

// Unlike EndPostScriptSheet this does not test job.postScript; the caller must. The fonts are
// cleared so that the next copy, a document of its own, starts without them.
void EndPostScriptDocument(int16_t sheets) {
    EGraphicsContextPostScript& c = PostScriptContext();
    EndPSDocument(c, sheets, 0);
    ClearDocumentFonts();
    ResetFontTable();
}

// A barline drawn on the printed page is a measure done.
void StepOnBarline(int32_t stage, int32_t, int32_t, int32_t) {
    if (stage == kPageProgressBarline)
        StepPrintProgress();
}

} // namespace

PrintJob& GetPrintJob() {
    return job;
}

// The destination is settled before the reference is handed out, so a later lookup cannot
// overwrite what the caller writes through it.
GdiPrinterSetup& GetPrinterSettings() {
    KnowDestination();
    return printer;
}

// Marks the destination as known, or the next use would replace the one in setup with the default
// printer's.
void SetPrinterSettings(const GdiPrinterSetup& setup) {
    printer = setup;
    destinationKnown = true;
}

void InitDefaultPrinter() {
    printer = GdiPrinterSetup();
    destinationKnown = false;
}

std::unique_ptr<GdiDC> CreatePrinterDC() {
    KnowDestination();
    return GdiDC::CreatePrinter(printer);
}

// Returns the runner it replaces, so that a caller can put it back afterwards.
PrintDialogRunner SetPrintDialogRunner(PrintDialogRunner runner) {
    const PrintDialogRunner previous = printDialog;
    printDialog = runner;
    return previous;
}

PrintConfirmation SetPrintConfirmation(PrintConfirmation confirmation) {
    const PrintConfirmation previous = confirmPrinting;
    confirmPrinting = confirmation;
    return previous;
}

std::string GetPrintDocumentTitle() {
    EDOCREC record(GetCurrentDocumentNumber());
    std::u16string name = record.file.PathLength() > 0 ? FindPathFileName(record.file.GetPathPointer()) : record.title;
    if (GetCurrentPartId() != SCORE_PART_ID) {
        const size_t dot = name.rfind(u'.');
        // Only a suffix of at most four units, dot included, is dropped before the part's name is
        // added: "Song.mus" has 8 - 4 = 4 and becomes "Song". The score's own title keeps its
        // suffix.
        if (dot != std::u16string::npos && name.size() - dot <= 4)
            name.resize(dot);
        SVPartDefinition part;
        if (part.LoadPartDefinition(GetCurrentPartId()))
            name += u" - " + part.GetPartName(true, false);
    }
    return Utf16ToUtf8(name);
}

void ResetPrintRange(PrintSettingsRecord& s) {
    s.firstPage = 1;
    s.lastPage = static_cast<int16_t>(std::max(1, PageSpec::CountPages()));
    // The text has to be emptied too, because NextPageToPrint prefers it to the first and last
    // page.
    std::memset(s.pageRange, 0, sizeof s.pageRange);
    s.dialogValue1 = 0;
}

// Example: step 3 of 12 with 2 of 5 pages done gives (0.25 + 2) / 5 = 0.45, shown as 45. The clamp
// matters because pagesDone can pass totalPages when pages are split into tiles.
void SetPrintProgress(int32_t stepsDone, int32_t steps, int16_t pagesDone, int16_t totalPages) {
    if (!job.abortDialog || totalPages == 0)
        return;
    const double page = steps != 0 ? static_cast<double>(stepsDone) / steps : 0;
    const double fraction = std::clamp((page + pagesDone) / totalPages, 0.0, 1.0);
    ShowPercent(RoundToInt(fraction * 100));
}

void StepPrintProgress() {
    // The page is whole only once it is printed: its last step stays short of it.
    job.stepsDone = std::min(job.stepsDone + 1, std::max(job.stepsOfPage - 1, 0));
    SetPrintProgress(job.stepsDone, job.stepsOfPage, job.pagesPrinted, job.totalPages);
}

void ResetFontSelection() {
    if (EGraphicsContext* context = CurrentContext())
        ResetFontState(context->fontState);
}

// Shows the last percentage again merely to poll for Cancel. Before the first percentage (-1)
// there is nothing to repeat. Returning 0 tells GDI to stop the job.
int PrintAbortProc(GdiDC*, int) {
    if (!job.aborted && job.abortDialog && job.percent >= 0)
        ShowPercent(job.percent);
    return !job.aborted;
}

// Each round places one page or one tile of it. PlacePrintPage steers the loop through two
// counters: a nonzero tile keeps the same page for the next round, a nonzero slot keeps the sheet
// open. A page on two sheets therefore ends a sheet twice before the page advances, while two
// pages a sheet advance the page once before the sheet ends.
bool PrintOneCopy(GdiDC* dc, int32_t pageDrawOptions) {
    PrintSettingsRecord& s = GetPrintSettings();
    const std::u16string title = Utf8ToUtf16(GetPrintDocumentTitle());
    DOCINFOW info;
    info.lpszDocName = title.c_str();
    // PrintCopies reads job.result to tell a refused document from one that failed on a later
    // page, so it must hold this call's answer.
    job.result = StartDocW(dc, &info);
    if (job.result <= 0) {
        job.lastError = errno;
        return false;
    }
    job.totalPages = static_cast<int16_t>((s.lastPage - s.firstPage + 1) * s.copies);
    const PrintSheet sheet = SheetOf(dc);
    const int16_t pageCount = static_cast<int16_t>(PageSpec::CountPages());
    // The document's sheets are counted again in its trailer.
    if (job.postScript)
        BeginPostScriptDocument(
            GetPrintDocumentTitle(),
            static_cast<int16_t>(std::max(1, std::min(s.lastPage - s.firstPage + 1, int{pageCount}))), sheet);
    int16_t sheets = 0;
    GState& g = GetGState();
    PrintPageCursor cursor;
    int16_t page = NextPageToPrint(s, 0, cursor, pageCount);
    int16_t tile = 0, slot = 0;
    bool sheetOpen = false, error = false;
    while (page != 0 && !job.aborted && !error) {
        if (!sheetOpen) {
            if (StartPage(dc) < 1) {
                error = true;
                break;
            }
            sheetOpen = true;
            ++sheets;
            if (job.postScript) {
                BeginFontDownload(job.postScriptFonts);
                BeginPSPage(PostScriptContext(), sheets, 0);
            }
        }
        float width = 0, height = 0;
        GetPageSizeInPoints(page, width, height);
        {
            // The page's drawing state goes back as it was, the output type too.
            const ZoomRecord saved = GStateSaver::SaveZoom();
            // The starting origin shifts drawing from the printable area's corner to the paper's
            // corner.
            int32_t x = sheet.minusOffsetX, y = sheet.minusOffsetY;
            int16_t percent = 100;
            PlacePrintPage(s, width, height, sheet, tile, slot, percent, x, y);
            g.SetOrigin(x, y);
            // PostScript positions leave the origin to the page's set-up: the page's place on the sheet.
            if (job.postScript)
                PostScriptContext().WriteTranslate(static_cast<float>(x), static_cast<float>(y));
            if (percent != 0) {
                g.SetUniformScale(percent, true, false);
                g.SetFontScale(percent, true);
            }
            job.stepsDone = 0;
            job.stepsOfPage = MeasuresOnPage(page);
            // The earlier callback is put back right after drawing, so that barlines drawn outside
            // the job do not move its bar.
            const PageProgressCallbackFunction previous = GetPageProgressCallback();
            SetPageProgressCallback(StepOnBarline);
            GetCurrentReportTable().DrawPage(page, pageDrawOptions, nullptr, kWholePage, 0, nullptr, true);
            SetPageProgressCallback(previous);
            DrawPageMarks(s, width, height, page);
            // Takes back the translation made above, because a sheet with a free slot stays open
            // and the next page is placed from the same starting point.
            if (job.postScript)
                PostScriptContext().WriteTranslate(static_cast<float>(-x), static_cast<float>(-y));
            ResetFontSelection();
            GStateSaver::RestoreZoom(saved);
        }
        CallAbortProc(dc);
        // A sheet that takes more pages stays open.
        if (slot == 0) {
            EndPostScriptSheet(sheets);
            if (EndPage(dc) < 0) {
                error = true;
                break;
            }
            sheetOpen = false;
        }
        if (tile == 0)
            page = NextPageToPrint(s, page, cursor, pageCount);
        ++job.pagesPrinted;
        SetPrintProgress(0, 0, job.pagesPrinted, job.totalPages);
    }
    // Closes a shared sheet that the pages ran out on, such as the third page at two a sheet, or
    // one left open by a stop.
    if (sheetOpen && !error) {
        EndPostScriptSheet(sheets);
        error = EndPage(dc) < 0;
    }
    if (job.postScript)
        EndPostScriptDocument(sheets);
    if (error)
        return false;
    return (job.aborted ? AbortDoc(dc) : EndDoc(dc)) > 0;
}

int16_t PrintCopies(GdiDC* dc, int32_t pageDrawOptions) {
    GState& g = GetGState();
    const int32_t savedX = g.originX, savedY = g.originY;
    const PrintSettingsRecord& s = GetPrintSettings();
    int16_t printed = 0;
    // BeginDrawingOn needs the output type, so job.postScript must be decided before this method
    // runs.
    const int16_t output = job.postScript ? OutputType::PostScriptPrinter : OutputType::Printer;
    for (int16_t copy = 1; copy <= s.copies; ++copy) {
        if (dc &&
            !g.BeginDrawingOn(dc, 100, output, PrintInColorOption() ? PrintColor::DisplayColors : PrintColor::Black))
            break;
        PrintOneCopy(dc, pageDrawOptions);
        if (dc)
            g.EndDrawing();
        // A copy whose document was refused is not printed and ends the job.
        if (job.result <= 0)
            break;
        ++printed;
    }
    g.SetOrigin(savedX, savedY);
    return printed;
}

int16_t PrintWithAbortDialog(GdiDC* dc) {
    UiService& ui = GetUiService();
    job.aborted = false;
    job.result = 0;
    job.pagesPrinted = job.totalPages = 0;
    // Marks that nothing has been shown yet, which keeps PrintAbortProc from polling too early.
    job.percent = -1;
    const std::u16string title = Utf8ToUtf16(GetPrintDocumentTitle());
    job.abortDialog = ui.OpenProgressWindow(ui.MainWindow(), CachedStringResource(LibraryString::PrintCommand), title);
    if (!job.abortDialog)
        return 0;
    // Without a device context of its own the job prints on the program's printer.
    std::unique_ptr<GdiDC> own = dc ? nullptr : CreatePrinterDC();
    if (!dc)
        dc = own.get();
    if (!dc) {
        ui.CloseProgressWindow(job.abortDialog);
        job.abortDialog = nullptr;
        AlertBox(nullptr, MB_ICONEXCLAMATION, LibraryString::PrinterMetricsUnavailableAlert);
        return 0;
    }
    job.postScript = GetGState().postScriptPrinting && TakesPostScript(dc);
    job.postScriptFonts = Subsystem<ApplicationServices>().ReadSettingInt("Settings", "IncludeFonts", 1) != 0;
    const unsigned disabled = ui.DisableMainWindows(job.abortDialog);
    SetAbortProc(dc, PrintAbortProc);
    // job.totalPages is still 0 here and would be ignored, so a total of 1 is passed to show 0
    // percent at once.
    SetPrintProgress(0, 0, 0, 1);
    const int16_t printed = PrintCopies(dc, GetPageDrawOptions());
    // The abort procedure is detached while the dialog it reports to still exists.
    SetAbortProc(dc, nullptr);
    ui.EnableMainWindows(disabled);
    ui.CloseProgressWindow(job.abortDialog);
    job.abortDialog = nullptr;
    return printed;
}

int16_t PrintDocument(PrintSettingsRecord* caller, int32_t mode, GdiDC* printer, PrintWindow* window) {
    PrintSettingsRecord& s = GetPrintSettings();
    // Taken before the caller's settings go in; it is put back only when there is a caller.
    // Otherwise the dialog's choices stay in the program's record.
    const PrintSettingsRecord backup = s;
    const uint16_t part = GetCurrentPartId();
    if (caller)
        s = *caller;
    if (window)
        window->EnterPrintState();
    EnsurePagesExist();
    // The job's name: a title too long for it leaves the name it had.
    const std::string title = GetPrintDocumentTitle();
    // The length is counted in UTF-8 bytes: 79 fit and leave room for the closing zero.
    if (title.size() < static_cast<size_t>(kPrintJobNameSize)) {
        std::memset(s.jobName, 0, sizeof s.jobName);
        std::memcpy(s.jobName, title.data(), title.size());
    } else {
        AlertBox(nullptr, MB_ICONEXCLAMATION, LibraryString::PrintJobNameTooLongAlert);
    }
    // Done before the dialog runs, so the user starts from all pages and can narrow them. A
    // caller's range is kept.
    if (!caller)
        ResetPrintRange(s);
    bool proceed = true;
    // Declared at this level because the dialog's context must live through PrintWithAbortDialog.
    std::unique_ptr<GdiDC> chosen;
    // A quiet print (the command line's, a plug-in's) asks nothing, so that it never waits for an answer.
    if (mode == PrintMode::DialogAndPrint || mode == PrintMode::DialogOnly) {
        // The order counts: a cancelled dialog skips the confirmation.
        proceed = SCV_CHECK(printDialog != nullptr) && printDialog(s, chosen) &&
                  SCV_CHECK(confirmPrinting != nullptr) && confirmPrinting();
        // A context from the dialog replaces even the one passed in.
        if (chosen)
            printer = chosen.get();
    }
    proceed = proceed && s.IsValid();
    const bool printing = proceed && mode != PrintMode::DialogOnly && mode != PrintMode::SettingsOnly;
    int16_t result = 0;
    if (proceed && !printing) {
        result = s.copies;
        // Must come before the backup is restored below, or the caller would get the program's
        // settings back.
        if (caller)
            *caller = s;
    } else if (printing) {
        result = PrintWithAbortDialog(printer);
    }
    if (window)
        window->LeavePrintState(false);
    if (caller)
        s = backup;
    if (GetCurrentPartId() != part)
        SetCurrentPart(part, false);
    // Comes last, once the window's state, the settings and the current part are back, and only
    // after a job that was to print.
    if (window && printing)
        window->RestoreAfterPrinting();
    return result;
}
