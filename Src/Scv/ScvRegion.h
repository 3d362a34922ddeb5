#pragma once
// Selection regions: a range of staff slots of an instrument-use list and a range of measures with a start and an
// (inclusive) end position, the operations on them, and the program's current region, kept per document by the
// database with the part it was made in and converted to the current part when read.

#include "Mensor/File/SelectionRegion.h"
#include "Mensor/Graf/Drvr/MeasPoint.h"

#include <cstdint>

bool IsConsistent(const SCVMUSICPOINT& point);
// By measure, then position: -1, 0, 1.
int CompareMusicPoints(const SCVMUSICPOINT& a, const SCVMUSICPOINT& b);
void SwapBytes(SCVMUSICPOINT& point);

class ScvRegion {
public:
    ScvRegion() = default;
    explicit ScvRegion(const SCVREGION& r) : region(r) {}
    // In the list, from staff/measure/position to staff/measure/position; staves become their slots.
    ScvRegion(int16_t list, int16_t startStaff, int16_t startMeas, int32_t startPos, int16_t endStaff, int16_t endMeas,
              int32_t endPos);

    void SetRegion(int16_t list, int16_t startStaff, int16_t startMeas, int32_t startPos, int16_t endStaff,
                   int16_t endMeas, int32_t endPos);
    void SetIUList(int16_t list) { region.start.iuList = region.end.iuList = list; }
    void SetStart(int16_t slot, int16_t meas, int32_t pos);
    void SetEnd(int16_t slot, int16_t meas, int32_t pos);
    // From measure 1's first music position to the end of the last measure over every slot of the list; a special
    // list starts at slot 2 unless its placeholder is kept.
    void SetFullDocument(int16_t list, bool keepPlaceholder);
    bool ExtendToWholeMeasures();
    void Normalize();
    // Re-expresses the slots in another list through their staves.
    void MapToIUList(int16_t list);
    void DropSpecialSlots(bool toList0);
    // The region from a point over a duration, across measures.
    void SetFromPointAndDuration(const SCVMUSICPOINT& point, int32_t duration);

    // Whole measures over every ordinary slot of the list.
    void SelectAllStaves();
    // Widens the region by the staff's slot in the list and the whole measure (an empty region becomes it).
    void AddMeasure(int16_t list, int16_t staff, int16_t measure);
    // In page view, a region outside the system whose list it names moves to the page view's list.
    void MapToCurrentView();

    bool IsEmpty() const { return region.IsEmpty(); }
    bool IsValid() const;
    bool IsWholeMeasures() const;
    bool IsFullStaffWholeMeasures() const;
    bool GetSlotRange(int16_t& first, int16_t& last) const;
    int16_t GetFirstOrdinarySlot() const;
    int16_t GetStartInst() const;
    bool ContainsSlotAndMeasure(int16_t slot, int16_t measure) const;
    bool ContainsStaffAndMeasure(int16_t staff, int16_t measure) const;
    // The slot the start (end) staff has among the ordinary entries of another list; with nearest, when absent,
    // that of the nearest staff below (above) it in the score's order that the list holds.
    int16_t GetStartSlotIn(int16_t list, bool nearest) const;
    int16_t GetEndSlotIn(int16_t list, bool nearest) const;
    // Whether the slots of the list overlap the region's, both seen in the current view's list.
    bool OverlapsSlots(int16_t list, int16_t first, int16_t last) const;
    // Whether whole measures of the region, pasted at the point, fill every staff from the point's slot.
    bool FitsFullStaffTarget(const SCVMUSICPOINT& point, bool anyStaff) const;
    bool ContainsPoint(const SCVMUSICPOINT& point) const;
    bool OverlapsMeasureRange(int16_t first, int16_t last) const;
    bool ClipToMeasure(ScvRegion& out, int16_t measure) const;
    int32_t CalcSpanDuration() const;

    friend bool operator==(const ScvRegion& a, const ScvRegion& b) {
        return a.region.start == b.region.start && a.region.end == b.region.end;
    }

    SCVREGION region;
};

// Steps source and destination measures of a copy in an order that never overwrites a source measure before it is
// read; false (both 0) when the range is exhausted.
bool StepMeasureForCopy(int16_t sourceFirst, int16_t sourceLast, int16_t destinationFirst, int16_t& current,
                        int16_t& destination);

// The current region: raw as stored, or converted to the current part.
SCVREGION GetCurrentRegion(bool raw);
// Part -1 records the current part.
void SetCurrentRegion(const SCVREGION& region, int32_t part);
bool ClearCurrentRegion();
void AddMeasureToCurrentRegion(int16_t list, int16_t staff, int16_t measure);
// Unless the point lies in the current region, the region becomes the point's measure on its slot (true).
bool SelectMeasureAtPoint(const SCVMUSICPOINT& point, bool redraw);
bool IsCurrentRegionEmpty();
void SaveCurrentRegion();
void RestoreCurrentRegion();
// A region made in another part, seen in the current one.
SCVREGION ConvertRegionToCurrentPart(const SCVREGION& region, int16_t part);
