/*
 * Builds a table of technique record indices for one staff slot and later picks the entry a note's
 * technique word asks for. BuildTechniqueSlots looks the records up through SelectTechniqueRule
 * according to the instrument's family and fills some gaps from related techniques; an entry of -1
 * means that no record applies. Once the word is set, ChooseTechniqueSlot turns it into a slot and
 * leaves the record index in slot 0. TechniqueChanged compares slot 0 of two states, so the choice
 * has to be made in both before they are compared.
 */
#include "Scv/PlugIns/VivenzaPlayback/engine/TechniqueSlots.h"

#include "Scv/PlugIns/VivenzaPlayback/engine/TechniqueQueries.h"
#include "Scv/PlugIns/VivenzaPlayback/instruments/InstrumentTable.h"

namespace vzp {
namespace {

constexpr uint32_t kTrumpetFamilyCode = 0x16;

struct SlotCode {
    int slot;
    int16_t code;
};

// The bowed strings' techniques, in the order they are looked up.
constexpr SlotCode kBowed[] = {{TechniqueSlot::kDetache, 122},           {TechniqueSlot::kSpiccato, 119},
                               {TechniqueSlot::kMartele, 110},           {TechniqueSlot::kUpBow, 120},
                               {TechniqueSlot::kDownBow, 121},           {TechniqueSlot::kPizzicato, 106},
                               {TechniqueSlot::kColLegno, 107},          {TechniqueSlot::kHarmonics, 127},
                               {TechniqueSlot::kTremolo, 113},           {TechniqueSlot::kTrill, 115},
                               {TechniqueSlot::kMutedTremolo, 114},      {TechniqueSlot::kMutedTrill, 116},
                               {TechniqueSlot::kMutedHalfTrill, 125},    {TechniqueSlot::kMutedWholeTrill, 126},
                               {TechniqueSlot::kPonticelloTremolo, 128}, {TechniqueSlot::kSulTasto, 302},
                               {TechniqueSlot::kFlautando, 301},         {TechniqueSlot::kSulPonticello, 300},
                               {TechniqueSlot::kSnapPizzicato, 118}};
constexpr SlotCode kBrassSlots[] = {{TechniqueSlot::kStopped, 600},
                                    {TechniqueSlot::kCupMute, 103},
                                    {TechniqueSlot::kHarmonMute, 104},
                                    {TechniqueSlot::kBucketMute, 105}};
constexpr SlotCode kTrumpetSlots[] = {{TechniqueSlot::kTrumpetFall, 601}, {TechniqueSlot::kTrumpetDoit, 602}};
// No tremolo code is listed, so a harp's tremolo slot takes the trill record of code 115 through
// ApplySlotFallbacks when there is one.
constexpr SlotCode kHarpSlots[] = {{TechniqueSlot::kStaccato, 701},
                                   {TechniqueSlot::kHarmonics, 700},
                                   {TechniqueSlot::kHarpEffect, 702},
                                   {TechniqueSlot::kTrill, 115}};
// The staccato slot is looked up with 102, the code of TechniqueCodeOf::kMute, so for percussion
// it asks for the same record as the mute slot.
constexpr SlotCode kPercussionSlots[] = {
    {TechniqueSlot::kTremolo, 800}, {TechniqueSlot::kTrill, 115}, {TechniqueSlot::kStaccato, 102}};

struct Fallback {
    int empty, from;
};
// No slot is both filled and copied from in this table, so the order of the entries has no effect;
// an entry that chained two of them would make it matter.
constexpr Fallback kFallbacks[] = {{TechniqueSlot::kSpiccato, TechniqueSlot::kStaccato},
                                   {TechniqueSlot::kMartele, TechniqueSlot::kDetache},
                                   {TechniqueSlot::kSnapPizzicato, TechniqueSlot::kPizzicato},
                                   {TechniqueSlot::kTremolo, TechniqueSlot::kTrill},
                                   {TechniqueSlot::kMutedTremolo, TechniqueSlot::kMutedTrill}};

// The first bit of the word that names a slot; some name another slot under the ponticello or mute bit (the
// ponticello wins).
struct WordSlot {
    uint32_t bit;
    int slot, ponticelloSlot, mutedSlot;
};
// Marks an entry whose plain slot stays in force under the ponticello or mute bit.
constexpr int kSame = -1;
// The order is the priority: the first entry whose bit is set decides, so a word with both legato
// and staccato names the legato slot.
constexpr WordSlot kWordSlots[] = {
    {TechniqueBit::kLegato, TechniqueSlot::kLegato, TechniqueSlot::kSulPonticello, kSame},
    {TechniqueBit::kStaccato, TechniqueSlot::kStaccato, kSame, kSame},
    {TechniqueBit::kHalfToneTrill, TechniqueSlot::kHalfToneTrill, kSame, TechniqueSlot::kMutedHalfTrill},
    {TechniqueBit::kWholeToneTrill, TechniqueSlot::kWholeToneTrill, kSame, TechniqueSlot::kMutedWholeTrill},
    {TechniqueBit::kDetache, TechniqueSlot::kDetache, kSame, kSame},
    {TechniqueBit::kSpiccato, TechniqueSlot::kSpiccato, kSame, kSame},
    {TechniqueBit::kMartele, TechniqueSlot::kMartele, kSame, kSame},
    {TechniqueBit::kWindAccent, TechniqueSlot::kWindAccent, kSame, kSame},
    {TechniqueBit::kUpBow, TechniqueSlot::kUpBow, kSame, kSame},
    {TechniqueBit::kDownBow, TechniqueSlot::kDownBow, kSame, kSame},
    {TechniqueBit::kTremolo, TechniqueSlot::kTremolo, TechniqueSlot::kPonticelloTremolo, TechniqueSlot::kMutedTremolo},
    {TechniqueBit::kHarmonics, TechniqueSlot::kHarmonics, kSame, kSame},
    {TechniqueBit::kPizzicato, TechniqueSlot::kPizzicato, kSame, kSame},
    {TechniqueBit::kSnapPizzicato, TechniqueSlot::kSnapPizzicato, kSame, kSame},
    {TechniqueBit::kColLegno, TechniqueSlot::kColLegno, kSame, kSame},
    {TechniqueBit::kStopped, TechniqueSlot::kStopped, kSame, kSame},
    {TechniqueBit::kTrumpetFall, TechniqueSlot::kTrumpetFall, kSame, kSame},
    {TechniqueBit::kTrumpetDoit, TechniqueSlot::kTrumpetDoit, kSame, kSame}};
// The standard technique's variants, by the first bit the word has.
constexpr WordSlot kStandardSlots[] = {{TechniqueBit::kPonticello, TechniqueSlot::kSulPonticello, kSame, kSame},
                                       {TechniqueBit::kSulTasto, TechniqueSlot::kSulTasto, kSame, kSame},
                                       {TechniqueBit::kFlautando, TechniqueSlot::kFlautando, kSame, kSame},
                                       {TechniqueBit::kMuted, TechniqueSlot::kMute, kSame, kSame},
                                       {TechniqueBit::kCupMute, TechniqueSlot::kCupMute, kSame, kSame},
                                       {TechniqueBit::kHarmonMute, TechniqueSlot::kHarmonMute, kSame, kSame},
                                       {TechniqueBit::kBucketMute, TechniqueSlot::kBucketMute, kSame, kSame}};

// Tries the articulation bits first and the standard variants only when none of those is set.
// Tremolo with ponticello and mute gives kPonticelloTremolo; legato with mute stays kLegato, as
// its muted slot is kSame; the mute bit alone, without the standard bit, gives -1.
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
    return TechniqueSlot::kStandard;
}

} // namespace

