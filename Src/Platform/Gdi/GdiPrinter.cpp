/*
 * Draws the pages of a document with cairo into a PDF file of its own, and when the document ends
 * either renames that file to the path asked for or hands it to CUPS. A context made by
 * CreatePrinter starts on a placeholder surface; StartDocument swaps in the PDF surface, pages are
 * opened and closed one at a time, and EndDocument or AbortDocument puts the placeholder back.
 * GdiPrinterState carries the progress between these calls, and a call out of order returns -1.
 * Where the destination takes PostScript, bytes passed through go to a second file, which replaces
 * the PDF at delivery if anything was written.
 */
#include "GdiPrinter.h"

#include "Platform/Win32/Files.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/Modules.h"
#include "Platform/Win32/Utf8Utf16.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cups/cups.h>
#include <string_view>
#include <unistd.h>

// State of one printer context, kept across its documents. The paths name files that exist on disk
// while a document is open, so each way out of a document has to rename or remove them.
struct GdiPrinterState {
    GdiPrinterSetup setup;
    bool inDocument = false;
    bool pageOpen = false;
    // Pages closed in the current document. The count outlives the document and goes back to zero
    // at the next successful StartDocument.
    int pages = 0;
    bool toFile = false;
    // Stays empty for a job that goes to the spooler.
    std::string target;    // the file back end's path
    std::string spoolPath; // the document's own file while it is drawn
    std::string title;
    // Set only after the finished file was renamed to its target, and cleared when a document
    // starts; a spooled job leaves it empty.
    std::string delivered;
    // A printer that takes PostScript: the PostScript passed through while a document is open, in a file of its own.
    bool takesPostScript = false;
    std::string postScriptPath;
    // Open only between StartDocument and the end of the document, so the pass-through callback
    // also uses it to tell whether bytes can be taken.
    FILE* postScript = nullptr;
    // Decides in EndDocument which of the two files is delivered. A pass-through of zero bytes
    // does not set it.
    bool postScriptPassed = false;

    // Clears the handle and the path as it goes, so a second call finds nothing to close or
    // remove. That lets the failure paths and the destructor call it without checking first.
    void ClosePostScript(bool remove) {
        if (postScript)
            std::fclose(postScript);
        postScript = nullptr;
        if (remove && !postScriptPath.empty())
            std::remove(postScriptPath.c_str());
        postScriptPath.clear();
    }
    ~GdiPrinterState() { ClosePostScript(true); }
};

