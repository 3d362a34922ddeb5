#pragma once
// Small helpers of the expression tool: the layer a new expression is attached to, moving an assignment to another
// position, measure or staff, the tool's current-layer option, an expression given to a metatool key, and the
// placement of an expression measured in a drawing session.

#include "Platform/Win32/WinTypes.h"

#include <cstdint>

class Shape;
struct ScoreExpressionRecord;
struct SelectionDialogItem;

// The current-layer option: a new expression prefers the current layer when it has music.
bool GetExpressionLayerOption();
void SetExpressionLayerOption(bool on);

// The layer (0-3) of a new expression on the staff in the measure, -1 for every layer: the only layer with a frame,
// else the current layer when the option is on and it has a frame; -1 with allLayers.
int16_t ChooseExpressionLayer(int16_t staff, int16_t measure, bool allLayers);

// The assignment (the caller's copy, at oldIncident of oldMeasure) takes the position and, with setStaff, the staff
// (an assignment to the top or bottom staff keeps that form while it still resolves to the staff); within its
// measure nothing is written and the old incident is answered. Into another measure it is deleted from the old one
// and appended to the new one, its layer checked against the layers with music there; the new incident, -1 when
// that failed.
int MoveExpressionAssignment(int32_t position, int16_t newMeasure, ScoreExpressionRecord& record, int16_t oldMeasure,
                             int oldIncident, int16_t staff, bool setStaff);

// The metatool of the key takes the expression given, else the one the selection dialog (starting from the key's
// expression) chooses; every other metatool holding that expression lets it go. False for key 0, Cancel or nothing
// chosen. The views are redrawn when the dialog changed the document's expressions.
bool AssignExpressionMetatool(int16_t key, const SelectionDialogItem* preselected, HWND owner);

// The placement and bounds of the measure's assignment at the index (drawn again where the view shows it, its report
// renewed; a shape it draws loaded into the shape given), inside a drawing session. Outside page view the page-draw
// option word is off meanwhile, so that the scroll views' list is used. The report id of the drawing, 0 when none.
int32_t MeasureExpressionsOutsidePageView(int16_t measure, int index, Shape* shape);
