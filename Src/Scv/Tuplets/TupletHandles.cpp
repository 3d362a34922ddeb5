/*
 * Puts handles for the tuplets of one entry into the shared handle list and turns a drag or a
 * nudge on them into new values in the tuplet's saved definition. The drawing drives it:
 * RefreshTupletHandles sets the refresh key and redraws the staff-measure, and the drawing reports
 * where each tuplet landed through the registered reporter, which makes or moves the handles. A
 * change runs the other way, from the first selected handle through ApplyTupletDrag into the
 * definition, inside a transaction the caller opens. The refresh that follows needs the key set
 * before the redraw, or the reports are dropped.
 */
#include "Scv/Tuplets/TupletHandles.h"

#include "Mensor/Edit/Entr/TupletDef.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/ReportObject.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Output/DrawColors.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Platform/Win32/GlobalResets.h"
#include "Scv/Tools/InPlaceRedraw.h"
#include "Scv/Tools/SelectionHandleDrawing.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Tools/ViewReportDisplay.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace {

// With this bit clear in the definition's flag, ApplyTupletDrag leaves its horizontal step at 0
// and the outlines keep their x, so preview and result agree.
constexpr uint16_t kTupletHorizontalDrag = 0x0080;
constexpr uint16_t kTupletHooksTogether = TupletDef::kRightHookUsesLeft;
constexpr COLORREF kTupletOutline = RGBColor(0, 96, 255);
// A handle marked while its staff-measure is drawn again; still marked afterwards, its tuplet was not drawn.
constexpr int kTupletStaleValue = 5;
// Slot of a handle's values that holds the report id of the tuplet's last drawing;
// RefreshTupletHandles reads it back for the next one.
constexpr int kTupletReportValue = 6;

// State shared by the refresh and the drawing callbacks it sets off. A refreshKey of 0 matches no
// tuplet, so reports are then ignored.
struct TupletHandleState {
    bool delegated = false;
    int32_t refreshKey = 0;
    // The drawing value of each tuplet of the entry under refresh, by tuplet index.
    std::vector<uint32_t> drawValues;
};
TupletHandleState tupletHandles;
const GlobalReset tupletHandlesReset([] { tupletHandles = TupletHandleState{}; });

// Halves round away from zero: 2.5 becomes 3 and -2.5 becomes -3.
int32_t RoundToDevice(double v) {
    return static_cast<int32_t>(std::lround(v));
}

// The device point of a point of the drawing (MVPU, page y upward), relative to the view origin.
bool DrawingPointToDevice(int32_t x, int32_t y, POINT& out) {
    const IMTReportTable& t = GetCurrentReportTable();
    // A table without a scale would divide by zero below; the caller then leaves the handle where
    // it is.
    if (t.unitsPerDeviceX == 0 || t.unitsPerDeviceY == 0)
        return false;
    // The page's y axis is turned over here. With 4 units per device pixel and a page height of
    // 1000, y = 400 is 100 pixels up and comes out as 900.
    out = POINT{RoundToDevice(x / static_cast<double>(t.unitsPerDeviceX)),
                t.drawPageHeight - RoundToDevice(y / static_cast<double>(t.unitsPerDeviceY))};
    return true;
}

