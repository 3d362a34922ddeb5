#pragma once
// How the globals of the process return to their start-up state, for a test that starts afresh: each library
// registers the resets of its own globals at start-up, beside the globals, so that a test program resets
// exactly the libraries it links and links no library only to reset it.

using GlobalResetFunction = void (*)();

// Resets run in two rounds: first every global is cleared, then what the running program sets up at start-up
// is set up again (its string tables, its resource library, the subsystems it registers with the database).
// Within a round the resets do not depend on one another.
enum class ResetRound { Clear, StartUp };

void RegisterGlobalReset(GlobalResetFunction reset, ResetRound round);
void UnregisterGlobalReset(GlobalResetFunction reset);
void ResetRegisteredGlobals();

// A static object beside the globals it resets; a library unloaded at run time takes its resets with it.
class GlobalReset {
public:
    explicit GlobalReset(GlobalResetFunction function, ResetRound round = ResetRound::Clear) : reset(function) {
        RegisterGlobalReset(reset, round);
    }
    ~GlobalReset() { UnregisterGlobalReset(reset); }
    GlobalReset(const GlobalReset&) = delete;
    GlobalReset& operator=(const GlobalReset&) = delete;

private:
    GlobalResetFunction reset;
};
