#pragma once
// Option dialogs of the real-time transcription and of MIDI input: the split point of a take split into two staves,
// the hand model of a take split by hands, and the MIDI input filter.

#include "Platform/Mfc/WinUser.h"

#include <cstdint>

namespace SplitPointDialog {
inline constexpr WORD kTemplate = 160;
inline constexpr int kName = 6, kListen = 7;
} // namespace SplitPointDialog

namespace SplitHandsDialog {
inline constexpr WORD kTemplate = 315;
// The upper hand's key, the lower hand's key, the span of a hand; Listen takes the span from two keys played;
// Defaults restores the three values.
inline constexpr int kUpperHand = 10, kLowerHand = 20, kSpan = 30, kListen = 40, kDefaults = 50;
} // namespace SplitHandsDialog

namespace InputFilterDialog {
inline constexpr WORD kTemplate = 319;
// Heard while listening (the same items as the dialog's).
inline constexpr WORD kListenTemplate = 186;
// Notes, controllers (all 30 or the listed 40, numbers 50-53 with their spin buttons 54-57), program changes,
// pitch bends; Listen clears them and takes what the user plays.
inline constexpr int kNotes = 10, kControllers = 20, kAllControllers = 30, kListedControllers = 40;
inline constexpr int kFirstNumber = 50, kFirstSpin = 54;
inline constexpr int kPrograms = 90, kPitchBends = 100, kListen = 110;
} // namespace InputFilterDialog

// OK stores the split point (middle C when the name cannot be read) and makes takes split there; true on OK.
bool RunTranscriptionDialog160(HWND parent);
// OK stores the hands and the span and makes takes split by hands; Cancel makes them record into one staff. True
// on OK.
bool RunSplitPointDialog(HWND parent);
// OK stores the filter; true on OK.
bool RunInputFilterDialog(HWND parent);
