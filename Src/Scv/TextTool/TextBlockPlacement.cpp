// Clicks, drags, nudges and deletions of the text tool on the blocks themselves, and new blocks made by a
// double-click (their frame dragged out) on the page or in a measure.

#include "Scv/TextTool/TextTool.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Options/TextPlacementOptions.h"
#include "Mensor/File/Stores/DataCheckServices.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Notation/Graphics/PageTexts.h"
#include "Mensor/Graf/Drvr/Notation/PageDraw.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Nutx/TextBlockRecords.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Scv/Text/EditTextBlock.h"
#include "Scv/Text/EditTextDialogs.h"
#include "Scv/Text/EditTextScroller.h"
#include "Scv/Tools/Draggers.h"
#include "Scv/Tools/GridsAndGuides.h"
#include "Scv/Tools/ItemRecords.h"
#include "Scv/Tools/MeasureCursor.h"
#include "Scv/Tools/RubberBands.h"
#include "Scv/Tools/SelectionHandleDrawing.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Tools/ToolMessageRecords.h"
#include "Scv/Tools/ToolProcedures.h"
#include "Scv/Tools/TrackMouse.h"
#include "Scv/Views/PageView.h"
#include "Scv/Views/ScoreViews.h"

#include <algorithm>
#include <set>
#include <tuple>
#include <utility>

// Stored in the session's place record. StartTextEdit reads it back when newBlock is true, so it
// must be called after the creating transaction and before StartTextEdit, or the new block's
// creation would not join the undo step of its first edit.
void NoteTextCreationStep(uint32_t step);
// Does nothing without a session. Otherwise it moves the window's outline to the session's frame
// and repaints the active score view.
void RefreshTextEdit();

