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

namespace MessageBytesDialog {
inline constexpr WORD kTemplate = 316;
// Three bytes of a MIDI message (Listen takes them from a message played) and two switches.
inline constexpr int kStatus = 10, kData1 = 20, kData2 = 30, kListen = 40, kFirstSwitch = 50, kSecondSwitch = 60;
} // namespace MessageBytesDialog

namespace KeyRangeTableDialog {
inline constexpr WORD kTemplate = 322;
inline constexpr int kRows = 4;
// Row k: a number, a first and a second key; its Listen button takes the two keys from two notes played.
inline constexpr int Listen(int k) {
    return 10 + 10 * k;
}
inline constexpr int Number(int k) {
    return 11 + 10 * k;
}
inline constexpr int FirstKey(int k) {
    return 12 + 10 * k;
}
inline constexpr int SecondKey(int k) {
    return 13 + 10 * k;
}
} // namespace KeyRangeTableDialog

namespace ChoiceDialog {
inline constexpr WORD kTemplate = 321;
inline constexpr int kFirst = 10, kSecond = 11, kThird = 12, kFourth = 13;
} // namespace ChoiceDialog

namespace PercentValueDialog {
inline constexpr WORD kTemplate = 5026;
inline constexpr WORD kScaledTemplate = 5027;
inline constexpr int kValue = 10;
inline constexpr int32_t kPreset = 200, kLargest = 1000;
} // namespace PercentValueDialog

// The transcription's MIDI message of three bytes and its two switches, and its table of four key ranges.
struct TranscriptionMessageSetting {
    uint8_t bytes[3] = {0x90, 0x3C, 0x40};
    bool firstSwitch = false, secondSwitch = false;
};
struct KeyRangeRow {
    uint16_t number = 0, firstKey = 0, secondKey = 0;
};
TranscriptionMessageSetting& GetTranscriptionMessageSetting();
KeyRangeRow* GetKeyRangeTable();

// OK stores the three bytes and the two switches; true on OK.
bool RunMessageBytesDialog(HWND parent);
// OK stores the four rows; true on OK.
bool RunKeyRangeTableDialog(HWND parent);
// Four choices preset from choice (1 the second, 2 the first, 3 the third, any other the fourth); OK answers IDCANCEL,
// IDOK, 3 or 0 for them, Cancel the choice passed in.
int RunChoiceDialog(HWND parent, int choice);
// total × the number typed (preset 200, at most 1000) / 1000; 0 on Cancel.
int32_t RunPercentDialog(HWND parent, int32_t total);
// The number typed (preset value / unit) × unit; Cancel answers the preset × unit.
int32_t RunScaledValueDialog(HWND parent, int32_t value, int32_t unit);

// OK stores the split point (middle C when the name cannot be read) and makes takes split there; true on OK.
bool RunTranscriptionDialog160(HWND parent);
// OK stores the hands and the span and makes takes split by hands; Cancel makes them record into one staff. True
// on OK.
bool RunSplitPointDialog(HWND parent);
// OK stores the filter; true on OK.
bool RunInputFilterDialog(HWND parent);