// Works from the geometry kept in the handle's aux data, so it can be repeated after a redraw
// without a new report. On false the handle has not been touched, because all five points are
// converted before anything is written.
bool PlaceTupletHandle(SELECTIONS& h) {
    TupletDrawnGeometry g;
    if (!GetTupletHandleGeometry(h, g))
        return false;
    POINT number{}, left{}, right{}, leftHook{}, rightHook{};
    if (!DrawingPointToDevice(g.numberX, g.numberY, number) || !DrawingPointToDevice(g.leftX, g.leftY, left) ||
        !DrawingPointToDevice(g.rightX, g.rightY, right) || !DrawingPointToDevice(g.leftX, g.leftHookY, leftHook) ||
        !DrawingPointToDevice(g.rightX, g.rightHookY, rightHook))
        return false;
    const int32_t w = GetHandleSizeX(), hh = GetHandleSizeY();
    POINT at{};
    switch (TupletHandleIndex(h)) {
    case TupletHandle::Whole:
        // The handle sits one and a half handle heights above the number, clear of the number's
        // own handle at half a height: 12 and 4 pixels for a height of 8. Without a drawn shape
        // there are no bracket ends to take the middle of, so the number's x serves.
        at = POINT{g.shapeDrawn ? (left.x + right.x) / 2 : number.x, number.y - hh * 3 / 2};
        break;
    case TupletHandle::Number:
        at = POINT{number.x, number.y - hh / 2};
        break;
    case TupletHandle::BracketLeft:
        // One handle width inward from the end, since the hook handle uses the same left x and
        // would cover this one when the hook is short.
        at = POINT{left.x + w, left.y};
        break;
    case TupletHandle::BracketRight:
        at = POINT{right.x - w, right.y};
        break;
    case TupletHandle::LeftHook:
        at = leftHook;
        break;
    default:
        at = rightHook;
        break;
    }
    h.x2 = g.numberX, h.y2 = g.numberY;
    // The move is the difference from the present position, so placing a handle twice does not
    // shift it twice.
    h.Offset(at.x - h.x, at.y - h.y);
    return true;
}

// An entry of kind 0 ends the used part of the list. The visitor may change a handle but must not
// insert or remove one, as the index moves on regardless; the loops that remove handles step the
// index themselves.
template <class Visit> void ForEachTupletHandle(Visit visit) {
    SelectionHandleList* list = GetHandleList();
    if (!list)
        return;
    for (int i = 0; i < list->GetCount() && (*list)[i].kind != 0; ++i)
        if (IsTupletHandle((*list)[i]))
            visit((*list)[i]);
}

// The result points into the handle list, so it should not be kept across an insertion or removal.
// Null when the tuplet has no such handle.
SELECTIONS* FindTupletHandle(int32_t entry, int16_t index, int16_t handle) {
    SELECTIONS* found = nullptr;
    ForEachTupletHandle([&](SELECTIONS& h) {
        if (!found && TupletHandleEntry(h) == entry && TupletHandleTuplet(h) == index && TupletHandleIndex(h) == handle)
            found = &h;
    });
    return found;
}

// The six handles of a drawn tuplet of the entry under refresh, made or moved to where it was drawn.
void MakeTupletHandles(const TupletDrawnGeometry& g) {
    SelectionHandleList* list = GetHandleList();
    // The drawing reports tuplets of other entries in the staff-measure too; those get no handles.
    if (!list || g.entry == 0 || g.entry != tupletHandles.refreshKey)
        return;
    TUPLET_SEL_AUX_INFO aux;
    aux.drawZoom = GetCurrentReportTable().drawZoom;
    aux.geometry = g;
    aux.hasGeometry = true;
    for (int16_t index = 0; index < kTupletHandleCount; ++index) {
        SELECTIONS* h = FindTupletHandle(g.entry, g.index, index);
        if (!h) {
            SELECTIONS made;
            made.kind = kTupletHandleKind;
            made.SetItemKey(g.entry);
            made.subKey = g.index;
            made.keys[0] = index;
            // The new handle is looked up again because the code below must write to the one in
            // the list, not to the local made.
            if (!list->InsertHandle(-1, made) || !(h = FindTupletHandle(g.entry, g.index, index)))
                return;
        }
        h->SetAuxData(aux);
        h->values[kTupletReportValue] = g.reportId;
        // Clearing the mark is what saves the handle from the sweep at the end of
        // RefreshTupletHandles.
        h->values[kTupletStaleValue] = 0;
        h->style = tupletHandles.delegated        ? HandleStyle::Invisible
                   : index == TupletHandle::Whole ? HandleStyle::Square
                                                  : HandleStyle::Diamond;
        // The whole-tuplet handle shows even when neither number nor shape was drawn, which leaves
        // something to grab.
        const bool shown =
            index == TupletHandle::Whole || (index == TupletHandle::Number ? g.numberDrawn : g.shapeDrawn);
        // A hidden handle gives up its selection, so that a key or drag cannot act on a part that
        // is not there.
        if (!shown)
            h->selected = false;
        h->visible = shown;
        PlaceTupletHandle(*h);
    }
}

