/*
 * Moves points along the score's time line and combines ranges of them. Next and Prev step through
 * bare positions and cross a measure only at kEndOfMeasure or position 0, without asking for
 * durations; MoveForward and MoveBack walk the real measure durations. The range functions rely on
 * both ends being inclusive and use Next and Prev to find the neighbouring point.
 */
#include "Mensor/Graf/Drvr/Layout/Measures/MeasPoint.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"

#include <algorithm>
#include <cstddef>

bool MeasPoint::Next() {
    if (IsEmpty()) {
        meas = 1;
        return true;
    }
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

bool MeasPoint::Prev() {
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

namespace {

// The count of non-negative 32-bit positions; a sum beyond them carries into the next measure.
constexpr int64_t kPositionSpan = int64_t(1) << 31;

// The measure's duration; for a measure that does not exist the one used before, or at first that of the last
// measure. 0 when there is none.
int32_t DurationForWalk(int measure, int32_t& previous) {
    // The caller keeps previous over one walk, starting from 0, so that a walk past the last
    // measure goes on with the last known duration.
    if (MSPEC::MeasureExists(measure))
        previous = MSPEC(measure).GetMeasureDuration(false);
    else if (previous == 0 && MSPEC::CountMeasures() > 0)
        previous = MSPEC(MSPEC::CountMeasures()).GetMeasureDuration(false);
    return previous;
}

} // namespace

bool MeasPoint::MoveForward(int32_t d, bool exact) {
    if (d == 0)
        return false;
    // INT32_MIN has no positive counterpart, so it is refused before the negation.
    if (d < 0)
        return d != INT32_MIN && MoveBack(-d, exact);
    const MeasPoint before = *this;
    int64_t position = int64_t(pos) + d;
    if (position > INT32_MAX && meas < kLastMeasPointMeasure) {
        ++meas;
        position -= kPositionSpan;
    }
    pos = static_cast<int32_t>(std::min<int64_t>(position, INT32_MAX));
    int32_t previous = 0;
    // With measures of 4096, position 3000 moved by 2000 gives 5000, which becomes 904 in the next
    // measure. A measure without a duration ends the walk, as it would never use up the position.
    while (meas < kLastMeasPointMeasure) {
        int32_t length = DurationForWalk(meas, previous);
        if (length <= 0)
            break;
        // In a measure of 4096, exact turns position 4095 into kEndOfMeasure.
        if (exact && pos == length - 1) {
            pos = kEndOfMeasure;
            break;
        }
        if (pos < (exact ? length - 1 : length))
            break;
        ++meas;
        pos -= length;
    }
    // Clamping in the last measure can leave the point where it was.
    return !(*this == before);
}

bool MeasPoint::MoveBack(int32_t d, bool exact) {
    if (d == 0)
        return false;
    if (d < 0)
        return d != INT32_MIN && MoveForward(-d, exact);
    int32_t previous = 0;
    int64_t position = pos;
    // The end mark is no real position, so counting back starts from the last MDUR, length - 1.
    if (pos == kEndOfMeasure)
        position = int64_t(DurationForWalk(meas, previous)) - 1;
    position -= d;
    while (position < 0) {
        // Running out of measures moves the point to (1, 0); the old point is not kept.
        if (--meas < 1) {
            *this = {1, 0};
            return false;
        }
        // One MDUR back from (3, 0) gives the end of measure 2; with exact it gives 4095 in a
        // measure of 4096.
        if (!exact && position == -1) {
            pos = kEndOfMeasure;
            return true;
        }
        int32_t length = DurationForWalk(meas, previous);
        if (length < 1) {
            *this = {1, 0};
            return false;
        }
        position += length;
    }
    pos = static_cast<int32_t>(position);
    return true;
}

bool MeasPoint::SubtractMeasures(int16_t n) {
    // Computed in 32 bits, so that a large n gives a value below 1 and does not wrap.
    const int32_t m = int32_t{meas} - n;
    if (m < 1) {
        *this = {1, 0};
        return false;
    }
    meas = static_cast<int16_t>(m);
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
    if (a.end < b.start || b.end < a.start)
        return false;
    // The new range is built in full before it is assigned, so out may point to a or b, as
    // IntersectRegion does.
    if (out)
        *out = {std::max(a.start, b.start), std::min(a.end, b.end)};
    return true;
}

bool MeasPointRange::IntersectRegion(const SCVREGION& region, MeasPointRange& inOut) {
    return Intersect(FromRegion(region), inOut, &inOut);
}

// A range ending at (2, kEndOfMeasure) is followed by (3, 0); one ending at the plain last
// position of measure 2 is not.
bool MeasPointRange::IsFollowedBy(const MeasPointRange& a, const MeasPointRange& b) {
    MeasPoint after = a.end, before = b.start;
    return (after.Next() && after == b.start) || (before.Prev() && before == a.end);
}

bool MeasPointRange::Union(const MeasPointRange& a, const MeasPointRange& b, MeasPointRange& out) {
    const bool joined = Intersect(a, b, nullptr) || IsFollowedBy(a, b);
    // Set even when the ranges are apart, and then it spans the gap.
    out = {std::min(a.start, b.start), std::max(a.end, b.end)};
    return joined;
}

bool MeasPointRange::SplitAt(const MeasPoint& p, MeasPointRange& out) {
    // A split at the start is refused, as nothing would remain before p.
    if (!(start < p && p <= end))
        return false;
    out = {p, end};
    end = p;
    end.Prev();
    return true;
}

void MeasPointRange::SwapBytes() {
    // Measure (16 bits) and position (32 bits) of each end, each value reversed in place.
    auto* bytes = reinterpret_cast<unsigned char*>(this);
    // Relies on the 1-byte packing: the values lie at bytes 0, 2, 6 and 8.
    for (size_t at : {offsetof(MeasPointRange, start), offsetof(MeasPointRange, end)}) {
        std::reverse(bytes + at, bytes + at + sizeof(int16_t));
        std::reverse(bytes + at + sizeof(int16_t), bytes + at + sizeof(MeasPoint));
    }
}

// With measures of 4096, 100 MDUR from (1, 0) end at position 99, and 4096 reach (2, 0), which
// Prev turns into the end of measure 1.
MeasPointRange MeasPointRange::FromStartAndLength(const MeasPoint& start, int32_t d) {
    MeasPointRange range{start, start};
    range.end.MoveForward(d, true);
    if (range.end.pos != kEndOfMeasure)
        range.end.Prev();
    return range;
}

int32_t MeasPointRange::GetDuration() const {
    int64_t total = 0;
    // Copies, because std::clamp and std::min take references and the packed members may be
    // misaligned.
    const int32_t startPos = start.pos, endPos = end.pos;
    // m is 32 bits wide so that it can pass measure 32767 and end the loop; an empty start gives
    // 0.
    for (int32_t m = start.meas; m > 0 && m <= end.meas; ++m) {
        int32_t length = MSPEC(m).GetMeasureDuration(false);
        int32_t from = m == start.meas ? std::clamp(startPos, 0, length) : 0;
        // The end position is inclusive, hence + 1: from (1, 1024) to (2, 1023) in measures of
        // 4096 is 3072 + 1024 = 4096.
        int32_t to = m == end.meas && endPos != kEndOfMeasure ? std::min(endPos + 1, length) : length;
        total += std::max(0, to - from);
    }
    return static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX));
}
