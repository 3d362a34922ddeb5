// Editing one text block in place: the block loaded into an editing session at its anchor on the page (or in its
// measure), its typing shown over the drawn page, its text and moved frame written back, and the undo steps of the
// session joined into one when it ends.

#include "Scv/TextTool/TextTool.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Stores/DataCheckServices.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Notation/Graphics/PageTexts.h"
#include "Mensor/Graf/Drvr/Notation/PageDraw.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Reports/DrawnItemReports.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Nutx/TextBlockRecords.h"
#include "Mensor/Output/GState.h"
#include "Platform/Gdi/GdiDevice.h"
#include "Platform/Mfc/Caret.h"
#include "Platform/Win32/GlobalResets.h"
#include "Scv/Text/EditTextBlock.h"
#include "Scv/Tools/ScoreViewToolAdapter.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Views/PageView.h"
#include "Scv/Views/ScoreViews.h"

#include <cmath>
#include <memory>

namespace {

constexpr COLORREF kPaperColor = 0xFFFFFF;
// A page drawn at its own size.
constexpr float kWholePagePercent = 100;

// Where the edited block lives in the document.
struct TextEditPlace {
    bool pageText = false;
    bool newBlock = false;
    uint16_t block = 0;
    int16_t key = 0;   // page texts: the assignment's cmper; measure texts: the staff
    int16_t index = 0; // page texts: the assignment's index; measure texts: the incident
    int16_t measure = 0;
    int16_t page = 0, commonPage = 0;
    int32_t anchorX = 0, anchorY = 0;
    // The undo step the session began after (a new block's creation belongs to it).
    uint32_t stepBefore = 0;
    int16_t percent = 100;
    // What the view showed when the session began: its mode, and its page (page view) or first measure.
    int viewMode = ViewMode::Page;
    int16_t viewPlace = 0;
};

std::unique_ptr<EDIT_TEXT_BLOCK_SESSION> session;
TextEditPlace place;
const GlobalReset textEditSessionReset([] {
    session.reset();
    place = TextEditPlace{};
});

HWND ScoreViewWindow() {
    ToolHost* host = GetToolHost();
    return host ? host->ActiveScoreView() : nullptr;
}

// How page units land on the view as the last drawing placed them.
TextEditView ViewOfTable(int16_t percent) {
    const IMTReportTable& t = GetCurrentReportTable();
    TextEditView view;
    view.window = ScoreViewWindow();
    view.originX = t.drawOriginX;
    view.originY = t.drawOriginY;
    view.pageHeight = t.drawPageHeight;
    if (t.unitsPerDeviceX > 0)
        view.scale = 1.0 / t.unitsPerDeviceX;
    if (percent > 0 && percent != 100)
        view.scale *= percent / 100.0;
    return view;
}

int32_t HorizontalOfPageText(const PageTextAssign& text, bool rightPage) {
    return rightPage ? (text.flag & PageTextFlag::HAlignOddMask) >> TextAssignBits::kPageHAlignOddShift
                     : (text.flag & PageTextFlag::HAlignEvenMask) >> TextAssignBits::kPageHAlignShift;
}

// The anchor of a page text on a page, as the page drawing places it.
POINT PageTextAnchor(const PageTextAssign& text, int16_t page) {
    const PageSpec spec(page);
    RECT margins{}, pageRect{};
    GetMarginRectInView(spec, margins, page);
    GetPageRectInView(spec, pageRect, page);
    const bool rightPage = page % 2 != 0;
    POINT at = GetPageTextAnchor(text, margins, pageRect, rightPage);
    int16_t dx = 0, dy = 0;
    text.GetPosition(dx, dy, rightPage);
    return POINT{at.x + dx, at.y + dy};
}

// The anchor of a measure text in its drawn staff-measure.
bool MeasureTextAnchor(const MeasTextAssign& text, int16_t staff, int16_t measure, POINT& at) {
    IMTRACKER frame;
    if (FindIMTReport(staff, measure, &frame) < 0)
        return false;
    at = POINT{frame.left + frame.MDURToDrawnFrameX(std::max<int32_t>(text.position, 0)) + text.xdisp,
               frame.topLine + text.ydisp};
    return true;
}

// The stored drawing of the edited block, in device pixels of the view (empty when not drawn).
RECT StoredBlockRect() {
    const IMTReportTable& table = GetCurrentReportTable();
    if (place.pageText) {
        for (const PageTextReport& r : table.pageTexts)
            if (r.cmper == place.key && r.incident == place.index * TextAssignBits::kIncisPerPageText &&
                r.page == place.page)
                return ReportRectToWindow(ReportOfPageText(r, table.page).GetHiResRect());
    } else {
        for (const MeasureTextReport& r : table.measureTexts)
            if (r.staff == place.key && r.measure == place.measure && r.index == place.index)
                return ReportRectToWindow(ReportOfMeasureText(r).GetHiResRect());
    }
    return RECT{};
}

// The page a page view shows, the first measure a scroll or third view shows.
int16_t ShownPlace(const ScoreView& view) {
    return view.viewMode == ViewMode::Page ? view.currentPage : static_cast<int16_t>(view.scroll.x);
}

bool SameEditView(const TextEditView& a, const TextEditView& b) {
    return a.window == b.window && a.originX == b.originX && a.originY == b.originY && a.pageHeight == b.pageHeight &&
           a.scale == b.scale;
}

void DeleteEditedAssignment() {
    if (place.pageText)
        DeletePageTextAssign(place.key, place.index);
    else
        DeleteMeasTextAssign(static_cast<uint16_t>(place.key), static_cast<uint16_t>(place.measure), place.index);
}

// A frame moved with the mouse moves the assignment by the anchor's change.
bool SaveTextPosition() {
    session->SaveTextBlock();
    bool changed = false;
    if (session->frameMoved && (session->anchorX != place.anchorX || session->anchorY != place.anchorY)) {
        const int32_t dx = session->anchorX - place.anchorX, dy = session->anchorY - place.anchorY;
        if (place.pageText) {
            PageTextAssign text;
            if (text.Load(place.key, place.index)) {
                text.xdisp = static_cast<int16_t>(text.xdisp + dx);
                text.ydisp = static_cast<int16_t>(text.ydisp + dy);
                if (text.flag & PageTextFlag::RightPagePosition) {
                    text.rightpgXdisp = static_cast<int16_t>(text.rightpgXdisp + dx);
                    text.rightpgYdisp = static_cast<int16_t>(text.rightpgYdisp + dy);
                }
                changed = text.Save(place.key, place.index, false, 0);
            }
        } else {
            MeasTextAssign text;
            const auto staff = static_cast<uint16_t>(place.key), measure = static_cast<uint16_t>(place.measure);
            if (text.Load(staff, measure, place.index)) {
                text.xdisp = static_cast<int16_t>(text.xdisp + dx);
                text.ydisp = static_cast<int16_t>(text.ydisp + dy);
                changed = text.Save(staff, measure, place.index, false);
            }
        }
        place.anchorX = session->anchorX;
        place.anchorY = session->anchorY;
    }
    session->frameMoved = 0;
    return changed;
}

} // namespace

