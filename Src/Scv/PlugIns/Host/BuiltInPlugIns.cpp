#include "Scv/PlugIns/Host/BuiltInPlugIns.h"

#include "CppUnitLiteFramework/TestHarness.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Platform/Win32/Files.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/Modules.h"
#include "Platform/Win32/PathHelper.h"
#include "Platform/Win32/UserInterface.h"
#include "Scv/PlugIns/Host/PlugInCallFrames.h"
#include "Scv/PlugIns/Host/ScvPlugIn.h"
#include "Scv/PlugIns/InternalPlugins.h"
#include "Scv/Win/Prefs/Folders.h"

#include <cstring>
#include <string>

namespace {

// The interchange plug-in's entry that starts its converter early.
constexpr char kEarlyStartEntry[] = "StartConverterEarly";

std::u16string BuiltInFilePath(const char* name) {
    return JoinPath(ProgramFolders.components, PathFromUtf8(ModuleFileName(name)));
}

bool RunLoaded(ScvPlugIn& plugin, int item, MENSORFILE* file) {
    return plugin.Invoke(static_cast<int16_t>(item), file);
}

void FreeEntry(InternalPlugin& entry) {
    delete entry.plugin;
    entry.plugin = nullptr;
}

// What the host holds when the globals are reset: every built-in plug-in unloaded and freed.
void ResetBuiltIns() {
    UnloadInternalPlugins(nullptr);
}
const GlobalReset builtInsReset(ResetBuiltIns);

} // namespace

std::u16string BuiltInPlugInPath(const InternalPlugin& entry) {
    return BuiltInFilePath(entry.GetName().GetText());
}

