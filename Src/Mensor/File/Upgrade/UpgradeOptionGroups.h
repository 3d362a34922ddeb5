#pragma once
// Option records of the layouts before 4.0b7 that the later layouts keep elsewhere: the tie settings of 3.8b6, made
// from fields of older option records, and the lyric alignment sets of 4.0b7 (OptionBlock87).

#include <cstdint>
#include <functional>

// The fields of the older option records that the tie settings replaced: sixteen words of the old settings, then
// the old inset mode (1: insets as fractions).
struct GatheredOptionFields {
    static constexpr int kWords = 17;
    static constexpr int kSettingsWords = 16;
    static constexpr int kInsetModeWord = 16;
    int16_t w[kWords] = {};
};
static_assert(sizeof(GatheredOptionFields) == 34);

// Collects the fields from option records 36, 31, 29, 64, 65 and 49: the words taken are cleared in their records,
// records 64 and 65 are deleted. With `taken`, only the records it answers true for (the others count as missing
// and stay as they are).
GatheredOptionFields GatherOldOptionFields(const std::function<bool(int16_t)>& taken = nullptr);
// Whether `taken` answers true for any record the gathering reads.
bool TakesAnyGatheredRecord(const std::function<bool(int16_t)>& taken);
// The document's tie settings (records 98-100, their defaults where missing) recomputed from the gathered fields,
// in the option variables.
void ApplyGatheredOptionFields(const GatheredOptionFields& fields);
// The tie settings of the option variables saved as option records 98, 99 and 100.
void SaveOptionGroupBlock();

// The lyric alignment sets: four entries of three words (justification, alignment, switch); the switch word of sets
// 1-3 turns the set on with its high bit.
inline constexpr int kLyricAlignmentSets = 4;
inline constexpr int kLyricAlignmentSetWords = 3;
inline constexpr int kLyricAlignmentSwitchWord = 2;
inline constexpr uint16_t kLyricAlignmentSetOn = 0x8000;
// Turns set 1, 2 or 3 of the option variables on or off; other sets are left alone.
void SetFontCategoryFlag(int category, bool on);
// Files before 4.0b7: the record is written anew from the reset values, sets 1-3 off.
void RewriteLyricAlignmentRecord();
