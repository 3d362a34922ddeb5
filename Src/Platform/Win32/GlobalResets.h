#pragma once
// How the globals of the process return to their start-up state, for a test that starts afresh: each library
// registers the resets of its own globals at start-up, beside the globals, so that a test program resets
// exactly the libraries it links and links no library only to reset it.

using GlobalResetFunction = void (*)();

// Resets run in the order they were registered. This library's own come first (a shared library is set up
// before the program that loads it); the others do not depend on one another.
void RegisterGlobalReset(GlobalResetFunction reset);
void UnregisterGlobalReset(GlobalResetFunction reset);
void ResetRegisteredGlobals();

// A static object beside the globals it resets; a library unloaded at run time takes its resets with it.
class GlobalReset {
public:
    explicit GlobalReset(GlobalResetFunction function) : reset(function) { RegisterGlobalReset(reset); }
    ~GlobalReset() { UnregisterGlobalReset(reset); }
    GlobalReset(const GlobalReset&) = delete;
    GlobalReset& operator=(const GlobalReset&) = delete;

private:
    GlobalResetFunction reset;
};
