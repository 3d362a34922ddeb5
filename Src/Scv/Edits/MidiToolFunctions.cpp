/*
 * Edits the tempo changes, continuous MIDI data and note performance records of a region, one
 * measure at a time. ApplyMidiToolFunction cuts the region into a selection per measure and hands
 * it to the code for the record's kind, staff by staff except for tempo. That code either replaces
 * the stored items with new ones or loads, changes and saves the selected ones. The MIDIEDITSPEC
 * carries both the settings and the running state of a ramp, so the measures must be taken in
 * order. Clearing and copying work on the same kind of selection and share the insert and delete
 * helpers.
 */
#include "Scv/Edits/MidiToolFunctions.h"

#include "Mensor/Edit/Entr/FrameHolder.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/Edit/Entr/TimeSig.h"
#include "Mensor/File/Options/LayerVisibility.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/EntryStore.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/PlaybackServices.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasureFloats.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/MidiDriver/MidiDriver.h"
#include "Mensor/Play/MidiDataValues.h"
#include "Mensor/Play/NotePerformance.h"
#include "Mensor/Play/PlaybackRun.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/Durations.h"
#include "Mensor/Util/Rounding.h"
#include "Scv/Views/ScvRegion.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>

namespace {

using namespace MidiEditOperation;
constexpr int16_t kTempoLine = 0x7FFF;
constexpr int32_t kWholePercent = 10000;
constexpr int kFirstDataBits = 7;
constexpr int16_t kDataMask = 0x7F;
constexpr int kMostBeatDots = 3;

// The random edits share this one generator. Its seed is fixed, so the same sequence is drawn each
// time the program runs.
std::minstd_rand& RandomSource() {
    static std::minstd_rand source(1);
    return source;
}

// Both ends can be drawn: a range of 5 gives -5 to 5, and 0 gives 0. The sign is dropped because
// the distribution needs a lower bound that doesn't exceed the upper one.
int32_t RandomIn(int32_t range) {
    range = std::abs(range);
    return std::uniform_int_distribution<int32_t>(-range, range)(RandomSource());
}

void PlaybackChanged() {
    Notify<PlaybackServices>().InvalidatePlaybackData(false, false);
}

// The selected part of one measure of the region: [start, end], MDUR.
struct MeasureSelection {
    int16_t measure = 0;
    // The defaults take in the whole measure; CopyMidiToolData relies on this for its target.
    int32_t start = 0;
    int32_t end = kEndOfMeasure;
    // A time span of the MIDI window starts only in its first measure; a whole region in every measure.
    bool spanStarts = true;
    // Both ends count as selected, so an item exactly at the end position is taken too.
    bool Holds(int32_t position) const { return position >= start && position <= end; }
};

// Only the region's first and last measures are cut; those between keep the whole-measure
// defaults. A region from measure 3 at 1024 to measure 5 at 512 gives 1024 to the end, then 0 to
// the end, then 0 to 512. In a region of one measure both cuts apply.
MeasureSelection SelectionOf(const SCVREGION& region, int16_t measure, bool timeSpan = false) {
    MeasureSelection s;
    s.measure = measure;
    if (measure == region.start.meas)
        s.start = region.start.duraPos;
    if (measure == region.end.meas)
        s.end = region.end.duraPos;
    // With a time span the later measures get false here, so set to writes a single item for the
    // span instead of one per measure.
    s.spanStarts = !timeSpan || measure == region.start.meas;
    return s;
}

// The length of the region inside the measure.
int32_t SelectedLength(const MeasureSelection& s) {
    // kEndOfMeasure is a marker and not a length, so the end is first brought down to the
    // measure's duration. A selection that starts past that gives 0.
    return std::max(0, std::min(s.end, MeasureDuration(s.measure)) - s.start);
}

int32_t ChangeTempo(const TempoChangeRecord& change, const TimeSig& sig) {
    return TempoChangeHundredths(change, sig);
}

TempoChangeRecord MakeTempoChange(int32_t position, int32_t hundredths, const TimeSig& sig) {
    TempoChangeRecord change;
    change.position = position;
    change.tempo = sig.TempoToRate(std::max(0, hundredths));
    // The rate is stored with the current resolution, so TempoChangeHundredths reads it back
    // without rescaling.
    change.resolution = static_cast<int16_t>(ScvResoMIDI());
    return change;
}

bool SameKind(const MidiExprs& datum, const MIDIEDITSPEC& spec) {
    return MidiDatumIsKind(datum, spec.target, spec.controller);
}

int32_t DatumValue(const MidiExprs& datum) {
    return MidiDatumValue(datum);
}

// The counterpart of MidiDatumValue: the status decides which data bytes hold the value. A pitch
// wheel value is clamped and split into two 7-bit halves, so 8192 becomes data1 0 and data2 64. A
// program change replaces just the low byte of data1 and keeps the high one.
void SetDatumValue(MidiExprs& datum, int32_t value) {
    switch (datum.status & 0xF0) {
    case MidiContinuousKind::kController:
        datum.data2 = static_cast<int16_t>(value);
        break;
    case MidiContinuousKind::kPitchWheel:
        value = ClampPitchWheel(value);
        datum.data1 = static_cast<int16_t>(value & kDataMask);
        datum.data2 = static_cast<int16_t>((value >> kFirstDataBits) & kDataMask);
        break;
    case MidiContinuousKind::kProgramChange:
        datum.data1 = static_cast<int16_t>((datum.data1 & 0xFF00) | (value & 0xFF));
        break;
    default:
        datum.data1 = static_cast<int16_t>(value);
    }
}

// A new datum of the edit's kind: controller {number, value 1}, program {value 1, value 2}, pressure {value 1, 0},
// pitch wheel value 1 in two 7-bit halves.
MidiExprs MakeEventBytes(const MIDIEDITSPEC& spec, int32_t position, int32_t value1, int32_t value2) {
    MidiExprs datum;
    datum.position = position;
    // The status has to be set before the switch, because SetDatumValue reads it to choose the
    // bytes.
    datum.status = spec.target;
    switch (spec.target) {
    case MidiContinuousKind::kController:
        datum.data1 = spec.controller;
        datum.data2 = static_cast<int16_t>(value1);
        break;
    case MidiContinuousKind::kProgramChange:
        datum.data1 = static_cast<int16_t>(value1);
        datum.data2 = static_cast<int16_t>(value2);
        break;
    case MidiContinuousKind::kPitchWheel:
        SetDatumValue(datum, value1);
        break;
    default:
        datum.data1 = static_cast<int16_t>(value1);
    }
    return datum;
}

// ---- Tempo

bool DeleteTempoDefsInSelection(const MeasureSelection& s) {
    bool deleted = false;
    // Runs from the last index down, so that a deletion doesn't renumber the changes still to be
    // looked at.
    for (int i = CountTempoChanges(s.measure) - 1; i >= 0; --i) {
        TempoChangeRecord change;
        if (LoadTempoChange(change, s.measure, i) && s.Holds(change.position))
            deleted |= DeleteTempoChange(s.measure, i);
    }
    return deleted;
}

// Set to's value, and a ramp's first, go where the selection starts in the measure.
bool InsertTempoDefsAtSpans(const MeasureSelection& s, int32_t hundredths, const TimeSig& sig) {
    return s.spanStarts && InsertTempoDef(MakeTempoChange(s.start, hundredths, sig), s.measure) >= 0;
}

// A ramp's first point (its marker -1 until written): the start value where the span starts; the walk of the ramp
// goes on from there.
template <typename Marker, typename Insert>
bool WriteRampEvent(const MeasureSelection& s, MIDIEDITSPEC& spec, Marker& marker, int32_t startValue, Insert insert) {
    // Any other marker means that the ramp has had its first point, and the walk goes on from the
    // stored state. The marker is changed even when insert writes nothing, so the start value is
    // tried once per ramp.
    if (marker != -1)
        return false;
    const bool wrote = insert();
    marker = 0;
    spec.rampValue = startValue;
    // Counted from the start of the span, as NextRampPoint counts: a region that starts at 1024
    // has an origin of -1024 in its first measure, which makes this 0.
    spec.rampLast = spec.spanOrigin + s.start;
    return wrote;
}

// The ramp of change smoothly (mode 0) written through the measure, from the span's start.
template <typename Write> bool WriteRamp(MIDIEDITSPEC& spec, const MeasureSelection& s, Write write) {
    bool wrote = false;
    // The limit is also counted from the span's start and is itself excluded. Subtracting the
    // origin turns a point back into a position in the measure: with an origin of -1024, point 512
    // is written at 1536.
    const int32_t limit = spec.spanOrigin + s.start + SelectedLength(s);
    for (int32_t point = NextRampPoint(spec, limit, 0); point != kEndOfMeasure; point = NextRampPoint(spec, limit, 0))
        wrote |= write(point - spec.spanOrigin, spec.rampValue);
    return wrote;
}

// Set to and the ramp (mode 0) delete what is selected and write new changes. The other operations
// keep the number and positions of the stored changes and alter their tempo, working in hundredths
// and converting back before the save.
bool ApplyMidiToolFunctionToTempo(const MeasureSelection& s, MIDIEDITSPEC& spec) {
    const TimeSig sig = MSPEC(s.measure).GetTimeSig();
    if (spec.operation == kSetTo || (spec.operation == kChangeSmoothly && spec.mode == 0)) {
        // The deletion runs in each measure of the region, also where no new value is written, so
        // old changes don't interrupt the new tempo or ramp.
        DeleteTempoDefsInSelection(s);
        if (spec.operation == kSetTo)
            return InsertTempoDefsAtSpans(s, spec.tempo1, sig);
        const bool wrote = WriteRampEvent(s, spec, spec.tempoRampMarker, spec.tempo1,
                                          [&] { return InsertTempoDefsAtSpans(s, spec.tempo1, sig); });
        // The walk stands on the left of the || so that it runs even when the first point has
        // already been written.
        return WriteRamp(spec, s,
                         [&](int32_t position, int32_t value) {
                             return InsertTempoDef(MakeTempoChange(position, value, sig), s.measure) >= 0;
                         }) ||
               wrote;
    }
    bool changed = false;
    const int count = CountTempoChanges(s.measure);
    for (int i = 0; i < count; ++i) {
        TempoChangeRecord change;
        if (!LoadTempoChange(change, s.measure, i) || !s.Holds(change.position))
            continue;
        int32_t t = ChangeTempo(change, sig);
        switch (spec.operation) {
        case kChangeSmoothly:
            // The new tempo lies on a straight line from tempo1 to tempo2, whatever the old one
            // was. With 6000, 12000 and a span of 4096, a change 1024 into the span becomes 7500.
            // The lower bound of 1 avoids a division by zero.
            t = spec.tempo1 + MulDivRoundInt(spec.tempo2 - spec.tempo1, spec.spanOrigin + change.position,
                                             std::max(1, spec.spanLength));
            break;
        case kAdd:
            t = std::max(0, t + spec.tempo1);
            break;
        case kScale:
            // The percentage is in hundredths: 15000 is 150 percent and turns 8000 into 12000.
            t = RoundHalfAway(static_cast<double>(spec.percent) * t / kWholePercent);
            break;
        case kLimit:
            // The two limits may be given in either order, but std::clamp needs the lower one
            // first.
            t = std::clamp(t, std::min(spec.tempo1, spec.tempo2), std::max(spec.tempo1, spec.tempo2));
            break;
        case kRandomize:
            t = std::max(0, t + RandomIn(static_cast<int16_t>(spec.tempo1)));
            break;
        default:
            continue;
        }
        const bool relative = (change.flags & TempoChangeRecord::kRelative) != 0;
        change.tempo = relative ? t : sig.TempoToRate(t);
        change.resolution = relative ? int16_t{0} : static_cast<int16_t>(ScvResoMIDI());
        changed |= SaveTempoChange(change, s.measure, static_cast<uint16_t>(i)) >= 0;
    }
    return changed;
}

// ---- Continuous data

bool DeleteMidiExprsInSelection(const MeasureSelection& s, int16_t staff, const MIDIEDITSPEC& spec) {
    // Data of another kind, or of another controller number, stays even at a selected position.
    // The walk runs backwards for the same reason as with tempo changes, and playback is told once
    // after it.
    bool deleted = false;
    const auto c1 = static_cast<uint16_t>(staff), c2 = static_cast<uint16_t>(s.measure);
    for (int i = CountDetailIncis(DetailTag::MidiExpression, c1, c2) - 1; i >= 0; --i) {
        MidiExprs datum;
        if (LoadDetailInci(DetailTag::MidiExpression, c1, c2, static_cast<int16_t>(i), &datum) &&
            SameKind(datum, spec) && s.Holds(datum.position))
            deleted |= DeleteDetailInci(DetailTag::MidiExpression, c1, c2, static_cast<int16_t>(i));
    }
    if (deleted)
        PlaybackChanged();
    return deleted;
}

bool InsertMidiExprsAtSpans(const MeasureSelection& s, int16_t staff, const MidiExprs& datum) {
    return s.spanStarts && InsertMidiExpression(datum, staff, s.measure);
}

// Works like the tempo edit, but on the data of one staff and of the kind in the record. In change
// smoothly with a mode other than 0, value1 and value2 are percentages applied to the stored
// value, not the new values themselves.
bool ApplyMidiToolFunctionToMidiExprs(const MeasureSelection& s, int16_t staff, MIDIEDITSPEC& spec) {
    const bool pitchWheel = spec.target == MidiContinuousKind::kPitchWheel;
    if (spec.operation == kSetTo || (spec.operation == kChangeSmoothly && spec.mode == 0)) {
        DeleteMidiExprsInSelection(s, staff, spec);
        if (spec.operation == kSetTo)
            return InsertMidiExprsAtSpans(s, staff, MakeEventBytes(spec, s.start, spec.value1, spec.value2));
        const bool wrote = WriteRampEvent(s, spec, spec.rampMarker, spec.value1, [&] {
            return InsertMidiExprsAtSpans(s, staff, MakeEventBytes(spec, s.start, spec.value1, 0));
        });
        return WriteRamp(spec, s,
                         [&](int32_t position, int32_t value) {
                             return InsertMidiExpression(MakeEventBytes(spec, position, value, 0), staff, s.measure);
                         }) ||
               wrote;
    }
    bool changed = false;
    const auto c1 = static_cast<uint16_t>(staff), c2 = static_cast<uint16_t>(s.measure);
    const int count = CountDetailIncis(DetailTag::MidiExpression, c1, c2);
    for (int i = 0; i < count; ++i) {
        MidiExprs datum;
        if (!LoadDetailInci(DetailTag::MidiExpression, c1, c2, static_cast<int16_t>(i), &datum) ||
            !SameKind(datum, spec) || !s.Holds(datum.position))
            continue;
        // A pitch wheel at rest stands at its centre, not at 0, so percentages are applied to the
        // distance from it. With a centre of 8192, scaling 12288 to 50 percent gives 10240, and a
        // wheel at rest stays where it is.
        const int32_t centre = pitchWheel ? MidiContinuousKind::kPitchWheelCentre : 0;
        int32_t v = DatumValue(datum);
        switch (spec.operation) {
        case kChangeSmoothly: {
            // The percentage itself moves in a straight line from value1 to value2 with the
            // position in the span.
            const int p = spec.value1 + MulDivRoundInt(spec.value2 - spec.value1, spec.spanOrigin + datum.position,
                                                       std::max(1, spec.spanLength));
            v = PercentOf(v - centre, static_cast<int16_t>(p)) + centre;
            break;
        }
        case kAdd:
            v = std::max(0, v + spec.value1);
            break;
        case kScale:
            v = RoundHalfAway(static_cast<double>(spec.percent) * (v - centre) / kWholePercent) + centre;
            break;
        case kLimit:
            v = std::clamp(v, static_cast<int32_t>(std::min(spec.value1, spec.value2)),
                           static_cast<int32_t>(std::max(spec.value1, spec.value2)));
            break;
        case kRandomize:
            v = std::max(0, v + RandomIn(spec.value1));
            break;
        default:
            continue;
        }
        // Scaling, smooth change and limits have no floor of their own above. The pitch wheel is
        // left out because SetDatumValue clamps it.
        if (!pitchWheel && datum.status != MidiContinuousKind::kProgramChange)
            v = std::max(0, v);
        SetDatumValue(datum, v);
        changed |= SaveDetailInci(DetailTag::MidiExpression, c1, c2, static_cast<int16_t>(i), &datum);
    }
    if (changed)
        PlaybackChanged();
    return changed;
}

// ---- Notes

int32_t BeatAmount(const MIDIEDITSPEC& spec, int16_t category) {
    // A position that falls in none of the three classes gets 0, which the by-beat edit takes as
    // no change.
    switch (category) {
    case MidiNoteTarget::kDownbeat:
        return spec.value1;
    case MidiNoteTarget::kOnBeat:
        return spec.value2;
    case MidiNoteTarget::kSubdivision:
        return spec.value3;
    default:
        return 0;
    }
}

// The edit applied to one note's record; P is the note's position from the span's start, D the entry's duration.
void ApplyMidiToolFunctionToNote(PERFDATA& r, const MIDIEDITSPEC& spec, int32_t position, int32_t duration,
                                 int16_t startClass, int16_t endClass, int32_t beat) {
    const int16_t t = spec.target;
    // The record holds differences, not absolute values: the start and stop offsets are added to
    // the written start and end, and the velocity offset to the base key velocity. Percentages of
    // a velocity therefore add the base first and take it off again afterwards.
    const int32_t base = GetBaseKeyVelocity();
    int32_t s = r.startOffset, e = r.stopOffset, v = r.velocityOffset;
    const int32_t span = std::max(1, spec.spanLength);
    switch (spec.operation) {
    case kSetTo:
        // Start and velocity both read value1, while stop has value2 to itself.
        if (t & MidiNoteTarget::kStart)
            s = spec.value1;
        if (t & MidiNoteTarget::kStop)
            e = spec.value2;
        if (t & MidiNoteTarget::kVelocity)
            v = spec.value1;
        break;
    case kChangeSmoothly:
        if (t & MidiNoteTarget::kStart)
            s = spec.value1 + MulDivRoundInt(spec.value2 - spec.value1, position, span);
        // The stop offset is taken where the note ends, not where it starts. With values 0 and 100
        // and a span of 4096, a note at 1024 lasting 1024 gets a start offset of 25 and a stop
        // offset of 50.
        if (t & MidiNoteTarget::kStop)
            e = spec.value1 + MulDivRoundInt(spec.value2 - spec.value1, position + duration, span);
        // Mode 0 puts the interpolated number straight into the offset. Otherwise it is a
        // percentage of the velocity as played, read at the played start; s is included for that
        // reason.
        if (t & MidiNoteTarget::kVelocity)
            v = spec.mode == 0
                    ? spec.value1 + MulDivRoundInt(spec.value2 - spec.value1, position, span)
                    : PercentOf(v + base, static_cast<int16_t>(spec.value1 + MulDivRoundInt(spec.value2 - spec.value1,
                                                                                            position + s, span))) -
                          base;
        break;
    case kAdd:
        if (t & MidiNoteTarget::kStart)
            s += spec.value1;
        if (t & MidiNoteTarget::kStop)
            e += spec.value1;
        if (t & MidiNoteTarget::kVelocity)
            v += spec.value1;
        break;
    case kScale:
        if (t & (MidiNoteTarget::kStart | MidiNoteTarget::kStop)) {
            // Scales the played length and moves just the end, so the start offset stays. A note
            // of 1024 with no offsets scaled to 50 percent gets a stop offset of 512 + 0 - 1024 =
            // -512 and sounds for 512.
            const int32_t played = duration + e - s;
            e = RoundHalfAway(static_cast<double>(spec.percent) * played / kWholePercent) + e - played;
        }
        // With a base of 64 and an offset of 16, 50 percent turns 80 into 40 and stores -24.
        if (t & MidiNoteTarget::kVelocity)
            v = RoundHalfAway(static_cast<double>(spec.percent) * (v + base) / kWholePercent) - base;
        break;
    case kLimit: {
        const int32_t low = std::min(spec.value1, spec.value2), high = std::max(spec.value1, spec.value2);
        // The limits apply to the offsets, not to times in the measure. Either target bit limits
        // both offsets.
        if (t & (MidiNoteTarget::kStart | MidiNoteTarget::kStop)) {
            s = std::clamp(s, low, high);
            e = std::clamp(e, low, high);
        }
        if (t & MidiNoteTarget::kVelocity)
            v = std::clamp(v, low, high);
        break;
    }
    case kByBeatPosition: {
        // A beat class counts only when its bit is set in the target as well; otherwise its amount
        // is 0 and the value stays.
        const auto amountAt = [&](int16_t category) { return (t & category) ? BeatAmount(spec, category) : 0; };
        if (t & MidiNoteTarget::kStart) {
            // Times move by the amount, or by a percentage of the beat.
            const auto shift = [&](int32_t& value, int32_t amount) {
                // An amount of 0 has to be skipped, since in percentage mode it would otherwise
                // pull the time back by a whole beat. In that mode the result replaces the old
                // offset, while mode 0 adds to it.
                if (amount != 0)
                    value = spec.mode == 0 ? value + amount : PercentOf(beat, static_cast<int16_t>(amount)) - beat;
            };
            shift(s, amountAt(startClass));
            // The end follows the class of its own position, but the percentage is taken of the
            // beat in which the note starts.
            shift(e, amountAt(endClass));
        } else if (t & MidiNoteTarget::kVelocity) {
            if (const int32_t amount = amountAt(startClass); amount != 0)
                v = spec.mode == 0 ? v + amount : PercentOf(v + base, static_cast<int16_t>(amount)) - base;
        }
        break;
    }
    case kRandomize:
        if (t & MidiNoteTarget::kStart)
            s += RandomIn(spec.value1);
        if (t & MidiNoteTarget::kStop)
            e += RandomIn(spec.value2);
        if (t & MidiNoteTarget::kVelocity)
            v += RandomIn(spec.value1);
        break;
    default:
        break;
    }
    // The record's fields have 16 bits. Values beyond them stop at the nearest end instead of
    // wrapping, so 40000 is stored as 32767.
    const auto word = [](int32_t x) { return static_cast<int16_t>(std::clamp<int32_t>(x, INT16_MIN, INT16_MAX)); };
    r.startOffset = word(s);
    r.stopOffset = word(e);
    r.velocityOffset = word(v);
}

// The entry's flag for performance data set or cleared in its stored record.
void MarkEntryPerformance(int32_t entry, bool has) {
    ENTRYREC record;
    if (!LoadEntry(entry, record))
        return;
    const uint32_t flags = has ? record.flags | EntryFlag::Details1060 : record.flags & ~EntryFlag::Details1060;
    // The entry is saved only when the flag really changes, which spares a write for most repeated
    // edits.
    if (flags != record.flags) {
        record.flags = flags;
        SaveEntry(record);
    }
}

// Each note's record changed by edit (false: left alone); a record left all zero is deleted.
template <typename Edit> bool EditEntryNotes(TENTRY& entry, Edit edit) {
    if (entry.entnum == 0)
        return false;
    // Performance records are found by entry number and note ID, so the notes need their IDs
    // before anything is loaded.
    entry.AssignNoteIds(true);
    bool changed = false;
    const int notes = std::min(entry.NoteCount(), kMaxEntryNotes);
    for (int n = 0; n < notes; ++n) {
        PERFDATA record;
        const auto id = static_cast<int16_t>(entry.notes[n].GetNoteID());
        const bool existed = record.Load(entry.entnum, id) >= 0;
        // This copy shows after the edit whether anything changed; an existing record with the
        // same bytes isn't saved again.
        const PERFDATA before = record;
        if (!edit(record))
            continue;
        // A record of zeros has no effect on the note, so it is removed, or not created if there
        // was none.
        if (record.IsZero()) {
            if (existed)
                changed |= PERFDATA::Delete(entry.entnum, id);
        } else if (!existed || std::memcmp(&before, &record, sizeof record) != 0) {
            changed |= record.Save(entry.entnum);
        }
    }
    // The flag follows a fresh count in the store, because the loop may have added the entry's
    // first record or deleted its last.
    MarkEntryPerformance(entry.entnum, CountEntryDetailIncis(DetailTag::NotePerformance, entry.entnum) > 0);
    return changed;
}

// Calls edit for the note entries of a staff whose start lies in the selection. A note that begins
// earlier and merely sounds into the selection is left out, and so are rests. When only the
// current layer is shown, the other layers stay untouched. Playback is told once, after the last
// layer.
template <typename Edit> bool ForEachSelectedEntry(const MeasureSelection& s, int16_t staff, Edit edit) {
    bool changed = false;
    for (int layer = 0; layer < kLayerCount; ++layer) {
        if (GetShowCurrentLayerOnly() && layer != GetCurrentLayer())
            continue;
        // The holder is declared before the graph that is loaded with it, so it is destroyed after
        // the graph.
        GFHOLD holder;
        TGRAF graph;
        if (graph.LoadFrame(staff, s.measure, layer, {.holder = &holder}) == 0)
            continue;
        for (int e = 0; e < graph.GetEntryCount(); ++e) {
            TENTRY& entry = *graph.GetEntry(e);
            if (entry.IsValid() && entry.IsNote() && s.Holds(entry.elldur))
                changed |= edit(entry);
        }
    }
    if (changed)
        PlaybackChanged();
    return changed;
}

// The beat classes of the start and end are worked out once per entry from the staff's own time
// signature, since the notes of an entry share their times. The limits are tested per note, so one
// note of a chord can be edited alone.
bool ApplyToNotes(const MeasureSelection& s, int16_t staff, const MIDIEDITSPEC& spec, const MidiEditLimits* limits) {
    const TimeSig sig = GetStaffTimeSig(staff, s.measure);
    return ForEachSelectedEntry(s, staff, [&](TENTRY& entry) {
        int32_t beat = 0, endBeat = 0;
        const int16_t startClass = ClassifyBeatPosition(sig, entry.elldur, beat);
        const int16_t endClass = ClassifyBeatPosition(sig, entry.elldur + entry.actdur, endBeat);
        const int32_t position = spec.spanOrigin + entry.elldur;
        return EditEntryNotes(entry, [&](PERFDATA& r) {
            // Returning false makes EditEntryNotes pass over the note without saving or deleting
            // its record.
            if (limits && !limits->Holds(entry.entnum, r.noteId))
                return false;
            ApplyMidiToolFunctionToNote(r, spec, position, entry.actdur, startClass, endClass, beat);
            return true;
        });
    });
}

// Sets the targeted offsets to 0 and leaves the storing to EditEntryNotes. A record with a start
// offset of 20 survives the clearing of its velocity, while one that is then all zero is deleted.
bool ClearNotes(const MeasureSelection& s, int16_t staff, int16_t target, const MidiEditLimits* limits) {
    return ForEachSelectedEntry(s, staff, [&](TENTRY& entry) {
        return EditEntryNotes(entry, [&](PERFDATA& r) {
            if (limits && !limits->Holds(entry.entnum, r.noteId))
                return false;
            if (target & MidiNoteTarget::kStart)
                r.startOffset = 0;
            if (target & MidiNoteTarget::kStop)
                r.stopOffset = 0;
            if (target & MidiNoteTarget::kVelocity)
                r.velocityOffset = 0;
            return true;
        });
    });
}

// The staves of the region's slots that take part, each once; the tempo line's records belong to no staff.
template <typename Visit> bool ForEachSlotStaff(const SCVREGION& region, const MIDIEDITSPEC& spec, Visit visit) {
    int16_t first = 0, last = 0;
    if (!ScvRegion(region).GetSlotRange(first, last))
        return false;
    bool any = false;
    const auto list = static_cast<uint16_t>(region.start.iuList);
    for (int slot = first; slot <= last; ++slot) {
        INSTUSED entry;
        const int16_t staff = SlotToInst(list, slot, -1, &entry);
        // Staff 0 marks the end of the list's slots, so the walk stops here instead of skipping
        // the slot.
        if (staff == 0)
            break;
        // The |= keeps the walk going after the first staff that changed; a short-circuiting ||
        // would skip the rest.
        if (MidiEditSpecAppliesTo(spec, staff, entry.IsSpecialStaff()))
            any |= visit(staff);
    }
    return any;
}

} // namespace

