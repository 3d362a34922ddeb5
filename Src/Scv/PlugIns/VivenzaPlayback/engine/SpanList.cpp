/*
 * Keeps the score's list of spans and technique items and turns its entries into flags on notes.
 * The list is ordered by slot, then measure, then position, and its walks by index start at 1, so
 * 0 can stand for "no item". InsertScoreItem upholds that order and the stored indexes; the
 * lookups depend on it, taking the last item at or before a point as the one in force. The marking
 * passes work the other way: they take an item's start and end and set bits on the notes between,
 * with the start included and the end excluded.
 */
#include "Scv/PlugIns/VivenzaPlayback/engine/SpanList.h"

#include "Scv/PlugIns/VivenzaPlayback/engine/ChordShaping.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/NoteQueries.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/TechniqueQueries.h"
#include "Scv/PlugIns/VivenzaPlayback/instruments/InstrumentTable.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace vzp {
namespace {

// List order with ties counted as "not after": an item at exactly the given point is already in
// force there, and a new item lands behind those that share its point.
bool NotAfter(const ScoreItem& item, int16_t slot, int16_t measure, int32_t position) {
    if (item.slot != slot)
        return item.slot < slot;
    return item.measure < measure || (item.measure == measure && item.position <= position);
}

constexpr int16_t kPizzicatoCode = 106;
// Only these codes close an open pizzicato passage; a technique with another code leaves it
// running.
constexpr int16_t kEndsPizzicato[] = {61, 108, 109, 110, 113, 115, 119, 120, 121, 122, 128, 301};

// The notes of the slot that start from `from` up to `to` and that `takes` accepts get the pass flags.
template <class Takes>
void OrPassFlagsBetween(PerformanceScore& score, int16_t slot, ScorePoint from, ScorePoint to, uint32_t bits,
                        Takes takes) {
    // The range is half open: with `from` at measure 2, position 0 and `to` at measure 3, position
    // 0, a note on the downbeat of measure 3 is left alone. An empty range sets nothing.
    for (int32_t i = 1; i < score.NoteCount(); ++i) {
        PerfNote& n = score.NoteAt(i);
        const ScorePoint at{n.measure, n.position};
        if (n.slot == slot && takes(n) && !PointBefore(at, from) && PointBefore(at, to))
            n.passFlags |= bits;
    }
}

// Every sounding note of the slot from the opening point up to the closing one rolls upward.
void RollPassage(PerformanceScore& score, int16_t slot, ScorePoint from, ScorePoint to) {
    OrPassFlagsBetween(score, slot, from, to, RollFlag::kUpward,
                       [](const PerfNote& n) { return (n.noteFlags & NoteFlag::kSounds) != 0; });
}

bool KeySwitchAction(const TechniqueAction& a) {
    return a.kind == ActionKind::kKeySwitch;
}

} // namespace

// Two tests, either of which is enough: within 300 units, or closer than a fifth of `length`. With
// a length of 4096 a distance of 819 passes and 820 fails; up to a length of 1500 the share adds
// nothing to the fixed reach. A length of 0 or less leaves only the fixed reach and avoids the
// division.
bool SamePoint(int32_t a, int32_t b, int32_t length) {
    constexpr int32_t kSamePointReach = 300;
    constexpr float kSamePointShare = 0.2f;
    return std::abs(a - b) <= kSamePointReach ||
           (length > 0 && static_cast<float>(std::abs(a - b)) / static_cast<float>(length) < kSamePointShare);
}

void OrPassFlagsUnderSpan(PerformanceScore& score, const ScoreItem& item, uint32_t bits) {
    OrPassFlagsBetween(score, item.slot, ScorePoint{item.measure, item.position},
                       ScorePoint{item.endMeasure, item.endPosition}, bits,
                       [](const PerfNote& n) { return IsNoteEntry(n) && !(n.noteFlags & NoteFlag::kGenerated); });
}

