#pragma once
// The staff tool's handles and operations: a handle for every staff (at the first measure of each system in page
// view), every drawn staff name and every group (its name and the two ends of its bracket); staves added, deleted,
// dragged and nudged; names dragged, nudged and reset; groups made, edited in their dialog, deleted and their
// brackets moved; staff styles applied and cleared over the selected measures.

#include "Mensor/Graf/Drvr/Layout/Measures/MeasPoint.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffStyle.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SelectionHandles.h"
#include "Platform/Mfc/WinUser.h"

#include <cstdint>
#include <vector>

class GdiDC;
struct HitList_Item;
class ScvDragHelper;
class ScvRegion;
class TM_MOUSECLICK_DATA;

namespace StaffHandleKind {
inline constexpr int16_t Staff = 159;
inline constexpr int16_t Group = 1057;
inline constexpr int16_t OptimizationGroup = 18515;
// Name handles take the tag of the name's position record.
inline constexpr int16_t AbbrvName = 179, GroupAbbrvName = 180, FullName = 181, GroupFullName = 182;
} // namespace StaffHandleKind

// The parts of a group's handles.
namespace GroupHandlePart {
inline constexpr int16_t Name = 0, BracketTop = 1, BracketBottom = 2;
} // namespace GroupHandlePart

// Outside page view the handles have no system.
inline constexpr int16_t kNoStaffSystem = -9;

// The undo captions of the staff tool.
namespace StaffToolCaption {
inline constexpr int32_t CopyStylesToParts = 6031;
inline constexpr int32_t NewGroup = 5101, DragStaves = 5102, NewStaffAtPoint = 5103, DeleteStaves = 5104,
                         NudgeStaves = 5105, AddStaves = 5106, DeleteGroups = 5110, GroupDialog = 5111,
                         GroupDrag = 5112, NameDrag = 5113, ResetPositions = 5116, GroupCancelled = 5117,
                         RemoveBrackets = 5278, DeleteGroupsFromMenu = 5279, ClearStaffStyles = 5952,
                         DeleteSpecialStaff = 55076, AddSpecialStaff = 55077;
} // namespace StaffToolCaption

// The staff tool's commands (its menu, its context menus).
namespace StaffToolCommand {
// The overlay's context menus: a band's, and the one of the score beside the bands with a style for each item
// from the first style item up.
inline constexpr int32_t FirstStyleItem = 54011;
} // namespace StaffToolCommand

// Where the handle keys live: a staff handle keyHigh = its list (the system in page view), subKey = its slot,
// keys[0] = the system, keys[1] = the staff, keys[2] = 1 for the special staff; a name handle keyHigh = the position
// record's cmper, keyLow = the system, keys[1] = the staff, keys[2] = the slot; a group handle keyHigh = its list,
// keyLow = the group, subKey = the part, keys[0] = the system, keys[1] = 1 for an abbreviated name. values[0] marks the
// primary of companions.
inline bool IsStaffHandle(const SELECTIONS& h) {
    return h.kind == StaffHandleKind::Staff;
}
inline bool IsNameHandle(const SELECTIONS& h) {
    return h.kind >= StaffHandleKind::AbbrvName && h.kind <= StaffHandleKind::GroupFullName;
}
inline bool IsGroupHandle(const SELECTIONS& h) {
    return h.kind == StaffHandleKind::Group;
}
inline int16_t HandleStaff(const SELECTIONS& h) {
    return h.keys[1];
}
inline int16_t HandleSystem(const SELECTIONS& h) {
    return h.keys[0];
}

// Whether the tool works for the selection tool (its handles hit but not drawn).
void SetStaffToolDelegated(bool delegated);
bool IsStaffToolDelegated();

// 13.214: building and selecting handles.
void BuildStaffToolHandles();
void SelectMatchingNameHandles();
void SelectMatchingGroupHandles();
void DeselectGroupHandles();
void DeselectNonGroupHandles();
std::vector<SELECTIONS*> SelectedStaffToolHandles(int16_t kind);
SELECTIONS* FirstSelectedStaffToolHandle();
// Whether a staff handle is the third view's special staff; whether it is the one staff handle selected.
bool IsSpecialStaffHandle(const SELECTIONS& h);
bool OnlySpecialStaffSelected();
// The score's slot of a staff handle's staff.
int ScoreSlotOfHandle(const SELECTIONS& handle);
// The list the view shows: the page view's, else the scroll view's.
uint16_t StaffToolViewList();
// The staff handles selected where the region holds their staves (in page view over their system's measures).
void SelectHandlesFromRegion();
// The handles of a reported staff name (in every system), group name or bracket (its top end, or both ends)
// selected, the handles built anew first.
void SelectReportedStaffToolItem(const HitList_Item& item, bool bothBracketEnds);
// The region from a pressed staff handle in page view (its system's measures, every measure on a double-click,
// widened with Shift); outside page view the region is cleared.
void RegionFromStaffHandle(const SELECTIONS& handle, bool shift, bool doubleClick);
// Scroll view: the selected staves over every measure.
void RegionFromSelectedStaves();
void ExtendRegionToLastStaff(ScvRegion& region);