// A rate stored at another resolution is converted to the current one first: 500 at 480 becomes
// 250 at 960. The product is formed in 64 bits so that it can't overflow. Relative changes and
// those with resolution 0 are not rescaled.
int32_t TempoChangeHundredths(const TempoChangeRecord& change, const TimeSig& sig) {
    int32_t rate = change.tempo;
    if (!(change.flags & TempoChangeRecord::kRelative) && change.resolution != 0 && change.resolution != ScvResoMIDI())
        rate = static_cast<int32_t>(static_cast<int64_t>(rate) * change.resolution / ScvResoMIDI());
    return sig.RateToTempo(rate);
}

// Gives 0 when no tempo can be found for the point. Relative changes at the point itself are
// passed over, as they hold no tempo of their own.
int32_t TempoInForceHundredths(int16_t measure, int32_t position) {
    int32_t tempo = 0;
    if (!TempoAtPoint(MusicPoint{measure, position}, 1, nullptr, &tempo) || tempo <= 0)
        return 0;
    const TimeSig sig = MSPEC(measure).GetTimeSig();
    // The walk stops before what lies at the point itself; a change there is already in force.
    for (int i = CountTempoChanges(measure) - 1; i >= 0; --i) {
        TempoChangeRecord change;
        if (LoadTempoChange(change, measure, i) && change.position == position &&
            !(change.flags & TempoChangeRecord::kRelative))
            return TempoChangeHundredths(change, sig);
    }
    return sig.RateToTempo(tempo);
}

