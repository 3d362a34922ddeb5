/*
 * Turns mouse, keyboard and menu messages into edits of ossias, which belong either to a
 * staff-measure or to a page. Handles in the shared selection list stand for the ossias: a command
 * starts from a handle, loads the assignment record its key names, changes it inside an edit
 * transaction, and then has the views updated and the handles rebuilt. A tool-wide state carries
 * the focused staff-measure, the last attachment choice and a pending selection from one message
 * to the next. Ossias lent by the selection tool take a second route that starts from drawn report
 * objects. Handle pointers hold only until the next rebuild, so commands that rebuild the list
 * work on copies.
 */
#include "Scv/Ossia/OssiaTool.h"

#include "Mensor/File/Records/OssiaRecords.h"
#include "Mensor/File/Stores/PlaybackServices.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Notation/Graphics/PageAttachedItems.h"
#include "Mensor/Graf/Drvr/Notation/Measures/MeasureOssias.h"
#include "Mensor/Graf/Drvr/Notation/Measures/OssiaCreation.h"
#include "Mensor/Graf/Drvr/Notation/PageDraw.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/PageReports.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SelectionHandles.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SignReports.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Reports/FrameLookups.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Platform/Win32/GlobalResets.h"
#include "Scv/Ossia/OssiaDialog.h"
#include "Scv/Tools/AttachedItemProc.h"
#include "Scv/Tools/AttachedItems.h"
#include "Scv/Tools/Draggers.h"
#include "Scv/Tools/InPlaceUpdates.h"
#include "Scv/Tools/ItemRecords.h"
#include "Scv/Tools/MeasureCursor.h"
#include "Scv/Tools/ScorvoTool.h"
#include "Scv/Tools/SelectionHandleDrawing.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Tools/ToolMessageRecords.h"
#include "Scv/Tools/ToolProcedures.h"
#include "Scv/Tools/TrackMouse.h"
#include "Scv/Views/PageView.h"
#include "Scv/Views/ScoreViews.h"

#include <algorithm>
#include <climits>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// Commands of the tool's menu that it takes without doing anything.
constexpr int32_t kOssiaIgnoredCommands[] = {53123, 53124, 53145};

// Lives between messages. Deactivation clears only built and delegated, so the focused
// staff-measure, the attachment choice and a pending selection outlast a change of tool.
struct OssiaToolState {
    // The selection tool lends the tool for one item: handles are hit but not drawn.
    bool delegated = false;
    // The staff-measure whose ossias scroll view shows handles for.
    int16_t staff = 0, measure = 0;
    // While this is false, a click in scroll view counts as the first one on its measure, even if
    // staff and measure still match from an earlier activation.
    bool built = false;
    // What the last ossia created in page view was attached to.
    bool attachToMeasure = true;
    // The handle a creation asks to be selected once it is drawn.
    SelectionHandleKey pending;
    // Stays set until a rebuild finds the wanted handle, so the request survives rebuilds that
    // happen before the ossia is in the list.
    bool hasPending = false;
};
OssiaToolState ossiaTool;
const GlobalReset ossiaToolReset([] { ossiaTool = OssiaToolState{}; });

// Offsets go back into the records as 16-bit values. A sum outside that range stops at the limit
// instead of wrapping round to the other side: 32760 + 20 gives 32767.
int16_t ClampedShort(int32_t value) {
    return static_cast<int16_t>(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX));
}

// Null when there is no tool host; the dialogs then get no owner window.
HWND OssiaOwner() {
    ToolHost* host = GetToolHost();
    return host ? host->MainWindow() : nullptr;
}

// The page's margins where the view shows the page (MVPU, y up).
RECT PageMargins(int16_t page) {
    RECT margins{};
    PageSpec spec;
    // If the page's spec cannot be loaded the rectangle stays all zero, and offsets then count
    // from the coordinate origin.
    if (spec.Load(page))
        GetMarginRectInView(spec, margins, page);
    return margins;
}

// Where an ossia stands: the staff-measure's left edge and top line, or the page's margins, plus its offsets; and
// where the window shows that point (a measure's as its system's scale draws it).
bool MeasureOssiaAnchor(int16_t staff, int16_t measure, int16_t index, POINT& at, POINT& window) {
    MeasOssiaAssign assign;
    IMTRACKER frame;
    // The record supplies the offsets and the frame the place they count from, so an ossia whose
    // staff-measure has no frame report gets no anchor and therefore no handle.
    if (!LoadMeasOssiaAssign(assign, staff, measure, index) || FindIMTReport(staff, measure, &frame) < 0)
        return false;
    // With left 500, leftadd 40, topLine 900 and topadd 120 the anchor is (540, 1020). As y grows
    // upward, a positive topadd lifts the ossia.
    at = POINT{frame.left + assign.leftadd, frame.topLine + assign.topadd};
    window = FramePointToWindow(frame, at.x, at.y);
    return true;
}

// A page ossia belongs to no system, so its point is converted without a frame's scale, unlike in
// MeasureOssiaAnchor.
bool PageOssiaAnchor(int16_t page, int16_t index, POINT& at, POINT& window) {
    PageOssiaAssign assign;
    if (!LoadPageOssiaAssign(assign, page, index))
        return false;
    const RECT margins = PageMargins(page);
    at = POINT{margins.left + assign.leftadd, margins.top + assign.topadd};
    window = ReportPointToWindow(at.x, at.y);
    return true;
}

