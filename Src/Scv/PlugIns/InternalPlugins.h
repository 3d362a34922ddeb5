#pragma once
// The built-in plug-ins as their callers see them: a fixed table of fifteen kinds, six of which name a plug-in file
// of the built-in plug-in folder. The plug-in host loads those at start-up and hands each loaded plug-in to the
// table; the program's commands run them by kind and item. A kind without a file does nothing and answers true; a
// kind whose file did not load shows its not-found message and answers false.

#include "Mensor/Util/ScvList.h"
#include "Mensor/Util/ScvString.h"

#include <cstdint>
#include <functional>

struct MENSORFILE;
class ScvPlugIn;

// The kinds (the index into the table).
namespace InternalPluginKind {
inline constexpr int PracticeFiles = 0; // tutcheckPlugin: the practice-product and assessment files
inline constexpr int Markers = 1;       // tutmarkersPlugin
inline constexpr int XmlBridge = 2;     // xmlbridgePlugin
inline constexpr int TextFind = 3;      // textfindPlugin
inline constexpr int Harmonizer = 4;    // autoharmonizerPlugin
inline constexpr int Grooves = 5;       // groovemakerPlugin
inline constexpr int Slashes = 6;       // slashesPlugin
inline constexpr int Dividers = 7;      // splitmarkPlugin
inline constexpr int CodaSystems = 8;   // codabuilderPlugin
inline constexpr int Handbells = 9;     // CreateHandbellsUsedPlugin
inline constexpr int VivenzaPlayback = 10;
inline constexpr int MelismaSlurs = 11;
inline constexpr int ChordFinder = 12;
inline constexpr int PartsJoin = 13; // partsjoin: no plug-in file
inline constexpr int CapoChords = 14;
inline constexpr int Count = 15;
} // namespace InternalPluginKind

// The commands of the expressive-playback plug-in (kind VivenzaPlayback).
namespace VivenzaPlaybackCommand {
inline constexpr int kPerform = 1;
inline constexpr int kCustomStyle = 2;
inline constexpr int kApplyStyle = 3;
inline constexpr int kPreferences = 4;
inline constexpr int kAutoPan = 5;
} // namespace VivenzaPlaybackCommand

// The file names of the six kinds that have one; the platform's module rule finds the library it stands for.
inline constexpr char kxmlbridgePlugInName[] = "xmlbridge.dll";
inline constexpr char kautoharmonizerPlugInName[] = "autoharmonizer.dll";
inline constexpr char kgroovemakerPlugInName[] = "groovemaker.dll";
inline constexpr char ksplitmarkPlugInName[] = "splitmark.dll";
inline constexpr char kcodabuilderPlugInName[] = "codabuilder.dll";
inline constexpr char kVivenzaPlaybackPlugInName[] = "VZP.dll";

// One entry of the table. The loaded plug-in is the host's; the entry owns it.
class InternalPlugin {
public:
    InternalPlugin() = default;
    InternalPlugin(const char* name, int32_t notFoundId, bool warnOnInitialize)
        : name(name), warnOnInitialize(warnOnInitialize ? 1 : 0), notFoundId(notFoundId) {}

    const ScvString& GetName() const { return name; }
    bool GetWarnOnInitialize() const { return warnOnInitialize != 0; }
    int32_t GetNotFoundID() const { return notFoundId; }
    // The second not-found message of another platform; 0 here.
    int32_t GetNotFoundRosettaID() const { return notFoundRosettaId; }

    ScvPlugIn* plugin = nullptr;

private:
    ScvString name;
    uint8_t warnOnInitialize = 0;
    int32_t notFoundId = 0;
    int32_t notFoundRosettaId = 0;
};

// The table, in kind order; 15 entries once populated.
SCVLIST<InternalPlugin>& GetInternalPluginTable();
// Clears the table and fills it: 15 entries, the six named ones with their file names and not-found messages. The
// plug-ins the entries held are not freed here (the host frees them first).
void PopulatePluginList();

// The loaded plug-in of a kind; null when it is not loaded or the kind is outside 0-14.
ScvPlugIn* GetInternalPlugin(int kind);
// Whether a kind's commands would run (loaded, or given a command runner by a test).
bool IsInternalPluginLoaded(int kind);
// Runs an item of a built-in plug-in: a loaded plug-in answers; a kind without a file answers true; a kind whose
// file is not loaded shows its not-found message and answers false. The third value is not read.
bool InvokeInternalPlugin(int kind, int item, int unused, MENSORFILE* file);

// Whether start-up loading failures are shown; the self-checks switch it off while they run.
bool GetInternalPluginWarnings();
void SetInternalPluginWarnings(bool on);

// How the host runs a loaded plug-in's item: its invoke with the item and the file.
using InternalPluginRunner = bool (*)(ScvPlugIn& plugin, int item, MENSORFILE* file);
void SetInternalPluginRunner(InternalPluginRunner runner);

// Test hook: a kind's commands answered by the function (empty: none), as if its plug-in were loaded.
using InternalPluginCommand = std::function<bool(int item, MENSORFILE* file)>;
void SetInternalPluginCommand(int kind, InternalPluginCommand command);
