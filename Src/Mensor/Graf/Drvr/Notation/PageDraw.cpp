// The page drawing driver: one page of the current part laid out system by system and drawn between a page marker
// and an end marker, with its paper and page-attached items.
#include "Mensor/Graf/Drvr/Notation/PageDraw.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/File/Undo/UndoState.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageCoordinates.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageFormat.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Notation/Expressions/ExpressionDrawing.h"
#include "Mensor/Graf/Drvr/Notation/Graphics/PageAttachedItems.h"
#include "Mensor/Graf/Drvr/Notation/Graphics/PageTexts.h"
#include "Mensor/Graf/Drvr/Notation/LayoutUpdate.h"
#include "Mensor/Graf/Drvr/Notation/MusicGlyphs.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SelectionHandles.h"
#include "Mensor/Graf/Drvr/Notation/SmartShapes/SmartShapeList.h"
#include "Mensor/Graf/Drvr/Notation/SystemDrawingAids.h"
#include "Mensor/Graf/Drvr/Notation/Ties/TieList.h"
#include "Mensor/Output/BoundsRecorder.h"
#include "Mensor/Output/DisplayList.h"
#include "Mensor/Output/EGraphicsContext.h"
#include "Mensor/Output/FontState.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/DefaultFonts.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/MensorFont.h"
#include "Mensor/Util/Rounding.h"
#include "Mensor/Util/ScvString.h"
#include "Platform/Win32/GlobalResets.h"

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

namespace {

constexpr uint16_t kNoMoreSystems = 0xFFFF;
// The caption of the step a page drawing opens inside an open one without bringing the layout up to date.
constexpr float kShadowPen = 3.125f;
constexpr int32_t kPaperLine64 = 100;
constexpr int16_t kPaperGray = 100;

bool FirstOfRange(const PageRange* range, int16_t page) {
    return !range || range->first == page;
}

bool LastOfRange(const PageRange* range, int16_t page) {
    return !range || range->last == page;
}

void DrawPaper(const RECT& page) {
    EGraphicsContext* c = CurrentContext();
    if (!c || !c->IsDrawing())
        return;
    c->DrawIntRect(RECT{page.left, page.top, page.right, page.bottom}, kPaperLine64, 1, kPaperGray);
}

void DrawPaperAndShadow(const RECT& page) {
    if (!IsScreenOutput())
        return;
    DrawPaper(page);
    EGraphicsContext* c = CurrentContext();
    if (!c || !c->IsDrawing())
        return;
    PenStyle saved = c->pen;
    c->SetSolidPenAndRealize(1, kShadowPen);
    c->Line(float(page.right), float(page.top), float(page.right), float(page.bottom));
    c->Line(float(page.right), float(page.bottom), float(page.left), float(page.bottom));
    c->pen = saved;
}

bool toolActive = false;
bool showAids = false;
std::vector<PageSpaceRecord> pageSpace;
const GlobalReset resetAids([] {
    toolActive = showAids = false;
    pageSpace.clear();
});

constexpr int32_t kPenStyle = 1;
constexpr float kAidPen = 0.390625f;
// Dashes of the device's own pattern.
constexpr float kDeviceDash = -1;
constexpr int16_t kToolGray = 0;
constexpr int16_t kOptionGray = 50;
// The system number: its size at zoom 100 and above, its style, its distance from the page's left edge.
constexpr int16_t kNumberSize = 14;
constexpr uint16_t kNumberStyle = 65;
constexpr int32_t kNumberIndent = 25;
// The sides of the page's margin handles.
constexpr int16_t kMarginTop = 1, kMarginLeft = 2, kMarginBottom = 3, kMarginRight = 4;

EGraphicsContext* AidContext() {
    EGraphicsContext* c = CurrentContext();
    return c && c->IsDrawing() && DrawsLayoutAids() ? c : nullptr;
}

void SetAidPen(EGraphicsContext& c) {
    if (toolActive)
        c.SetPenAndRealize(kPenStyle, kAidPen, kDeviceDash, kDeviceDash, kToolGray);
    else
        c.SetPenAndRealize(kPenStyle, kAidPen, 0, 0, kOptionGray);
}

void Outline(EGraphicsContext& c, const RECT& r) {
    const float l = float(r.left), t = float(r.top), rr = float(r.right), b = float(r.bottom);
    c.Line(l, t, rr, t);
    c.Line(rr, t, rr, b);
    c.Line(rr, b, l, b);
    c.Line(l, b, l, t);
}

// Creates or refreshes a handle of the current list at a page position, shown; null without a list.
SELECTIONS* PlaceHandle(int16_t kind, int16_t keyLow, int16_t subKey, int16_t key0, int32_t x, int32_t y) {
    SelectionHandleList* list = GetHandleList();
    if (!list)
        return nullptr;
    const int index = list->AddHandle(0, keyLow, kind, subKey, key0);
    if (index < 0)
        return nullptr;
    SELECTIONS& h = (*list)[index];
    const GState& g = GetGState();
    const RECT device = g.PageRectToDevice(FRECT{float(x), float(y), float(x), float(y)});
    h.x2 = x, h.y2 = y;
    InitPageLayoutHandle(h, device.left, device.top);
    return &h;
}

void CentreLines(EGraphicsContext& c, const RECT& r) {
    const float midX = float(r.left + r.right) / 2, midY = float(r.top + r.bottom) / 2;
    c.Line(float(r.left), midY, float(r.right), midY);
    c.Line(midX, float(r.top), midX, float(r.bottom));
}

} // namespace