// A handle keeps two positions: x and y are window pixels relative to the draw origin, for drawing
// and hit tests, while x2 and y2 are the anchor in report units. A move has to change both pairs.
// An ossia already in the list is not added twice.
void AddOssiaHandle(SelectionHandleList& list, int16_t keyHigh, int16_t index, int16_t kind, int16_t key0, POINT anchor,
                    POINT window) {
    // Key layout: keyHigh is the staff or the page, keyLow the ossia's number there, and keys[0]
    // the measure, or 0 for a page ossia. Lookups by handle depend on this layout.
    SelectionHandleKey key;
    key.keyHigh = keyHigh, key.keyLow = index, key.kind = kind, key.keys[0] = key0;
    if (list.MatchHandle(key))
        return;
    const int at = list.AddHandle(keyHigh, index, kind, 0, key0);
    if (at < 0)
        return;
    SELECTIONS& h = list[at];
    // Taking the origin off keeps the position valid when the draw origin changes, because hit
    // tests add the current one again. Window x 300 with origin 120 is stored as 180.
    const POINT origin = GetCurrentReportTable().DrawOrigin();
    h.x = window.x - origin.x;
    h.y = window.y - origin.y;
    h.x2 = anchor.x;
    h.y2 = anchor.y;
    h.keys[0] = key0;
    h.visible = true;
    h.selected = false;
    // Decided when the handle is made, so a change of the delegated flag shows only after the
    // handles are built again.
    h.style = OssiaHandlesDelegated() ? HandleStyle::Invisible : HandleStyle::Square;
}

// Counts up from number 0 until a load fails, which relies on a measure's ossias being numbered
// without gaps. A record without an anchor gets no handle but does not end the walk.
void BuildMeasureOssiaHandles(SelectionHandleList& list, int16_t staff, int16_t measure) {
    MeasOssiaAssign assign;
    for (int16_t index = 0; LoadMeasOssiaAssign(assign, staff, measure, index); ++index)
        if (POINT at, window; MeasureOssiaAnchor(staff, measure, index, at, window))
            AddOssiaHandle(list, staff, index, kMeasureOssiaHandleKind, measure, at, window);
}

// The index moves on only past a handle that stays, since after a removal the same slot has to be
// looked at again. A kind of 0 is taken as the end of the used entries. Handles of other kinds are
// kept.
void RemoveOssiaHandles(SelectionHandleList& list) {
    for (int i = 0; i < list.GetCount() && list[i].kind != 0;) {
        if (IsOssiaHandle(list[i]))
            list.RemoveHandle(i);
        else
            ++i;
    }
}

// The flag is set before the repaint is requested, so that the repaint already finds the handles
// marked as shown.
void ShowOssiaHandles() {
    if (SelectionHandleList* list = GetHandleList()) {
        list->handlesShown = true;
        RepaintActiveScoreView();
    }
}

// Deselecting comes first: the handle usually sits in the same list, so the other order would
// clear the mark just set.
void SelectOnly(SELECTIONS& handle) {
    if (SelectionHandleList* list = GetHandleList())
        list->DeselectAllHandles();
    handle.selected = true;
}

// The views follow a change of the records.
void AfterOssiaChange(bool committed) {
    // Only a committed change marks the music as changed. Views and handles are refreshed in
    // either case, because handles may already have been shifted before the commit failed.
    if (committed)
        Notify<PlaybackServices>().MarkMusicChanged(false);
    UpdateScoreViews(ViewUpdateHint::Full);
    // Comes after the view update because page view builds its handles from the report table's
    // drawn ossias.
    BuildOssiaHandles(true);
}

// Replaces any earlier request, as there is room for one. The handle is named by its key and not
// by a pointer, since it may not exist yet and a rebuild replaces the list's entries.
void AskToSelect(int16_t keyHigh, int16_t index, int16_t kind, int16_t key0) {
    ossiaTool.pending = SelectionHandleKey{};
    ossiaTool.pending.keyHigh = keyHigh, ossiaTool.pending.keyLow = index, ossiaTool.pending.kind = kind;
    ossiaTool.pending.keys[0] = key0;
    ossiaTool.hasPending = true;
}

// The selected ossias moved by device pixels as one undo step with the caption.
bool MoveOssiasInOneStep(int32_t caption, int32_t dx, int32_t dy) {
    // Checked before the transaction opens, so a zero distance or an empty selection adds no undo
    // step.
    if ((dx == 0 && dy == 0) || !FirstSelectedOssiaHandle())
        return false;
    if (StartEditTransaction(caption) == 0)
        return false;
    const bool moved = MoveSelectedOssias(dx, dy);
    // EndEditTransaction stands left of the && because it has to close the transaction even when
    // nothing moved.
    AfterOssiaChange(EndEditTransaction(moved, true) && moved);
    return moved;
}

// The outline of the dragged ossia follows the mouse; at the end the selected ossias move by the distance in one
// undo step.
class OssiaDragHelper : public OutlineDragHelper {
public:
    OssiaDragHelper(const RECT& start, bool pageAttached) : OutlineDragHelper(start), pageAttached(pageAttached) {}
    bool EndDrag(POINT start, POINT current, bool moved) override {
        // The base class finishes the outline before the move updates the views and rebuilds the
        // handles.
        OutlineDragHelper::EndDrag(start, current, moved);
        if (moved)
            changed = MoveOssiasInOneStep(pageAttached ? LibraryString::MovePageOssiaCaption
                                                       : LibraryString::MoveMeasureOssiaCaption,
                                          current.x - start.x, current.y - start.y);
        return true;
    }
    bool pageAttached = false;
    bool changed = false;
};

// Joins the general dragger to the ossia helper. The helper is a member of the derived class and
// is constructed after the base, so the base constructor cannot use Helper() yet.
class OssiaDragger : public ScvHelperDragger {
public:
    OssiaDragger(const RECT& start, bool pageAttached, std::vector<int32_t> ids)
        : ScvHelperDragger(std::move(ids)), helper(start, pageAttached) {}
    OssiaDragHelper helper;

protected:
    ScvDragHelper& Helper() override { return helper; }
};

// The drawn bounds of the handle's ossia (client pixels) and its display-list object, when it is drawn.
bool DrawnOssiaBounds(const SELECTIONS& handle, RECT& bounds, int32_t& id) {
    const IMTReportTable& table = GetCurrentReportTable();
    auto toWindow = [&bounds](const RECT& r) {
        bounds = ReportRectToWindow(EHRECT{r.left, r.top, r.right, r.bottom});
        return true;
    };
    // Only a page ossia hands out its marker. For a measure ossia this stays 0, and
    // DragOssiaHandle then gives the dragger no display-list object.
    id = 0;
    if (handle.kind == kPageOssiaHandleKind) {
        for (const PageOssiaReport& r : table.pageOssias)
            if (r.page == handle.keyHigh && r.index == handle.keyLow) {
                id = static_cast<int32_t>(r.marker);
                return toWindow(r.bounds);
            }
        return false;
    }
    // A measure ossia is identified by staff, measure and number together; the number alone
    // repeats from one staff-measure to the next.
    for (const MeasureOssiaReport& r : table.measureOssias)
        if (r.staff == handle.keyHigh && r.measure == handle.keys[0] && r.index == handle.keyLow)
            return toWindow(r.bounds);
    return false;
}

