/*
 * Moves a staff's notes by octaves until they lie within a pitch range, working from coarse to
 * fine: whole sections first, then runs of measures, then single beats. Each step edits the
 * document and measures it again, so the next decision rests on the notes as they now stand.
 * FitStaffToRange stores the limits that the finer steps read. Shifts are logged in parallel
 * lists, which RevertAll plays backwards to undo them.
 */
#include "Scv/Wizards/RangeCheck.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/Edit/Entr/TimeSig.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/ToneCode.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Notation/Measures/BarlineDraw.h"
#include "Mensor/Util/Durations.h"
#include "Scv/Edits/EditFilter.h"
#include "Scv/Edits/RegionPass.h"
#include "Scv/Instruments/InstrumentDatabase.h"
#include "Scv/Views/ScvRegion.h"

#include <algorithm>

namespace {

constexpr int kFirstLayer = 0;
constexpr int kAnyStaffKind = -1;

// True once an octave step has overshot: the notes failed on one side only and now fail on the
// other, or on both. Fitting, or still failing on the same side, gives false.
bool OtherSide(int before, int now) {
    return now == SVRangeCheck::kBoth || (before == SVRangeCheck::kTooHigh && now == SVRangeCheck::kTooLow) ||
           (before == SVRangeCheck::kTooLow && now == SVRangeCheck::kTooHigh);
}

} // namespace

void SVRangeCheck::Extent::Add(const Extent& other) {
    lowest = std::min(lowest, other.lowest);
    highest = std::max(highest, other.highest);
    start = std::min(start, other.start);
}

SCVREGION StaffRegion(int16_t staff, int16_t first, int16_t last, int32_t from, int32_t to) {
    const auto slot = static_cast<int16_t>(InstToSlot(kScoreIUList, staff, kAnyStaffKind));
    SCVREGION region{};
    region.start = {kScoreIUList, slot, first, from};
    // INT32_MAX stands for "to the end" in the measuring code and is translated here to the
    // region's own end marker.
    region.end = {kScoreIUList, slot, last, to == INT32_MAX ? kEndOfMeasure : to};
    return region;
}

void ShiftRegion(const SCVREGION& region, int16_t steps) {
    if (steps == 0)
        return;
    EditFilter filter;
    filter.entries.entriesOn = 1;
    // The amount is in diatonic steps, negative for down, so kOctave is a count of scale steps,
    // while the limits are compared in MIDI semitones.
    filter.entries.diatonicAmount = steps;
    ApplyRegionEdit(region, filter);
}

int SVRangeCheck::Classify(int lowLimit, int highLimit, int lowest, int highest) {
    // The limits themselves are allowed. With limits 60 and 84, notes from 60 to 84 fit, 62 to 90
    // are too high, and 58 to 90 set both bits.
    return (highest > highLimit ? kTooHigh : kFits) | (lowest < lowLimit ? kTooLow : kFits);
}

SVRangeCheck::Extent SVRangeCheck::MeasureEntries(const TGRAF& graph, int16_t staff, int16_t measure, int32_t from,
                                                  int32_t to) {
    Extent extent;
    KeySigInfo key;
    key.LoadForMeasure(staff, measure);
    for (int i = 0; i < graph.GetEntryCount(); ++i) {
        const TENTRY* e = graph.GetEntry(i);
        // Both bounds are inclusive and test where an entry starts, so a note held over from
        // before "from" is not counted. Rests are passed over.
        if (!e || !e->IsValid() || !e->IsNote() || e->elldur < from || e->elldur > to)
            continue;
        const NotePitchContext context(&key, e->ef, e->entnum);
        for (int n = 0; n < e->numNotes && n < kMaxEntryNotes; ++n) {
            const int pitch = key.NoteToMidi(e->notes[n], context, 0, e->entnum);
            extent.lowest = std::min(extent.lowest, pitch);
            extent.highest = std::max(extent.highest, pitch);
        }
        extent.start = std::min(extent.start, e->elldur);
    }
    return extent;
}

SVRangeCheck::Extent SVRangeCheck::MeasureLayer(int16_t staff, int16_t measure, int layer) {
    TGRAF graph;
    if (!graph.LoadLayer(staff, measure, layer))
        return {};
    return MeasureEntries(graph, staff, measure);
}

SVRangeCheck::Extent SVRangeCheck::MeasureGroup(int16_t staff, int16_t measure, int32_t from, int32_t to) {
    TGRAF graph;
    if (!graph.LoadLayer(staff, measure, kFirstLayer))
        return {};
    return MeasureEntries(graph, staff, measure, from, to);
}

SVRangeCheck::Extent SVRangeCheck::MeasureRegion(int16_t staff, const SCVREGION& region) {
    Extent extent;
    // Testing m > 0 rejects a region without a valid first measure and also ends the loop if the
    // 16-bit counter wraps round.
    for (int16_t m = region.start.meas; m > 0 && m <= region.end.meas; ++m)
        for (int layer = 0; layer < kLayerCount; ++layer) {
            TGRAF graph;
            if (!graph.LoadLayer(staff, m, layer))
                continue;
            // Only the outer measures are cut by the region's positions; those between count in
            // full. A one-measure region gets both cuts.
            const int32_t from = m == region.start.meas ? region.start.duraPos : 0;
            const int32_t to = m == region.end.meas ? region.end.duraPos : INT32_MAX;
            extent.Add(MeasureEntries(graph, staff, m, from, to));
        }
    return extent;
}

