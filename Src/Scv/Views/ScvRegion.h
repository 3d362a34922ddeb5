#pragma once
// Selection regions: a range of staff slots of an instrument-use list and a range of measures with a start and an
// (inclusive) end position, the operations on them, and the program's current region, kept per document by the
// database with the part it was made in and converted to the current part when read.

#include "Mensor/File/Stores/SelectionRegion.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasPoint.h"

#include <cstdint>
#include <vector>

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
    int16_t GetIUList() const { return region.start.iuList; }
    int16_t GetStartSlot() const { return region.start.iuSlot; }
    int16_t GetStartMeas() const { return region.start.meas; }
    int32_t GetStartDuraPos() const { return region.start.duraPos; }
    int16_t GetEndSlot() const { return region.end.iuSlot; }
    int16_t GetEndMeas() const { return region.end.meas; }
    int32_t GetEndDuraPos() const { return region.end.duraPos; }
    void SetStartSlot(int16_t slot) { region.start.iuSlot = slot; }
    void SetStartMeas(int16_t meas) { region.start.meas = meas; }
    void SetStartDuraPos(int32_t pos) { region.start.duraPos = pos; }
    void SetEndSlot(int16_t slot) { region.end.iuSlot = slot; }
    void SetEndMeas(int16_t meas) { region.end.meas = meas; }
    void SetEndDuraPos(int32_t pos) { region.end.duraPos = pos; }
    SCVMUSICPOINT GetStartPoint() const { return region.start; }
    // The end slot, measure and position with the region's list.
    SCVMUSICPOINT GetEndPoint() const {
        return {region.start.iuList, region.end.iuSlot, region.end.meas, region.end.duraPos};
    }
    // The two points, not the anchors.
    void CopyPointsTo(SCVREGION& out) const {
        out.start = region.start;
        out.end = region.end;
    }
    void SwapBytes();
    void SetStart(int16_t slot, int16_t meas, int32_t pos);
    void SetEnd(int16_t slot, int16_t meas, int32_t pos);
    // From measure 1's first music position to the end of the last measure over every slot of the list; a special
    // list starts at slot 2 unless its placeholder is kept.
    void SetFullDocument(int16_t list, bool keepPlaceholder);
    // SetFullDocument in the list of the current view (the page view's, or the one the scroll views show).
    void SetFullDocumentForView(bool keepPlaceholder);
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
    // Whether whole measures of the region, pasted at the point, replace whole measures of every ordinary staff (with
    // force, also at a measure's first music position on any staff).
    bool CanPasteAsStack(const SCVMUSICPOINT& point, bool force) const;
    bool ContainsPoint(const SCVMUSICPOINT& point) const;
    bool OverlapsMeasureRange(int16_t first, int16_t last) const;
    // This region becomes the source restricted to one of its measures: the source's start position is kept only in
    // its first measure, its end position only in its last, else the whole measure. False (unchanged) when the
    // measure lies outside the source.
    bool RestrictToMeasure(const ScvRegion& source, int16_t measure);
    bool ClipToMeasure(ScvRegion& out, int16_t measure) const { return out.RestrictToMeasure(*this, measure); }
    int32_t CalcSpanDuration() const;

    // The keyboard's growing and shrinking of the region (Shift with the arrow keys): by one slot, by one measure
    // (Ctrl) or by one entry start over the region's staves. A region one slot tall or one measure wide grows on
    // the other side instead of collapsing, and its anchor flips. False when refused (the region unchanged).
    bool MoveTopUp(int n);
    bool MoveBottomDown(int n);
    void MoveBottomUp();
    void MoveTopDown();
    bool MoveEndMeasureForward(int n);
    bool MoveEndMeasureBack(int n);
    bool MoveStartMeasureBack(int n);
    bool MoveStartMeasureForward(int n);
    bool StepEndForward();
    void StepEndBack();
    bool StepStartBack();
    void StepStartForward();

    // The score's special list: its first slot and its number of slots; false when the list has no slot.
    static bool GetScoreListSlotRange(int16_t& list, int16_t& first, int16_t& last);

    friend bool operator==(const ScvRegion& a, const ScvRegion& b) {
        return a.region.start == b.region.start && a.region.end == b.region.end;
    }

    SCVREGION region;
};

// Steps source and destination measures of a copy in an order that never overwrites a source measure before it is
// read; false (both 0) when the range is exhausted.
bool StepMeasureForCopy(int16_t sourceFirst, int16_t sourceLast, int16_t destinationFirst, int16_t& current,
                        int16_t& destination);

// The sorted start positions of the entries of a staff measure (all layers) as last drawn; the hit reports register
// where they keep them. Without a finder, or for a staff measure not drawn, the list is empty.
using DrawnEntryPositionsFinder = void (*)(uint16_t list, int16_t slot, int16_t measure,
                                           std::vector<int32_t>& positions);
DrawnEntryPositionsFinder SetDrawnEntryPositionsFinder(DrawnEntryPositionsFinder finder);
// The first drawn entry position of the point's staff measure after the point (kEndOfMeasure when none), and the
// last before it (the measure's first music position when none).
int32_t NextEntryPosition(const SCVMUSICPOINT& point);
int32_t PrevEntryPosition(const SCVMUSICPOINT& point);

// The eight point fields are 0.
inline bool IsMensorRegionEmpty(const SCVREGION& region) {
    return region.IsEmpty();
}
// The staff's slot in the list at the measure; 0 when the list does not hold it. Staff-measure hit reports are
// not kept yet, so the list decides.
int16_t GetStaffSlotAtMeasure(int16_t staff, int16_t list, int16_t measure);

// The current region: raw as stored, or converted to the current part.
SCVREGION GetCurrentRegion(bool raw);
// The two stored points, raw.
void CopyCurrentRegionPoints(SCVREGION& out);
// A plug-in's region: its two points, both anchors unset.
void SetCurrentRegionFromPlugin(const SCVREGION& region);
// The slot, measure and position of one point; the list stays.
void SetCurrentRegionStart(const SCVMUSICPOINT& point);
void SetCurrentRegionEnd(const SCVMUSICPOINT& point);
void SetCurrentRegionTo(int16_t list, int16_t startStaff, int16_t startMeas, int32_t startPos, int16_t endStaff,
                        int16_t endMeas, int32_t endPos);
// The fields as given, no staff conversion; the anchors stay.
void SetCurrentRegionSlots(int16_t list, int16_t startSlot, int16_t startMeas, int32_t startPos, int16_t endSlot,
                           int16_t endMeas, int32_t endPos);
void SetCurrentRegionFullDocument(bool keepPlaceholder);
// These two keep the part the region was made in.
bool ExtendCurrentRegionToWholeMeasures();
void DropSpecialSlotsOfCurrentRegion(bool toList0);
bool IsCurrentRegionValid();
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
