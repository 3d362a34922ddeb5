/*
 * Keeps the handles of smart-shape pieces in the shared handle list: it builds them from hit
 * points, packs and unpacks their fields, and shows, hides, selects or removes them. Hit points
 * arrive either through the maker armed by ArmHandleHook or, in MakeHandlesFromReport, from a
 * recorded report. Both ways end in MakeHandleSet, which refreshes the piece's handles when it
 * finds some and appends them otherwise. A handle is found again by shape id, system and number.
 * The tool state held here steers styles, selection and the reports searched, so it has to be
 * current before handles are made or shown.
 */
#include "Scv/SmartShapes/SmartShapeHandles.h"

#include "Mensor/Graf/Drvr/Notation/ReportObjects/IMTReport.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/MultiPointReports.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Output/GState.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Views/PageView.h"

#include <cmath>
#include <numbers>

namespace {

// The display key is the handle's report id, which the draggers leave out of their clean copy.
inline constexpr int kSmartShapeHandleDisplayKeyValue = 6;

// Where a smart-shape handle keeps its fields among the handle's key words.
namespace SmartShapeHandleKey {
inline constexpr int Class = 0, Center = 1, System = 2, StartStaff = 3, Direction = 4;
} // namespace SmartShapeHandleKey

// The order of a table matters as well as its pairs: MakeHandleSet styles a new handle by its
// index, so the main handle (3) has to stay first in the sets that have one.
struct HandleSlot {
    int16_t number;
    int16_t hitPoint;
};

// The handles of each set, in the order they are made: number at hit point. The hairpin's opening handle (number
// 0 here) is told 7 or 8 by where hit point 2 lies.
constexpr HandleSlot kSlurSlots[] = {{3, 0}, {2, 1}, {5, 2}, {6, 3}, {4, 4}, {1, 5}};
constexpr HandleSlot kLineSlots[] = {{3, 0}, {2, 1}, {1, 2}};
constexpr HandleSlot kHairpinSlots[] = {{3, 0}, {2, 1}, {0, 2}, {1, 3}};
constexpr HandleSlot kBendHatSlots[] = {{3, 0}, {2, 1}, {9, 2}, {1, 3}};
constexpr HandleSlot kBendCurveSlots[] = {{3, 0}, {2, 1}, {1, 2}};
constexpr HandleSlot kWordExtensionSlots[] = {{2, 0}};

// The count has to equal the length of the slots table, since MakeHandleSet walks the bare pointer
// by it. A count of 0 stands for no set.
struct HandleSetLayout {
    int16_t handleClass;
    const HandleSlot* slots;
    int count;
    // The slur, bend-hat and bend-curve handles carry the piece's direction.
    bool directed;
};

HandleSetLayout LayoutOfSet(SmartShapeHandleSet set) {
    switch (set) {
    case SmartShapeHandleSet::Slur:
        return {SmartShapeHandleClass::Slur, kSlurSlots, 6, true};
    case SmartShapeHandleSet::Line:
        return {SmartShapeHandleClass::Line, kLineSlots, 3, false};
    case SmartShapeHandleSet::Hairpin:
        return {SmartShapeHandleClass::Hairpin, kHairpinSlots, 4, false};
    case SmartShapeHandleSet::BendHat:
        return {SmartShapeHandleClass::BendHat, kBendHatSlots, 4, true};
    case SmartShapeHandleSet::BendCurve:
        return {SmartShapeHandleClass::BendCurve, kBendCurveSlots, 3, true};
    case SmartShapeHandleSet::WordExtension:
        return {SmartShapeHandleClass::WordExtension, kWordExtensionSlots, 1, false};
    case SmartShapeHandleSet::None:
        break;
    }
    return {0, nullptr, 0, false};
}

// Asked only for types GetHandleSet has not matched itself. Beside the listed values the range 29
// to 37 counts as lines, so 37 gives true and 38 false.
bool IsLineSetType(int16_t type) {
    switch (type) {
    case 4:
    case 5:
    case 14:
    case 17:
    case 20:
    case 21: // octave lines and trills
    case 6:
    case 7:
    case 10:
    case 11:
    case 12:
    case 13:
    case 18:
    case 19:
    case 22:
    case 23:
    case 25:
    case 26:
        return true;
    default:
        return type >= 29 && type <= 37;
    }
}

// x2 and y2 keep the position in report units, x and y the device position relative to the draw
// origin. Offset is given the difference from where the handle stands now, so a reused handle
// lands on the new spot: window x 300, origin 20 and h.x 250 give a shift of 30 and h.x 280.
void PlaceHandle(SELECTIONS& h, int32_t pageX, int32_t pageY) {
    const POINT window = ReportPointToWindow(pageX, pageY);
    const POINT origin = GetCurrentReportTable().DrawOrigin();
    h.x2 = pageX, h.y2 = pageY;
    h.Offset(window.x - origin.x - h.x, window.y - origin.y - h.y);
}

// The index of the first handle of the shape on the system, -1 when none.
int FindShapeSystemHandle(const SelectionHandleList& list, int16_t shapeId, int16_t system) {
    // An entry of kind 0 ends the search just as the end of the list does.
    for (int i = 0; i < list.GetCount() && list[i].kind != 0; ++i) {
        const SELECTIONS& h = list[i];
        if (IsSmartShapeHandle(h) && h.keyLow == shapeId && h.keys[SmartShapeHandleKey::System] == system)
            return i;
    }
    return -1;
}

// Tests the visible flag, not the style. Handles given the Hidden style keep the flag, so they are
// still visited here and ShowShapeHandles can bring them back.
template <class Visit> void ForEachShownSmartShapeHandle(Visit visit) {
    SelectionHandleList* list = GetHandleList();
    if (!list)
        return;
    for (int i = 0; i < list->GetCount() && (*list)[i].kind != 0; ++i)
        if ((*list)[i].visible && IsSmartShapeHandle((*list)[i]))
            visit((*list)[i]);
}

// The one copy of the state. It is written through GetSmartShapeHandleToolState and read afresh by
// the helpers below, so a change counts from the next handle made or shown.
SmartShapeHandleToolState handleToolState;

bool ShapeToolDelegated() {
    return handleToolState.delegated;
}
bool ShapeLyricRequest() {
    return handleToolState.lyricRequest;
}
// Without a tool host the view counts as a page view, where a remembered word extension is matched
// by system too.
bool ShapeViewIsPage() {
    ToolHost* host = GetToolHost();
    return !host || host->CurrentViewMode() == ViewMode::Page;
}

} // namespace

