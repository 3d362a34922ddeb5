#pragma once
// The program-wide switch that makes note pitches be read through the current percussion map, and the cached
// entries of that map (ordered by staff position, highest first), which drawing and entry read on every note.
// The mode switches are inline: spelling switches the mode around every note.

#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMaps.h"

#include <cstdint>

class KeySigInfo;
class StaffSpec;
struct NotePitchContext;
struct NoteRec;
class TENTRY;

namespace PercussionMapState {
inline bool on = false;
}

// Sets the mode; the previous value.
inline bool SetPercussionMapMode(bool on) {
    const bool previous = PercussionMapState::on;
    PercussionMapState::on = on;
    return previous;
}
inline bool GetPercussionMapMode() {
    return PercussionMapState::on;
}

// A staff spec of percussion notation turns the mode on and makes its map current; any other turns it off.
void SelectPercussionMap(const StaffSpec& spec);
void SelectPercussionMapForStaff(int16_t staff, int16_t measure, int32_t position);
bool SelectPercussionMapFromFlags(const StaffSpec& spec);
bool IsPercussionStaffAt(int16_t staff, int16_t measure, int32_t position);
void LoadCurrentPercussionMap(const StaffSpec& spec);
void InvalidateCurrentPercussionMap();
// True when the key is the stored one (nothing changes); otherwise stores it.
bool SetCurrentPercussionMapKey(int16_t mapId, int16_t cmper, int16_t tag, int16_t document);
int16_t GetCurrentPercussionMapId();
int16_t GetCurrentPercussionStaff();
int GetCurrentPercussionEntryCount();

bool FindCurrentPercEntryIndex(uint16_t noteType, int& index);
bool GetCurrentPercEntry(int index, PercussionNoteInfo& out);
bool GetPercussionNotePosition(uint16_t noteType, int16_t& position);
uint16_t GetPercussionNoteTypeAtPosition(int16_t position);
// The notehead of a note type by notated duration; the document's default notehead for a type the map lacks.
uint32_t GetPercNotehead(uint16_t noteType, int32_t duration);
// Mode 0: the type at the position; 1 backward, 2 forward from the given type's entry. 0 when none.
uint16_t StepPercNoteTypeAtPosition(int16_t position, uint16_t noteType, int mode, bool wrap = false);
int16_t FindNearestPercPosition(int16_t position, int16_t direction, bool wrap);
void GetPercPositionRange(int16_t& lowest, int16_t& highest);
// The note type of the band in which a value lies, the range [start, end] split into one band per entry.
uint16_t GetPercNoteTypeInBand(int32_t value, int32_t start, int32_t end);

// A percussion note moved by the arrow keys among the map's positions: direction 0 keeps (or finds) the type at the
// position, below 0 steps down and above 0 up (the last direction reverses the step through the types of one
// position); when no type answers, the note goes to the nearest position of the map (wrapping when asked). The
// inverted flag reads the position from the top of the staff. False (the type 0) only with an empty map.
bool MovePercussionNote(int direction, bool wrap, int16_t& position, bool inverted, uint16_t& noteType, int& last);

// The entry's note on the step in C major, when a later note of the entry stands on the same step.
bool FindUnisonPairAtStep(int16_t step, const TENTRY& entry, int& index);
// The first note of such a pair moved after the others, and the notes sorted again in C major.
void ReorderUnisonPair(int16_t step, TENTRY& entry);

// The MIDI key spelled in C major with the mode off: its displacement, and its alteration through alteration.
int MidiKeyToCMajorToneCode(int key, int* alteration);
// The note's pitch made the MIDI key's, spelled in the key (C major when none is given) with the mode off. Keys
// outside 0-127 are held to that range.
void SetNoteFromMidiKey(int key, NoteRec& note, const KeySigInfo* keyInfo = nullptr);
// The note moved by semitones (nothing for 0): the key its pitch plays in its context plus the semitones, held to
// 0-127, spelled in the key.
void TransposeNoteByMidiKeys(int semitones, NoteRec& note, const KeySigInfo& key, const NotePitchContext& context,
                             int32_t entry);
