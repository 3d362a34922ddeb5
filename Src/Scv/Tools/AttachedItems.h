#pragma once
// What the owners of attached items do with the items the selection tool hands to them: a drag shows the item's
// outline following the mouse and moves the item by the distance dragged, an arrow key by the nudge step, Delete and
// the item's context menu remove it; each change is one undoable step and redraws the item's staff-measure.

#include "Scv/Tools/ToolMessages.h"

// The item messages of articulations (the articulation tool), of texts attached to measures (the text tool) and of
// lyric syllables (the lyric tool); false for any other message or item.
bool ArticulationItemProc(int message, ToolParam param);
bool MeasureTextItemProc(int message, ToolParam param);
bool LyricItemProc(int message, ToolParam param);
// The item messages of ossia frames above measures and on pages (the ossia tool): no context menu is shown.
bool OssiaItemProc(int message, ToolParam param);
