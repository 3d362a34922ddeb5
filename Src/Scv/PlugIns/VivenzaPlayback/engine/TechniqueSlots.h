#pragma once
// A staff slot's instrument with the technique records of the preference set that apply to its output, one slot
// per technique a pass may ask for, and the technique word a note's choice leaves in it.

#include "Scv/PlugIns/VivenzaPlayback/engine/PerformanceScore.h"

#include <cstdint>

namespace vzp {

inline constexpr int kTechniqueSlotCount = 35;

// What slot each technique record index sits in.
namespace TechniqueSlot {
inline constexpr int kChosen = 0;
inline constexpr int kStandard = 1;
inline constexpr int kMute = 2;
inline constexpr int kLegato = 3;
inline constexpr int kStaccato = 4;
inline constexpr int kHalfToneTrill = 5;
inline constexpr int kWholeToneTrill = 6;
inline constexpr int kMutedHalfTrill = 7;
inline constexpr int kMutedWholeTrill = 8;
inline constexpr int kDetache = 9;
inline constexpr int kSpiccato = 10;
inline constexpr int kMartele = 11;
inline constexpr int kWindAccent = 12;
inline constexpr int kUpBow = 13;
inline constexpr int kDownBow = 14;
inline constexpr int kTremolo = 15;
inline constexpr int kMutedTremolo = 16;
inline constexpr int kTrill = 17;
inline constexpr int kMutedTrill = 18;
inline constexpr int kPonticelloTremolo = 19;
inline constexpr int kSnapPizzicato = 20;
inline constexpr int kPizzicato = 21;
inline constexpr int kFlautando = 23;
inline constexpr int kSulTasto = 24;
inline constexpr int kSulPonticello = 25;
inline constexpr int kColLegno = 26;
inline constexpr int kHarmonics = 27;
inline constexpr int kHarpEffect = 28;
inline constexpr int kStopped = 29;
inline constexpr int kCupMute = 30;
inline constexpr int kHarmonMute = 31;
inline constexpr int kBucketMute = 32;
inline constexpr int kTrumpetFall = 33;
inline constexpr int kTrumpetDoit = 34;
} // namespace TechniqueSlot

// Bits of the technique word.
namespace TechniqueBit {
inline constexpr uint32_t kStandard = 0x1;
inline constexpr uint32_t kLegato = 0x2;
inline constexpr uint32_t kStaccato = 0x4;
inline constexpr uint32_t kSpiccato = 0x8;
inline constexpr uint32_t kMartele = 0x10;
inline constexpr uint32_t kDetache = 0x20;
inline constexpr uint32_t kUpBow = 0x40;
inline constexpr uint32_t kDownBow = 0x80;
inline constexpr uint32_t kTremolo = 0x100;
inline constexpr uint32_t kHalfToneTrill = 0x400;
inline constexpr uint32_t kWholeToneTrill = 0x800;
inline constexpr uint32_t kHarmonics = 0x1000;
inline constexpr uint32_t kStopped = 0x2000;
inline constexpr uint32_t kTrumpetFall = 0x8000;
inline constexpr uint32_t kTrumpetDoit = 0x10000;
inline constexpr uint32_t kPizzicato = 0x20000;
inline constexpr uint32_t kSnapPizzicato = 0x40000;
inline constexpr uint32_t kColLegno = 0x80000;
inline constexpr uint32_t kMuted = 0x100000;
inline constexpr uint32_t kPonticello = 0x200000;
inline constexpr uint32_t kFlautando = 0x400000;
inline constexpr uint32_t kSulTasto = 0x800000;
inline constexpr uint32_t kCupMute = 0x1000000;
inline constexpr uint32_t kBucketMute = 0x2000000;
inline constexpr uint32_t kHarmonMute = 0x4000000;
inline constexpr uint32_t kWindAccent = 0x8000000;
inline constexpr uint32_t kSlurStart = 0x10000000;
inline constexpr uint32_t kCustom = 0x80000000;
inline constexpr uint32_t kMutes = kMuted | kCupMute | kBucketMute | kHarmonMute;
} // namespace TechniqueBit

struct TechniqueSlots {
    UniversalInstrumentProperty instrument;
    int16_t slots[kTechniqueSlotCount] = {};
    uint32_t word = 0;
};

void ClearTechniqueSlots(TechniqueSlots& t);
// An empty slot takes the technique that stands in for it.
void ApplySlotFallbacks(TechniqueSlots& t);
// The slot the word's technique bits name; its record index goes into slot 0 and is answered.
int16_t ChooseTechniqueSlot(TechniqueSlots& t);
inline int16_t ChosenTechnique(const TechniqueSlots& t) {
    return t.slots[TechniqueSlot::kChosen];
}
bool TechniqueChanged(const TechniqueSlots& current, const TechniqueSlots& previous);
// Every technique the slot's instrument family can use, looked up once for its output.
TechniqueSlots BuildTechniqueSlots(const PerformanceScore& score, int16_t slot);

} // namespace vzp
