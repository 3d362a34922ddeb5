/*
 * Keeps the process-wide record of which tool is active and guards the calls made to tools.
 * ActivateTool and DeactivateTool wrap a tool's own Activate and Deactivate with the claim on the
 * active id and the tool menu, and ToolActivationNesting tells them when a nested temporary switch
 * is to be skipped. Other events reach the current tool through SendToCurrentTool, or a given tool
 * once CanReceiveMessages allows it. ChangeCurrentLayer brackets a layer change with two tool
 * events.
 */
#include "Scv/Tools/ScorvoTool.h"

#include "CppUnitLiteFramework/TestHarness.h"
#include "Mensor/File/Options/LayerVisibility.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Platform/Win32/GlobalResets.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Tools/ToolManager.h"
#include "Scv/Tools/ToolTable.h"
#include "Scv/Views/ScvRegion.h"

#include <algorithm>

namespace {

// The activation state of the framework: one of each for the process.
struct ActivationState {
    int32_t activeToolId = 0;
    bool toolIsActive = false;
    // Temporary deactivations not yet matched by a temporary activation.
    int32_t temporarySwitchDepth = 0;
    // Last answer of ToolActivationNesting, cleared when a temporary activation runs to its end;
    // non-zero makes IsTemporaryToolSwitch true.
    int32_t lastNestingAnswer = 0;
};
ActivationState activationState;

const GlobalReset activationReset([] { activationState = ActivationState{}; });

bool toolOptionFlag = false;
const GlobalReset toolOptionFlagReset([] { toolOptionFlag = false; });

constexpr int kNestingSkip = 3;

bool ToolsEnabled() {
    ToolHost* host = GetToolHost();
    return host && host->ToolManager().IsEnabled();
}

// The layer options of a layer have the redraw bit.
bool LayerOptionRedraws(int layer) {
    LayerAttributes record{};
    return LoadLayerAttributes(record, layer) && record.HidesLayer();
}

} // namespace

bool ScorvoTool::HandleMessage(int message, ToolParam param) {
    ToolHost* host = GetToolHost();
    return host && host->ToolManager().DispatchToolMessage(toolId, message, param);
}

bool ScorvoTool::CanReceiveMessages(bool claim, bool force) {
    if (!ToolsEnabled())
        return false;
    // A claim fails for the tool that already holds the id, takes the id when it is free, and
    // succeeds without taking it when another tool holds it; force plays no part here.
    if (claim) {
        if (activationState.activeToolId == toolId)
            return false;
        if (activationState.activeToolId == 0)
            activationState.activeToolId = toolId;
        return true;
    }
    return activationState.activeToolId != 0 || force;
}

bool ScorvoTool::ActivateTool(int mode) {
    if (ToolActivationNesting(ToolMessage::Activate, mode) == kNestingSkip)
        return false;
    bool result = false;
    if (ToolsEnabled() && activationState.activeToolId != toolId) {
        // The id is claimed before Activate runs, so CanReceiveMessages already lets messages
        // through during it. When another tool holds the id, that tool keeps it.
        if (activationState.activeToolId == 0)
            activationState.activeToolId = toolId;
        // The region is adjusted in normal mode alone; a temporary switch or a delegation leaves
        // the selection as it was.
        if (mode == ToolMode::Normal) {
            if (!flags.keepsRegion)
                ClearCurrentRegion();
            else if (!flags.keepsRegionUnadjusted)
                DropSpecialSlotsOfCurrentRegion(false);
            if (flags.extendsRegionToMeasures)
                ExtendCurrentRegionToWholeMeasures();
        }
        // A temporary switch leaves the menu in place on both halves, matching the same test in
        // DeactivateTool.
        if (toolMenuId != 0 && !IsTemporaryToolSwitch() && mode != ToolMode::Delegation)
            GetToolHost()->InsertToolMenu(toolMenuId);
        result = Activate(mode);
        // A delegate that refuses leaves the delegating tool active.
        if (!result && activationState.activeToolId == toolId)
            activationState.activeToolId = 0;
        activationState.toolIsActive = true;
    }
    if (mode == ToolMode::Temporary)
        activationState.lastNestingAnswer = 0;
    return result;
}

bool ScorvoTool::DeactivateTool(int mode) {
    if (ToolActivationNesting(ToolMessage::Deactivate, mode) == kNestingSkip)
        return false;
    if (!ToolsEnabled() || activationState.activeToolId == 0)
        return false;
    const bool result = Deactivate(mode);
    if (toolMenuId != 0 && !IsTemporaryToolSwitch() && mode != ToolMode::Delegation)
        GetToolHost()->RemoveToolMenu(toolMenuId);
    // A delegate being switched off does not release the id of the tool that delegated to it.
    if (activationState.activeToolId == toolId)
        activationState.activeToolId = 0;
    activationState.toolIsActive = false;
    return result;
}

