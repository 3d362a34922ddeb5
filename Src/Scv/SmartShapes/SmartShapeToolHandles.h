#pragma once
// The smart-shape tool's reading of shape handles (their shape, number, system and centre), the main handles of the
// shapes drawn in the view made from their report objects, and the handle drawing of its mouse and key handlers.

#include "Mensor/Graf/Drvr/Notation/ReportObjects/SelectionHandles.h"
#include "Scv/SmartShapes/SmartShapeHandles.h"

#include <cstdint>

int16_t SmartHandleShapeId(const SELECTIONS& handle);
int SmartHandleNumber(const SELECTIONS& handle);
int16_t SmartHandleSystem(const SELECTIONS& handle);
int16_t SmartHandleCenter(const SELECTIONS& handle);

// The first selected main handle, null when none.
SELECTIONS* FirstSelectedMainHandle();
// Makes or keeps the handles of every drawn piece of a shape at the points its report object holds: the main handles
// shown, the edit handles of the shape being edited (shape id, system; none for 0) shown as secondary handles, the
// others hidden; handles of pieces no longer drawn go.
void MakeMainHandlesFromReports(int16_t editedShape, int16_t editedSystem);
// Draws the handles of the current list into the score view.
void DrawSmartShapeHandles();
