#pragma once
// The one object that knows which tool is current: the tool procedures by tool index, the current tool and the
// remembered sub-tool of each palette, kept in the profile; it switches tools and takes the tool buttons, the tool
// menus and the edit commands that go to the current tool. A member of the main frame; the document offers it every
// command first.

#include "Platform/Mfc/AfxWin.h"
#include "Scv/Tools/ToolMessages.h"

#include <array>
#include <cstdint>

// Which palette tool a sub-tool belongs to: 33006, 33009 or 33070; 0 for any other id.
int GetPaletteToolID(int toolId);
bool IsSimpleEntryToolID(int toolId);
bool IsSmartShapeSubToolID(int toolId);
bool IsSpecialSubToolID(int toolId);
// False for Simple Entry, 33007, 33019 and 33071 while the current part view is restricted.
bool IsToolAllowedInCurrentView(int toolId);
// Set while the current linked part holds a staff that restricts editing there.
void SetPartViewRestricted(bool restricted);
bool IsPartViewRestricted();
// The tint of a tool's palette button, and whether the palette tints it.
COLORREF GetToolButtonColor(int toolId);
bool HasToolButtonColor(int toolId);

class SVScvToolManager : public CCmdTarget {
public:
    // Tool indices: 33000-33018, 33070-33076, 33060-33061, 33100-33128, 33200-33218 and 33300-33317.
    static constexpr int kToolSlotCount = 94;

    // Reads the remembered tools from the profile; the destructor writes them back.
    SVScvToolManager();
    ~SVScvToolManager() override;

    static int GetToolIndex(int toolId);
    static int GetToolIDOfIndex(int index);
    // 33100-33128 give 33006, 33200-33218 give 33009, anything else -1.
    static int GetSubToolPalette(int toolId);

    bool DispatchToolMessage(int toolId, int message, ToolParam param);
    int GetEffectiveToolID() const;
    bool HasToolSlot(int toolId) const { return GetToolIndex(toolId) >= 0; }
    ToolProc GetToolProc(int toolId) const;
    // A procedure of the manager's own for a tool, answered before the one its subsystem registered; the manager's
    // one before (nullptr where the registered one answered).
    ToolProc SetToolProc(int toolId, ToolProc proc);

    void SetEnabled(bool enabled);
    bool IsEnabled() const { return enabled_; }
    void SetTemporarySwitch(bool on) { temporarySwitch_ = on; }
    bool IsTemporarySwitch() const { return temporarySwitch_; }

    bool SetCurrentTool(int toolId);
    bool SelectTool(int toolId);

    int CurrentToolID() const { return currentToolId_; }
    int CurrentSimpleToolID() const { return currentSimpleToolId_; }
    int CurrentSmartShapeToolID() const { return currentSmartShapeToolId_; }
    int CurrentSpecialToolID() const { return currentSpecialToolId_; }

    BOOL OnCmdMsg(UINT id, int code, void* extra) override;

private:
    bool OnCommand(UINT id);
    bool OnUpdate(UINT id, CCmdUI* ui);
    void OnToolButton(UINT id);
    void OnSimpleSubToolButton(UINT id);
    void OnSmartShapeSubToolButton(UINT id);
    // A special sub-tool chosen from the Tools menu: the special tools become current with it.
    void OnSpecialSubToolButton(UINT id);
    // The tool a menu command belongs to (0 for none).
    int MenuOwner(UINT id) const;
    void OnToolMenuCommand(UINT id, int toolId);
    bool SendMenuCommand(UINT id);
    // The idle prompt of a tool's string.
    static void ShowPrompt(int toolId);
    // Whether a tool button may be used; without an active score view the tools are switched off until one is
    // active again.
    bool HasScoreViewForButtons();

    bool enabled_ = false;
    bool disabledWithoutView_ = false;
    bool temporarySwitch_ = false;
    std::array<ToolProc, kToolSlotCount> toolProcs_{};
    int32_t currentToolId_ = 33006;
    int32_t currentSmartShapeToolId_ = 33200;
    int32_t currentSpecialToolId_ = 33300;
    int32_t currentSimpleToolId_ = 33106;
};