// 13.213: staves.
// A special staff (kind 1, numbered from 32000 down, the special staff record) at the slot of the third view's list
// (0 appends); its number, 0 when none could be made.
int16_t AddSpecialStaff(int slot);
// One undo step: count staves at the slot each the separation below the one above, or with special the special staff
// at the slot of the third view's list; the last staff made, 0 when none.
int16_t AddStavesCommand(int count, int32_t separation, int slot, bool special = false);
// Without a special staff, adds it and shows the third view; with one, removes it when asked. Whether one changed.
bool ToggleSpecialStaff(bool remove);
bool AddStaffAtPoint(const TM_MOUSECLICK_DATA& click);
bool DeleteSelectedStaves(bool closeGaps);
bool DeleteStaffToolItems(bool deleteStaves, bool regionTest);
// The undo caption of deleting the selected staves: the special staff's when it is the one selected.
int32_t DeleteStavesCaption();
bool StaffHandleClick(const TM_MOUSECLICK_DATA& click, SELECTIONS& handle);
bool NudgeStaffToolItems(int32_t key);
// The region's staves moved by MVPU (up), in the view's list or in each system of the region that shows a selected
// staff; a move of the top staff moves its system.
bool MoveSelectedStaves(int32_t delta);
// How far (MVPU) the region's staves may move up (from 0 up) and down (from 0 down).
void GetStaffDragLimits(int32_t& up, int32_t& down);
// The separations of the region's staves in the edited list given to the region's other systems; with shiftBelow
// the staves below the last changed one move with it.
bool CopySpacingToOtherSystems(const ScvRegion& region, uint16_t editedList, bool shiftBelow);
// The staff systems of the region's first and last measures, the layout brought up to date once when one is missing.
bool SystemRangeOfRegion(const ScvRegion& region, int16_t& first, int16_t& last);
// Whether the page is drawn again at each move of a staff drag (on at start-up), and whether a staff drag runs.
bool StaffDragLiveRedraw();
void SetStaffDragLiveRedraw(bool on);
bool IsStaffDragRunning();
bool OpenStaffAttributes(int slot);
bool OpenStaffAttributesOfSelection();
// The staff systems that hold the region's measures: their staves of the region that are empty there leave them
// (hide), or every staff of the region comes back into them; one undo step with the layout brought up to date.
// False when nothing changed.
bool ShowOrHideEmptyStavesOfRegion(bool hide);

// 13.212: groups.
bool AddGroupFromSelection();
bool EditGroupAtSelection();
bool OpenGroupDialog(int16_t group);
bool DeleteSelectedGroups();
bool RemoveSelectedBrackets();
bool GroupHandleClick(const TM_MOUSECLICK_DATA& click, SELECTIONS& handle);
// The selected group handles moved by MVPU (x right, y up).
bool MoveGroupHandles(int32_t dx, int32_t dy);
// The drag of the selected group or name handles for the selection tool: an outline from the start rectangle, the
// move at the release as one undo step.
ScvDragHelper* NewGroupDragHelper(const RECT& start);
ScvDragHelper* NewNameDragHelper(const RECT& start);
// What a drag of name or group handles does: the move snapped as handles of the kind snap, the undo step's caption,
// and the move of the selected handles (MVPU, x right, y up; true when the score changed).
struct StaffHandleDrag {
    int16_t kind;
    int32_t caption;
    bool (*move)(int32_t dx, int32_t dy);
};
ScvDragHelper* NewStaffHandleDragHelper(const RECT& start, const StaffHandleDrag& drag);
// A press on a selected name or group handle tracked as its drag; the staff tool follows when the score changed.
void TrackStaffHandleDrag(const TM_MOUSECLICK_DATA& click, const SELECTIONS& handle, const StaffHandleDrag& drag);
bool ResetGroupPositions();

