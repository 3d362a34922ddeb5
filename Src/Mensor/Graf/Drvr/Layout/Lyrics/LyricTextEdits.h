#pragma once
// A lyric's assignments kept under their syllables when its text is edited as a whole: the syllables of the old and
// the new text compared from the front, and the assignments of a removed or inserted run of syllables deleted or
// renumbered so that each remaining syllable stays on its note.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The next syllable cut from the front of a plain lyric text, which keeps what follows it: the syllable with the
// separators after it, blanks trimmed, with dropHyphenPart cut at its first '-'. False when no syllable is left.
bool CutNextSyllable(std::u16string_view& text, bool smartWordExtensions, bool dropHyphenPart,
                     std::u16string& syllable);

// The syllables of a plain lyric text, each with the separators after it, blanks trimmed; with dropHyphenPart each
// cut at its first '-'.
std::vector<std::u16string> CutLyricSyllables(std::u16string_view text, bool smartWordExtensions, bool dropHyphenPart);

// The assignments of the lyric (tag, number) with syllables from `from` on: a syllable below from + width - |delta|
// keeps its number, one of the removed run (deleting: from + width + delta to from + width, or without a width the
// syllable from itself) goes, any other moves by delta as long as the numbers stay in order (else it goes).
void ShiftAssignmentRange(int16_t tag, int16_t number, int delta, int from, int width, bool deleting);

// The lyric's text changed from oldText to newText (plain texts): with shiftOnDelete off, the assignments of removed
// syllables go and later ones are renumbered down; with shiftOnInsert off, those after inserted syllables are
// renumbered up. With both on, or the same syllable count, nothing changes.
void AdjustAssignmentsToTextEdit(int16_t tag, int16_t number, std::u16string_view oldText, std::u16string_view newText,
                                 bool shiftOnDelete, bool shiftOnInsert, bool smartWordExtensions);