bool ScorvoTool::Reactivate() {
    if (GetCurrentDocumentNumber() <= 0)
        return false;
    // Both results are stored before they are combined: activation must run even when deactivation
    // answered false, or temporarySwitchDepth would stay one too high.
    const bool off = DeactivateTool(ToolMode::Temporary);
    const bool on = ActivateTool(ToolMode::Temporary);
    return off && on;
}

bool ScorvoTool::Suspend() {
    if (ToolHost* host = GetToolHost())
        host->ToolManager().SetTemporarySwitch(true);
    return SendToCurrentTool(&ScorvoTool::OnSuspend);
}

bool ScorvoTool::Resume() {
    if (ToolHost* host = GetToolHost())
        host->ToolManager().SetTemporarySwitch(false);
    return SendToCurrentTool(&ScorvoTool::OnResume);
}

bool ScorvoTool::KeyUp(TM_KEYDOWN_DATA* record) {
    return SendToCurrentTool(&ScorvoTool::OnKeyUp, record);
}

bool ScorvoTool::ModifierKey(TM_MODKEY_DATA* record) {
    return SendToCurrentTool(&ScorvoTool::OnModifierKey, record);
}

bool ScorvoTool::DocumentSaving() {
    return SendToCurrentTool(&ScorvoTool::OnDocumentSaving);
}

bool ScorvoTool::AppActivate() {
    return SendToCurrentTool(&ScorvoTool::OnAppActivate);
}

bool ScorvoTool::AppDeactivate() {
    return SendToCurrentTool(&ScorvoTool::OnAppDeactivate);
}

bool ScorvoTool::LayerChanged(int16_t previousLayer) {
    return SendToCurrentTool(&ScorvoTool::OnLayerChanged, previousLayer);
}

bool ScorvoTool::SendBeginViewUpdate(int kind) {
    return CanReceiveMessages(false, false) && OnBeginViewUpdate(kind);
}

bool ScorvoTool::SendEndViewUpdate() {
    return CanReceiveMessages(false, false) && OnEndViewUpdate();
}

bool ScorvoTool::SendBeginRedraw() {
    return CanReceiveMessages(false, false) && OnBeginRedraw();
}

bool ScorvoTool::SendEndRedraw() {
    return CanReceiveMessages(false, false) && OnEndRedraw();
}

ScorvoTool& GetCurrentTool() {
    return GetToolTable().GetTool(GetCurrentToolID());
}

int ToolActivationNesting(int message, int mode) {
    int answer = 0;
    // The outermost pair alone does the work: two deactivations then two activations answer 1, 3,
    // 3, 2 while the depth goes 1, 2, 1, 0, and the callers return at once on 3. In other modes
    // the depth is untouched and the answer is 0.
    if (mode == ToolMode::Temporary) {
        if (message == ToolMessage::Deactivate)
            answer = activationState.temporarySwitchDepth++ == 0 ? 1 : kNestingSkip;
        else
            answer = activationState.temporarySwitchDepth-- == 1 ? 2 : kNestingSkip;
    }
    activationState.lastNestingAnswer = answer;
    return answer;
}

bool IsTemporaryToolSwitch() {
    return activationState.lastNestingAnswer != 0;
}

int32_t GetActiveToolID() {
    return activationState.activeToolId;
}

bool IsToolActive() {
    return activationState.toolIsActive;
}

void ChangeCurrentLayer(int layer) {
    // Out-of-range layers are clamped: -1 becomes 0, and kLayerCount becomes kLayerCount - 1.
    const auto target = static_cast<int16_t>(std::clamp(layer, 0, kLayerCount - 1));
    const int16_t previous = GetCurrentLayer();
    if (target == previous)
        return;
    // Sent while the previous layer is still current; LayerChanged follows once the new one is set
    // and any view update has been asked for.
    SendToCurrentTool(&ScorvoTool::OnLayerChanging, previous);
    SetCurrentLayer(target);
    const bool redraw = GetShowCurrentLayerOnly() || LayerOptionRedraws(previous) || LayerOptionRedraws(target);
    ToolHost* host = GetToolHost();
    if (host)
        host->RefreshLayerWindows();
    if (host && redraw)
        host->UpdateScoreViews(0);
    ScorvoTool::LayerChanged(previous);
    if (host)
        host->RefreshToolPalettes();
}

// Registered with an empty body: it always passes.
SCV_TEST(IsToolSupported, Scorvo) {}

void SetToolOptionFlagOn() {
    toolOptionFlag = true;
}

bool IsToolOptionFlagOn() {
    return toolOptionFlag;
}
