/*
 * Keeps, for each document, which graphics are selected, and moves, deletes, aligns, places and
 * edits them as undoable edits. An operation opens an edit with BeginEdit, stores records while
 * noting success in the shared changed flag, and ends with Commit, whose answer decides whether
 * the views are updated. The selection holds one entry for each shown instance, so operations on
 * records first reduce it to one entry for each graphic. Handles are derived from the selection by
 * its indexes and must be rebuilt with RedrawHandles after the selection or a frame changes.
 */
#include "Scv/Graphics/GraphicsToolState.h"

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Notation/Graphics/GraphicGroup.h"
#include "Mensor/Graf/Drvr/Notation/Graphics/GraphicRecords.h"
#include "Mensor/Graf/Drvr/Notation/Graphics/PageAttachedItems.h"
#include "Mensor/Graf/Drvr/Notation/Graphics/PlacedGraphics.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SelectionHandles.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Reports/FrameLookups.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Output/FileReference.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Platform/Win32/Cursors.h"
#include "Platform/Win32/GlobalResets.h"
#include "Scv/ScoreDialogs/GraphicAttributesDlg.h"
#include "Scv/Tools/ItemRecords.h"
#include "Scv/Tools/MeasureCursor.h"
#include "Scv/Tools/SelectionHandleDrawing.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Tools/ToolMessageRecords.h"
#include "Scv/Tools/ToolProcedures.h"
#include "Scv/Tools/TrackMouse.h"
#include "Scv/Views/PageView.h"
#include "Scv/Views/ScoreViews.h"
#include "Scv/Win/Prefs/ProgramOptions.h"

#include <algorithm>
#include <climits>
#include <map>