// The arcsine covers only -pi/2 to pi/2, so the signs of dx and dy pick the quadrant. From (0,0)
// to (0,100) the angle is 1.570796, coded 157079 plus the bit; to (-100,0) it is pi, coded 314159;
// to (100,-100) it is -0.785398 + 2pi = 5.497787, coded 549778. No angle exceeds 628318, far below
// kSlurAngleCodeBit, so bit and angle never mix.
int32_t SlurAngleCode(EPOINT start, EPOINT end) {
    const double dx = double(end.x) - start.x, dy = double(end.y) - start.y;
    // Returning here for coinciding points also keeps the division below from being 0 by 0.
    if (dy == 0 && (dx > 0 || dx == 0))
        return 0;
    constexpr double twoPi = 2 * std::numbers::pi;
    double a = std::asin(dy / std::hypot(dx, dy));
    if (dx < 0)
        a = std::numbers::pi - a;
    else if (dy < 0)
        a += twoPi;
    a = std::fmod(a, twoPi);
    if (a < 0)
        a += twoPi;
    const int32_t code = static_cast<int32_t>(a * 100000) | kSlurAngleCodeBit;
    // An angle under 0.00001 truncates to 0 and is returned as plain 0, like a level line to the
    // right: dx 200000 with dy 1 gives 0.000005.
    return code == kSlurAngleCodeBit ? 0 : code;
}

SmartShapeHandleSet GetHandleSet(const SmartShapeRecord& shape) {
    // Without the TypeValid flag the type number is not consulted at all.
    if (!(shape.flags & SmartShapeFlag::TypeValid))
        return SmartShapeHandleSet::None;
    const int16_t type = shape.shapeType;
    switch (type) {
    case 0:
    case 1:
    case 8:
    case 9:
    case 15:
    case 16:
        return SmartShapeHandleSet::Slur;
    case 2:
    case 3:
        return SmartShapeHandleSet::Hairpin;
    case 27:
        return SmartShapeHandleSet::BendHat;
    case 28:
        return SmartShapeHandleSet::BendCurve;
    case SmartShapeType::WordExtension:
        return SmartShapeHandleSet::WordExtension;
    default:
        return IsLineSetType(type) ? SmartShapeHandleSet::Line : SmartShapeHandleSet::None;
    }
}

