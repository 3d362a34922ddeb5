#pragma once
// Two switches of the debug menu for the screen's drawing: the bounding rectangles of the drawn items shown over the
// score, and the area of each redraw outlined, so that what a redraw clips is seen. Both start off.

bool ShowBoundingRects();
void SetShowBoundingRects(bool on);
bool RedrawClipping();
void SetRedrawClipping(bool on);
