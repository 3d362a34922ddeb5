/*
 * Carries measure expressions and chords over a change of measure lengths. Gathering turns each
 * record's offset into a position counted from the start of the region, so it has to run while the
 * old lengths are in force; placing divides those positions by the lengths it finds when called.
 * Objects that change measure are first copied and only then deleted from their old place, so a
 * failed copy loses nothing. The measure bits that announce expressions and chords are kept in
 * step on both sides.
 */
#include "Scv/Edits/RebarBeatObjects.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Chords/ChordAssign.h"
#include "Mensor/Graf/Drvr/Layout/Expressions/MeasureExpressions.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"

#include <algorithm>
#include <tuple>

namespace {

// Chord records span several incis, so a record index is multiplied by this to reach its first
// inci and an inci is divided by it to get back.
constexpr int16_t kChordIncis = ChordAssign::kIncis;

int32_t MeasureLength(int16_t measure) {
    return MSPEC(measure).GetTimeSig().GetMeasureDuration();
}

void SetMeasureBit(int16_t measure, bool expressions, bool on) {
    MSPEC spec;
    if (!spec.Load(measure))
        return;
    uint16_t& word = expressions ? spec.meflag : spec.newflag;
    const uint16_t bit = expressions ? MeasureFlag::HasExpressions : MeasureNewFlag::HasChords;
    const auto changed = static_cast<uint16_t>(on ? word | bit : word & ~bit);
    // The measure is saved only when the bit really changes.
    if (changed != word) {
        word = changed;
        spec.Save();
    }
}

bool AnyChordIn(int16_t measure) {
    // The chord bit covers all staves of the measure, so every score staff has to be checked
    // before it can be cleared.
    const IULIST staves(kScoreIUList);
    for (int i = 0; i < staves.GetSize() && staves[i].inst != 0; ++i)
        if (CountDetailIncis(DetailTag::ChordAssign, static_cast<uint16_t>(staves[i].inst),
                             static_cast<uint16_t>(measure)) > 0)
            return true;
    return false;
}

// Moves the item's record to the measure (a copy there, the old one left for RemoveOld) or rewrites its offset in
// place; whether the measure changed.
bool MoveTo(BeatObjectListElement& item, int16_t measure, int32_t position) {
    if (item.kind == BeatObjectKind::Expression) {
        ScoreExpressionRecord record;
        // False here, as after a failed append, takes the item off the caller's list, so its old
        // record is not deleted.
        if (!LoadMeasureExpression(item.measure, item.incident, record))
            return false;
        record.SetPosition(position);
        // A record that stays in its measure is rewritten under its own index. Returning false
        // keeps it out of the deletion pass, which would otherwise remove the only copy.
        if (measure == item.measure) {
            SaveMeasureExpression(item.measure, item.incident, record);
            return false;
        }
        const int index = AppendMeasureExpression(measure, record);
        if (index < 0)
            return false;
        SetMeasureBit(measure, true, true);
        item.newMeasure = measure;
        item.newIncident = static_cast<int16_t>(index);
        return true;
    }
    ChordAssign chord;
    const auto staff = static_cast<uint16_t>(item.staff);
    const auto inci = static_cast<int16_t>(item.incident * kChordIncis);
    if (LoadDetailIncis(DetailTag::ChordAssign, staff, static_cast<uint16_t>(item.measure), inci, kChordIncis,
                        &chord) != kChordIncis)
        return false;
    chord.horzEdu = position;
    if (measure == item.measure) {
        SaveDetailIncis(DetailTag::ChordAssign, staff, static_cast<uint16_t>(item.measure), inci, kChordIncis, &chord);
        return false;
    }
    const int at =
        AppendDetailIncis(DetailTag::ChordAssign, staff, static_cast<uint16_t>(measure), kChordIncis, &chord);
    if (at < 0)
        return false;
    SetMeasureBit(measure, false, true);
    item.newMeasure = measure;
    // The append gives an inci number, which is turned back into a record index.
    item.newIncident = static_cast<int16_t>(at / kChordIncis);
    return true;
}

void RemoveOld(const BeatObjectListElement& item) {
    if (item.kind == BeatObjectKind::Expression) {
        DeleteMeasureExpression(item.measure, item.incident);
        // Counted after the deletion, so the bit goes off only with the measure's last expression.
        SetMeasureBit(item.measure, true, CountMeasureExpressions(item.measure) > 0);
        return;
    }
    DeleteDetailIncis(DetailTag::ChordAssign, static_cast<uint16_t>(item.staff), static_cast<uint16_t>(item.measure),
                      static_cast<int16_t>(item.incident * kChordIncis), kChordIncis);
    SetMeasureBit(item.measure, false, AnyChordIn(item.measure));
}

int ByPosition(const void* a, const void* b) {
    const int32_t x = static_cast<const BeatObjectListElement*>(a)->position;
    const int32_t y = static_cast<const BeatObjectListElement*>(b)->position;
    // Comparing instead of subtracting gives 1, -1 or 0 without overflow for positions far apart.
    return (x > y) - (x < y);
}

// Expressions first, then by measure, staff (chords) and index: removing from the last keeps the indices of the
// ones still to go.
int ByRecord(const void* a, const void* b) {
    const auto& x = *static_cast<const BeatObjectListElement*>(a);
    const auto& y = *static_cast<const BeatObjectListElement*>(b);
    const auto kx = std::make_tuple(x.kind, x.measure, x.kind == BeatObjectKind::Chord ? x.staff : 0, x.incident);
    const auto ky = std::make_tuple(y.kind, y.measure, y.kind == BeatObjectKind::Chord ? y.staff : 0, y.incident);
    return (kx > ky) - (kx < ky);
}

} // namespace