bool IsSmartShapeHandle(const SELECTIONS& h) {
    return h.kind == kSmartShapeHandleKind;
}

SmartShapeHandleToolState& GetSmartShapeHandleToolState() {
    return handleToolState;
}

SmartShapeHandleFields GetSmartShapeHandleFields(const SELECTIONS& h) {
    SmartShapeHandleFields f;
    f.shapeId = h.keyLow;
    f.handleClass = h.keys[SmartShapeHandleKey::Class];
    f.number = h.subKey;
    f.centerNum = h.keys[SmartShapeHandleKey::Center];
    f.system = h.keys[SmartShapeHandleKey::System];
    f.startStaff = h.keys[SmartShapeHandleKey::StartStaff];
    f.direction = h.keys[SmartShapeHandleKey::Direction];
    f.displayKey = h.values[kSmartShapeHandleDisplayKeyValue];
    return f;
}

// Writes identity and keys only. Style, selection and lock stay untouched, which lets
// MakeHandleSet refresh a reused handle without losing its state.
void SetSmartShapeHandleFields(SELECTIONS& h, const SmartShapeHandleFields& f) {
    h.kind = kSmartShapeHandleKind;
    h.SetItemKey(static_cast<uint16_t>(f.shapeId));
    h.subKey = f.number;
    h.keys[SmartShapeHandleKey::Class] = f.handleClass;
    h.keys[SmartShapeHandleKey::Center] = f.centerNum;
    h.keys[SmartShapeHandleKey::System] = f.system;
    h.keys[SmartShapeHandleKey::StartStaff] = f.startStaff;
    h.keys[SmartShapeHandleKey::Direction] = f.direction;
    h.values[kSmartShapeHandleDisplayKeyValue] = f.displayKey;
}

int16_t GetEditHandleNumber(const SELECTIONS& h) {
    if (!IsSmartShapeHandle(h))
        return 0;
    const int16_t handleClass = h.keys[SmartShapeHandleKey::Class];
    if (handleClass == SmartShapeHandleClass::WordExtension)
        return SmartShapeHandleNumber::EndEnd;
    // The comparison relies on the classes Slur (2) to BendCurve (6) being consecutive, with
    // WordExtension (7) handled above.
    return handleClass >= SmartShapeHandleClass::Slur && handleClass <= SmartShapeHandleClass::BendCurve ? h.subKey : 0;
}

