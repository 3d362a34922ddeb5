#pragma once
// The tie-end flags of a frame made consistent when it is written back: a note tied to the next one needs a partner
// of the same pitch flagged as tied from the previous one, in its own frame or in the next measure's first entry,
// and the leading notes of a measure are tied from the previous measure's last entry only when that one ties into
// them. Pitches in measures of different keys are compared as sounding keys.

#include "Mensor/Edit/Entr/TGraf.h"

#include <cstdint>

class KeySigInfo;

// Options of UpdateTieEnds.
namespace TieEndOption {
// The next measure's first entry takes the tie ends of the frame's last notes.
inline constexpr int NextMeasure = 0x2;
// A tie start without a partner is taken off.
inline constexpr int RemoveUnmatched = 0x4;
} // namespace TieEndOption

// The outcomes of MatchTiePartner.
namespace TiePartner {
inline constexpr int Undecided = -1;
inline constexpr int NotTied = 0;
inline constexpr int Tied = 1;
} // namespace TiePartner

// Recomputes the tie-end flags of the frame of the staff and measure (and, with NextMeasure, of the next measure's
// first entry, which is saved when it changed) against the previous measure's last entry and the next measure's
// first entry (0: none). The frame's own entries change in memory only: true when a note flag of theirs changed.
bool UpdateTieEnds(TGRAF& frame, int32_t previousEntry, int32_t nextEntry, int16_t staff, int16_t measure,
                   int32_t measureDuration, int options);

// Whether the other entry's note of the note's pitch starts a tie (TiePartner). With keyChanged the pitch is the
// sounding key read in this measure's key and looked up in the other's; otherwise the effective tone code.
int MatchTiePartner(int32_t otherEntry, const KeySigInfo& otherKey, const NoteRec& note, const TENTRY& entry,
                    bool keyChanged, const KeySigInfo& key);
// The next measure's first entry's note of the note's pitch takes its tie-end flag; the entry is saved when the flag
// was not set. True when the note was found.
bool MarkTieEndInNextEntry(int32_t nextEntry, const KeySigInfo& nextKey, const NoteRec& note, const TENTRY& entry,
                           bool keyChanged, const KeySigInfo& key);
// The entry's note with the tone code takes its tie-end flag; true when the entry is a note entry holding it.
bool MarkTieEndInEntry(TENTRY& entry, int16_t toneCode);
// The first note entry from the index on whose start lies from earliest to latest and that holds the tone code
// takes its tie end; true when one did.
bool FindTieTargetInFrame(TGRAF& frame, int16_t toneCode, int32_t earliest, int32_t latest, int firstIndex);
// The stored entry's notes lose their tie-end flags; true when it changed and was saved.
bool ClearTieEnds(int32_t entryNumber);