bool SetUpPageDrawing(int16_t page, int16_t& system, int16_t measure, const RECT* clip, bool draw, RECT& pageRect,
                      RECT& marginRect, const PageRange* range, bool setPageHeight) {
    PageSpec spec;
    if (!spec.Load(page)) {
        spec.InitFromFormat(page, system, GetCurrentPageFormat());
        spec.Save(page);
    } else if (spec.stavestr == 0 && MSPEC::MeasureExists(measure)) {
        spec.stavestr = system;
        spec.Save(page);
    }
    bool blank = spec.IsBlank();
    if (!blank && spec.stavestr > 0)
        system = spec.stavestr;
    pageRect = RECT{};
    marginRect = RECT{};
    // Placed where the page view shows the page, when it does.
    GetPageRectInView(spec, pageRect, page);
    GetMarginRectInView(spec, marginRect, page);
    GState& g = GetGState();
    if (spec.percent != 100 && spec.percent != 0) {
        MultiplyUniformScale(spec.percent);
        MultiplyFontScale(spec.percent);
    }
    if (FirstOfRange(range, page)) {
        if (setPageHeight)
            g.SetPageHeight(g.MVPUToDeviceY(pageRect.top));
        g.SetAllVisible();
        if (draw && clip) {
            g.visibleLeft = clip->left, g.visibleTop = clip->top;
            g.visibleRight = clip->right, g.visibleBottom = clip->bottom;
        }
    }
    return blank;
}