struct TupletDrawReporter : TupletDrawServices {
    void OnTupletDrawn(const TupletDrawnGeometry& geometry) override { MakeTupletHandles(geometry); }
    // Gives the drawing the report id the tuplet had before the refresh. With ids 11 and 13 kept
    // for tuplets 0 and 2 the values are {11, 0, 13}: index 1 gives 0, and so does index 3, which
    // lies past the end.
    int32_t GetTupletDrawValue(int32_t entry, int index) override {
        const std::vector<uint32_t>& values = tupletHandles.drawValues;
        return entry != 0 && entry == tupletHandles.refreshKey && index >= 0 &&
                       static_cast<size_t>(index) < values.size()
                   ? static_cast<int32_t>(values[static_cast<size_t>(index)])
                   : 0;
    }
};

void RegisterTupletDrawReporter() {
    // Static, because the registry keeps using the pointer after this function returns.
    static TupletDrawReporter reporter;
    RegisterSubsystem<TupletDrawServices>(&reporter);
}
const GlobalReset tupletDrawReporterRegistered(RegisterTupletDrawReporter, ResetRound::StartUp);

// Stops at the ends of the 16-bit range instead of wrapping: 32760 moved by 20 gives 32767, not a
// negative offset.
int16_t Moved(int16_t value, int32_t by) {
    return static_cast<int16_t>(std::clamp<int32_t>(value + by, INT16_MIN, INT16_MAX));
}

} // namespace

int32_t TupletHandleEntry(const SELECTIONS& handle) {
    return handle.GetItemKey();
}

int16_t TupletHandleTuplet(const SELECTIONS& handle) {
    return handle.subKey;
}

int16_t TupletHandleIndex(const SELECTIONS& handle) {
    return handle.keys[0];
}

bool IsTupletHandle(const SELECTIONS& handle) {
    return handle.kind == kTupletHandleKind;
}

bool GetTupletHandleGeometry(const SELECTIONS& handle, TupletDrawnGeometry& out) {
    TUPLET_SEL_AUX_INFO aux;
    if (!IsTupletHandle(handle) || !handle.GetAuxData(aux) || !aux.hasGeometry)
        return false;
    out = aux.geometry;
    return true;
}

// Takes effect on handles made or reported from now on, since the style is chosen in
// MakeTupletHandles; set it before the refresh.
void SetTupletHandlesDelegated(bool delegated) {
    tupletHandles.delegated = delegated;
}

void SetTupletRefreshKey(int32_t entry) {
    tupletHandles.refreshKey = entry;
}

// A mark-and-sweep: the present handles are marked, the redraw unmarks those whose tuplet it
// reports, and the ones still marked are removed. Selection survives for handles that stay,
// because they are updated in place.
void RefreshTupletHandles(int32_t entry, int16_t staff, int16_t measure, bool draw) {
    SelectionHandleList* list = GetHandleList();
    tupletHandles.drawValues.clear();
    bool otherEntry = false;
    ForEachTupletHandle([&](SELECTIONS& h) { otherEntry = otherEntry || TupletHandleEntry(h) != entry; });
    if (otherEntry)
        ClearTupletHandles();
    ForEachTupletHandle([&](SELECTIONS& h) {
        h.values[kTupletStaleValue] = 1;
        // One handle per tuplet is enough to collect its report id; a negative index could not
        // address the vector.
        if (TupletHandleIndex(h) != TupletHandle::Whole || h.subKey < 0)
            return;
        std::vector<uint32_t>& values = tupletHandles.drawValues;
        if (values.size() <= static_cast<size_t>(h.subKey))
            values.resize(static_cast<size_t>(h.subKey) + 1, 0);
        values[static_cast<size_t>(h.subKey)] = static_cast<uint32_t>(h.values[kTupletReportValue]);
    });
    // Must come before the redraw. It stays set afterwards, so later drawings of the entry keep
    // updating the handles.
    tupletHandles.refreshKey = entry;
    const bool drawn = entry != 0 && RedrawStaffMeasureInPlace(measure, staff);
    tupletHandles.drawValues.clear();
    // A tuplet the drawing did not report (deleted, hidden) loses its handles; without a drawing they stay.
    if (drawn && list)
        for (int i = 0; i < list->GetCount() && (*list)[i].kind != 0;) {
            // After a removal the index stays, so the handle that moves into this place is looked
            // at too.
            if (IsTupletHandle((*list)[i]) && (*list)[i].values[kTupletStaleValue] == 1)
                list->RemoveHandle(i);
            else
                ++i;
        }
    ForEachTupletHandle([](SELECTIONS& h) { h.values[kTupletStaleValue] = 0; });
    PlaceTupletHandles();
    if (draw)
        ShowTupletHandles();
}

