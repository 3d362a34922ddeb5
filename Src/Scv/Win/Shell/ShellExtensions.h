#pragma once
// What the application and its main frame ask of the debug menu, which registers its answers at start-up
// (Mensor/File/Stores/SubsystemRegistry.h). Where none is registered nothing happens and every command stays the
// frame's.

#include "Platform/Mfc/WinUser.h"

class CCmdUI;

struct DebugMenuServices {
    virtual ~DebugMenuServices() = default;
    // Whether the debug menu takes the command (its ids 49000-49499 but those the frame answers itself).
    virtual bool IsDebugCommand(UINT) { return false; }
    virtual bool DebugMenuCommand(UINT) { return false; }
    // The debug menu's popup, just put into the menu bar: its commands are added to it.
    virtual void DebugMenuInserted(HMENU) {}
    virtual void DebugMenuUpdate(CCmdUI&) {}
    // The self-checks of the start, when the debug option or the command line asks for them: whether they ran, and
    // whether every case passed.
    virtual bool RunSelfChecksAtLaunch(bool& /*passed*/) { return false; }
};