namespace {

// A dragged frame narrower or lower than this (device pixels) leaves that side unbounded.
constexpr int32_t kSmallestFrame = 20;
constexpr uint16_t kPageEdgeFlags = PageTextFlag::HPageEdge | PageTextFlag::VPageEdge;

// Without a tool host every mode test answers false, so callers then behave as outside page view.
bool IsViewMode(int mode) {
    ToolHost* host = GetToolHost();
    return host && host->CurrentViewMode() == mode;
}

// The new page text's flags from the document's defaults: the alignments on both sides, the page edges.
uint16_t NewPageTextFlags() {
    // Even and odd pages keep their horizontal alignment in separate bit fields. The even field is
    // shifted down to a plain number and up again into the odd field, so a new text is aligned
    // alike on left and right pages. Default bits outside the alignment and edge masks are
    // dropped.
    const auto defaults = static_cast<uint16_t>(GetDocOptions().defaultPageTextFlags);
    const uint16_t horizontal = (defaults & PageTextFlag::HAlignEvenMask) >> TextAssignBits::kPageHAlignShift;
    return static_cast<uint16_t>((defaults & (PageTextFlag::HAlignEvenMask | PageTextFlag::VAlignMask)) |
                                 (horizontal << TextAssignBits::kPageHAlignOddShift) | (defaults & kPageEdgeFlags));
}

// The frame of a new block dragged out from the point (client pixels, normalised); the point itself for a click.
RECT DragNewTextFrame(POINT point) {
    ScvDragRect band(point);
    band.Track(point, TrackAxis::Free);
    RECT r = band.rect;
    // Only a rectangle empty in both directions counts as a click. A flat drag, say 50 pixels wide
    // and 0 high, keeps its rectangle and so still gives the new block a width.
    if (r.right - r.left <= 0 && r.bottom - r.top <= 0)
        r = RECT{point.x, point.y, point.x, point.y};
    // The frame's top-left corner lands on the grid or a guide; the frame keeps its size.
    if (POINT corner{r.left, r.top}; SnapToGridAndGuides(SnapItem::TextBlocks, corner))
        r = RECT{corner.x, corner.y, r.right + corner.x - r.left, r.bottom + corner.y - r.top};
    return r;
}

// A new definition whose frame is the dragged rectangle (a side of fewer than 20 pixels unbounded); its id.
uint16_t NewTextBlockForFrame(const RECT& frame) {
    // Both corners are converted before subtracting. Client y grows downward and report y upward,
    // which is why the height below is top minus bottom while the width is right minus left.
    const EPOINT topLeft = WindowPointToReportUnits(POINT{frame.left, frame.top});
    const EPOINT bottomRight = WindowPointToReportUnits(POINT{frame.right, frame.bottom});
    TextBlockDef definition;
    // The limit is tested in pixels, before conversion, and for each side alone: a frame 19 pixels
    // wide and 60 high leaves the width at its initial value and sets only the height.
    if (frame.right - frame.left >= kSmallestFrame)
        definition.width = static_cast<int16_t>(bottomRight.x - topLeft.x);
    if (frame.bottom - frame.top >= kSmallestFrame)
        definition.height = static_cast<int16_t>(topLeft.y - bottomRight.y);
    definition.flag |= TextBlockFlag::FirstLineFromAscent;
    // The callers take id 0 to mean that no definition was stored, and then append no assignment.
    return definition.Save(0);
}

// Builds the handle StartTextEdit needs without waiting for a handle list that contains the new
// text. For page texts key is the assignment's cmper and shownOn the page; for measure texts key
// is the staff and shownOn the measure.
SELECTIONS HandleOf(int16_t kind, int16_t key, int16_t index, int16_t shownOn, int16_t commonPage) {
    SELECTIONS h;
    h.kind = kind;
    h.keyHigh = key;
    h.keyLow = index;
    h.keys[0] = shownOn;
    h.keys[1] = commonPage;
    return h;
}

// Stores a definition and an assignment for one page in a single transaction, then opens the new
// block for typing. It answers false when the point is on no page, when a record could not be
// saved, or when the edit does not start.
bool CreatePageText(POINT point) {
    const int16_t page = GetPageAtPoint(point);
    if (page <= 0)
        return false;
    const PageSpec spec(page);
    RECT margins{}, pageRect{};
    GetMarginRectInView(spec, margins, page);
    GetPageRectInView(spec, pageRect, page);
    // Taken before the transaction opens, so that the creation step counts as later than this
    // number when EndTextEdit looks for the steps to merge.
    const uint32_t before = GetLastUndoStepNumber();
    const RECT frame = DragNewTextFrame(point);
    const EPOINT corner = WindowPointToReportUnits(POINT{frame.left, frame.top});
    PageTextAssign text;
    text.flag = NewPageTextFlags();
    text.startPage = text.endPage = page;
    const bool rightPage = page % 2 != 0;
    // The anchor depends on the alignment and page edge flags, so those must be set first. The
    // offsets are what remains from the anchor to the frame's corner: with the corner at x 500 and
    // the anchor at x 144, xdisp becomes 356.
    const POINT anchor = GetPageTextAnchor(text, margins, pageRect, rightPage);
    text.xdisp = text.rightpgXdisp = static_cast<int16_t>(corner.x - anchor.x);
    text.ydisp = text.rightpgYdisp = static_cast<int16_t>(corner.y - anchor.y);
    StartEditTransaction(TextToolCaption::Create);
    text.block = static_cast<int16_t>(NewTextBlockForFrame(frame));
    // Append is reached only with a stored definition; otherwise the index stays -1, which also
    // keeps Save from running. The transaction is closed on either path.
    const int16_t index = text.block != 0 ? PageTextAssign::Append(page) : int16_t{-1};
    const bool saved = index >= 0 && text.Save(page, index, true, 0);
    EndEditTransaction(true, true);
    if (!saved)
        return false;
    NoteTextCreationStep(before);
    // No view update is needed first, unlike for measure texts: the session works out a page
    // text's anchor from the page's specification and not from its drawn report.
    return StartTextEdit(HandleOf(TextHandleKind::Page, page, index, page, page), true, true);
}

// The measure counterpart of CreatePageText. The staff and measure come from the drawn report
// under the click, and the frame's corner becomes an offset within that staff-measure.
bool CreateMeasureText(const IMTRACKER& frameReport, POINT point) {
    const uint32_t before = GetLastUndoStepNumber();
    const RECT frame = DragNewTextFrame(point);
    const EPOINT corner = WindowPointToReportUnits(POINT{frame.left, frame.top});
    const auto staff = static_cast<uint16_t>(frameReport.staff);
    const auto measure = static_cast<uint16_t>(frameReport.measure);
    MeasTextAssign text;
    // Position 0 ties the text to the start of the measure. The offsets are measured from where
    // that position is drawn and from the staff's top line, the same two references
    // MeasureTextAnchor adds them to, so the edit opens where the frame was dragged.
    text.position = 0;
    text.xdisp = static_cast<int16_t>(corner.x - (frameReport.left + frameReport.MDURToDrawnFrameX(0)));
    text.ydisp = static_cast<int16_t>(corner.y - frameReport.topLine);
    StartEditTransaction(TextToolCaption::Create);
    text.block = static_cast<int16_t>(NewTextBlockForFrame(frame));
    const int16_t index = text.block != 0 ? MeasTextAssign::Append(staff, measure) : int16_t{-1};
    bool saved = index >= 0 && text.Save(staff, measure, index, true);
    if (saved) {
        // The measure record carries a flag for having texts. It is set in the same transaction as
        // the assignment, so one undo takes back both, and a failure to save it counts as a failed
        // creation.
        MSPEC spec(static_cast<int16_t>(measure));
        spec.meflag |= MeasureFlag::HasTexts;
        saved = spec.Save(static_cast<int16_t>(measure));
    }
    EndEditTransaction(true, true);
    if (!saved)
        return false;
    NoteTextCreationStep(before);
    // The measure's text is drawn and reported before its anchor is read.
    UpdateScoreViews(ViewUpdateHint::Full);
    return StartTextEdit(HandleOf(TextHandleKind::Measure, frameReport.staff, index, frameReport.measure, 0), false,
                         true);
}

// Moves one page text's offsets for a page's side, once for each side the assignment keeps.
bool MovePageText(const SELECTIONS& h, int32_t mx, int32_t my, std::set<std::tuple<int16_t, int16_t, bool>>& done) {
    PageTextAssign text;
    if (!text.Load(TextHandleKey(h), TextHandleIndex(h)))
        return false;
    // The right-hand offsets are used only if the text keeps a separate right page position and
    // this handle is on an odd page. In all other cases the ordinary offsets are moved.
    const bool ownRightSide = (text.flag & PageTextFlag::RightPagePosition) && TextHandlePage(h) % 2 != 0;
    // One assignment can have a handle on several pages, but its offsets may move only once per
    // side. With a separate right position, handles on pages 1, 2 and 3 give two moves, as pages 1
    // and 3 share the right side; without one they give a single move.
    if (!done.insert({TextHandleKey(h), TextHandleIndex(h), ownRightSide}).second)
        return false;
    int16_t x = 0, y = 0;
    text.GetPosition(x, y, ownRightSide);
    text.SetPosition(static_cast<int16_t>(x + mx), static_cast<int16_t>(y + my), ownRightSide);
    // A text without a separate right position keeps both pairs of offsets equal, so that the
    // unused pair does not fall behind.
    if (!(text.flag & PageTextFlag::RightPagePosition))
        text.rightpgXdisp = text.xdisp, text.rightpgYdisp = text.ydisp;
    return text.Save(TextHandleKey(h), TextHandleIndex(h), false, 0);
}

// The distance is in report units and is added to the stored offsets; the text stays attached to
// the same measure and position.
bool MoveMeasureText(const SELECTIONS& h, int32_t mx, int32_t my) {
    MeasTextAssign text;
    const auto staff = static_cast<uint16_t>(TextHandleKey(h)), measure = static_cast<uint16_t>(TextHandleMeasure(h));
    if (!text.Load(staff, measure, TextHandleIndex(h)))
        return false;
    text.xdisp = static_cast<int16_t>(text.xdisp + mx);
    text.ydisp = static_cast<int16_t>(text.ydisp + my);
    return text.Save(staff, measure, TextHandleIndex(h), false);
}

// The outline of the dragged block follows the mouse; at the end the selected blocks move by the distance.
class TextBlockDragHelper : public OutlineDragHelper {
public:
    using OutlineDragHelper::OutlineDragHelper;
    bool EndDrag(POINT start, POINT current, bool moved) override {
        OutlineDragHelper::EndDrag(start, current, moved);
        // A press and release without movement only selects. Otherwise the whole distance is
        // applied once, at the end, so a drag makes one transaction however many mouse moves it
        // had.
        if (moved)
            MoveSelectedTexts(TextToolCaption::Drag, current.x - start.x, current.y - start.y, true);
        return true;
    }
};

class TextBlockDragger : public ScvHelperDragger {
public:
    // The base class gets an empty list because this dragger supplies its own helper through
    // Helper(). The helper is a member and so lives as long as the drag.
    explicit TextBlockDragger(const RECT& start) : ScvHelperDragger(std::vector<int32_t>{}), helper(start) {}
    TextBlockDragHelper helper;

protected:
    ScvDragHelper& Helper() override { return helper; }
};

} // namespace