void PlaceTupletHandles() {
    ForEachTupletHandle([](SELECTIONS& h) { PlaceTupletHandle(h); });
}

void EraseTupletHandles() {
    if (SelectionHandleList* list = GetHandleList()) {
        // The handles remain in the list with their selection and positions; hiding is a flag that
        // takes effect at the repaint.
        list->handlesShown = false;
        RepaintActiveScoreView();
    }
}

void ShowTupletHandles() {
    if (SelectionHandleList* list = GetHandleList()) {
        list->handlesShown = true;
        RepaintActiveScoreView();
    }
}

void ClearTupletHandles() {
    // Entry 0 stands for all tuplet handles; the index is then not looked at.
    RemoveTupletHandles(0, -1);
}

void RemoveTupletHandles(int32_t entry, int16_t index) {
    SelectionHandleList* list = GetHandleList();
    if (!list)
        return;
    for (int i = 0; i < list->GetCount() && (*list)[i].kind != 0;) {
        SELECTIONS& h = (*list)[i];
        const bool all = entry == 0;
        if (IsTupletHandle(h) && (all || (TupletHandleEntry(h) == entry && h.subKey == index))) {
            list->RemoveHandle(i);
            continue;
        }
        // Keeps the indexes in step with the stored definitions. After tuplet 1 of three is
        // deleted, the handles of tuplet 2 carry 1, and the next refresh finds them as such.
        if (!all && IsTupletHandle(h) && TupletHandleEntry(h) == entry && h.subKey > index)
            --h.subKey;
        ++i;
    }
    RepaintActiveScoreView();
}

SELECTIONS* FirstSelectedTupletHandle() {
    SELECTIONS* found = nullptr;
    ForEachTupletHandle([&](SELECTIONS& h) {
        if (!found && h.visible && h.selected)
            found = &h;
    });
    return found;
}

SELECTIONS* TupletHandleAt(POINT point) {
    SelectionHandleList* list = GetHandleList();
    const IMTReportTable& t = GetCurrentReportTable();
    // When the handle found belongs to another kind, the result is null.
    SELECTIONS* h = list ? list->FindHandleAtPoint(point, POINT{t.drawOriginX, t.drawOriginY}, true) : nullptr;
    return h && IsTupletHandle(*h) ? h : nullptr;
}

bool SelectTupletHandle(int32_t entry, int16_t index, bool alone) {
    SelectionHandleList* list = GetHandleList();
    // Looked up before anything is deselected, so a failed call leaves the selection as it was.
    SELECTIONS* h = FindTupletHandle(entry, index, TupletHandle::Whole);
    if (!list || !h)
        return false;
    if (alone)
        list->DeselectAllHandles();
    h->selected = true;
    return true;
}

