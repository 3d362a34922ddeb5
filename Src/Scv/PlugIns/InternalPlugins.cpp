#include "Scv/PlugIns/InternalPlugins.h"

#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/UserInterface.h"

#include <array>

namespace {

std::array<InternalPluginRecord, 9>& BuiltInPlugins() {
    static std::array<InternalPluginRecord, 9> list = {
        InternalPluginRecord(InternalPluginKind::PracticeFiles, u"Practice Files"),
        InternalPluginRecord(InternalPluginKind::Markers, u"TKMarkersPlugin"),
        InternalPluginRecord(InternalPluginKind::XmlBridge, u"xmlbridge"),
        InternalPluginRecord(InternalPluginKind::Harmonizer, u"autoharmonizer"),
        InternalPluginRecord(InternalPluginKind::Grooves, u"groovemaker"),
        InternalPluginRecord(InternalPluginKind::Dividers, u"splitmark"),
        InternalPluginRecord(InternalPluginKind::CodaSystems, u"codabuilder"),
        InternalPluginRecord(InternalPluginKind::ExpressivePlayback, u"VivenzaPlayback"),
        InternalPluginRecord(InternalPluginKind::PartsJoin, u"partsjoin"),
    };
    return list;
}

InternalPluginRecord* Find(int kind) {
    for (InternalPluginRecord& record : BuiltInPlugins())
        if (record.GetKind() == kind)
            return &record;
    return nullptr;
}

void UnloadAll() {
    for (InternalPluginRecord& record : BuiltInPlugins())
        SetInternalPluginCommand(record.GetKind(), {});
}
const GlobalReset internalPluginsUnloaded(UnloadAll);

} // namespace

const InternalPluginRecord* FindInternalPlugin(int kind) {
    return Find(kind);
}

const InternalPluginRecord* GetInternalPlugin(int kind) {
    const InternalPluginRecord* record = Find(kind);
    return record && record->IsLoaded() ? record : nullptr;
}

void SetInternalPluginCommand(int kind, InternalPluginRecord::Command command) {
    if (InternalPluginRecord* record = Find(kind))
        record->command = std::move(command);
}

bool InvokeInternalPlugin(int kind, int command, int, MENSORFILE* file) {
    InternalPluginRecord* record = Find(kind);
    if (record && record->IsLoaded())
        return record->command(command, file);
    // A kind without a plug-in of its own does nothing.
    if (!record || record->GetName().empty())
        return true;
    const std::u16string name = record->GetName();
    AlertBox(nullptr, MB_ICONEXCLAMATION, LibraryString::PluginNotLoadedAlert, name.c_str());
    return false;
}