namespace {

// Nudge offsets arrive in 64ths of an MVPU and are rounded by NudgeToWholeMVPU.
constexpr int32_t kNudgeUnitsPerMVPU = 64;
// The handles of the graphics tool carry this sub-key, which no other tool's handles use.
constexpr int16_t kGraphicHandleSubKey = 0x6707;
// The handles of a frame in the order they are made.
constexpr int16_t kGraphicHandleOrder[] = {GraphicHandleKind::TopLeft,    GraphicHandleKind::BottomLeft,
                                           GraphicHandleKind::TopRight,   GraphicHandleKind::BottomRight,
                                           GraphicHandleKind::TopMiddle,  GraphicHandleKind::BottomMiddle,
                                           GraphicHandleKind::LeftMiddle, GraphicHandleKind::RightMiddle};
// The alignment bits of the alignment commands 29506-29513, in command order.
constexpr uint16_t kAlignCommandBits[] = {0x0001, 0x0004, 0x0002, 0x0008, 0x0020, 0x0010, 0x0080, 0x0040};

// The alignment bits of one choice: across the reference, up and down it, and the reference (page or margins).
constexpr uint16_t kHorizontalAlignBits = 0x0007, kVerticalAlignBits = 0x0038, kReferenceAlignBits = 0x00C0;

// New graphics attach to measures (or pages): the menu shows the choice, and the pointer hovers measures.
bool AttachGraphicsToMeasures() {
    return GetProgramOptionSlot(OptionSlot::AttachGraphicsToMeasures) != 0;
}

// The instance keys key1 and key2 are left out on purpose: two entries that differ only there are
// the same stored record shown in two places.
bool SameGraphic(const GraphicsToolState::Selected& a, const GraphicsToolState::Selected& b) {
    return a.tag == b.tag && a.firstKey == b.firstKey && a.secondKey == b.secondKey && a.incident == b.incident;
}

// The selection with one entry of each graphic: its first instance.
std::vector<GraphicsToolState::Selected> OneOfEachGraphic(const std::vector<GraphicsToolState::Selected>& all) {
    // The order is kept and the first entry of each graphic wins, so its key2 decides which page
    // side MoveSelection changes.
    std::vector<GraphicsToolState::Selected> one;
    for (const GraphicsToolState::Selected& s : all)
        if (std::none_of(one.begin(), one.end(), [&s](const auto& o) { return SameGraphic(o, s); }))
            one.push_back(s);
    return one;
}

// The values are listed in the order of the fields of Selected, so a change to that order must be
// made here too.
GraphicsToolState::Selected SelectedOf(const XGraphic& graphic) {
    const GraphicID& id = graphic.Id();
    return {id.tag, id.firstKey, id.secondKey, id.incident, graphic.Key1(), graphic.Key2()};
}

// The sizing pointer of a handle kind, the four-way arrow inside the frame.
LPCWSTR CursorOfHandleKind(int16_t kind) {
    // Opposite handles share a pointer, as they size along the same line. Kinds without a case,
    // such as Inside, get the four-way arrow.
    switch (kind) {
    case GraphicHandleKind::TopLeft:
    case GraphicHandleKind::BottomRight:
        return IDC_SIZENWSE;
    case GraphicHandleKind::TopMiddle:
    case GraphicHandleKind::BottomMiddle:
        return IDC_SIZENS;
    case GraphicHandleKind::TopRight:
    case GraphicHandleKind::BottomLeft:
        return IDC_SIZENESW;
    case GraphicHandleKind::RightMiddle:
    case GraphicHandleKind::LeftMiddle:
        return IDC_SIZEWE;
    default:
        return IDC_SIZEALL;
    }
}

void SetViewCursor(LPCWSTR cursor) {
    if (ToolHost* host = GetToolHost())
        if (HWND view = host->ActiveScoreView())
            host->SetViewCursor(view, LoadCursorW(nullptr, cursor));
}

// The map is keyed by document number and owns the states. As a static inside the function it is
// built at first use, so it exists whenever another initializer or the reset asks for it.
std::map<int16_t, std::unique_ptr<GraphicsToolState>>& GraphicsToolStates() {
    static std::map<int16_t, std::unique_ptr<GraphicsToolState>> states;
    return states;
}
const GlobalReset graphicsToolStatesReset([] { GraphicsToolStates().clear(); });

// The sum is made in 32 bits and then held to the 16-bit range of the record: 32000 moved by 1000
// gives 32767 instead of wrapping to a negative place.
int16_t ShiftedGraphicCoordinate(int16_t value, int32_t by) {
    return static_cast<int16_t>(std::clamp<int32_t>(value + by, INT16_MIN, INT16_MAX));
}

GraphicID IdOfSelectedGraphic(const GraphicsToolState::Selected& s) {
    return GraphicID(s.tag, s.firstKey, s.secondKey, s.incident);
}

// A selected graphic's changed record stored, through its loaded graphic when there is one (which then draws it);
// whether it was stored.
bool StoreSelectedRecord(const GraphicsToolState::Selected& s, const GraphicRecord& record) {
    // A loaded graphic has to take the record itself, or it would go on drawing from its old one.
    // With none loaded the record is written directly, and a negative answer means that failed.
    if (XGraphic* cached = GetDocumentGraphicGroup().Find(IdOfSelectedGraphic(s), s.key1)) {
        cached->UpdateRecordAndSave(record);
        return true;
    }
    return SaveGraphicRecord(s.tag, s.firstKey, s.secondKey, static_cast<uint16_t>(s.incident), record) >= 0;
}

// The graphic's frame on the drawn view (window pixels).
RECT GraphicWindowFrame(XGraphic& graphic) {
    return ReportRectToWindow(graphic.GetPageRect());
}

// Whether the tool edits the graphic here: a page graphic only in page view on the drawn page; never a graphic
// inside a shape.
bool GraphicIsEditable(const XGraphic& graphic) {
    // Selection may include instances on pages that are not drawn; this test keeps them from
    // getting handles or being hit. Graphics with other tags, such as those of measures, pass in
    // each view.
    const GraphicID& id = graphic.Id();
    if (id.tag == OtherTag::ShapeGraphic)
        return false;
    if (id.tag == OtherTag::PageGraphic)
        return InPageView() && graphic.Key1() == GetCurrentReportTable().page;
    return true;
}

// Handles are first marked invisible and then removed in one call, so the indexes stay valid
// during the loop. An entry of kind 0 ends the list, and handles with another sub-key are left
// alone.
void RemoveGraphicHandles(SelectionHandleList& list) {
    for (int i = 0; i < list.GetCount() && list[i].kind != 0; ++i)
        if (list[i].subKey == kGraphicHandleSubKey)
            list[i].visible = false;
    list.RemoveInvisibleHandles();
}

// The centre of a handle kind on a window frame.
POINT GraphicHandleCentre(const RECT& f, int16_t kind) {
    // The middle is taken as left plus half the width, rounded down for a positive width: edges 10
    // and 21 give 15.
    const LONG midX = f.left + (f.right - f.left) / 2, midY = f.top + (f.bottom - f.top) / 2;
    switch (kind) {
    case GraphicHandleKind::TopLeft:
        return {f.left, f.top};
    case GraphicHandleKind::TopMiddle:
        return {midX, f.top};
    case GraphicHandleKind::TopRight:
        return {f.right, f.top};
    case GraphicHandleKind::RightMiddle:
        return {f.right, midY};
    case GraphicHandleKind::BottomRight:
        return {f.right, f.bottom};
    case GraphicHandleKind::BottomMiddle:
        return {midX, f.bottom};
    case GraphicHandleKind::BottomLeft:
        return {f.left, f.bottom};
    default:
        return {f.left, midY};
    }
}

// The press's drag: the pointer is followed; the move is made once, at the end.
class GraphicPressTracker : public ScvTrackMouse {
public:
    using ScvTrackMouse::ScvTrackMouse;
    bool OnMove() override {
        lastPoint = currentPoint;
        return true;
    }
};

} // namespace

