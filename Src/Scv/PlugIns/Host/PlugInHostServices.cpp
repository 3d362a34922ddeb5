// The plug-in host's answers to the application and its main frame: loading at start-up, the Plug-ins menu and its
// commands, the plug-in windows, and unloading at the close.

#include "Scv/PlugIns/Host/PlugInHostServices.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Util/CommandIds.h"
#include "Platform/Mfc/Menus.h"
#include "Platform/Win32/GlobalResets.h"
#include "Scv/PlugIns/Host/BuiltInPlugIns.h"
#include "Scv/PlugIns/Host/PlugInList.h"
#include "Scv/PlugIns/Host/PlugInWindows.h"
#include "Scv/Win/Prefs/Folders.h"

namespace {

// The range runs up to and including the placeholder's id, so the placeholder item is answered
// here as well and not by the frame.
bool IsPlugInCommand(UINT id) {
    return id >= static_cast<UINT>(kCmdPlugInFirst) && id <= static_cast<UINT>(kCmdPlugInsNoPlugIns);
}

class Host : public PlugInHostServices {
public:
    // The menu is filled last because it shows the command ids that the scan gives out. Without a
    // main window there is no menu bar, and the plug-ins are loaded all the same.
    void LoadPlugIns(HWND main, bool scanFolder) override {
        if (scanFolder)
            ScanPlugInFolder(main, ProgramFolders.plugIns);
        InitializeInternalPlugins();
        if (main)
            BuildPlugInMenu(GetMenu(main));
    }
    // The leading colons reach the free function of the same name; without them the method would
    // call itself.
    void StartInterchangeConverterEarly() override { ::StartInterchangeConverterEarly(); }
    void UnloadPlugIns(HWND main) override { UnloadAllPlugIns(main, true); }
    void UnloadBuiltInPlugIns() override { UnloadInternalPlugins(nullptr); }
    void CloseAllPlugInWindows() override { ::CloseAllPlugInWindows(); }
    void ClosePlugInWindowsNeedingDocument() override { ::ClosePlugInWindowsNeedingDocument(); }

    bool RunPlugInCommand(UINT id) override {
        if (!IsPlugInCommand(id))
            return false;
        ScvPlugInMenuItem item{};
        // The first lookup gives the plug-in to call, the second a copy of the item, whose index
        // tells the plug-in which of its commands to run.
        if (ScvPlugIn* plugin = FindPlugInOfCommand(static_cast<int32_t>(id));
            plugin && FindPlugInCommand(static_cast<int32_t>(id), &item, nullptr))
            plugin->Invoke(item.itemIndex, nullptr);
        // True even when no item holds the id: the command lies in the plug-ins' range, so it
        // counts as handled.
        return true;
    }
    bool GetPlugInCommandState(UINT id, bool& enabled) override {
        if (!IsPlugInCommand(id))
            return false;
        ScvPlugIn* plugin = FindPlugInOfCommand(static_cast<int32_t>(id));
        // An id that no plug-in holds is answered as disabled. The plug-in's own answer depends on
        // whether a document is open.
        enabled = plugin &&
                  plugin->GetMenuStatus(static_cast<int32_t>(id), GetCurrentDocumentNumber() > 0) == kPlugInItemEnabled;
        return true;
    }
    bool GetPlugInPrompt(UINT id, std::u16string& prompt) override {
        return IsPlugInCommand(id) && GetPlugInMessageString(static_cast<int32_t>(id), prompt);
    }
};

void RegisterHost() {
    static Host host;
    RegisterSubsystem<PlugInHostServices>(&host);
}
const GlobalReset hostRegistered(RegisterHost, ResetRound::StartUp);

} // namespace
