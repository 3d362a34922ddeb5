#pragma once
// Staves added to and removed from the score: the entry of a new staff in the score's list and in every staff
// system's list of the current part, the staves below moved to make room or to close the gap, the groups kept over
// the staves they still hold, and a removed staff's music and staff styles deleted with it. The staff tool and the
// Score Manager call these.

#include <cstdint>

// A new staff's entry (the whole piece) at the slot of the score's list (the old occupant and the staves below moving
// down by the separation) with insert, else after the last staff; every staff system's list takes it in the same
// place among the staves it shows.
bool InsertNewStaffEntry(int slot, int32_t separation, int16_t staff, bool insert);
// Every staff below the staff moves by delta in each list of the current part that holds it (the third view's
// lists aside).
void ShiftStavesBelow(int16_t staff, int32_t delta);
// Count new staves with default records at the slot (0: after the last staff), each the separation below the one
// above; the last staff made, 0 when no further staff number was free (the staves made before remain).
int16_t AddNewStavesAt(int count, int32_t separation, int slot);

// The groups of the score's list that start or end at the staff being removed from the slot of the list: a group of
// that staff alone goes, else its first or last staff becomes the neighbour inside it.
void AdjustGroupsForRemovedStaff(int slot, uint16_t list, int16_t staff);
// The staff out of the list (the groups kept valid); with closeGaps the staves below move up into its room. From the
// score's list it leaves every staff system's list too and loses its staff styles; in the score its music goes.
bool RemoveStaffFromLists(int16_t staff, uint16_t list, int slot, bool special, bool closeGaps);
// The staff removed from the document: its lists, its music, its records.
bool DeleteStaff(uint16_t list, int slot, int16_t staff, bool special, bool closeGaps);
// The special staff's playback records (its transcription details).
void DeleteSpecialStaffRecords(int16_t staff);

// Whether removing the group's bracket would leave nothing to show: it has no full name, or its name is hidden.
bool DeleteGroupWithEmptyBracket(int16_t group);