bool IsTextEditing() {
    return session != nullptr;
}

float SetPageDrawScale(int16_t page) {
    const ScoreView* view = GetCurrentViewState();
    const float viewZoom = view ? view->Zoom() : GetGState().viewZoom;
    if (page <= 0)
        return viewZoom;
    PageSpec spec;
    const float percent = (spec.Load(page) ? spec.percent : kWholePagePercent) * viewZoom / kWholePagePercent;
    GState& g = GetGState();
    if (std::fabs(percent) > FloatEpsilon && std::fabs(percent - g.uniformZoom) >= FloatEpsilon)
        g.SetUniformScale(percent, true, false);
    g.SetFontScale(percent, false);
    return percent;
}

EDIT_TEXT_BLOCK_SESSION* GetTextEditSession() {
    return session.get();
}

// Remembers the step before a new block is made, so that its creation joins the session's step.
void NoteTextCreationStep(uint32_t step) {
    place.stepBefore = step;
}

bool StartTextEdit(const SELECTIONS& handle, bool pageText, bool newBlock) {
    const uint32_t stepBefore = newBlock ? place.stepBefore : GetLastUndoStepNumber();
    if (session)
        EndTextEdit(true);
    TextEditPlace p;
    p.pageText = pageText;
    p.newBlock = newBlock;
    p.key = TextHandleKey(handle);
    p.index = TextHandleIndex(handle);
    p.stepBefore = stepBefore;
    int32_t horizontal = 0, vertical = 0;
    POINT anchor{};
    int16_t percent = 100;
    if (pageText) {
        PageTextAssign text;
        if (!text.Load(p.key, p.index))
            return false;
        p.page = TextHandlePage(handle);
        p.commonPage = TextHandleCommonPage(handle);
        p.block = static_cast<uint16_t>(text.block);
        anchor = PageTextAnchor(text, p.page);
        horizontal = HorizontalOfPageText(text, p.page % 2 != 0);
        vertical = (text.flag & PageTextFlag::VAlignMask) >> TextAssignBits::kPageVAlignShift;
        const PageSpec spec(p.page);
        percent = spec.percent;
    } else {
        p.measure = TextHandleMeasure(handle);
        MeasTextAssign text;
        if (!text.Load(static_cast<uint16_t>(p.key), static_cast<uint16_t>(p.measure), p.index) ||
            !MeasureTextAnchor(text, p.key, p.measure, anchor))
            return false;
        p.block = static_cast<uint16_t>(text.block);
        horizontal = (text.flag & MeasTextFlag::HAlignMask) >> TextAssignBits::kMeasHAlignShift;
        vertical = (text.flag & MeasTextFlag::VAlignMask) >> TextAssignBits::kMeasVAlignShift;
    }
    if (p.block == 0)
        return false;
    auto s = std::make_unique<EDIT_TEXT_BLOCK_SESSION>();
    s->blockSettings.page = p.page;
    s->SetAnchor(anchor.x, anchor.y, horizontal, vertical);
    if (!s->LoadTextBlockCurrent(p.block))
        return false;
    s->frameMode = EDIT_TEXT_BLOCK::kFramePage;
    s->SetEditView(ViewOfTable(percent));
    p.anchorX = s->anchorX;
    p.anchorY = s->anchorY;
    p.percent = percent;
    if (const ScoreView* view = GetCurrentViewState()) {
        p.viewMode = view->viewMode;
        p.viewPlace = ShownPlace(*view);
    }
    place = p;
    session = std::move(s);
    if (TextToolState* state = GetTextToolState())
        state->session = session.get();
    const int end = session->GetSize();
    session->SetSelection(end, end, false, false);
    session->Activate();
    RepaintActiveScoreView();
    return true;
}

