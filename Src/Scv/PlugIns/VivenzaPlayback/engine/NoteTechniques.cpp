/*
 * Chooses the playing technique of a note and writes technique markers into the score's item list.
 * ChooseNoteTechnique builds a word of technique bits from marks, flags, note length and the texts
 * in force, then lets ChooseTechniqueSlot turn that word into a slot. The text states come from
 * one walk over the item list, which must stay sorted by slot, measure and position.
 * MarkLegatoRuns and AddTextTechniqueMarkers insert into that same list, and the slur flags set by
 * MarkLegatoRuns are read by both the technique choice and ShapeNotes, so runs have to be marked
 * before either.
 */
#include "Scv/PlugIns/VivenzaPlayback/engine/NoteTechniques.h"

#include "Scv/PlugIns/VivenzaPlayback/engine/Articulations.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/NoteQueries.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/NoteShaping.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/SpanList.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/TechniqueQueries.h"
#include "Scv/PlugIns/VivenzaPlayback/instruments/DeviceDetection.h"
#include "Scv/PlugIns/VivenzaPlayback/instruments/InstrumentTable.h"

#include <algorithm>

namespace vzp {
namespace {

namespace Bit = TechniqueBit;

// Marking codes that choose a technique.
constexpr int16_t kHarpCircle = 76, kHarpSmallCircle = 111;
constexpr int16_t kHarmonicNote = 3841;
// Note flags the choice reads.
constexpr uint32_t kSlurStart = 0x2, kSlurMiddle = 0x4, kSlurLast = 0x8, kInSlur = kSlurStart | kSlurMiddle | kSlurLast;
// The bits are shared with ShapeNotes under other names: 0x80 is kTenuto there and 0x10000 is
// kLetRing, so changing a flag moves both technique and timing.
constexpr uint32_t kDetachedInSlur = 0x80, kStoppedNote = 0x4000, kRollNote = 0x10000, kTremoloMarked = 0x8000000;
// Pass flags the choice reads.
constexpr uint32_t kFallFlags = 0x60000000, kDoitFlag = 0x10000000, kDownBowFlag = 0x400000, kUpBowFlag = 0x800000,
                   kAccentedFlag = 0x200000;
// Limits in hundredths of a second, both inclusive: a note of 10 can be spiccato and one of 28
// détaché.
constexpr int32_t kSpiccatoHundredths = 10, kDetacheHundredths = 28;
constexpr int16_t kAccentAbove = 30, kAccentBelow = -25;
constexpr int32_t kNoteHundredths = 6000;

// Technique items of the note's slot up to its point, in list order; `visit` gets each with whether it lies at
// exactly the note's point.
template <typename Visit> void WalkTechniqueItems(const PerformanceScore& score, int32_t note, Visit visit) {
    const PerfNote& n = score.GetNote(note);
    // Index 0 is not visited; the other walks over this list start at 1 too.
    for (size_t i = 1; i < score.spans.size(); ++i) {
        const ScoreItem& item = score.spans[i];
        if (item.slot < n.slot)
            continue;
        // Stopping at the first item past the note is right only while the list is sorted. Items
        // at the note's own point still count.
        if (item.slot > n.slot || item.measure > n.measure || (item.measure == n.measure && item.position > n.position))
            return;
        if (item.code == ItemCode::kTechniqueText || item.code == ItemCode::kTechniqueMarker)
            visit(item, item.measure == n.measure && item.position == n.position);
    }
}

// A null marker matches no place.
bool SamePlace(const ScoreItem* a, const ScoreItem& b) {
    return a && a->slot == b.slot && a->measure == b.measure && a->position == b.position;
}

// A state that texts set (`sets`: the text becomes the marker and the state) and others reset (`resets`), the reset
// only once a marker was seen and not at the marker's own point.
template <typename Sets, typename Resets>
int16_t MarkedState(const PerformanceScore& score, int32_t note, int16_t state, Sets sets, Resets resets) {
    // Points into the item list, which the walk doesn't change.
    const ScoreItem* marker = nullptr;
    WalkTechniqueItems(score, note, [&](const ScoreItem& item, bool) {
        const int16_t t = item.techniqueCode;
        if (sets(t)) {
            marker = &item;
            // A reset at the marker's own point is ignored, so with pizzicato and arco at one
            // point pizzicato wins in either order. The state takes the reset text's own code, not
            // the starting value.
            state = t;
        } else if (resets(t, state) && marker && !SamePlace(marker, item)) {
            state = t;
        }
    });
    return state;
}

bool OnPonticello(const PerformanceScore& score, int32_t note) {
    return BowPositionAt(score, note) == TechniqueState::kSulPonticello;
}

// A slot of -1 means the instrument has no such technique; callers then try the next choice.
bool Has(const TechniqueSlots& t, int slot) {
    return t.slots[slot] != -1;
}

// Steps 7 and 8: the notes' articulation facts.
uint32_t ArticulationWord(const PerformanceScore& score, int32_t note, const TechniqueSlots& t, int32_t tempo) {
    const PerfNote& n = score.GetNote(note);
    const uint32_t family = t.instrument.familyWord, f = n.noteFlags;
    const bool bowed = (family & Family::kBowedStrings) != 0, winds = (family & Family::kWind) != 0;
    const bool harp = UniversalInstrumentProperty::IsHarp(family);
    const bool pitchedPercussion = (family & Family::kPitchedPercussion) != 0;
    const bool shortened = (n.passFlags & PassFlag::kShortenedByOwnData) != 0;
    // A generated note takes this path even when it carries the tremolo mark.
    if (!(f & kTremoloMarked) || (f & NoteFlag::kGenerated)) {
        if ((f & kRollNote) && (pitchedPercussion || harp) && Has(t, TechniqueSlot::kTremolo))
            return Bit::kTremolo;
        // Legato holds for a note with a slur flag, or for a generated one without the 0x80 bit. A
        // shortened note loses it unless it is the slur's last.
        const bool legato = ((f & NoteFlag::kGenerated) && !(f & kDetachedInSlur)) || (f & kInSlur);
        if (legato && (!shortened || (f & kSlurLast)) && Has(t, TechniqueSlot::kLegato))
            return (f & kSlurStart) ? Bit::kLegato | Bit::kSlurStart : Bit::kLegato;
        // No articulation fits such a generated note, so 0 goes back and TechniqueWord can fall
        // back to the standard technique.
        if ((f & NoteFlag::kGenerated) && !(f & kDetachedInSlur))
            return 0;
        const int32_t h = NoteHundredths(score, note, tempo);
        uint32_t w = 0;
        // A shortened note of 8 hundredths is spiccato if there is a slot for it, else staccato;
        // one of 20 goes straight to staccato.
        if (shortened)
            w = h <= kSpiccatoHundredths && Has(t, TechniqueSlot::kSpiccato) ? Bit::kSpiccato
                : Has(t, TechniqueSlot::kStaccato)                           ? Bit::kStaccato
                                                                             : 0;
        else if (h <= kDetacheHundredths && Has(t, TechniqueSlot::kDetache))
            w = Bit::kDetache;
        // Percentages from -25 to 30 don't count as strong, the two ends included.
        const bool strong = n.articVelocityPercent > kAccentAbove || n.articVelocityPercent < kAccentBelow;
        // An accent only replaces a short stroke already found. A long accented note has w = 0
        // here and stays 0.
        if (w != 0 && (n.passFlags & kAccentedFlag) && strong) {
            if (bowed && Has(t, TechniqueSlot::kMartele))
                w = Bit::kMartele;
            else if (winds && Has(t, TechniqueSlot::kWindAccent))
                w = Bit::kWindAccent;
        }
        return w;
    }
    if (bowed && Has(t, TechniqueSlot::kTremolo)) {
        uint32_t w = Bit::kTremolo;
        // Ponticello is tested before the mute. Without a ponticello tremolo the muted one is
        // used, even if no mute is in force.
        if (OnPonticello(score, note)) {
            if (Has(t, TechniqueSlot::kPonticelloTremolo))
                w |= Bit::kPonticello;
            else if (Has(t, TechniqueSlot::kMutedTremolo))
                w |= Bit::kMuted;
        } else if (MuteStateAt(score, note, false) != TechniqueState::kNoMute && Has(t, TechniqueSlot::kMutedTremolo)) {
            w |= Bit::kMuted;
        }
        return w;
    }
    if ((winds || pitchedPercussion || harp) && Has(t, TechniqueSlot::kTremolo))
        return Bit::kTremolo;
    return 0;
}

// Step 9: the bowing and bow position texts in force.
uint32_t BowingWord(const PerformanceScore& score, int32_t note, const TechniqueSlots& t, uint32_t w) {
    constexpr uint32_t kLowByte = 0xFF;
    // A word with bits only above the low byte is final, and texts can't change it.
    if (w != 0 && !(w & kLowByte))
        return w;
    // Outside the bowed strings only a custom text matters, and it replaces the articulation.
    if (!(t.instrument.familyWord & Family::kBowedStrings))
        return CustomTechniqueAt(score, note) == TechniqueState::kCustom ? Bit::kCustom : w;
    const int16_t bowing = BowingStateAt(score, note);
    // A pizzicato or col legno without a slot doesn't end the choice; the bow position is tested
    // next.
    if (bowing == TechniqueState::kPizzicato && Has(t, TechniqueSlot::kPizzicato))
        return Bit::kPizzicato;
    if (bowing == TechniqueState::kColLegno && Has(t, TechniqueSlot::kColLegno))
        return Bit::kColLegno;
    if (bowing == TechniqueState::kCustom)
        return Bit::kCustom;
    if (bowing == TechniqueState::kArco)
        return w | Bit::kStandard;
    const int16_t position = BowPositionAt(score, note);
    // A bow position replaces the articulation bits instead of joining them, so a détaché bit in w
    // is dropped.
    if (position == TechniqueState::kSulPonticello && Has(t, TechniqueSlot::kSulPonticello))
        return Bit::kPonticello | Bit::kStandard;
    if (position == TechniqueState::kFlautando && Has(t, TechniqueSlot::kFlautando))
        return Bit::kFlautando | Bit::kStandard;
    if (position == TechniqueState::kSulTasto && Has(t, TechniqueSlot::kSulTasto))
        return Bit::kSulTasto | Bit::kStandard;
    // Codes above kCustom fail the equality test on the bowing state and are caught here.
    if (position >= TechniqueState::kCustom)
        return Bit::kCustom;
    return w;
}

uint32_t MuteWord(const PerformanceScore& score, int32_t note, const TechniqueSlots& t) {
    static const struct {
        int16_t state;
        uint32_t bit;
        int slot;
    } kMutes[] = {{TechniqueState::kMute, Bit::kMuted, TechniqueSlot::kMute},
                  {TechniqueState::kCupMute, Bit::kCupMute, TechniqueSlot::kCupMute},
                  {TechniqueState::kHarmonMute, Bit::kHarmonMute, TechniqueSlot::kHarmonMute},
                  {TechniqueState::kBucketMute, Bit::kBucketMute, TechniqueSlot::kBucketMute}};
    const int16_t state = MuteStateAt(score, note, false);
    // Both the state and the slot must match; a mute the instrument has no slot for gives 0 and
    // leaves the word unmuted.
    for (const auto& m : kMutes)
        if (m.state == state && Has(t, m.slot))
            return m.bit;
    return 0;
}

uint32_t TechniqueWord(const PerformanceScore& score, int32_t note, const TechniqueSlots& t, int32_t tempo) {
    // The first test that fits wins, so the order is the priority: special marks before bowing
    // marks, and those before length and text states.
    const PerfNote& n = score.GetNote(note);
    const uint32_t family = t.instrument.familyWord;
    const bool bowed = (family & Family::kBowedStrings) != 0, brass = (family & Family::kBrass) != 0;
    const bool trumpet = brass && (family & Family::kIndex) == Family::kTrumpet;
    if (trumpet && (n.passFlags & kFallFlags) && Has(t, TechniqueSlot::kTrumpetDoit))
        return Bit::kTrumpetDoit;
    if (trumpet && (n.passFlags & kDoitFlag) && Has(t, TechniqueSlot::kTrumpetFall))
        return Bit::kTrumpetFall;
    if (UniversalInstrumentProperty::IsTimpaniOrUnpitched(family) && HasMarkCode(n, MarkCode::kSampledRoll) &&
        Has(t, TechniqueSlot::kTremolo))
        return Bit::kTremolo;
    // A harp shows harmonics by either circle mark, a bowed string by note mark 3841.
    const bool harpHarmonic = UniversalInstrumentProperty::IsHarp(family) &&
                              (HasMarkCode(n, kHarpCircle) || HasMarkCode(n, kHarpSmallCircle));
    if ((harpHarmonic || (bowed && HasMarkCode(n, kHarmonicNote))) && Has(t, TechniqueSlot::kHarmonics))
        return Bit::kHarmonics;
    const bool muted = MuteStateAt(score, note, false) != TechniqueState::kNoMute;
    // The trills return without asking for a slot of their own; only the muted bit depends on one.
    if (HasMarkCode(n, MarkCode::kSampledHalfToneTrill))
        return Bit::kHalfToneTrill | (Has(t, TechniqueSlot::kMutedHalfTrill) && muted ? Bit::kMuted : 0);
    if (HasMarkCode(n, MarkCode::kSampledWholeToneTrill))
        return Bit::kWholeToneTrill | (Has(t, TechniqueSlot::kMutedWholeTrill) && muted ? Bit::kMuted : 0);
    if ((n.passFlags & kDownBowFlag) && Has(t, TechniqueSlot::kDownBow))
        return Bit::kDownBow;
    // ShapeNotes reads this same pass bit as kPassDetached, so an up-bow also lowers the velocity
    // there.
    if ((n.passFlags & kUpBowFlag) && Has(t, TechniqueSlot::kUpBow))
        return Bit::kUpBow;
    // A note under a damped line is played as a stopped one; a harp's or a drum's as its damped notes.
    const bool damped = (n.passFlags & PassFlag::kDamped) != 0;
    if (((n.noteFlags & kStoppedNote) || damped) && Has(t, TechniqueSlot::kStopped))
        return Bit::kStopped;
    // Reached only when there is no stopped slot, since the test above takes damped notes first.
    if (damped &&
        (UniversalInstrumentProperty::IsHarp(family) || UniversalInstrumentProperty::IsTimpaniOrUnpitched(family)) &&
        Has(t, TechniqueSlot::kStaccato))
        return Bit::kStaccato;
    if (Has(t, TechniqueSlot::kSnapPizzicato) && HasMarkCode(n, kSnapPizzicatoMark))
        return Bit::kSnapPizzicato;
    // The articulation must be known first, because BowingWord decides from it whether texts may
    // still change the word.
    uint32_t w = BowingWord(score, note, t, ArticulationWord(score, note, t, tempo));
    if (w == 0)
        w = Bit::kStandard;
    // The mute joins only a plain standard word. Tremolo and trills have added their own muted
    // bit, and other techniques go without.
    if (w == Bit::kStandard && (bowed || brass))
        w |= MuteWord(score, note, t);
    return w;
}

} // namespace

int32_t NoteHundredths(const PerformanceScore& score, int32_t note, int32_t tempo) {
    const PerfNote& n = score.GetNote(note);
    // Held in 64 bits, because a length above 357913 times 6000 would overflow 32. The whole tie
    // chain counts, so a short note tied to a long one isn't taken for a short stroke.
    int64_t length = TieChainDuration(score, note);
    // A length of 1000 at 50 percent counts as 500; a percentage of 0 or less leaves the length
    // alone.
    if ((n.passFlags & PassFlag::kShortenedByOwnData) && n.lengthPercent > 0)
        length = length * n.lengthPercent / 100;
    return static_cast<int32_t>(length * kNoteHundredths / (std::max<int32_t>(tempo, 1) * kTempoUnit));
}

void ChooseNoteTechnique(const PerformanceScore& score, int32_t note, TechniqueSlots& slots, int32_t tempo) {
    const PerfNote& n = score.GetNote(note);
    if (!IsNoteEntry(n) || !(n.noteFlags & NoteFlag::kSounds)) {
        // Only the chosen slot is cleared; the word keeps its earlier value.
        slots.slots[TechniqueSlot::kChosen] = -1;
        return;
    }
    slots.word = TechniqueWord(score, note, slots, tempo);
    ChooseTechniqueSlot(slots);
}

int16_t MuteStateAt(const PerformanceScore& score, int32_t note, bool atPointOnly) {
    // With atPointOnly, 0 means no mute text at this point, which differs from a kNoMute text
    // there. Otherwise the latest mute text up to the note counts, and kNoMute stands if there is
    // none.
    int16_t state = atPointOnly ? int16_t{0} : TechniqueState::kNoMute;
    WalkTechniqueItems(score, note, [&](const ScoreItem& item, bool atPoint) {
        if ((!atPointOnly || atPoint) && item.techniqueCode >= TechniqueState::kNoMute &&
            item.techniqueCode <= TechniqueState::kBucketMute)
            state = item.techniqueCode;
    });
    return state;
}

int16_t BowingStateAt(const PerformanceScore& score, int32_t note) {
    return MarkedState(
        score, note, TechniqueState::kArco,
        [](int16_t t) {
            return t == TechniqueState::kPizzicato || t == TechniqueState::kColLegno || t >= TechniqueState::kCustom;
        },
        [](int16_t t, int16_t state) {
            // A kNoMute text ends pizzicato or col legno as well, but the state is then kNoMute,
            // not kArco. An ordinary text ends only a custom state.
            return t == TechniqueState::kArco || t == TechniqueState::kNoMute ||
                   (t == TechniqueState::kOrdinary && state == TechniqueState::kCustom);
        });
}

int16_t BowPositionAt(const PerformanceScore& score, int32_t note) {
    return MarkedState(
        score, note, TechniqueState::kOrdinary,
        [](int16_t t) {
            // Relies on the bow position codes lying next to each other, with the custom codes
            // above them.
            return (t >= TechniqueState::kSulPonticello && t <= TechniqueState::kSulTasto) ||
                   t >= TechniqueState::kCustom;
        },
        [](int16_t t, int16_t) { return t == TechniqueState::kOrdinary; });
}

int16_t CustomTechniqueAt(const PerformanceScore& score, int32_t note) {
    return MarkedState(
        score, note, TechniqueState::kOrdinary, [](int16_t t) { return t >= TechniqueState::kCustom; },
        [](int16_t t, int16_t) { return t == TechniqueState::kOrdinary; });
}

void MarkLegatoRuns(PerformanceScore& score) {
    constexpr uint32_t kRunMarker = ItemFlag::kTechnique | ItemFlag::kHasEnd | ItemFlag::kActive;
    constexpr int32_t kMarkerEndLead = 64;
    const RunRegion& region = score.region;
    for (int16_t slot = region.startSlot; slot <= region.endSlot; ++slot) {
        const UniversalInstrumentProperty& instrument = score.SlotInstrument(slot);
        // Only sustaining instruments of this library with a legato slot get markers; for others
        // the notes' flags stay as they are.
        if (!(instrument.familyWord & Family::kSustaining) || !UsesBellacoreLibrary(instrument))
            continue;
        const TechniqueSlots t = BuildTechniqueSlots(score, slot);
        if (t.slots[TechniqueSlot::kLegato] == -1)
            continue;
        for (int layer = 0; layer < kLayers; ++layer) {
            const int32_t first = score.GetCell(slot, region.startMeasure).layers[layer].firstNote;
            const int32_t last = score.GetCell(slot, region.endMeasure).layers[layer].lastNote;
            // An index of 0 stops the walk, both at the start and when NextEntry gives it.
            for (int32_t k = first; k > 0 && k <= last; k = NextEntry(score, k)) {
                const PerfNote& n = score.GetNote(k);
                // Notes already under a slur are passed over. A second call therefore finds the
                // run's notes flagged and adds no second marker.
                const int32_t e = IsNoteEntry(n) && !(n.noteFlags & kInSlur) ? RunEnd(score, k) : 0;
                if (e == 0)
                    continue;
                const PerfNote& end = score.GetNote(e);
                ScoreItem item;
                item.code = ItemCode::kTechniqueMarker;
                item.definitionId = t.slots[TechniqueSlot::kLegato];
                item.techniqueCode = TechniqueCodeOf::kLegato;
                item.itemFlags = kRunMarker;
                item.slot = slot;
                item.measure = n.measure;
                // A swung off-beat note starts late, so the marker moves with it; ShapeNotes and
                // this line both take the amount from SwingShift.
                item.position = n.position + (OnOffbeatEighth(n) ? SwingShift(score) : 0);
                item.endMeasure = end.measure;
                // Ends the marker 64 before the last note does: a note of 256 at position 768
                // gives 960.
                item.endPosition = end.position + end.duration - kMarkerEndLead;
                InsertScoreItem(score, item);
                score.NoteAt(k).noteFlags |= kSlurStart;
                score.NoteAt(e).noteFlags |= kSlurLast;
                // Goes by index, not by entry, so notes between that aren't entries get the flag
                // too. A run of two entries has nothing to mark here.
                for (int32_t between = NextEntry(score, k); between > 0 && between < e; ++between)
                    score.NoteAt(between).noteFlags |= kSlurMiddle;
                // The loop's step then moves past the run's last note, so that note can't open
                // another run.
                k = e;
            }
        }
    }
}

void AddTextTechniqueMarkers(PerformanceScore& score) {
    constexpr int32_t kMarkerLead = 12;
    constexpr uint32_t kMarkerFlags = ItemFlag::kTechnique | ItemFlag::kActive;
    for (size_t i = 1; i < score.spans.size(); ++i) {
        ScoreItem& item = score.spans[i];
        // Codes from 100 to 999 are left alone and keep their flag.
        if (!(item.itemFlags & ItemFlag::kTechniqueWord) || (item.techniqueCode >= 100 && item.techniqueCode <= 999))
            continue;
        // Cleared before the rule is looked up, so the text is handled once, even when no rule is
        // found.
        item.itemFlags &= ~ItemFlag::kTechniqueWord;
        const int16_t r = SelectTechniqueRule(score, item.techniqueCode, item.slot, 0);
        // Ordinary and arco go on without a rule, because they have to end an earlier technique.
        // Their marker keeps the text's code and a definition of -1.
        if (r == -1 && item.techniqueCode != TechniqueState::kOrdinary && item.techniqueCode != TechniqueState::kArco)
            continue;
        // A copy is needed, because the insertion below can move the list's elements and leave the
        // item reference stale.
        ScoreItem marker = item;
        marker.code = ItemCode::kTechniqueMarker;
        // Replacing the flags drops the text's own, so the walk doesn't take the marker for
        // another text.
        marker.itemFlags = kMarkerFlags;
        marker.definitionId = r;
        if (r != -1)
            marker.techniqueCode = TechniqueCodeAt(score.prefSet, r);
        // Puts the change 12 ahead of the text, in the same measure: a text at position 0 gets its
        // marker at -12.
        marker.position -= kMarkerLead;
        marker.referencePosition = -1;
        // The list grows behind the walk: the new marker sorts before the item it copies.
        if (InsertScoreItem(score, marker) <= static_cast<int32_t>(i))
            ++i;
    }
}

} // namespace vzp