// An ossia that is not drawn is dragged by its handle's hit rectangle, so there is still an
// outline to follow. The move at the end applies to the selected handles, not to this parameter,
// so the caller must select the handle first.
void DragOssiaHandle(SELECTIONS& handle, POINT point) {
    RECT bounds{};
    int32_t id = 0;
    if (!DrawnOssiaBounds(handle, bounds, id)) {
        const POINT origin = GetCurrentReportTable().DrawOrigin();
        bounds = handle.GetHitRect(origin.x, origin.y);
    }
    std::vector<int32_t> ids;
    if (id != 0)
        ids.push_back(id);
    OssiaDragger dragger(bounds, handle.kind == kPageOssiaHandleKind, std::move(ids));
    // Ending the drag can rebuild the handle list, so the handle must not be read after this call.
    dragger.Track(point, TrackAxis::WithShift);
}

// The staff-measure nearest to a client point: an ossia is placed above or beside its staff.
bool StaffMeasureAt(POINT point, IMTRACKER& frame) {
    const int32_t index = FindIMTReportAtPoint(point, nullptr, &frame);
    // A frame whose measure or staff is not positive counts as a miss, so callers can use both
    // numbers as record keys.
    return index >= 0 && frame.measure > 0 && frame.staff > 0;
}

// Looking at number 0 is enough, since the numbering starts there and has no gaps.
bool MeasureHasOssias(int16_t staff, int16_t measure) {
    MeasOssiaAssign assign;
    return LoadMeasOssiaAssign(assign, staff, measure, 0);
}

// A handle under the mouse goes before the measure behind it: a double click edits its ossia, a
// single click starts a drag. Elsewhere the selection is cleared. In page view only a double click
// on a measure creates an ossia; scroll view first moves its focus to the measure.
bool OssiaMouseDown(const TM_MOUSECLICK_DATA& click) {
    const POINT point{click.x, click.y};
    SelectionHandleList* list = GetHandleList();
    if (SELECTIONS* handle = OssiaHandleAt(point)) {
        SelectOnly(*handle);
        if (click.doubleClick) {
            // Copied because a successful edit rebuilds the list, which leaves the pointer aimed
            // at a replaced entry.
            const SELECTIONS chosen = *handle;
            // With Shift held only the position is edited; without it the ossia's definition is.
            EditOssiaOfHandle(chosen, click.shift);
        } else {
            DragOssiaHandle(*handle, point);
        }
        ShowOssiaHandles();
        return true;
    }
    if (list)
        list->DeselectAllHandles();
    IMTRACKER frame;
    const bool onMeasure = StaffMeasureAt(point, frame);
    if (InPageView()) {
        if (click.doubleClick && onMeasure)
            CreatePageViewOssiaAtPoint(point);
        ShowOssiaHandles();
        return true;
    }
    if (!onMeasure) {
        ShowOssiaHandles();
        return true;
    }
    const auto staff = static_cast<int16_t>(frame.staff);
    // Compared before the focus moves below. Matching numbers alone are not enough, because they
    // can remain from an earlier activation whose handles are gone.
    const bool sameMeasure = ossiaTool.built && ossiaTool.staff == staff && ossiaTool.measure == frame.measure;
    // A first click on staff 2, measure 5 moves the focus there, and creates an ossia only if that
    // measure has none. A further click on the same measure creates one only when it is a double
    // click.
    if (!sameMeasure) {
        // The focus has to be set before the build, which outside page view reads it to know whose
        // ossias to list.
        SetOssiaHandlesMeasure(staff, frame.measure);
        BuildOssiaHandles(true);
        if (!MeasureHasOssias(staff, frame.measure))
            CreateMeasureOssiaAtPoint(point);
    } else if (click.doubleClick) {
        CreateMeasureOssiaAtPoint(point);
    }
    ShowOssiaHandles();
    return true;
}

// Return and Delete act on the first selected ossia and are left unhandled when there is none.
// Arrow keys count as handled even if nothing moves.
bool OssiaKeyDown(const TM_KEYDOWN_DATA& key) {
    switch (key.key) {
    case kVirtualKeyMark | VK_RETURN:
        if (SELECTIONS* handle = FirstSelectedOssiaHandle()) {
            SelectOnly(*handle);
            const SELECTIONS chosen = *handle;
            EditOssiaOfHandle(chosen, key.shift);
            return true;
        }
        return false;
    case kVirtualKeyMark | VK_LEFT:
    case kVirtualKeyMark | VK_UP:
    case kVirtualKeyMark | VK_RIGHT:
    case kVirtualKeyMark | VK_DOWN:
        NudgeOssias(key.key);
        return true;
    case kVirtualKeyMark | VK_DELETE:
        if (const SELECTIONS* handle = FirstSelectedOssiaHandle()) {
            // Copied because DeleteOssia takes the handles out of the list while its parameter is
            // still in scope.
            const SELECTIONS chosen = *handle;
            DeleteOssia(chosen);
            return true;
        }
        return false;
    default:
        return false;
    }
}

// From the keyboard the menu belongs to the first selected ossia and opens at its handle; from the
// mouse it belongs to the handle that was hit. Without such a handle no menu opens and the result
// is false.
bool ShowOssiaContextMenu(const TM_MOUSECLICK_DATA& click) {
    POINT point{click.x, click.y};
    SELECTIONS* handle = click.keyboardMenu ? FirstSelectedOssiaHandle() : OssiaHandleAt(point);
    if (!handle)
        return false;
    if (click.keyboardMenu) {
        const POINT origin = GetCurrentReportTable().DrawOrigin();
        // Adding the origin turns the stored position back into a window point: 180 with origin
        // 120 is 300 again.
        point = POINT{handle->x + origin.x, handle->y + origin.y};
    }
    // Other selected handles keep their mark here, yet the chosen command acts only on this ossia.
    handle->selected = true;
    ShowOssiaHandles();
    const SELECTIONS chosen = *handle;
    const int32_t command = TrackContextSubmenu(click.window, point, OssiaCommand::kContextMenu);
    if (command != kNoMenuCommand)
        DoOssiaContextCommand(chosen, command);
    // Closing the menu without a choice still counts as handled.
    return true;
}

} // namespace

