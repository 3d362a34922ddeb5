#pragma once
// Upgrade of the chord symbols that the layouts before 2010 attached to entries: each becomes a chord assignment of
// the entry's staff and measure at the entry's position.

#include "Mensor/Graf/Drvr/Layout/Chords/ChordAssign.h"

#include <cstdint>

// The ten words of a chord attached to an entry (two incidents of Details EntryChord).
struct EntryChordRecord {
    static constexpr int kIncis = 2;
    static constexpr int kWords = 10;
    uint16_t showPlay = 0x60E0;
    uint16_t altBass = 0;
    int16_t suffix = 0;
    int16_t posadd = 12;
    int16_t lineadd = 144;
    int16_t fbPosadd = 12;
    int16_t fbLineadd = 0;
    int16_t fbStyleID = 0;
    uint16_t fbData = 0;
    uint16_t capoData = 0;

    // The chord assignment at the position and sizes; the capo bits of out that the older word lacks stay.
    void ToChordAssign(int32_t horzEdu, int16_t chPercent, int16_t fbPercent, ChordAssign& out) const;
};
static_assert(sizeof(EntryChordRecord) == EntryChordRecord::kWords * 2, "an entry chord is ten words");

// Every entry of every staff's layers in every measure: its chords become chord assignments (in the score, and in
// each linked part whose chord differs); the measures' chord flags follow.
void ConvertEntryChords();

// The layouts before 2001: fretboard style 1 and instrument 1 are made, the fretboard options written from the
// fretboard font, and every chord attached to an entry moved to the later offsets, with a fretboard group made for a
// chord whose diagram the document shows.
void ConvertChordSymbols2001();
