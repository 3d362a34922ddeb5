#pragma once
// Where the smart-shape tool reads a shape handle's fields in a selection handle, and the handle operations its
// mouse and key handlers use: find the shape's handles, select its main handle, remove them all.

#include "Mensor/Graf/Drvr/Notation/SelectionHandles.h"

#include <cstdint>

// A smart-shape handle keeps the shape id as its low key, its edit-handle number as its sub-key and the rest in its
// key words.
namespace SmartShapeHandleKey {
inline constexpr int Class = 0, Center = 1, System = 2, StartStaff = 3, Direction = 4;
} // namespace SmartShapeHandleKey

bool IsSmartShapeHandle(const SELECTIONS& handle);
int16_t SmartHandleShapeId(const SELECTIONS& handle);
int SmartHandleNumber(const SELECTIONS& handle);
int16_t SmartHandleSystem(const SELECTIONS& handle);
int16_t SmartHandleCenter(const SELECTIONS& handle);

// Removes every handle of the shape; whether one was there.
bool RemoveShapeHandles(int16_t shapeId);
// The first selected main handle, null when none.
SELECTIONS* FirstSelectedMainHandle();
// Draws the handles of the current list into the score view.
void DrawSmartShapeHandles();
