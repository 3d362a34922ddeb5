#pragma once
// The region commands of the Edit and Utilities menus that go through their dialogs: transposition, layer
// mapping, notation style, tablature refretting, articulations added and changed, expressions changed, smart
// shapes reset, chord symbols transposed, multiple paste and Edit > Select Region. The edit-select tools hand
// these commands here from their menu handler.

#include <optional>

// Whether the command can run on the current region; no value for a command that is not one of these.
std::optional<bool> IsRegionUtilityCommandEnabled(int command);
// Runs the command; no value for a command that is not one of these, else whether it changed anything.
std::optional<bool> RunRegionUtilityCommand(int command);
