#pragma once
// The note mover: the notes of one layer of a source staff-measure moved or copied into a destination staff-measure
// (replacing the destination layer, or merged into it at their own positions, before its notes or after them),
// deleted, or drawn on another staff. The notes that take part are those the selection handles with note aux data
// name, or the whole layer.

#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SelectionRegion.h"

#include <cstdint>

class KeySigInfo;
class ScrbList;
class SelectionHandleList;
struct TimeSig;

namespace NoteMoverMode {
inline constexpr int Copy = 1;
inline constexpr int CopyMerge = 2;
inline constexpr int Move = 3;
inline constexpr int MoveMerge = 4;
inline constexpr int CrossStaff = 5;
inline constexpr int CopyBefore = 6;
inline constexpr int CopyAfter = 7;
inline constexpr int Delete = 8;
} // namespace NoteMoverMode

// The kind of the handles the note mover puts on notes: notes are the items of the note details.
inline constexpr int16_t kNoteHandleKind = DetailTag::NoteAlter;

// Moves, copies or deletes the notes of the layer (mode 5 is SetCrossStaffNotes'). False when the source has no
// staff; true otherwise, also when the source layer is empty or the destination has no staff (nothing changes).
bool MoveNotes(const SCVMUSICPOINT& source, const SCVMUSICPOINT& destination, int mode, bool wholeLayer, int layer);
// The layer frame at the source transformed into the destination by a note-mover mode: the whole layer, or the notes
// the handles name. False when the source has no staff.
bool TransformLayerFrame(const SCVMUSICPOINT& source, const SCVMUSICPOINT& destination, int mode, bool wholeLayer,
                         int layer);
// One layer of every staff-measure of the region gathered, measure by measure, into one staff: with Copy the first
// staff's layer replaces the destination's (the destination measure advancing with the region's) and the other
// staves' are merged into it; with CopyMerge the other staves' are merged into the region's first staff. True when a
// measure was done.
bool WalkRegionFrames(const SCVREGION& source, const SCVMUSICPOINT& destination, int mode, int layer);
// The selected notes of the source layer drawn on the destination's staff, or back on their own staff when the
// destination is in the source's slot. True when the frame was changed and saved.
bool SetCrossStaffNotes(const SCVMUSICPOINT& source, const SCVMUSICPOINT& destination, int layer);
// Removes from the frame the notes of the visible note handles whose selection equals selectedState; an entry left
// without notes becomes a rest (a grace entry goes).
void RemoveNotesBySelection(TGRAF& frame, bool selectedState, bool resetRestFlags, bool deleteDetails);
// The index within its entry of the handle's note, searched from the entry at searchPosition on (which moves to the
// entry found); -1 when not found.
int FindSelectedNote(const TGRAF& frame, int handleIndex, int& searchPosition);
// Whether an entry (before the first invalid one) starts a tuplet; with clear, every such entry loses the flag and
// its tuplet definitions.
bool FrameHasTupletStart(TENTRY* entries, int count, bool clear);
// Modes 6 and 7: the moved frame without its leading and trailing rests, placed before the destination's music (6,
// which moves after it) or after it (7).
void TrimRestsAndShift(TGRAF& destination, TGRAF& moved, int mode);
// The quantiser's beat grid for a measure: a row per beat of the time signature, then the measure's end (of
// endless length), then the end of the grid.
void FillBeatGrid(const TimeSig& timeSig, int32_t measureDuration);
// The frame notated anew from the events (sorted by time, ended by their end record): every event cut at the
// measure's end, the first one starting there or later ending the list; the accidentals worked out in the key for
// the staff-measure. False when the frame cannot grow.
bool RequantiseIntoFrame(int16_t staff, int16_t measure, ScrbList& events, TGRAF& frame, int16_t clef,
                         int32_t measureDuration, const KeySigInfo& key, const TimeSig& timeSig);
// The layer written anew by the beats, as the transcription writes the music it notates, while the quantiser's beat
// grid holds a beat and the measure's end: the entries that a written piece would not hold are split into tied
// pieces. True when the layer was changed and saved.
bool RenotateLayer(int16_t staff, int16_t measure, int layer);
// Replaces the handles of the list by one note handle for every note of the frame, selected as chosen(entry, note
// index) says.
template <class Chosen> void PutNoteHandles(SelectionHandleList& list, const TGRAF& frame, Chosen chosen);
// A note handle of the list for the note (entry number, note), selected or not.
void AddNoteHandle(SelectionHandleList& list, int32_t entry, const NoteRec& note, bool selected);
void ClearNoteHandles(SelectionHandleList& list);

template <class Chosen> void PutNoteHandles(SelectionHandleList& list, const TGRAF& frame, Chosen chosen) {
    ClearNoteHandles(list);
    for (int i = 0; i < frame.GetEntryCount() && frame.entries[i].IsValid(); ++i)
        for (int n = 0; frame.entries[i].IsNote() && n < frame.entries[i].NoteCount(); ++n)
            AddNoteHandle(list, frame.entries[i].entnum, frame.entries[i].notes[n], chosen(frame.entries[i], n));
}