// Rounds to the nearest whole unit, halves away from zero, so that opposite nudges cancel: 31
// gives 0, 32 gives 1, -32 gives -1 and 96 gives 2. A plain division would cut toward zero and
// lose 63.
int32_t NudgeToWholeMVPU(int32_t sub) {
    const int32_t half = kNudgeUnitsPerMVPU / 2;
    return sub >= 0 ? (sub + half) / kNudgeUnitsPerMVPU : (sub - half) / kNudgeUnitsPerMVPU;
}

// An edit still open is committed before the selection goes, so no transaction outlives the tool's
// activity. The argument has no effect.
void GraphicsToolState::Deactivate(bool) {
    if (AttachGraphicsToMeasures())
        ResetMeasureCursor();
    Commit();
    DeselectAll();
}

bool GraphicsToolState::SetCursor(POINT point) {
    // When new graphics go to measures, the pointer's work is to track the measure under it, and
    // the sizing pointers below are not used.
    if (AttachGraphicsToMeasures())
        return TrackMeasureCursor(point, nullptr, false, false);
    if (selection.empty()) {
        SetViewCursor(IDC_ARROW);
        return true;
    }
    // Away from every selected frame the pointer stays as it is.
    if (const int16_t kind = HandleKindAt(point); kind != 0)
        SetViewCursor(CursorOfHandleKind(kind));
    return true;
}

// A call while an edit is open changes nothing: the first caption stays and the later changes join
// that edit. Resetting the changed flag lets Commit answer for this edit alone.
void GraphicsToolState::BeginEdit(int32_t caption) {
    if (editOpen)
        return;
    StartEditTransaction(caption);
    editOpen = true;
    changed = false;
}

bool GraphicsToolState::BeginDrag(bool) {
    return !selection.empty();
}

// Answers whether the edit stored anything, and false when none was open, so a second call does no
// harm. The changed flag tells the transaction the same.
bool GraphicsToolState::Commit() {
    if (!editOpen)
        return false;
    editOpen = false;
    EndEditTransaction(changed, true);
    return changed;
}

// Takes whole MVPU, x to the right and y down the page. It opens no edit of its own: the caller
// brackets it with BeginEdit and Commit. Entries whose record cannot be loaded are skipped, and
// true means that at least one record was stored.
bool GraphicsToolState::MoveSelection(int32_t dx, int32_t dy) {
    if (dx == 0 && dy == 0)
        return false;
    bool moved = false;
    // A graphic shown on several pages moves once: its instances share the record.
    for (const Selected& s : OneOfEachGraphic(selection)) {
        GraphicRecord record;
        if (!LoadGraphicRecord(s.tag, s.firstKey, s.secondKey, s.incident, record))
            continue;
        // Right-hand pages keep a position of their own when the record has one; records are y upward.
        const bool right = record.UsesRightPageSet(s.key2);
        // These are references into the loaded record, so the new values are in place when it is
        // stored. With dy 10 a bottom of 100 becomes 90, as the record counts upward.
        int16_t& left = right ? record.rightPgLeft : record.left;
        int16_t& bottom = right ? record.rightPgBottom : record.bottom;
        left = ShiftedGraphicCoordinate(left, dx);
        bottom = ShiftedGraphicCoordinate(bottom, -dy);
        if (StoreSelectedRecord(s, record))
            moved = true;
    }
    // Successes add up over the whole edit; a later call that moves nothing must not clear an
    // earlier one.
    changed = changed || moved;
    return moved;
}

// A nudge of less than half an MVPU in both directions rounds to zero; the edit is then closed
// unchanged and the views are not updated. Nothing is carried over to the next nudge.
bool GraphicsToolState::Nudge(int32_t dx, int32_t dy) {
    if (selection.empty())
        return false;
    BeginEdit(LibraryString::NudgeGraphicCaption);
    MoveSelection(NudgeToWholeMVPU(dx), NudgeToWholeMVPU(dy));
    const bool kept = Commit();
    if (ToolHost* host = GetToolHost(); host && kept)
        host->UpdateScoreViews(ViewUpdateHint::Full);
    RedrawHandles();
    return kept;
}