// The helper comes from plain new, so the receiver has to see to its deletion.
ScvDragHelper* NewTextBlockDragHelper(const RECT& start) {
    return new TextBlockDragHelper(start);
}

namespace {

// The clicked handle provides only the outline's starting rectangle. What moves at the end is the
// whole selection, so the selection must be complete before this is called.
void DragSelectedTexts(const SELECTIONS& handle, POINT point) {
    const POINT origin = GetCurrentReportTable().DrawOrigin();
    TextBlockDragger dragger(handle.GetHitRect(origin.x, origin.y));
    dragger.Track(point, TrackAxis::WithShift);
}

// Answers whether the caller must update the views in full. Starting an edit answers false, since
// StartTextEdit repaints the view itself.
bool ClickTextHandle(const TM_MOUSECLICK_DATA& click, SELECTIONS& handle) {
    EndTextEdit(true);
    SelectionHandleList* list = GetHandleList();
    if (click.doubleClick) {
        if (list)
            list->DeselectAllHandles();
        handle.selected = true;
        // The edit is started from a copy, so it does not depend on an entry of a handle list that
        // may be rebuilt meanwhile.
        const SELECTIONS copy = handle;
        StartTextEdit(copy, copy.kind == TextHandleKind::Page, false);
        return false;
    }
    // If no link opens, a Ctrl click goes on as an ordinary selecting click.
    if (click.ctrl && OpenTextLink(handle, true, true))
        return true;
    if (list)
        list->SelectHandle(handle, click.shift);
    SelectLinkedTextHandles(false);
    const SELECTIONS copy = handle;
    DragSelectedTexts(copy, POINT{click.x, click.y});
    return true;
}

} // namespace

