/*
 * Ties expression and chord reports to their stored records: filling a report from a record,
 * moving it to another beat, deleting it and highlighting it. Init keeps the measure and incident
 * index (for a chord also the staff), and moves and deletions find the record again by them, so
 * they must still match the stored order. A move within the measure rewrites the record in place;
 * a move to another measure appends a copy there before the old record is deleted. The flags that
 * say a measure has expressions or chords are stored apart from those records, so they are updated
 * after them.
 */
#include "Mensor/Graf/Drvr/Notation/BeatReports.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Chords/ChordAssign.h"
#include "Mensor/Graf/Drvr/Layout/Expressions/MeasureExpressions.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"

namespace {

constexpr int16_t kChordIncis = ChordAssign::kIncis;
constexpr uint16_t kAlignmentBits = 0x0007;

// Does nothing when the measure has no spec to load, and saves only when the bit really changes.
void SetMeasureBit(int16_t measure, bool expressions, bool on) {
    MSPEC spec;
    if (!spec.Load(measure))
        return;
    uint16_t& word = expressions ? spec.meflag : spec.newflag;
    const uint16_t bit = expressions ? MeasureFlag::HasExpressions : MeasureNewFlag::HasChords;
    const auto changed = static_cast<uint16_t>(on ? word | bit : word & ~bit);
    if (changed != word) {
        word = changed;
        spec.Save();
    }
}

void RefreshExpressionBit(int16_t measure) {
    SetMeasureBit(measure, true, CountMeasureExpressions(measure) > 0);
}

bool AnyChordIn(int16_t measure) {
    const IULIST staves(kScoreIUList);
    // The list ends at its size or at the first entry with instrument 0, whichever comes first.
    for (int i = 0; i < staves.GetSize() && staves[i].inst != 0; ++i)
        if (CountDetailIncis(DetailTag::ChordAssign, static_cast<uint16_t>(staves[i].inst),
                             static_cast<uint16_t>(measure)) > 0)
            return true;
    return false;
}

template <typename Report> void HighlightArea(const Report& report, int mode, const EHRECT* area) {
    // The area goes into a copy, so the report's own bounds stay as they were; with no area the
    // copy keeps them. The qualified call runs the base class's highlight whatever the report type
    // overrides.
    Report copy = report;
    if (area)
        copy.SetBoundsFromIntRect(*area);
    copy.Report_Object::DrawHighlight(mode);
}

} // namespace

void Expression_Object::DrawHighlightArea(int mode, const EHRECT* area) {
    HighlightArea(*this, mode, area);
}

void Expression_Object::Init(int16_t atMeasure, int16_t index, const ScoreExpressionRecord& record) {
    staff = GetExpressionStaff(record);
    measure = atMeasure;
    position = record.GetPosition();
    recordValues[0] = record.horzMvpuOff;
    recordValues[1] = record.vertOff;
    incidentIndex = index;
    definition = record.dynumber;
    attachmentStaff = staffAssignment = record.staffAssign;
    // The low three bits hold the alignment plus one: bits 0 give -1, bits 3 give 2.
    alignment = static_cast<int16_t>((record.flag & kAlignmentBits) - 1);
    staffGroup = record.staffGroup;
    flags = record.flag;
}

// The flag of the measure it leaves is brought up to date as well, so that no measure claims expressions it lost.
bool Expression_Object::MoveToBeat(int toMeasure, int toPosition) {
    ScoreExpressionRecord record;
    if (!LoadMeasureExpression(measure, incidentIndex, record))
        return false;
    record.SetPosition(toPosition);
    const auto target = static_cast<int16_t>(toMeasure);
    // False covers a move that stays in the measure as well as a failed one; only a change of
    // measure returns true.
    if (target == measure) {
        SaveMeasureExpression(measure, incidentIndex, record);
        return false;
    }
    // Appending comes first, so a failed append leaves the expression where it was.
    if (AppendMeasureExpression(target, record) < 0)
        return false;
    DeleteMeasureExpression(measure, incidentIndex);
    // The old measure may hold other expressions, so its flag is recounted; the target has just
    // gained one, so its flag is simply set.
    RefreshExpressionBit(measure);
    SetMeasureBit(target, true, true);
    return true;
}

void Expression_Object::DeleteItem() {
    DeleteMeasureExpression(measure, incidentIndex);
    RefreshExpressionBit(measure);
}

void Chord_Object::DrawHighlightArea(int mode, const EHRECT* area) {
    HighlightArea(*this, mode, area);
}

void Chord_Object::Init(int16_t atStaff, int16_t atMeasure, int16_t index, const ChordAssign& chord) {
    staff = atStaff;
    measure = atMeasure;
    position = chord.horzEdu;
    incidentIndex = index;
}

// The chord keeps its staff; the measure it leaves loses its chord flag when no staff there has a chord left.
bool Chord_Object::MoveToBeat(int toMeasure, int toPosition) {
    ChordAssign chord;
    const auto onStaff = static_cast<uint16_t>(staff);
    // A chord takes kChordIncis incidents, so chord n starts at incident n * kChordIncis.
    const auto inci = static_cast<int16_t>(incidentIndex * kChordIncis);
    if (LoadDetailIncis(DetailTag::ChordAssign, onStaff, static_cast<uint16_t>(measure), inci, kChordIncis, &chord) !=
        kChordIncis)
        return false;
    chord.horzEdu = toPosition;
    const auto target = static_cast<int16_t>(toMeasure);
    if (target == measure) {
        SaveDetailIncis(DetailTag::ChordAssign, onStaff, static_cast<uint16_t>(measure), inci, kChordIncis, &chord);
        return false;
    }
    if (AppendDetailIncis(DetailTag::ChordAssign, onStaff, static_cast<uint16_t>(target), kChordIncis, &chord) < 0)
        return false;
    // The members still name the old place here, so this removes the original and not the appended
    // copy.
    DeleteItem();
    SetMeasureBit(target, false, true);
    return true;
}

void Chord_Object::DeleteItem() {
    DeleteDetailIncis(DetailTag::ChordAssign, static_cast<uint16_t>(staff), static_cast<uint16_t>(measure),
                      static_cast<int16_t>(incidentIndex * kChordIncis), kChordIncis);
    // The flag covers the chords of all staves in the measure, so it is worked out after the
    // deletion, when the removed chord no longer counts.
    SetMeasureBit(measure, false, AnyChordIn(measure));
}

void Fretboard_Object::DrawHighlightArea(int mode, const EHRECT* area) {
    HighlightArea(*this, mode, area);
}