bool GraphicsToolState::DeleteSelected() {
    if (selection.empty())
        return false;
    BeginEdit(LibraryString::DeleteGraphicCaption);
    // Brings in further loaded instances of the first graphic before the list is reduced to one
    // entry for each record.
    SelectInstances(selection.front(), false);
    // Each record goes once, whatever number of pages shows it; later graphics of a key are numbered one lower
    // after a deletion: the highest go first.
    std::vector<Selected> doomed = OneOfEachGraphic(selection);
    // With incidents 0 and 2 doomed, deleting 0 first would turn 2 into 1 and the second deletion
    // would miss its target.
    std::sort(doomed.begin(), doomed.end(),
              [](const Selected& a, const Selected& b) { return a.incident > b.incident; });
    for (const Selected& s : doomed) {
        bool deleted = false;
        if (XGraphic* cached = GetDocumentGraphicGroup().Find(IdOfSelectedGraphic(s), s.key1))
            deleted = cached->Delete(false);
        else
            deleted = DeleteGraphicRecord(s.tag, s.firstKey, s.secondKey, s.incident);
        changed = changed || deleted;
    }
    // The entries now name records that may be gone, so selection and handles are dropped before
    // the views are drawn again.
    DeselectAll();
    const bool kept = Commit();
    if (ToolHost* host = GetToolHost(); host && kept)
        host->UpdateScoreViews(ViewUpdateHint::Full);
    return kept;
}

XGraphic* GraphicsToolState::FindGraphic(const GraphicID& id, int16_t page) {
    return GetDocumentGraphicGroup().Find(id, page);
}

// Replaces the whole selection. The given graphic stays at the front, which the attribute,
// alignment and context menu code relies on, and its other instances follow. In delegated mode no
// handles are made here.
void GraphicsToolState::SelectGraphic(const XGraphic& graphic, bool delegated) {
    selection.assign(1, SelectedOf(graphic));
    SelectInstances(selection.front(), false);
    if (!delegated)
        RedrawHandles();
}

// The entry is taken by value because callers pass selection.front(): a push_back in the loop may
// move the vector's storage and would leave a reference dangling.
void GraphicsToolState::SelectInstances(Selected of, bool all) {
    GraphicRecord record;
    // Nonzero right-page alignment flags mark a page graphic that has a separate place on
    // right-hand pages. If the record cannot be loaded, the instances are treated as sharing one
    // place.
    const bool ownRightPages = of.tag == OtherTag::PageGraphic &&
                               LoadGraphicRecord(of.tag, of.firstKey, of.secondKey, of.incident, record) &&
                               record.rightPgAlignFlags != 0;
    for (const std::unique_ptr<XGraphic>& graphic : GetDocumentGraphicGroup().Graphics()) {
        if (!graphic)
            continue;
        const Selected instance = SelectedOf(*graphic);
        // An instance is already present when both the graphic and key1 agree, so calling this
        // again adds no duplicates.
        if (!SameGraphic(instance, of) || std::any_of(selection.begin(), selection.end(), [&](const Selected& s) {
                return SameGraphic(s, instance) && s.key1 == instance.key1;
            }))
            continue;
        // A page graphic with a place of its own on right-hand pages moves there apart from its left-page instances.
        if (!all && ownRightPages && (instance.key2 % 2 != 0) != (of.key2 % 2 != 0))
            continue;
        selection.push_back(instance);
    }
}

void GraphicsToolState::DeselectAll() {
    selection.clear();
    if (SelectionHandleList* list = GetHandleList())
        RemoveGraphicHandles(*list);
}

// Counts graphics, not entries: one graphic shown on five pages still answers true, while an empty
// selection answers false.
bool GraphicsToolState::SelectionIsOneGraphic() const {
    return !selection.empty() && OneOfEachGraphic(selection).size() == 1;
}

// Discards this tool's handles and makes eight for each selected instance that is loaded and
// editable here. It changes only the handle list and paints nothing itself.
void GraphicsToolState::RedrawHandles() {
    SelectionHandleList* list = GetHandleList();
    if (!list)
        return;
    RemoveGraphicHandles(*list);
    const POINT origin = GetCurrentReportTable().DrawOrigin();
    for (size_t n = 0; n < selection.size(); ++n) {
        XGraphic* graphic = FindGraphic(IdOfSelectedGraphic(selection[n]), selection[n].key1);
        if (!graphic || !GraphicIsEditable(*graphic))
            continue;
        const RECT frame = GraphicWindowFrame(*graphic);
        for (int16_t kind : kGraphicHandleOrder) {
            // The first argument is the entry's index in the selection, which
            // GraphicHandleSet::Hide later reads back as keyHigh. A negative answer means that no
            // handle was added, so the rest are given up as well.
            const int index = list->AddHandle(static_cast<int16_t>(n), kind, kind, kGraphicHandleSubKey, 0);
            if (index < 0)
                return;
            SELECTIONS& h = (*list)[index];
            const POINT at = GraphicHandleCentre(frame, kind);
            // Positions are stored relative to the draw origin; HandleKindAt passes the same
            // origin when it looks for a handle under the pointer.
            h.x = at.x - origin.x;
            h.y = at.y - origin.y;
            h.style = HandleStyle::Square;
            h.visible = true;
        }
    }
}

