/*
 * Writes a finished run into the score in three phases: notes as performance records, then tempo
 * events, then continuous events as MIDI expressions or technique actions. The preference modes
 * decide whether a computed value replaces, merges with or leaves alone what the score holds. A
 * stop by the user and a failed save travel separately: only the stop makes the final result
 * false, while a failed save shows an alert and ends its own phase. Records written before either
 * one stay in the score.
 */
#include "Scv/PlugIns/VivenzaPlayback/engine/SavePerformance.h"

#include "Scv/PlugIns/Support/PdkApi.h"
#include "Scv/PlugIns/VivenzaPlayback/ScoreRecords.h"
#include "Scv/PlugIns/VivenzaPlayback/VivenzaPlayback.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/ContinuousEvents.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/Progress.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/TechniqueActions.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/TempoMap.h"
#include "Scv/PlugIns/VivenzaPlayback/instruments/InstrumentTable.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace vzp {
namespace {

constexpr uint32_t kAlertStyle = 64;
// Divisors for the spacing of progress reports, not caps: 159 notes give a step of 1 and so 158
// reports.
constexpr int32_t kNoteSteps = 80, kContinuousSteps = 90;
constexpr int16_t kFirstNoteLead = 10;
constexpr int16_t kTempoResolution = 1000;
constexpr int32_t kFirstMeasureLead = 512;
// A signed bend of 14 bits; adding the centre maps it onto 0 to 16383.
constexpr int32_t kBendMost = 8191, kBendLeast = -8192, kBendCentre = 8192;

void Alert(HWND owner, StringId id) {
    char text[256] = {};
    pdk::LoadPlugInString(id, text, sizeof text);
    pdk::SX_AlertMessage(owner, kAlertStyle, 0, text, kVersion);
}

// True when the stored value is at least as far from zero as the computed one, so a tie keeps the
// stored one: -20 stays against 15, but 15 gives way to -20.
bool BothKept(int16_t existing, int16_t computed) {
    return std::abs(static_cast<int>(computed)) <= std::abs(static_cast<int>(existing));
}

// False means that a save was refused; a stop by the user returns true and is reported through
// goOn.
bool SaveNotes(PerformanceScore& score, HWND owner, bool& goOn) {
    ShowPassText(kSavingNotesText);
    const PreferenceBlock& prefs = score.prefSet.block;
    const int32_t n = score.NoteCount();
    const int32_t step = n / kNoteSteps;
    if (prefs.velocityMode == DataMode::kNoEffect && prefs.startStopMode == DataMode::kNoEffect)
        return true;
    // With both modes on ignore, no stored value can reach the output, so the load for each note
    // is skipped.
    const bool bothIgnore = prefs.velocityMode == DataMode::kIgnore && prefs.startStopMode == DataMode::kIgnore;
    // Notes count from 1; index 0 stands for no note.
    for (int32_t i = 1; i < n; ++i) {
        if (step == 0 || i % step == 0) {
            goOn = StepProgress(1.0f);
            if (!goOn)
                return true;
        }
        if (!score.ChordSounds(i))
            continue;
        const PerfNote& note = score.GetNote(i);
        int16_t key[kKeyWords] = {};
        // The entry number fills the first words of the key and the chord index the third, so each
        // note of a chord has its own record.
        std::memcpy(key, &note.entryNumber, sizeof note.entryNumber);
        key[2] = note.chordIndex;
        int16_t record[5] = {};
        bool existing = false;
        if (!bothIgnore) {
            int32_t size = sizeof record;
            existing = pdk::SX_LoadEData(kPerformanceTag, key, record, &size, kVersion) != 0;
        }
        // These starting values survive for a mode of no effect: the stored value, or zero where
        // the note had no record.
        int16_t velocity = record[4], start = record[1], stop = record[2];
        if (prefs.velocityMode == DataMode::kIgnore || (prefs.velocityMode == DataMode::kIncorporate && !existing))
            velocity = note.velocityShift;
        else if (prefs.velocityMode == DataMode::kIncorporate)
            velocity = BothKept(record[4], note.velocityShift) ? record[4] : note.velocityShift;
        if (prefs.startStopMode == DataMode::kIgnore || (prefs.startStopMode == DataMode::kIncorporate && !existing)) {
            start = note.startShift;
            stop = note.stopShift;
        } else if (prefs.startStopMode == DataMode::kIncorporate) {
            // Merged starts meet halfway, rounded towards zero: a stored 20 and a computed -10
            // give 5. Stops are not averaged; the larger shift wins.
            start = static_cast<int16_t>((record[1] + note.startShift) / 2);
            stop = BothKept(record[2], note.stopShift) ? record[2] : note.stopShift;
        }
        // This comes after the merge, so it also raises a stored start: -6 becomes 10 on a note at
        // the very start of the score's first measure.
        if (note.measure == score.firstMeasure && note.position == 0 && start < kFirstNoteLead)
            start = kFirstNoteLead;
        const int16_t out[5] = {note.noteId, start, stop, note.pitchShift, velocity};
        if (!pdk::SX_SaveEData(kPerformanceTag, key, out, sizeof out, kVersion)) {
            Alert(owner, kNotesRefusedMessage);
            return false;
        }
    }
    return true;
}

void SaveTempo(PerformanceScore& score, HWND owner) {
    if (score.prefSet.block.tempoMode == DataMode::kNoEffect)
        return;
    int16_t previous = 0, incident = 0;
    // One outranking event anywhere switches all the run's own changes to absolute values.
    const bool hostTempoKnown = std::any_of(score.tempoEvents.begin(), score.tempoEvents.end(),
                                            [](const PerfEvent& e) { return (e.flags & TempoFlag::kOutranks) != 0; });
    int32_t before = kDefaultTempo;
    for (const PerfEvent& e : score.tempoEvents) {
        if (e.kind != 1)
            continue;
        // Numbering restarts behind the records kept in the new measure. This relies on the events
        // being grouped by measure; a measure met again later would reuse its numbers.
        if (e.measure != previous)
            incident = score.KeptTempoRecords(e.measure);
        previous = e.measure;
        if (e.extra != 0)
            continue;
        TempoRecord record{e.position, e.value, kTempoResolution, TempoForm::kRelative};
        if ((e.flags & TempoFlag::kMade) && hostTempoKnown) {
            record.value = HostTempoValue(e.value, e.unit);
            record.form = 0;
        } else if (e.flags & TempoFlag::kMade) {
            // Without the document's tempo the run measured from the assumed one: each change is written as its
            // share of the tempo before it, so that the document's tempo stays the base.
            const int32_t tempo = std::max(e.unit * e.value / kTempoUnit, 1);
            record.value = tempo * kTempoResolution / before;
            before = tempo;
        }
        if (!(e.flags & TempoFlag::kFromHost))
            record.form |= TempoForm::kByRun;
        if (!SaveTempoRecord(e.measure, incident, record)) {
            Alert(owner, kDiskFullMessage);
            return;
        }
        ++incident;
    }
}

// False only for a stop by the user; a failed save ends the loop but returns true.
bool SaveContinuous(PerformanceScore& score, HWND owner) {
    ShowPassText(kSavingContinuousText);
    const int32_t n = ContinuousEventCount(score);
    const int32_t step = std::max(n / kContinuousSteps, 1);
    for (int32_t r = 0; r < n; ++r) {
        if (r % step == 0 && !StepProgress(1.0f))
            return false;
        const PerfEvent& e = *ContinuousEventInOrder(score, r);
        if (e.slot <= 0 || e.measure > score.region.endMeasure)
            continue;
        // Technique events go through their own actions and write no MIDI message here.
        if (e.kind == ContinuousKind::kTechnique) {
            ApplyTechniqueActions(score, e, score.SlotStaff(e.slot));
            continue;
        }
        MidiMessage message;
        if (!ContinuousMessage(score, e, message))
            continue;
        int32_t position = e.position;
        const int32_t ms = score.prefSet.block.anticipationMs;
        // Events up to position 512 of the region's first measure keep their place, since moving
        // them earlier could push them out of the region.
        if (e.kind != 21 && ms != 0 && !(e.flags & EventFlag::kNoAnticipation) &&
            (e.measure > score.region.startMeasure || position > kFirstMeasureLead))
            position -= AnticipationEdu(score, e.measure, position, ms);
        // The score's own expressions, taken into the run, are written back as the user's.
        if (e.kind != ContinuousKind::kRaw)
            message.status = static_cast<int16_t>(message.status | kStatusByRun);
        // An event played early enough to fall before its measure is written at the end of the measure before.
        const ScorePoint at = NormalisedPoint(score, e.measure, position);
        MidiExpressionRecord record{at.position, message.status, message.data1, message.data2};
        if (!AppendMidiExpression(score.SlotStaff(e.slot), at.measure, record)) {
            Alert(owner, kDiskFullMessage);
            return true;
        }
    }
    return true;
}

} // namespace