bool MidiDatumIsKind(const MidiExprs& datum, int16_t status, int16_t controller) {
    // The low four bits of a datum's status, the MIDI channel, are masked off. The controller
    // number is compared for controllers alone, so the argument has no effect for other kinds.
    return (datum.status & 0xF0) == status && (status != MidiContinuousKind::kController || datum.data1 == controller);
}

int32_t MidiDatumValue(const MidiExprs& datum) {
    switch (datum.status & 0xF0) {
    case MidiContinuousKind::kController:
        return datum.data2;
    case MidiContinuousKind::kPitchWheel:
        // data2 holds the upper seven bits and data1 the lower seven, so 64 and 0 give 8192.
        return (datum.data2 & kDataMask) << kFirstDataBits | (datum.data1 & kDataMask);
    case MidiContinuousKind::kProgramChange:
        return datum.data1 & 0xFF;
    default:
        return datum.data1;
    }
}

bool MidiEditLimits::Holds(int32_t entry, int16_t noteId) const {
    // Without notesOnly any note passes. With it, an empty list lets none through.
    if (!notesOnly)
        return true;
    return std::find(notes.begin(), notes.end(), MidiNoteRef{entry, noteId}) != notes.end();
}

bool MidiEditSpecAppliesTo(const MIDIEDITSPEC& spec, int16_t staff, bool specialSlot) {
    // An ordinary staff takes part in edits of any kind. The tempo line and special slots take
    // part only in a tempo edit that comes from the tempo view or from no view.
    if (staff != kTempoLine && !specialSlot)
        return true;
    return spec.kind == MidiDataKind::kTempo && (spec.view == 0 || spec.view == kCmdMIDIToolTempo);
}

