/*
 * Turns score pages, or one region of a page, into EPS, PDF or bitmap files with one shared page
 * loop. Export walks the page range and calls RunExport, which takes one output document through
 * BeginDocument, then BeginPage, DrawCurrentPage and EndPage for its pages, then EndDocument. The
 * exporters supply those steps and move currentPage on in EndPage, while failures reach the loop
 * mainly through HasFailed. Drawing goes through the shared GState and the shared output contexts,
 * so what is begun or changed there must be ended or put back. The options and the registered
 * finder, reporter and drawer are held for the whole program.
 */
#include "GraphicExport.h"

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/DocumentScope.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Output/DrawColors.h"
#include "Mensor/Output/EGraphicsContextHardGDIplus.h"
#include "Mensor/Output/EGraphicsContextPDF.h"
#include "Mensor/Output/FileReference.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Output/OffscreenBitmap.h"
#include "Mensor/Post/PSDocument.h"
#include "Mensor/Post/PSFontDownload.h"
#include "Mensor/Post/PostScriptContext.h"
#include "Mensor/Post/PostScriptProlog.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/FileChoosers.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/Rounding.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Gdi/GdiDevice.h"
#include "Platform/Gdi/PdfKit.h"
#include "Platform/Win32/Checks.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/LocaleInfo.h"
#include "Platform/Win32/PathHelper.h"
#include "Platform/Win32/TimeFormats.h"
#include "Platform/Win32/UiService.h"
#include "Platform/Win32/UserInterface.h"
#include "Platform/Win32/Utf8Utf16.h"
#include "Platform/Win32/WideFormat.h"

#include <algorithm>
#include <cstdio>

namespace {

ExportOptions options;
MissingFontsFinder missingFonts = nullptr;
MissingFontsReporter missingFontsReporter = nullptr;
// Gives GlobalReset the function that puts the options back to their defaults; the registered
// finder, reporter and drawer are not touched by it.
const GlobalReset optionsReset([] { options = ExportOptions(); });
VisibleAreaDrawer visibleAreaDrawer = nullptr;

// A font's name in the missing-font message: at most 80 characters.
constexpr size_t kFaceNameLength = 80;

struct KindExtension {
    int32_t kind;
    const char16_t* extension;
};
// The extensions keep their dot here; GetExportExtension steps over it, so u".tif" is returned as
// "tif".
constexpr KindExtension kExtensions[] = {{GraphicKind::Tiff, u".tif"}, {GraphicKind::Metafile, u".wmf"},
                                         {GraphicKind::Eps, u".eps"},  {GraphicKind::Jpeg, u".jpg"},
                                         {GraphicKind::Png, u".png"},  {GraphicKind::Pdf, u".pdf"}};

// A null source gives an empty pattern, and a long one is cut so that the terminating zero still
// fits.
void CopyPattern(WCHAR (&to)[kExportPathSize], const WCHAR* from) {
    size_t n = 0;
    for (; from && from[n] && n + 1 < kExportPathSize; ++n)
        to[n] = from[n];
    to[n] = 0;
}

// The page size in MVPU as the page driver draws it: the page record's size, reduced by its percentage unless the page
// keeps its size.
void PageSizeMvpu(int16_t page, int32_t& width, int32_t& height) {
    // A point is 4 MVPU: a page 612 points wide becomes 2448.
    float w = 0, h = 0;
    GetPageSizeInPoints(page, w, h);
    width = RoundToInt(w * 4), height = RoundToInt(h * 4);
}

} // namespace

std::u16string GetExportExtension(int32_t kind) {
    for (const KindExtension& e : kExtensions)
        if (e.kind == kind)
            return e.extension + 1;
    return {};
}

// Like the other two setters, this returns the registration it replaces, so that a caller can put
// it back later.
MissingFontsFinder SetMissingFontsFinder(MissingFontsFinder finder) {
    const MissingFontsFinder previous = missingFonts;
    missingFonts = finder;
    return previous;
}