int32_t HostTempoValue(int32_t value, int32_t unit) {
    // Dividing by 60 first drops the fraction: 120 at unit 512 gives 1024, then 67108. The 64-bit
    // product is needed because a quotient of 32768 or more times 65536 overflows 32 bits.
    return static_cast<int32_t>(static_cast<int64_t>(unit) * value / 60 * 65536 / 1000);
}

// On false the message is left untouched and the caller skips the event.
bool ContinuousMessage(const PerformanceScore& score, const PerfEvent& e, MidiMessage& m) {
    // Pairs of event kind and controller number. Kinds 11 and 12 select a registered parameter and
    // 13 and 14 set its data, so the selection has to be sent first.
    static const struct {
        int16_t kind;
        int16_t controller;
    } kControllers[] = {{6, 91},  {7, 64},   {8, 10},   {9, ControllerNumber::kExpression},
                        {10, 12}, {11, 101}, {12, 100}, {13, 6},
                        {14, 38}, {15, 1},   {17, 21},  {18, 22},
                        {19, 23}};
    const auto value = static_cast<int16_t>(e.value);
    switch (e.kind) {
    case 3: {
        if (score.prefSet.block.continuousDataMode == DataMode::kNoEffect)
            return false;
        const uint32_t family = score.SlotInstrument(e.slot).familyWord;
        // Timpani and unpitched percussion are scaled down: 127 becomes 110 and 64 becomes 55.
        const bool drum = UniversalInstrumentProperty::IsTimpaniOrUnpitched(family);
        // The run's levels go out as expression: the channel volume is the mixer's, whose fader stays heard.
        m = {0xB0, ControllerNumber::kExpression, static_cast<int16_t>(drum ? value * 110 / 127 : value)};
        return true;
    }
    case 4: {
        // The low seven bits go first: no bend is 8192, sent as 0 and 64, and the highest bend is
        // sent as 127 and 127. Without the clamp, larger values would wrap round.
        const int32_t bend = std::clamp<int32_t>(e.value, kBendLeast, kBendMost) + kBendCentre;
        m = {0xE0, static_cast<int16_t>(bend & 0x7F), static_cast<int16_t>(bend >> 7 & 0x7F)};
        return true;
    }
    case 5:
        m = {0xD0, value, 0};
        return true;
    case 20:
        m = {0xC0, value, static_cast<int16_t>(e.endValue)};
        return true;
    case 21:
        // The event carries its own status in `ref`, so any message type passes through unchanged.
        m = {static_cast<int16_t>(e.ref), value, static_cast<int16_t>(e.endValue)};
        return true;
    default:
        for (const auto& c : kControllers)
            if (c.kind == e.kind) {
                m = {0xB0, c.controller, value};
                return true;
            }
        return false;
    }
}

bool SavePerformance(PerformanceScore& score, HWND owner) {
    bool goOn = true;
    // A stop here does not skip the later phases; it is remembered in goOn and only turns the
    // final result false.
    SaveNotes(score, owner, goOn);
    SaveTempo(score, owner);
    const bool continued = SaveContinuous(score, owner);
    return goOn && continued;
}

} // namespace vzp