namespace {

// The ossias the selection tool hands to this tool: dragged or nudged (by the nudge distance of the drag options)
// they move, Delete removes them; they show no context menu.
// An ossia frame above a measure: its assignment's offsets from the staff-measure (y upward) move it.
struct MeasureOssiaKind {
    using Report = Meas_Att_Ossia_Object;
    static constexpr int32_t kMoveCaption = LibraryString::MoveMeasureOssiaCaption;
    static constexpr int32_t kNudgeCaption = LibraryString::NudgeOssiaCaption;
    // The ossia tool shows no menu for its items.
    static constexpr int kContextMenu = 0;
    // The drawn object is only a picture of the record at drawing time, so the record itself is
    // asked.
    static bool Exists(const Report& r) {
        MeasOssiaAssign assign;
        return LoadMeasOssiaAssign(assign, r.staff, r.measure, r.ossiaIndex);
    }
    // The assignment is loaded before the step begins, so an ossia that no longer exists adds no
    // undo step. The change is made to the local copy, and a negative result from the save reports
    // failure to the step.
    static bool Move(const Report& r, int32_t dx, int32_t dy, int32_t caption) {
        MeasOssiaAssign assign;
        if (!LoadMeasOssiaAssign(assign, r.staff, r.measure, r.ossiaIndex))
            return false;
        return attached_items::ChangeInOneStep(caption, r.staff, r.measure, [&] {
            assign.leftadd = attached_items::Shifted(assign.leftadd, dx);
            assign.topadd = attached_items::Shifted(assign.topadd, dy);
            return SaveMeasOssiaAssign(assign, r.staff, r.measure, r.ossiaIndex, false) >= 0;
        });
    }
    static bool Delete(const Report& r) {
        // Tested outside the step for the same reason as in Move.
        if (!Exists(r))
            return false;
        return attached_items::ChangeInOneStep(LibraryString::DeleteMeasureOssiaCaption, r.staff, r.measure,
                                               [&] { return DeleteMeasOssiaAssign(r.staff, r.measure, r.ossiaIndex); });
    }
};

// An ossia frame placed on a page: its offsets from the page's margins move it; the whole page is drawn again.
struct PageOssiaKind {
    using Report = Page_Att_Ossia_Object;
    static constexpr int32_t kMoveCaption = LibraryString::MovePageOssiaCaption;
    static constexpr int32_t kNudgeCaption = LibraryString::NudgeOssiaCaption;
    static constexpr int kContextMenu = 0;
    static bool Exists(const Report& r) { return PageOssiaAssignExists(r.page, r.ossiaIndex); }
    static bool Move(const Report& r, int32_t dx, int32_t dy, int32_t caption) {
        PageOssiaAssign assign;
        if (!LoadPageOssiaAssign(assign, r.page, r.ossiaIndex))
            return false;
        // Same scheme as for a measure ossia, except that the redraw is passed in as a second
        // function.
        return attached_items::ChangeAndRedraw(
            caption,
            [&] {
                assign.leftadd = attached_items::Shifted(assign.leftadd, dx);
                assign.topadd = attached_items::Shifted(assign.topadd, dy);
                return SavePageOssiaAssign(assign, r.page, r.ossiaIndex, false) >= 0;
            },
            [] {
                if (ToolHost* host = GetToolHost())
                    host->UpdateScoreViews(ViewUpdateHint::Full);
            });
    }
    // The page's later ossias are numbered one lower, as their assignments are.
    static bool Delete(const Report& r) {
        // Keeps the drawn entries in line with the renumbered records until the next drawing.
        // After number 1 of 0 to 3 is deleted, its entry goes and 2 and 3 become 1 and 2;
        // otherwise they would name the wrong record or none. Entries of other pages are left
        // alone.
        auto forget = [&r] {
            std::vector<PageOssiaReport>& drawn = GetCurrentReportTable().pageOssias;
            // The erase has to come first. Renumbering first would give the next ossia the deleted
            // number, and the erase would then take both entries.
            std::erase_if(drawn,
                          [&r](const PageOssiaReport& o) { return o.page == r.page && o.index == r.ossiaIndex; });
            for (PageOssiaReport& o : drawn)
                if (o.page == r.page && o.index > r.ossiaIndex)
                    --o.index;
        };
        return Exists(r) && attached_items::DeleteShownAtOnce(
                                LibraryString::DeletePageOssiaCaption, r.reportId,
                                [&] { return DeletePageOssiaAssign(r.page, r.ossiaIndex); }, forget);
    }
};

} // namespace

// The measure kind is asked first, and the page kind only if the first did not handle the message.
bool OssiaItemProc(int message, ToolParam param) {
    return attached_items::ItemProc<MeasureOssiaKind>(message, param) ||
           attached_items::ItemProc<PageOssiaKind>(message, param);
}

bool OssiaHandlesDelegated() {
    return ossiaTool.delegated;
}

// Turns a drawn object into the handle that the commands work on. The focus is set first so that
// scroll view builds the handles of this staff-measure. The result is false, with out untouched,
// for an object that is no ossia or whose handle cannot be built.
bool SelectOssiaReportHandle(const Report_Object& item, SELECTIONS& out) {
    SelectionHandleKey key;
    if (const auto* measure = dynamic_cast<const Meas_Att_Ossia_Object*>(&item)) {
        SetOssiaHandlesMeasure(measure->staff, measure->measure);
        SetCurrentIMTReport(FindIMTReport(measure->staff, measure->measure, nullptr));
        key.kind = kMeasureOssiaHandleKind;
        key.keyHigh = measure->staff;
        key.keyLow = measure->ossiaIndex;
        key.keys[0] = measure->measure;
    } else if (const auto* page = dynamic_cast<const Page_Att_Ossia_Object*>(&item)) {
        key.kind = kPageOssiaHandleKind;
        key.keyHigh = page->page;
        key.keyLow = page->ossiaIndex;
    } else {
        return false;
    }
    BuildOssiaHandles(false);
    SelectionHandleList* list = GetHandleList();
    const SELECTIONS* handle = list ? list->MatchHandle(key) : nullptr;
    if (!handle)
        return false;
    // A copy, so the caller can go on using it after the list is rebuilt.
    out = *handle;
    return true;
}