// Opens no transaction and redraws nothing: the caller does both. A result of false means nothing
// was saved, whether for want of a handle, a definition or a change.
bool ApplyTupletDrag(int32_t deviceDX, int32_t deviceDY) {
    const SELECTIONS* handle = FirstSelectedTupletHandle();
    TupletDrawnGeometry g;
    if (!handle || !GetTupletHandleGeometry(*handle, g))
        return false;
    const int32_t entry = TupletHandleEntry(*handle);
    const int16_t index = TupletHandleTuplet(*handle);
    TupletDef def;
    if (!TupletDef::Exists(entry, index) || !def.Load(entry, index))
        return false;
    const TupletDef before = def;
    int32_t h = 0, v = 0;
    {
        // The pixels were counted on a view drawn at the table's zoom, so they must be turned into
        // units at that zoom; the block restores the former one before the edit.
        const ReportTableZoom zoom;
        if (def.flag & kTupletHorizontalDrag)
            MinDeviceStepX(deviceDX, &h);
        MinDeviceStepY(deviceDY, &v);
    }
    // The drawing moves the tuplet by its offsets up or down the page, and its hooks away from the bracket.
    const int32_t off = v * g.offsetSign, hook = v * g.hookSign;
    switch (TupletHandleIndex(*handle)) {
    case TupletHandle::Whole:
        def.tupOffX = Moved(def.tupOffX, h), def.tupOffY = Moved(def.tupOffY, off);
        break;
    case TupletHandle::Number:
        // The number moves; the bracket stays where it was.
        def.tupOffX = Moved(def.tupOffX, h), def.brackOffX = Moved(def.brackOffX, -h);
        // The bracket offset takes the opposite step, which cancels the tuplet offset it shares:
        // with off = 10 the number moves by 10 and the bracket by 10 - 10 = 0.
        def.tupOffY = Moved(def.tupOffY, off), def.brackOffY = Moved(def.brackOffY, -off);
        break;
    case TupletHandle::BracketLeft:
        def.brackOffX = Moved(def.brackOffX, h), def.brackOffY = Moved(def.brackOffY, off);
        break;
    case TupletHandle::BracketRight:
        // A flat bracket has no slope to change, so its right end moves the bracket as a whole.
        if (def.tuplFlag & TupletDef::kFlatBracket) {
            def.brackOffY = Moved(def.brackOffY, off);
        } else {
            // The right end follows the mouse and the left end goes the other way.
            def.slope = Moved(def.slope, 2 * off);
            // With off = 6 the left end moves by -6 and the right end by -6 + 12 = 6.
            def.brackOffY = Moved(def.brackOffY, -off);
        }
        break;
    case TupletHandle::LeftHook:
        def.leftHookExt = Moved(def.leftHookExt, h), def.leftHookLen = Moved(def.leftHookLen, hook);
        if (def.flag & kTupletHooksTogether)
            def.rightHookLen = Moved(def.rightHookLen, hook);
        break;
    default:
        def.rightHookExt = Moved(def.rightHookExt, h), def.rightHookLen = Moved(def.rightHookLen, hook);
        if (def.flag & kTupletHooksTogether)
            def.leftHookLen = Moved(def.leftHookLen, hook);
        break;
    }
    // A drag too small to change a unit, or one against a range limit, ends here and makes no undo
    // step.
    if (std::memcmp(&before, &def, sizeof def) == 0)
        return false;
    return def.Save(entry, index);
}

bool TupletNudge(int32_t key) {
    const int32_t dx = NudgeDX(key), dy = NudgeDY(key);
    const SELECTIONS* handle = FirstSelectedTupletHandle();
    TupletDrawnGeometry g;
    // Checked before the transaction starts, so a key with nothing to act on opens none.
    if ((dx == 0 && dy == 0) || !handle || !GetTupletHandleGeometry(*handle, g))
        return false;
    StartEditTransaction(LibraryString::NudgeTupletCaption);
    const bool changed = ApplyTupletDrag(dx, dy);
    EndEditTransaction(changed, true);
    if (changed)
        RefreshTupletHandles(g.entry, g.staff, g.measure, true);
    return changed;
}