bool CreateTextAtClick(const TM_MOUSECLICK_DATA& click) {
    const POINT point{click.x, click.y};
    // Outside page view a new text always aims at a measure. In page view the tool's setting
    // decides, and Shift reverses it for this one click.
    bool measure = !IsViewMode(ViewMode::Page) || NewTextAttachesToMeasure();
    if (IsViewMode(ViewMode::Page) && click.shift)
        measure = !measure;
    IMTRACKER frame;
    // A miss falls through to a page text in page view: a Shift double-click in the margin, over
    // no measure, still creates a block on the page. In other views it creates nothing.
    if (measure && FindReportAtPoint(point, &frame, 0) >= 0 && frame.measure > 0)
        return CreateMeasureText(frame, point);
    return IsViewMode(ViewMode::Page) && CreatePageText(point);
}

bool TextToolMouseDown(const TM_MOUSECLICK_DATA& click) {
    // The open session gets the click first, so clicks it handles change its selection or frame
    // instead of ending it. Only a click it declines reaches the blocks' handles.
    if (EDIT_TEXT_BLOCK_SESSION* session = GetTextEditSession())
        if (session->OnViewMouseDown(POINT{click.x, click.y}, click.shift, click.ctrl, click.doubleClick ? 2 : 1)) {
            RefreshTextEdit();
            return true;
        }
    SelectionHandleList* list = GetHandleList();
    const POINT point{click.x, click.y};
    SELECTIONS* handle = list ? list->FindHandleAtPoint(point, GetCurrentReportTable().DrawOrigin(), true) : nullptr;
    if (handle && IsTextHandle(*handle)) {
        if (ClickTextHandle(click, *handle))
            UpdateScoreViews(ViewUpdateHint::Full);
        return true;
    }
    // A click on neither the session nor a text closes the edit before a new block or a rubber
    // band begins, so the typed text is written back first.
    EndTextEdit(true);
    if (click.doubleClick) {
        if (list)
            list->DeselectAllHandles();
        CreateTextAtClick(click);
        return true;
    }
    ScvDragRectHandles band(point);
    band.Track(point, TrackAxis::Free);
    if (list) {
        bool any = false;
        list->SelectHandlesInRect(band.rect, GetCurrentReportTable().DrawOrigin(), !click.shift, &any);
    }
    RepaintActiveScoreView();
    return true;
}