// Works in two passes: the first makes sure the piece has handles, the second writes fields,
// position and aux data in table order. Handles found in the list keep their style, lock and
// selection, so drawing the piece again does not disturb the editing. A piece's handles have to
// stand together in the list, because the second pass takes the entries that follow the first one
// without comparing their keys.
void MakeHandleSet(SmartShapeHandleSet set, int16_t shapeId, int16_t startStaff, int16_t system, int16_t centerNum,
                   int16_t direction, const SCVLIST<EPOINT>& hitPoints, int32_t displayKey) {
    SelectionHandleList* list = GetHandleList();
    const HandleSetLayout layout = LayoutOfSet(set);
    if (!list || layout.count == 0 || hitPoints.GetSize() == 0)
        return;
    // A drawer that reports fewer points than the set needs gets no handles rather than misplaced ones.
    for (int i = 0; i < layout.count; ++i)
        if (layout.slots[i].hitPoint >= hitPoints.GetSize())
            return;

    int first = FindShapeSystemHandle(*list, shapeId, system);
    if (first < 0) {
        // Taken before the inserts, so it is the index of the first appended handle and the second
        // pass can use first + i.
        first = list->GetCount();
        for (int i = 0; i < layout.count; ++i) {
            SELECTIONS made;
            // Number and direction are only placeholders here; the second pass fills them in.
            SetSmartShapeHandleFields(made, SmartShapeHandleFields{shapeId, layout.handleClass, 0, centerNum, system,
                                                                   startStaff, 0, displayKey});
            // The single handle of this set is shown at once, and selected again when its shape is
            // the remembered one. Outside page view the system does not have to match.
            if (set == SmartShapeHandleSet::WordExtension) {
                made.style = SmartShapeHandleStyle::Shown;
                made.selected = shapeId == handleToolState.rememberedShape &&
                                (system == handleToolState.rememberedSystem || !ShapeViewIsPage());
            } else if (i == 0) {
                made.style = ShapeToolDelegated() ? SmartShapeHandleStyle::Hidden : SmartShapeHandleStyle::Shown;
            } else {
                // Stays hidden and locked until ShowShapeHandles is called for this shape and
                // system.
                made.style = SmartShapeHandleStyle::Hidden;
                made.locked = true;
            }
            if (!list->InsertHandle(-1, made))
                return;
        }
    }

    // One aux record serves the whole set. A slur's angle runs from hit point 5, where handle 1
    // (start) sits, to hit point 1, where handle 2 (end) sits; the other sets leave it 0.
    SmartShapeAuxData aux;
    aux.scaleX = GetGState().xZoom;
    aux.scaleY = GetGState().yZoom;
    if (set == SmartShapeHandleSet::Slur)
        aux.angle = SlurAngleCode(hitPoints[5], hitPoints[1]);
    for (int i = 0; i < layout.count; ++i) {
        // With 10 handles in the list and first at 8, a slur needs indices 8 to 13, so 10 to 13
        // are added one by one.
        if (first + i >= list->GetCount()) {
            // The reused run ends early: the missing handles are appended hidden.
            SELECTIONS made;
            made.kind = kSmartShapeHandleKind;
            made.style = SmartShapeHandleStyle::Hidden;
            made.locked = true;
            if (!list->InsertHandle(-1, made))
                return;
        }
        // Fetched after the possible insert and anew in each round, so no reference is held across
        // a change of the list.
        SELECTIONS& h = (*list)[first + i];
        const HandleSlot slot = layout.slots[i];
        const EPOINT at = hitPoints[slot.hitPoint];
        int16_t number = slot.number;
        SetSmartShapeHandleFields(h, SmartShapeHandleFields{shapeId, layout.handleClass, number, centerNum, system,
                                                            startStaff, layout.directed ? direction : int16_t{0},
                                                            displayKey});
        h.visible = true;
        PlaceHandle(h, at.x, at.y);
        if (set == SmartShapeHandleSet::Hairpin && number == 0) {
            // The opening handle sits one handle size beside its hit point, on the side away from the nearer end.
            const EPOINT p1 = hitPoints[1], p3 = hitPoints[3];
            // With hit point 2 at x 1000, point 1 at 1040 and point 3 at 200, 40 < 800 makes it
            // OpeningLeft (7), shifted by minus one handle size. Equal distances give OpeningRight
            // (8).
            const bool nearFirst = std::abs(at.x - p1.x) < std::abs(at.x - p3.x);
            number = nearFirst ? SmartShapeHandleNumber::OpeningLeft : SmartShapeHandleNumber::OpeningRight;
            h.subKey = number;
            const POINT origin = GetCurrentReportTable().DrawOrigin();
            const int32_t deviceX = h.x + (nearFirst ? -GetHandleSizeX() : GetHandleSizeX());
            h.Offset(deviceX - h.x, 0);
            // The shift was made in device units, so the report position is worked out again, with
            // the draw origin added back to get a window point. y2 stays as PlaceHandle set it,
            // since only x moved.
            h.x2 = WindowPointToReportUnits(POINT{deviceX + origin.x, h.y + origin.y}).x;
        }
        h.SetAuxData(aux);
    }
}

// This maker and the five after it only fix the set, so that ArmHandleHook can put each into its
// own hook. Sets without a direction pass 0.
void MakeSlurHandles(int16_t shapeId, int16_t startStaff, int16_t system, int16_t centerNum, int16_t direction,
                     const SCVLIST<EPOINT>& hitPoints, int32_t displayKey) {
    MakeHandleSet(SmartShapeHandleSet::Slur, shapeId, startStaff, system, centerNum, direction, hitPoints, displayKey);
}

