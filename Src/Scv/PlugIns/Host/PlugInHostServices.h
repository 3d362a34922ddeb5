#pragma once
// What the application and its main frame ask of the plug-in host, which registers its answers at start-up
// (Mensor/File/Stores/SubsystemRegistry.h). Where none is registered nothing happens and every command stays the
// frame's.

#include "Platform/Mfc/WinUser.h"

#include <string>

struct PlugInHostServices {
    virtual ~PlugInHostServices() = default;
    // Start-up: the plug-in folder scanned (unless the command line said not to), the built-in plug-ins loaded and
    // the Plug-ins menu filled.
    virtual void LoadPlugIns(HWND, bool /*scanFolder*/) {}
    // A MusicXML file is named on the command line: the converter's VM starts beside the rest of the start.
    virtual void StartInterchangeConverterEarly() {}
    // The main frame's close: every plug-in window closed, every plug-in terminated and unloaded.
    virtual void UnloadPlugIns(HWND) {}
    // The application's exit: the built-in plug-ins still loaded are unloaded.
    virtual void UnloadBuiltInPlugIns() {}
    // The last score document is going: every plug-in window closed.
    virtual void CloseAllPlugInWindows() {}
    // The last open document is being closed: the windows of plug-ins whose items need a document.
    virtual void ClosePlugInWindowsNeedingDocument() {}
    // A command of a plug-in's item: run it; false when the id is no plug-in command.
    virtual bool RunPlugInCommand(UINT) { return false; }
    // Its enable state; false when the id is no plug-in command.
    virtual bool GetPlugInCommandState(UINT, bool& /*enabled*/) { return false; }
    // The status-line text of a plug-in command; false when the id is none.
    virtual bool GetPlugInPrompt(UINT, std::u16string&) { return false; }
};
