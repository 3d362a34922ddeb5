#pragma once
// Staves removed from the document with the music they hold: the frames of every measure, their clef lists and
// frame holders, the staff's slots in every instrument-use list and its staff record with what hangs on it.

#include <cstdint>

// Deletes the frames of the holder's four layers (a mirror keeps its entries), its clef list and the holder.
void DeleteFrameHolderWithFrames(int16_t staff, int16_t measure);
// The staff's frame holders with their frames, its staff record and the records it names (shape notes, drum staff,
// name positions, playback settings, style assignments); the beat staff is refused. The lists keep their slots.
bool DeleteStaffRecords(int16_t staff);
// DeleteStaffRecords, and the staff taken out of every instrument-use list (the staves below move up).
bool RemoveStaffWithMusic(int16_t staff);
// Every staff out of the document with its music and the groups; the measures stay. The staff systems and pages
// listed the staves that went: they go too, and the layout makes them again from the page format.
void ClearStaves();