void MakeLineHandles(int16_t shapeId, int16_t startStaff, int16_t system, int16_t centerNum,
                     const SCVLIST<EPOINT>& hitPoints, int32_t displayKey) {
    MakeHandleSet(SmartShapeHandleSet::Line, shapeId, startStaff, system, centerNum, 0, hitPoints, displayKey);
}

void MakeHairpinHandles(int16_t shapeId, int16_t startStaff, int16_t system, int16_t centerNum,
                        const SCVLIST<EPOINT>& hitPoints, int32_t displayKey) {
    MakeHandleSet(SmartShapeHandleSet::Hairpin, shapeId, startStaff, system, centerNum, 0, hitPoints, displayKey);
}

void MakeBendHatHandles(int16_t shapeId, int16_t startStaff, int16_t system, int16_t centerNum, int16_t direction,
                        const SCVLIST<EPOINT>& hitPoints, int32_t displayKey) {
    MakeHandleSet(SmartShapeHandleSet::BendHat, shapeId, startStaff, system, centerNum, direction, hitPoints,
                  displayKey);
}

void MakeBendCurveHandles(int16_t shapeId, int16_t startStaff, int16_t system, int16_t centerNum, int16_t direction,
                          const SCVLIST<EPOINT>& hitPoints, int32_t displayKey) {
    MakeHandleSet(SmartShapeHandleSet::BendCurve, shapeId, startStaff, system, centerNum, direction, hitPoints,
                  displayKey);
}

void MakeWordExtensionHandles(int16_t shapeId, int16_t startStaff, int16_t system, int16_t centerNum,
                              const SCVLIST<EPOINT>& hitPoints, int32_t displayKey) {
    MakeHandleSet(SmartShapeHandleSet::WordExtension, shapeId, startStaff, system, centerNum, 0, hitPoints, displayKey);
}

namespace {

// The report id goes along as an argument of its own because it becomes the display key of the
// handles.
template <class Visit> void ForEachRecordedShapePiece(Visit visit) {
    const MultiPointReportLists& lists = GetCurrentReportTable().multiPoint;
    const bool lyricRequest = ShapeLyricRequest();
    // During a lyric request only lyric shapes are looked up; otherwise only the others.
    if (lyricRequest) {
        for (const Lyric_Att_Smartshape_Object& r : lists.lyricShapes)
            visit(static_cast<const Smartshape_Object&>(r), r.reportId);
        return;
    }
    for (const Note_Att_Smartshape_Object& r : lists.noteShapes)
        visit(static_cast<const Smartshape_Object&>(r), r.reportId);
    for (const Entry_Att_Smartshape_Object& r : lists.entryShapes)
        visit(static_cast<const Smartshape_Object&>(r), r.reportId);
    for (const Meas_Att_Smartshape_Object& r : lists.measureShapes)
        visit(static_cast<const Smartshape_Object&>(r), r.reportId);
}

} // namespace

// The first matching report wins; the visitor cannot stop the walk, so the made flag turns the
// remaining calls into no-ops. A centerNum of 0 matches any report of the piece, and the handles
// carry the centerNum passed in, not the report's. True means that a report matched, even if it
// held too few hit points for the set.
bool MakeHandlesFromReport(const SmartShape& shape, int16_t system, int16_t centerNum) {
    const SmartShapeHandleSet set = GetHandleSet(shape);
    if (set == SmartShapeHandleSet::None || shape.id == 0)
        return false;
    bool made = false;
    ForEachRecordedShapePiece([&](const Smartshape_Object& r, int32_t marker) {
        if (made || r.shapeId != shape.id || r.system != system || (centerNum != 0 && r.centerNum != centerNum))
            return;
        MakeHandleSet(set, shape.id, shape.startTerm.staff, system, centerNum, static_cast<int16_t>(r.direction),
                      r.hitPoints, marker);
        made = true;
    });
    return made;
}

