#pragma once
// What instrument each staff slot of the score holds, worked out from the staff's name (through the
// instrument-name dictionary), its clef and its transposition, and corrected by the keyboard groups of the score.

#include "Scv/PlugIns/VivenzaPlayback/DynString.h"
#include "Scv/PlugIns/VivenzaPlayback/DynStringArray.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/PerformanceScore.h"

#include <cstdint>
#include <vector>

namespace vzp {

// Family bits of an instrument's family code; its low byte is the instrument's index.
namespace Family {
inline constexpr uint32_t kSustaining = 0x100;
inline constexpr uint32_t kWind = 0x200;
inline constexpr uint32_t kWoodwind = 0x400;
inline constexpr uint32_t kBrass = 0x800;
inline constexpr uint32_t kBowedStrings = 0x1000;
inline constexpr uint32_t kPlucked = 0x2000;
inline constexpr uint32_t kKeyboard = 0x4000;
inline constexpr uint32_t kUnpitchedPercussion = 0x8000;
inline constexpr uint32_t kPitchedPercussion = 0x10000;
inline constexpr uint32_t kVoice = 0x20000;
inline constexpr uint32_t kOrgan = 0x100000;
inline constexpr uint32_t kHarpsichord = 0x200000;
inline constexpr uint32_t kIndex = 0xFF;
// The family codes of the timpani, the harp, the organ and the trumpet.
inline constexpr uint32_t kTimpani = 'A';
inline constexpr uint32_t kHarp = 83;
inline constexpr uint32_t kOrganCode = 'T';
inline constexpr uint32_t kTrumpet = 22;
} // namespace Family

inline bool IsOrganCode(uint32_t family) {
    return (family & Family::kIndex) == Family::kOrganCode;
}

// Timpani and unpitched percussion.
inline bool IsDrum(uint32_t family) {
    return (family & Family::kUnpitchedPercussion) || (family & Family::kIndex) == Family::kTimpani;
}

inline bool IsPercussion(uint32_t family) {
    return IsDrum(family) || (family & Family::kPitchedPercussion);
}

// A piano or an electric piano, by its family code.
inline bool IsPianoFamily(uint32_t family) {
    const uint32_t code = family & Family::kIndex;
    return code == 'P' || code == 'd';
}

// The family code of an instrument key ("Flte", "Pian"...); keyboard and harp keys make the flags the keyboard
// type alone.
void SetFromKey(UniversalInstrumentProperty& instrument, uint32_t key);
bool IsPiano(const UniversalInstrumentProperty& instrument);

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