// Puts the ramp state at its beginning. ApplyMidiToolFunction doesn't call this, so the caller has
// to do it before each new ramp: unless the marker is -1, WriteRampEvent leaves out the start
// value. The span length isn't set here either.
void StartMidiEditRamp(MIDIEDITSPEC& spec) {
    const bool tempo = spec.kind == MidiDataKind::kTempo;
    const int32_t first = tempo ? spec.tempo1 : spec.value1, last = tempo ? spec.tempo2 : spec.value2;
    int32_t step = std::abs(tempo ? spec.tempoStep : spec.value3);
    // A step of 0 would never move the value and would divide by zero below.
    if (step == 0)
        step = 1;
    // The step takes the direction of the ramp. From 100 to 40 with a step of 20 it becomes -20,
    // and rampSteps is 3.
    if (last < first)
        step = -step;
    if (tempo) {
        spec.tempoStep = step;
        spec.tempoRampMarker = -1;
    } else {
        spec.value3 = static_cast<int16_t>(step);
        spec.rampMarker = -1;
    }
    spec.rampSteps = std::abs(last - first) / std::abs(step);
    spec.rampIndex = 0;
    spec.rampLast = INT16_MIN;
    spec.rampSpacing = 1;
    spec.rampValue = first;
}

// Gives the next point of the ramp, counted from the span's start plus base, and leaves its value
// in rampValue; kEndOfMeasure means no further point before the limit. When there is room, it
// steps the value and finds the position where the line reaches it. When there are more steps than
// positions, it steps through the positions and reads the value off the line.
int32_t NextRampPoint(MIDIEDITSPEC& spec, int32_t limit, int32_t base) {
    const bool tempo = spec.kind == MidiDataKind::kTempo;
    const int32_t first = tempo ? spec.tempo1 : spec.value1, last = tempo ? spec.tempo2 : spec.value2;
    const int32_t d = last - first, span = spec.spanLength;
    // A ramp between equal values needs nothing after its first point, and a span without length
    // has no line to follow.
    if (d == 0 || span <= 0)
        return kEndOfMeasure;
    const auto between = [&](int32_t v) { return d > 0 ? v >= first && v <= last : v <= first && v >= last; };
    int32_t point = 0, value = 0;
    // Several steps can round to the same position here, so the loop skips those closer than
    // rampSpacing to the last point. From 0 to 1000 over a span of 100 with step 1, starting after
    // a point at 0, index 5 is the first to round to position 1, with value 10.
    if (spec.rampSteps > span) {
        int32_t t = 0;
        do {
            t = RoundHalfAway(static_cast<double>(spec.rampIndex) * span / spec.rampSteps);
            point = base + t;
            ++spec.rampIndex;
        } while (point - spec.rampLast < spec.rampSpacing && spec.rampIndex <= spec.rampSteps);
        value = first + RoundHalfAway(static_cast<double>(d) * t / span);
    } else {
        // From 0 to 100 with step 25 over 4096, the value after 0 is 25 at 1024, then 50 at 2048.
        value = spec.rampValue + (tempo ? spec.tempoStep : spec.value3);
        // A last step that would overshoot is dropped: from 0 to 100 by 30, the ramp ends at 90.
        if (!between(value))
            return kEndOfMeasure;
        point = base + RoundHalfAway(static_cast<double>(span) * (value - first) / d);
    }
    if (point < spec.rampLast || point >= limit || !between(value))
        return kEndOfMeasure;
    // The value and position are stored only for a point that is returned. In the stepped-value
    // case a point beyond the limit is therefore found again when the next measure asks with a
    // higher limit.
    spec.rampValue = value;
    spec.rampLast = point;
    return point;
}