MissingFontsReporter SetMissingFontsReporter(MissingFontsReporter reporter) {
    const MissingFontsReporter previous = missingFontsReporter;
    missingFontsReporter = reporter;
    return previous;
}

ExportOptions& GetExportOptions() {
    return options;
}

// Whole-page drawing is switched off here although the struct's own initial value is 1, so
// settings that went through this call have a region drawn by the visible-area drawer when
// exported as a bitmap. The colour setting is left as it was.
void ExportPageSettings::InitDefaults(int16_t currentPage) {
    resolution = options.resolution;
    numbered = 0, drawWholePages = 0;
    pattern[0] = 0;
    firstPage = lastPage = std::max<int16_t>(currentPage, 1);
}

// The creation text has the form "(date) (time)" in the user's locale, converted to UTF-8 and cut
// to the size of its field. The SYSTEMTIME is read once, so that both parts describe the same
// moment.
void PostScriptExportOptions::InitDefaults() {
    includeFonts = options.includeFonts;
    epsFlags = options.epsTiffPreview ? kEpsEncapsulated | kEpsTiffPreview : 0;
    text[0] = 0;
    SYSTEMTIME now{};
    GetLocalTime(&now);
    WCHAR date[48] = {}, time[48] = {};
    GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &now, nullptr, date, 48);
    GetTimeFormatW(LOCALE_USER_DEFAULT, TIME_NOSECONDS, &now, nullptr, time, 48);
    std::snprintf(creation, sizeof creation, "(%s) (%s)", Utf16ToUtf8(date).c_str(), Utf16ToUtf8(time).c_str());
}

// ExportGraphic.

ExportGraphic::ExportGraphic(int32_t kind, const ExportPageSettings& settings, const RECT* region)
    : kind(kind), document(GetCurrentDocumentNumber()), resolution(settings.resolution), numbered(settings.numbered),
      drawWholePages(settings.drawWholePages), firstPage(settings.firstPage), lastPage(settings.lastPage),
      colour(settings.colour) {
    // Must come before the pattern is copied: SetRegion clears the pattern, and in the other order
    // the caller's file name would be lost and the user asked instead.
    SetRegion(region);
    CopyPattern(pattern, settings.pattern);
}

ExportGraphic::~ExportGraphic() = default;

// Stores copies of the rectangles, so the caller's need not outlive the call. Without a view the
// view rectangle equals the region. A call after construction drops the pattern, which makes the
// next document ask for its file.
void ExportGraphic::SetRegion(const RECT* r, const RECT* view) {
    hasRegion = r != nullptr;
    region = r ? *r : RECT{};
    viewRect = view ? *view : region;
    pattern[0] = 0;
}

VisibleAreaDrawer SetVisibleAreaDrawer(VisibleAreaDrawer drawer) {
    const VisibleAreaDrawer previous = visibleAreaDrawer;
    visibleAreaDrawer = drawer;
    return previous;
}

// The result is relative to the region's corner, so a view that reaches beyond the region gives a
// negative left and top. At one pixel per MVPU, region {100, 500, 300, 400} and view {50, 520,
// 350, 380} give {-50, -20, 250, 120}: 300 by 140 pixels, the size of the view. With the view
// equal to the region the target is the whole bitmap.
RECT VisibleAreaTarget(const RECT& r, const RECT& view, int32_t dpi, const RECT& box) {
    // Each division truncates toward zero, as the bitmap's box does.
    return RECT{dpi * (r.left - view.left) / -MvpuPerInch, dpi * (r.top - view.top) / MvpuPerInch,
                dpi * (view.right - r.right) / MvpuPerInch - dpi * r.left / MvpuPerInch + box.right,
                dpi * (r.bottom - view.bottom) / MvpuPerInch + box.bottom - box.top};
}

int16_t ExportGraphic::ExportedDocument() const {
    // An export made with no document current exports the one current when it runs.
    return document > 0 ? document : GetCurrentDocumentNumber();
}