// The frame's edges count as inside. Where frames overlap, the first graphic in the group's order
// is answered; null when no editable one is hit.
XGraphic* GraphicsToolState::GraphicAt(POINT point) {
    for (const std::unique_ptr<XGraphic>& graphic : GetDocumentGraphicGroup().Graphics()) {
        if (!graphic || !GraphicIsEditable(*graphic))
            continue;
        const RECT f = GraphicWindowFrame(*graphic);
        if (point.x >= f.left && point.x <= f.right && point.y >= f.top && point.y <= f.bottom)
            return graphic.get();
    }
    return nullptr;
}

// Handles are tested before frames because they are centred on the frame's edge, where the frame
// test would answer Inside. A handle of another sub-key is ignored, and 0 means the point is off
// the selection.
int16_t GraphicsToolState::HandleKindAt(POINT point) {
    SelectionHandleList* list = GetHandleList();
    const POINT origin = GetCurrentReportTable().DrawOrigin();
    if (SELECTIONS* h = list ? list->FindHandleAtPoint(point, origin, true) : nullptr;
        h && h->subKey == kGraphicHandleSubKey)
        return h->kind;
    for (const Selected& s : selection) {
        XGraphic* graphic = FindGraphic(IdOfSelectedGraphic(s), s.key1);
        if (!graphic || !GraphicIsEditable(*graphic))
            continue;
        const RECT f = GraphicWindowFrame(*graphic);
        if (point.x >= f.left && point.x <= f.right && point.y >= f.top && point.y <= f.bottom)
            return GraphicHandleKind::Inside;
    }
    return 0;
}

// A press on the present selection keeps it, so that the drag moves it; elsewhere the graphic
// under the point becomes the selection. A press on empty ground clears the selection and repaints
// only if there was one.
bool GraphicsToolState::MouseDown(const TM_MOUSECLICK_DATA& click) {
    const POINT point{click.x, click.y};
    if (HandleKindAt(point) == 0) {
        XGraphic* graphic = GraphicAt(point);
        if (!graphic) {
            const bool had = !selection.empty();
            DeselectAll();
            if (had)
                RepaintActiveScoreView();
            return true;
        }
        SelectGraphic(*graphic, false);
        RepaintActiveScoreView();
    }
    if (click.doubleClick) {
        EditAttributes();
        return true;
    }
    GraphicPressTracker tracker(click.window);
    tracker.Track(point, TrackAxis::WithShift);
    // A pointer brought back to where it was pressed counts as no move, and the method leaves
    // before an edit is opened.
    if (!tracker.moved || (tracker.lastPoint.x == point.x && tracker.lastPoint.y == point.y))
        return true;
    // Report units run up the page; the move takes its offset down the page.
    const auto [dx, dy] = DeviceMoveToReportUnits(tracker.lastPoint.x - point.x, tracker.lastPoint.y - point.y);
    BeginEdit(LibraryString::MoveGraphicCaption);
    MoveSelection(dx, -dy);
    if (Commit())
        if (ToolHost* host = GetToolHost())
            host->UpdateScoreViews(ViewUpdateHint::Full);
    RedrawHandles();
    RepaintActiveScoreView();
    return true;
}

// Negative coordinates in both directions mark a menu called by the keyboard: it then opens at the
// middle of the first selected graphic. Otherwise the graphic under the point is used. False when
// there is no graphic or no command was chosen.
bool GraphicsToolState::ContextMenu(const TM_MOUSECLICK_DATA& click) {
    POINT point{click.x, click.y};
    XGraphic* graphic = nullptr;
    if (click.x < 0 && click.y < 0 && !selection.empty()) {
        graphic = FindGraphic(IdOfSelectedGraphic(selection.front()), selection.front().key1);
        if (graphic) {
            const RECT f = GraphicWindowFrame(*graphic);
            point = POINT{f.left + (f.right - f.left) / 2, f.top + (f.bottom - f.top) / 2};
        }
    } else {
        graphic = GraphicAt(point);
    }
    if (!graphic)
        return false;
    SelectGraphic(*graphic, false);
    const int32_t command = ChooseContextCommand(click.window, point);
    if (command == GraphicsCommand::kNothingChosen)
        return false;
    return DoContextCommand(command, graphic, false);
}

// The view is repainted first so that the new selection is visible behind the menu. Without a
// window the active score view owns the menu.
int32_t GraphicsToolState::ChooseContextCommand(HWND window, POINT point) {
    RepaintActiveScoreView();
    ToolHost* host = GetToolHost();
    return TrackContextSubmenu(window ? window
                               : host ? host->ActiveScoreView()
                                      : nullptr,
                               point, GraphicsCommand::kContextSubMenu, GraphicsCommand::kNothingChosen, {});
}

