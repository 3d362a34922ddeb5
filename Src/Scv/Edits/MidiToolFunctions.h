#pragma once
// The MIDI tool's edits of the performance data behind the music of a region: tempo changes, continuous data (MIDI
// expressions of a staff) and the notes' start times, stop times and key velocities. One edit record says what is
// edited and how; the walks below apply it measure by measure, clear it and copy it from measure to measure.

#include "Mensor/File/Stores/SelectionRegion.h"
#include "Mensor/Play/MeasureEvents.h"

struct TimeSig;

#include <cstdint>
#include <vector>

// What an edit record holds.
namespace MidiDataKind {
inline constexpr int16_t kTempo = 1;
inline constexpr int16_t kContinuous = 3;
inline constexpr int16_t kNotes = 4;
} // namespace MidiDataKind

// The target bits of note data.
namespace MidiNoteTarget {
inline constexpr int16_t kStart = 1;
inline constexpr int16_t kStop = 2;
inline constexpr int16_t kVelocity = 4;
// By beat position: the amounts of the first beat, the other beats and a beat's subdivisions.
inline constexpr int16_t kDownbeat = 8;
inline constexpr int16_t kOnBeat = 16;
inline constexpr int16_t kSubdivision = 32;
} // namespace MidiNoteTarget

// The continuous-data kinds, by their status.
namespace MidiContinuousKind {
inline constexpr int16_t kController = 176;
inline constexpr int16_t kProgramChange = 192;
inline constexpr int16_t kChannelPressure = 208;
inline constexpr int16_t kPitchWheel = 224;
// The centre of the pitch wheel's 14-bit value.
inline constexpr int32_t kPitchWheelCentre = 8192;
} // namespace MidiContinuousKind

namespace MidiEditOperation {
inline constexpr int16_t kNone = 0;
inline constexpr int16_t kSetTo = 1;
inline constexpr int16_t kChangeSmoothly = 2;
inline constexpr int16_t kAdd = 3;
inline constexpr int16_t kScale = 4;
inline constexpr int16_t kLimit = 5;
inline constexpr int16_t kByBeatPosition = 6;
inline constexpr int16_t kRandomize = 7;
} // namespace MidiEditOperation

// One MIDI-tool edit: filled for a data view, completed by the operation's dialog, read by the walks.
struct MIDIEDITSPEC {
    int32_t view = 0;
    int16_t kind = 0;
    int16_t tag = 0;
    // Note data: MidiNoteTarget bits; continuous data: the status kind.
    int16_t target = 0;
    int16_t controller = 0;
    int16_t operation = MidiEditOperation::kNone;
    // 0 absolute values or added amounts; 1 percentages (change smoothly, by beat position). Change smoothly on
    // tempo or continuous data: 0 writes a ramp of new events, 1 changes the existing values along the ramp.
    int16_t mode = 0;
    // Change smoothly: the MDUR the change runs over, and the offset of the measure walked from the span's start.
    int32_t spanLength = 0;
    int32_t spanOrigin = 0;
    int16_t value1 = 0;
    int16_t value2 = 0;
    // By beat position: the subdivisions' amount; a continuous-data ramp: its step.
    int16_t value3 = 0;
    // -1 while a ramp of continuous data has not written its first event.
    int16_t rampMarker = 0;
    // Tempo values in hundredths of beats per minute.
    int32_t tempo1 = 0;
    int32_t tempo2 = 0;
    int32_t tempoStep = 0;
    int32_t tempoRampMarker = 0;
    // Scale: hundredths of a percent (10000 = 100 %).
    int32_t percent = 0;
    // A ramp's progress: steps, steps written, the last position written, the least distance between two events.
    int32_t rampSteps = 0;
    int32_t rampIndex = 0;
    int32_t rampLast = 0;
    int32_t rampSpacing = 0;
    // The ramp's current value (tempo: hundredths).
    int32_t rampValue = 0;
};

// The record the walks below read and update (its ramp fields carry a ramp from measure to measure).
using MidiToolFunction = MIDIEDITSPEC;

// Whether the records of the staff take part in the edit: a real staff takes every kind, the tempo line and special
// slots only tempo.
bool MidiEditSpecAppliesTo(const MIDIEDITSPEC& spec, int16_t staff, bool specialSlot);

// A ramp of change smoothly is set up: the step made non-zero and given the direction of the change, the steps
// counted.
void StartMidiEditRamp(MIDIEDITSPEC& spec);

