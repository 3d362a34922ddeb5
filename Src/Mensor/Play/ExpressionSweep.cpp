/*
 * Turns an executable shape into a list of timed level steps. Loading fetches the record, then its
 * sample list or, failing that, its shape's path; the making step fills in defaults, builds one
 * run of the curve and copies it once per repeat, shifted by a fixed period. Samples take
 * precedence over a path whenever there are any.
 */
#include "Mensor/Play/ExpressionSweep.h"

#include "Mensor/File/Records/Shape.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"

#include <algorithm>
#include <cmath>

namespace {

// An unset scale is 1:1 (high byte 1 over low byte 1); an unset sample rate one sample a staff space.
constexpr int16_t kUnitScale = 0x0101;
constexpr int16_t kUnitSampleRate = 1;
constexpr double kEighthNote = 512.0;
constexpr int kMaxSamples = 6;
// A curve runs no more often than this, with no more steps a run, and no step further away, so that a damaged
// record cannot flood the queue.
constexpr int kMostRuns = 32;
constexpr int kMostSteps = 1024;
constexpr double kFarthest = 1 << 24;

// High byte over low byte; 0 in either is taken as 1.
double ScaleRatio(int16_t scale) {
    // The scale is read as two unsigned bytes: 0x0302 gives 3 / 2 = 1.5, and 0x0300 gives 3 / 1.
    const int over = (static_cast<uint16_t>(scale) >> 8) & 0xFF, under = static_cast<uint16_t>(scale) & 0xFF;
    return static_cast<double>(over == 0 ? 1 : over) / (under == 0 ? 1 : under);
}

int32_t RoundSweepValue(double v) {
    // Clamped before rounding, so that huge products stay within int32 and the repeat offsets
    // added later do too.
    return static_cast<int32_t>(std::lround(std::clamp(v, -kFarthest, kFarthest)));
}

} // namespace

EXECSHAPEREC WithSweepDefaults(EXECSHAPEREC record) {
    if (record.timeScale == 0)
        record.timeScale = kUnitScale;
    if (record.levelScale == 0)
        record.levelScale = kUnitScale;
    if (record.sampleRate == 0)
        record.sampleRate = kUnitSampleRate;
    return record;
}

ExpressionSweep MakeExpressionSweep(const EXECSHAPEREC& stored, const std::vector<ShapeSegment>& path,
                                    const std::vector<int16_t>& samples) {
    const EXECSHAPEREC record = WithSweepDefaults(stored);
    const double time = ScaleRatio(record.timeScale), level = ScaleRatio(record.levelScale);
    const double rate = std::max<int>(1, record.sampleRate);
    // At least one MDUR, so that successive samples get distinct times even at a high rate or a
    // small scale.
    const double stepLength = std::max(1.0, kEighthNote * time / rate);
    std::vector<ExpressionSweep::Step> run;
    if (!samples.empty()) {
        for (size_t k = 0; k < samples.size(); ++k)
            run.push_back({RoundSweepValue(stepLength * static_cast<double>(k)), RoundSweepValue(samples[k] * level)});
    } else {
        const ShapePathBox box = ShapePathBounds(path);
        if (box.empty)
            return {};
        const double step = kStaffSpace / rate;
        // A path 60 MVPU wide at rate 1 has steps of 24, so count is 3 and x runs 0, 24, 48, 60,
        // the last held to the width. At 1:1 the times are 0, 512, 1024 and 1280. A path needing
        // more than kMostSteps is cut short, not sampled more coarsely.
        const int count = std::min(kMostSteps, static_cast<int>(std::ceil(box.Width() / step)));
        for (int k = 0; k <= count; ++k) {
            const double x = std::min(box.Width(), step * k);
            run.push_back({RoundSweepValue(x * kEighthNote * time / kStaffSpace),
                           RoundSweepValue(ShapePathHeightAt(path, box, box.left + x) * level)});
        }
    }
    ExpressionSweep sweep;
    sweep.sendsUnchanged = (record.flag & kSweepSendsUnchanged) != 0;
    const int runs = (record.flag & kSweepRunsOnce) ? 1 : std::clamp<int>(record.repeatCount, 1, kMostRuns);
    // One step length follows the last step, so a repeat does not start on top of it: a run ending
    // at 1280 with steps of 512 repeats every 1792. The run has at least one step here, since an
    // empty path has already returned.
    const int32_t period = run.back().time + RoundSweepValue(stepLength);
    for (int r = 0; r < runs; ++r)
        for (const ExpressionSweep::Step& s : run)
            sweep.steps.push_back({s.time + r * period, s.level});
    return sweep;
}

bool LoadExpressionSweep(uint16_t number, ExpressionSweep& sweep) {
    EXECSHAPEREC record;
    if (!LoadExecShapeRec(record, number))
        return false;
    std::vector<int16_t> samples;
    if (record.flag & EXECSHAPEREC::kHasSampleList) {
        EXECLIST list;
        for (int16_t i = 0; samples.size() < kMaxSamples && LoadOtherInci(OtherTag::SampleList, number, i, &list);
             ++i) {
            const int16_t* begin = list.values;
            // A 0 ends the list, so 10, 20, 0 gives two samples, and a list starting with 0 gives
            // none and leaves the curve to the shape's path.
            const int16_t* end = std::find(begin, begin + kMaxSamples, int16_t{0});
            samples.insert(samples.end(), begin, end);
            if (end != begin + kMaxSamples)
                break;
        }
        samples.resize(std::min<size_t>(samples.size(), kMaxSamples));
    }
    std::vector<ShapeSegment> path;
    Shape shape;
    if (samples.empty() && record.shapeID > 0 && shape.Load(static_cast<uint16_t>(record.shapeID)))
        path = ShapePathSegments(shape);
    // From here the caller's sweep is replaced even when the result is false; a missing record
    // leaves it untouched.
    sweep = MakeExpressionSweep(record, path, samples);
    return !sweep.steps.empty();
}
