#pragma once
// Measure selection by mouse and keyboard: a click on a staff-measure, a band over measures, a click or band
// beside the staves (whole staff rows), Shift-click to extend, Alt-click to widen to whole measures and then all
// staves, Ctrl-click to place the selection, and a press inside the selection that drags the measures to a drop
// point (MeasDragMover). Shift with the navigation keys extends or shrinks the selection. Positions picked with the
// mouse snap to entries and the beat grid; every change takes the old highlight off and shows the new one.

#include "Mensor/File/Stores/SelectionRegion.h"
#include "Platform/Mfc/WinUser.h"
#include "Scv/Tools/TrackMouse.h"

#include <cstdint>

class TM_KEYDOWN_DATA;
class TM_MOUSECLICK_DATA;

// The region of every staff-measure report whose frame meets the rectangle (special staves skipped, the beat staff
// unless asked): smallest and largest measure and slot, whole measures; reports of another list move the region to
// the score's list. False (region emptied) when nothing was met.
bool RegionFromRect(SCVREGION& region, const RECT& rect, bool includeBeatStaff);
// The same, with the start and end positions under the band's left and right edges when asked and the band is wider
// or taller than 5 pixels; false when the result is empty or invalid (then emptied).
bool RegionFromRectPositions(SCVREGION& region, const RECT& rect, bool usePositions, bool includeBeatStaff);
// Shift-click: the nearer edge moves to the point (snapped), the slot range takes in the point's slot, and with Alt
// every staff first.
void ExtendRegionToPoint(SCVREGION& region, const SCVMUSICPOINT& point, bool alt);
// Every measure of the staves the rectangle meets (or the clicked staff's when it meets none).
void SelectStaffRows(SCVREGION& region, const RECT& rect, int16_t clickedList, int16_t clickedSlot);
// Shift with Page Up, Page Down, End, Home or an arrow key on a non-empty region; whether the key was taken.
bool ExtendRegionByKey(SCVREGION& region, const TM_KEYDOWN_DATA& key, bool includeSpecial);
bool ExtendCurrentRegionByKey(const TM_KEYDOWN_DATA& key);

// In page view, where a multimeasure rest is drawn as its first measure: the rest's last measure for the measure it
// starts at, and a region that starts at such a measure from that measure's first music position. Any other
// measure, and any measure in the other views, stays.
int16_t LastMeasureOfMultimeasureRest(int16_t measure);
void SnapRegionStartToMultimeasureRest(SCVREGION& region);

// Drag-target modes of IsInsertAllowed.
inline constexpr int kDragModeTarget = 2;
// Whether the current tool lets a drop insert music (the mirror and MIDI tools in their own modes do not).
bool IsInsertTool();
bool IsInsertAllowed(int mode, bool flag);

// What a press of a measure-selecting tool did.
struct MeasureSelectResult {
    RECT band{};
    SCVMUSICPOINT drop{};
    HWND targetWindow = nullptr;
    bool alt = false;
};
// The press on the region at the client point; true only when the selection was dragged (or Ctrl-clicked) to a new
// place, given in the result.
bool SelectMeasuresAtPoint(SCVREGION& region, POINT click, bool shift, bool ctrl, bool wantDrop, bool noBand,
                           MeasureSelectResult& result);
// The same on the current region, which is stored back.
bool SelectMeasuresAtPointCurrent(POINT click, bool shift, bool ctrl, bool wantDrop, MeasureSelectResult& result);

// The edit-select tools' press: select, and copy the selection to where it was dragged or Ctrl-clicked as one undo
// step; whether the press was handled.
bool EditSelectMouseDown(const TM_MOUSECLICK_DATA& record);
// The edit-select tools' keys: Esc empties the selection, Backspace clears the selected music, Delete deletes selected
// whole measures of every staff (and clears any other selection), Shift with the navigation keys extends the selection;
// whether the key was taken.
bool EditSelectKeyDown(const TM_KEYDOWN_DATA& record);
// The selection becomes every measure of every staff of the view, its highlight following.
void SelectWholeDocument();

// The tracker of a measure drag: the selection's frames follow the mouse as inverting outlines, and the place where
// the music would land is framed as a target.
class MeasDragMover : public ScvTrackMouse {
public:
    MeasDragMover(const SCVREGION& source, POINT start);
    ~MeasDragMover() override;
    bool OnMove() override;
    // The snapped music point under the client point; false when no staff-measure lies under it.
    bool DropPointUnderMouse(POINT point, SCVMUSICPOINT& out) const;

    POINT pressPoint{};
    bool movedFar = false;
    POINT outlinePoint{};
    SCVREGION sourceRegion{};
    SCVREGION target{};
    int32_t sourceSpan = 0;
    HDC xorDC = nullptr;
};