void GatherBeatObjects(BeatObjectList& list, const SCVREGION& region) {
    const IULIST staves(kScoreIUList);
    int32_t sum = 0;
    bool ordered = true;
    auto add = [&](const BeatObjectListElement& item) {
        // Within a measure all expressions come before the chords, so an expression at 2048
        // followed by a chord at 0 already breaks the order and calls for the sort at the end.
        if (list.GetSize() > 0 && list[list.GetSize() - 1].position > item.position)
            ordered = false;
        list.Append(item);
    };
    for (int16_t m = region.start.meas; m <= region.end.meas && MSPEC::MeasureExists(m); ++m) {
        for (int i = 0; i < CountMeasureExpressions(m); ++i) {
            ScoreExpressionRecord record;
            if (LoadMeasureExpression(m, i, record))
                add({BeatObjectKind::Expression, 0, m, static_cast<int16_t>(i), sum + record.GetPosition(), 0, 0});
        }
        for (int s = 0; s < staves.GetSize() && staves[s].inst != 0; ++s) {
            const int16_t staff = staves[s].inst;
            const std::vector<ChordAssign> chords = LoadStaffMeasureChords(staff, m);
            for (size_t c = 0; c < chords.size(); ++c)
                add({BeatObjectKind::Chord, staff, m, static_cast<int16_t>(c), sum + chords[c].horzEdu, 0, 0});
        }
        // With measures 4096 long, an object at offset 1024 in the region's second measure gets
        // position 4096 + 1024 = 5120.
        sum += MeasureLength(m);
    }
    if (!ordered)
        list.Sort(ByPosition);
}

void PlaceBeatObjects(BeatObjectList& list, const SCVREGION& region) {
    const int last = MSPEC::CountMeasures();
    int16_t b = region.start.meas;
    // start and end bound measure b, with end excluded. If the measures are now 3072 long,
    // position 5120 falls between 3072 and 6144 and becomes offset 2048 in the second measure.
    int32_t start = 0, end = MeasureLength(b);
    for (int i = 0; i < list.GetSize();) {
        BeatObjectListElement& item = list[i];
        // The window only moves forward, which relies on the list being sorted by position. A
        // position equal to end belongs to the next measure at offset 0. The region's end is not a
        // limit; objects may move on as far as the document's last measure.
        while (item.position >= end && b < last) {
            ++b;
            start = end;
            end += MeasureLength(b);
        }
        // An item beyond the end of the last measure has no measure to go to and stays where it was.
        if (item.position < end && MoveTo(item, b, item.position - start))
            ++i;
        else
            list.RemoveAt(i);
    }
    // Only items with a copy elsewhere are left in the list now, and they are put in record order
    // for deletion.
    list.Sort(ByRecord);
    // If records 0 and 2 of one measure both go, deleting 0 first would shift record 2 to index 1;
    // going backwards, 2 is removed while its index still holds.
    for (int i = list.GetSize() - 1; i >= 0; --i)
        RemoveOld(list[i]);
    list.SetSize(0);
}
