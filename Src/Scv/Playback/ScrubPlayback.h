#pragma once
// Scrub playback: while Ctrl and the Space bar are held and nothing plays, the pointer sounds the music under it —
// in the measure under the pointer every staff (with Shift only the staff under it) and every shown layer sounds
// the entry at the pointer's horizontal place, and the notes before stop when the pointer reaches another entry.
// The notes go to the MIDI driver at once, not through the play-packet queue. Every message the application
// pre-processes hands the pointer's place in the score view on.

#include "Platform/Win32/WinTypes.h"

#include <cstdint>

// The measure the pointer is over: its instrument-use list, its staff (0: every staff) and its measure.
struct ScrubKey {
    uint16_t list = 65400;
    int16_t staff = 0;
    int16_t measure = 0;
    friend bool operator==(const ScrubKey& a, const ScrubKey& b) {
        return a.list == b.list && a.staff == b.staff && a.measure == b.measure;
    }
};

// The pointer in score-view client coordinates.
void ScrubAtPoint(POINT point);
// Every note the scrub sounds stops; the driver stops when the scrub started it.
void StopScrub();
// The measure under the point (with withStaff its staff too); false when the point hits no drawn measure.
bool ScrubHitTest(POINT point, bool withStaff, ScrubKey& key);
// How many staff-and-layer slots the prepared measure has (0: none prepared), and the keys one of them sounds.
int ScrubSlotCount();
int ScrubSoundingKeys(int slot, uint8_t* keys, int capacity);
