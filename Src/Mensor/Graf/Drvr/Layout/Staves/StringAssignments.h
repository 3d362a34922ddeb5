#pragma once
// The strings the notes of tablature entries are played on (one 10-byte detail incident per note: its note id and
// string number), and the MIDI channel of each string by which transcription from a guitar controller finds the
// string of a played note.

#include <cstdint>

#pragma pack(push, 1)
struct StringAssignment {
    int16_t noteId = 0;
    int16_t string = 0;
    int16_t unused[3] = {};
};
#pragma pack(pop)
static_assert(sizeof(StringAssignment) == 10);

inline constexpr int kMidiStrings = 24;

void DeleteEntryStringAssignments(int32_t entry);
bool DeleteNoteStringAssignment(int32_t entry, int16_t noteId);
bool DeleteStringAssignmentIncident(int32_t entry, int16_t incident);
bool HasStringAssignments(int32_t entry);
bool HasNoteStringAssignment(int32_t entry, int16_t noteId);
// The string the note is played on; 0 when it has none.
int16_t GetNoteString(int32_t entry, int16_t noteId);
// The note's string: its incident overwritten, or one appended; false when it could not be stored.
bool SaveNoteStringAssignment(int32_t entry, int16_t noteId, int16_t string);
// The note id with the largest (string, note id); 0 when none.
int16_t GetNoteOnHighestString(int32_t entry);
// The note id with the smallest (string, note id); 0x7FFF when none.
int16_t GetNoteOnLowestString(int32_t entry);
// The next note on a higher (lower) string, a same-string note preferred; 1 for a note without a string, the note
// itself when there is none.
int16_t GetNextNoteUp(int32_t entry, int16_t noteId);
int16_t GetNextNoteDown(int32_t entry, int16_t noteId);
// Advances the incident; false, with the incident -1, past the entry's last string assignment.
bool NextStringAssignmentIncident(int32_t entry, int16_t& incident);

bool GetStringChannelsEnabled();
void SetStringChannelsEnabled(bool on);
// Channel of string 1-24 (0 for any other string).
uint8_t GetStringChannel(int string);
void SetStringChannel(int string, uint8_t channel);
// The first string whose channel is the argument's low byte; -1 when none.
int FindStringOfChannel(int channel);
