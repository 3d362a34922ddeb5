#pragma once
// The selection handles of the measure tool and what they do: a barline handle at the top right of every measure
// shown (a multimeasure-rest handle in the page view where a rest starts) changes the measure's width, optional
// extra-space handles change the room before and after its music; measure numbers are hidden, shown and reset for
// the selected measures. Every drag, nudge and command is one undo step.

#include "Mensor/File/Stores/SelectionRegion.h"
#include "Platform/Mfc/WinUser.h"

#include <cstdint>

struct SELECTIONS;
class Report_Object;
class TM_MOUSECLICK_DATA;

namespace MeasureHandleKind {
inline constexpr int16_t Barline = 176;
inline constexpr int16_t Rest = 175;
// Sub-kinds of a barline handle.
inline constexpr int16_t WidthHandle = 0;
inline constexpr int16_t FrontSpace = 1;
inline constexpr int16_t BackSpace = 2;
// Measure numbers: at their region's place, and with an individual position record.
inline constexpr int16_t NumberAtDefault = 164;
inline constexpr int16_t NumberWithRecord = 1055;
} // namespace MeasureHandleKind

// A measure is never dragged narrower than this (MVPU).
inline constexpr int16_t kMinimumMeasureWidth = 10;

// The score view of the current document window (null without one), and whether it shows the page view.
HWND MeasureToolView();
bool IsMeasurePageView();

// Closes the open edit: kept when something changed, else dropped (an edit that changed nothing leaves no step).
void CloseMeasureEdit(bool changed);

// The program option that adds the extra-space handles.
bool GetShowExtraSpaceHandles();
void SetShowExtraSpaceHandles(bool on);
// While the measure tool acts for the selection tool its handles are hit-tested but not drawn.
void SetMeasureHandlesDelegated(bool delegated);

// The handles of the current window built again from the staff-measures it shows, and shown.
void BuildMeasureHandles();
void ClearMeasureHandles(bool redraw);
// The view drawn again with its handles and selection.
void RedrawMeasureHandles();

bool IsBarlineHandle(const SELECTIONS& handle);
bool IsMeasureNumberHandle(const SELECTIONS& handle);
// The selected measure numbers moved by (dx, dy) MVPU (y upward) through their individual records, made where
// missing; whether any moved.
bool MoveMeasureNumbers(int32_t dx, int32_t dy);
// A measure-number handle pressed: selected (Shift toggles) and dragged, one undo step.
void DragMeasureNumbers(TM_MOUSECLICK_DATA& record, SELECTIONS& handle);
// The handle of a drawn measure number (its staff, measure, region and which of the two numbers); null for any other
// report or when none is built.
SELECTIONS* MeasureNumberHandleOfReport(const Report_Object* report);
// The handles built again with the measure number of the report alone selected, and drawn; true for a measure-number
// report.
bool SelectMeasureNumberOfReport(const Report_Object* report);
// The selected measure numbers moved by (dx, dy) MVPU (y upward) as one undo step, and the views redrawn; whether any
// moved.
bool DragSelectedMeasureNumbersBy(int32_t dx, int32_t dy);
// The selected measure numbers hidden in their own regions (Delete), or their positions and visibility reset
// (Backspace); one undo step each.
bool HideSelectedMeasureNumbers();
bool ResetSelectedMeasureNumbers();
// The selected measure numbers hidden (35418), shown (35419) or left to their region (54008); one undo step.
bool SetSelectedMeasureNumberVisibility(int command);
// Whether the number of a measure-number handle is hidden by its own record.
bool IsMeasureNumberHandleHidden(const SELECTIONS& handle);
// A front or back extra-space handle.
bool IsExtraSpaceHandle(const SELECTIONS* handle);
// The measure whose right barline the handle stands for: the rest's last measure for a rest handle.
int16_t HandleLastMeasure(const SELECTIONS& handle);
SELECTIONS* FirstSelectedHandle();

// A click away from every handle: a double-click edits the attributes of the measure under it; otherwise the
// measures are selected and the handles the band caught, keeping only the class of the one nearest the click.
void SelectHandlesByClick(TM_MOUSECLICK_DATA& record);
// The unselected barline handles of the region's measures become selected.
void SelectBarlineHandlesInRegion();

// The attributes dialog for the region (no handle, or a handle of its measures) or for the handle's measure.
bool EditMeasureAttributes(SELECTIONS* handle);
bool EditSelectedMeasureAttributes();

// Barline drags: the selected measures (and rests) widen by the device delta, never below kMinimumMeasureWidth; in
// the page view the next unselected measure of the same system gives the width back (never below 0).
void DragBarlineHandles(TM_MOUSECLICK_DATA& record, SELECTIONS& handle);
bool ResizeMeasureWidths(int32_t deviceDX);
// The drag of TrackMouseDrag alone, one undo step; whether a width changed.
bool TrackBarlineDrag(POINT start);
void DragExtraSpaceHandles(TM_MOUSECLICK_DATA& record, SELECTIONS& handle);
// The selected extra-space handles of one side moved; they never cross each other or leave the frame.
bool MoveExtraSpaceHandles(int32_t deviceDX, bool front);
// An arrow key (a virtual key with 0x10000 added): the selected handles move one device pixel, one undo step.
void NudgeSelectedHandles(int32_t key);

// The barline kind a barline command (15047-15050, 15052) sets.
int BarlineKindOfCommand(int command);
// The barline command that checks a kind in the measure menu.
int CommandOfBarlineKind(int kind);
// The measure's right barline set by a barline command, the closing barlines (15048-15050) with the flags that end
// a multimeasure rest and the section; whether the kind or the shape changed (only then is anything written).
bool SetBarlineKind(int command, int16_t customShape, int16_t measure);

// Measure numbers of the selected measures (every staff of the region's slots).
bool HideMeasureNumbersInRegion();
bool ShowMeasureNumbersInRegion();
bool ResetMeasureNumbersInRegion();
// The visibility command of the measure-number menus: 35418 hide, 35419 show, 54008 as the region says.
bool SetMeasureNumberVisibility(int command);
// The measure-number records of one staff and measure for every region that holds the measure: hidden (1), shown
// (2) or neither (0); a record that then says nothing is deleted. Whether a record changed.
bool SetMeasureNumberState(int16_t staff, int16_t measure, int state);
// Ctrl+click on a staff-measure with nothing selected: its number shown on its staff (with Shift, on every staff of
// its system) in every region holding the measure; one undo step. Whether anything changed.
bool ShowMeasureNumberAtClick(const TM_MOUSECLICK_DATA& record);
// Positions and visibility of the records cleared (deleted when they hold nothing else).
bool ResetMeasureNumberRecords(int16_t staff, int16_t measure);
