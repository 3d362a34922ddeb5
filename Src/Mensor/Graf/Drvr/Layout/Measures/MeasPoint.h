#pragma once
// A point of the score's time line (measure, position in MDUR; the position kEndOfMeasure stands for the end of
// the measure) and a range of two such points, both ends inclusive. (0, 0) is the empty point.

#include "Mensor/File/Stores/SelectionRegion.h"

#include <cstdint>

constexpr int16_t kLastMeasPointMeasure = 0x7FFF;

#pragma pack(push, 1)
struct MeasPoint {
    int16_t meas = 0;
    int32_t pos = 0;

    bool IsEmpty() const { return meas == 0 && pos == 0; }
    static MeasPoint FromMusicPoint(const SCVMUSICPOINT& p) { return {p.meas, p.duraPos}; }
    // n measures earlier; a measure below 1 gives (1, 0) and false.
    bool SubtractMeasures(int16_t n);
    // One MDUR forward: (0, 0) becomes (1, 0), the end of a measure the start of the next; false at the end of
    // the piece.
    bool Next();
    // One MDUR back: (0, 0) becomes the end of the piece, the start of a measure the end of the one before; false
    // at the start of the piece.
    bool Prev();
    // d MDUR forward across measure ends (a negative d moves back); with exact the last MDUR of a measure becomes
    // its end. Whether the point changed.
    bool MoveForward(int32_t d, bool exact);
    // d MDUR back across measure starts (a negative d moves forward); without exact one MDUR before a measure's
    // start is the previous measure's end. False when the move stopped at the start of the piece.
    bool MoveBack(int32_t d, bool exact);
    bool StepForward() { return MoveForward(1, false); }
    bool StepBack() { return MoveBack(1, false); }
    // By measure, then position: -1, 0, 1.
    static int Compare(const MeasPoint& a, const MeasPoint& b);

    friend bool operator==(const MeasPoint& a, const MeasPoint& b) { return a.meas == b.meas && a.pos == b.pos; }
    friend bool operator<(const MeasPoint& a, const MeasPoint& b) { return Compare(a, b) < 0; }
    friend bool operator<=(const MeasPoint& a, const MeasPoint& b) { return Compare(a, b) <= 0; }
};

struct MeasPointRange {
    MeasPoint start;
    MeasPoint end;

    static MeasPointRange WholePiece() { return {{1, 0}, {kLastMeasPointMeasure, kEndOfMeasure}}; }
    static MeasPointRange FromRegion(const SCVREGION& region) {
        return {MeasPoint::FromMusicPoint(region.start), MeasPoint::FromMusicPoint(region.end)};
    }
    // The range of d MDUR from the start.
    static MeasPointRange FromStartAndLength(const MeasPoint& start, int32_t d);
    bool IsEmpty() const { return start.IsEmpty() && end.IsEmpty(); }
    bool Contains(const MeasPoint& p) const { return start <= p && p <= end; }
    // b lies wholly within a.
    static bool Contains(const MeasPointRange& a, const MeasPointRange& b) {
        return a.start <= b.start && b.end <= a.end;
    }
    // False when the two ranges do not meet; otherwise the later start and the earlier end go to out (if given).
    static bool Intersect(const MeasPointRange& a, const MeasPointRange& b, MeasPointRange* out);
    // The region's range intersected with inOut, kept in inOut.
    static bool IntersectRegion(const SCVREGION& region, MeasPointRange& inOut);
    // b starts right after a ends.
    static bool IsFollowedBy(const MeasPointRange& a, const MeasPointRange& b);
    // The earlier start to the later end; whether the two overlap or follow each other.
    static bool Union(const MeasPointRange& a, const MeasPointRange& b, MeasPointRange& out);
    // When p lies after the start and not after the end: out takes p to the end, this range ends right before p.
    bool SplitAt(const MeasPoint& p, MeasPointRange& out);
    // Files of the other byte order.
    void SwapBytes();
    // The measure durations from the start to the end measure, less the start position, the end measure cut after
    // the end position unless it runs to the end.
    int32_t GetDuration() const;

    friend bool operator==(const MeasPointRange& a, const MeasPointRange& b) {
        return a.start == b.start && a.end == b.end;
    }
    friend bool operator!=(const MeasPointRange& a, const MeasPointRange& b) { return !(a == b); }
    // By start measure, start position, end measure, end position.
    friend bool operator<(const MeasPointRange& a, const MeasPointRange& b) {
        const int c = MeasPoint::Compare(a.start, b.start);
        return c != 0 ? c < 0 : MeasPoint::Compare(a.end, b.end) < 0;
    }
    friend bool operator<=(const MeasPointRange& a, const MeasPointRange& b) { return !(b < a); }
    friend bool operator>(const MeasPointRange& a, const MeasPointRange& b) { return b < a; }
};
#pragma pack(pop)
static_assert(sizeof(MeasPoint) == 6);
static_assert(sizeof(MeasPointRange) == 12);
