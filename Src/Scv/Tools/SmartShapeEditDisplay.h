#pragma once
// Showing the shape being edited and the lifetime of the smart-shape tool's edit context.

#include <cstdint>

// Creates the tool's edit context and shows the main handles of the visible shapes; false when it cannot.
bool SmartShapeActivate();
// Ends the editing and destroys the edit context.
bool SmartShapeDeactivate();
// Closes the editing of the current shape; false when nothing was edited.
bool EndEditing(bool redraw);
// Rebuilds the main handles of all shapes on the drawn systems.
void RefreshShapeHandles();
// Saves a pasted shape through a temporary edit context (nothing while the tool's own context exists).
void ApplyPastedShape(int16_t shapeId, int16_t centerNum, int16_t staff, int16_t measure);