// Gives the number of equal parts whose boundaries count as subdivisions: 2 for a plain beat, 3
// for a dotted one and 7 for a double-dotted one. A signature with composite records supplies its
// own count.
int BeatSubdivisions(const TimeSig& sig, int16_t beat) {
    if (sig.UsesCompositeRecords())
        return sig.GetBeatDivisionCount(beat);
    // A beat of n dots is a power of two times (2^(n+1) - 1) / 2^n.
    const int64_t duration = sig.GetBeatDuration(beat);
    int dots = 0;
    for (int n = 1; n <= kMostBeatDots && duration > 0; ++n) {
        // For 1536 and one dot, 3072 / 3 is 1024 without remainder, a power of two, so the beat is
        // dotted. For 1024 no dot count divides evenly, and dots stays 0.
        const int64_t parts = (int64_t{1} << (n + 1)) - 1, scaled = duration << n;
        const int64_t undotted = scaled / parts;
        if (scaled % parts == 0 && (undotted & (undotted - 1)) == 0) {
            dots = n;
            break;
        }
    }
    const int c = 1 << (dots + 1);
    return c == 2 ? c : c - 1;
}

// beatDuration is set on every path, also when the result is 0 for a position that matches
// nothing. Matches are exact, so a position one unit off a beat belongs to no class.
int16_t ClassifyBeatPosition(const TimeSig& sig, int32_t position, int32_t& beatDuration) {
    const int16_t n = sig.GetBeatAtPosition(position);
    const int32_t start = sig.GetBeatsDuration(n);
    beatDuration = sig.GetBeatDuration(n);
    if (position == start)
        return n == 0 ? MidiNoteTarget::kDownbeat : MidiNoteTarget::kOnBeat;
    if (beatDuration <= 0)
        return 0;
    const int parts = BeatSubdivisions(sig, n);
    // k starts at 1 because the beat itself was handled above. A beat of 1024 in two parts has one
    // subdivision at 512; one of 1536 in three parts has them at 512 and 1024. The 64-bit product
    // avoids overflow.
    for (int k = 1; k < parts; ++k)
        if (position - start == static_cast<int64_t>(beatDuration) * k / parts)
            return MidiNoteTarget::kSubdivision;
    return 0;
}

