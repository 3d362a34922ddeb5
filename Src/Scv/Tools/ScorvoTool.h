#pragma once
// The base of every tool of the score view. The framework never calls a tool's logic: it sends numbered messages,
// one virtual operation each; the base body of every operation hands (message number, parameter) to HandleMessage,
// which passes them to the tool procedure the tool manager registered for the tool's id. A class-based tool
// overrides the operations it handles; a procedure-based tool receives everything in its procedure.

#include "Platform/Mfc/WinUser.h"
#include "Scv/Tools/ToolMessages.h"

#include <cstdint>
#include <utility>

class TM_DATA;
class TM_KEYDOWN_DATA;
class TM_MODKEY_DATA;
class TM_MOUSECLICK_DATA;
class TM_MENU_DATA;
struct HitList_Item;

// Activation modes.
namespace ToolMode {
inline constexpr int Normal = 0;
// The current tool switched off and on around something that must not see it; such switches nest.
inline constexpr int Temporary = 1;
// The owner of an item acts on it while the delegating tool stays current: no menu change, no new active id.
inline constexpr int Delegation = 2;
} // namespace ToolMode

// The parameter forms of the messages (ToolMessages.h): the operation's arguments and the value passed on.
#define SCV_TOOL_ARGS_None
#define SCV_TOOL_PARAM_None 0
#define SCV_TOOL_ARGS_Window HWND window
#define SCV_TOOL_PARAM_Window reinterpret_cast<ToolParam>(window)
#define SCV_TOOL_ARGS_IntAddress int value
#define SCV_TOOL_PARAM_IntAddress reinterpret_cast<ToolParam>(&value)
#define SCV_TOOL_ARGS_Int int value
#define SCV_TOOL_PARAM_Int static_cast<ToolParam>(static_cast<int32_t>(value))
#define SCV_TOOL_ARGS_KeyRecord TM_KEYDOWN_DATA* record
#define SCV_TOOL_PARAM_KeyRecord reinterpret_cast<ToolParam>(record)
#define SCV_TOOL_ARGS_PointedValue const int32_t* value
#define SCV_TOOL_PARAM_PointedValue static_cast<ToolParam>(value ? *value : 0)
#define SCV_TOOL_ARGS_Short int16_t value
#define SCV_TOOL_PARAM_Short static_cast<ToolParam>(value)
#define SCV_TOOL_ARGS_MenuRecord TM_MENU_DATA* record
#define SCV_TOOL_PARAM_MenuRecord reinterpret_cast<ToolParam>(record)
#define SCV_TOOL_ARGS_Value ToolParam value
#define SCV_TOOL_PARAM_Value value
#define SCV_TOOL_ARGS_MouseRecord TM_MOUSECLICK_DATA* record
#define SCV_TOOL_PARAM_MouseRecord reinterpret_cast<ToolParam>(record)
#define SCV_TOOL_ARGS_Item HitList_Item* item
#define SCV_TOOL_PARAM_Item reinterpret_cast<ToolParam>(item)
#define SCV_TOOL_ARGS_TwoValues int16_t high, int32_t low
#define SCV_TOOL_PARAM_TwoValues                                                                                       \
    static_cast<ToolParam>(static_cast<int32_t>(static_cast<uint32_t>(high) << 16 | static_cast<uint32_t>(low)))
#define SCV_TOOL_ARGS_Pointer void* data
#define SCV_TOOL_PARAM_Pointer reinterpret_cast<ToolParam>(data)
#define SCV_TOOL_ARGS_Flag bool flag
#define SCV_TOOL_PARAM_Flag static_cast<ToolParam>(flag ? 1 : 0)
#define SCV_TOOL_ARGS_ItemRecord TM_DATA* record
#define SCV_TOOL_PARAM_ItemRecord reinterpret_cast<ToolParam>(record)
#define SCV_TOOL_ARGS_PointAddress POINT* point
#define SCV_TOOL_PARAM_PointAddress reinterpret_cast<ToolParam>(point)
#define SCV_TOOL_ARGS_ModifierRecord TM_MODKEY_DATA* record
#define SCV_TOOL_PARAM_ModifierRecord reinterpret_cast<ToolParam>(record)
#define SCV_TOOL_ARGS_MessageAddress MSG* message
#define SCV_TOOL_PARAM_MessageAddress reinterpret_cast<ToolParam>(message)