// At least 1, so that a range left open at its end still covers page 1 when the service counts no
// pages.
int16_t ExportGraphic::PageCount() const {
    return std::max<int16_t>(1, Subsystem<PageOutputServices>().CountPages());
}

bool ExportGraphic::BuildPageFileName(MENSORFILE& file, int16_t page) const {
    if (pattern[0] == 0)
        return false;
    file = MENSORFILE();
    WCHAR name[kExportPathSize] = {};
    // Only a numbered pattern is used as a format: "score%3.3d.tif" gives "score007.tif" for page
    // 7. An unnumbered one is copied as it stands, so a percent sign in it stays a percent sign.
    if (numbered)
        _snwprintf_s(name, kExportPathSize, kExportPathSize - 1, pattern, static_cast<int>(page));
    else
        CopyPattern(name, pattern);
    name[kExportPathSize - 2] = 0;
    file.SetPath(name);
    return true;
}

// The proposed name is the document's file name, or its title when it has no path yet. False when
// the kind has no save dialog or the chooser reports no choice.
bool ExportGraphic::AskOutputFile(MENSORFILE& file) const {
    const int32_t dialog = kind == GraphicKind::Pdf ? DialogKind::SavePdf : SaveDialogKindOf(kind);
    if (dialog == 0)
        return false;
    EDOCREC record(GetCurrentDocumentNumber());
    std::u16string name = record.file.PathLength() > 0 ? FindPathFileName(record.file.GetPathPointer()) : record.title;
    // Only the last extension is removed, so "Song.v2.abc" is proposed as "Song.v2" plus the
    // kind's extension. A name whose only dot comes first is kept whole.
    if (const size_t dot = name.rfind(u'.'); dot != std::u16string::npos && dot > 0)
        name.resize(dot);
    if (name.empty())
        return ChooseFileToSave(nullptr, file, dialog, 0);
    file = MENSORFILE((name + u"." + GetExportExtension(kind)).c_str());
    file.fileType = kind;
    return ChooseFileToSave(nullptr, file, dialog, 1);
}

void ExportGraphic::WarnMissingFonts() {
    // firstPass keeps the message to the first document of a range that writes one file a page.
    // The check for a registered finder comes last, so it is made only when a message is wanted.
    if (!firstPass || !messages || !SCV_CHECK(missingFonts != nullptr))
        return;
    const std::vector<std::string> names = missingFonts();
    if (names.empty())
        return;
    std::u16string text = CachedStringResource(LibraryString::ExportMissingFontsText) + u"\r\r";
    for (const std::string& name : names)
        text += Utf8ToUtf16(name.substr(0, kFaceNameLength)) + u"\r";
    // The report is shown with the output type set to the screen; the type in force before is put
    // back when the reporter returns.
    GState& g = GetGState();
    const int16_t type = g.outputType;
    g.SetOutputType(OutputType::Screen);
    if (SCV_CHECK(missingFontsReporter != nullptr))
        missingFontsReporter(CachedStringResource(LibraryString::ExportMissingFontsTitle), text);
    g.SetOutputType(type);
}

bool ExportGraphic::DrawCurrentPage() {
    return Subsystem<PageOutputServices>().DrawPage(currentPage, pageDrawOptions, hasRegion ? &region : nullptr);
}