bool DeleteTempoChangesOfMeasure(int16_t measure) {
    return DeleteTempoDefsInSelection(MeasureSelection{measure, 0, kEndOfMeasure});
}

int CountTempoChanges(int16_t measure) {
    return CountOtherIncis(OtherTag::TempoChange, static_cast<uint16_t>(measure));
}

bool LoadTempoChange(TempoChangeRecord& change, int16_t measure, int incident) {
    // Resetting first keeps values from an earlier load out of the record when this one fails.
    change = TempoChangeRecord{};
    return LoadOtherInci(OtherTag::TempoChange, static_cast<uint16_t>(measure), static_cast<int16_t>(incident),
                         &change);
}

int SaveTempoChange(const TempoChangeRecord& change, int16_t measure, uint16_t incident) {
    const auto cmper = static_cast<uint16_t>(measure);
    int saved = -1;
    // The append bit is tested first, so an index given along with it has no effect. The result is
    // the index of the saved change, or -1 when saving at an index fails.
    if (incident & kAppendTempoChange)
        saved = AppendOtherInci(OtherTag::TempoChange, cmper, &change);
    else if (SaveOtherInci(OtherTag::TempoChange, cmper, static_cast<int16_t>(incident), &change))
        saved = incident;
    PlaybackChanged();
    return saved;
}

