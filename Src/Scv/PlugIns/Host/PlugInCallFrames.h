#pragma once
// The host's order while plug-in code runs. Every call into a plug-in runs in a call frame (the current folder, the
// calling plug-in and item); most exported API functions run in an export frame. The first changing export of a
// run deactivates the current tool and opens one undoable plug-in edit, which the end of the outermost call frame
// closes. All of it runs on the user-interface thread; frames nest.

#include "Scv/PlugIns/PlugInProtocol.h"

#include <cstdint>

class ScvPlugIn;
class IMTReportTable;
struct EXTGF2005a;
struct SCVREGION;

struct PlugInCallFrame {
    WCHAR folder[MAX_PATH] = {}; // the current folder when the frame began; empty: nothing to restore
    ScvPlugIn* plugin = nullptr;
    int16_t item = 0;
};

// Bracket every call from the host into a plug-in's entry point.
void PushPlugInCallFrame(PlugInCallFrame& frame, ScvPlugIn* plugin, int16_t item);
void PopPlugInCallFrame(PlugInCallFrame& frame);
// Bracket the body of an exported function; changes marks a changing export.
void PlugInExportPrologue(PlugInCallFrame& frame, bool changes, bool save);
void PlugInExportEpilogue(PlugInCallFrame& frame, bool restore);

// The undoable plug-in edit, counted by depth.
int16_t OpenPlugInEdit();
void ClosePlugInEdit();
// A plug-in change begun or ended by the edit exports and the menu-command export.
bool BeginPlugInChange(bool openEdit);
bool EndPlugInChange(bool closeEdit);

// A region record as the selection region with both anchors set, and the two points of a selection region.
SCVREGION ToFullRegion(const PlugInRegion& region);
PlugInRegion ToPlugInRegion(const SCVREGION& region);

// The regions a plug-in works on and the window that owns it; true when the selection is not empty.
bool GetPlugInRegions(HWND* window, PlugInRegion* selection, PlugInRegion* whole);

// What follows a change of the document by a plug-in: its views drawn again, the cached beat charts emptied and
// the playback model rebuilt.
void RefreshAfterPlugInChange();

// The main window: the owner the host hands plug-ins.
HWND GetPlugInOwnerWindow();

ScvPlugIn* GetCurrentPlugIn();
int16_t GetCurrentPlugInItem();
// A record that goes makes itself no longer current.
void ForgetCurrentPlugIn(const ScvPlugIn* plugin);
// Whether a changing export has run since the outermost call frame began.
bool IsPlugInChangeUnderWay();
// The mode the host passes when it switches the current tool off and on around plug-in changes.
int32_t GetPlugInToolSwitchMode();
void SetPlugInToolSwitchMode(int32_t mode);
// The host's own report table, which the metric queries draw into; emptied whenever a plug-in change begins or ends.
IMTReportTable& GetPlugInReportTable();
// Whether the frame record is one that SX_LoadTGF gave out and SX_FreeTGF has not taken back.
bool IsLivePlugInFrame(const EXTGF2005a* frame);
void ClearPlugInReportTable();

// A call into a plug-in's entry point, as a scope.
class PlugInCall {
public:
    PlugInCall(ScvPlugIn* plugin, int16_t item) { PushPlugInCallFrame(frame, plugin, item); }
    ~PlugInCall() { PopPlugInCallFrame(frame); }
    PlugInCall(const PlugInCall&) = delete;
    PlugInCall& operator=(const PlugInCall&) = delete;

private:
    PlugInCallFrame frame;
};

// The body of an exported function, as a scope: a changing or a read-only export.
class PlugInExportFrame {
public:
    explicit PlugInExportFrame(bool changes) { PlugInExportPrologue(frame, changes, true); }
    ~PlugInExportFrame() { PlugInExportEpilogue(frame, true); }
    PlugInExportFrame(const PlugInExportFrame&) = delete;
    PlugInExportFrame& operator=(const PlugInExportFrame&) = delete;

private:
    PlugInCallFrame frame;
};

// Test hook: no current plug-in, no change under way, no edit open.
void ResetPlugInHostState();
