/*
 * Loads small data records through SX_LoadEData and turns them into values for the playback model.
 * Beat groups travel as a flat array of six count and duration pairs, and a zero count ends the
 * list. A plain meter becomes one pair that is normalised and then split if its count is
 * irregular; a composite meter is read as upper and lower elements, paired off group by group and
 * only normalised. No state is kept here between calls.
 */
#include "Scv/PlugIns/VivenzaPlayback/engine/NoteLoaders.h"

#include "Scv/PlugIns/Support/PdkApi.h"
#include "Scv/PlugIns/VivenzaPlayback/ScoreRecords.h"
#include "Scv/PlugIns/VivenzaPlayback/VivenzaPlayback.h"

#include <cstring>

namespace vzp {
namespace {

constexpr uint32_t kUpperMeterTag = 0x6F745455;
constexpr uint32_t kLowerMeterTag = 0x6F74544C;
constexpr uint32_t kOptionBlock13 = 0x6F743133;
constexpr uint32_t kOptionBlock39 = 0x6F743339;
constexpr int16_t kOptionCmper = static_cast<int16_t>(0xFFFE);
constexpr uint16_t kCompositeBeats = 0x80, kCompositeDuration = 0x40;
constexpr int kElements = 6, kIncidents = 6, kGroups = 6;
// A fraction of this size is one whole beat: 15360 on a beat of 1024 gives 1024 * 15360 / 30720 =
// 512.
constexpr int32_t kFractionUnit = 30720;
constexpr int32_t kShortenedPercent = 60;
constexpr uint32_t kShortenedByData = 0x100000;
constexpr int kSpecBeats = 2, kSpecBeatDuration = 3, kSpecFlags = 4;

struct UpperElement {
    int16_t count = 0, fraction = 0, groupStart = 0;
};
struct LowerElement {
    int16_t duration = 0, groupStart = 0;
};

bool LoadIncident(uint32_t tag, int16_t id, int16_t incident, int16_t (&words)[6]) {
    int16_t key[kKeyWords] = {id, incident};
    int32_t size = sizeof words;
    return pdk::SX_LoadEData(tag, key, words, &size, kVersion) != 0;
}

void SetGroup(int16_t (&groups)[12], int j, int16_t count, int16_t duration) {
    groups[2 * j] = count;
    groups[2 * j + 1] = duration;
}

// Gathers short beats into longer ones without changing the group's total length: 6 of 512 become
// 2 of 1536, and 4 of 256 become 2 of 512. Each group is rewritten at most once, and the walk ends
// at the first zero count.
void Normalise(int16_t (&groups)[12]) {
    for (int j = 0; j < kGroups && groups[2 * j] != 0; ++j) {
        int16_t& n = groups[2 * j];
        int16_t& d = groups[2 * j + 1];
        const bool small = d == 512 || d == 256 || d == 128;
        if (small && (n == 3 || n == 6 || n == 9 || n == 12)) {
            n = static_cast<int16_t>(n / 3);
            d = static_cast<int16_t>(d * 3);
        } else if (small && (n == 2 || n == 4 || n == 8 || n == 10)) {
            n = static_cast<int16_t>(n / 2);
            d = static_cast<int16_t>(d * 2);
        } else if (d == 1024 && (n == 6 || n == 9 || n == 12)) {
            n = static_cast<int16_t>(n / 3);
            d = 3072;
        } else if (d == 1024 && n == 8) {
            n = 4;
            d = 2048;
        } else if (d == 2048 && n == 6) {
            n = 3;
            d = 4096;
        }
    }
}

void SplitIrregular(int16_t (&groups)[12]) {
    // Copied first, because the first SetGroup overwrites the pair that the later ones are
    // computed from.
    const int16_t n = groups[0], d = groups[1];
    const auto times = [d](int k) { return static_cast<int16_t>(k * d); };
    if (n == 5) {
        SetGroup(groups, 0, 1, times(3));
        SetGroup(groups, 1, 1, times(2));
    } else if (n == 7) {
        SetGroup(groups, 0, 1, times(2));
        SetGroup(groups, 1, 1, times(2));
        SetGroup(groups, 2, 1, times(3));
    } else if (n > 9 && n != 12) {
        const int h = n % 2 ? (n - 1) / 2 : n / 2;
        SetGroup(groups, 0, 1, times(h));
        SetGroup(groups, 1, 1, times(h));
        if (n % 2)
            SetGroup(groups, 2, 1, d);
    }
}

} // namespace

void PlainBeatGroups(int16_t beats, int16_t beatDuration, int16_t (&groups)[12]) {
    std::memset(groups, 0, sizeof groups);
    SetGroup(groups, 0, beats, beatDuration);
    // Normalising comes first, so the split sees the final count: 10 of 512 becomes 5 of 1024,
    // then 1 of 3072 and 1 of 2048.
    Normalise(groups);
    SplitIrregular(groups);
}

bool LoadBeatGroups(MeasureCell& cell) {
    // Cleared before the load, so a cell whose record fails keeps no groups from an earlier call.
    cell.measureDuration = 0;
    std::memset(cell.beatGroups, 0, sizeof cell.beatGroups);
    uint8_t spec[26] = {};
    if (!LoadMeasureSpec(cell.measure, spec))
        return false;
    int16_t words[13];
    std::memcpy(words, spec, sizeof words);
    // With a composite flag set, the matching word is no longer a count or a duration but the id
    // its element records are loaded by.
    const int16_t beats = words[kSpecBeats], beatDuration = words[kSpecBeatDuration];
    const auto flags = static_cast<uint16_t>(words[kSpecFlags]);
    const bool upperComposite = flags & kCompositeBeats, lowerComposite = flags & kCompositeDuration;
    if (!upperComposite && !lowerComposite) {
        PlainBeatGroups(beats, beatDuration, cell.beatGroups);
        return beats > 0;
    }
    UpperElement upper[kElements];
    LowerElement lower[kElements];
    // A record holds two upper elements of three words, so three records fill all six; elements
    // that are not loaded stay zero and end the walk below.
    for (int16_t i = 0; upperComposite && i < kIncidents / 2; ++i) {
        int16_t w[6];
        if (!LoadIncident(kUpperMeterTag, beats, i, w))
            break;
        upper[2 * i] = {w[0], w[1], w[2]};
        upper[2 * i + 1] = {w[3], w[4], w[5]};
    }
    for (int16_t i = 0; lowerComposite && i < kIncidents / 3; ++i) {
        int16_t w[6];
        if (!LoadIncident(kLowerMeterTag, beatDuration, i, w))
            break;
        lower[3 * i] = {w[0], w[1]};
        lower[3 * i + 1] = {w[2], w[3]};
        lower[3 * i + 2] = {w[4], w[5]};
    }
    int u = 0, l = 0, j = 0;
    // Each pass takes one group of lower elements as the beat and one group of upper elements as
    // the counts on it. The first element of a group is taken whatever its groupStart says, so
    // each pass moves on.
    while (u < kElements && l < kElements && j < kGroups) {
        SetGroup(cell.beatGroups, j, 0, 0);
        if ((lowerComposite && lower[l].duration == 0) ||
            (upperComposite && upper[u].count == 0 && upper[u].fraction == 0))
            break;
        int32_t beat = beatDuration;
        if (lowerComposite) {
            beat = 0;
            for (int first = l; l < kElements && lower[l].duration != 0 && (l == first || !lower[l].groupStart); ++l)
                beat += lower[l].duration;
        }
        if (upperComposite) {
            for (int first = u; u < kElements && j < kGroups && (upper[u].count != 0 || upper[u].fraction != 0) &&
                                (u == first || !upper[u].groupStart);
                 ++u, ++j) {
                // Without a positive count, the element is a single beat cut to its fraction.
                if (upper[u].count > 0)
                    SetGroup(cell.beatGroups, j, upper[u].count, static_cast<int16_t>(beat));
                else
                    SetGroup(cell.beatGroups, j, 1, static_cast<int16_t>(beat * upper[u].fraction / kFractionUnit));
            }
        } else {
            SetGroup(cell.beatGroups, j++, beats, static_cast<int16_t>(beat));
        }
    }
    Normalise(cell.beatGroups);
    return j > 0;
}

void MarkShortenedByPerformanceData(const PerformanceScore& score, PerfNote& note) {
    // A zero duration must leave here, since it divides the percentage below.
    if (score.prefSet.block.startStopMode == DataMode::kIgnore || note.duration == 0)
        return;
    int16_t key[kKeyWords] = {};
    std::memcpy(key, &note.entryNumber, sizeof note.entryNumber);
    key[2] = note.chordIndex;
    int16_t record[5] = {};
    int32_t size = sizeof record;
    if (!pdk::SX_LoadEData(kPerformanceTag, key, record, &size, kVersion))
        return;
    // For a duration of 1024, a change of -410 gives 61400 / 1024 = 59 and marks the note; -409
    // gives 60 and does not.
    const int32_t kept = (note.duration + record[2]) * 100 / note.duration;
    if (kept < kShortenedPercent) {
        note.passFlags |= kShortenedByData;
        note.lengthPercent = static_cast<int16_t>(kept);
    }
}

bool MakeInitialTempoEntry(PerfEvent& event) {
    event = PerfEvent{};
    int16_t block39[6] = {}, block13[6] = {};
    if (!LoadIncident(kOptionBlock39, kOptionCmper, 0, block39) ||
        !LoadIncident(kOptionBlock13, kOptionCmper, 0, block13) || block39[3] <= 0 || block13[1] <= 0)
        return false;
    event.measure = 1;
    event.position = 0;
    event.value = block39[3];
    event.unit = block13[1];
    event.kind = 1;
    event.flags = TempoFlag::kOutranks | TempoFlag::kMade;
    return true;
}

} // namespace vzp