// Empty has to be written as -1, because the struct's initialiser leaves zeros, which
// ApplySlotFallbacks would take for filled slots. The instrument is not touched, so it may be set
// before this call.
void ClearTechniqueSlots(TechniqueSlots& t) {
    for (int16_t& s : t.slots)
        s = -1;
    t.word = 0;
}

// A record found by a slot's own lookup is kept; only -1 is replaced, and only when the source
// slot holds a record.
void ApplySlotFallbacks(TechniqueSlots& t) {
    for (const Fallback& f : kFallbacks)
        if (t.slots[f.empty] == -1 && t.slots[f.from] != -1)
            t.slots[f.empty] = t.slots[f.from];
}

// The answer is -1 both when the word names no slot and when the named slot is empty. Slot 0 is
// written either way, so an earlier choice does not linger.
int16_t ChooseTechniqueSlot(TechniqueSlots& t) {
    const int slot = WordToSlot(t.word);
    t.slots[TechniqueSlot::kChosen] = slot < 0 ? int16_t{-1} : t.slots[slot];
    return t.slots[TechniqueSlot::kChosen];
}

// A slur start counts as a change even when the record stays the same, but only where the bit is
// new; a bit set in both states does not count.
bool TechniqueChanged(const TechniqueSlots& current, const TechniqueSlots& previous) {
    return ((current.word & TechniqueBit::kSlurStart) && !(previous.word & TechniqueBit::kSlurStart)) ||
           current.slots[TechniqueSlot::kChosen] != previous.slots[TechniqueSlot::kChosen];
}