// Answers true when the pointer is over the session's frame and the cursor has been dealt with.
// Having no session counts as being outside.
bool UpdateTextCursor(POINT point) {
    EDIT_TEXT_BLOCK_SESSION* session = GetTextEditSession();
    const int hit = session ? session->FrameHitTest(point) : FrameHit::Outside;
    if (hit == FrameHit::Outside)
        return false;
    if (ToolHost* host = GetToolHost())
        host->SetViewCursor(host->ActiveScoreView(), LoadCursorW(nullptr, EDIT_TEXT_BLOCK::CursorForHit(hit)));
    return true;
}

void TextToolMouseMove(POINT point) {
    if (UpdateTextCursor(point))
        return;
    // The same test as in CreateTextAtClick without Shift, so the measure under the pointer is
    // tracked when a double-click would attach a text to it.
    if (!IsViewMode(ViewMode::Page) || NewTextAttachesToMeasure())
        TrackPointerOverReports(point, GetHandleList());
    else
        ResetMeasureCursor();
}

bool MoveSelectedTexts(int32_t caption, int32_t dx, int32_t dy, bool snap) {
    SelectionHandleList* list = GetHandleList();
    // These cases leave before the transaction opens, so an empty move makes no undo step.
    if (!list || (dx == 0 && dy == 0) || !FirstSelectedTextHandle())
        return false;
    std::set<std::tuple<int16_t, int16_t, bool>> done;
    StartEditTransaction(caption);
    // Below, moved stands to the right of each ||, so the move itself runs for every handle even
    // after an earlier one has succeeded.
    bool moved = false;
    const bool pageView = IsViewMode(ViewMode::Page);
    const POINT origin = GetCurrentReportTable().DrawOrigin();
    for (SELECTIONS* h = list->NextSelectedHandle(nullptr); h; h = list->NextSelectedHandle(h)) {
        // With snap each block's anchor lands on the grid or a guide.
        const POINT by =
            snap ? SnappedMove(SnapItem::TextBlocks, POINT{origin.x + h->x, origin.y + h->y}, dx, dy) : POINT{dx, dy};
        // The conversion is done per handle because snapping can give each block a slightly
        // different distance.
        const auto [mx, my] = DeviceMoveToReportUnits(by.x, by.y);
        if (h->kind == TextHandleKind::Page && pageView)
            moved = MovePageText(*h, mx, my, done) || moved;
        else if (h->kind == TextHandleKind::Measure)
            moved = MoveMeasureText(*h, mx, my) || moved;
    }
    EndEditTransaction(moved, true);
    UpdateScoreViews(ViewUpdateHint::Full);
    return moved;
}

bool NudgeTexts(int32_t key) {
    const NudgeOffset offset = ComputeNudgeOffset(key);
    // A key that yields no offset returns before the edit is ended, so it has no side effects.
    if (offset.deviceDX == 0 && offset.deviceDY == 0)
        return false;
    EndTextEdit(true);
    SelectLinkedTextHandles(false);
    return MoveSelectedTexts(TextToolCaption::Nudge, offset.deviceDX, offset.deviceDY);
}