bool GraphicsToolState::DoContextCommand(int32_t command, const XGraphic* graphic, bool delegated) {
    switch (command) {
    case kCmdGraphicDelete:
        DeleteSelected();
        return true;
    case kCmdGraphicEditAttributes:
        // The edit works on the selection, so the given graphic is selected first; with null the
        // present selection is used. Deleting, by contrast, takes the selection as it stands.
        if (graphic) {
            DeselectAll();
            SelectGraphic(*graphic, delegated);
        }
        EditAttributes();
        return true;
    default:
        return false;
    }
}

// Needs exactly one selected graphic that is still loaded. The dialog runs inside the open edit,
// and accepting it counts as a change.
bool GraphicsToolState::EditAttributes() {
    if (!SelectionIsOneGraphic())
        return false;
    XGraphic* graphic = FindGraphic(IdOfSelectedGraphic(selection.front()), selection.front().key1);
    if (!graphic)
        return false;
    BeginEdit(LibraryString::EditGraphicAttributesCaption);
    // Ties the dialog to this tool and graphic, so that it can hide and show the handles while it
    // works.
    GraphicHandleSet handles(*this, *graphic);
    bool fileChanged = false;
    const bool accepted = handles.EditAttributes(fileChanged);
    changed = changed || accepted;
    const bool kept = Commit();
    if (ToolHost* host = GetToolHost(); host && kept)
        host->UpdateScoreViews(ViewUpdateHint::Full);
    // Accepted attributes can take the graphic out of what is edited here, for example to a page
    // other than the drawn one; its selection would then have no visible frame.
    if (accepted && !GraphicIsEditable(*graphic))
        DeselectAll();
    RedrawHandles();
    return kept;
}

// Only marks the frame's area for repainting, with its background erased; the drawing comes with
// the view's next paint. An empty frame is skipped.
void GraphicHandleSet::RepaintFrame() {
    ToolHost* host = GetToolHost();
    HWND view = host ? host->ActiveScoreView() : nullptr;
    if (!view)
        return;
    const RECT frame = GraphicWindowFrame(graphic);
    if (frame.right > frame.left && frame.bottom > frame.top)
        InvalidateRect(view, &frame, TRUE);
}

// Takes away the handles but leaves the selection itself alone, so Show can bring them back.
void GraphicHandleSet::Hide(bool eraseGraphic) {
    if (!GraphicIsEditable(graphic))
        return;
    if (SelectionHandleList* list = GetHandleList()) {
        const GraphicsToolState::Selected of = SelectedOf(graphic);
        for (int i = 0; i < list->GetCount() && (*list)[i].kind != 0; ++i) {
            SELECTIONS& h = (*list)[i];
            // keyHigh is an index into the selection, and the bound check guards against handles
            // older than the present selection. A negative value turns into a huge size_t and
            // fails the same check.
            const auto n = static_cast<size_t>(h.keyHigh);
            if (h.subKey == kGraphicHandleSubKey && n < tool.selection.size() && SameGraphic(tool.selection[n], of))
                h.visible = false;
        }
        list->RemoveInvisibleHandles();
    }
    if (eraseGraphic)
        RepaintFrame();
}

// Selects the graphic afresh instead of reviving old handles, because its record and instances may
// have changed since Hide. A graphic no longer editable here gets no handles but can still be
// repainted.
void GraphicHandleSet::Show(bool redrawGraphic) {
    if (GraphicIsEditable(graphic)) {
        tool.selection.assign(1, SelectedOf(graphic));
        tool.SelectInstances(tool.selection.front(), false);
        tool.RedrawHandles();
    }
    if (redrawGraphic)
        RepaintFrame();
}

bool GraphicHandleSet::EditAttributes(bool& fileChanged) {
    ToolHost* host = GetToolHost();
    return EditGraphicAttributes(fileChanged, host ? host->MainWindow() : nullptr, graphic, this);
}

// Answers true for each command, known or not and whether or not it had an effect; callers cannot
// learn from it if anything changed.
bool GraphicsToolState::AcceptMenuCommand(int32_t command) {
    using namespace GraphicsCommand;
    if (command == kCmdGraphicsPlaceGraphic) {
        PlaceChosenGraphic();
    } else if (command == kCmdGraphicsGraphicAttributes) {
        EditAttributes();
    } else if (IsGraphicsAttachCommand(static_cast<unsigned>(command))) {
        // Leaving measures, the measure under the pointer is no longer hovered.
        if (command == kCmdGraphicsAttachNewGraphicsToPages && AttachGraphicsToMeasures())
            ResetMeasureCursor();
        // Written after the test above, which needs the old choice to know whether a measure was
        // being hovered.
        SetProgramOptionSlot(OptionSlot::AttachGraphicsToMeasures,
                             command == kCmdGraphicsAttachNewGraphicsToMeasures ? 1 : 0);
    } else if (command >= kCmdGraphicsAlignLeft && command <= kCmdGraphicsAlignToPageMargins)
        AlignSelected(command);
    return true;
}