// For a shape of no set it returns before SetSmartShapeHandleHooks, so hooks armed earlier stay as
// they are.
bool ArmHandleHook(const SmartShapeRecord& shape) {
    SmartShapeHandleHooks hooks;
    switch (GetHandleSet(shape)) {
    case SmartShapeHandleSet::Slur:
        hooks.slur = MakeSlurHandles;
        break;
    case SmartShapeHandleSet::Line:
        hooks.line = MakeLineHandles;
        break;
    case SmartShapeHandleSet::Hairpin:
        hooks.hairpin = MakeHairpinHandles;
        break;
    case SmartShapeHandleSet::BendHat:
        hooks.bendHat = MakeBendHatHandles;
        break;
    case SmartShapeHandleSet::BendCurve:
        hooks.bendCurve = MakeBendCurveHandles;
        break;
    case SmartShapeHandleSet::WordExtension:
        hooks.wordExtension = MakeWordExtensionHandles;
        break;
    case SmartShapeHandleSet::None:
        return false;
    }
    SetSmartShapeHandleHooks(hooks);
    return true;
}

void DisarmHandleHooks() {
    DisarmSmartShapeHandleHooks();
}

// Runs over all shapes and systems, not just the piece edited last. Main handles keep their style
// and selection.
void HideSecondaryHandles() {
    ForEachShownSmartShapeHandle([](SELECTIONS& h) {
        // A word extension's one handle, at its end, is the handle it is taken by.
        if (h.subKey == SmartShapeHandleNumber::Main ||
            h.keys[SmartShapeHandleKey::Class] == SmartShapeHandleClass::WordExtension)
            return;
        h.style = SmartShapeHandleStyle::Hidden;
        h.selected = false;
        h.locked = true;
    });
}

void ShowShapeHandles(int16_t system, int16_t shapeId) {
    // Has to come first: it clears the piece edited before, and run after the loop it would hide
    // the handles just shown. It also deselects, so SelectActiveHandle belongs after this
    // function.
    HideSecondaryHandles();
    const bool lyricRequest = ShapeLyricRequest();
    ForEachShownSmartShapeHandle([&](SELECTIONS& h) {
        if (h.keyLow != shapeId || h.keys[SmartShapeHandleKey::System] != system)
            return;
        // Outside a lyric request a word extension's handle, being number 2, gets the Secondary
        // style.
        h.style = h.subKey == SmartShapeHandleNumber::Main || lyricRequest ? SmartShapeHandleStyle::Shown
                                                                           : SmartShapeHandleStyle::Secondary;
        h.locked = false;
    });
}

// The handle is marked before it is copied, so the copy is selected too. A handle with the Hidden
// style can match, and selections made earlier are not cleared. Returns null, with the copy
// untouched, when nothing matches.
SELECTIONS* SelectActiveHandle(int16_t shapeId, int16_t system, int16_t number, SELECTIONS* copy) {
    SELECTIONS* found = nullptr;
    ForEachShownSmartShapeHandle([&](SELECTIONS& h) {
        if (!found && h.keyLow == shapeId && h.keys[SmartShapeHandleKey::System] == system && h.subKey == number)
            found = &h;
    });
    if (found) {
        found->selected = true;
        if (copy)
            *copy = *found;
    }
    return found;
}

// Adds one key per matching handle in list order, without looking for duplicates or clearing the
// vector. Outside a lyric request a word extension adds nothing, as it has no handle numbered 3.
void CollectShapeDisplayKeys(int16_t shapeId, std::vector<int32_t>& keys) {
    const bool lyricRequest = ShapeLyricRequest();
    ForEachShownSmartShapeHandle([&](SELECTIONS& h) {
        if (h.keyLow == shapeId && (lyricRequest || h.subKey == SmartShapeHandleNumber::Main))
            keys.push_back(h.values[kSmartShapeHandleDisplayKeyValue]);
    });
}

void RemoveShapeHandles(int16_t shapeId) {
    SelectionHandleList* list = GetHandleList();
    if (!list)
        return;
    // Going backwards keeps the indices still to be visited valid when a handle is taken out.
    // Unlike the other walks, this one passes entries of kind 0 and takes handles that are not
    // visible.
    for (int i = list->GetCount() - 1; i >= 0; --i) {
        const SELECTIONS& h = (*list)[i];
        if (IsSmartShapeHandle(h) &&
            (shapeId == -1 || h.keyLow == shapeId || static_cast<uint16_t>(h.keyLow) == 0xFFFF))
            list->RemoveHandle(i);
    }
}