void DeleteSelectedTexts() {
    SelectionHandleList* list = GetHandleList();
    if (!list || !FirstSelectedTextHandle())
        return;
    // Ending the edit first writes its text and closes its own undo step, which keeps the typing
    // apart from the deletion.
    EndTextEdit(true);
    SelectLinkedTextHandles(true);
    StartEditTransaction(TextToolCaption::Delete);
    bool blockDeleted = false;
    // The index advances only past handles that stay. Deleting a text removes its own handle, so
    // the next one slides into the same place and is looked at there. A handle of kind 0 ends the
    // list.
    for (int i = 0; i < list->GetCount() && (*list)[i].kind != 0;) {
        SELECTIONS& h = (*list)[i];
        if (!h.visible || !h.selected || !IsTextHandle(h)) {
            ++i;
            continue;
        }
        // The copy keeps the keys of the deleted text usable after RemoveHandle has changed the
        // list.
        const SELECTIONS gone = h;
        // The block number has to be read before the assignment is deleted, because the assignment
        // is the only link to it here. Whether the block is still in use is asked afterwards, so
        // that the deleted assignment itself no longer counts.
        int16_t block = 0;
        if (gone.kind == TextHandleKind::Page) {
            PageTextAssign text;
            if (text.Load(TextHandleKey(gone), TextHandleIndex(gone)))
                block = text.block;
            DeletePageTextAssign(TextHandleKey(gone), TextHandleIndex(gone));
        } else {
            MeasTextAssign text;
            const auto staff = static_cast<uint16_t>(TextHandleKey(gone));
            const auto measure = static_cast<uint16_t>(TextHandleMeasure(gone));
            if (text.Load(staff, measure, TextHandleIndex(gone)))
                block = text.block;
            DeleteMeasTextAssign(staff, measure, TextHandleIndex(gone));
        }
        // A definition no other assignment shows goes with its text.
        if (block != 0 && !IsTextBlockInUse(static_cast<uint16_t>(block))) {
            TextBlockDef::Delete(static_cast<uint16_t>(block));
            blockDeleted = true;
        }
        // The handles of the same assignment go; the later assignments of its cmper or measure move down.
        for (int j = list->GetCount() - 1; j >= 0; --j) {
            // Running from the end lets RemoveHandle drop an entry without an unvisited one being
            // skipped.
            SELECTIONS& other = (*list)[j];
            if (other.kind != gone.kind || other.keyHigh != gone.keyHigh ||
                (gone.kind == TextHandleKind::Measure && TextHandleMeasure(other) != TextHandleMeasure(gone)))
                continue;
            // With texts 0, 1 and 2 in one measure, deleting text 1 removes its handle and turns
            // index 2 into 1. Without this, a selected text 2 would next be loaded and deleted
            // under an index that no longer names it.
            if (other.keyLow == gone.keyLow)
                list->RemoveHandle(j);
            else if (other.keyLow > gone.keyLow)
                --other.keyLow;
        }
    }
    // Nothing may go on naming a block that is gone.
    if (blockDeleted)
        Notify<DataCheckServices>().CheckTextBlocks(false, true);
    EndEditTransaction(true, true);
    UpdateScoreViews(ViewUpdateHint::Full);
    BuildTextHandles(true);
}

// The text becomes the only selection before the menu opens, since the menu's Delete works on the
// selection and not on the handle passed to it.
int32_t ShowTextContextMenu(SELECTIONS& handle, HWND owner, POINT point) {
    if (SelectionHandleList* list = GetHandleList()) {
        list->DeselectAllHandles();
        handle.selected = true;
    }
    RepaintActiveScoreView();
    return TrackContextSubmenu(owner, point, TextToolCommand::kContextMenu);
}

// Any kind other than Page is read as a measure text. The result is 0 when the assignment cannot
// be loaded, and callers treat that as having no block.
uint16_t TextBlockOfHandle(const SELECTIONS& handle) {
    if (handle.kind == TextHandleKind::Page) {
        PageTextAssign text;
        return text.Load(TextHandleKey(handle), TextHandleIndex(handle)) ? static_cast<uint16_t>(text.block) : 0;
    }
    MeasTextAssign text;
    return text.Load(static_cast<uint16_t>(TextHandleKey(handle)), static_cast<uint16_t>(TextHandleMeasure(handle)),
                     TextHandleIndex(handle))
               ? static_cast<uint16_t>(text.block)
               : 0;
}

namespace {

HWND MainWindowOfTool() {
    ToolHost* host = GetToolHost();
    return host ? host->MainWindow() : nullptr;
}

} // namespace

void RedrawAfterTextChange() {
    UpdateScoreViews(ViewUpdateHint::Full);
    BuildTextHandles(true);
}

bool EditTextBlockOfHandle(const SELECTIONS& handle) {
    uint16_t block = TextBlockOfHandle(handle);
    if (block == 0)
        return false;
    // The running edit is written back before the dialog opens, so the dialog starts from the text
    // as typed.
    EndTextEdit(true);
    // The assignment keeps its block: an emptied text leaves an empty block, which Delete removes.
    if (!EditTextBlockDialog(MainWindowOfTool(), block, 0, false, 0))
        return false;
    RedrawAfterTextChange();
    return true;
}

