#include "Scv/PlugIns/VivenzaPlayback/engine/TechniqueSlots.h"

#include "Scv/PlugIns/VivenzaPlayback/engine/TechniqueQueries.h"
#include "Scv/PlugIns/VivenzaPlayback/instruments/InstrumentTable.h"

namespace vzp {
namespace {

using namespace TechniqueSlot;

constexpr uint32_t kTrumpetFamilyCode = 0x16;

struct SlotCode {
    int slot;
    int16_t code;
};

// The bowed strings' techniques, in the order they are looked up.
constexpr SlotCode kBowed[] = {
    {kDetache, 122},        {kSpiccato, 119},        {kMartele, 110},           {kUpBow, 120},
    {kDownBow, 121},        {kPizzicato, 106},       {kColLegno, 107},          {kHarmonics, 127},
    {kTremolo, 113},        {kTrill, 115},           {kMutedTremolo, 114},      {kMutedTrill, 116},
    {kMutedHalfTrill, 125}, {kMutedWholeTrill, 126}, {kPonticelloTremolo, 128}, {kSulTasto, 302},
    {kFlautando, 301},      {kSulPonticello, 300},   {kSnapPizzicato, 118}};
constexpr SlotCode kBrassSlots[] = {{kStopped, 600}, {kCupMute, 103}, {kHarmonMute, 104}, {kBucketMute, 105}};
constexpr SlotCode kTrumpetSlots[] = {{kTrumpetFall, 601}, {kTrumpetDoit, 602}};
constexpr SlotCode kHarpSlots[] = {{kStaccato, 701}, {kHarmonics, 700}, {kHarpEffect, 702}, {kTrill, 115}};
constexpr SlotCode kPercussionSlots[] = {{kTremolo, 800}, {kTrill, 115}, {kStaccato, 102}};

struct Fallback {
    int empty, from;
};
constexpr Fallback kFallbacks[] = {{kSpiccato, kStaccato},
                                   {kMartele, kDetache},
                                   {kSnapPizzicato, kPizzicato},
                                   {kTremolo, kTrill},
                                   {kMutedTremolo, kMutedTrill}};

// The first bit of the word that names a slot; some name another slot under the ponticello or mute bit (the
// ponticello wins).
struct WordSlot {
    uint32_t bit;
    int slot, ponticelloSlot, mutedSlot;
};
constexpr int kSame = -1;
constexpr WordSlot kWordSlots[] = {{TechniqueBit::kLegato, kLegato, kSulPonticello, kSame},
                                   {TechniqueBit::kStaccato, kStaccato, kSame, kSame},
                                   {TechniqueBit::kHalfToneTrill, kHalfToneTrill, kSame, kMutedHalfTrill},
                                   {TechniqueBit::kWholeToneTrill, kWholeToneTrill, kSame, kMutedWholeTrill},
                                   {TechniqueBit::kDetache, kDetache, kSame, kSame},
                                   {TechniqueBit::kSpiccato, kSpiccato, kSame, kSame},
                                   {TechniqueBit::kMartele, kMartele, kSame, kSame},
                                   {TechniqueBit::kWindAccent, kWindAccent, kSame, kSame},
                                   {TechniqueBit::kUpBow, kUpBow, kSame, kSame},
                                   {TechniqueBit::kDownBow, kDownBow, kSame, kSame},
                                   {TechniqueBit::kTremolo, kTremolo, kPonticelloTremolo, kMutedTremolo},
                                   {TechniqueBit::kHarmonics, kHarmonics, kSame, kSame},
                                   {TechniqueBit::kPizzicato, kPizzicato, kSame, kSame},
                                   {TechniqueBit::kSnapPizzicato, kSnapPizzicato, kSame, kSame},
                                   {TechniqueBit::kColLegno, kColLegno, kSame, kSame},
                                   {TechniqueBit::kStopped, kStopped, kSame, kSame},
                                   {TechniqueBit::kTrumpetFall, kTrumpetFall, kSame, kSame},
                                   {TechniqueBit::kTrumpetDoit, kTrumpetDoit, kSame, kSame}};
// The standard technique's variants, by the first bit the word has.
constexpr WordSlot kStandardSlots[] = {
    {TechniqueBit::kPonticello, kSulPonticello, kSame, kSame}, {TechniqueBit::kSulTasto, kSulTasto, kSame, kSame},
    {TechniqueBit::kFlautando, kFlautando, kSame, kSame},      {TechniqueBit::kMuted, kMute, kSame, kSame},
    {TechniqueBit::kCupMute, kCupMute, kSame, kSame},          {TechniqueBit::kHarmonMute, kHarmonMute, kSame, kSame},
    {TechniqueBit::kBucketMute, kBucketMute, kSame, kSame}};

int WordToSlot(uint32_t w) {
    for (const WordSlot& ws : kWordSlots) {
        if (!(w & ws.bit))
            continue;
        if ((w & TechniqueBit::kPonticello) && ws.ponticelloSlot != kSame)
            return ws.ponticelloSlot;
        if ((w & TechniqueBit::kMuted) && ws.mutedSlot != kSame)
            return ws.mutedSlot;
        return ws.slot;
    }
    if (!(w & TechniqueBit::kStandard))
        return -1;
    for (const WordSlot& ws : kStandardSlots)
        if (w & ws.bit)
            return ws.slot;
    return kStandard;
}

} // namespace

void ClearTechniqueSlots(TechniqueSlots& t) {
    for (int16_t& s : t.slots)
        s = -1;
    t.word = 0;
}

void ApplySlotFallbacks(TechniqueSlots& t) {
    for (const Fallback& f : kFallbacks)
        if (t.slots[f.empty] == -1 && t.slots[f.from] != -1)
            t.slots[f.empty] = t.slots[f.from];
}

int16_t ChooseTechniqueSlot(TechniqueSlots& t) {
    const int slot = WordToSlot(t.word);
    t.slots[kChosen] = slot < 0 ? int16_t{-1} : t.slots[slot];
    return t.slots[kChosen];
}

bool TechniqueChanged(const TechniqueSlots& current, const TechniqueSlots& previous) {
    return ((current.word & TechniqueBit::kSlurStart) && !(previous.word & TechniqueBit::kSlurStart)) ||
           current.slots[kChosen] != previous.slots[kChosen];
}

TechniqueSlots BuildTechniqueSlots(const PerformanceScore& score, int16_t slot) {
    TechniqueSlots t;
    t.instrument = score.SlotInstrument(slot);
    ClearTechniqueSlots(t);
    auto select = [&](int16_t code) { return SelectTechniqueRule(score, code, slot, 0); };
    auto fill = [&](const auto& table) {
        for (const SlotCode& sc : table)
            t.slots[sc.slot] = select(sc.code);
    };
    const uint32_t family = t.instrument.familyWord;
    const uint32_t index = family & Family::kIndex;
    t.slots[kStandard] = select(TechniqueCodeOf::kStandard);
    t.slots[kMute] = select(TechniqueCodeOf::kMute);
    if (family & Family::kSustaining) {
        t.slots[kLegato] = select(TechniqueCodeOf::kLegato);
        if (t.slots[kLegato] != -1 && t.slots[kStandard] == -1)
            t.slots[kStandard] = t.slots[kLegato];
        t.slots[kStaccato] = select(109);
        t.slots[kHalfToneTrill] = select(123);
        t.slots[kWholeToneTrill] = select(124);
        if (family & Family::kBowedStrings) {
            fill(kBowed);
        } else if (family & Family::kWind) {
            t.slots[kTremolo] = select(117);
            t.slots[kWindAccent] = select(111);
            if (family & Family::kBrass) {
                fill(kBrassSlots);
                if (index == kTrumpetFamilyCode)
                    fill(kTrumpetSlots);
            }
        }
    } else if (index == Family::kHarp) {
        fill(kHarpSlots);
    } else if (IsPercussion(family)) {
        fill(kPercussionSlots);
    }
    ApplySlotFallbacks(t);
    return t;
}

} // namespace vzp