int16_t SVRangeCheck::FindSectionEnd(int16_t start) {
    const int last = MSPEC::CountMeasures();
    for (int m = start; m <= last; ++m)
        if ((MSPEC(m).newflag & BarlineStyle::Mask) == BarlineStyle::Final)
            return static_cast<int16_t>(m);
    // With no final barline from start on, the section is the start measure alone.
    return start;
}

bool SVRangeCheck::FitStaff(const SVInstrumentData* instrument, int16_t staff, int level, bool wholePiece) {
    // Set before the range lookup, so it is true even when false is returned and no note has
    // moved.
    changed = true;
    InstrumentDatabase* database = GetInstrumentDatabase();
    int low = 0, high = 0;
    if (!database || !database->GetInstrumentRange(instrument, level, low, high))
        return false;
    FitStaffToRange(low, high, staff, wholePiece);
    return true;
}

// The logs are added to, not cleared, and hold no staff number for sections and runs. Fit one
// staff, then call RevertAll with that same staff before turning to another.
void SVRangeCheck::FitStaffToRange(int lowLimit, int highLimit, int16_t staff, bool wholePiece) {
    changed = true;
    low_ = lowLimit;
    high_ = highLimit;
    const auto lastMeasure = static_cast<int16_t>(MSPEC::CountMeasures());
    if (lastMeasure < 1 || InstToSlot(kScoreIUList, staff, kAnyStaffKind) == 0)
        return;
    SCVREGION region;
    if (wholePiece) {
        region = StaffRegion(staff, 1, FindSectionEnd(1));
    } else {
        const SCVREGION selection = GetCurrentRegion(false);
        // An empty selection ends the call with the new limits stored but no note moved.
        if (selection.IsEmpty())
            return;
        region = StaffRegion(staff, selection.start.meas, selection.end.meas);
    }
    for (;;) {
        FitRegion(staff, region);
        const auto next = static_cast<int16_t>(region.end.meas + 1);
        if (next >= lastMeasure)
            break;
        region = StaffRegion(staff, next, std::min(FindSectionEnd(next), lastMeasure));
    }
}

void SVRangeCheck::FitRegion(int16_t staff, const SCVREGION& region) {
    const int16_t first = region.start.meas, last = region.end.meas;
    auto classify = [&] { return Classify(low_, high_, MeasureRegion(staff, region)); };
    int16_t shift = 0;
    // Every move goes through here so that shift stays the net total, steps taken back included;
    // RevertAll depends on that figure.
    auto move = [&](int16_t steps) {
        ShiftRegion(region, steps);
        shift = static_cast<int16_t>(shift + steps);
    };
    const int start = classify();
    // With limits 60 to 84, notes 74 to 82 go down to 62 to 70 and fit; another octave gives 50 to
    // 58, so that step is taken back and the net shift is one octave down.
    if (start == kFits) {
        // The lowest placement that fits, at most two octaves down.
        for (int i = 0; i < 2; ++i) {
            move(-kOctave);
            if (classify() != kFits) {
                move(kOctave);
                break;
            }
        }
    } else if (start == kTooHigh || start == kTooLow) {
        const int16_t step = start == kTooHigh ? -kOctave : kOctave;
        bool byMeasures = true;
        for (int i = 1; i <= kMostOctaves; ++i) {
            move(step);
            const int now = classify();
            if (now == kFits) {
                // A region that was too low needs no further search, since the first fit on the
                // way up is already the lowest.
                byMeasures = false;
                // Too high: the lowest placement that still fits, up to two octaves further down.
                for (int j = 0; start == kTooHigh && j < 2; ++j) {
                    move(-kOctave);
                    if (classify() != kFits) {
                        move(kOctave);
                        break;
                    }
                }
                break;
            }
            // No octave placement can fit here. With limits 60 to 72, notes 70 to 80 drop to 58 to
            // 68, so the step is undone and the measures are fitted one by one.
            if (OtherSide(start, now)) {
                move(static_cast<int16_t>(-step));
                break;
            }
        }
        if (byMeasures)
            FitByMeasures(staff, first, last);
    } else {
        FitByMeasures(staff, first, last);
    }
    // Logged even when the shift is 0, which keeps the three lists the same length; undoing a zero
    // shift does nothing.
    sectionStarts_.Append(first);
    sectionEnds.Append(last);
    sectionShifts.Append(shift);
}

