#pragma once
// Printing. A printer's device context (GdiDC::CreatePrinter) draws its pages into a PDF file of its own; ending a
// document hands that file to CUPS or, for the "file" back end, puts it in place of the document's path; an aborted
// document (or one whose device context goes away first) leaves nothing. A printer that takes PostScript also takes
// the PostScript passed through its escapes: a document that passed any goes as that PostScript. The calls of the
// system's printing (StartDoc, StartPage, GetDeviceCaps, SetAbortProc, Escape...) work on such a device context; the
// printers known are the CUPS destinations and the "file" printer.

#include "Platform/Gdi/GdiDevice.h"
#include "Platform/Win32/WinTypes.h"

#include <memory>
#include <string>
#include <vector>

// The name of the printer that writes PDF files.
inline constexpr const char* kFilePrinterName = "file";

class GdiPrintJob {
public:
    // Destination "file:PATH" writes PATH; any other name is a CUPS destination ("" for the default one). The
    // pages are drawn at the resolution; the paper size is in points. Null when the output cannot be made.
    static std::unique_ptr<GdiPrintJob> Start(const std::string& destination, const std::string& title,
                                              double widthPoints = 612, double heightPoints = 792, int dpi = 300);
    // Cancels the job unless it ended.
    ~GdiPrintJob();
    GdiPrintJob(const GdiPrintJob&) = delete;
    GdiPrintJob& operator=(const GdiPrintJob&) = delete;

    GdiDC* DC() const { return dc.get(); }
    // Finishes the document and delivers it (submitted to CUPS, or renamed to the file back end's path); false when
    // anything failed.
    bool End();

private:
    GdiPrintJob() = default;
    std::unique_ptr<GdiDC> dc;
    bool ended = false;
};

// The printers: the CUPS destinations, then the "file" printer. The first is the default one (CUPS's default
// destination when it names one, else the "file" printer).
std::vector<std::string> ListPrinters();
std::string DefaultPrinterName();
// Whether the destination takes PostScript: a CUPS queue that lists application/postscript among its document
// formats, or a file of the file back end named ".ps".
bool PrinterTakesPostScript(const std::string& destination);

// The system's printing calls on a printer's device context.
namespace DeviceCap {
inline constexpr int HorzRes = 8;
inline constexpr int VertRes = 10;
inline constexpr int LogPixelsX = 88;
inline constexpr int LogPixelsY = 90;
inline constexpr int PhysicalWidth = 110;
inline constexpr int PhysicalHeight = 111;
inline constexpr int PhysicalOffsetX = 112;
inline constexpr int PhysicalOffsetY = 113;
} // namespace DeviceCap

struct DOCINFOW {
    int cbSize = 20;
    const WCHAR* lpszDocName = nullptr;
    const WCHAR* lpszOutput = nullptr;
    const WCHAR* lpszDatatype = nullptr;
    DWORD fwType = 0;
};

int GetDeviceCaps(GdiDC* dc, int index);
// Above 0 when the document started; 0 or below (with the error for GetLastError) otherwise.
int StartDocW(GdiDC* dc, const DOCINFOW* info);
int EndDoc(GdiDC* dc);
int AbortDoc(GdiDC* dc);
int StartPage(GdiDC* dc);
int EndPage(GdiDC* dc);
using ABORTPROC = int (*)(GdiDC* dc, int code);
int SetAbortProc(GdiDC* dc, ABORTPROC procedure);
// Runs the device context's abort procedure; true when printing goes on.
bool CallAbortProc(GdiDC* dc);

inline constexpr int QUERYESCSUPPORT = 8;
inline constexpr int POSTSCRIPT_DATA = 37;
inline constexpr int POSTSCRIPT_PASSTHROUGH = 4115;
// QUERYESCSUPPORT (input: the escape number as an int) answers 1 for the PostScript escapes of a device context
// that takes PostScript; POSTSCRIPT_DATA and POSTSCRIPT_PASSTHROUGH (input: a 16-bit length, then the bytes)
// give the byte count passed, or -1.
int Escape(GdiDC* dc, int escape, int inSize, const void* in, void* out);

// The state of the print job of the process: the start-of-document result (negative after a failure) and whether
// the user stopped printing.
struct PrintJobStatus {
    int32_t status = 0;
    bool userAborted = false;
};
PrintJobStatus& GetPrintJobStatus();