bool DrawPageContents(IMTReportTable& table, int16_t page, int16_t& system, int16_t& measure, int32_t listOption,
                      const RECT* clip, bool draw, int32_t layoutMode, PageDrawInfo& info, const PageRange* range,
                      bool setPageHeight) {
    if (FirstOfRange(range, page)) {
        if (layoutMode == 0)
            table.systems.clear();
        table.ResetReports();
    }
    GState& g = GetGState();
    const float savedScale = g.uniformZoom, savedFont = g.fontScaling;
    RECT pageRect, marginRect;
    bool blank = SetUpPageDrawing(page, system, measure, clip, draw, pageRect, marginRect, range, setPageHeight);
    // The page ends before a system the layout took to the next page for what it draws over the page's foot.
    const int16_t pageFootSystem = PageSpec(page).systemOffFoot;
    const float pageScale = g.uniformZoom, pageFont = g.fontScaling;
    BoundsRecorder bounds;
    bounds.Start(0);
    if (draw) {
        DrawPaperAndShadow(pageRect);
        table.pageDeviceRect = g.PageRectToDevice(
            FRECT{float(pageRect.left), float(pageRect.top), float(pageRect.right), float(pageRect.bottom)});
        table.AddPageReport(page, pageRect);
        DrawPageLayoutAids(pageRect, marginRect, page, range);
    }
    // The ties of the page are drawn after all its notes, when both ends of each are known.
    TieList pageTies;
    CurrentTieListScope currentTies(pageTies);
    // The systems drawn on this page, whose smart shapes follow them.
    const size_t firstSystemOfPage = table.systems.size();
    // Marks above the staff where slurs run wait for the slurs.
    std::vector<WaitingMark> waiting;
    std::vector<WaitingMark>* const previousWaiting = SetWaitingMarks(&waiting);
    if (!blank) {
        // The systems drawn now show their handles again.
        if (draw && toolActive && FirstOfRange(range, page))
            HideSystemHandles();
        info.firstSystem = system;
        int32_t y = marginRect.top;
        bool firstOnPage = true;
        // How far into the running measure the last system reached when it ended inside it.
        int32_t splitReached = 0;
        while (MSPEC::MeasureExists(measure)) {
            if (!firstOnPage && ((MSPEC(measure).newflag & MeasureNewFlag::NewPage) || system == pageFootSystem))
                break;
            g.SetUniformScale(pageScale, false, true);
            g.SetFontScale(pageFont, false);
            StaffSystemInfo info2;
            int16_t running = measure;
            int32_t newY = 0;
            RECT systemRect;
            if (!info2.LayOutSystem(system, running, y, newY, marginRect, systemRect, listOption, layoutMode,
                                    firstOnPage)) {
                info.fitMargin = marginRect.bottom - newY;
                break;
            }
            // A system always advances: a stored system that does not start after the last keeps the music going.
            // One that ends inside the measure it started with advances when it took a further part of it.
            const int32_t reached = info2.SplitReached(running);
            if (running > measure || (running == measure && reached > splitReached))
                measure = running;
            else
                measure = static_cast<int16_t>(measure + 1);
            splitReached = running == measure ? reached : 0;
            info.lastSystem = system;
            bool drawIt = draw && IsOutsideVertically(systemRect.top, systemRect.bottom) == Outside::Visible;
            if (layoutMode == 0) {
                table.systems.push_back(info2);
                StaffSystemInfo& drawn = table.systems.back();
                if (!drawn.DrawSystem(drawIt, firstOnPage))
                    break;
                if (drawIt && drawn.firstMeasure != 0)
                    DrawSystemFrame(systemRect, drawn.spec.top, MulDivRound(drawn.spec.GetStaffScale(), 1, 1),
                                    drawn.system, pageRect);
            }
            y = newY;
            firstOnPage = false;
            ++system;
        }
    }
    g.SetUniformScale(pageScale, false, true);
    g.SetFontScale(pageFont, false);
    if (draw && IsDrawingNow())
        pageTies.DrawAll();
    // The smart shapes of each system, once every system of the page has placed its measures and entries: a piece
    // finds the entries of its shape's ends on the other systems. Each is drawn at its system's scale.
    SetWaitingMarks(previousWaiting);
    for (size_t i = firstSystemOfPage; i < table.systems.size(); ++i) {
        const float systemScale = table.systems[i].uniformScale;
        DrawSystemSmartShapes(MakeDrawnSystemInfo(table.systems[i]), draw && IsDrawingNow(), systemScale,
                              pageScale != 0 ? pageFont * systemScale / pageScale : pageFont);
    }
    // Then the marks that waited, clear of the slurs, each at its system's scale.
    for (const WaitingMark& mark : waiting)
        for (size_t i = firstSystemOfPage; i < table.systems.size(); ++i) {
            StaffSystemInfo& shown = table.systems[i];
            const MeasureReport* report = shown.system == mark.system ? shown.FindMeasureReport(mark.measure) : nullptr;
            if (!report)
                continue;
            g.SetUniformScale(shown.uniformScale, false, true);
            g.SetFontScale(pageScale != 0 ? pageFont * shown.uniformScale / pageScale : pageFont, false);
            shown.DrawMeasureExpressionAgain(*report, MSPEC(mark.measure), mark.staff, mark.index, nullptr);
            break;
        }
    g.SetUniformScale(pageScale, false, true);
    g.SetFontScale(pageFont, false);
    if (draw)
        DrawPageAttachedItems(table, pageRect, marginRect);
    bounds.Stop(true);
    RECT hi = bounds.GetBounds();
    table.pageBounds = hi;
    if (EGraphicsContext* c = CurrentContext()) {
        c->ResetPen();
        ResetFontState(c->fontState);
    }
    g.SetUniformScale(savedScale, false, true);
    g.SetFontScale(savedFont, false);
    if (LastOfRange(range, page))
        g.SetAllVisible();
    if (static_cast<uint16_t>(system) == kNoMoreSystems || MSPEC::MeasureExists(measure))
        return true;
    PageSpec next;
    return next.Load(static_cast<int16_t>(page + 1)) && next.IsBlank();
}

