// The drum-groove plug-in's rules that need no host: the groove's length, the meter match, the repetitions, the rests
// of a slash measure, the cutting of slash assignments and the groove folder's names.

#include "Scv/PlugIns/Notation/GrooveMaker/GrooveMaker.h"

#include "Platform/Win32/CharCase.h"

#include <algorithm>

namespace groove {
namespace {

constexpr int32_t kShortLastMeasurePercent = 70;
constexpr int32_t kQuarterMdur = 1024;
constexpr int16_t kCompoundBeatsAbove = 5;

bool IsPowerOfTwo(int32_t n) {
    return n > 0 && (n & (n - 1)) == 0;
}

} // namespace

// A last measure whose final drum hit falls before 70 percent of it is taken as a tail and left
// out. With 1920 ticks a measure, a hit at 1300 gives 67 and drops the measure, while one at 1344
// gives 70 and keeps it. A groove of one measure is not shortened to nothing.
int32_t GrooveLength(const GrooveReadResult& read) {
    int32_t length = read.lastDrumMeasure;
    const int32_t perMeasure = read.timeSignature.ticksPerMeasure;
    if (perMeasure > 0 && int64_t{read.lastDrumTick} * 100 / perMeasure < kShortLastMeasurePercent && length > 1)
        --length;
    return length;
}

// Both lengths are compared in units of 1024 to the quarter, and the beat counts must agree after
// two allowances. A score of 2 beats of 1536 matches a 6/8 file because 1536 is no power of two,
// so the beat becomes 3 times 2, that is 6.
bool MetersMatch(int16_t beats, int16_t beatDuration, const GrooveReadResult& read) {
    if (read.division <= 0)
        return false;
    int32_t d = beatDuration, s = beats, f = read.timeSignature.numerator;
    const int64_t scoreDuration = int64_t{beats} * beatDuration;
    const int64_t fileDuration = int64_t{read.timeSignature.ticksPerMeasure} * kQuarterMdur / read.division;
    if (s != f) {
        if (!IsPowerOfTwo(d)) {
            d /= 3;
            // A simple meter may count in beats twice or half as long: 2 beats of 2048 match a 4/4
            // file, as both last 4096.
            s *= 3;
        } else if (s == 2 * f || 2 * s == f) {
            f = s;
        }
    }
    return scoreDuration == fileDuration && s == f;
}

// The repetitions are rounded up and the last one is clipped to the region: measures 1 to 10 with
// length 4 give 1-4, 5-8 and 9-10. An empty region or a length below 1 gives no slices.
std::vector<MeasureSlice> ImportSlices(int16_t first, int16_t last, int32_t length) {
    std::vector<MeasureSlice> slices;
    if (length < 1 || last < first)
        return slices;
    const int32_t measures = last - first + 1;
    const int32_t repetitions = std::max<int32_t>(1, (measures + length - 1) / length);
    int32_t start = first;
    for (int32_t i = 0; i < repetitions; ++i, start += length)
        slices.push_back(
            {static_cast<int16_t>(start), static_cast<int16_t>(std::min<int32_t>(start + length - 1, last))});
    return slices;
}

// Six beats of 512 become two rests of 1536, but three beats of 512 stay three rests, since
// compound grouping starts above 5 beats.
BeatRests RestsOfMeasure(int16_t beats, int32_t beatDuration) {
    if (beats > kCompoundBeatsAbove && beats % 3 == 0)
        return {beats / 3, beatDuration * 3};
    return {beats, beatDuration};
}

bool operator<(const ScorePoint& a, const ScorePoint& b) {
    return a.measure != b.measure ? a.measure < b.measure : a.position < b.position;
}

bool operator<=(const ScorePoint& a, const ScorePoint& b) {
    return !(b < a);
}

ScorePoint JustBefore(const ScoreRange& range) {
    if (range.start.position != 0)
        return {range.start.measure, range.start.position - 1};
    return {static_cast<int16_t>(range.start.measure - 1), kMeasureEnd};
}

ScorePoint JustAfter(const ScoreRange& range) {
    if (range.end.position == kMeasureEnd)
        return {static_cast<int16_t>(range.end.measure + 1), 0};
    return {range.end.measure, range.end.position + 1};
}

// Both ranges include their end points. Containment is tested first, so the trim tests below see
// partial overlaps. Cutting measures 7-8 out of 5-12 leaves 5-6 in before and 9-12 in after.
CutResult CutOutOf(const ScoreRange& existing, const ScoreRange& range, ScoreRange& before, ScoreRange& after) {
    before = after = existing;
    if (range.start <= existing.start && existing.end <= range.end)
        return CutResult::Delete;
    if (existing.start < range.start && range.end < existing.end) {
        before.end = JustBefore(range);
        after.start = JustAfter(range);
        return CutResult::Split;
    }
    if (existing.start <= range.start && range.start <= existing.end && existing.end <= range.end) {
        before.end = JustBefore(range);
        return CutResult::TrimEnd;
    }
    if (range.start <= existing.start && existing.start <= range.end && range.end <= existing.end) {
        // The remainder goes into before here too, so a caller handles both trims alike; after
        // matters for Split.
        before.start = JustAfter(range);
        return CutResult::TrimStart;
    }
    return CutResult::Keep;
}

bool IsListedGroove(const std::string& fileName) {
    return fileName.size() > sizeof kGrooveExtension - 1 && fileName != kTempFileName &&
           EndsWithNoCaseAscii(fileName, kGrooveExtension);
}

std::string GrooveName(const std::string& fileName) {
    // The name without its last four characters (the extension).
    constexpr size_t kExtension = sizeof kGrooveExtension - 1;
    // A shorter name is returned whole, because the subtraction would wrap around in size_t.
    return fileName.size() >= kExtension ? fileName.substr(0, fileName.size() - kExtension) : fileName;
}

} // namespace groove