// Draws the selected page ossias again from their records without drawing the rest of the page,
// and returns how many were drawn. Their bounds go into rects when it is given.
int RerecordPageOssias(UpdateRectList* rects) {
    SelectionHandleList* list = GetHandleList();
    IMTReportTable& table = GetCurrentReportTable();
    int drawn = 0;
    for (int i = 0; list && i < list->GetCount() && (*list)[i].kind != 0; ++i) {
        const SELECTIONS& h = (*list)[i];
        if (!h.visible || !h.selected || h.kind != kPageOssiaHandleKind)
            continue;
        const int16_t page = h.keyHigh, index = h.keyLow;
        auto before = std::find_if(table.pageOssias.begin(), table.pageOssias.end(),
                                   [&](const PageOssiaReport& r) { return r.page == page && r.index == index; });
        // Done before the new recording, so that neither the display list nor the table keeps the
        // ossia at its former place.
        if (before != table.pageOssias.end()) {
            if (before->marker != 0)
                table.displayList.RemoveObject(before->marker);
            table.pageOssias.erase(before);
        }
        ScvRecorder recorder;
        recorder.Begin();
        const RECT bounds = DrawPageOssia(table, page, index, PageMargins(page));
        recorder.End();
        // A left edge beyond the right one stands for empty bounds; such an ossia is neither
        // counted nor added to the rectangles.
        if (bounds.left > bounds.right)
            continue;
        ++drawn;
        if (rects)
            rects->AddPageRect(bounds);
    }
    return drawn;
}

// Works like RerecordPageOssias with two more steps: the scale of the last drawing is set up
// around the recording, and the new object is filed under its staff-measure.
int RerecordMeasureOssias(UpdateRectList* rects) {
    SelectionHandleList* list = GetHandleList();
    IMTReportTable& table = GetCurrentReportTable();
    int drawn = 0;
    for (int i = 0; list && i < list->GetCount() && (*list)[i].kind != 0; ++i) {
        const SELECTIONS& h = (*list)[i];
        if (!h.visible || !h.selected || h.kind != kMeasureOssiaHandleKind)
            continue;
        const int16_t staff = h.keyHigh, measure = h.keys[0], index = h.keyLow;
        auto before = std::find_if(table.measureOssias.begin(), table.measureOssias.end(), [&](const auto& r) {
            return r.staff == staff && r.measure == measure && r.index == index;
        });
        // Only an ossia the page drew knows its staff-measure's place and scale.
        if (before == table.measureOssias.end() || before->zoom <= 0)
            continue;
        // Copied because the erase below invalidates the iterator, while the drawing still needs
        // the old place and scale.
        const MeasureOssiaReport last = *before;
        if (last.marker != 0)
            table.displayList.RemoveObject(last.marker);
        table.measureOssias.erase(before);
        // Saved for each ossia and restored straight after the recording, before the test that may
        // skip the rest. Otherwise one ossia's scale would carry over into whatever is drawn next.
        const ZoomRecord zoom = GStateSaver::SaveZoom();
        GState& g = GetGState();
        g.SetUniformScale(last.zoom, false, true);
        g.SetFontScale(last.fontScaling, false);
        ScvRecorder recorder;
        recorder.Begin();
        // Staff position, left edge and width come from the last drawing, since a move changes
        // only the offsets in the record.
        const RECT bounds = DrawMeasureOssia(table, staff, measure, index, last.staffY, last.x, last.musicWidth);
        recorder.End();
        GStateSaver::RestoreZoom(zoom);
        if (bounds.left > bounds.right)
            continue;
        // In its staff-measure's range, so that the staff-measure drawn again takes it with it.
        for (const MeasureOssiaReport& r : table.measureOssias)
            if (r.staff == staff && r.measure == measure && r.index == index && r.marker != 0)
                table.displayList.MoveObjectInto(r.marker, staff, measure, -1);
        ++drawn;
        if (rects)
            rects->AddPageRect(bounds);
    }
    return drawn;
}

bool IsOssiaHandle(const SELECTIONS& handle) {
    return handle.kind == kMeasureOssiaHandleKind || handle.kind == kPageOssiaHandleKind;
}

// Changes only the focus. The handles follow at the next BuildOssiaHandles, and page view does not
// use the focus at all.
void SetOssiaHandlesMeasure(int16_t staff, int16_t measure) {
    ossiaTool.staff = staff;
    ossiaTool.measure = measure;
}

// Replaces the ossia handles while keeping their selection. Page view lists the ossias found in
// the report table, of both kinds; otherwise the records of the focused staff-measure are walked.
// The result tells whether there is an ossia handle afterwards.
bool BuildOssiaHandles(bool draw) {
    SelectionHandleList* list = GetHandleList();
    if (!list)
        return false;
    SelectionHandleList before;
    // Taken before the removal, as the selection marks exist only in the old entries.
    before = *list;
    RemoveOssiaHandles(*list);
    if (InPageView()) {
        const IMTReportTable& table = GetCurrentReportTable();
        for (const PageOssiaReport& r : table.pageOssias)
            if (POINT at, window; PageOssiaAnchor(r.page, r.index, at, window))
                AddOssiaHandle(*list, r.page, r.index, kPageOssiaHandleKind, 0, at, window);
        for (const MeasureOssiaReport& r : table.measureOssias)
            if (POINT at, window; MeasureOssiaAnchor(r.staff, r.measure, r.index, at, window))
                AddOssiaHandle(*list, r.staff, r.index, kMeasureOssiaHandleKind, r.measure, at, window);
    } else if (ossiaTool.staff > 0 && ossiaTool.measure > 0) {
        // Reached only with a positive staff and measure, as 0 means that no staff-measure has the
        // focus yet.
        BuildMeasureOssiaHandles(*list, ossiaTool.staff, ossiaTool.measure);
    }
    list->ApplySelectionFromList(before);
    // Comes after the old selection is restored, so that the requested handle ends up as the only
    // selected one. In the other order the old marks would come back beside it.
    if (ossiaTool.hasPending) {
        if (SELECTIONS* wanted = list->MatchHandle(ossiaTool.pending)) {
            SelectOnly(*wanted);
            ossiaTool.hasPending = false;
        }
    }
    // Set even if no ossia was found, so that a measure without ossias still counts as the focused
    // one at the next click.
    ossiaTool.built = true;
    if (draw)
        ShowOssiaHandles();
    return list->CountHandles(kMeasureOssiaHandleKind, false) + list->CountHandles(kPageOssiaHandleKind, false) > 0;
}