bool DeleteTempoChange(int16_t measure, int incident) {
    const bool deleted =
        DeleteOtherInci(OtherTag::TempoChange, static_cast<uint16_t>(measure), static_cast<int16_t>(incident));
    if (deleted)
        PlaybackChanged();
    return deleted;
}

bool DeleteAllTempoChanges() {
    eOtherKey key(OtherTag::TempoChange, 0, GetCurrentPartId(), 0);
    std::vector<uint16_t> measures;
    // The measures are gathered before anything is deleted, so the walk doesn't run over records
    // that are being removed. Comparing with the last one is enough as long as the records of a
    // measure follow one another.
    while (NextOtherInci(key, OtherTag::TempoChange) && key.tag == OtherTag::TempoChange)
        if (measures.empty() || measures.back() != static_cast<uint16_t>(key.cmper))
            measures.push_back(static_cast<uint16_t>(key.cmper));
    for (uint16_t measure : measures)
        DeleteOtherRecords(OtherTag::TempoChange, measure);
    PlaybackChanged();
    return !measures.empty();
}

bool CopyTempoChanges(int16_t from, int16_t to) {
    // Going on would delete the changes before they could be copied.
    if (from == to)
        return CountTempoChanges(from) > 0;
    // The target is emptied even when the source has no changes, so afterwards it matches the
    // source in that case too. Playback must then be told although the result is false.
    const bool had = CountTempoChanges(to) > 0;
    if (had)
        DeleteOtherRecords(OtherTag::TempoChange, static_cast<uint16_t>(to));
    const bool copied = CountTempoChanges(from) > 0 &&
                        CopyOtherCmper(OtherTag::TempoChange, static_cast<uint16_t>(from), static_cast<uint16_t>(to));
    if (had || copied)
        PlaybackChanged();
    return copied;
}

// Keeps the measure's changes in order of position, with the new one replacing a change at the
// same position. With changes at 0, 1024 and 3072, one at 2048 goes in at index 2. Returns the
// index, or -1 when the store refuses.
int InsertTempoDef(const TempoChangeRecord& change, int16_t measure) {
    const auto cmper = static_cast<uint16_t>(measure);
    const int count = CountTempoChanges(measure);
    int at = count;
    for (int i = 0; i < count; ++i) {
        TempoChangeRecord other;
        if (!LoadTempoChange(other, measure, i))
            continue;
        if (other.position == change.position)
            return SaveTempoChange(change, measure, static_cast<uint16_t>(i));
        if (other.position > change.position) {
            at = i;
            break;
        }
    }
    const bool stored = at < count ? InsertOtherInci(OtherTag::TempoChange, cmper, static_cast<int16_t>(at), &change)
                                   : SaveOtherInci(OtherTag::TempoChange, cmper, static_cast<int16_t>(at), &change);
    PlaybackChanged();
    return stored ? at : -1;
}

// Keeps the data in order of position like InsertTempoDef, but replaces a datum only if it is of
// the same kind as well. Different kinds can share a position, and a new one then goes behind
// those already there.
bool InsertMidiExpression(const MidiExprs& datum, int16_t staff, int16_t measure) {
    const auto c1 = static_cast<uint16_t>(staff), c2 = static_cast<uint16_t>(measure);
    const int count = CountDetailIncis(DetailTag::MidiExpression, c1, c2);
    MIDIEDITSPEC kind;
    kind.target = static_cast<int16_t>(datum.status & 0xF0);
    // For a controller data1 is the number; for other kinds the comparison ignores this field.
    kind.controller = datum.data1;
    int at = count;
    for (int i = 0; i < count; ++i) {
        MidiExprs other;
        if (!LoadDetailInci(DetailTag::MidiExpression, c1, c2, static_cast<int16_t>(i), &other))
            continue;
        if (other.position == datum.position && SameKind(other, kind))
            return SaveDetailInci(DetailTag::MidiExpression, c1, c2, static_cast<int16_t>(i), &datum);
        if (other.position > datum.position) {
            at = i;
            break;
        }
    }
    return at < count ? InsertDetailInci(DetailTag::MidiExpression, c1, c2, static_cast<int16_t>(at), &datum)
                      : AppendDetailInci(DetailTag::MidiExpression, c1, c2, &datum) >= 0;
}

// Runs the record's operation over the region and gives true when something was changed. The
// record is changed too: spanOrigin and the ramp state move on from measure to measure.
bool ApplyMidiToolFunction(const SCVREGION& region, MIDIEDITSPEC& spec, const MidiEditLimits* limits) {
    if (spec.operation == kNone || region.IsEmpty() || region.start.meas <= 0)
        return false;
    bool changed = false;
    // The ramp and the smooth change run from the region's start, or from where the caller's span starts.
    spec.spanOrigin = limits && limits->originGiven ? limits->origin : -region.start.duraPos;
    // Limits to single notes don't make a time span, even when they come with an origin.
    const bool timeSpan = limits && limits->originGiven && !limits->notesOnly;
    for (int16_t measure = region.start.meas; measure <= region.end.meas; ++measure) {
        const MeasureSelection s = SelectionOf(region, measure, timeSpan);
        switch (spec.kind) {
        case MidiDataKind::kTempo:
            changed |= ApplyMidiToolFunctionToTempo(s, spec);
            break;
        case MidiDataKind::kContinuous: {
            // Each staff's ramp starts from the first value.
            const MIDIEDITSPEC start = spec;
            changed |= ForEachSlotStaff(region, spec, [&](int16_t staff) {
                // In the region's first measure each staff gets the unused ramp state. Otherwise
                // the marker set by the first staff would keep the next ones from writing their
                // start value.
                MIDIEDITSPEC own = measure == region.start.meas ? start : spec;
                const bool edited = ApplyMidiToolFunctionToMidiExprs(s, staff, own);
                spec.rampValue = own.rampValue;
                spec.rampLast = own.rampLast;
                spec.rampIndex = own.rampIndex;
                spec.rampMarker = own.rampMarker;
                return edited;
            });
            break;
        }
        case MidiDataKind::kNotes:
            changed |=
                ForEachSlotStaff(region, spec, [&](int16_t staff) { return ApplyToNotes(s, staff, spec, limits); });
            break;
        default:
            return false;
        }
        // Moves the origin so that positions keep counting from the span's start. A region that
        // starts at 1024 in a measure of 4096 goes from -1024 to 3072, which is where the second
        // measure begins in the span.
        spec.spanOrigin += MeasureDuration(measure);
    }
    return changed;
}