namespace {

constexpr std::string_view kFilePrefix = "file:";
constexpr std::string_view kPostScriptFileEnd = ".ps";
constexpr const char* kPostScriptFormat = "application/postscript";
constexpr const char* kDocumentFormatOption = "document-format";

// A new empty file of its own beside path, with the permissions that new files get: its name, or "" when none can
// be made.
std::string NewFileBeside(const std::string& path) {
    std::string name;
    const int fd = CreateFileBesideUtf8(path, name);
    if (fd < 0)
        return "";
    // Only the name is needed, since the writers open the file again by path; the empty file stays
    // to hold the name.
    close(fd);
    return name;
}

// A new private file in the temporary folder for the spooler: its name, or "" when none can be made.
std::string NewSpoolFile() {
    // mkstemp writes the chosen name over the X characters, so this has to be a writable array and
    // not a pointer to a literal. It creates the file open to its owner only.
    char pattern[] = "/tmp/scv-print-XXXXXX";
    const int fd = mkstemp(pattern);
    if (fd < 0)
        return "";
    close(fd);
    return pattern;
}

// The print spooler's library is loaded on the first question to the spooler, not at start-up: it brings some
// twenty libraries of its own.
struct CupsCalls {
    // decltype takes just the type from the CUPS header, so these members do not make the program
    // link against the library. Cups() fills them in by name.
    decltype(&cupsGetDests) getDests = nullptr;
    decltype(&cupsGetDest) getDest = nullptr;
    decltype(&cupsFreeDests) freeDests = nullptr;
    decltype(&cupsPrintFile) printFile = nullptr;
    decltype(&cupsCopyDestInfo) copyDestInfo = nullptr;
    decltype(&cupsFindDestSupported) findDestSupported = nullptr;
    decltype(&cupsFreeDestInfo) freeDestInfo = nullptr;
    decltype(&ippContainsString) containsString = nullptr;
};

// Null when the library or one of its calls is missing: there are no spooler printers then.
const CupsCalls* Cups() {
    // Runs once, and the outcome is kept even when it is null, so a failed load is not tried
    // again. The table is static because the returned pointer is used long after the lambda ends.
    static const CupsCalls* calls = []() -> const CupsCalls* {
        void* library = OpenSystemLibrary(SCV_CUPS_LIBRARY);
        static CupsCalls bound;
        if (!library || !BindSystemEntry(library, bound.getDests, "cupsGetDests") ||
            !BindSystemEntry(library, bound.getDest, "cupsGetDest") ||
            !BindSystemEntry(library, bound.freeDests, "cupsFreeDests") ||
            !BindSystemEntry(library, bound.printFile, "cupsPrintFile") ||
            !BindSystemEntry(library, bound.copyDestInfo, "cupsCopyDestInfo") ||
            !BindSystemEntry(library, bound.findDestSupported, "cupsFindDestSupported") ||
            !BindSystemEntry(library, bound.freeDestInfo, "cupsFreeDestInfo") ||
            !BindSystemEntry(library, bound.containsString, "ippContainsString"))
            return nullptr;
        return &bound;
    }();
    return calls;
}

// The spooler's destinations, freed with the object; none when the spooler's library is missing.
class Destinations {
public:
    Destinations() : cups(Cups()) {
        if (cups)
            count = cups->getDests(&list);
    }
    ~Destinations() {
        if (cups)
            cups->freeDests(count, list);
    }
    // A copy would hold the same list and free it a second time.
    Destinations(const Destinations&) = delete;
    Destinations& operator=(const Destinations&) = delete;

    int Count() const { return count; }
    const cups_dest_t& operator[](int i) const { return list[i]; }
    // The named destination, or the default one for an empty name; null when there is none.
    cups_dest_t* Find(const std::string& name) const {
        if (!cups)
            return nullptr;
        // The result points into the list held here, so it must not be used after this object is
        // gone. CUPS takes a null name as a request for the default destination.
        return cups->getDest(name.empty() ? nullptr : name.c_str(), nullptr, count, list);
    }

private:
    const CupsCalls* cups;
    cups_dest_t* list = nullptr;
    int count = 0;
};

// Sends the file under a real queue name: an empty destination is first resolved to the default
// one, and its name is copied before the list is freed. cupsPrintFile returns a job number, or 0
// on failure, hence the test for more than zero.
bool Submit(const std::string& destination, const std::string& path, const std::string& title) {
    std::string name = destination;
    if (name.empty()) {
        const Destinations dests;
        if (const cups_dest_t* chosen = dests.Find(""))
            name = chosen->name;
        if (name.empty())
            return false;
    }
    const CupsCalls* cups = Cups();
    return cups && cups->printFile(name.c_str(), path.c_str(), title.c_str(), 0, nullptr) > 0;
}

// What a printer's device context draws on outside a document: nothing that is kept.
void* Placeholder() {
    return cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
}

// One status shared by the whole program. GetPrintJobStatus hands it out by reference, so a change
// made by one caller is seen by the next.
PrintJobStatus jobStatus;
const GlobalReset jobStatusReset([] { jobStatus = PrintJobStatus(); });

} // namespace