// Passes over selected handles of other kinds. The pointer leads into the list and holds only
// until the next rebuild.
SELECTIONS* FirstSelectedOssiaHandle() {
    SelectionHandleList* list = GetHandleList();
    for (SELECTIONS* h = list ? list->NextSelectedHandle(nullptr) : nullptr; h; h = list->NextSelectedHandle(h))
        if (IsOssiaHandle(*h))
            return h;
    return nullptr;
}

SELECTIONS* OssiaHandleAt(POINT point) {
    SelectionHandleList* list = GetHandleList();
    if (!list)
        return nullptr;
    SELECTIONS* hit = list->FindHandleAtPoint(point, GetCurrentReportTable().DrawOrigin(), true);
    // Only the one handle found is judged: if it is of another kind the result is null, without a
    // search for an ossia handle beneath it.
    return hit && IsOssiaHandle(*hit) ? hit : nullptr;
}

// Moves records and handles by a distance in device pixels. It opens no transaction, so the caller
// must have one open. Handles whose record cannot be loaded or saved are passed over and stay in
// place; one success is enough for true.
bool MoveSelectedOssias(int32_t dx, int32_t dy) {
    SelectionHandleList* list = GetHandleList();
    if (!list || (dx == 0 && dy == 0))
        return false;
    bool moved = false;
    for (SELECTIONS* h = list->NextSelectedHandle(nullptr); h; h = list->NextSelectedHandle(h)) {
        // Computed afresh for each handle, because the measure branch overwrites both values with
        // those of its own frame.
        auto [mx, my] = DeviceMoveToReportUnits(dx, dy);
        if (h->kind == kMeasureOssiaHandleKind) {
            // A measure ossia's offsets are drawn at its system's scale.
            MeasOssiaAssign assign;
            IMTRACKER frame;
            if (!LoadMeasOssiaAssign(assign, h->keyHigh, h->keys[0], h->keyLow))
                continue;
            // If 10 pixels are 40 units at full size, they are 80 in a system drawn at half size.
            // When no frame is found the unscaled distance is used.
            if (FindIMTReport(h->keyHigh, h->keys[0], &frame) >= 0)
                std::tie(mx, my) = DeviceMoveToFrameUnits(frame, dx, dy);
            assign.leftadd = ClampedShort(assign.leftadd + mx);
            assign.topadd = ClampedShort(assign.topadd + my);
            if (SaveMeasOssiaAssign(assign, h->keyHigh, h->keys[0], h->keyLow, false) < 0)
                continue;
        } else if (h->kind == kPageOssiaHandleKind) {
            PageOssiaAssign assign;
            if (!LoadPageOssiaAssign(assign, h->keyHigh, h->keyLow))
                continue;
            assign.leftadd = ClampedShort(assign.leftadd + mx);
            assign.topadd = ClampedShort(assign.topadd + my);
            if (SavePageOssiaAssign(assign, h->keyHigh, h->keyLow, false) < 0)
                continue;
        } else {
            continue;
        }
        // Follows only after the save has succeeded. The pixel position moves by the device
        // distance and the anchor by the converted one.
        h->Offset(dx, dy);
        h->x2 += mx;
        h->y2 += my;
        moved = true;
    }
    return moved;
}

// A key that gives no step, or a move that changes nothing, ends here with false and without
// drawing.
bool NudgeOssias(int32_t key) {
    int32_t dx = 0, dy = 0;
    if (!ArrowKeyStep(key, dx, dy))
        return false;
    if (!MoveOssiasInOneStep(LibraryString::NudgeOssiaCaption, dx, dy))
        return false;
    // The ossias nudged show at once where they now stand; the views' update follows.
    if (InPageView()) {
        // By now the handles have been rebuilt with their selection kept, which matters because
        // both calls below draw only selected ossias.
        ScvEditor editor;
        if (editor.IsValid()) {
            editor.BeginUpdate(false);
            UpdateRectList rects;
            RerecordMeasureOssias(&rects);
            RerecordPageOssias(&rects);
            // Handed over once both passes have added their bounds; the end of the update is told
            // whether there are any.
            editor.SetUpdateRects(rects);
            editor.EndUpdate(false, rects.Count() > 0);
        }
    }
    return true;
}

// The record is looked up before the transaction starts, so a handle whose ossia is already gone
// adds no undo step. The result tells whether the record was deleted.
bool DeleteOssia(const SELECTIONS& handle) {
    bool deleted = false;
    if (handle.kind == kMeasureOssiaHandleKind) {
        if (!MeasOssiaAssign{}.Load(handle.keyHigh, handle.keys[0], handle.keyLow) ||
            StartEditTransaction(LibraryString::DeleteMeasureOssiaCaption) == 0)
            return false;
        deleted = DeleteMeasOssiaAssign(handle.keyHigh, handle.keys[0], handle.keyLow);
    } else if (handle.kind == kPageOssiaHandleKind) {
        if (!PageOssiaAssignExists(handle.keyHigh, handle.keyLow) ||
            StartEditTransaction(LibraryString::DeletePageOssiaCaption) == 0)
            return false;
        deleted = DeletePageOssiaAssign(handle.keyHigh, handle.keyLow);
    } else {
        return false;
    }
    const bool committed = EndEditTransaction(deleted, true) && deleted;
    // Removed before the rebuild so that no selection is carried over by number. After number 1 is
    // deleted the former 2 has its number, and would otherwise appear selected in its place.
    if (SelectionHandleList* list = GetHandleList())
        RemoveOssiaHandles(*list);
    AfterOssiaChange(committed);
    return deleted;
}