// The range is read into from and to before the loop, since the loop overwrites firstPage and
// lastPage for each document. Those members therefore hold the last document's pages afterwards,
// not the range the caller gave.
bool ExportGraphic::Export(int16_t savedOutputType, bool showProgress) {
    // The windows the progress window lets paint may make another document current; the pages are this one's.
    const DocumentScope exporting(ExportedDocument());
    GState& g = GetGState();
    const int16_t from = firstPage > 0 ? firstPage : 1;
    const int16_t to = lastPage > 0 ? lastPage : PageCount();
    const bool pdf = kind == GraphicKind::Pdf;
    // One document of all pages for PDF, shown by no progress window; else a document a page, with Cancel between.
    // The window opens once the first page is written: the file dialog of the first page has nothing behind it.
    UiService& ui = GetUiService();
    HWND progress = nullptr;
    bool ok = true;
    for (int16_t p = from; p <= to; ++p) {
        if (showProgress && !pdf && !progress && p > from)
            progress = ui.OpenProgressWindow(ui.MainWindow(), CachedStringResource(LibraryString::AppName),
                                             CachedStringResource(LibraryString::ExportWorking));
        // A false answer means Cancel and ends the range before page p is begun. The percentage
        // counts finished pages: for pages 3 to 6, page 4 starts at 1 * 100 / 4 = 25.
        if (progress && !ui.SetProgress(progress, (p - from) * 100 / (to - from + 1))) {
            ok = false;
            break;
        }
        if (!pdf)
            firstPage = lastPage = p;
        else
            firstPage = from, lastPage = to;
        firstPass = p == from;
        // RunExport answers true for failure, the opposite of this method's own result.
        if (RunExport()) {
            ok = false;
            break;
        }
        if (pdf)
            break;
    }
    if (progress) {
        // The bar is filled only when the whole range was written; the window is closed in either
        // case.
        if (ok)
            ui.SetProgress(progress, 100);
        ui.CloseProgressWindow(progress);
    }
    firstPass = false;
    g.SetOutputType(savedOutputType);
    return ok;
}

// Runs one document and can also be called without Export, which is why it fills in open page
// numbers and makes the document current itself. The colour display and the document's dirty value
// are global state; they are put back at the single exit, so a new early return would leave them
// changed.
bool ExportGraphic::RunExport() {
    const bool savedColour = GetColorDisplay();
    SetColorDisplay(colour != 0);
    pageDrawOptions = options.pageDriverFlag;
    if (firstPage == 0)
        firstPage = 1, lastPage = PageCount();
    if (lastPage == 0)
        lastPage = PageCount();
    const int16_t exported = ExportedDocument();
    const DocumentScope exporting(exported);
    // Drawing pages (the preview's too) never marks the document modified.
    const int32_t dirty = GetDocumentDirtyValue(exported);
    // When BeginDocument fails, EndDocument is not called, so each BeginDocument has to undo what
    // it has begun before it returns false.
    bool failed = !BeginDocument();
    if (!failed) {
        if (firstPage <= lastPage)
            currentPage = firstPage;
        while (HasMorePages()) {
            const bool begun = BeginPage();
            if (begun)
                DrawCurrentPage();
            // EndPage runs even after a failed BeginPage, so an override must cope with a page
            // that was never opened.
            EndPage();
            if (!begun) {
                failed = true;
                break;
            }
        }
        EndDocument();
        // Asked after EndDocument because the PDF file is written only there. HasFailed stands
        // first so that its report is made even when a page has already failed.
        failed = HasFailed(true) || failed;
    }
    SetDocumentDirtyValue(exported, dirty);
    SetColorDisplay(savedColour);
    return failed;
}

// EPS.

ExportEPS::ExportEPS(const ExportPageSettings& settings, const PostScriptExportOptions& ps, const RECT* region)
    : ExportGraphic(GraphicKind::Eps, settings, region), epsFlags(ps.epsFlags), includeFonts(ps.includeFonts) {
    std::snprintf(creation, sizeof creation, "%s", ps.creation);
    std::snprintf(text, sizeof text, "%s", ps.text);
}

// The loop asks with report off before each page, which stops the pages at an output error without
// a message; RunExport then asks once with report on.
bool ExportEPS::HasFailed(bool report) {
    EGraphicsContextPostScript& c = PostScriptContext();
    if (!c.HasOutputError())
        return false;
    if (report)
        ReportMensorError(MensorError::OutputNotWritten, &c.OutputFile());
    return true;
}

