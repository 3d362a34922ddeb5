#pragma once
// The layout of a formatted text block: the pieces of text placed in its frame (segments, sorted by their first
// text index) and the lines that group consecutive segments. Positions are in 1/64 MVPU relative to the block's
// origin, page y up; the baseline is in whole MVPU.

#include "Mensor/Util/ScvList.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>

// Sentinels of an empty rectangle, kept as they are by every conversion.
inline constexpr int32_t kEmptyLow = 0x7FFFFFFF;
inline constexpr int32_t kEmptyHigh = INT32_MIN;
inline constexpr int32_t kSubUnitShift = 6; // 1/64 MVPU

// 1/64 MVPU to whole MVPU, halves away from zero; sentinels kept.
int32_t SubUnitsToMVPU(int32_t v);
// numerator / denominator, halves away from zero; 0 for a zero denominator.
inline int32_t DivideRounded(int64_t numerator, int64_t denominator) {
    if (denominator == 0)
        return 0;
    const int64_t twice = 2 * numerator;
    return static_cast<int32_t>((twice + (twice >= 0 ? denominator : -denominator)) / (2 * denominator));
}
// Whole MVPU to 1/64 MVPU; sentinels kept.
int32_t MVPUToSubUnits(int32_t v);

namespace SegmentFlag {
inline constexpr int16_t TextEnded = 0x0001;
inline constexpr int16_t EndedByCR = 0x0002;
} // namespace SegmentFlag

#pragma pack(push, 1)
struct TEXTSEGMENT {
    int32_t start = 0;
    int32_t left = kEmptyLow;
    int32_t top = kEmptyHigh;
    int32_t right = kEmptyHigh;
    int32_t bottom = kEmptyLow;
    int32_t baseline = 0;
    int32_t width = 0;
    int16_t gapCount = 0;
    int16_t whiteCount = 0;
    int16_t flags = 0;

    // From whole MVPU values; width, counts and flags 0.
    static TEXTSEGMENT FromMVPU(int32_t start, int32_t left, int32_t top, int32_t right, int32_t bottom,
                                int32_t baseline);
    // The rectangle in whole MVPU.
    RECT RectMVPU() const;
    bool operator==(const TEXTSEGMENT&) const = default;
};
#pragma pack(pop)
static_assert(sizeof(TEXTSEGMENT) == 34, "a segment is its ten packed fields");

using TEXTLINE = int32_t;

// One horizontal span of a frame at a height, whole MVPU.
struct TEXTISECT {
    int32_t left = 0;
    int32_t right = 0;
};
using TEXT_SPAN_LIST = SCVLIST<TEXTISECT>;

class TEXT_SEGMENT_LIST : public SCVLIST<TEXTSEGMENT> {
public:
    // The last segment starting at or before max(index, 0); of several with that start the first or the last.
    int FindSegment(int32_t index, bool first) const;
    const TEXTSEGMENT* SegmentHolding(int32_t index) const;
    bool SegmentAt(int i, TEXTSEGMENT& out) const { return GetCopy(i, &out); }
    int32_t NextSegmentStart(int i) const { return Holds(i + 1) ? (*this)[i + 1].start : -1; }
    int AppendSegment(int32_t start, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t baseline);
    int AppendSegments(int n, const TEXTSEGMENT* segments);
    // An index past the end fills the gap with default segments; a null source inserts default segments.
    bool InsertSegments(int i, int n, const TEXTSEGMENT* segments);
    bool DeleteSegments(int i, int n);
    void ShiftStarts(int32_t position, int32_t delta);
    // Over from..to (cut to the list): every bottom becomes value (the lowest rounded bottom when compute).
    int32_t SetLineBottom(int from, int to, bool compute, int32_t value);
    // Widest width (1/64 MVPU), least left and greatest right (whole MVPU).
    void Widest(int32_t& width, int32_t& left, int32_t& right) const;
    int32_t LastBottom() const;
    int32_t FirstTop() const;
    // The rectangles of segments from..to in whole MVPU, moved and cut to the clip (empty ones dropped).
    void DamageRects(int from, int to, int32_t dx, int32_t dy, SCVLIST<RECT>& out, const RECT* clip) const;
    static bool Overlaps(const TEXTSEGMENT& segment, const RECT& rect);
};

class TEXT_LINE_LIST : public SCVLIST<TEXTLINE> {
public:
    TEXT_LINE_LIST() = default;
    // Entries only: each list stays bound to the segments of its own owner.
    TEXT_LINE_LIST(const TEXT_LINE_LIST& other) : SCVLIST<TEXTLINE>(other) {}
    TEXT_LINE_LIST& operator=(const TEXT_LINE_LIST& other) {
        SCVLIST<TEXTLINE>::operator=(other);
        return *this;
    }
    ~TEXT_LINE_LIST() override { segments = nullptr; }

    void Bind(TEXT_SEGMENT_LIST* list) { segments = list; }
    TEXT_SEGMENT_LIST* Segments() const { return segments; }
    int LineOfSegment(int segment) const;
    const TEXTLINE* LineEntryOfSegment(int segment) const { return GetPointer(LineOfSegment(segment)); }
    // One past the last segment of a line.
    int LineEnd(int line) const;
    void ShiftLines(int afterSegment, int32_t delta);
    // A point relative to the origin (whole MVPU): the line and segment that hold it; false without segments.
    bool FindLineAtPoint(POINT point, int& line, int& segment, TEXTSEGMENT* copy) const;

private:
    TEXT_SEGMENT_LIST* segments = nullptr;
};
