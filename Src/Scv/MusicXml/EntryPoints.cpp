// The bridge's exports: the seven plug-in entry points, by which the program lists and runs its About, Import and
// Export items, and the two conversions the program also calls by name for a file it opens.

#include "Platform/Win32/HandleRegistry.h"
#include "Platform/Win32/Modules.h"
#include "Scv/MusicXml/BridgeApi.h"
#include "Scv/MusicXml/Conversions.h"
#include "Scv/MusicXml/JavaCaches.h"
#include "Scv/MusicXml/JavaStart.h"
#include "Scv/MusicXml/Natives.h"
#include "Scv/PlugIns/PlugInProtocol.h"

#include <cstring>

#define XMLBRIDGE_ENTRY extern "C" __attribute__((visibility("default")))

namespace xmlbridge {
namespace {

enum Item : int16_t { kAbout = 0, kImport = 1, kExport = 2, kItemCount = 3 };
constexpr int kInitError = 7, kInvokeError = 10, kTerminateError = 11;
// The strings of each item: menu text, status text, name.
constexpr unsigned kItemStrings[kItemCount][3] = {{24, 25, 26}, {13, 14, 15}, {16, 17, 18}};
// Hosts from this year on keep the About and Import items available without a document.
constexpr int kAvailableSinceYear = 2004;

void StartModule() {
    if (!pdk::PlugInModule())
        pdk::RecordPlugInModuleOf(reinterpret_cast<const void*>(&StartModule));
}

// The first words of every item record: no selection needed, the status asked.
template <class Record> void MarkAsked(Record* record) {
    record->needsSelection = 0;
    record->hasStatus = 1;
}

} // namespace
} // namespace xmlbridge

using namespace xmlbridge;

XMLBRIDGE_ENTRY uint32_t ScorvoExtensionVersion(uint32_t hostVersion) {
    StartModule();
    KeepHostVersion(hostVersion);
    return kBridgeVersion;
}

XMLBRIDGE_ENTRY int16_t ScorvoExtensionInit(HWND owner, uint32_t* flags) {
    const int16_t ready = Guarded<int16_t>(0, [&]() -> int16_t {
        StartModule();
        if (flags)
            *flags |= kPlugInRunsInParts;
        KeepOwnerWindow(owner);
        return 1;
    });
    if (!ready)
        ShowBridgeMessage(kInitError);
    return ready;
}

XMLBRIDGE_ENTRY int16_t ScorvoExtensionEnumerate(HWND owner, int32_t item, PlugInItemDescriptionA* record) {
    KeepOwnerWindow(owner);
    if (!record)
        return 0;
    MarkAsked(record);
    if (item < 0 || item >= kItemCount)
        return 0;
    pdk::LoadPlugInString(kItemStrings[item][0], record->menuText, kPlugInTextBytes);
    pdk::LoadPlugInString(kItemStrings[item][1], record->promptText, kPlugInTextBytes);
    pdk::LoadPlugInString(kItemStrings[item][2], record->editCaption, kPlugInTextBytes);
    if (item == kAbout)
        record->hasStatus = 0;
    if (item != kExport && HostReleaseYear() >= kAvailableSinceYear)
        record->itemFlags = kPlugInItemWithoutDocument;
    return 1;
}

XMLBRIDGE_ENTRY int16_t ScorvoExtensionEnumerate_UTF16(HWND owner, int32_t item, PlugInItemDescription* record) {
    KeepOwnerWindow(owner);
    if (!record)
        return 0;
    MarkAsked(record);
    if (item < 0 || item >= kItemCount)
        return 0;
    HMODULE module = pdk::PlugInModule();
    LoadStringW(module, kItemStrings[item][0], record->menuText, kPlugInTextUnits);
    LoadStringW(module, kItemStrings[item][1], record->promptText, kPlugInTextUnits);
    LoadStringW(module, kItemStrings[item][2], record->editCaption, kPlugInTextUnits);
    if (item != kExport) {
        record->hasStatus = 0;
        record->itemFlags = kPlugInItemWithoutDocument;
    }
    return 1;
}

XMLBRIDGE_ENTRY int16_t ScorvoExtensionGetMenuStatus(int16_t item) {
    if (item == kAbout)
        return 1;
    if (item == kImport || item == kExport)
        return JavaFailed() ? 0 : 1;
    return 0;
}

XMLBRIDGE_ENTRY int16_t ScorvoExtensionInvoke(HWND owner, uint32_t item, const PlugInRegion*, const PlugInRegion*) {
    const int changed = Guarded<int>(-1, [&] {
        KeepOwnerWindow(owner);
        switch (static_cast<int16_t>(item & 0xFFFF)) {
        case kAbout:
            ShowAbout();
            return 0;
        case kImport:
            return RunImportCommand() ? 1 : 0;
        case kExport:
            return RunExportCommand() ? 1 : 0;
        default:
            return 0;
        }
    });
    if (changed < 0) {
        ShowBridgeMessage(kInvokeError);
        return 0;
    }
    return static_cast<int16_t>(changed);
}

XMLBRIDGE_ENTRY void ScorvoExtensionTerminate(HWND) {
    const int done = Guarded<int>(0, [] {
        // The VM keeps running: only the caches' class references go.
        if (JNIEnv* env = JavaEnvironment())
            ReleaseJavaCaches(env);
        return 1;
    });
    if (!done)
        ShowBridgeMessage(kTerminateError);
}

// The program names a MusicXML file at its start: the VM starts beside the program's own start.
XMLBRIDGE_ENTRY void StartConverterEarly() {
    Guarded<int>(0, [] {
        StartJavaEarly();
        return 1;
    });
}

// The window arrives as the 32-bit handle the host's call passes.
XMLBRIDGE_ENTRY uint8_t ImportXml(int32_t window, const char* path, int32_t flags) {
    KeepOwnerWindow(static_cast<HWND>(HandleRegistry<int>::AsPointer(static_cast<uint32_t>(window))));
    return ImportFile(path, flags) ? 1 : 0;
}

XMLBRIDGE_ENTRY uint8_t ExportXml(int32_t window, const char* path, int32_t flags) {
    KeepOwnerWindow(static_cast<HWND>(HandleRegistry<int>::AsPointer(static_cast<uint32_t>(window))));
    return ExportFile(path, flags) ? 1 : 0;
}
