#pragma once
// Ties toggled on the notes of an entry of a frame graph: forward (tied to the same note of the next entry) or
// backward (tied from the same note of the previous entry); across the barline, the neighbouring measure's stored
// entry takes the matching flag.

#include "Mensor/Edit/Entr/TGraf.h"

#include <cstdint>

class KeySigInfo;
class StaffSpec;
struct ENTRYREC;

// What one toggle inside a frame did.
namespace TieToggleResult {
inline constexpr int None = 0;
inline constexpr int StartAlone = 1;
inline constexpr int EndAlone = 2;
inline constexpr int Pair = 3;
} // namespace TieToggleResult

inline constexpr int kTieForward = 1;
inline constexpr int kTieBackward = -1;

// The entry loaded from the record saved back over it, its links and stored count kept; false when refused.
bool SaveChangedEntry(const TENTRY& entry, const ENTRYREC& record);

void ToggleTieStart(NoteRec& note);
void ToggleTieEnd(NoteRec& note);
// The earlier note's tie start and the later note's tie end set together, or cleared together when the start was set.
void ToggleTiePair(NoteRec& later, NoteRec& earlier);
void CopyTieStartToEnd(NoteRec& target, const NoteRec& source);
void CopyTieEndToStart(NoteRec& target, const NoteRec& source);

// Toggles the tie of the entry's note on the step (of every note when none is on it) with the neighbour's note of
// the same step, or alone when the neighbour (null: none) has none. A TieToggleResult.
int ToggleEntryTies(TENTRY& entry, TENTRY* neighbour, int step, const KeySigInfo& key, int direction);
// The tie of the entry's note on the step (every note when none is on it) carried to the stored entry of the next
// measure (forward: its first entry) or the previous one (backward: its last entry, or the start of that entry's
// voice-2 run) in the layer; the source note's flag decides. True when an entry was saved.
bool ToggleTieAcrossBarline(int16_t measure, const TENTRY& entry, int16_t staff, int step, int direction, int layer);
// The frame's toggle at the entry: with the neighbouring entry of the frame, and across the barline when the entry
// is the last (forward) or the first (backward) and its note was toggled alone. True when something changed; the
// frame itself is the caller's to save.
bool ToggleTie(TGRAF& frame, int index, int direction, int step, const KeySigInfo& key, int16_t staff, int16_t measure,
               int layer);

// The displacement (tone code step) of a staff position: half spaces above the staff's top line, less the key's step
// offsets and the clef's middle-C offset (a percussion staff's fixed one).
int StaffPositionToStep(int16_t clef, const KeySigInfo& key, const StaffSpec& spec, int verticalPosition);
// The staff position of a displacement: the inverse of StaffPositionToStep.
int StepToStaffPosition(int16_t clef, const KeySigInfo& key, const StaffSpec& spec, int step);
// Note 0 of the entry (made when the entry has none) at the staff position, without an id yet; the entry no longer
// floats as a rest and, unless keep is set, is marked as pitched from a position. staffSpec: the staff's at the entry,
// or null to load it.
void SetFirstNoteFromStaffPosition(TENTRY& entry, int16_t clef, int16_t staff, int16_t measure, const KeySigInfo& key,
                                   const StaffSpec* staffSpec, int verticalPosition, bool keep);
// Removes the note of the step (as the key reads it), or every note when none is on it; the single note of an entry
// that continues or is continued stays. An entry left without notes becomes a floating rest. False for an entry
// without notes and when nothing was removed.
bool RemoveNoteAtStep(TENTRY& entry, int step, const KeySigInfo& key);
