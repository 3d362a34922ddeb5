#pragma once
// The smart-shape tool: one palette tool (33009) with one sub-tool per kind of shape; every message of the palette
// tool and its sub-tools goes to SmartShapeToolProc. Here are the tool's globals, the choice of the type of a new
// shape, the attachment kind and capabilities of a type, the default line styles, the remembered shape that the
// lyric code reads, the cursor over shape handles and the small conversions of the key and menu handlers.

#include "Mensor/Graf/Drvr/Notation/SmartShapes/SmartShapeTypeKey.h"
#include "Platform/Win32/WinTypes.h"
#include "Scv/Tools/ToolMessages.h"

#include <cstdint>

class SmartShape;
class SmartShapeEditContext;

// Attachment kinds of a type.
namespace SmartShapeAttach {
inline constexpr int Invalid = -1, Measure = 0, Entry = 1, Note = 2, Lyric = 3;
} // namespace SmartShapeAttach

struct SmartShapeCapabilities {
    bool measure = false, entry = false, note = false;
};

bool SmartShapeToolProc(int message, ToolParam param);
// The state of a command of the tool menu, as the menu shows it (checked -1: no check mark); false for a command
// that is not the menu's.
bool SmartShapeMenuItemState(int32_t command, bool& enabled, int& checked);

// The type of a new shape: toolId 0 means the current sub-tool together with the letter keys held now.
SmartShapeTypeKey ChooseShapeType(int toolId, bool above);
int GetAttachKind(const SmartShapeTypeKey& key);
// Entry-attached slur and bend-hat types, which take the default slur direction.
bool IsSmartShapeSlurOrHatType(int type);
SmartShapeCapabilities GetShapeCapabilities(const SmartShapeTypeKey& key);
// The document's default line style of a line-styled type; false (id 0) for any other type.
bool GetDefaultLineStyle(int type, int16_t& id);
// The document's default slur direction: -1 down, 0 automatic, 1 up.
int GetDefaultSlurDirection();
void SetDefaultSlurDirection(int direction);

int16_t GetRememberedShapeId();
int16_t GetRememberedShapeCenter();
int16_t GetRememberedShapeSystem();
// A negative system leaves the stored one unchanged.
void SetRememberedShape(int16_t shapeId, int16_t centerNum, int16_t system);

// The tool's edit context, null while the tool is not active.
SmartShapeEditContext* GetSmartShapeEditContext();
void SetSmartShapeEditContext(SmartShapeEditContext* context);
// Set while the tool acts for another tool or for the lyric code.
bool IsSmartShapeToolDelegated();
void SetSmartShapeToolDelegated(bool on);
bool IsSmartShapeLyricRequest();

// Sets the cursor for a window point of the score view; false when it set nothing.
bool UpdateToolCursor(POINT point);

// Small conversions of the command handlers.
int SlurCommandCode(int32_t command);
int HorizontalCommandValue(int32_t command);
// A device offset in 1/64 pixels as a whole step, at least one in the raw step's direction (y inverted: page y
// grows upward).
int32_t NudgeStepX(int32_t dx64, int32_t rawStep);
int32_t NudgeStepY(int32_t dy64, int32_t rawStep);