bool FindPageStart(IMTReportTable& table, int16_t page, int16_t& system, int16_t& measure, int32_t listOption,
                   PageDrawInfo& info, const PageRange* range, bool setPageHeight) {
    int16_t k = page;
    for (; k >= 1; --k) {
        PageSpec spec;
        if (!spec.Load(k))
            continue;
        if (spec.IsBlank() && k == page)
            break;
        if (spec.stavestr <= 0)
            continue;
        StaffSystemSpec first;
        if (!first.Load(spec.stavestr))
            continue;
        if (first.mestart != 0 && MSPEC::MeasureExists(first.mestart)) {
            system = spec.stavestr;
            measure = first.mestart;
            break;
        }
    }
    if (k < 1)
        k = 1;
    for (int16_t p = k; p < page; ++p)
        if (!DrawPageContents(table, p, system, measure, listOption, nullptr, false, 1, info, range, setPageHeight))
            return false;
    return true;
}

bool IMTReportTable::DrawPage(int16_t pageNumber, int32_t listOption, const RECT* clip, bool draw, int32_t layoutMode,
                              const PageRange* range, bool setPageHeight) {
    AppendPageMarker(pageNumber);
    page = pageNumber;
    viewModeOverride = 0;
    // Records that layout makes outside an edit step follow the music and are not undone one by one; inside one
    // they join a nested step, and a page drawn for display is brought up to date first.
    const int32_t savedUndo = UndoRecordingState;
    const bool stepOpen = UndoOpenState::number != 0 && UndoOpenState::document == GetCurrentDocumentNumber();
    const bool transaction = stepOpen || GetCurrentDocumentNumber() <= 0;
    if (!transaction) {
        UndoRecordingState = kUndoRecordingOff;
    } else {
        const LayoutRecalcOptions& options = GetLayoutRecalcOptions();
        const bool update = options.recalcAuto && layoutMode == 0 && !toolActive;
        StartEditTransaction(update ? LibraryString::LayoutUpdateCaption : LibraryString::PageLayoutCaption);
        if (update) {
            if (!options.recalcRetainFrozenMeasures)
                UnfreezeMeasuresFrom(page);
            ResetLayoutFrom(page, static_cast<int16_t>(PageSpec::CountPages()), options.recalcSystems,
                            options.recalcMeasures);
        }
    }
    int16_t system = 1, measure = 1;
    PageDrawInfo info;
    bool result = false;
    const bool found = FindPageStart(*this, pageNumber, system, measure, listOption, info, range, setPageHeight);
    if (found) {
        // What the pages before left in it is theirs.
        info = PageDrawInfo();
        result = DrawPageContents(*this, pageNumber, system, measure, listOption, clip, draw, layoutMode, info, range,
                                  setPageHeight);
        if (toolActive)
            RecordPageSpace(pageNumber, info.firstSystem, info.lastSystem, info.fitMargin,
                            FirstOfRange(range, pageNumber));
    }
    if (transaction) {
        // A step opened here for a page that cannot be reached leaves nothing behind.
        if (!found && !stepOpen && savedUndo == kUndoRecordingOn)
            CancelEditTransaction();
        else
            EndEditTransaction(false, true);
    }
    UndoRecordingState = savedUndo;
    viewModeOverride = -1;
    SortStaffMeasureReports();
    if (FirstOfRange(range, pageNumber))
        KeepDrawingState();
    AddDisplayListMarkerEnd();
    return result;
}

