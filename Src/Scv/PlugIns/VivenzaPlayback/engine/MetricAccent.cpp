/*
 * Computes how the meter bends a performance: a continuous curve that shifts the start and stop of
 * notes, and a step table that changes the velocity of notes on the beats. Both take the meter
 * from the beat groups of a measure, pairs of count and duration, where a second pair marks a
 * composite meter with its own branch. ApplyMetricAccent uses the curve in timing mode and the
 * tables in velocity mode, and adds its results to the shifts a note already has, so a second call
 * with the same mode adds them again.
 */
#include "Scv/PlugIns/VivenzaPlayback/engine/MetricAccent.h"

#include "Scv/PlugIns/VivenzaPlayback/engine/NoteQueries.h"
#include "Scv/PlugIns/VivenzaPlayback/instruments/DeviceDetection.h"
#include "Scv/PlugIns/VivenzaPlayback/instruments/InstrumentTable.h"

#include <cmath>

namespace vzp {
namespace {

// The curve's values around each beat of a simple meter of one to four beats, and of the waltz feel.
constexpr int16_t kBeatAccents[5][10] = {{-85, 85, -15, 0, 0, 0, 0, 0, 0, 0},
                                         {-85, 85, 45, 70, -15, 85, 0, 0, 0, 0},
                                         {-85, 105, 50, 75, 40, 50, -15, 0, 0, 0},
                                         {-85, 105, 60, 85, 30, 75, 20, 40, -15, 0},
                                         {85, -85, -105, -90, 30, 105, -55, 55, 0, 0}};
constexpr int16_t kGroupAccents[4] = {-85, 85, -15, 0};
constexpr int kWaltzRow = 4;
constexpr int kLongestSimpleMeter = 4;
constexpr int kGroupPairs = 6;
constexpr int32_t kBeatUnit = 1024;
// The three stretches of a beat: around the beat, between the beats, just before the next one.
constexpr int32_t kAroundBeat = 64, kBeforeNextBeat = 960;
// A rhythmicFeel or rhythmicAccents setting of 60 applies the values as they stand; 30 halves
// them.
constexpr int32_t kFeelScale = 60;
constexpr uint16_t kShortSyncopations = 1 << 0, kWaltzFeel = 1 << 12;
constexpr uint32_t kUnaccentedNote = 0x80000;
constexpr uint32_t kNoMetricAccent = 0x02000008 | 0x5C;
constexpr uint32_t kNoMetricAccentPass = 0x00800000;
constexpr uint32_t kStressedNote = 0x80000000;
constexpr uint16_t kAfterGraceFlag = 0x0100;
constexpr int16_t kLatestAfterGrace = 8;

const int16_t* BeatGroups(const PerformanceScore& score, int16_t measure) {
    // The meter is read from the region's first slot whatever slot the note is on.
    return score.GetCell(score.region.startSlot, measure).beatGroups;
}

// The accent of a note on the position (1024 a beat) of a simple meter of `beats`.
int32_t SimpleMeterAccent(int16_t beats, int32_t m, bool syncopations) {
    // Rows are chosen by the number of beats, so row 0 is only a filler. The third beat of a plain
    // four-beat measure has 8, the second and fourth 4.
    static const int32_t kPlain[5][4] = {{0}, {8}, {12, 8}, {12, 4, 8}, {12, 4, 8, 4}};
    static const int32_t kSyncopated[5][4] = {{0}, {8}, {12, 8}, {4, 4, 8}, {4, 8, 4, 8}};
    // Only a note exactly on a beat gets an accent.
    if (beats < 1 || beats > kLongestSimpleMeter || m < 0 || m % kBeatUnit != 0)
        return 0;
    const int32_t beat = m / kBeatUnit;
    if (beat >= beats)
        return 0;
    const auto& table = syncopations ? kSyncopated : kPlain;
    return table[static_cast<size_t>(beats)][static_cast<size_t>(beat)];
}

// The note right before i in its slot, layer and measure is a grace note that leads straight into it.
bool AfterLeadingGrace(const PerformanceScore& score, int32_t i) {
    const PerfNote& note = score.GetNote(i);
    // Goes back to the first note of the chord, so all its notes look at the same predecessor and
    // get the same answer.
    const int32_t first = i - note.chordIndex;
    if (first <= 1)
        return false;
    const PerfNote& before = score.GetNote(first - 1);
    return before.slot == note.slot && before.layer == note.layer && before.measure == note.measure &&
           (before.entryFlags & EntryBit::kGrace) && (before.entryFlags2 & kAfterGraceFlag);
}

} // namespace

int16_t AccentCurve(const PerformanceScore& score, int16_t measure, int32_t position) {
    if (score.prefSet.block.startStopMode == DataMode::kNoEffect || score.settings.rhythmicFeel == 0)
        return 0;
    // A point before the barline belongs to the previous measure; measure 1 has none, so the end
    // of measure 1 is taken instead.
    if (position < 0) {
        if (measure - 1 > 0) {
            --measure;
            position += score.MeasureDuration(measure);
        } else {
            measure = 1;
            position = score.MeasureDuration(1);
        }
    }
    const int16_t* groups = BeatGroups(score, measure);
    const int16_t* values = nullptr;
    int32_t d = 0;
    if (groups[2] != 0) {
        int32_t sum = 0, count = 0, duration = 0;
        for (int pair = 0; pair < kGroupPairs; ++pair) {
            count = groups[2 * pair];
            // Finds the group that holds the position, with sum as its start. A count of 0 means
            // the position lies behind the last group, and the curve is then 0.
            duration = groups[2 * pair + 1];
            if (count == 0 || sum + count * duration > position)
                break;
            sum += count * duration;
        }
        // A group shorter than 1024 would make the integer divisor below 0.
        if (count == 0 || duration == 0 || count * duration < kBeatUnit)
            return 0;
        // Scales the offset by the length of the group: after a group of 1024, position 2048 in a
        // group of 2048 gives (2048 - 1024) / 2 = 512.
        d = static_cast<int32_t>((position - sum) / static_cast<double>(count * duration / kBeatUnit));
        values = kGroupAccents;
    } else {
        int16_t beats = groups[0];
        const int16_t beatDuration = groups[1];
        if (beats < 1 || beats > kLongestSimpleMeter || beatDuration <= 0)
            return 0;
        int row = beats - 1;
        if ((score.settings.optionFlags & kWaltzFeel) && beats == 3 && (beatDuration == 1024 || beatDuration == 512))
            row = kWaltzRow;
        // Stretches the position to 1024 a beat: with beats of 512, position 1280 becomes 2560,
        // which is beat 2 with an offset of 512.
        const double o = position / (beatDuration / static_cast<double>(kBeatUnit));
        const auto t = static_cast<int32_t>(o / kBeatUnit);
        d = static_cast<int32_t>(o - kBeatUnit * t);
        // Four values are read from column 2t on, so the last of them must stay within the ten
        // columns.
        if (t < 0 || 2 * t + 3 >= 10)
            return 0;
        values = &kBeatAccents[row][2 * t];
    }
    double g, f, e, h;
    if (d < kAroundBeat) {
        // This stretch begins 64 before the beat, so an offset of 0 is already halfway through it;
        // the first half was covered by the last stretch of the beat before.
        g = values[0], f = values[1], e = -kAroundBeat, h = kAroundBeat;
    } else if (d < kBeforeNextBeat) {
        g = values[1], f = values[2], e = kAroundBeat, h = kBeforeNextBeat;
    } else {
        g = values[2], f = values[3], e = kBeforeNextBeat, h = kBeatUnit + kAroundBeat;
    }
    const double x = d - e, w = h - e;
    // A cubic that starts at g, ends at f and is level at both ends, so adjoining stretches meet
    // without a kink. On the downbeat of a four-beat measure, x is 64 of 128 between -85 and 105,
    // which gives 10.
    const double curve = x * x * x * (2 * g - 2 * f) / (w * w) / w + x * x * 3 * (f - g) / (w * w) + g;
    return static_cast<int16_t>(std::trunc(score.settings.rhythmicFeel * curve / kFeelScale));
}

void ApplyMetricAccent(PerformanceScore& score, int32_t i, uint32_t mode,
                       const UniversalInstrumentProperty& instrument) {
    if (i <= 0 || i >= score.NoteCount())
        return;
    const PerfNote& seen = score.GetNote(i);
    // A grace note is left out entirely when velocity mode is requested, even if timing mode is
    // requested with it.
    if (((seen.entryFlags & EntryBit::kGrace) && (mode & MetricMode::kVelocity)) || (seen.noteFlags & kUnaccentedNote))
        return;
    const bool libraryVoice = UsesBellacoreLibrary(instrument) && (instrument.familyWord & Family::kSustaining);
    const int32_t md = score.MeasureDuration(seen.measure);
    if (mode & MetricMode::kTiming) {
        int32_t early = seen.position < md ? AccentCurve(score, seen.measure, seen.position) : 0;
        const int32_t end = seen.position + seen.duration;
        // The stop is left off the curve if the note reaches the barline or the same pitch
        // follows.
        const int32_t late =
            end < md && !FollowedBySamePitch(score, i, false) ? AccentCurve(score, seen.measure, end) : 0;
        // Limits only a shift above 8; smaller and negative ones pass unchanged.
        if (early > kLatestAfterGrace && (AfterLeadingGrace(score, i) || (score.hostPrefFlags & 1)))
            early = kLatestAfterGrace;
        PerfNote& note = score.NoteAt(i);
        note.startShift = static_cast<int16_t>(note.startShift + early);
        // The stop moves back by 1 even where the curve gives nothing.
        note.stopShift = static_cast<int16_t>(note.stopShift + late - 1);
    }
    // The swung accents of the jazz feel belong to the sample library that plays them, which this platform lacks.
    if (!(mode & MetricMode::kVelocity))
        return;
    PerfNote& note = score.NoteAt(i);
    // Long notes get no accent: in a measure of 4096 the limit is 2730, so a note of 2048 can have
    // one and a note of 3072 cannot.
    if ((note.noteFlags & kNoMetricAccent) || note.duration >= 2 * md / 3 || (note.passFlags & kNoMetricAccentPass))
        return;
    int32_t a = 0;
    if (note.noteFlags & kStressedNote) {
        // A stressed note has a fixed accent that replaces the one from its place in the measure.
        a = libraryVoice ? 16 : 10;
    } else {
        const int16_t* groups = BeatGroups(score, note.measure);
        if (groups[2] != 0) {
            int32_t sum = 0;
            a = note.position == 0 ? 12 : 0;
            for (int pair = 0; pair < kGroupPairs && a == 0 && groups[2 * pair] != 0; ++pair) {
                // The sum is the start of the next group: with groups of 1536 and 1024, a note at
                // 1536 gets 4, while the downbeat has its 12 already and skips the loop.
                sum += groups[2 * pair] * groups[2 * pair + 1];
                if (note.position == sum)
                    a = 4;
            }
        } else {
            int16_t beats = groups[0];
            int32_t unit = groups[1];
            const bool syncopations = (score.settings.optionFlags & kShortSyncopations) != 0;
            // Two beats of 2048 are counted as four of 1024, so that the second and fourth
            // quarters can take the stronger accents of the syncopated table.
            if (syncopations && beats == 2 && unit == 2048) {
                beats = 4;
                unit = kBeatUnit;
            }
            if (unit > 0)
                a = SimpleMeterAccent(beats, note.position * kBeatUnit / unit, syncopations);
        }
        // Inside a legato the accent from the meter is dropped, and half of the velocity shift the
        // note already has takes its place: a shift of 20 becomes 30 at a setting of 60.
        if ((note.noteFlags & NoteFlag::kLegatoMiddle) && !libraryVoice)
            a = note.velocityShift * 50 / 100;
    }
    // Integer division drops small results: an accent of 12 at a setting of 30 adds 6, but one of
    // 4 at a setting of 10 adds nothing.
    note.velocityShift = static_cast<int16_t>(note.velocityShift + a * score.settings.rhythmicAccents / kFeelScale);
}

} // namespace vzp