namespace {

// The ossia's three records edited in the ossia dialog as one undo step.
bool EditOssiaDefinition(bool measureAttached, int16_t measureOrPage, int16_t number) {
    OssiaDefinition d;
    if (!LoadOssiaDefinition(number, d))
        return false;
    if (StartEditTransaction(LibraryString::EditOssiaCaption) == 0)
        return false;
    // Needed because the dialog writes the attachment back. Switching is not allowed here, so the
    // value is not read afterwards.
    bool attached = measureAttached;
    // The dialog takes both a page and a measure, but only one is known; the other is set to 1. A
    // measure ossia in measure 12 passes page 1 and measure 12.
    const int16_t page = measureAttached ? int16_t{1} : measureOrPage;
    const int16_t measure = measureAttached ? measureOrPage : int16_t{1};
    if (!RunOssiaDialog(OssiaOwner(), d.music, d.header, d.bounds, page, measure, false, attached)) {
        // The transaction was opened before the dialog, so a cancelled dialog has to close it. The
        // position edits start theirs only after OK and have nothing to cancel.
        CancelEditTransaction();
        return false;
    }
    const bool saved = SaveOssiaDefinition(number, d);
    return EndEditTransaction(saved, true) && saved;
}

// The assignment holds the offsets and, in arbnum, the number of the definition. A position edit
// saves the assignment; otherwise the definition of that number is edited and the assignment stays
// as it is.
bool EditMeasureOssia(int16_t staff, int16_t measure, int16_t index, bool positionOnly) {
    MeasOssiaAssign assign;
    if (!LoadMeasOssiaAssign(assign, staff, measure, index))
        return false;
    if (!positionOnly)
        return EditOssiaDefinition(true, measure, assign.arbnum);
    // The dialog runs first, and the transaction starts only when it ends with OK.
    if (!RunMeasureOssiaPositionDialog(OssiaOwner(), assign) ||
        StartEditTransaction(LibraryString::EditOssiaCaption) == 0)
        return false;
    const bool saved = SaveMeasOssiaAssign(assign, staff, measure, index, false) >= 0;
    return EndEditTransaction(saved, true) && saved;
}

// The same two ways as in EditMeasureOssia, with the page's assignment, whose position dialog also
// covers the width.
bool EditPageOssia(int16_t page, int16_t index, bool positionOnly) {
    PageOssiaAssign assign;
    if (!LoadPageOssiaAssign(assign, page, index))
        return false;
    if (!positionOnly)
        return EditOssiaDefinition(false, page, assign.arbnum);
    if (!RunPageOssiaPositionDialog(OssiaOwner(), assign) ||
        StartEditTransaction(LibraryString::EditPageOssiaCaption) == 0)
        return false;
    const bool saved = SavePageOssiaAssign(assign, page, index, false) >= 0;
    return EndEditTransaction(saved, true) && saved;
}

} // namespace

// A cancelled or failed edit leaves the views and handles alone.
bool EditOssiaOfHandle(const SELECTIONS& handle, bool positionOnly) {
    bool changed = false;
    if (handle.kind == kMeasureOssiaHandleKind)
        changed = EditMeasureOssia(handle.keyHigh, handle.keys[0], handle.keyLow, positionOnly);
    else if (handle.kind == kPageOssiaHandleKind)
        changed = EditPageOssia(handle.keyHigh, handle.keyLow, positionOnly);
    if (changed) {
        // Requested before AfterOssiaChange, whose rebuild is what carries the request out.
        AskToSelect(handle.keyHigh, handle.keyLow, handle.kind, handle.keys[0]);
        AfterOssiaChange(true);
    }
    return changed;
}

namespace {
// Creates an ossia as one undo step across two dialogs, first the definition and then the
// position, which starts from the clicked point. Cancelling either dialog, or a failure to add the
// ossia, cancels the whole step. Away from a staff-measure nothing happens.
bool CreateOssiaAtPoint(POINT point, bool creatingInPageView) {
    IMTRACKER frame;
    if (!StaffMeasureAt(point, frame))
        return false;
    const auto staff = static_cast<int16_t>(frame.staff);
    const int16_t measure = frame.measure;
    OssiaDefinition d = MakeNewOssia(staff, measure);
    const int32_t caption =
        creatingInPageView ? LibraryString::CreateOssiaCaption : LibraryString::CreateMeasureOssiaCaption;
    if (StartEditTransaction(caption) == 0)
        return false;
    // A frame without a positive page number is taken to be on page 1.
    const int16_t page = frame.page > 0 ? frame.page : int16_t{1};
    // Page view offers the choice made last time. Elsewhere the ossia starts attached to the
    // measure, and the dialog is told not to allow switching.
    bool attached = creatingInPageView ? ossiaTool.attachToMeasure : true;
    const bool ok =
        RunOssiaDialog(OssiaOwner(), d.music, d.header, d.bounds, page, measure, creatingInPageView, attached);
    // Kept even when the dialog is cancelled, since the choice is written back in any case.
    if (creatingInPageView)
        ossiaTool.attachToMeasure = attached;
    if (!ok) {
        CancelEditTransaction();
        return false;
    }
    const EPOINT at = WindowPointToReportUnits(point);
    // This one number links the new definition with its assignment.
    const int16_t number = FirstFreeOssiaNumber();
    // Stays -1 when the position dialog is cancelled or the ossia cannot be added, so a single
    // test at the end covers both attachments.
    int16_t index = -1;
    if (attached) {
        MeasOssiaAssign assign;
        assign.arbnum = number;
        // A click at x 640 on a staff-measure whose left edge is 500 gives 140. In the same way, a
        // click above the top line gives a positive topadd.
        assign.leftadd = ClampedShort(at.x - frame.left);
        assign.topadd = ClampedShort(at.y - frame.topLine);
        // The adding function takes the vertical offset before the horizontal one, the reverse of
        // the order in which they are set here.
        if (RunMeasureOssiaPositionDialog(OssiaOwner(), assign))
            index = AddMeasureOssia(staff, measure, number, d, assign.topadd, assign.leftadd);
        if (index >= 0) {
            // Moves the focus to the measure, so that scroll view builds the handle that is asked
            // for next.
            SetOssiaHandlesMeasure(staff, measure);
            AskToSelect(staff, index, kMeasureOssiaHandleKind, measure);
        }
    } else {
        const RECT margins = PageMargins(page);
        PageOssiaAssign assign;
        assign.arbnum = number;
        assign.leftadd = ClampedShort(at.x - margins.left);
        assign.topadd = ClampedShort(at.y - margins.top);
        // A starting width, which the position dialog can change before the ossia is added.
        assign.mwidth = kNewPageOssiaWidth;
        if (RunPageOssiaPositionDialog(OssiaOwner(), assign))
            index = AddPageOssia(page, number, d, assign.topadd, assign.leftadd, assign.mwidth);
        if (index >= 0)
            AskToSelect(page, index, kPageOssiaHandleKind, 0);
    }
    if (index < 0) {
        CancelEditTransaction();
        return false;
    }
    AfterOssiaChange(EndEditTransaction(true, true));
    return true;
}

} // namespace