void RecordPageSpace(int16_t page, int16_t firstSystem, int16_t lastSystem, int32_t fitMargin, bool restart) {
    if (restart)
        pageSpace.clear();
    pageSpace.push_back(PageSpaceRecord{page, firstSystem, lastSystem, fitMargin});
}

const std::vector<PageSpaceRecord>& GetRecordedPageSpace() {
    return pageSpace;
}

bool IsPageLayoutToolActive() {
    return toolActive;
}

void SetPageLayoutToolActive(bool active) {
    toolActive = active;
}

bool GetShowLayoutAids() {
    return showAids;
}

void SetShowLayoutAids(bool show) {
    showAids = show;
}

bool DrawsLayoutAids() {
    return IsScreenOutput() && (toolActive || showAids);
}

void DrawPageMargins(const RECT& margins, const RECT& page, EGraphicsContext& c) {
    const PenStyle saved = c.pen;
    SetAidPen(c);
    c.Line(float(page.left), float(margins.top), float(page.right), float(margins.top));
    c.Line(float(page.left), float(margins.bottom), float(page.right), float(margins.bottom));
    c.Line(float(margins.left), float(page.top), float(margins.left), float(page.bottom));
    c.Line(float(margins.right), float(page.top), float(margins.right), float(page.bottom));
    if (!toolActive) {
        CentreLines(c, margins);
        CentreLines(c, page);
    }
    c.pen = saved;
}

void HideSystemHandles() {
    SelectionHandleList* list = GetHandleList();
    if (!list)
        return;
    for (int i = -1;
         (i = list->FindHandle(i, kAnyKey, kAnyKey, OtherTag::StaffSystemSpec, kAnyKey, 0, nullptr, 2, kAnyKey)) >= 0;)
        (*list)[i].visible = false;
}

void InitPageLayoutHandle(SELECTIONS& handle, int32_t deviceX, int32_t deviceY) {
    const GState& g = GetGState();
    handle.x = deviceX - g.originX, handle.y = deviceY - g.originY;
    handle.visible = true;
}

void AddPageMarginHandles(const RECT& margins, int16_t page) {
    // Two handles a side, at its thirds; sides in the order of the page's margins: top, left, bottom, right.
    const int32_t width = margins.right - margins.left, height = margins.top - margins.bottom;
    for (int16_t k = 0; k < 2; ++k) {
        const int32_t x = margins.left + width * (k + 1) / 3, y = margins.bottom + height * (k + 1) / 3;
        PlaceHandle(OtherTag::PageSpec, page, kMarginTop, k, x, margins.top);
        PlaceHandle(OtherTag::PageSpec, page, kMarginLeft, k, margins.left, y);
        PlaceHandle(OtherTag::PageSpec, page, kMarginBottom, k, x, margins.bottom);
        PlaceHandle(OtherTag::PageSpec, page, kMarginRight, k, margins.right, y);
    }
}