// 13.211: names.
bool NameHandleClick(const TM_MOUSECLICK_DATA& click, SELECTIONS& handle);
bool MoveNameHandles(int32_t dx, int32_t dy);
// Backspace: the selected names and groups back at their default places.
bool ResetStaffToolPositions();

// Staff styles over the selected measures (the region, else the selected staves over the whole piece), in the
// parts a part mode names: the score, the linked parts, both, or only the current part or score.
inline constexpr int kStylePartModeScore = 1, kStylePartModeParts = 2, kStylePartModeAll = 3, kStylePartModeCurrent = 4;
bool ApplyStaffStyleToRegion(bool currentPartOnly, int16_t style);
// The selected overlay bands' assignments deleted, then the styles of the selected measures cleared.
bool ClearStaffStyles(int partMode);
// The assignments of the region's staves cut out of its measures (open-ended when it reaches the last measure), in
// the parts the part mode names; whether any changed.
bool ClearStaffStylesInRegion(const SCVREGION& region, int partMode);
// The staff's assignments cut out of the range in the score or the linked parts the part mode names.
bool ClearStaffStyleRangeInParts(int16_t staff, const MeasPointRange& range, int partMode);
// Every staff-style assignment of the document cleared, in the score and every linked part (no undo step of its own).
bool ClearAllStaffStyles();
bool RunStyleMenuCommand(int32_t command);

// One band of the staff-style overlay: a staff-style assignment as the drawn page shows it, one rectangle (1/64 MVPU,
// y up) for each system it crosses.
struct STYLEASSIGNSTUFF {
    int16_t style = 0;
    MeasPointRange range = MeasPointRange::WholePiece();
    std::vector<RECT> rects;
    bool selected = false;
    int16_t staff = 0;
    int16_t index = 0; // of the assignment in the staff's list
};

// The staff-style overlay: a band over its staff for every assignment the drawn page shows; one for the program.
class STAFFSTYLELIST {
public:
    // The bands of the drawn page built again (a band built again stays selected).
    void Build();
    // The bands over the page image; nothing while the tool is delegated.
    void Draw(GdiDC& memory) const;
    // The bands taken off and the page shown without them.
    void Erase();
    // Bands under the point selected (with Shift toggled), others deselected unless Shift; whether any changed.
    bool SelectAtPoint(POINT point, bool shift);
    // Every band deselected, the view repainted when one was selected.
    void DeselectAll();
    // The style, or the assignment and its staff, of the last band under the point (0 or false: none).
    int16_t StyleAtPoint(POINT point) const;
    bool AssignmentAtPoint(POINT point, StaffStyleAssign& assign, int16_t& staff) const;
    // The index and style of the first selected band; false when none is.
    bool FirstSelected(int& index, int16_t& style) const;

    std::vector<STYLEASSIGNSTUFF> elements;
    bool built = false;
    bool shown = true;
    bool names = true;
};
STAFFSTYLELIST& GetStaffStyleList();

bool StaffStylesShown();
bool StaffStyleNamesShown();
// The bands shown or hidden (names false), or their names.
void ToggleStaffStylesShown(bool names);
void BuildStaffStyleOverlay();
void ClearStaffStyleOverlay();
// Whether the overlay shows the bars of instrument changes too (the debug menu's switch, off at start-up); a change
// builds a shown overlay again and repaints the view.
bool ShowStyleBars();
void SetShowStyleBars(bool on);
bool IsStaffStyleOverlayBuilt();
bool SelectStaffStylesAtPoint(POINT point, bool shift);
void DeselectStaffStyles();
int16_t StaffStyleAtPoint(POINT point);
int16_t FirstSelectedStaffStyle();
bool AnyStaffStyleSelected();
// A click's share of the overlay: true when the click is done with.
bool StyleOverlayClick(const TM_MOUSECLICK_DATA& click);
bool DeleteSelectedStyleAssignments(int partMode);
bool CopySelectedStylesToAllParts();
// The bands painted over the view's image.
void PaintStaffStyleBands(GdiDC& memory);

// A drag of the selected handles by device pixels, lengthened or shortened so that the first selected handle of the
// kind lands on the grid or a guide of its system's page (page view only).
POINT SnappedStaffToolMove(int16_t kind, int32_t dx, int32_t dy);
// The same for one handle.
POINT SnappedHandleMove(const SELECTIONS& handle, int32_t dx, int32_t dy);

// The views drawn again and the handles built anew after a change.
void AfterStaffToolChange();
HWND StaffToolOwner();
