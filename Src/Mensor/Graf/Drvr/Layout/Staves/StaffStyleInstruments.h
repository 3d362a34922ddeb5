#pragma once
// Instrument changes within a staff: the staff styles that define an instrument (notation style, first clef,
// transposition or the instrument marker), their assignments found, copied, replaced and completed, the instrument
// fields moved between staff records and styles, and the upkeep of style definitions (duplicates merged, unused
// ones purged).

#include "Mensor/Graf/Drvr/Layout/Measures/MeasPoint.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffStyle.h"
#include "Mensor/Util/ScvList.h"

#include <cstdint>

// Notation styles as StaffSpec::SetNotationStyle numbers them.
enum StaffNotationStyle : int {
    kNotationStandard = 1,
    kNotationPercussion = 2,
    kNotationShapeNotes = 3,
    kNotationTablature = 4,
};

// The first instrument-defining style of the staff's list whose instrument is the given one; 0 when none.
int16_t FindInstrumentStyleForInstrument(int16_t staff, int32_t instrument);
// The last measure of the instrument segment that holds the measure (the document's last without changes).
int16_t GetInstrumentSegmentEnd(int16_t staff, int16_t measure);
// The instrument-defining style over the whole measure; 0 when none.
int16_t GetInstrumentStyleAt(int16_t staff, int16_t measure);
// The stretch of one instrument around the measure and its style (0: the staff's own instrument).
void GetInstrumentSegment(MeasPointRange& range, int16_t staff, int16_t measure, int16_t& style);
// The distinct instrument-defining styles of a staff of the score's list 0, in list order.
void ListInstrumentStyles(int16_t staff, SCVLIST<int16_t>& styles);
// Whether the staff of the score's list 0 changes instrument in some part.
bool HasInstrumentChanges(int16_t staff);
// The first staff of list 0, in the score and then in each part, with an assignment of the style; 1 when none.
int16_t FindStaffUsingStyle(int16_t style);
// For the other staves of the multi-staff instrument of the style's first use, the instrument style each has at
// that use's first measure (0 for none) appended; whether the list has any.
bool CollectGroupInstrumentStyles(int16_t style, SCVLIST<int16_t>& styles);
// Copies of the instrument-defining assignments of the list appended to out.
void CollectInstrumentAssignments(const StaffStyleAssignList& list, SCVLIST<StaffStyleAssign>& out);
bool SameInstrumentAssignments(const StaffStyleAssignList& a, const StaffStyleAssignList& b);

// The style's assignments of the staff (only the last one starting in startMeasure, unless it is -1) take the new
// style, or go with new style 0; in the score and the parts that follow its styles, or in the current part alone
// when it keeps its own.
void ReplaceStaffStyleInAssignments(int16_t oldStyle, int16_t newStyle, int16_t staff, int16_t startMeasure);
// Every assignment of the style, in every part and staff, gets a twin of the new style over its range.
void DuplicateStaffStyleAssignments(int16_t style, int16_t newStyle);
// The staff's instrument-defining assignments go (in every part unless currentPartOnly); whether any went.
bool RemoveInstrumentAssignments(int16_t staff, bool currentPartOnly);
// The score's instrument-defining assignments of the staff become the part's.
void CopyInstrumentAssignmentsFromScore(int16_t staff, uint16_t part);
// In a linked part: the score's instrument changes of every staff of list 0.
void CopyInstrumentAssignmentsToPart(uint16_t part);
// The measures after the first instrument change that no instrument style covers: the first one's measure, and
// unless findOnly the style applied over each stretch in the current part. 0 when there is none.
int16_t FillInstrumentGaps(int16_t staff, bool findOnly, int16_t style);

// Fills the instrument groups the style does not set yet from the source (a staff record or a style's), with the
// instrument marker and a default name; whether the full name was taken.
bool TakeInstrumentFields(StaffStyle& target, int16_t targetId, const StaffSpec& source);
// A new style from the staff's record in effect at the measure's start; its id, 0 when none is free.
int16_t CreateStaffStyleFromStaff(int16_t staff, int16_t measure);
// Moves the instrument groups of the style into a new style (saved); the caller saves the style. The new id.
int16_t SplitOffInstrumentStyle(StaffStyle& style, int16_t styleId);
// A style saved with both instrument groups and other groups is split in two, its uses getting both; the new id,
// 0 when nothing was split (the style may have been changed and wants saving again).
int16_t SeparateInstrumentChange(StaffStyle& style, int16_t styleId);
// Equal definitions (instrument styles only when used in the same part) become the lower id's.
void MergeDuplicateStaffStyles();
// Styles nothing uses are deleted while the clean-up is enabled; used ones upgraded on loading are saved.
void PurgeUnusedStaffStyles();
// Every instrument-defining style that sets more than the instrument groups is made a complete instrument at
// each of its uses (a copy per use while it has others), filled from the staff there (document upgrade).
void CompleteInstrumentStyles();
// Instrument styles overlapping in the range on the staff become one combined style over the range (document
// upgrade).
void CombineOverlappingInstrumentStyles(int16_t staff, const MeasPointRange& range);
// The three passes that finish the staff styles of a document of the layouts before 2012: styles completed,
// overlapping instrument styles combined on every staff of every part, duplicates merged.
void FinishStaffStyles2012();

// The oldest stored layout of a style record (132 bytes: a 36-byte staff part, the masks in one 32-bit value, the
// flags and an 8-bit name) rearranged into the 132-byte layout of 2001; with a style id the record is read first.
// A buffer whose last byte is the conversion marker is left as it is.
constexpr int kOldStaffStyleBytes = 132;
constexpr uint8_t kStaffStyleConvertedMark = '7';
void UpgradeOldStaffStyleRecord(int16_t styleId, uint8_t (&record)[kOldStaffStyleBytes]);
// Every style record of the oldest layout converted and stored again with the conversion marker.
void UpgradeOldStaffStyles();
