#pragma once
// The key signature dialog (172): a key chosen by its accidentals (a scroll bar, up for more sharps) and its mode
// (major, minor, other) with a preview, the measures it applies to (from-to, to the end, to the next key change) and
// how the notes and the later key changes of the range follow it. Its measure-range readers serve the other
// signature dialogs too.

#include "Platform/Mfc/WinUser.h"

#include <cstdint>

namespace KeySigDialog {
inline constexpr WORD kTemplate = 172;
inline constexpr int kPreview = 5, kScrollBar = 6, kModeCombo = 7, kRangeFromTo = 8, kFrom = 9, kTo = 11,
                     kRangeToEnd = 12, kFromToEnd = 13, kRangeToNextChange = 15, kFromToNextChange = 16,
                     kTransposeRadio = 19, kTransposeCombo = 20, kEnharmonicRadio = 21, kEnharmonicCombo = 22,
                     kHoldRadio = 23, kTransposeLater = 24, kSimplify = 25;
inline constexpr UINT kModeList = 1021, kTransposeList = 1016, kEnharmonicList = 1020;
} // namespace KeySigDialog

// The key word's parts (high byte the format, low byte the signed count; 0xC000 marks a custom key).
inline bool IsCustomKey(uint16_t key) {
    return (key & 0xC000) != 0;
}
// The key's format id (bits 8-15, at most 63 then); -1 for a custom key.
inline int KeyWordFormat(uint16_t key) {
    return IsCustomKey(key) ? -1 : key >> 8;
}
inline int8_t KeyAccidentalCount(uint16_t key) {
    return static_cast<int8_t>(key & 0xFF);
}
inline uint16_t MakeKeyWord(uint8_t format, int count) {
    return static_cast<uint16_t>((format << 8) | (static_cast<uint8_t>(static_cast<int8_t>(count))));
}

// The transposition option (1-5) of the radio and combo selections, and back.
int GetTranspositionOption(int radio, int combo20, int combo22);
void SetTranspositionOption(int option, int& radio, int& combo20, int& combo22);

// A measure field pair read as measures: 0 or the id of the field in error (a last of 0 or beyond the piece is the
// last measure).
int ReadMeasureRangeThrough(HWND dialog, int fromId, int toId, int16_t& first, int16_t& last);
int ReadMeasureFrom(HWND dialog, int id, int16_t& measure);

// Runs the dialog; the range shows when both measures are given, the transposition when all three settings are.
// True on OK with the values given back.
bool RunKeySignatureDialog(HWND parent, uint16_t& key, int16_t* first, int16_t* last, int* option, bool* transposeLater,
                           bool* simplify, bool programmingMetatool);