void SVRangeCheck::FitByMeasures(int16_t staff, int16_t first, int16_t last) {
    for (int16_t subStart = first; subStart <= last;) {
        const int16_t subEnd = std::min(FindSectionEnd(subStart), last);
        // Last measure of the first half: measures 1 to 8 give 4. A single measure gives the one
        // before it, so it counts as second half.
        const int middle = (subEnd - subStart + 1) / 2 + subStart - 1;
        for (int16_t m = subStart; m <= subEnd; ++m) {
            // Only the first layer of this one measure decides, although the whole run is moved.
            // Later measures of the run are then judged as already shifted and may start runs of
            // their own.
            const int start = Classify(low_, high_, MeasureLayer(staff, m, kFirstLayer));
            if (start == kFits)
                continue;
            if (start == kBoth) {
                FitByBeats(staff, m);
                continue;
            }
            // In the first half a run ends at its mirror image about the middle: for measures 1 to
            // 8, a run from 1 reaches 8, from 3 reaches 6 and from 4 reaches 5. In the second half
            // it goes on to the end.
            const int runEnd =
                m <= middle ? std::clamp(2 * middle - m + 1, static_cast<int>(m), static_cast<int>(subEnd)) : subEnd;
            const SCVREGION run = StaffRegion(staff, m, static_cast<int16_t>(runEnd));
            const int16_t step = start == kTooHigh ? -kOctave : kOctave;
            int16_t shift = 0;
            bool fitted = false;
            for (int i = 1; i <= kMostOctaves; ++i) {
                ShiftRegion(run, step);
                shift = static_cast<int16_t>(shift + step);
                const int now = Classify(low_, high_, MeasureLayer(staff, m, kFirstLayer));
                if (now == kFits) {
                    fitted = true;
                    break;
                }
                if (OtherSide(start, now)) {
                    ShiftRegion(run, static_cast<int16_t>(-step));
                    shift = static_cast<int16_t>(shift - step);
                    break;
                }
            }
            // The length is stored as end minus start, so 0 means one measure, and RevertAll adds
            // it back. A run whose steps cancelled out is not logged.
            if (shift != 0) {
                runStarts.Append(m);
                runLengths.Append(static_cast<int16_t>(runEnd - m));
                runShifts.Append(shift);
            }
            // Whatever shift the run kept stays in place, and the beats are fitted on top of it.
            if (!fitted)
                FitByBeats(staff, m);
        }
        subStart = static_cast<int16_t>(subEnd + 1);
    }
}

void SVRangeCheck::FitByBeats(int16_t staff, int16_t measure) {
    const TimeSig time = MSPEC(measure).GetTimeSig();
    for (int16_t n = 0; n < time.CountBeats(); ++n) {
        // The last unit is left out so that a note on the next beat is not caught: if beats are
        // 1024 units long, the first covers 0 to 1023 and the second starts at 1024.
        const int32_t from = time.GetBeatsDuration(n), to = from + time.GetBeatDuration(n) - 1;
        const int start = Classify(low_, high_, MeasureGroup(staff, measure, from, to));
        // A beat failing on both sides is wider than the range, so no octave shift could help and
        // it stays as it is.
        if (start != kTooHigh && start != kTooLow)
            continue;
        const SCVREGION group = StaffRegion(staff, measure, measure, from, to);
        const int16_t step = start == kTooHigh ? -kOctave : kOctave;
        int16_t shift = 0;
        for (int i = 1; i <= kMostOctaves; ++i) {
            ShiftRegion(group, step);
            shift = static_cast<int16_t>(shift + step);
            const int now = Classify(low_, high_, MeasureGroup(staff, measure, from, to));
            if (now == kFits)
                break;
            if (OtherSide(start, now)) {
                ShiftRegion(group, static_cast<int16_t>(-step));
                shift = static_cast<int16_t>(shift - step);
                break;
            }
        }
        if (shift != 0) {
            // The whole region is kept because a beat's start and end positions cannot be rebuilt
            // from a measure number.
            groupRegions.Append(group);
            groupShifts.Append(shift);
        }
    }
}

// Undoes the finest shifts first: beats, then runs, then sections, each list from its newest
// entry. Runs can overlap, so a measure may take several reversals before it is back in place.
// Emptying the lists afterwards keeps a second call from shifting anything again.
void SVRangeCheck::RevertAll(int16_t staff) {
    for (int i = groupRegions.GetSize() - 1; i >= 0; --i)
        ShiftRegion(groupRegions[i], static_cast<int16_t>(-groupShifts[i]));
    for (int i = runStarts.GetSize() - 1; i >= 0; --i)
        ShiftRegion(StaffRegion(staff, runStarts[i], static_cast<int16_t>(runStarts[i] + runLengths[i])),
                    static_cast<int16_t>(-runShifts[i]));
    for (int i = sectionEnds.GetSize() - 1; i >= 0; --i)
        ShiftRegion(StaffRegion(staff, sectionStarts_[i], sectionEnds[i]), static_cast<int16_t>(-sectionShifts[i]));
    for (SCVLIST<int16_t>* list :
         {&sectionStarts_, &sectionEnds, &sectionShifts, &runStarts, &runLengths, &runShifts, &groupShifts})
        list->SetSize(0);
    groupRegions.SetSize(0);
    changed = true;
}
