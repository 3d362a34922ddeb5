#pragma once
// The quantisation settings as their dialogs edit them: loaded from the program's options into a record, edited
// there, and stored back only when the user confirms. The quantisation dialog edits the smallest note value (the
// quantum), whether beats may take mixed subdivisions, and whether a held note may open a second voice.

#include "Platform/Mfc/WinUser.h"

#include <cstdint>

inline constexpr int kQuantizeOptionFlags = 7;
// A quantisation value below this is none chosen.
inline constexpr int32_t kLeastQuantum = 4;
// The flags in their fixed order: close gaps, keep a custom tolerance, dotted rests in simple meters, dotted rests in
// compound meters, lengthen short notes, one voice only, remove accidental key touches.
namespace QuantizeFlag {
inline constexpr int kFillGaps = 0;
inline constexpr int kCustomTemper = 1;
inline constexpr int kDottedRests = 2;
inline constexpr int kDottedRestsInCompound = 3;
inline constexpr int kExpandShortNotes = 4;
inline constexpr int kNoVoice2 = 5;
inline constexpr int kRemoveTouches = 6;
} // namespace QuantizeFlag

struct QuantizeOptions {
    int32_t mode = 1; // 1 each beat keeps its natural division; 2 mixed subdivisions
    int16_t smallest = 0;
    int32_t quantum = 0;
    uint8_t options[kQuantizeOptionFlags] = {};
    uint8_t separateSmallest = 0; // 0: the smallest value follows the quantum
    int16_t editedSmallest = 0;
};

void LoadQuantizeOptions(QuantizeOptions& record);
// The mode, the smallest value (half the quantum unless set on its own) and the quantum.
void StoreQuantizeSettings(QuantizeOptions& record);
// The option flags (and the smallest value as edited, when it is set on its own).
void StoreQuantizeOptions(QuantizeOptions& record);
void FollowQuantum(QuantizeOptions& record);

namespace QuantizeDialog {
inline constexpr int kTemplate = 413;
inline constexpr int kMixed = 6;
inline constexpr int kNaturalText = 7;
inline constexpr int kMixedText = 8;
inline constexpr int kSecondVoice = 9;
inline constexpr int kSecondVoiceText = 10;
inline constexpr int kOneVoiceText = 11;
inline constexpr int kFirstPlain = 32; // 2048 (a half note) down to 128
inline constexpr int kLastPlain = 36;
inline constexpr int kFirstDotted = 40;
inline constexpr int kLastDotted = 44;
inline constexpr int32_t kBase = 2048;
} // namespace QuantizeDialog

// The smallest note values a popup lists, from two whole notes (position 1) halving down to a 128th (position 9);
// position 10 stands for any other value.
namespace SmallestNotePopup {
inline constexpr int kPopup = 17;
inline constexpr int kNumber = 18;
inline constexpr int32_t kLongest = 8192;
inline constexpr int kValues = 9;
inline constexpr int kOther = 10;
} // namespace SmallestNotePopup
// The value's position (1-10) in the popup, and the value of a position (0 for any other).
int SmallestNotePosition(int32_t value);
int32_t SmallestNoteValue(int position);
// Selects the value's position in the popup (a negative value is taken as 0); with alsoNumber it first writes the
// value into the number item.
void ShowSmallestNote(HWND dialog, int32_t value, bool alsoNumber);

// The quantisation dialog on the program's settings: true when confirmed (the settings are then stored).
bool RunQuantizationDialog(HWND parent);
