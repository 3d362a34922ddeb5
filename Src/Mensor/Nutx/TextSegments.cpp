/*
 * Searches and edits a block's sorted segment list and the line list laid over it, and answers
 * questions about extent, damage and hit testing. Both lists search by binary search, so edits
 * must leave segment starts and line entries ascending. A line entry is the index of its first
 * segment, and a line runs up to the next entry. Coordinates are stored in sub-units but compared
 * and returned mostly in whole MVPU, after rounding.
 */
#include "Mensor/Nutx/TextSegments.h"

#include <algorithm>
#include <limits>

// Division truncates toward zero, so half a unit is added with the sign of v: 32 gives 1, 31 gives
// 0, -32 gives -1.
int32_t SubUnitsToMVPU(int32_t v) {
    if (v == kEmptyLow || v == kEmptyHigh)
        return v;
    return v >= 0 ? (v + 32) / 64 : (v - 32) / 64;
}

// Shifting as unsigned keeps negative input well defined: -2 gives -128. The magnitude must stay
// below 33554432, which would itself shift into kEmptyHigh.
int32_t MVPUToSubUnits(int32_t v) {
    if (v == kEmptyLow || v == kEmptyHigh)
        return v;
    return static_cast<int32_t>(static_cast<uint32_t>(v) << kSubUnitShift);
}

TEXTSEGMENT TEXTSEGMENT::FromMVPU(int32_t start, int32_t left, int32_t top, int32_t right, int32_t bottom,
                                  int32_t baseline) {
    TEXTSEGMENT s;
    s.start = start;
    s.left = MVPUToSubUnits(left);
    s.top = MVPUToSubUnits(top);
    s.right = MVPUToSubUnits(right);
    s.bottom = MVPUToSubUnits(bottom);
    s.baseline = baseline;
    return s;
}

RECT TEXTSEGMENT::RectMVPU() const {
    return RECT{SubUnitsToMVPU(left), SubUnitsToMVPU(top), SubUnitsToMVPU(right), SubUnitsToMVPU(bottom)};
}

int TEXT_SEGMENT_LIST::FindSegment(int32_t index, bool first) const {
    const int n = GetSize();
    if (n == 0)
        return -1;
    const int32_t key = std::max(index, 0);
    const TEXTSEGMENT* begin = GetPointer(0);
    // The first segment starting after the key; the one before it is the last at or before the key.
    const TEXTSEGMENT* after =
        std::upper_bound(begin, begin + n, key, [](int32_t k, const TEXTSEGMENT& s) { return k < s.start; });
    // With starts 0, 5, 5, 9 and key 5, after is index 3 and found is 2; first then steps back to
    // 1. A key before the first start gives -1.
    int found = static_cast<int>(after - begin) - 1;
    if (found < 0)
        return -1;
    if (first)
        while (found > 0 && begin[found - 1].start == begin[found].start)
            --found;
    return found;
}

const TEXTSEGMENT* TEXT_SEGMENT_LIST::SegmentHolding(int32_t index) const {
    return GetPointer(FindSegment(index, true));
}

int TEXT_SEGMENT_LIST::AppendSegment(int32_t start, int32_t left, int32_t top, int32_t right, int32_t bottom,
                                     int32_t baseline) {
    return Append(TEXTSEGMENT::FromMVPU(start, left, top, right, bottom, baseline));
}

int TEXT_SEGMENT_LIST::AppendSegments(int n, const TEXTSEGMENT* segments) {
    if (n <= 0 || !segments)
        return -1;
    return AppendN(n, segments);
}

bool TEXT_SEGMENT_LIST::InsertSegments(int i, int n, const TEXTSEGMENT* segments) {
    if (i < 0 || n <= 0)
        return false;
    const int old = GetSize();
    if (i > old && !SetSize(i))
        return false;
    if (segments)
        return InsertAt(i, n, segments);
    SCVLIST<TEXTSEGMENT> fresh;
    if (!fresh.SetSize(n, true))
        return false;
    // Each element is assigned explicitly, so the inserted segments carry the inverted empty
    // rectangle of a default segment.
    for (int k = 0; k < n; ++k)
        fresh[k] = TEXTSEGMENT();
    return InsertAt(i, n, fresh.GetPointer(0));
}

bool TEXT_SEGMENT_LIST::DeleteSegments(int i, int n) {
    if (!Holds(i))
        return false;
    // A count reaching past the end is cut to the tail; a count of zero or less removes nothing
    // and still succeeds.
    n = std::min(n, GetSize() - i);
    return n <= 0 || RemoveRange(i, n);
}

void TEXT_SEGMENT_LIST::ShiftStarts(int32_t position, int32_t delta) {
    if (delta == 0 || GetSize() == 0)
        return;
    int from = 0;
    if (position >= 0) {
        // The segment holding the position keeps its start; only those after it move. A position
        // before the first start moves nothing, while a negative one moves every segment.
        const int holder = FindSegment(position, false);
        if (holder < 0)
            return;
        from = holder + 1;
    }
    for (int i = from; i < GetSize(); ++i) {
        TEXTSEGMENT& s = (*this)[i];
        // The clamp keeps the starts sorted when text is removed: with starts 0, 10, 20, position
        // 12 and delta -15, the last start becomes 12, not 5.
        s.start = std::max(int32_t{s.start} + delta, position);
    }
}