// Works on a single layer: finds the note the line starts on, flags it, then carries the line on
// through the following notes until its end or the first entry that is not a note. If no note lies
// close enough to the line's start, nothing is flagged.
void ApplyLineToNotes(PerformanceScore& score, const ScoreItem& item, bool below) {
    constexpr int16_t kTrillExtensionLine = 17;
    // The accidental a custom trill line writes, as the ornament pass reads it: plain, natural, sharp, flat, double
    // sharp, double flat (codes 53-58).
    constexpr uint32_t kLineAccidentals[] = {0, 0x80, 0x20, 0x40, 0x800, 0x2000};
    constexpr uint32_t kTrillNote = 0x800000, kShakeNote = 0x1000000, kContinued = 0x22000000;
    constexpr uint32_t kBelowLine = 0x8000000;
    constexpr int16_t kNewPitchMark = 4095;
    const MeasureCell start = score.GetCell(item.slot, item.measure), end = score.GetCell(item.slot, item.endMeasure);
    const auto holdsNotes = [&](const LayerRange& range) {
        // Note index 0 means an empty layer, hence the `k > 0` test.
        for (int32_t k = range.firstNote; k > 0 && k <= range.lastNote; ++k)
            if (IsNoteEntry(score.GetNote(k)))
                return true;
        return false;
    };
    // A line above takes the lowest layer that holds notes in the start measure, a line below the
    // highest. The end measure has no say in the choice.
    int layer = -1;
    for (int l = 0; l < kLayers && layer < 0; ++l) {
        const int at = below ? kLayers - 1 - l : l;
        if (holdsNotes(start.layers[at]))
            layer = at;
    }
    if (layer < 0)
        return;
    const uint32_t lineFlag = item.code == kTrillExtensionLine ? kShakeNote : kTrillNote;
    // The range test also guards the table index: code 55 reads entry 2, the sharp (0x20), while a
    // code outside the range gets no accidental.
    const bool customTrill = item.code >= ItemCode::kTrillLine && item.code <= ItemCode::kDoubleFlatTrillLine;
    const uint32_t accidental = customTrill ? kLineAccidentals[item.code - ItemCode::kTrillLine] : 0;
    // The layer may be empty in the end measure, with a last index of 0; the larger of the two
    // keeps the walk going at least through the start measure.
    const int32_t last = std::max(end.layers[layer].lastNote, start.layers[layer].lastNote);
    int32_t first = 0;
    int16_t alteration = 0;
    for (int32_t k = start.layers[layer].firstNote; k > 0 && k <= last && k < score.NoteCount(); ++k) {
        PerfNote& n = score.NoteAt(k);
        if (n.slot != item.slot || n.layer != layer || (n.noteFlags & NoteFlag::kGenerated) || IsGraceNote(n))
            continue;
        if (first == 0) {
            // Until the starting note is found, entries are skipped rather than ending the walk,
            // so rests before it do no harm.
            if (n.measure != item.measure || !IsNoteEntry(n) ||
                !SamePoint(n.position, item.position, score.MeasureDuration(item.measure)))
                continue;
            first = k;
            alteration = n.notePitch1;
            n.noteFlags |= lineFlag;
            n.passFlags |= accidental;
            if (below)
                n.passFlags |= kBelowLine;
            continue;
        }
        // A note exactly at the line's end is already outside it.
        if (!IsNoteEntry(n) || n.measure > item.endMeasure ||
            (n.measure == item.endMeasure && n.position >= item.endPosition))
            break;
        if (below)
            n.passFlags |= kBelowLine;
        if (n.midiKey == score.GetNote(first).midiKey && n.notePitch1 == alteration) {
            n.noteFlags |= kContinued | lineFlag;
        } else {
            n.noteFlags |= kTrillNote;
            AddMarkCode(n, kNewPitchMark);
            alteration = n.notePitch1;
        }
        n.passFlags |= accidental;
    }
}

// Relies on the list keeping each slot's items together. A passage opens at a pizzicato item and
// ends at a closing technique; if none comes, it runs to the end of the region.
void MarkPizzicatoRolls(PerformanceScore& score) {
    // Position 0 of the measure after the region, as an excluded end, takes in the whole last
    // measure.
    const ScorePoint regionEnd{static_cast<int16_t>(score.region.endMeasure + 1), 0};
    bool open = false;
    int16_t slot = 0;
    ScorePoint from;
    // Runs one step past the last item so that a passage still open there gets rolled too.
    for (size_t i = 1; i <= score.spans.size(); ++i) {
        if (i == score.spans.size()) {
            if (open)
                RollPassage(score, slot, from, regionEnd);
            break;
        }
        const ScoreItem& item = score.spans[i];
        if (item.code != ItemCode::kTechniqueText && item.code != ItemCode::kTechniqueMarker)
            continue;
        // Comes before the family test, so a passage also closes when the next slot is not a bowed
        // string.
        if (open && item.slot != slot) {
            RollPassage(score, slot, from, regionEnd);
            open = false;
        }
        if (!(score.SlotInstrument(item.slot).familyWord & Family::kBowedStrings))
            continue;
        if (item.techniqueCode == kPizzicatoCode) {
            // A repeated pizzicato mark inside an open passage keeps the first starting point.
            if (!open) {
                open = true;
                slot = item.slot;
                from = {item.measure, item.position};
            }
        } else if (open && std::find(std::begin(kEndsPizzicato), std::end(kEndsPizzicato), item.techniqueCode) !=
                               std::end(kEndsPizzicato)) {
            RollPassage(score, slot, from, {item.measure, item.position});
            open = false;
        }
    }
}

