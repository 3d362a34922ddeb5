#pragma once
// What instrument each staff slot of the score holds, worked out from the staff's name (through the
// instrument-name dictionary), its clef and its transposition, and corrected by the keyboard groups of the score.

#include "Scv/PlugIns/VivenzaPlayback/DynString.h"
#include "Scv/PlugIns/VivenzaPlayback/DynStringArray.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/PerformanceScore.h"

#include <cstdint>
#include <vector>

namespace vzp {

// The dictionary of string table 210, loaded when the plug-in starts.
DynStringArray& InstrumentNames();
void LoadInstrumentNames();

// The staff's record values the identification reads: clef, percussion and guitar-sign bits, transposition, name.
struct StaffFacts {
    int16_t clef = 0;
    uint16_t flag = 0;
    int16_t transposition = 0;
    std::string name;
    // The instrument identifier the staff was made from, as 32 lower-case hex digits; empty when unknown.
    std::string uuid;
};
// The interval of a staff's transposition word.
int16_t DecodeTransposition(int16_t word);
// One slot's instrument from its staff's facts.
UniversalInstrumentProperty IdentifyInstrument(const StaffFacts& facts, const DynStringArray& dictionary,
                                               int16_t regionSlots);
// Every slot of the region identified and the keyboard and bracket groups of the score applied.
void BuildInstrumentTable(PerformanceScore& score, const DynStringArray& dictionary);

} // namespace vzp