int32_t TEXT_SEGMENT_LIST::SetLineBottom(int from, int to, bool compute, int32_t value) {
    from = std::max(from, 0);
    to = std::min(to, GetSize() - 1);
    if (from > to)
        return value;
    if (compute) {
        // kEmptyLow is the largest value, so any real bottom replaces it. An empty range has
        // already returned the caller's value, even with compute set.
        value = kEmptyLow;
        for (int i = from; i <= to; ++i)
            value = std::min(value, SubUnitsToMVPU((*this)[i].bottom));
    }
    // The bottoms lose their fraction here: a lowest bottom of 100 sub-units rounds to 2 and is
    // written back as 128.
    for (int i = from; i <= to; ++i)
        (*this)[i].bottom = MVPUToSubUnits(value);
    return value;
}

void TEXT_SEGMENT_LIST::Widest(int32_t& width, int32_t& left, int32_t& right) const {
    width = 0, left = kEmptyLow, right = kEmptyHigh;
    for (int i = 0; i < GetSize(); ++i) {
        const TEXTSEGMENT& s = (*this)[i];
        // The braces copy the packed field, because std::max takes references and the field may be
        // misaligned. An empty segment's sentinels leave left and right unchanged.
        width = std::max(width, int32_t{s.width});
        left = std::min(left, SubUnitsToMVPU(s.left));
        right = std::max(right, SubUnitsToMVPU(s.right));
    }
}

int32_t TEXT_SEGMENT_LIST::LastBottom() const {
    return GetSize() == 0 ? 0 : SubUnitsToMVPU((*this)[GetSize() - 1].bottom);
}

int32_t TEXT_SEGMENT_LIST::FirstTop() const {
    return GetSize() == 0 ? 0 : SubUnitsToMVPU((*this)[0].top);
}

void TEXT_SEGMENT_LIST::DamageRects(int from, int to, int32_t dx, int32_t dy, SCVLIST<RECT>& out,
                                    const RECT* clip) const {
    out.SetSize(0);
    from = std::max(from, 0);
    to = std::min(to, GetSize() - 1);
    for (int i = from; i <= to; ++i) {
        RECT r = (*this)[i].RectMVPU();
        r.left += dx, r.right += dx, r.top += dy, r.bottom += dy;
        // The clip applies after the move, so it is in the moved coordinates. Top is the larger y,
        // hence min for top and max for bottom. Empty rectangles are dropped only when a clip is
        // given.
        if (clip) {
            r.left = std::max(r.left, clip->left);
            r.right = std::min(r.right, clip->right);
            r.top = std::min(r.top, clip->top);
            r.bottom = std::max(r.bottom, clip->bottom);
            if (r.left >= r.right || r.bottom >= r.top)
                continue;
        }
        out.Append(r);
    }
}

bool TEXT_SEGMENT_LIST::Overlaps(const TEXTSEGMENT& segment, const RECT& rect) {
    const RECT s = segment.RectMVPU();
    // Strict comparisons: rectangles that merely share an edge do not overlap.
    return std::max(s.left, rect.left) < std::min(s.right, rect.right) &&
           std::max(s.bottom, rect.bottom) < std::min(s.top, rect.top);
}

int TEXT_LINE_LIST::LineOfSegment(int segment) const {
    const int n = GetSize();
    if (n == 0)
        return -1;
    const int key = std::max(segment, 0);
    const TEXTLINE* begin = GetPointer(0);
    return static_cast<int>(std::upper_bound(begin, begin + n, key) - begin) - 1;
}

int TEXT_LINE_LIST::LineEnd(int line) const {
    if (Holds(line + 1))
        return (*this)[line + 1];
    return segments ? segments->GetSize() : 0;
}

void TEXT_LINE_LIST::ShiftLines(int afterSegment, int32_t delta) {
    if (delta == 0)
        return;
    // The line containing afterSegment keeps its entry; a negative afterSegment shifts all lines.
    // Nothing is clamped, so delta must keep the entries ascending.
    const int from = afterSegment < 0 ? 0 : LineOfSegment(afterSegment) + 1;
    for (int i = std::max(from, 0); i < GetSize(); ++i)
        (*this)[i] += delta;
}

bool TEXT_LINE_LIST::FindLineAtPoint(POINT point, int& line, int& segment, TEXTSEGMENT* copy) const {
    line = -1, segment = -1;
    if (!segments || segments->GetSize() == 0 || GetSize() == 0)
        return false;
    const TEXT_SEGMENT_LIST& s = *segments;
    auto topOf = [&](int i) { return SubUnitsToMVPU(s[std::clamp(i, 0, s.GetSize() - 1)].top); };
    auto bottomOf = [&](int i) { return SubUnitsToMVPU(s[std::clamp(i, 0, s.GetSize() - 1)].bottom); };
    if (topOf((*this)[0]) < point.y) {
        line = 0;
    } else {
        for (int l = 0; l < GetSize(); ++l) {
            const int32_t boundary = l + 1 < GetSize() ? topOf((*this)[l + 1]) : bottomOf((*this)[l]);
            if (boundary < point.y) {
                line = l;
                break;
            }
        }
    }
    // A point at or below the last bottom takes the last segment, whatever its x.
    if (line < 0) {
        line = GetSize() - 1;
        segment = s.GetSize() - 1;
    } else {
        const int first = std::clamp<int>((*this)[line], 0, s.GetSize() - 1);
        const int end = std::min(LineEnd(line), s.GetSize());
        segment = first;
        // The last segment whose left is at or before the point wins; a point left of them all
        // keeps the line's first.
        for (int i = first + 1; i < end; ++i)
            if (SubUnitsToMVPU(s[i].left) <= point.x)
                segment = i;
    }
    if (copy)
        *copy = s[segment];
    return true;
}