// The next point of a ramp from the span's start (time base + the ramp's own time), before limit; kEndOfMeasure
// when the ramp is done. The ramp's value moves to the point's.
int32_t NextRampPoint(MIDIEDITSPEC& spec, int32_t limit, int32_t base);

// The parts a beat divides into: a composite meter's own; 2 for a plain beat, 2^(n+1) - 1 for one of n dots.
int BeatSubdivisions(const TimeSig& sig, int16_t beat);
// Where a position lies in its beat: MidiNoteTarget::kDownbeat, kOnBeat, kSubdivision, or 0; the beat's duration.
int16_t ClassifyBeatPosition(const TimeSig& sig, int32_t position, int32_t& beatDuration);

// A tempo change stored in the measure in position order, one at the same position replaced; its index, -1 when
// refused.
int InsertTempoDef(const TempoChangeRecord& change, int16_t measure);
// Every tempo change whose measure and position lie in the region; true when one was there.
bool DeleteTempoDefsInRegion(const SCVREGION& region);
// The tempo changes of a measure, by incident. A change loads into a cleared record; a save with kAppendTempoChange
// in the incident appends and answers the new incident (-1 when refused); saves and deletions tell playback.
inline constexpr uint16_t kAppendTempoChange = 0x8000;
int CountTempoChanges(int16_t measure);
bool LoadTempoChange(TempoChangeRecord& change, int16_t measure, int incident);
int SaveTempoChange(const TempoChangeRecord& change, int16_t measure, uint16_t incident);
bool DeleteTempoChange(int16_t measure, int incident);
// Every tempo change of the measure; true when one was there.
bool DeleteTempoChangesOfMeasure(int16_t measure);
// Every tempo change of the current part; true when one was there.
bool DeleteAllTempoChanges();
// The tempo changes of a measure replaced by those of another (a measure copy); true when the measure has changes
// now. Playback is told when the measure's changes changed.
bool CopyTempoChanges(int16_t from, int16_t to);
// A MIDI datum stored in the staff measure in position order; one of the same kind at the same position replaced.
bool InsertMidiExpression(const MidiExprs& datum, int16_t staff, int16_t measure);

// The tempo of a stored change in hundredths of beats per minute of the measure's beat.
int32_t TempoChangeHundredths(const TempoChangeRecord& change, const TimeSig& sig);
// The tempo playback has at the point in its first pass, in hundredths of beats per minute of the measure's beat;
// 0 when the point cannot be reached.
int32_t TempoInForceHundredths(int16_t measure, int32_t position);
// Whether a MIDI datum is of the status kind (and, for controllers, of the controller), and the value it holds:
// a controller's value, the pitch wheel's 14 bits, the program number, the pressure.
bool MidiDatumIsKind(const MidiExprs& datum, int16_t status, int16_t controller);
int32_t MidiDatumValue(const MidiExprs& datum);

// One note of an entry, by its id.
struct MidiNoteRef {
    int32_t entry = 0;
    int16_t noteId = 0;
    bool operator==(const MidiNoteRef&) const = default;
};
// What an edit inside a region is held to: with notesOnly only the listed notes; with originGiven the span origin
// at the region's first measure (a smooth change measured from a point before it).
struct MidiEditLimits {
    bool notesOnly = false;
    std::vector<MidiNoteRef> notes;
    bool originGiven = false;
    int32_t origin = 0;
    bool Holds(int32_t entry, int16_t noteId) const;
};

// The edit applied to the data of the whole region (inside the caller's undo step), measure by measure; for change
// smoothly the edit's span origin advances along the region. Set to writes its value at the region's start in every
// measure, or, for a time span of the MIDI window (limits with an origin and no notes), in the span's first measure
// only. Whether anything was changed.
bool ApplyMidiToolFunction(const SCVREGION& region, MidiToolFunction& spec, const MidiEditLimits* limits = nullptr);
// The edit's kind of data deleted in the region (note data: the edited fields set to 0).
bool ClearMidiToolData(const SCVREGION& region, const MidiToolFunction& spec, const MidiEditLimits* limits = nullptr);
// The edit's kind of data of a source measure of the region copied over the data of the target measure, slot for
// slot from the target slot.
bool CopyMidiToolData(const SCVREGION& source, int16_t sourceMeasure, int16_t targetSlot, int16_t targetMeasure,
                      const MIDIEDITSPEC& spec);