bool DeleteTempoDefsInRegion(const SCVREGION& region) {
    bool deleted = false;
    if (region.IsEmpty() || region.start.meas <= 0)
        return false;
    for (int16_t measure = region.start.meas; measure <= region.end.meas; ++measure)
        deleted |= DeleteTempoDefsInSelection(SelectionOf(region, measure));
    return deleted;
}

// Takes just the kind, target and controller from the record; its operation and values play no
// part. The limits apply to note data alone.
bool ClearMidiToolData(const SCVREGION& region, const MIDIEDITSPEC& spec, const MidiEditLimits* limits) {
    if (region.IsEmpty() || region.start.meas <= 0)
        return false;
    bool changed = false;
    for (int16_t measure = region.start.meas; measure <= region.end.meas; ++measure) {
        const MeasureSelection s = SelectionOf(region, measure);
        switch (spec.kind) {
        case MidiDataKind::kTempo:
            changed |= DeleteTempoDefsInSelection(s);
            break;
        case MidiDataKind::kContinuous:
            changed |= ForEachSlotStaff(region, spec,
                                        [&](int16_t staff) { return DeleteMidiExprsInSelection(s, staff, spec); });
            break;
        case MidiDataKind::kNotes:
            changed |= ForEachSlotStaff(region, spec,
                                        [&](int16_t staff) { return ClearNotes(s, staff, spec.target, limits); });
            break;
        default:
            return false;
        }
    }
    return changed;
}

// Copies one measure of the source region to targetMeasure, with the region's first slot going to
// targetSlot. Positions stay the same, and the selection cuts the source measure where the region
// starts or ends in it.
bool CopyMidiToolData(const SCVREGION& source, int16_t sourceMeasure, int16_t targetSlot, int16_t targetMeasure,
                      const MIDIEDITSPEC& spec) {
    // The target is emptied before it is filled, so copying a place onto itself would lose its
    // data.
    if (sourceMeasure == targetMeasure && targetSlot == source.start.iuSlot)
        return false;
    const MeasureSelection s = SelectionOf(source, sourceMeasure);
    // Keeps the default bounds, so tempo and continuous data are cleared from the whole target
    // measure even when only part of the source is selected.
    MeasureSelection target;
    target.measure = targetMeasure;
    if (spec.kind == MidiDataKind::kTempo) {
        DeleteTempoDefsInSelection(target);
        bool copied = false;
        const int count = CountTempoChanges(sourceMeasure);
        for (int i = 0; i < count; ++i) {
            TempoChangeRecord change;
            if (LoadTempoChange(change, sourceMeasure, i) && s.Holds(change.position))
                copied |= InsertTempoDef(change, targetMeasure) >= 0;
        }
        return copied;
    }
    int16_t first = 0, last = 0;
    if (!ScvRegion(source).GetSlotRange(first, last))
        return false;
    bool copied = false;
    const auto list = static_cast<uint16_t>(source.start.iuList);
    for (int slot = first; slot <= last; ++slot) {
        const int16_t from = SlotToInst(list, slot, kIUPlainStaff);
        // Slots keep their distance from the first one: with source slots 2 to 4 and target slot
        // 6, slot 3 is copied to slot 7.
        const int16_t to = SlotToInst(list, targetSlot + (slot - first), kIUPlainStaff);
        // A slot without a staff on either side, or one with the tempo line, is skipped, and the
        // slots after it are still copied.
        if (from <= 0 || to <= 0 || from == kTempoLine || to == kTempoLine)
            continue;
        if (spec.kind == MidiDataKind::kContinuous) {
            DeleteMidiExprsInSelection(target, to, spec);
            const auto c1 = static_cast<uint16_t>(from), c2 = static_cast<uint16_t>(sourceMeasure);
            const int count = CountDetailIncis(DetailTag::MidiExpression, c1, c2);
            for (int i = 0; i < count; ++i) {
                MidiExprs datum;
                if (LoadDetailInci(DetailTag::MidiExpression, c1, c2, static_cast<int16_t>(i), &datum) &&
                    SameKind(datum, spec) && s.Holds(datum.position))
                    copied |= InsertMidiExpression(datum, to, targetMeasure);
            }
            continue;
        }
        // Note data: each entry's notes take the records of the source entry at the same position, note by note.
        for (int layer = 0; layer < kLayerCount; ++layer) {
            GFHOLD sourceHolder, targetHolder;
            TGRAF sourceGraph, targetGraph;
            // Both frames must load; a layer missing on either side is passed over and keeps its
            // target data.
            if (sourceGraph.LoadFrame(from, sourceMeasure, layer, {.holder = &sourceHolder}) == 0 ||
                targetGraph.LoadFrame(to, targetMeasure, layer, {.holder = &targetHolder}) == 0)
                continue;
            for (int e = 0; e < sourceGraph.GetEntryCount(); ++e) {
                const TENTRY& original = *sourceGraph.GetEntry(e);
                if (!original.IsValid() || !original.IsNote() || !s.Holds(original.elldur))
                    continue;
                TENTRY* copy = targetGraph.FindEntryNearPosition(original.elldur, false);
                // A source entry without a matching note entry in the target is left out, as no
                // notes are created here.
                if (!copy || !copy->IsNote())
                    continue;
                int n = 0;
                copied |= EditEntryNotes(*copy, [&](PERFDATA& r) {
                    PERFDATA from;
                    // n counts the target notes, since EditEntryNotes calls this once for each in
                    // turn. When the target chord has more notes, the extra ones take the last
                    // source note: two source notes and four target notes give 0, 1, 1, 1.
                    const int sourceNote = std::min(n++, std::min(original.NoteCount(), kMaxEntryNotes) - 1);
                    if (sourceNote < 0)
                        return false;
                    from.Load(original.entnum, static_cast<int16_t>(original.notes[sourceNote].GetNoteID()));
                    if (spec.target & MidiNoteTarget::kStart)
                        r.startOffset = from.startOffset;
                    if (spec.target & MidiNoteTarget::kStop)
                        r.stopOffset = from.stopOffset;
                    if (spec.target & MidiNoteTarget::kVelocity)
                        r.velocityOffset = from.velocityOffset;
                    return true;
                });
            }
        }
    }
    if (copied)
        PlaybackChanged();
    return copied;
}
