#pragma once
// The region commands of the Edit and Utilities menus that go through their dialogs: transposition, layer
// mapping, notation style, tablature refretting, articulations added and changed, expressions changed, smart
// shapes reset, chord symbols transposed, multiple paste and Edit > Select Region. The edit-select tools hand
// these commands here from their menu handler.

#include <optional>

namespace RegionUtilityCommand {
inline constexpr int kTranspose = 12101;
inline constexpr int kTransposeAlternative = 35474;
inline constexpr int kAddArticulation = 12103;
inline constexpr int kResetSmartShapes = 12109;
inline constexpr int kChangeArticulations = 12120;
inline constexpr int kRefretTablature = 16060;
inline constexpr int kChangeExpressions = 12141;
inline constexpr int kTransposeChords = 12142;
inline constexpr int kNotationStyle = 12143;
inline constexpr int kMoveLayers = 35420;
inline constexpr int kMoveLayersAlternative = 35466;
inline constexpr int kMultiplePaste = 35779;
inline constexpr int kMultiplePasteAlternative = 35456;
inline constexpr int kSelectRegion = 12144;
} // namespace RegionUtilityCommand

// Whether the command can run on the current region; no value for a command that is not one of these.
std::optional<bool> IsRegionUtilityCommandEnabled(int command);
// Runs the command; no value for a command that is not one of these, else whether it changed anything.
std::optional<bool> RunRegionUtilityCommand(int command);