// Works in page view only. The edit is opened before the file dialog, so what is made while the
// file is taken in belongs to it; after Cancel nothing is marked changed, Commit answers false and
// the old selection stays.
bool GraphicsToolState::PlaceChosenGraphic() {
    if (!InPageView())
        return false;
    ToolHost* host = GetToolHost();
    // The page as the page's drawing keys its graphics: common number and the current part's own number.
    const int16_t own = GetCurrentReportTable().page;
    const int16_t page = AdjustPageNumberForBlankPages(own, false, false);
    BeginEdit(LibraryString::PlaceGraphicCaption);
    std::unique_ptr<XFile> file = XFile::AskForFile(host ? host->MainWindow() : nullptr, FileDialogKind::Picture, true);
    std::unique_ptr<XGraphic> graphic;
    // Attached to measures, the picture goes with the staff-measure under the pointer, else with the first one the
    // page shows.
    IMTRACKER measure;
    // The option alone is not enough: if the page shows no measure, the picture is attached to the
    // page instead.
    const bool toMeasure =
        AttachGraphicsToMeasures() && (GetCurrentIMTReport(&measure) >= 0 || GetIMTReport(0, &measure));
    if (file) {
        GraphicRecord record;
        // The file's numbers are copied into the record first, because the file object is moved
        // away in the call that creates the graphic.
        record.fDescID = static_cast<int16_t>(file->DescriptorCmper());
        record.graphicCmper = static_cast<int16_t>(file->EmbeddedNumber());
        // The incident -1 means that no number is given yet. If it is still negative after the
        // creation, no record was stored and the placement is undone.
        GraphicID id(OtherTag::PageGraphic, page, kNoSecondKey, -1);
        if (toMeasure) {
            id = GraphicID(DetailTag::MeasureGraphic, static_cast<int16_t>(measure.staff), measure.measure, -1);
            graphic = CreateGraphicForFile(record, std::move(file), 0, 0, &id, &GetDocumentGraphicGroup(), POINT{0, 0});
        } else {
            // Start and end on the same page limit the new graphic to that one page.
            record.displayFlags = PageGraphicFlag::OnStartPage;
            record.start = record.end = page;
            graphic =
                CreateGraphicForFile(record, std::move(file), page, own, &id, &GetDocumentGraphicGroup(), POINT{0, 0});
        }
        // A picture that cannot be read leaves no copy and no record behind.
        if (!graphic || graphic->Id().incident < 0) {
            graphic.reset();
            RollBackUndoTransaction();
        }
    }
    XGraphic* placed = nullptr;
    if (graphic) {
        // The natural size's place came from the drawing state: the picture stands at the margins' top left, or
        // at its measure's.
        GraphicRecord record = graphic->Record();
        record.alignFlags = toMeasure ? 0 : kNewPageGraphicAlign;
        record.left = record.bottom = 0;
        graphic->UpdateRecordAndSave(record);
        changed = true;
        // The group takes ownership here and the local pointer is empty afterwards, so the
        // selection below works with the pointer the group gives back.
        placed = GetDocumentGraphicGroup().AddToCache(std::move(graphic));
    }
    if (!Commit())
        return false;
    DeselectAll();
    if (placed)
        SelectGraphic(*placed, false);
    if (host)
        host->UpdateScoreViews(ViewUpdateHint::Full);
    return true;
}

