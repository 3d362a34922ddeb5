#pragma once
// What editing tools need to read the notes of one staff-measure: its key, its clef (none in percussion-map mode), the
// time signature in effect and the measure's length.

#include "Mensor/Edit/Entr/TimeSig.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"

#include <cstdint>

struct EntryContext {
    uint16_t keyWord = 0;
    KeySigInfo key;
    int16_t clef = 0;
    TimeSig timeSig;
    // MDUR; the pickup's length in measure 1 of a document with a pickup.
    int32_t measureLength = 0;

    // The context in effect at the start of the measure on the staff.
    void Load(int16_t staff, int16_t measure);
};

// The letter of a displacement in the key: 0 C, 1 D ... 6 B.
int LetterOfDisplacement(const KeySigInfo& key, int displacement);
