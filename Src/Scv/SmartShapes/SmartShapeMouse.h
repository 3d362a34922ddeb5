#pragma once
// What the smart-shape tool does with the mouse: handle clicks, creation of a shape by a double-click and a drag,
// selection of a reported shape, select all, and deletion.

#include "Platform/Win32/WinTypes.h"

#include <cstdint>
#include <vector>

class TM_MOUSECLICK_DATA;
struct HitList_Item;

bool SmartShapeMouseDown(const TM_MOUSECLICK_DATA& mouse);
// Creates a shape at a double-clicked window point and drags its end; false when no shape was made.
bool CreateByDrag(POINT point, bool alt, int32_t key);
// Opens the shape of a reported item for editing; other reports are ignored.
bool SelectReportedShape(const HitList_Item& item);
void SelectAllShapes();
// Deletes one shape as one undo step.
bool DeleteShape(int16_t shapeId);
// Deletes the shape being edited, or every selected shape; whether anything was deleted.
bool DeleteSelectedShapes();
// The shapes of the selected main handles, in handle order.
std::vector<int16_t> SelectedMainHandleShapes();