bool CreateMeasureOssiaAtPoint(POINT point) {
    return CreateOssiaAtPoint(point, false);
}

bool CreatePageViewOssiaAtPoint(POINT point) {
    return CreateOssiaAtPoint(point, true);
}

// The handle may be a copy that is not in the list, so before an edit the selection is put on the
// entry with the same key. Deleting needs no such step.
bool DoOssiaContextCommand(const SELECTIONS& handle, int32_t command) {
    switch (command) {
    case kCmdOssiaDelete:
        return DeleteOssia(handle);
    case kCmdOssiaEditPosition:
    case kCmdOssiaEditOssia:
        if (SelectionHandleList* list = GetHandleList()) {
            SelectionHandleKey key;
            key.keyHigh = handle.keyHigh, key.keyLow = handle.keyLow, key.kind = handle.kind;
            key.keys[0] = handle.keys[0];
            if (SELECTIONS* same = list->MatchHandle(key))
                SelectOnly(*same);
        }
        return EditOssiaOfHandle(handle, command == kCmdOssiaEditPosition);
    default:
        return false;
    }
}

// What param holds depends on the message: the mode for Activate, otherwise a pointer to that
// message's record. The result tells whether the message was handled, and a null record counts as
// not handled.
bool OssiaToolProc(int message, ToolParam param) {
    switch (message) {
    case ToolMessage::Activate:
        ossiaTool.delegated = static_cast<int>(param) == ToolMode::Delegation;
        // In normal use the handles appear with the first click or the next redraw. A lent tool
        // needs them at once, and its result tells whether there are any.
        if (!ossiaTool.delegated)
            return true;
        ClearCurrentIMTReport();
        return BuildOssiaHandles(false);
    case ToolMessage::Deactivate:
        ResetMeasureCursor();
        if (SelectionHandleList* list = GetHandleList()) {
            RemoveOssiaHandles(*list);
            RepaintActiveScoreView();
        }
        ClearCurrentIMTReport();
        ossiaTool.built = false;
        ossiaTool.delegated = false;
        return true;
    case ToolMessage::OnKeyDown:
        return param != 0 && OssiaKeyDown(*reinterpret_cast<const TM_KEYDOWN_DATA*>(param));
    case ToolMessage::OnMenuCommand: {
        const auto* record = reinterpret_cast<const TM_MENU_DATA*>(param);
        return record && std::find(std::begin(kOssiaIgnoredCommands), std::end(kOssiaIgnoredCommands),
                                   record->commandId) != std::end(kOssiaIgnoredCommands);
    }
    case ToolMessage::OnMouseDown:
        return param != 0 && OssiaMouseDown(*reinterpret_cast<const TM_MOUSECLICK_DATA*>(param));
    case ToolMessage::OnContextMenu:
        return param != 0 && ShowOssiaContextMenu(*reinterpret_cast<const TM_MOUSECLICK_DATA*>(param));
    case ToolMessage::OnMouseMove:
        // Only the cursor is updated, so the message is reported as not handled.
        if (const auto* point = reinterpret_cast<const POINT*>(param))
            TrackMeasureCursor(*point, GetHandleList(), false, false);
        return false;
    case ToolMessage::OnBeginRedraw:
        // The handles stay, with their selection, until the drawing has placed the ossias again.
        return true;
    case ToolMessage::OnEndRedraw:
        // Built without asking for a repaint, since a request made at the end of each redraw would
        // cause another one.
        BuildOssiaHandles(false);
        return true;
    case ToolMessage::OnRightMouseDown: {
        const auto* click = reinterpret_cast<const TM_MOUSECLICK_DATA*>(param);
        // Claims the press only over an ossia handle; the menu itself opens with the context menu
        // message.
        return click && OssiaHandleAt(POINT{click->x, click->y}) != nullptr;
    }
    case ToolMessage::OnItemContextCommand:
        // A command of the selection tool's menu for an ossia acts on its handle.
        if (const auto* record = attached_items::RecordOf<TM_ITEM_CONTEXTMENU_COMMAND_DATA>(param);
            record && record->item.report)
            if (SELECTIONS handle; SelectOssiaReportHandle(*record->item.report, handle))
                return DoOssiaContextCommand(handle, record->command);
        // Reached when the record names no item or no handle was found for it; the item kinds then
        // get the message.
        return OssiaItemProc(message, param);
    default:
        // The ossias the selection tool hands to this tool.
        return OssiaItemProc(message, param);
    }
}

namespace {
// The tool manager sends the tool's messages here.
const ToolProcedureRegistration ossiaToolProc(kCmdOssiaTool, kCmdOssiaTool, &OssiaToolProc);
} // namespace