std::unique_ptr<GdiDC> GdiDC::CreatePrinter(const GdiPrinterSetup& setup) {
    // Written as !(x > 0) so that a NaN paper size is refused too. The margins on both sides
    // together must leave some paper between them, which keeps the printable area positive.
    if (!(setup.paperWidth > 0) || !(setup.paperHeight > 0) || setup.dpi <= 0 || setup.offsetX < 0 ||
        setup.offsetY < 0 || 2 * setup.offsetX >= setup.paperWidth || 2 * setup.offsetY >= setup.paperHeight)
        return nullptr;
    std::unique_ptr<GdiDC> dc(new GdiDC);
    dc->ReplaceSurface(Placeholder(), 1);
    dc->vector = true;
    dc->dpiX = dc->dpiY = setup.dpi;
    // The printable area in device pixels, from points at 72 to the inch. Paper 612 points wide
    // with offsets of 18 at 300 dpi gives (612 - 36) * 300 / 72 = 2400 pixels.
    dc->width = static_cast<int>((setup.paperWidth - 2 * setup.offsetX) * setup.dpi / 72);
    dc->height = static_cast<int>((setup.paperHeight - 2 * setup.offsetY) * setup.dpi / 72);
    dc->printer = std::make_unique<GdiPrinterState>();
    dc->printer->setup = setup;
    if (PrinterTakesPostScript(setup.destination)) {
        GdiPrinterState* state = dc->printer.get();
        state->takesPostScript = true;
        // The callback keeps a plain pointer to the state, which sits on the heap and is owned by
        // the same context, so moving the unique_ptr that holds the context does not disturb it.
        // It returns false outside a document or on a short write.
        dc->SetPassThrough([state](const char* bytes, int count) {
            if (!state->postScript || count < 0 ||
                std::fwrite(bytes, 1, static_cast<size_t>(count), state->postScript) != static_cast<size_t>(count))
                return false;
            state->postScriptPassed = state->postScriptPassed || count > 0;
            return true;
        });
    }
    return dc;
}

const GdiPrinterSetup* GdiDC::PrinterSetup() const {
    return printer ? &printer->setup : nullptr;
}

bool GdiDC::InDocument() const {
    return printer && printer->inDocument;
}

int GdiDC::PagesPrinted() const {
    return printer ? printer->pages : 0;
}

const std::string& GdiDC::DeliveredPath() const {
    static const std::string none;
    return printer ? printer->delivered : none;
}

// Opens the files, then switches the context to the PDF. The document's progress fields change
// only after everything that can fail has succeeded, and each failure removes the files made so
// far.
int GdiDC::StartDocument(const std::string& title, const std::string& output) {
    if (!printer || printer->inDocument)
        return -1;
    GdiPrinterState& p = *printer;
    const std::string& destination = p.setup.destination;
    // An explicit output path wins over the destination. Otherwise "file:/tmp/a.pdf" gives the
    // target "/tmp/a.pdf", and a file destination that yields no path is refused below.
    p.toFile = !output.empty() || destination.starts_with(kFilePrefix) || destination == kFilePrinterName;
    p.target = !output.empty()                        ? output
               : destination.starts_with(kFilePrefix) ? destination.substr(kFilePrefix.size())
                                                      : std::string();
    if (p.toFile && p.target.empty())
        return -1;
    // Drawing beside the target keeps both names in one folder, so EndDocument can put the
    // finished file in place with a rename and an existing target stays untouched until then.
    p.spoolPath = p.toFile ? NewFileBeside(p.target) : NewSpoolFile();
    if (p.spoolPath.empty())
        return -1;
    cairo_surface_t* pdf = cairo_pdf_surface_create(p.spoolPath.c_str(), p.setup.paperWidth, p.setup.paperHeight);
    if (cairo_surface_status(pdf) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(pdf);
        std::remove(p.spoolPath.c_str());
        return -1;
    }
    p.postScriptPassed = false;
    if (p.takesPostScript) {
        // Made for each document on such a printer, because it is not known yet whether PostScript
        // will be passed through.
        p.postScriptPath = p.toFile ? NewFileBeside(p.target) : NewSpoolFile();
        p.postScript = p.postScriptPath.empty() ? nullptr : std::fopen(p.postScriptPath.c_str(), "wb");
        if (!p.postScript) {
            p.ClosePostScript(true);
            cairo_surface_destroy(pdf);
            std::remove(p.spoolPath.c_str());
            return -1;
        }
    }
    if (!title.empty())
        cairo_pdf_surface_set_metadata(pdf, CAIRO_PDF_METADATA_TITLE, title.c_str());
    ReplaceSurface(pdf, 1);
    // The offset is in points, so it must be applied before the scale to pixels. With an offset of
    // 18 at 300 dpi, pixel 0 lands at 18 points and pixel 300 at 18 + 72 = 90; in the other order
    // the offset would shrink to 18 pixels, or 4.32 points.
    cairo_translate(static_cast<cairo_t*>(cr), p.setup.offsetX, p.setup.offsetY);
    cairo_scale(static_cast<cairo_t*>(cr), 72.0 / dpiX, 72.0 / dpiY);
    p.title = title;
    p.inDocument = true;
    p.pageOpen = false;
    p.pages = 0;
    p.delivered.clear();
    return 1;
}

