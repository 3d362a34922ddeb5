#pragma once
// Whether a smart-shape piece can touch what is being drawn: outside the screen, pieces wholly outside the drawn
// area are skipped before any drawing work.

struct SmartShapeEndPoint;

// True when the piece between the two end points, widened by half the pen width (MVPU), meets the drawing's
// visible area at the current zoom, vertically and then horizontally.
bool IsSmartShapePieceVisible(const SmartShapeEndPoint& start, const SmartShapeEndPoint& end, float penWidth);
