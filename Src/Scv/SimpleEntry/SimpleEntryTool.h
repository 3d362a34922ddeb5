#pragma once
// The Simple Entry tool on the score view: the caret (a bar where the next note goes, the pending note at the caret
// line) and the preview of the note under the mouse, painted over the page while the tool is active; a click
// enters or edits through the palette; Up and Down move the caret line, digits name a tablature string.

#include "Platform/Win32/WinTypes.h"
#include "Scv/Tools/ScorvoTool.h"
#include "Scv/Tools/ToolMessages.h"

#include <cstdint>

class GdiDC;

// Window rectangles of the overlays (empty when not shown).
struct SimpleEntryOverlays {
    RECT caret{};
    RECT preview{};
    // The preview's snapped line in half spaces below the staff's top line, and whether an entry lies under it.
    int32_t previewSteps = 0;
    // The preview's window x (the pending note's centre).
    int32_t previewX = 0;
    bool itemUnderMouse = false;
    int32_t previewReport = -1;
};
const SimpleEntryOverlays& GetSimpleEntryOverlays();

// The overlays painted over the page (nothing unless the tool is active and the overlays are not hidden).
void PaintSimpleEntryOverlays(GdiDC& memory);
// Moves the preview to the view point: snapped to the nearest line or space of the staff-measure under it; false
// when no staff-measure lies there (the preview is taken off).
bool UpdateSimpleEntryPreview(POINT point);

// The Simple Entry selection's staff-measure, and the copy of the last selection kept for a later redraw.
struct PendingSimpleEntry {
    struct Remembered {
        int16_t staff = 0, measure = 0;
        int32_t entry = 0;
        uint32_t mask = 0;
    };
    int16_t staff = 0, measure = 0;
    Remembered remembered;
};
PendingSimpleEntry& GetPendingSimpleEntry();
// Clears the Simple Entry selection: with remember a copy of it (and its staff-measure) is kept, else the copy is
// dropped; with redraw the selection's measure is drawn again in place. The remembered staff.
int16_t ResetPendingEntry(bool redraw, bool remember);

// The palette pick of a sub-tool (the tool bars, the tool manager and the command runner): see
// SimpleEntryPalette::Pick, at the tick count and double-click time of the system; the caret is drawn again.
void SelectSimpleTool(int32_t subTool, bool reset, bool skipIfChosen, bool detectDoubleClick, bool force);
// Whether the palette shows the sub-tool as chosen.
bool IsSimpleToolChecked(int32_t subTool);

// What the tool procedure keeps between messages: the busy flags keep mouse, key and timer handling from nesting.
struct SimpleEntryProcState {
    bool mouseBusy = false;
    bool keyBusy = false;
    bool timerBusy = false;
    bool suspended = false;
    bool viewModeChanged = false;
    bool zoomChanged = false;
    int32_t redrawNesting = 0;
    bool skipCaretOnActivate = false;
    // How often command 13056 ran in a row; any other key command starts it again.
    int32_t repeatCount = 0;
};
SimpleEntryProcState& GetSimpleEntryProcState();

// Caret drawing suspended (the preview taken off, with the arrow cursor when asked) and resumed; they nest.
void SuspendSimpleCaretDrawing(bool arrowCursor);
void ResumeSimpleCaretDrawing();
// The caret drawn again where it stands (nothing while it is hidden or caret entry is off).
void RedrawSimpleCaret();
// The caret's saved backgrounds freed: the pixels under it are about to change.
void FreeSimpleCaretBackgrounds();

// Simple Entry's caret, preview and clicks.
bool SimpleEntryToolProc(int message, ToolParam param);

// Simple Entry and its sub-tools (one for each, installed at start-up): every message goes to the procedure Simple
// Entry registers.
class SimpleEntryTool : public ScorvoTool {
public:
    // The Edit command 10515 while the Simple Entry selection is not empty.
    bool IsEditCommandEnabled(int commandId) override;
};
