#pragma once
// Printing a score: the print command of the score view, the print switch of the command line and the plug-ins come
// to PrintDocument, which takes the settings (the caller's for the duration of the job, or the print dialog's),
// lays the pages out and prints every copy through the printer's device context while the abort dialog shows the
// progress and lets the user stop. One loop prints the copies; each copy is one document over the pages that the
// print settings choose, placed on the sheets as the settings say.

#include "Platform/Win32/WinTypes.h"
#include "Scv/Printing/PrintSettings.h"

#include <cstdint>
#include <memory>
#include <string>

#include "Platform/Gdi/GdiDevice.h"

namespace PrintMode {
inline constexpr int32_t DialogAndPrint = 0;
inline constexpr int32_t Print = 1;        // without the dialog (the command line's quiet print)
inline constexpr int32_t DialogOnly = 2;   // the settings the dialog collects, nothing printed
inline constexpr int32_t SettingsOnly = 3; // the settings as they are, no dialog, nothing printed
} // namespace PrintMode

// The print job of the process, from the abort dialog's creation to its destruction.
struct PrintJob {
    bool aborted = false;
    HWND abortDialog = nullptr;
    // The start-of-document result of the last copy (0 or below: it did not start) and the error of a refusal.
    int32_t result = 0;
    int32_t lastError = 0;
    int16_t pagesPrinted = 0;
    int16_t totalPages = 0;
    int32_t stepsDone = 0, stepsOfPage = 0;
    // The last percentage shown.
    int32_t percent = -1;
    // The copies go to the printer as PostScript, through the PostScript context, with the fonts downloaded into it
    // or only named ("Settings"/"IncludeFonts", read at each print).
    bool postScript = false;
    bool postScriptFonts = true;
};
PrintJob& GetPrintJob();

// The printer the program prints on and its paper (CUPS's default destination until page set-up or the print dialog
// chooses another), and its device context (null when it cannot be made).
GdiPrinterSetup& GetPrinterSettings();
void SetPrinterSettings(const GdiPrinterSetup& setup);
// The first printer of the printer list with letter paper.
void InitDefaultPrinter();
std::unique_ptr<GdiDC> CreatePrinterDC();

// The print dialog of the program: edits the settings and may hand over a device context of the printer it chose
// (none: the program's printer); false when the user cancels.
using PrintDialogRunner = bool (*)(PrintSettingsRecord& settings, std::unique_ptr<GdiDC>& printer);
PrintDialogRunner SetPrintDialogRunner(PrintDialogRunner runner);

// The program's check before a score is printed (the concert-pitch warning); true to go on.
using PrintConfirmation = bool (*)();
PrintConfirmation SetPrintConfirmation(PrintConfirmation confirmation);

// The window whose score is printed: for the job its view state gives way to a print state of its own, and comes back
// as it was.
class PrintWindow {
public:
    virtual ~PrintWindow() = default;
    // The window's globals and bar positions kept; a new view state from the settings made current.
    virtual void EnterPrintState() = 0;
    // The print state dropped; the window current again with its own state and positions, its views redrawn when
    // asked.
    virtual void LeavePrintState(bool redraw) = 0;
    // After a job: the scroll positions the window had before it, and every view of the score redrawn.
    virtual void RestoreAfterPrinting() = 0;
};

// Modes 0 and 1 print and return the copies printed; modes 2 and 3 return the settings' copies (copied into the
// caller's record when there is one). 0 when cancelled or the settings are not valid. With a caller's record the
// program's settings are the caller's for the job and are restored afterwards. printer: the device context to print
// on (null: the one the print dialog gives, else the program's printer). window: the window printed from, whose
// view state the job swaps (none for a quiet print).
int16_t PrintDocument(PrintSettingsRecord* callerSettings, int32_t mode, GdiDC* printer, PrintWindow* window = nullptr);
// The abort dialog around the printing of every copy; the copies printed (0 when nothing could be printed).
int16_t PrintWithAbortDialog(GdiDC* printer);
// Every copy, each one document; the copies whose document started (a refused start ends the loop and does not
// count).
int16_t PrintCopies(GdiDC* printer, int32_t pageDrawOptions);
// One document over the pages of the settings; false when it did not start or a page failed.
bool PrintOneCopy(GdiDC* printer, int32_t pageDrawOptions);
// Moves the abort dialog's bar: the page's steps done and of the page, the pages done and of the job.
void SetPrintProgress(int32_t stepsDone, int32_t steps, int16_t pagesDone, int16_t totalPages);
// A step of the page being printed (a measure drawn): moves the bar within the page.
void StepPrintProgress();
// The next page starts without the font the last one left selected.
void ResetFontSelection();
// The abort procedure: lets the abort dialog's Cancel be seen; false once the user stopped printing.
int PrintAbortProc(GdiDC* dc, int code);
// The document's name for the job: its file's name (the part's name appended when a part is current).
std::string GetPrintDocumentTitle();
// All pages: first page 1, last page the page count (at least 1); the range text emptied.
void ResetPrintRange(PrintSettingsRecord& settings);