// The handle may be null. The raw text opened is the one the handle's block refers to, or else an
// existing block text found by the search below.
bool EditTextBlockTexts(const SELECTIONS* handle) {
    EndTextEdit(true);
    uint16_t number = 0;
    if (const uint16_t block = handle ? TextBlockOfHandle(*handle) : 0) {
        const TextBlockDef definition(block);
        // Only a block whose tag is TextBlock has a number in this kind of text. A negative number
        // becomes 0 and so takes the same fallback as having no handle; if the fallback finds 0 as
        // well, text 1 is opened.
        if (definition.GetTextTag() == static_cast<int16_t>(EditTextTag::TextBlock))
            number = static_cast<uint16_t>(std::max<int16_t>(definition.GetTextNumber(), 0));
    }
    if (number == 0)
        number = std::max<uint16_t>(GetAdjacentTextNumber(EditTextTag::TextBlock, 0, true), 1);
    if (!EditBlockRawText(MainWindowOfTool(), number))
        return false;
    RedrawAfterTextChange();
    return true;
}

void DoTextContextCommand(SELECTIONS& handle, int32_t command) {
    if (command == kCmdTextBlockDelete) {
        DeleteSelectedTexts();
        return;
    }
    if (command == kCmdTextEditInDialog) {
        // Editing in the dialog ends the session and rebuilds the handles, so the command works
        // from a copy.
        const SELECTIONS copy = handle;
        EditTextBlockOfHandle(copy);
        return;
    }
    if (command != kCmdTextBlockEditText && command != kCmdTextBlockSelect)
        return;
    const bool page = handle.kind == TextHandleKind::Page;
    PageTextAssign pageText;
    MeasTextAssign measureText;
    // The assignment is loaded only to confirm that it exists. If it is gone, both the running
    // edit and the selection are left as they were.
    if (page ? !pageText.Load(TextHandleKey(handle), TextHandleIndex(handle))
             : !measureText.Load(static_cast<uint16_t>(TextHandleKey(handle)),
                                 static_cast<uint16_t>(TextHandleMeasure(handle)), TextHandleIndex(handle)))
        return;
    EndTextEdit(true);
    if (SelectionHandleList* list = GetHandleList())
        list->DeselectAllHandles();
    handle.selected = true;
    const SELECTIONS copy = handle;
    RepaintActiveScoreView();
    // Select stops once the text is the only selection; the edit command goes on to open a session
    // on it.
    if (command == kCmdTextBlockEditText)
        StartTextEdit(copy, page, false);
}

namespace {
// Enter that starts an edit is followed by its character, which the new session must not take.
bool swallowReturnCharacter = false;
} // namespace

// Answers whether the key was used. While a session is open the block commands further down are
// out of reach, so arrows and Delete work on the text and not on the whole block.
bool TextToolKeyDown(const TM_KEYDOWN_DATA& key) {
    if (EDIT_TEXT_BLOCK_SESSION* session = GetTextEditSession()) {
        // Only a return character arriving as the first key after the edit began is dropped. Any
        // other key clears the flag, so later returns reach the session.
        if (key.key == '\r' && swallowReturnCharacter) {
            swallowReturnCharacter = false;
            return true;
        }
        swallowReturnCharacter = false;
        if (session->HandleKey(static_cast<uint32_t>(key.key), key.shift, key.ctrl)) {
            RefreshTextEdit();
            return true;
        }
        // Escape is tried on the session first. If the session declines it, the edit ends with its
        // text kept, not discarded.
        if (key.key == kEscapeKeyCode) {
            EndTextEdit(true);
            return true;
        }
        return false;
    }
    if (key.key == (kVirtualKeyMark | VK_RETURN)) {
        if (SELECTIONS* h = FirstSelectedTextHandle(); h && !key.shift) {
            const SELECTIONS copy = *h;
            // The flag is raised only if the session really started; otherwise a later return
            // would be lost.
            swallowReturnCharacter = StartTextEdit(copy, copy.kind == TextHandleKind::Page, false);
        }
        RepaintActiveScoreView();
        return true;
    }
    int32_t dx = 0, dy = 0;
    // This test only recognises the arrow keys; NudgeTexts works out its own distance from the
    // key. The key counts as used even if nothing is selected to move.
    if (ArrowKeyStep(key.key, dx, dy)) {
        NudgeTexts(key.key);
        return true;
    }
    if (key.key == (kVirtualKeyMark | VK_DELETE)) {
        DeleteSelectedTexts();
        return true;
    }
    return false;
}
