#pragma once
// Small questions the passes ask about a note of the model and its neighbours: ties of its chord, the rests after
// it, how long the next layer sounds on past it, the grace notes before it, and which layer of a cell starts first
// or ends last.

#include "Scv/PlugIns/VivenzaPlayback/engine/PerformanceScore.h"

#include <cstdint>

namespace vzp {

inline constexpr int kStepClasses = 7;
// The class (0-6) of a staff step, as a harp string names it in every octave.
inline int StepClass(int step) {
    return ((step % kStepClasses) + kStepClasses) % kStepClasses;
}

// A note entry (not a rest, not the blank note).
bool IsNoteEntry(const PerfNote& note);
bool IsGraceNote(const PerfNote& note);
// The first note of the next entry.
int32_t NextEntry(const PerformanceScore& score, int32_t i);
bool ChordTiedForward(const PerformanceScore& score, int32_t i);
bool ChordTiedBack(const PerformanceScore& score, int32_t i);
void OrChordNoteFlags(PerformanceScore& score, int32_t i, uint32_t bits);
// A slur from note s's chord to note e's chord of one slot: s's chord starts it, every entry of s's layer and of the
// layer of the note before e's chord from s's point to that note's point lies under it, and e's chord ends it
// (unless an entry under it is shortened by the user's own data, or a note of e's chord lies under it too).
void MarkSlur(PerformanceScore& score, int32_t s, int32_t e);
// Among the note's marking codes (up to the first empty one).
bool HasMarkCode(const PerfNote& note, int16_t code);
// The code into the note's first free marking slot (the last slot when none is free).
void AddMarkCode(PerfNote& note, int16_t code);
// The marking codes of `from` given to `to` (a note tied to it), its tremolo strokes counted again for the other
// note's written value (a longer value more strokes, a shorter one fewer).
void ConvertTremoloCodes(const PerfNote& from, PerfNote& to);
// The last note of a fast figure that starts at note i and may be slurred for playback (an off-beat eighth and the
// note after it, up to three triplet eighths from a beat, a run of sixteenths and the note after it); 0 for none.
int32_t RunEnd(const PerformanceScore& score, int32_t i);
// The length of note i's entry with the entries tied to it before and after, in its slot and layer.
int32_t TieChainDuration(const PerformanceScore& score, int32_t i);
// The rest after note i's entry in its slot and layer: 0 before a note, kNoRestEnd after the last note of the
// slot and layer.
int32_t RestAfter(const PerformanceScore& score, int32_t i);
inline constexpr int32_t kNoRestEnd = 4096;
// At a rest: the summed duration of the rests from it on in its slot and layer (up to a note, past 4095, or the
// end of the slot and layer), `p` moved to the last rest summed; 0 at a note or the end.
int32_t PrecedingRestTime(const PerformanceScore& score, int32_t& p);
// How long the next layer of the note's cell sounds on past the note's end; 0 for layer 3 or an empty layer.
int32_t NextLayerOverhang(const PerformanceScore& score, int32_t p);
// The alterations (relative to the key) in force for the seven step classes before note p, as a harp's strings are
// set: the nearest earlier note of each class in p's layer and measure (from the previous measure when p starts
// its measure), then on the other staff of a pair; p's own class takes p's alteration, unset classes 0. True when
// any class is altered. `lead`, when given, gets the first note of the earliest of the written short notes (a
// 32nd or 64th) that lead straight into p's chord in its measure and layer, 0 when none does.
bool KeyAlterationsBefore(const PerformanceScore& score, int32_t p, int16_t (&out)[kStepClasses],
                          int32_t* lead = nullptr);
// The grace notes directly before the chord of note i on its slot.
int32_t GraceCountBefore(const PerformanceScore& score, int32_t i);
// The first rest of the first layer of `from`'s slot from `from`'s start up to `to`'s end; 0 when none.
int32_t FirstRestInSpan(const PerformanceScore& score, const Marking& from, const Marking& to);
// The single-note grace entries of i's slot from i on; with `samePitch`, 0 as soon as one differs in key from i.
int32_t GraceRunLength(const PerformanceScore& score, int32_t i, bool samePitch);
// Of the cell's layers (up to the first without notes), the one whose first note entry starts earliest, and the one
// whose last note entry ends latest; 0 when none has one.
// Whether the next sounding entry of the slot starts where note i ends and holds its key (with `generatedOnly`, in
// a note the run made); that note is marked as the continuation (pass flag bit 31).
bool FollowedBySamePitch(PerformanceScore& score, int32_t i, bool generatedOnly);
// A single grace note before a plain note: the entry before note a is no grace note of its slot, and the next
// entry of the slot is there, is no grace note and carries no trill mark of the fonts.
bool NextEntryPlain(const PerformanceScore& score, int32_t a);
// The grace note at a leads a figure the grace time of its own plays (not a quick grace on the beat): its entry's
// figure flag, else, unless the document plays grace notes by its own option, no grace note before it and the
// next three entries of the slot a quarter and two eighths.
bool IsGraceFigure(const PerformanceScore& score, int32_t a);
// The next entry is a sounding grace note of the same slot.
bool NextEntryIsGrace(const PerformanceScore& score, int32_t i);
// A note (longer than a sixteenth, or of no length) on the second half of a beat of quarters.
bool OnOffbeatEighth(const PerfNote& note);
// The rests that lead up to the point in the slot's cell: the smallest sum over its layers of the rests between the
// last note ending at or before the point and the point (the previous measure's end for position 0);
// kNoLayerRange when no layer has notes.
int32_t RestBeforePosition(const PerformanceScore& score, int16_t slot, int16_t measure, int32_t position);
inline constexpr int32_t kNoLayerRange = 0xFFFF;
// The first note of the chord that sounds nearest the point in the slot's cell (with `notAfter`, of those that do
// not start after it); 0 when none.
int32_t NearestSoundingNote(const PerformanceScore& score, int16_t slot, int16_t measure, int32_t position,
                            bool notAfter);
// The position of the note entry nearest the point in the slot's cell (the first on ties); a point within the
// measure's first quarter is taken a fifth nearer the measure's start. The point itself when the cell has no note
// entry.
int32_t NearestEntryPosition(const PerformanceScore& score, int16_t slot, int16_t measure, int32_t position);
// A fermata held on the entry of the cell's first layer that stands nearest the point (the first on ties).
void MarkNearestNote(PerformanceScore& score, int16_t slot, int16_t measure, int32_t position);
int EarliestLayer(const PerformanceScore& score, int16_t slot, int16_t measure);
int LatestEndingLayer(const PerformanceScore& score, int16_t slot, int16_t measure);

} // namespace vzp
