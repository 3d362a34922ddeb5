/*
 * Keeps the one table of built-in plug-ins and decides who answers a command given by kind and
 * item. The table fills itself on the first lookup by kind, while the plug-in pointers, the runner
 * that calls them and the test commands are set from outside. A global reset clears the runner and
 * the test commands but leaves the table alone. A command goes to the test function first, then to
 * the loaded plug-in through the runner, and otherwise ends in a plain true or a not-found alert.
 */
#include "Scv/PlugIns/InternalPlugins.h"

#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/UserInterface.h"

#include <array>

namespace {

SCVLIST<InternalPlugin>& Table() {
    static SCVLIST<InternalPlugin> table;
    return table;
}

bool warningsEnabled = true;
InternalPluginRunner runner = nullptr;

std::array<InternalPluginCommand, InternalPluginKind::Count>& TestCommands() {
    static std::array<InternalPluginCommand, InternalPluginKind::Count> commands;
    return commands;
}

// Fills an empty table before looking, so lookups by kind need no set-up call;
// GetInternalPluginTable does not do this and can hand out an empty list. A kind outside the table
// gives null.
const InternalPlugin* Entry(int kind) {
    SCVLIST<InternalPlugin>& table = Table();
    if (table.GetSize() == 0)
        PopulatePluginList();
    return kind >= 0 && kind < table.GetSize() ? table.GetPointer(kind) : nullptr;
}

void ResetInternalPlugins() {
    // The entries stay: the plug-ins they hold are the host's to unload and free.
    warningsEnabled = true;
    runner = nullptr;
    for (InternalPluginCommand& command : TestCommands())
        command = {};
}
const GlobalReset internalPluginsReset(ResetInternalPlugins);

} // namespace

SCVLIST<InternalPlugin>& GetInternalPluginTable() {
    return Table();
}

void PopulatePluginList() {
    using namespace InternalPluginKind;
    SCVLIST<InternalPlugin>& table = Table();
    // Going through size 0 drops the old entries, so the kinds not named below start again without
    // a plug-in or a name.
    table.SetSize(0);
    table.SetSize(Count);
    struct Named {
        int kind;
        const char* name;
        int32_t notFound;
        bool warn;
    };
    const Named named[] = {
        {XmlBridge, kxmlbridgePlugInName, LibraryString::XmlBridgeNotFoundAlert, false},
        {Harmonizer, kautoharmonizerPlugInName, LibraryString::AutoHarmonizerNotFoundAlert, true},
        {Grooves, kgroovemakerPlugInName, LibraryString::GrooveMakerNotFoundAlert, true},
        {Dividers, ksplitmarkPlugInName, LibraryString::SplitMarkNotFoundAlert, true},
        {CodaSystems, kcodabuilderPlugInName, LibraryString::CodaBuilderNotFoundAlert, true},
        {VivenzaPlayback, kVivenzaPlaybackPlugInName, LibraryString::VivenzaPlaybackNotFoundAlert, true},
    };
    for (const Named& n : named)
        table[n.kind] = InternalPlugin(n.name, n.notFound, n.warn);
}

ScvPlugIn* GetInternalPlugin(int kind) {
    const InternalPlugin* entry = Entry(kind);
    return entry ? entry->plugin : nullptr;
}

bool IsInternalPluginLoaded(int kind) {
    return GetInternalPlugin(kind) || (kind >= 0 && kind < InternalPluginKind::Count && TestCommands()[kind]);
}

bool InvokeInternalPlugin(int kind, int item, int, MENSORFILE* file) {
    if (kind >= 0 && kind < InternalPluginKind::Count && TestCommands()[kind])
        return TestCommands()[kind](item, file);
    const InternalPlugin* entry = Entry(kind);
    // With no runner set, even a loaded plug-in falls through to the checks below.
    if (entry && entry->plugin && runner)
        return runner(*entry->plugin, item, file);
    // An out-of-range kind ends here too: -1 has no entry, so it answers true without a message.
    if (!entry || entry->GetName().IsEmpty())
        return true;
    AlertBoxA(nullptr, MB_ICONERROR, static_cast<UINT>(entry->GetNotFoundID()), entry->GetName().GetText());
    return false;
}

bool GetInternalPluginWarnings() {
    return warningsEnabled;
}

void SetInternalPluginWarnings(bool on) {
    warningsEnabled = on;
}

void SetInternalPluginRunner(InternalPluginRunner run) {
    runner = run;
}

void SetInternalPluginCommand(int kind, InternalPluginCommand command) {
    if (kind >= 0 && kind < InternalPluginKind::Count)
        TestCommands()[kind] = std::move(command);
}