class ScorvoTool {
public:
    struct Flags {
        bool extendsRegionToMeasures = false;
        bool fullRedrawOnScroll = false;
        bool fullPageDraw = false;
        bool keepsRegion = false;
        bool keepsRegionUnadjusted = false;
    };

    ScorvoTool() = default;
    ScorvoTool(const ScorvoTool&) = delete;
    ScorvoTool& operator=(const ScorvoTool&) = delete;
    virtual ~ScorvoTool() = default;

    // Passes the message to the procedure registered for this tool's id; false without a main frame.
    virtual bool HandleMessage(int message, ToolParam param);

#define SCV_TOOL_OPERATION(name, number, form)                                                                         \
    virtual bool name(SCV_TOOL_ARGS_##form) {                                                                          \
        return HandleMessage(number, SCV_TOOL_PARAM_##form);                                                           \
    }
    SCV_TOOL_MESSAGES(SCV_TOOL_OPERATION)
#undef SCV_TOOL_OPERATION

    virtual bool IsToolCommandEnabled(int /*commandId*/) {
        return false;
    }
    virtual bool IsEditCommandEnabled(int /*commandId*/) {
        return false;
    }
    virtual bool SpareQuery() {
        return false;
    }
    // The check mark of a command of the tool's menu: 1 or 0, -1 for a command without one.
    virtual int MenuCheck(int /*commandId*/) const {
        return -1;
    }
    // Whether the tool edits a selection of measures (the Edit menu names its delete command after measures).
    virtual bool SelectsMeasures() const {
        return false;
    }

    // The gate in front of every message. With claim: false when this tool is already active, else it becomes the
    // active tool when none is; true. Without: true when some tool is active or force is set.
    bool CanReceiveMessages(bool claim, bool force);
    bool ActivateTool(int mode);
    bool DeactivateTool(int mode);
    // Off and on again (mode 1) when a document is current; true only when both answered true.
    bool Reactivate();

    // Guarded senders to the current tool.
    static bool Suspend();
    static bool Resume();
    static bool KeyUp(TM_KEYDOWN_DATA* record);
    static bool ModifierKey(TM_MODKEY_DATA* record);
    static bool DocumentSaving();
    static bool AppActivate();
    static bool AppDeactivate();
    static bool LayerChanged(int16_t previousLayer);

    // Around an in-place redraw of the view: the tool hides its own overlays before and shows them after. Each asks
    // the gate first; the tool's answer, false when the gate refuses.
    bool SendBeginViewUpdate(int kind);
    bool SendEndViewUpdate();
    bool SendBeginRedraw();
    bool SendEndRedraw();

    void SetIdentity(int32_t id, int32_t menuId, Flags toolFlags) {
        toolId = id;
        toolMenuId = menuId;
        flags = toolFlags;
    }

    int32_t toolId = 0;
    int32_t toolMenuId = 0;
    Flags flags;
};

// The tool that the tool manager reports as current (the NullTool when none).
ScorvoTool& GetCurrentTool();

// The guarded send: the current tool gets the message only when its gate passes; the operation's answer, or false.
template <typename... Parameters, typename... Arguments>
bool SendToCurrentTool(bool (ScorvoTool::*operation)(Parameters...), Arguments&&... arguments) {
    ScorvoTool& tool = GetCurrentTool();
    if (!tool.CanReceiveMessages(false, false))
        return false;
    return (tool.*operation)(std::forward<Arguments>(arguments)...);
}

// The nesting of temporary (mode 1) switches for message 13 (activate) or 12 (deactivate): 0 not temporary, 1 the
// outermost deactivation, 2 the matching outermost activation, 3 skip (an inner switch).
int ToolActivationNesting(int message, int mode);
// Whether the last nesting step belongs to a temporary switch.
bool IsTemporaryToolSwitch();
// The id of the tool activated and not yet deactivated, 0 when none; whether activation ran since.
int32_t GetActiveToolID();
bool IsToolActive();

// The program-wide tool option that the tool options show as a check box: off until a command turns it on.
void SetToolOptionFlagOn();
bool IsToolOptionFlagOn();

// The layer command: the layer clamped to 0-3; the current tool is told before and after, the views redrawn when
// the change shows.
void ChangeCurrentLayer(int layer);
