#pragma once
// Repairs of records that some builds left inconsistent: name references to text blocks that are gone, tempo
// changes out of the order of their positions.

// Staff records and staff groups name no text block that does not exist: such a name becomes none.
void CheckNameTextBlocks();
#include <cstdint>

// A tempo change of a measure (Others TempoChange, cmper = measure, one incident per change): its first field is
// its position in MDUR from the start of the measure.
struct TempoDef {
    int32_t position = 0;

    bool Load(uint16_t measure, int16_t inci);
    // The next change in (measure, incident) order; measure 0 starts before the first.
    static bool GetNext(uint16_t& measure, int16_t& inci);
    // Deletes the change; the playback data is made again when next needed.
    static bool Delete(uint16_t measure, int16_t inci);
    // Whether the measure's changes stand at strictly increasing positions.
    static bool CheckTempoOrder(uint16_t measure);
};

// In each measure the tempo changes follow each other by strictly increasing position: at the first change that
// does not lie after the one before it (or at -1 or less, when it is the first), it and every later change of the
// measure go. The count of changes removed.
int RemoveMisorderedTempoChanges();