// Applies to a single page graphic, on the page side its first instance uses. The range test also
// protects the index into the table of alignment bits.
bool GraphicsToolState::AlignSelected(int32_t command) {
    using namespace GraphicsCommand;
    if (command < kCmdGraphicsAlignLeft || command > kCmdGraphicsAlignToPageMargins || !SelectionIsOneGraphic() ||
        selection.front().tag != OtherTag::PageGraphic)
        return false;
    const Selected s = selection.front();
    GraphicRecord record;
    if (!LoadGraphicRecord(s.tag, s.firstKey, s.secondKey, s.incident, record))
        return false;
    const bool right = record.UsesRightPageSet(s.key2);
    uint16_t& word = right ? record.rightPgAlignFlags : record.alignFlags;
    const uint16_t bit = kAlignCommandBits[command - kCmdGraphicsAlignLeft];
    // Finds the group the bit belongs to, so that just that group is replaced: the word 0x0011
    // with the new bit 0x0004 loses 0x0001, keeps 0x0010 and becomes 0x0014.
    const uint16_t choice = (bit & kHorizontalAlignBits) ? kHorizontalAlignBits
                            : (bit & kVerticalAlignBits) ? kVerticalAlignBits
                                                         : kReferenceAlignBits;
    word = static_cast<uint16_t>((word & ~choice) | bit);
    // The offset along the newly aligned direction is cleared so that the graphic sits exactly at
    // the alignment. A change of reference keeps both offsets.
    if (choice == kHorizontalAlignBits)
        (right ? record.rightPgLeft : record.left) = 0;
    else if (choice == kVerticalAlignBits)
        (right ? record.rightPgBottom : record.bottom) = 0;
    BeginEdit(LibraryString::AlignGraphicCaption);
    // The store stands first in the expression; behind a changed flag already true it would be
    // skipped.
    changed = StoreSelectedRecord(s, record) || changed;
    const bool kept = Commit();
    if (ToolHost* host = GetToolHost(); host && kept)
        host->UpdateScoreViews(ViewUpdateHint::Full);
    RedrawHandles();
    return kept;
}

// Answers whether the command belongs to this menu and fills in its state. For checked, -1 means
// the item has no check mark, 0 unchecked and 1 checked.
bool GraphicsToolState::MenuItemState(int32_t command, bool& enabled, int& checked) {
    using namespace GraphicsCommand;
    checked = -1;
    switch (command) {
    case kCmdGraphicsMenu:
        enabled = true;
        return true;
    case kCmdGraphicsPlaceGraphic:
        enabled = InPageView();
        return true;
    case kCmdGraphicsGraphicAttributes:
        enabled = SelectionIsOneGraphic();
        return true;
    case kCmdGraphicsExportSelection:
        enabled = false;
        return true;
    case kCmdGraphicsAttachNewGraphicsToMeasures:
    case kCmdGraphicsAttachNewGraphicsToPages:
        enabled = InPageView() && selection.empty();
        // Compares two truth values, so exactly one of the pair is checked: with the option on,
        // the measures item compares true with true and gets 1, the pages item false with true and
        // gets 0.
        checked = (command == kCmdGraphicsAttachNewGraphicsToMeasures) == AttachGraphicsToMeasures() ? 1 : 0;
        return true;
    default:
        break;
    }
    if (command < kCmdGraphicsAlignLeft || command > kCmdGraphicsAlignToPageMargins)
        return false;
    // Set beforehand so that the early returns below leave the alignment item disabled and
    // unchecked, yet still recognised.
    enabled = false;
    checked = 0;
    if (!SelectionIsOneGraphic() || selection.front().tag != OtherTag::PageGraphic)
        return true;
    const Selected& s = selection.front();
    GraphicRecord record;
    if (!LoadGraphicRecord(s.tag, s.firstKey, s.secondKey, s.incident, record))
        return true;
    enabled = true;
    checked = (record.AlignmentWord(s.key2) & kAlignCommandBits[command - kCmdGraphicsAlignLeft]) != 0 ? 1 : 0;
    return true;
}

// Without a document the tool's own commands are still claimed, but disabled, instead of being
// reported as unknown.
bool GraphicsMenuItemState(int32_t command, bool& enabled, int& checked) {
    GraphicsToolState* state = GetGraphicsToolState();
    if (!state) {
        enabled = false;
        checked = -1;
        return (command >= kCmdGraphicsMenu && command <= kCmdGraphicsAlignToPageMargins) ||
               IsGraphicsAttachCommand(static_cast<unsigned>(command));
    }
    return state->MenuItemState(command, enabled, checked);
}

namespace {
// The tool manager asks it for the tool's menu.
const ToolMenuStateRegistration graphicsMenuState(kCmdGraphicsTool, &GraphicsMenuItemState);
} // namespace

// The state is made at the first request for a document and stays owned by the map, so the pointer
// holds until that state is replaced or the map is reset. Null when there is no current document.
GraphicsToolState* GetGraphicsToolState() {
    const int16_t document = GetCurrentDocumentNumber();
    if (document == 0)
        return nullptr;
    std::unique_ptr<GraphicsToolState>& state = GraphicsToolStates()[document];
    if (!state)
        state = std::make_unique<GraphicsToolState>();
    return state.get();
}

// The document's previous state is destroyed, along with its selection. Passing null makes the
// next GetGraphicsToolState start a new one; with no current document the given state is simply
// dropped.
void SetGraphicsToolState(std::unique_ptr<GraphicsToolState> state) {
    const int16_t document = GetCurrentDocumentNumber();
    if (document != 0)
        GraphicsToolStates()[document] = std::move(state);
}
