#pragma once
// Where the records that older plug-ins attach to an entry number stand in the score: the entry looked for measure
// by measure, in each measure staff by staff in the order of the score's staff list, in each staff layers 1 to 4.

#include <cstdint>

struct EntryPlace {
    bool found = false;
    int16_t staff = 0;
    int16_t measure = 0;
    int16_t layer = 0;
    // The entry's elapsed position in its measure (MDUR).
    int32_t position = 0;
};

EntryPlace FindEntryInScore(int32_t entryNumber);
// The staff in the slot (from 1) of the score's staff list, 0 when none.
int16_t ScoreStaffAtSlot(int slot);
