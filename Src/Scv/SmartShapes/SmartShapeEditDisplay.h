#pragma once
// Showing the shape being edited and the lifetime of the smart-shape tool's edit context.

#include <cstdint>
#include <vector>

class SmartShapeEditState;

// A piece of a smart shape shown again in place on one drawn system (0: every system the page drew).
struct ShapePieceRedraw {
    int16_t shapeId = 0;
    int16_t system = 0;
    // The record drawn: the edit state's, or the stored one when null.
    const SmartShapeEditState* state = nullptr;
    // Only the old drawing goes.
    bool erase = false;
    // A slur's edit frame is drawn with it.
    bool editFrame = false;
};
// The document's other windows show a change; the tool shows it in the active view in place.
void UpdateOtherScoreWindows();
// The pieces' old drawings and reports leave the page, the pieces are drawn anew into the page's display list, and
// only where they were and are reaches the window; the document's other windows are drawn again, and the handles
// follow. Without an off-screen copy of the view, or on a page with mirrored measures, the views are drawn again.
void RedrawShapePiecesInPlace(const std::vector<ShapePieceRedraw>& pieces);
// The stored shapes drawn again in place on every system (removed ones only erased).
void RedrawStoredShapesInPlace(const std::vector<int16_t>& shapeIds);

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
