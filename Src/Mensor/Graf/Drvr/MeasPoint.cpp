/*
 * Steps a measure point forward and back, orders points, and intersects and measures ranges of
 * them. Both ends of a range belong to it, and the end-of-measure position stands for the whole
 * rest of a measure whatever its length.
 */
#include "Mensor/Graf/Drvr/MeasPoint.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"

#include <algorithm>

bool MeasPoint::Increment() {
    if (IsEmpty()) {
        meas = 1;
        return true;
    }
    // Stepping does not look at the measure's real length; only the end-of-measure position leads
    // on to the next measure.
    if (pos != kEndOfMeasure) {
        ++pos;
        return true;
    }
    if (meas >= kLastMeasPointMeasure)
        return false;
    ++meas;
    pos = 0;
    return true;
}

bool MeasPoint::Decrement() {
    if (IsEmpty()) {
        *this = {kLastMeasPointMeasure, kEndOfMeasure};
        return true;
    }
    if (pos > 0) {
        --pos;
        return true;
    }
    if (meas <= 1)
        return false;
    --meas;
    pos = kEndOfMeasure;
    return true;
}

int MeasPoint::Compare(const MeasPoint& a, const MeasPoint& b) {
    if (a.meas != b.meas)
        return a.meas < b.meas ? -1 : 1;
    if (a.pos != b.pos)
        return a.pos < b.pos ? -1 : 1;
    return 0;
}

bool MeasPointRange::Intersect(const MeasPointRange& a, const MeasPointRange& b, MeasPointRange* out) {
    // Ranges that share a single point still intersect, since the ends are inclusive.
    if (a.end < b.start || b.end < a.start)
        return false;
    if (out)
        *out = {std::max(a.start, b.start), std::min(a.end, b.end)};
    return true;
}

int32_t MeasPointRange::GetDuration() const {
    int64_t total = 0;
    const int32_t startPos = start.pos, endPos = end.pos;
    for (int32_t m = start.meas; m > 0 && m <= end.meas; ++m) {
        int32_t length = MSPEC(m).GetMeasureDuration(false);
        int32_t from = m == start.meas ? std::clamp(startPos, 0, length) : 0;
        // The end position itself counts, hence the added one: 1024 to 2047 in a measure of 4096
        // lasts 1024.
        int32_t to = m == end.meas && endPos != kEndOfMeasure ? std::min(endPos + 1, length) : length;
        total += std::max(0, to - from);
    }
    return static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX));
}
