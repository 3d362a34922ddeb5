#pragma once
// Lyric syllables placed with the mouse: the current lyric's next syllables attached to clicked notes (one note, or a
// walk along the notes from one), a lyric's syllables shifted one note along the chain or renumbered from a note,
// and a lyric's assignments copied from one region of staves and measures to another.

#include <cstdint>

// The current syllable of the current lyric appended to the entry (as a new assignment on the baseline), then the
// next syllable made current. True when the syllable was not the lyric's last (the current syllable is then back at
// 1); false also when nothing was assigned (no entry, or the syllable is not in the lyric).
bool AssignSyllableToEntry(int32_t entry, bool* assigned = nullptr);

// The walk of a Ctrl-click: from the entry of the staff-measure's frame of the layer on, every note that is neither a
// grace note, in voice 2, nor tied from the note before it gets the next syllable, through the following measures,
// until the lyric is used up. The last measure in which a syllable was assigned before the lyric's last one.
int16_t AssignSyllablesFrom(int16_t measure, int16_t staff, int16_t layer, int32_t entry);

// Whether the entry continues a tie: the nearest earlier entry of its voice in the chain is a note all of whose notes
// are tied forward.
bool IsTieContinuation(int32_t entry);

// The assignments of the lyric (tag, number) moved one eligible note later (direction +1) or earlier (-1) along the
// chain from the start entry: up to the next note without the lyric (toEnd false) or to the voice's last note.
// Eligible notes are notes of the start's voice that do not continue a tie. Whether anything moved.
bool MoveLyricAssignments(bool toEnd, int32_t start, int16_t tag, int16_t number, int direction);
// Every assignment of the tag and number moved from one entry to the other; the lyric flags follow.
bool MoveEntryAssignments(int16_t tag, int32_t from, int32_t to, int16_t number);

// The lyric's assignments renumbered from the syllable the entry carries: one down (forward) or one up, kept within
// 1 and the lyric's syllable count. False when the entry carries no syllable of the lyric or nothing changed.
bool RenumberLyricFromEntry(int32_t entry, int16_t tag, int16_t number, bool forward);

// Where a region's lyrics are copied from and to: the instrument-use list, first and last slot and measures of the
// source, and the destination's list, slot and measure.
struct LyricCloneSource {
    int16_t list = 0;
    int16_t firstSlot = 0, lastSlot = 0;
    int16_t firstMeasure = 0, lastMeasure = 0;
};
struct LyricCloneTarget {
    int16_t list = 0;
    int16_t slot = 0;
    int16_t measure = 0;
};
// The source's assignments of the lyric (tag, number) appended to the destination's entries at the same elapsed
// positions (one unit apart at most), slot by slot and measure by measure, with the staves' lyric baselines; only
// the layer given when it is 0-3, every layer for -1. Whether anything was copied; nothing when the destination is
// the source's own start.
bool CloneLyric(const LyricCloneSource& source, const LyricCloneTarget& target, int16_t tag, int16_t number,
                int onlyLayer);