// Start and end are tested separately, so an item that straddles `from` is stretched: with `from`
// 1000 and `delta` 200, 800-1200 becomes 800-1400. Slot and measure are not compared; only the
// kEntryPlaced flag limits which items move.
void ShiftSpanPositions(PerformanceScore& score, int32_t from, int16_t delta) {
    for (ScoreItem& item : score.spans) {
        if (!(item.shapeFlags & kEntryPlaced))
            continue;
        if (item.position >= from)
            item.position += delta;
        if (item.endPosition >= from)
            item.endPosition += delta;
    }
}

// Returns the new item's index. The list must already hold its entry 0, since the earliest
// insertion point is 1.
int32_t InsertScoreItem(PerformanceScore& score, ScoreItem item) {
    auto& list = score.spans;
    size_t at = 1;
    while (at < list.size() && NotAfter(list[at], item.slot, item.measure, item.position))
        ++at;
    // A reference position of -1 means unset and takes the item's own position.
    if (item.referencePosition == -1)
        item.referencePosition = item.position;
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), item);
    // Everything from the insertion point on has moved up by one, so stored indexes are
    // renumbered; an index a caller kept from before may now name a different item.
    for (size_t i = at; i < list.size(); ++i)
        list[i].index = static_cast<int32_t>(i);
    return static_cast<int32_t>(at);
}

// Later matches overwrite earlier ones, which gives the nearest item at or before the note because
// the list is sorted. Both flags must be set. The result is null when nothing matches, and points
// into the list, so it should not be kept across an insertion.
const ScoreItem* ActiveTechniqueItemAt(const PerformanceScore& score, int32_t note) {
    const PerfNote& n = score.GetNote(note);
    const ScoreItem* active = nullptr;
    constexpr uint32_t kActiveTechnique = ItemFlag::kTechnique | ItemFlag::kActive;
    for (size_t i = 1; i < score.spans.size(); ++i) {
        const ScoreItem& item = score.spans[i];
        if (item.slot == n.slot && (item.itemFlags & kActiveTechnique) == kActiveTechnique &&
            NotAfter(item, n.slot, n.measure, n.position))
            active = &item;
    }
    return active;
}

// Only the latest channel change at or before the point counts; with none before it the answer is
// false, whatever the channel.
bool ChannelItemMatches(const PerformanceScore& score, int16_t slot, int16_t measure, int32_t position,
                        int16_t channel) {
    const ScoreItem* last = nullptr;
    for (size_t i = 1; i < score.spans.size(); ++i) {
        const ScoreItem& item = score.spans[i];
        if (item.slot == slot && item.code == ItemCode::kChannelChange && NotAfter(item, slot, measure, position))
            last = &item;
    }
    return last && last->value == channel;
}

// Walks backwards from the item before `from` and lets the nearest key switch decide. Returns that
// item's index if it uses `key`, otherwise 0.
int32_t LastKeySwitchItem(const PerformanceScore& score, int16_t slot, int16_t key, int32_t record, int32_t from) {
    const auto& techniques = score.prefSet.techniques;
    const bool sectionAsked = record >= 0 && static_cast<size_t>(record) < techniques.size() &&
                              IsSectionTechnique(ReadTechnique(techniques[static_cast<size_t>(record)]));
    for (int32_t i = std::min<int32_t>(from, static_cast<int32_t>(score.spans.size())) - 1; i >= 1; --i) {
        const ScoreItem& item = score.spans[static_cast<size_t>(i)];
        // Later slots are passed over; reaching an earlier one means the slot's items are
        // exhausted.
        if (item.slot > slot)
            continue;
        if (item.slot < slot)
            return 0;
        // Either flag is enough here, unlike in ActiveTechniqueItemAt. The checks on definitionId
        // must precede the table access below.
        if (!(item.itemFlags & (ItemFlag::kTechnique | ItemFlag::kActive)) ||
            (item.itemFlags & ItemFlag::kLeavesAside) || item.definitionId < 0 ||
            static_cast<size_t>(item.definitionId) >= techniques.size())
            continue;
        const TechniqueRecord t = ReadTechnique(techniques[static_cast<size_t>(item.definitionId)]);
        const auto channelKind = [](int16_t k) {
            return k == ActionKind::kChannelChange || k == ActionKind::kStaffRelativeChannel;
        };
        // Section techniques count only when the asked record is one itself; techniques that
        // change channel are passed over in either case.
        if ((IsSectionTechnique(t) && !sectionAsked) || channelKind(t.action1.kind) || channelKind(t.action2.kind))
            continue;
        // A different key ends the search: if item 5 switches to key 24 and item 8 to key 26,
        // asking for 24 from beyond item 8 gives 0, as 24 is no longer in force. The first action
        // takes precedence over the second.
        if (KeySwitchAction(t.action1))
            return t.action1.value1 == key ? i : 0;
        if (KeySwitchAction(t.action2))
            return t.action2.value1 == key ? i : 0;
    }
    return 0;
}

} // namespace vzp