void DrawPageLayoutAids(const RECT& page, const RECT& margins, int16_t pageNumber, const PageRange* range) {
    EGraphicsContext* c = AidContext();
    if (!c)
        return;
    DrawPageMargins(margins, page, *c);
    if (!toolActive)
        return;
    // Margin handles of pages this pass does not draw are stale.
    if (SelectionHandleList* list = GetHandleList()) {
        const int16_t first = range ? range->first : pageNumber, last = range ? range->last : pageNumber;
        SELECTIONS shown;
        for (int i = -1;
             (i = list->FindHandle(i, kAnyKey, kAnyKey, OtherTag::PageSpec, kAnyKey, 0, &shown, 2, kAnyKey)) >= 0;)
            if (shown.keyLow < first || shown.keyLow > last) {
                list->ClearHandles();
                break;
            }
    }
    AddPageMarginHandles(margins, pageNumber);
}

void DrawSystemFrame(const RECT& system, int32_t topSpace, int32_t reduction, int16_t number, const RECT& page) {
    EGraphicsContext* c = AidContext();
    if (!c)
        return;
    const PenStyle saved = c->pen;
    SetAidPen(*c);
    RECT frame = system;
    // The top space counts downwards from the system's place: the frame takes it in.
    frame.top -= reduction > 0 ? MulDivRound(topSpace, 100, reduction) : topSpace;
    Outline(*c, frame);
    c->pen = saved;
    if (!toolActive)
        return;
    const float zoom = GetGState().uniformZoom;
    const auto size = static_cast<int16_t>(zoom >= 100 ? kNumberSize : RoundToInt((100 - zoom) / 5) + kNumberSize);
    const MENSORFONT savedFont = GetCurrentFont();
    const int16_t ui = ProgramFonts().UiFontNumber;
    SetCurrentFont(MENSORFONT{ui >= 0 ? ui : ProgramFonts().SansSerifFontNumber, size, kNumberStyle});
    DrawStringAt(*c, ScvString::Format("%d", number), page.left + kNumberIndent, (frame.top + frame.bottom) / 2,
                 TextAlign::Left);
    SetCurrentFontOrDefault(savedFont);
    // Both handles carry the frame's rectangle in device pixels from the view origin (top, left, bottom, right).
    const GState& g = GetGState();
    const RECT device =
        g.PageRectToDevice(FRECT{float(frame.left), float(frame.top), float(frame.right), float(frame.bottom)});
    for (int16_t corner = 0; corner < 2; ++corner) {
        SELECTIONS* h = PlaceHandle(OtherTag::StaffSystemSpec, number, corner, 0, corner ? system.right : system.left,
                                    corner ? system.bottom : system.top);
        if (!h)
            continue;
        h->values[kSystemRectTop] = std::min(device.top, device.bottom) - g.originY;
        h->values[kSystemRectLeft] = std::min(device.left, device.right) - g.originX;
        h->values[kSystemRectBottom] = std::max(device.top, device.bottom) - g.originY;
        h->values[kSystemRectRight] = std::max(device.left, device.right) - g.originX;
    }
}

namespace {
void MoveToPageInView(RECT& rect, int32_t page) {
    const auto number = static_cast<int16_t>(page & 0xFFFF);
    if (number == 0)
        return;
    for (const ArrangedPage& shown : GetCurrentReportTable().pageObjects)
        if (shown.page == number) {
            rect.left += shown.x, rect.right += shown.x;
            rect.top += shown.y, rect.bottom += shown.y;
            return;
        }
}
} // namespace

void GetPageRectInView(const PageSpec& spec, RECT& rect, int32_t page) {
    spec.GetPageRect(rect);
    MoveToPageInView(rect, page);
}

void GetMarginRectInView(const PageSpec& spec, RECT& rect, int32_t page) {
    spec.GetMarginRect(rect);
    MoveToPageInView(rect, page);
}
