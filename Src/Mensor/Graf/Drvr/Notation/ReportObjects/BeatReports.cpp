/*
 * Fills expression and chord reports from their records and carries edits made through those
 * reports back to the records. Init copies the values; MoveToBeat and DeleteItem find the record
 * again by the stored measure and incident index, so a report serves only while that index still
 * names its record. A move within the measure rewrites the record in place, while a move to
 * another measure appends a copy there and then deletes the original. After a deletion the
 * measure's flag bit is worked out again from what is left in it.
 */
#include "Mensor/Graf/Drvr/Notation/ReportObjects/BeatReports.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Chords/ChordAssign.h"
#include "Mensor/Graf/Drvr/Layout/Expressions/MeasureExpressions.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"

namespace {

// A chord's index times this is the inci at which its record starts.
constexpr int16_t kBeatChordIncis = ChordAssign::kIncis;
constexpr uint16_t kBeatAlignmentBits = 0x0007;

// Expressions are flagged in meflag and chords in newflag, so the one switch picks both the word
// and the bit. The measure is saved only when the bit changes, and one that cannot be loaded is
// left alone.
void SetBeatItemMeasureBit(int16_t measure, bool expressions, bool on) {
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

// Counts what the measure still holds, so it has to run after the record is deleted.
void RefreshBeatExpressionBit(int16_t measure) {
    SetBeatItemMeasureBit(measure, true, CountMeasureExpressions(measure) > 0);
}

// Chords are stored by staff and measure, so the score's staves are walked until one has a chord
// here; an entry with inst 0 ends the list.
bool AnyBeatChordIn(int16_t measure) {
    const IULIST staves(kScoreIUList);
    for (int i = 0; i < staves.GetSize() && staves[i].inst != 0; ++i)
        if (CountDetailIncis(DetailTag::ChordAssign, static_cast<uint16_t>(staves[i].inst),
                             static_cast<uint16_t>(measure)) > 0)
            return true;
    return false;
}

// Works on a copy, so the report's own bounds survive a highlight of another area. With a null
// area the bounds it already has are used.
template <typename Report> void HighlightBeatItemArea(const Report& report, int mode, const EHRECT* area) {
    Report copy = report;
    if (area)
        copy.SetBoundsFromIntRect(*area);
    copy.Report_Object::DrawHighlight(mode);
}

} // namespace

void Expression_Object::DrawHighlightArea(int mode, const EHRECT* area) {
    HighlightBeatItemArea(*this, mode, area);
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
    // Flag bits 011 give alignment 2, and 000 give -1.
    alignment = static_cast<int16_t>((record.flag & kBeatAlignmentBits) - 1);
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
    // The result is true only when the item went to another measure; within its measure it is
    // saved under its old index and the result is false.
    if (target == measure) {
        SaveMeasureExpression(measure, incidentIndex, record);
        return false;
    }
    // Appended before the original is deleted, so a failed append leaves the expression where it
    // was.
    if (AppendMeasureExpression(target, record) < 0)
        return false;
    DeleteMeasureExpression(measure, incidentIndex);
    RefreshBeatExpressionBit(measure);
    SetBeatItemMeasureBit(target, true, true);
    return true;
}

void Expression_Object::DeleteItem() {
    DeleteMeasureExpression(measure, incidentIndex);
    RefreshBeatExpressionBit(measure);
}

void Chord_Object::DrawHighlightArea(int mode, const EHRECT* area) {
    HighlightBeatItemArea(*this, mode, area);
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
    const auto inci = static_cast<int16_t>(incidentIndex * kBeatChordIncis);
    if (LoadDetailIncis(DetailTag::ChordAssign, onStaff, static_cast<uint16_t>(measure), inci, kBeatChordIncis,
                        &chord) != kBeatChordIncis)
        return false;
    chord.horzEdu = toPosition;
    const auto target = static_cast<int16_t>(toMeasure);
    if (target == measure) {
        SaveDetailIncis(DetailTag::ChordAssign, onStaff, static_cast<uint16_t>(measure), inci, kBeatChordIncis, &chord);
        return false;
    }
    if (AppendDetailIncis(DetailTag::ChordAssign, onStaff, static_cast<uint16_t>(target), kBeatChordIncis, &chord) < 0)
        return false;
    // The report still names the old measure and index here, so this removes the original and
    // refreshes that measure's flag.
    DeleteItem();
    SetBeatItemMeasureBit(target, false, true);
    return true;
}

void Chord_Object::DeleteItem() {
    DeleteDetailIncis(DetailTag::ChordAssign, static_cast<uint16_t>(staff), static_cast<uint16_t>(measure),
                      static_cast<int16_t>(incidentIndex * kBeatChordIncis), kBeatChordIncis);
    // The search runs after the deletion, otherwise the deleted chord would keep the flag set.
    SetBeatItemMeasureBit(measure, false, AnyBeatChordIn(measure));
}

void Fretboard_Object::DrawHighlightArea(int mode, const EHRECT* area) {
    HighlightBeatItemArea(*this, mode, area);
}