namespace {

bool FileIsThere(const InternalPlugin& entry) {
    const DWORD attributes = GetFileAttributesW(BuiltInPlugInPath(entry).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Whether every built-in worth a warning other than `missing` has its file in the built-in folder.
bool OtherWarnedBuiltInsInstalled(const InternalPlugin& missing) {
    const SCVLIST<InternalPlugin>& table = GetInternalPluginTable();
    for (int kind = 0; kind < table.GetSize(); ++kind) {
        const InternalPlugin& entry = table[kind];
        if (&entry != &missing && !entry.GetName().IsEmpty() && entry.GetWarnOnInitialize() && !FileIsThere(entry))
            return false;
    }
    return true;
}

} // namespace

void LoadInternalPlugin(InternalPlugin& entry) {
    SetInternalPluginRunner(RunLoaded);
    const std::u16string path = BuiltInPlugInPath(entry);
    entry.plugin = new ScvPlugIn(path.c_str());
    if (entry.plugin->Load(GetPlugInOwnerWindow()))
        return;
    // A built-in folder that lacks several of the plug-ins worth a warning holds only those the program was built
    // with: only one missing beside all the others is worth it.
    if (entry.GetWarnOnInitialize() && GetInternalPluginWarnings() && OtherWarnedBuiltInsInstalled(entry))
        AlertBoxA(nullptr, MB_ICONERROR, static_cast<UINT>(entry.GetNotFoundID()), entry.GetName().GetText());
    // The record only: a library that was bound stays as the loader left it.
    FreeEntry(entry);
}

void StartInterchangeConverterEarly() {
    // Never freed: the VM the library starts holds its natives for the rest of the process.
    static HMODULE module = nullptr;
    if (module)
        return;
    module = LoadLibraryW(BuiltInFilePath(kxmlbridgePlugInName).c_str());
    using StartProc = void (*)();
    StartProc start = nullptr;
    if (module && BindEntry(module, start, kEarlyStartEntry))
        start();
}

void InitializeInternalPlugins() {
    SCVLIST<InternalPlugin>& table = GetInternalPluginTable();
    for (int kind = 0; kind < table.GetSize(); ++kind)
        FreeEntry(table[kind]);
    PopulatePluginList();
    for (int kind = 0; kind < table.GetSize(); ++kind)
        if (!table[kind].GetName().IsEmpty())
            LoadInternalPlugin(table[kind]);
}

void UnloadInternalPlugins(HWND main) {
    SCVLIST<InternalPlugin>& table = GetInternalPluginTable();
    for (int kind = 0; kind < table.GetSize(); ++kind)
        if (table[kind].plugin) {
            table[kind].plugin->Unload(main);
            FreeEntry(table[kind]);
        }
}

bool RunDividerPlugin() {
    StartEditTransaction(LibraryString::SystemDividersCaption, EditRecording::Forced);
    InvokeInternalPlugin(InternalPluginKind::Dividers, 0, 1, nullptr);
    return EndEditTransaction(false, true);
}

namespace {

// The kinds with a file, as the self-checks name them.
struct NamedKind {
    int kind;
    const char* name;
    const char* constant;
    int32_t notFound;
    const char* notFoundConstant;
};
const NamedKind kNamedKinds[] = {
    {InternalPluginKind::XmlBridge, "xmlbridgePlugin", kxmlbridgePlugInName, LibraryString::XmlBridgeNotFoundAlert,
     "STR_XMLBRIDGE_PLUGIN_NOT_FOUND"},
    {InternalPluginKind::Harmonizer, "autoharmonizerPlugin", kautoharmonizerPlugInName,
     LibraryString::AutoHarmonizerNotFoundAlert, "STR_AUTOHARMONIZER_PLUGIN_NOT_FOUND"},
    {InternalPluginKind::Grooves, "groovemakerPlugin", kgroovemakerPlugInName, LibraryString::GrooveMakerNotFoundAlert,
     "STR_GROOVEMAKER_PLUGIN_NOT_FOUND"},
    {InternalPluginKind::Dividers, "splitmarkPlugin", ksplitmarkPlugInName, LibraryString::SplitMarkNotFoundAlert,
     "STR_SPLITMARK_PLUGIN_NOT_FOUND"},
    {InternalPluginKind::CodaSystems, "codabuilderPlugin", kcodabuilderPlugInName,
     LibraryString::CodaBuilderNotFoundAlert, "STR_CODABUILDER_PLUGIN_NOT_FOUND"},
    {InternalPluginKind::VivenzaPlayback, "VivenzaPlaybackPlugin", kVivenzaPlaybackPlugInName,
     LibraryString::VivenzaPlaybackNotFoundAlert, "STR_VZP_PLUGIN_NOT_FOUND"},
};

const NamedKind* FindNamed(int kind) {
    for (const NamedKind& named : kNamedKinds)
        if (named.kind == kind)
            return &named;
    return nullptr;
}

} // namespace

// After initialisation a named kind whose file is in the built-in folder is loaded, and every other kind is not.
SCV_TEST(InitializeInternalPlugins, Scorvo) {
    SetInternalPluginWarnings(false);
    SCVLIST<InternalPlugin>& table = GetInternalPluginTable();
    for (int kind = 0; kind < InternalPluginKind::Count; ++kind) {
        const NamedKind* named = FindNamed(kind);
        const bool expected = named && kind < table.GetSize() && FileIsThere(table[kind]);
        const std::string call = std::string("GetInternalPlugin( ") + (named ? named->name : "kind") + " )";
        const std::string text = call + (expected ? " != NULLP" : " == NULLP");
        CheckCondition(result_, (GetInternalPlugin(kind) != nullptr) == expected, text.c_str(), name, __FILE__,
                       __LINE__);
    }
    SetInternalPluginWarnings(true);
}

SCV_TEST(UnloadInternalPlugins, Scorvo) {
    SetInternalPluginWarnings(false);
    UnloadInternalPlugins(nullptr);
    for (int kind = 0; kind < InternalPluginKind::Count; ++kind)
        CHECK(GetInternalPlugin(kind) == nullptr);
    InitializeInternalPlugins();
    SetInternalPluginWarnings(true);
}

SCV_TEST(PopulatePluginList, Scorvo) {
    SCVLIST<InternalPlugin>& table = GetInternalPluginTable();
    const SCVLIST<InternalPlugin> kept = table;
    PopulatePluginList();
    for (int kind = 0; kind < InternalPluginKind::Count; ++kind) {
        const InternalPlugin& plugin = table[kind];
        if (const NamedKind* named = FindNamed(kind)) {
            const std::string nameText = std::string("plugin.GetName() == ") + named->constant;
            CheckCondition(result_, std::strcmp(plugin.GetName().GetText(), named->constant) == 0, nameText.c_str(),
                           name, __FILE__, __LINE__);
            const std::string idText = std::string("plugin.GetNotFoundID() == ") + named->notFoundConstant;
            CheckCondition(result_, plugin.GetNotFoundID() == named->notFound, idText.c_str(), name, __FILE__,
                           __LINE__);
            CHECK(plugin.GetNotFoundRosettaID() == 0);
            if (kind == InternalPluginKind::XmlBridge)
                CHECK(plugin.GetWarnOnInitialize() == false);
            else
                CHECK(plugin.GetWarnOnInitialize() == true);
        } else {
            CHECK(plugin.GetName().IsEmpty());
        }
    }
    // The table as it was, with the plug-ins it held.
    table = kept;
}
