#pragma once
// Smart shapes and expressions in mass edits: the shapes assigned to measures copied, moved and deleted with the
// measures they start in, the marks of entry-attached shapes moved between measures, and the expressions of
// measures copied between corresponding staves and cleared over a region.

#include "Mensor/Util/ScvList.h"

#include <cstdint>

struct SCVREGION;
struct SCVMUSICPOINT;

struct MassEditSmartShapeInfo {
    int16_t startStaff = 0;
    int16_t shape = 0;
    int16_t markIndex = 0;
};
struct MassEditInstMeasExprInfo {
    int16_t staff = 0;
    int16_t firstWord = 0;
    int16_t index = 0;
};
using StaffNumbers = SCVLIST<int16_t>;

// The marks of the measure's measure-assigned shapes that start in it on a staff of the list; whether any.
bool CollectMeasureSmartShapes(int16_t measure, SCVLIST<MassEditSmartShapeInfo>& list, const StaffNumbers& staves);
// The shapes of the source measure starting on the source staves replace those of the destination measure on the
// destination staves, staff by staff in list order.
void CopyMeasureSmartShapes(const StaffNumbers& dstStaves, int16_t dstMeasure, int16_t srcMeasure,
                            const StaffNumbers& srcStaves);
// The shape of the source measure's mark copied to start in the destination measure on the staff (measures
// appended when it runs past the last); its new number, 0 when none.
int16_t CopySmartShape(int16_t dstMeasure, int16_t dstStaff, int16_t srcMeasure, int markIndex);
// The same, the shape keeping its number.
bool MoveSmartShape(int16_t dstMeasure, int16_t dstStaff, int16_t srcMeasure, int markIndex);
void MoveMeasureSmartShapes(int16_t dstMeasure, int16_t srcStaff, int16_t srcMeasure, int16_t dstStaff);
// The marks of entry-attached shapes go from the source measure to the destination measure.
void MoveEntrySmartShapeMarks(int16_t dstMeasure, int16_t srcMeasure);
// The first mark from the index of a measure-assigned shape starting on the staff in the measure (or, with a region,
// lying within it); -1 when none.
int FindRegionSmartShapeMark(int firstIndex, const SCVREGION* region, int16_t staff, int16_t measure);
void DeleteRegionSmartShapes(const SCVREGION* region, int16_t measure, int16_t staff);
// The listed shapes go with all their marks, last first; the second list's mark indices above a deleted one move
// down when it names the same measure.
void DeleteListedSmartShapes(const SCVLIST<MassEditSmartShapeInfo>& list, SCVLIST<MassEditSmartShapeInfo>* second,
                             int16_t measure);
// The shapes marked in the region's measures once its music is cleared and before the measures from moveFrom on move
// to first (first == moveFrom when no measure goes): a shape with an end on a cleared entry, in a removed measure or
// at a cleared position goes with all its records; a shape across the removed measures loses their marks, and a
// measure-attached one ends that many measures earlier (entry-attached ones follow their entries).
// The shape's marks in the measures first .. last go, with their centre records.
void RemoveShapeMarksOver(int16_t shapeId, int16_t first, int16_t last);
void FitSmartShapesToRemoval(const SCVREGION& region, int16_t first, int16_t moveFrom);

// The smart shapes of the region go: every shape marked on an entry inside it (but slurs with keepSlurs and the
// other kinds with keepOthers) and, with measureAttached, the measure-attached shapes that start and end in it.
void DeleteShapesInRegion(const SCVREGION& region, bool keepSlurs, bool keepOthers, bool measureAttached);
// A point of the source region at the same staff slot, measure and position offset from the target's start: a
// position in the source's first measure keeps its distance from the source's start position.
SCVMUSICPOINT MapPointToRegion(const SCVREGION& source, const SCVREGION& target, int16_t slot, int16_t measure,
                               int32_t position);
// Each measure-attached shape that starts and ends inside the source region on one staff is copied to the target
// region (mapped as above); the number of shapes copied.
int CopyMeasureShapesToRegion(const SCVREGION& source, const SCVREGION& target);

bool CollectMeasureExpressions(SCVLIST<MassEditInstMeasExprInfo>& list, int16_t measure, const StaffNumbers& staves);
void CopyMeasureExpressions(int16_t srcMeasure, int16_t dstMeasure, const StaffNumbers& srcStaves,
                            const StaffNumbers& dstStaves, bool secondClass, bool firstClass);
bool CopyExpression(int16_t dstMeasure, int index, int16_t srcMeasure, int16_t dstStaff, bool secondClass,
                    bool firstClass);
void DeleteListedExpressions(const SCVLIST<MassEditInstMeasExprInfo>& list, int16_t measure, bool secondClass,
                             bool firstClass);
// The expressions inside the region go: every one over whole measures of all staves, else those of the first
// class. Options (none: both) choose the classes: {second, first}.
void ClearRegionExpressions(const SCVREGION& region, const bool* options);