namespace {

// The device offset of handle other when handle dragged is dragged by (dx, dy); false when it stays.
bool TupletHandleFollows(int dragged, int other, uint16_t flag, int32_t dx, int32_t dy, POINT& offset) {
    // This must mirror the switch in ApplyTupletDrag, or the outlines show another result than the
    // drag gives.
    const int32_t hx = (flag & kTupletHorizontalDrag) ? dx : 0;
    const bool together = (flag & kTupletHooksTogether) != 0;
    offset = POINT{hx, dy};
    switch (dragged) {
    case TupletHandle::Whole:
        return true;
    case TupletHandle::Number:
        return other == TupletHandle::Whole || other == TupletHandle::Number;
    case TupletHandle::BracketLeft:
        // The handle numbers from BracketLeft upward are the bracket ends and hooks, which move as
        // one; the number and the whole-tuplet handle stay.
        return other >= TupletHandle::BracketLeft;
    case TupletHandle::BracketRight:
        // The left end mirrors the right one, and neither moves sideways.
        offset = POINT{0, other == TupletHandle::BracketLeft ? -dy : dy};
        return other == TupletHandle::BracketLeft || other == TupletHandle::BracketRight;
    case TupletHandle::LeftHook:
    case TupletHandle::RightHook:
        if (other == dragged)
            return true;
        // The other hook shares the change of length but not the sideways extension.
        offset = POINT{0, dy};
        return together && (other == TupletHandle::LeftHook || other == TupletHandle::RightHook);
    default:
        return false;
    }
}

} // namespace

void TupletDragHelper::DrawOutlines(GdiDC& work, int32_t dx, int32_t dy) {
    // Emptied before the early return, so no rectangles of the last step remain when nothing is
    // selected.
    rects.Clear();
    const SELECTIONS* dragged = FirstSelectedTupletHandle();
    if (!dragged)
        return;
    TupletDef def;
    // If the definition cannot be loaded, the outlines follow the mouse in both directions.
    const uint16_t flag =
        def.Load(TupletHandleEntry(*dragged), TupletHandleTuplet(*dragged)) ? def.flag : kTupletHorizontalDrag;
    const IMTReportTable& t = GetCurrentReportTable();
    ForEachTupletHandle([&](SELECTIONS& h) {
        POINT offset{};
        if (!h.visible || TupletHandleEntry(h) != TupletHandleEntry(*dragged) || h.subKey != dragged->subKey ||
            !TupletHandleFollows(TupletHandleIndex(*dragged), TupletHandleIndex(h), flag, dx, dy, offset))
            return;
        const RECT r = h.GetHitRect(t.drawOriginX + offset.x, t.drawOriginY + offset.y);
        work.FillRect(r.left, r.top, r.right, r.top + 1, kTupletOutline);
        work.FillRect(r.left, r.bottom - 1, r.right, r.bottom, kTupletOutline);
        work.FillRect(r.left, r.top, r.left + 1, r.bottom, kTupletOutline);
        work.FillRect(r.right - 1, r.top, r.right, r.bottom, kTupletOutline);
        rects.AppendRect(r);
    });
}

bool TupletDragHelper::BeginDrag(GdiDC& work, POINT) {
    DrawOutlines(work, 0, 0);
    return true;
}

bool TupletDragHelper::Move(GdiDC& work, int32_t dx, int32_t dy) {
    DrawOutlines(work, dx, dy);
    return true;
}

bool TupletDragHelper::EndDrag(POINT start, POINT current, bool moved) {
    rects.Clear();
    // A plain click ends here without a transaction or a redraw.
    if (!moved || (start.x == current.x && start.y == current.y))
        return true;
    StartEditTransaction(LibraryString::DragTupletCaption);
    // The whole offset from the press is applied once; the moves in between drew outlines and
    // changed no definition.
    const bool changed = ApplyTupletDrag(current.x - start.x, current.y - start.y);
    EndEditTransaction(changed, true);
    if (changed)
        RefreshTupletHandles(entry, staff, measure, true);
    return true;
}