int GdiDC::StartPrintedPage() {
    if (!InDocument() || printer->pageOpen)
        return -1;
    printer->pageOpen = true;
    // The paper, white and without ink, is the page's first mark: the PDF writer grows one region by every mark's
    // extent, and a region that already spans the page takes each further mark at no cost.
    cairo_t* c = static_cast<cairo_t*>(cr);
    // The save and restore keep the white source and the identity matrix away from what is drawn
    // on the page next.
    cairo_save(c);
    cairo_identity_matrix(c);
    cairo_set_source_rgb(c, 1, 1, 1);
    cairo_paint(c);
    cairo_restore(c);
    return 1;
}

int GdiDC::EndPrintedPage() {
    if (!InDocument() || !printer->pageOpen)
        return -1;
    cairo_show_page(static_cast<cairo_t*>(cr));
    printer->pageOpen = false;
    ++printer->pages;
    return 1;
}

// Closes a page left open, completes the file and delivers it. The context is out of the document
// afterwards even if delivery fails, so a new one can be started.
int GdiDC::EndDocument() {
    if (!InDocument())
        return -1;
    GdiPrinterState& p = *printer;
    if (p.pageOpen)
        EndPrintedPage();
    // Finishing writes out the rest of the PDF, so it has to come before the error check, which
    // can then see a failed write, and before the file is renamed or sent.
    cairo_surface_finish(static_cast<cairo_surface_t*>(surface));
    bool drawn = !Failed();
    ReplaceSurface(Placeholder(), 1);
    p.inDocument = false;
    // A document that passed PostScript goes as that PostScript; the pages drawn beside it are dropped.
    if (p.postScript) {
        // fclose stands first so that it runs even when drawing has failed. It flushes the last
        // buffered bytes, and an error there stops the delivery.
        drawn = std::fclose(p.postScript) == 0 && drawn;
        p.postScript = nullptr;
        if (p.postScriptPassed) {
            std::remove(p.spoolPath.c_str());
            // From here on the PostScript file is treated as the document's file, so the rename,
            // submission and clean-up below need no second case.
            p.spoolPath = p.postScriptPath;
        } else {
            std::remove(p.postScriptPath.c_str());
        }
        // Clearing the path keeps the state's destructor from removing a file that is now handled
        // through spoolPath.
        p.postScriptPath.clear();
    }
    const bool delivered = drawn && (p.toFile ? std::rename(p.spoolPath.c_str(), p.target.c_str()) == 0
                                              : Submit(p.setup.destination, p.spoolPath, p.title));
    // After a successful rename the old name no longer exists. A spooled file is dropped either
    // way, because cupsPrintFile has already sent its contents when it returns.
    if (!delivered || !p.toFile)
        std::remove(p.spoolPath.c_str());
    if (delivered && p.toFile)
        p.delivered = p.target;
    return delivered ? 1 : -1;
}