TechniqueSlots BuildTechniqueSlots(const PerformanceScore& score, int16_t slot) {
    TechniqueSlots t;
    t.instrument = score.SlotInstrument(slot);
    ClearTechniqueSlots(t);
    // The key is passed as 0 because the table is built for a staff slot before any note is known.
    auto select = [&](int16_t code) { return SelectTechniqueRule(score, code, slot, 0); };
    auto fill = [&](const auto& table) {
        for (const SlotCode& sc : table)
            t.slots[sc.slot] = select(sc.code);
    };
    const uint32_t family = t.instrument.familyWord;
    const uint32_t index = family & Family::kIndex;
    t.slots[TechniqueSlot::kStandard] = select(TechniqueCodeOf::kStandard);
    t.slots[TechniqueSlot::kMute] = select(TechniqueCodeOf::kMute);
    if (family & Family::kSustaining) {
        t.slots[TechniqueSlot::kLegato] = select(TechniqueCodeOf::kLegato);
        // A sustaining instrument without a standard record uses its legato record instead. The
        // copy goes one way: an empty legato slot stays empty.
        if (t.slots[TechniqueSlot::kLegato] != -1 && t.slots[TechniqueSlot::kStandard] == -1)
            t.slots[TechniqueSlot::kStandard] = t.slots[TechniqueSlot::kLegato];
        t.slots[TechniqueSlot::kStaccato] = select(109);
        t.slots[TechniqueSlot::kHalfToneTrill] = select(123);
        t.slots[TechniqueSlot::kWholeToneTrill] = select(124);
        if (family & Family::kBowedStrings) {
            fill(kBowed);
        } else if (family & Family::kWind) {
            // Winds look up tremolo under 117, not the strings' 113. If that finds nothing the
            // slot stays empty, since the trill slot it could fall back on is not filled for
            // winds.
            t.slots[TechniqueSlot::kTremolo] = select(117);
            t.slots[TechniqueSlot::kWindAccent] = select(111);
            if (family & Family::kBrass) {
                fill(kBrassSlots);
                if (index == kTrumpetFamilyCode)
                    fill(kTrumpetSlots);
            }
        }
    } else if (index == Family::kHarp) {
        fill(kHarpSlots);
    } else if (UniversalInstrumentProperty::IsAnyPercussion(family)) {
        fill(kPercussionSlots);
    }
    ApplySlotFallbacks(t);
    return t;
}

} // namespace vzp