// Drawing is begun before the file is settled, so a cancelled file choice and a document that
// cannot be begun both fall through to the clean-up at the end. A cancelled choice gives no
// message.
bool ExportEPS::BeginDocument() {
    WarnMissingFonts();
    GState& g = GetGState();
    if (!g.BeginDrawing(100, OutputType::PostScriptFile, 0)) {
        AlertBox(nullptr, MB_ICONEXCLAMATION, LibraryString::PrinterMetricsUnavailableAlert);
        return false;
    }
    g.SetUniformScale(100, true, false);
    g.SetFontScale(100, true);
    EGraphicsContextPostScript& c = PostScriptContext();
    c.ResetState();
    MENSORFILE file;
    const bool named = BuildPageFileName(file, firstPage) || AskOutputFile(file);
    if (named) {
        c.OutputFile() = file;
        PSDocumentRequest request;
        char title[81] = {};
        EDOCREC record(GetCurrentDocumentNumber());
        // The document's own path, not the output file's, becomes the title, limited to 80
        // characters plus the terminating zero.
        record.file.GetPathAnsi(title, sizeof title - 1);
        request.texts[0] = title;
        request.texts[2] = text;
        request.texts[3] = creation;
        request.pageCount = static_cast<int16_t>(lastPage - firstPage + 1);
        request.epsFlags = epsFlags;
        request.firstPage = firstPage;
        request.paperNumber = 0;
        request.pageDrawOptions = pageDrawOptions;
        request.region = hasRegion ? &region : nullptr;
        if (BeginPSDocument(c, request))
            return true;
        ReportMensorError(MensorError::OutputNotWritten, &c.OutputFile());
    }
    ResetFontTable();
    g.EndDrawing();
    return false;
}

// Must be given the same page count and flags as BeginDocument used, so the page range and
// epsFlags may not change between the two.
void ExportEPS::EndDocument() {
    EGraphicsContextPostScript& c = PostScriptContext();
    EndPSDocument(c, static_cast<int16_t>(lastPage - firstPage + 1), epsFlags);
    ClearDocumentFonts();
    ResetFontTable();
    GetGState().EndDrawing();
}

// The font download is opened before the page and the clip set last; EndPage lifts the clip first
// and closes the font download before the page. The clip depends on hasRegion in both, so the
// region must not be set or removed while a page is open.
bool ExportEPS::BeginPage() {
    EGraphicsContextPostScript& c = PostScriptContext();
    BeginFontDownload(includeFonts != 0);
    BeginPSPage(c, currentPage, epsFlags);
    if (hasRegion)
        c.ClipRect(region);
    return true;
}

void ExportEPS::EndPage() {
    EGraphicsContextPostScript& c = PostScriptContext();
    if (hasRegion)
        c.RestoreClip();
    EndFontDownload(c);
    EndPSPage(c, currentPage, epsFlags);
    ++currentPage;
}

// PDF.

ExportPDF::ExportPDF(const ExportPageSettings& settings, const PostScriptExportOptions&, const RECT* region)
    : ExportGraphic(GraphicKind::Pdf, settings, region) {}

// The PDF context is shared and holds a plain pointer to this object's PDF document. It is cleared
// here, before the member is destroyed, for the case that EndDocument was never reached.
ExportPDF::~ExportPDF() {
    PdfContext().SetDocument(nullptr);
}

bool ExportPDF::BeginDocument() {
    WarnMissingFonts();
    // The file is settled before drawing is begun, so a cancelled choice returns with nothing to
    // undo.
    if (!BuildPageFileName(output, firstPage) && !AskOutputFile(output))
        return false;
    GState& g = GetGState();
    if (!g.BeginDrawing(100, OutputType::Pdf, 0)) {
        AlertBox(nullptr, MB_ICONEXCLAMATION, LibraryString::PrinterMetricsUnavailableAlert);
        return false;
    }
    g.SetUniformScale(100, true, false);
    g.SetFontScale(100, true);
    // This is ExportPDF's own member, which hides the base class's document number of the same
    // name; ExportedDocument still reads the number.
    document = std::make_unique<PdfDocument>();
    failed = false;
    PdfContext().SetDocument(document.get());
    return true;
}