int GdiDC::AbortDocument() {
    if (!InDocument())
        return -1;
    // The PDF surface is replaced before its file is removed, so the context no longer draws into
    // it.
    ReplaceSurface(Placeholder(), 1);
    printer->inDocument = false;
    printer->pageOpen = false;
    std::remove(printer->spoolPath.c_str());
    printer->ClosePostScript(true);
    return 1;
}

// Starts a document with its first page already open, so the caller can draw at once. No output
// path is passed, so a file destination has to carry its path after the "file:" prefix. Returns
// null when the setup is refused or the document cannot be started.
std::unique_ptr<GdiPrintJob> GdiPrintJob::Start(const std::string& destination, const std::string& title,
                                                double widthPoints, double heightPoints, int dpi) {
    GdiPrinterSetup setup;
    setup.destination = destination;
    setup.paperWidth = widthPoints;
    setup.paperHeight = heightPoints;
    setup.dpi = dpi;
    std::unique_ptr<GdiPrintJob> job(new GdiPrintJob);
    job->dc = GdiDC::CreatePrinter(setup);
    if (!job->dc || job->dc->StartDocument(title, "") <= 0)
        return nullptr;
    job->dc->StartPrintedPage();
    return job;
}

GdiPrintJob::~GdiPrintJob() = default;

bool GdiPrintJob::End() {
    if (ended || !dc)
        return false;
    // Set before the attempt, so a job gets one chance to be delivered and a later call returns
    // false.
    ended = true;
    return dc->EndDocument() > 0;
}

// The spooler's printers and then the file printer, with the default swapped into first place: A,
// B, C with default C becomes C, B, A. The list holds at least the file printer, even without a
// spooler.
std::vector<std::string> ListPrinters() {
    std::vector<std::string> names;
    {
        const Destinations dests;
        // CUPS lists saved instances of a printer as further entries under the same name; skipping
        // them keeps the name from appearing twice.
        for (int i = 0; i < dests.Count(); ++i)
            if (!dests[i].instance)
                names.emplace_back(dests[i].name);
    }
    names.emplace_back(kFilePrinterName);
    const std::string chosen = DefaultPrinterName();
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == chosen)
            std::swap(names[0], names[i]);
    return names;
}

std::string DefaultPrinterName() {
    const Destinations dests;
    const cups_dest_t* chosen = dests.Find("");
    // The name belongs to the list, and it is copied into the returned string before dests frees
    // that list.
    return chosen ? chosen->name : kFilePrinterName;
}

// A "file:" destination is judged by its ending alone, and the match is case-sensitive. For a
// spooler printer, CUPS is asked whether the document formats it supports include PostScript; an
// empty name asks about the default printer.
bool PrinterTakesPostScript(const std::string& destination) {
    if (destination.starts_with(kFilePrefix))
        return destination.ends_with(kPostScriptFileEnd);
    if (destination == kFilePrinterName)
        return false;
    const Destinations dests;
    cups_dest_t* dest = dests.Find(destination);
    const CupsCalls* cups = Cups();
    if (!dest || !cups)
        return false;
    bool takes = false;
    if (cups_dinfo_t* info = cups->copyDestInfo(CUPS_HTTP_DEFAULT, dest)) {
        ipp_attribute_t* formats = cups->findDestSupported(CUPS_HTTP_DEFAULT, dest, info, kDocumentFormatOption);
        // The attribute belongs to info, so it must be examined before freeDestInfo.
        takes = formats && cups->containsString(formats, kPostScriptFormat);
        cups->freeDestInfo(info);
    }
    return takes;
}

