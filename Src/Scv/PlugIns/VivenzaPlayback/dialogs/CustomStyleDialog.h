#pragma once
// The custom style dialog: the score's settings record edited from one of the style presets. The controls stand
// for the record's fields and switches; the pure rules below are what the dialog shows and reads.

#include "Platform/Win32/WinTypes.h"
#include "Scv/PlugIns/VivenzaPlayback/preferences/VzpSettings.h"

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace vzp {

namespace StyleItem {
inline constexpr int16_t kDialog = 101;
inline constexpr int32_t kRevert = 1002;
inline constexpr int32_t kRhythmicFeel = 1022, kRhythmicAccents = 1023, kRubato = 1024, kMood = 1030;
inline constexpr int32_t kFeelLabel = 1026, kAccentsLabel = 1027, kRubatoLabel = 1028, kMoodLabel = 1031;
inline constexpr int32_t kAdjustDotted = 1052, kLonger = 1039, kShorter = 1053;
inline constexpr int32_t kStyleList = 1057, kSwingList = 1058;
inline constexpr int32_t kHelp = 1067;
} // namespace StyleItem

// The list position of the custom style (" ") in the style list; positions 1-15 are the presets.
inline constexpr int kCustomStylePosition = 16;
inline constexpr int kLastPresetPosition = 15;

// The swing list's position (from 1) for a swing value, and the value of a position.
int SwingPosition(int16_t swing);
int16_t SwingOfPosition(int position);

// What each control of the dialog shows for the settings, as (control id, value): sliders, the swing list's
// position, check boxes and the two radio buttons.
std::vector<std::pair<int32_t, int>> StyleControlValues(const VzpSettings& settings);
// The settings read back from the controls' values; the style, the carried word and the reserved words stay.
void ReadStyleValues(const std::function<int(int32_t)>& valueOf, VzpSettings& record);
// The style list turned to `position`: a preset position copies its row into the settings; the custom entry
// while a preset is in force returns the list to that preset. The position the list then shows.
int ChooseStylePosition(int position, VzpSettings& settings);
// OK: the settings become the custom style, or the preset whose values they hold; saved into the score.
void CommitCustomStyle(VzpSettings& settings);

// Runs the dialog over the owner (nothing when it is open already).
void OpenCustomStyleDialog(HWND owner);

} // namespace vzp