bool ExportPDF::BeginPage() {
    double width = 0, height = 0;
    if (hasRegion) {
        width = (region.right - region.left) * 72.0 / MvpuPerInch;
        // The region's y axis points up, so bottom minus top is negative and the height needs the
        // absolute value.
        height = std::abs(region.bottom - region.top) * 72.0 / MvpuPerInch;
    } else {
        int32_t w = 0, h = 0;
        int16_t percent = 100, flags = 0;
        if (Subsystem<PageOutputServices>().GetPageSpec(currentPage, w, h, percent, flags))
            width = w * 72.0 / MvpuPerInch, height = h * 72.0 / MvpuPerInch;
    }
    if (!document->AddPage(width, height))
        return false;
    // Moves the region's lower left corner to the page's origin. The offset is in points, so it
    // must be applied before the scale below, which would otherwise shrink it too.
    if (hasRegion)
        document->Translate(-region.left * 72.0 / MvpuPerInch, -region.bottom * 72.0 / MvpuPerInch);
    const EGraphicsContextHardGDIplus& hard = ScreenPrinterContext();
    // Lets the context draw in device units: at a resolution of 600, 600 units become 72 points,
    // one inch.
    document->Scale(72.0 / hard.horizontalResolution, 72.0 / hard.verticalResolution);
    EGraphicsContextPDF& c = PdfContext();
    c.SetPageOpen(true);
    c.ResetState();
    pageOpen = true;
    if (hasRegion)
        c.ClipRect(region);
    return true;
}

void ExportPDF::EndPage() {
    EGraphicsContextPDF& c = PdfContext();
    // pageOpen is false when AddPage failed; there is then no clip to lift and no page to close.
    // The page number moves on all the same.
    if (pageOpen) {
        if (hasRegion)
            c.RestoreClip();
        document->EndPage();
        c.SetPageOpen(false);
        pageOpen = false;
    }
    ++currentPage;
}

void ExportPDF::EndDocument() {
    if (document) {
        std::string path, message;
        char ansi[kExportPathSize] = {};
        if (output.GetPathAnsi(ansi, sizeof ansi - 1) == 0)
            path = ansi;
        // Nothing is on disk until this call. The failure is kept in the member, where RunExport
        // finds it through HasFailed; the message is shown only when messages are on.
        if (!document->Write(path, &message)) {
            failed = true;
            if (messages)
                AlertBoxA(nullptr, MB_ICONEXCLAMATION, 0, "%s", message.c_str());
        }
        // The context lets go of the document before it is destroyed, so that it never holds a
        // dangling pointer.
        PdfContext().SetDocument(nullptr);
        document.reset();
    }
    GetGState().EndDrawing();
}

// Bitmaps.