// The physical values describe the whole sheet and are 0 for a context that is not a printer. With
// 612-point paper, offsets of 18 and 300 dpi, PhysicalWidth is 2550 and PhysicalOffsetX is 75,
// which leaves the HorzRes of 2400 between the margins.
int GetDeviceCaps(GdiDC* dc, int index) {
    if (!dc)
        return 0;
    const GdiPrinterSetup* setup = dc->PrinterSetup();
    // Rounds to the nearest pixel. The horizontal resolution also serves for heights, as
    // CreatePrinter sets both to the same dpi.
    auto pixels = [dc](double points) { return static_cast<int>(points * dc->LogPixelsX() / 72 + 0.5); };
    switch (index) {
    case DeviceCap::HorzRes:
        return dc->Width();
    case DeviceCap::VertRes:
        return dc->Height();
    case DeviceCap::LogPixelsX:
        return dc->LogPixelsX();
    case DeviceCap::LogPixelsY:
        return dc->LogPixelsY();
    case DeviceCap::PhysicalWidth:
        return setup ? pixels(setup->paperWidth) : 0;
    case DeviceCap::PhysicalHeight:
        return setup ? pixels(setup->paperHeight) : 0;
    case DeviceCap::PhysicalOffsetX:
        return setup ? pixels(setup->offsetX) : 0;
    case DeviceCap::PhysicalOffsetY:
        return setup ? pixels(setup->offsetY) : 0;
    default:
        return 0;
    }
}

int StartDocW(GdiDC* dc, const DOCINFOW* info) {
    if (!dc || !dc->IsPrinter()) {
        errno = EINVAL;
        return -1;
    }
    // A missing info or a null string becomes an empty one; an empty output leaves the choice of
    // target to the printer's own destination.
    const std::string title = info && info->lpszDocName ? Utf16ToUtf8(info->lpszDocName) : std::string();
    const std::string output = info && info->lpszOutput ? Utf16ToUtf8(info->lpszOutput) : std::string();
    return dc->StartDocument(title, output);
}

int EndDoc(GdiDC* dc) {
    return dc ? dc->EndDocument() : -1;
}

int AbortDoc(GdiDC* dc) {
    return dc ? dc->AbortDocument() : -1;
}

int StartPage(GdiDC* dc) {
    return dc ? dc->StartPrintedPage() : -1;
}

// Runs the abort procedure after the page is closed, even if closing failed. The result reports
// the page alone.
int EndPage(GdiDC* dc) {
    if (!dc)
        return -1;
    const int result = dc->EndPrintedPage();
    CallAbortProc(dc);
    return result;
}

int SetAbortProc(GdiDC* dc, ABORTPROC procedure) {
    if (!dc)
        return -1;
    dc->SetAbortProcedure(procedure);
    return 1;
}

// With no context or no procedure the answer is true, meaning carry on; otherwise a zero from the
// procedure means stop.
bool CallAbortProc(GdiDC* dc) {
    if (!dc || !dc->GetAbortProcedure())
        return true;
    return dc->GetAbortProcedure()(dc, 0) != 0;
}

int Escape(GdiDC* dc, int escape, int inSize, const void* in, void* out) {
    (void)out;
    if (!dc)
        return -1;
    if (escape == QUERYESCSUPPORT) {
        if (!in || inSize < static_cast<int>(sizeof(int)))
            return 0;
        int asked = 0;
        // Copied bytewise because the caller's buffer need not be aligned for an int.
        std::memcpy(&asked, in, sizeof asked);
        return (asked == POSTSCRIPT_DATA || asked == POSTSCRIPT_PASSTHROUGH) && dc->HasPassThrough() ? 1 : 0;
    }
    if (escape == POSTSCRIPT_DATA || escape == POSTSCRIPT_PASSTHROUGH) {
        if (!in || inSize < 2 || !dc->HasPassThrough())
            return -1;
        const auto* bytes = static_cast<const unsigned char*>(in);
        // The data starts with its length in two bytes, low byte first: 0x2C 0x01 is 44 + 256 =
        // 300, which needs an inSize of at least 302. Reading them as unsigned char keeps bytes
        // above 127 from turning negative.
        const int length = bytes[0] | bytes[1] << 8;
        if (length > inSize - 2)
            return -1;
        return dc->PassThrough(reinterpret_cast<const char*>(bytes + 2), length) ? length : -1;
    }
    // Zero tells the caller that the escape is not supported, while -1 above means a supported one
    // failed.
    return 0;
}

PrintJobStatus& GetPrintJobStatus() {
    return jobStatus;
}
