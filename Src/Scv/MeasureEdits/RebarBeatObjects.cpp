/*
 * Keeps expressions and chords at their place in time while the measures around them change
 * length. GatherBeatObjects runs under the old measure durations and notes each item's distance
 * from the start of the region; PlaceBeatObjects runs under the new ones and turns that distance
 * back into a measure and an offset. The list carries the state between the two calls and is
 * emptied by the second.
 */
#include "Scv/MeasureEdits/RebarBeatObjects.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Chords/ChordAssign.h"
#include "Mensor/Graf/Drvr/Layout/Expressions/MeasureExpressions.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/BeatReports.h"

#include <algorithm>
#include <memory>

namespace {

// The item's report, built from its record; null when the record is gone.
std::unique_ptr<Beat_Attached_Object> BeatObjectReport(const BeatObjectListElement& item) {
    if (item.kind == BeatObjectKind::Expression) {
        ScoreExpressionRecord record;
        if (!LoadMeasureExpression(item.measure, item.incident, record))
            return nullptr;
        auto report = std::make_unique<Expression_Object>();
        report->Init(item.measure, item.incident, record);
        return report;
    }
    ChordAssign chord;
    // item.incident counts whole chords, each stored in kIncis consecutive incidents, so chord 2
    // begins at 2 * kIncis. A chord that cannot be read in full gives no report.
    if (LoadDetailIncis(DetailTag::ChordAssign, static_cast<uint16_t>(item.staff), static_cast<uint16_t>(item.measure),
                        static_cast<int16_t>(item.incident * ChordAssign::kIncis), ChordAssign::kIncis,
                        &chord) != ChordAssign::kIncis)
        return nullptr;
    auto report = std::make_unique<Chord_Object>();
    report->Init(item.staff, item.measure, item.incident, chord);
    return report;
}

// The same list of records: a measure's expressions, or a staff-measure's chords.
bool SameBeatRecordList(const BeatObjectListElement& a, const BeatObjectListElement& b) {
    // Expressions are numbered through the whole measure and chords separately for each staff, so
    // the staff counts only for chords.
    return a.kind == b.kind && a.measure == b.measure && (a.kind != BeatObjectKind::Chord || a.staff == b.staff);
}

int ByPosition(const void* a, const void* b) {
    // Comparing rather than subtracting keeps the sign right for positions far apart.
    const int32_t x = static_cast<const BeatObjectListElement*>(a)->position;
    const int32_t y = static_cast<const BeatObjectListElement*>(b)->position;
    return (x > y) - (x < y);
}

} // namespace

void GatherBeatObjects(BeatObjectList& list, const SCVREGION& region) {
    const IULIST staves(kScoreIUList);
    // Length of the measures passed so far. With measures of 4096, an item 1024 into the second
    // gets position 5120.
    int32_t sum = 0;
    bool ordered = true;
    auto add = [&](const BeatObjectListElement& item) {
        // A measure's expressions are added before its chords, staff by staff, so positions can
        // step back; the sort is run only if they did.
        if (list.GetSize() > 0 && list[list.GetSize() - 1].position > item.position)
            ordered = false;
        list.Append(item);
    };
    // Whole measures are gathered on every staff of the score list; the region supplies only its
    // first and last measure.
    for (int16_t m = region.start.meas; m <= region.end.meas && MSPEC::MeasureExists(m); ++m) {
        for (int i = 0; i < CountMeasureExpressions(m); ++i) {
            ScoreExpressionRecord record;
            if (LoadMeasureExpression(m, i, record))
                add({BeatObjectKind::Expression, 0, m, static_cast<int16_t>(i), sum + record.GetPosition(), 0});
        }
        for (int s = 0; s < staves.GetSize() && staves[s].inst != 0; ++s) {
            const int16_t staff = staves[s].inst;
            const std::vector<ChordAssign> chords = LoadStaffMeasureChords(staff, m);
            for (size_t c = 0; c < chords.size(); ++c)
                add({BeatObjectKind::Chord, staff, m, static_cast<int16_t>(c), sum + chords[c].horzEdu, 0});
        }
        sum += MeasureDuration(m);
    }
    if (!ordered)
        list.Sort(ByPosition);
}

void PlaceBeatObjects(BeatObjectList& list, const SCVREGION& region) {
    const int last = MSPEC::CountMeasures();
    int16_t b = region.start.meas;
    int32_t start = 0, end = MeasureDuration(b);
    for (int i = 0; i < list.GetSize(); ++i) {
        BeatObjectListElement& item = list[i];
        // Measure b spans start up to, but not including, end, and never steps back, which is why
        // the list must be in order of position. With new measures of 3072, position 5120 lands in
        // the second, at 5120 - 3072 = 2048. The walk may pass the region's end and stops only at
        // the document's last measure.
        while (item.position >= end && b < last) {
            ++b;
            start = end;
            end += MeasureDuration(b);
        }
        // An item beyond the end of the last measure has no measure to go to and stays where it was.
        const std::unique_ptr<Beat_Attached_Object> report = item.position < end ? BeatObjectReport(item) : nullptr;
        // An item whose record is gone or whose move fails is skipped, and the numbering of the
        // others stays.
        if (!report || !report->MoveToBeat(b, item.position - start))
            continue;
        item.newMeasure = b;
        // The items after it in the list it left are numbered one lower.
        for (int k = i + 1; k < list.GetSize(); ++k)
            if (SameBeatRecordList(list[k], item) && list[k].incident > item.incident)
                --list[k].incident;
    }
    list.SetSize(0);
}
