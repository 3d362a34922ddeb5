#pragma once
// The lyrics model on the entries: which characters separate syllables, the current lyric of the document (always a
// verse), the assignments of entries with the lyric flag they keep, the step from entry to entry along the chain,
// and the renumbering that keeps assignments in step with a lyric text when a syllable is inserted or removed.

#include "Mensor/Nutx/LyricTexts.h"

#include <cstdint>

// The lyric kinds: text tags, and the font slots of their default fonts.
namespace LyricKind {
inline constexpr int16_t kVerseFontSlot = 9, kChorusFontSlot = 10, kSectionFontSlot = 11;
} // namespace LyricKind

// Syllables are runs of characters other than these: codes 32 and below, '-' and, with smart word extensions, '_'.
bool IsLyricSeparator(uint32_t character, bool smartWordExtensions);
bool IsLyricSeparator(uint32_t character);

// The text tag of an assignment tag (verse 2001 for any other).
int16_t LyricTextTagOf(int16_t assignTag);
int16_t LyricFontSlot(int16_t assignTag);

// The current lyric (ActiveLyric {tag, number, syllable}); created as verse 1, syllable 1 when missing. Reading the
// tag yields verse, chorus or section: a stored tag of no lyric kind is reset to verse 1. Every change is saved in
// its own edit ("Change").
int16_t CurrentLyricTag();
int16_t CurrentLyricTextTag();
int16_t CurrentLyricNumber();
int16_t CurrentSyllable();
void SetCurrentLyricTag(int16_t tag);
void SetCurrentLyricNumber(int16_t number);
void SetCurrentSyllable(int16_t syllable);
void SetCurrentLyric(int16_t number, int16_t tag);
// Called after each change of the current lyric (the lyric window follows it).
using CurrentLyricListener = void (*)(bool syllableOnly);
CurrentLyricListener SetCurrentLyricListener(CurrentLyricListener listener);

// Whether the current part holds any assignment of the tag.
bool HasAnyLyricAssignment(int16_t tag);
// Whether the entry keeps an assignment of any of the three tags.
bool EntryHasAnyLyricAssignment(int32_t entry);
// An assignment appended to the entry, whose lyric flag is then set; false when it could not be stored.
bool AddLyricAssignment(int16_t tag, int32_t entry, const LyricAssign& record);
// The assignment removed; the entry's lyric flag is cleared when no assignment of any tag is left.
bool RemoveLyricAssignment(int16_t tag, int32_t entry, int16_t k);
// Sets or clears the entry's lyric flag as its assignments say.
void UpdateEntryLyricFlag(int32_t entry);
// The first assignment of the entry under the tag with the lyric number; -1 when none.
int16_t FindLyricAssignment(int16_t tag, int32_t entry, int16_t number, LyricAssign* out = nullptr);

// The lyric number of an assignment (its low twelve bits), set keeping the bits above, and its syllable.
int16_t AssignmentLyricNumber(const LyricAssign& a);
void SetAssignmentLyricNumber(LyricAssign& a, int16_t number);
// The detail tags of syllable assignments: verse, chorus and section.
bool IsLyricAssignTag(int16_t tag);
inline int16_t AssignmentSyllable(const LyricAssign& a) {
    return a.words[1];
}
inline void SetAssignmentSyllable(LyricAssign& a, int16_t syllable) {
    a.words[1] = syllable;
}
// The assignment's word extension (0: none) and its second horizontal offset.
inline constexpr int kWordExtensionWord = 4, kAutoHorzOffsetWord = LyricAssign::kAutoHorzOffsetWord;
// The word extension's value when the extension's end was not moved.
inline constexpr int16_t kWordExtensionWithoutAdjustment = 1;

// A walk over the assignments of one tag along the entry chain: from the start entry (its own assignments first),
// entry by entry by the next links or, backwards, the previous links, and within an entry assignment by assignment;
// entries without the lyric flag are passed by. After a step `entry`, `assignment` and `record` name the assignment.
struct LyricEntryIterator {
    int32_t entry = 0;
    bool backwards = false;
    int16_t assignment = -1;
    LyricAssign record;
};
// The iterator's next assignment of the tag; false when the chain has no more.
bool NextLyricEntry(LyricEntryIterator& iterator, int16_t tag);

// A place in the score: the staff, the measure and the layer (0-3).
struct LyricPosition {
    int16_t staff = 0;
    int16_t measure = 0;
    int16_t layer = 0;
};
// The next (+1) or previous (-1) entry of the chain from the entry, note or rest, with the position's measure moved
// to the measure whose frame of the layer holds it; +2 and -2 the entry that carries the current lyric's last or
// first syllable. 0 when there is none.
int32_t StepLyricEntry(LyricPosition& position, int step, int32_t entry);
// Whether the frame of the staff, measure and layer holds the entry.
bool FrameHoldsEntry(int16_t staff, int16_t measure, int16_t layer, int32_t entry);

// Renumbers the assignments of the lyric from the syllable on: mode 0 adds 1, mode 1 subtracts 1; with clamp the
// results stay within 1 and the lyric's syllable count. Whether any record changed.
inline constexpr int kRenumberUp = 0, kRenumberDown = 1;
bool RenumberLyricSyllables(int16_t tag, int16_t number, int16_t fromSyllable, int mode, bool clamp);