std::unique_ptr<GdiDC> RenderPageBitmap(int16_t page, int32_t drawOptions, const RECT* region, int32_t dpi,
                                        const RECT* view) {
    GState& g = GetGState();
    int32_t pageWidth = 0, pageHeight = 0;
    PageSizeMvpu(page, pageWidth, pageHeight);
    const int32_t H = RoundToInt(static_cast<double>(dpi) * pageHeight / MvpuPerInch);
    const int32_t W = RoundToInt(static_cast<double>(dpi) * pageWidth / MvpuPerInch);
    // The box is in pixels with y down, while the region is in MVPU with y up, so its vertical
    // edges are subtracted from the page height H. For a page 2448 MVPU wide, 8.5 inches, 300 dpi
    // gives a width of 2550 pixels.
    RECT box{0, 0, W, H};
    if (region)
        box = RECT{dpi * region->left / MvpuPerInch, H - dpi * region->top / MvpuPerInch,
                   dpi * region->right / MvpuPerInch, H - dpi * region->bottom / MvpuPerInch};
    // A very small region can divide down to no pixels at all; the bitmap is kept at least one
    // pixel wide and high.
    box.right = std::max(box.right, box.left + 1);
    box.bottom = std::max(box.bottom, box.top + 1);
    std::unique_ptr<GdiDC> bitmap = GdiDC::CreateBitmap(box.right - box.left, box.bottom - box.top, dpi, dpi);
    if (!bitmap)
        return nullptr;
    // Everything changed below in the shared graphics state and screen context is saved first and
    // put back even when drawing on the bitmap could not be begun. Any further state changed here
    // needs the same treatment, or later screen drawing would use the bitmap's values.
    const int16_t savedType = g.outputType;
    const int32_t savedX = g.originX, savedY = g.originY, savedHeight = g.pageHeight;
    EGraphicsContextHardGDIplus& screen = ScreenPrinterContext();
    const int32_t savedDpiX = screen.horizontalResolution, savedDpiY = screen.verticalResolution;
    const auto savedDeviceDpiX = g.deviceDpiX, savedDeviceDpiY = g.deviceDpiY;
    g.SetOutputType(OutputType::MemoryDevice);
    const bool begun = screen.BeginOnDC(bitmap.get(), 100);
    if (begun) {
        g.SetPageHeight(H);
        // Shifts the page so that the region's upper left corner falls on pixel 0, 0 of the
        // bitmap.
        g.SetOrigin(-box.left, -box.top);
        g.ResetContext();
        screen.SetDeviceResolution(bitmap.get());
        g.SetUniformScale(100, true, false);
        if (region && view) {
            if (SCV_CHECK(visibleAreaDrawer != nullptr))
                visibleAreaDrawer(VisibleAreaTarget(*region, *view, dpi, box));
        } else {
            Subsystem<PageOutputServices>().DrawPage(page, drawOptions, region);
        }
        screen.EndOnScreen();
    }
    g.SetOrigin(savedX, savedY);
    g.SetPageHeight(savedHeight);
    g.SetOutputType(savedType);
    screen.horizontalResolution = savedDpiX, screen.verticalResolution = savedDpiY;
    g.deviceDpiX = savedDeviceDpiX, g.deviceDpiY = savedDeviceDpiY;
    return begun ? std::move(bitmap) : nullptr;
}

ExportNativeGraphic::ExportNativeGraphic(int32_t kind, const ExportPageSettings& settings, const RECT* region)
    : ExportGraphic(kind, settings, region) {}

ExportNativeGraphic::~ExportNativeGraphic() = default;

bool ExportNativeGraphic::BeginDocument() {
    failed = false;
    return BuildPageFileName(path, firstPage) || AskOutputFile(path);
}

// The base class answers false, which RunExport takes as a failure; there is nothing to open here,
// since the bitmap is made in DrawCurrentPage.
bool ExportNativeGraphic::BeginPage() {
    return true;
}

bool ExportNativeGraphic::DrawCurrentPage() {
    // A bitmap too large to be had is tried again 2 % smaller.
    std::unique_ptr<GdiDC> bitmap;
    // The division truncates, so each try is at least 1 lower (300, 294, 288, 282) and the loop
    // ends at 0 at the latest. The member itself is lowered: later pages start from the reduced
    // value, and the file is saved with the resolution really used.
    while (!bitmap && resolution > 0) {
        bitmap = RenderPageBitmap(currentPage, pageDrawOptions, hasRegion ? &region : nullptr, resolution,
                                  hasRegion && !drawWholePages ? &viewRect : nullptr);
        if (!bitmap)
            resolution = static_cast<int16_t>(resolution * 98 / 100);
    }
    if (!bitmap || !SaveBitmapToFile(*bitmap, kind, path, resolution)) {
        // RunExport does not look at the return value, so the failure has to be recorded here for
        // HasFailed to stop the pages and report it.
        failed = true;
        return false;
    }
    return true;
}

// Without this step HasMorePages would stay true and the same page would be drawn again without
// end.
void ExportNativeGraphic::EndPage() {
    ++currentPage;
}

// Nothing is left to do: the file was saved in DrawCurrentPage, and RenderPageBitmap put the
// graphics state back.
void ExportNativeGraphic::EndDocument() {}