bool CommitTextEdit(bool deleteIfEmpty) {
    if (!session)
        return false;
    StartEditTransaction(TextToolCaption::Edit);
    bool kept = true;
    if (deleteIfEmpty && session->GetSize() == 0) {
        TextBlockDef::Delete(place.block);
        DeleteEditedAssignment();
        Notify<DataCheckServices>().CheckTextBlocks(false, true);
        kept = false;
    } else {
        SaveTextPosition();
    }
    EndEditTransaction(false, true);
    return kept;
}

void EndTextEdit(bool update) {
    if (!session)
        return;
    session->Deactivate();
    DestroyCaret();
    const bool kept = CommitTextEdit(true);
    const uint32_t last = GetLastUndoStepNumber();
    const uint32_t first = FindUndoStepAfter(place.stepBefore, true);
    if (first != 0 && last > first)
        MergeUndoSteps(first, last, place.newBlock ? TextToolCaption::Create : TextToolCaption::Edit);
    else if (first != 0 && last == first && place.newBlock)
        MergeUndoSteps(first, last, TextToolCaption::Create);
    const HWND window = session->EditView().window;
    session.reset();
    if (TextToolState* state = GetTextToolState())
        state->session = nullptr;
    if (window)
        WindowCore::SetOutlineRect(window, nullptr);
    if (!kept)
        if (SelectionHandleList* list = GetHandleList())
            list->DeselectAllHandles();
    if (update)
        UpdateScoreViews(ViewUpdateHint::Full);
    BuildTextHandles(true);
}

bool TextEditViewShowsSession() {
    const ScoreView* view = GetCurrentViewState();
    return session && view && view->viewMode == place.viewMode && view->viewMode != ViewMode::Overview &&
           ShownPlace(*view) == place.viewPlace;
}

void FollowTextEditView() {
    if (!session)
        return;
    const TextEditView next = ViewOfTable(place.percent);
    if (!next.window || SameEditView(next, session->EditView()))
        return;
    session->SetEditView(next);
    const RECT outline = session->FrameOutlineRect();
    WindowCore::SetOutlineRect(next.window, &outline);
    session->ShowSelectionIfActive();
}

// After a command changed the edited text: its outline follows it and the view shows it anew.
void RefreshTextEdit() {
    if (!session)
        return;
    if (const HWND window = session->EditView().window) {
        const RECT outline = session->FrameOutlineRect();
        WindowCore::SetOutlineRect(window, &outline);
    }
    RepaintActiveScoreView();
}

void PaintTextEditOverlay(GdiDC& memory) {
    if (!session)
        return;
    const RECT stored = StoredBlockRect();
    if (stored.right > stored.left && stored.bottom > stored.top)
        memory.FillRect(stored.left - 1, stored.top - 1, stored.right + 1, stored.bottom + 1, kPaperColor);
    const IMTReportTable& table = GetCurrentReportTable();
    GState& g = GetGState();
    const int32_t originX = g.originX, originY = g.originY, pageHeight = g.pageHeight;
    g.SetOrigin(table.drawOriginX, table.drawOriginY);
    g.SetPageHeight(table.drawPageHeight);
    session->DrawUnclipped();
    g.SetOrigin(originX, originY);
    g.SetPageHeight(pageHeight);
}

namespace {
// The score view paints it in its place among the tools' marks.
const OverlayPainterRegistration textEditPainted(&PaintTextEditOverlay, OverlayPlace::TextEditing);
} // namespace
