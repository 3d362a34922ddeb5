#pragma once
// The built-in plug-ins as their callers see them: each has a kind (its place in the built-in list) and a name;
// its commands run once the plug-in host has loaded it. Until the host registers a loaded plug-in, a command
// shows the plug-in's not-found message and answers false; a kind without a plug-in does nothing and answers true.

#include <cstdint>
#include <functional>
#include <string>

struct MENSORFILE;

// Kinds of the built-in list that callers name.
namespace InternalPluginKind {
inline constexpr int PracticeFiles = 0; // writes the practice-product and assessment files
inline constexpr int Markers = 1;
inline constexpr int XmlBridge = 2;
inline constexpr int Harmonizer = 4;
inline constexpr int Grooves = 5;
inline constexpr int Dividers = 7;
inline constexpr int CodaSystems = 8;
inline constexpr int ExpressivePlayback = 10;
inline constexpr int PartsJoin = 13;
} // namespace InternalPluginKind

class InternalPluginRecord {
public:
    // Runs a command with a file context or none; the plug-in's answer.
    using Command = std::function<bool(int command, MENSORFILE* file)>;

    InternalPluginRecord(int kind, std::u16string name) : kind(kind), name(std::move(name)) {}
    int GetKind() const { return kind; }
    std::u16string GetName() const { return name; }
    bool IsLoaded() const { return static_cast<bool>(command); }

private:
    friend bool InvokeInternalPlugin(int, int, int, MENSORFILE*);
    friend void SetInternalPluginCommand(int, Command);
    int kind;
    std::u16string name;
    Command command;
};

// The built-in plug-in of a kind; null for a kind the list does not hold.
const InternalPluginRecord* FindInternalPlugin(int kind);
// The loaded built-in plug-in of a kind; null when it is not loaded.
const InternalPluginRecord* GetInternalPlugin(int kind);
// The plug-in host hands over the loaded plug-in's command runner (empty: unloaded); an unknown kind is ignored.
void SetInternalPluginCommand(int kind, InternalPluginRecord::Command command);
// Runs a command of a built-in plug-in; when it is not loaded its not-found message names it and the answer is
// false. The third value is not used.
bool InvokeInternalPlugin(int kind, int command, int unused, MENSORFILE* file);
