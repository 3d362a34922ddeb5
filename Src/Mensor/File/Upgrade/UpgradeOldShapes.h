#pragma once
// The measure-spanning shapes of the oldest layouts: X shape records (Others TagsX, TageX, TagcX, TagoX, TagaX, by
// shape id, with Details TagbX and TagdX) linked from the measures' expression lists (Others MeasureExpression
// incidents with 0x8000 in word 5, one incident an item). Their links are cleaned, and each shape becomes a smart
// shape (Others SmartShape, 92 bytes) with its measure marks and centre records.

#include "Mensor/File/Upgrade/UpgradeRecordEdits.h"

#include <cstdint>

// The kinds of link item, named by the X record tags: start, continuation and end.
namespace OldShapeLink {
inline constexpr int16_t Start = OtherTag::TagsX;
inline constexpr int16_t Continuation = OtherTag::TagcX;
inline constexpr int16_t End = OtherTag::TageX;
} // namespace OldShapeLink

// The first link item of the shape and kind in the measure, from index 0: its words and index; false when none.
bool FindSmartShapeMarker(int16_t measure, int16_t& index, IncidentWords& item, int16_t shape, int16_t kind);
// Deletes every start or end link item of the shape in the measure (another kind deletes nothing).
void DeleteSmartShapeMarkers(int16_t kind, int16_t measure, int16_t shape);
// Removes the shape's link items, X records and position details.
void RemoveOldSmartShapeRecords(int16_t shape);
// Links of the layouts before 3.0 (marked 0x4000): every one of the shape goes from every measure.
void DeleteSmartShapeEndMarkers(int16_t shape);

// Layouts before 3.0: links that name a missing record or another measure go, and each shape keeps one start and
// one end link that agree on the staff, or loses its links and records.
void CleanOldShapeLinks();
// Layouts before 3.2: every X shape with a start record becomes a smart shape, then its older records go.
void ConvertOldMeasureShapes();
// One X shape as a smart shape; true when one was made.
bool ConvertOldMeasureShape(int16_t shape);
// The 10-byte position record of an older shape: distance a, kind k, offsets b and c.
void ComputeOldPositionRecord(int16_t a, int16_t k, int16_t b, int16_t c, int16_t* record);

// The lyric fields of smart shapes: older two-character tags become Details tags (layouts before 2006b), references
// that name no lyric assignment are cleared (before 2006b13), and the assignment tags of 2011 are taken.
void RemapLyricShapeTags();
void ClearInvalidLyricShapeRefs();
void ResetSmartShapeFields2011();
// Layouts before 2000 and before 2004: the lyric numbers and tags of shapes that are not on lyrics become 0.
void UpgradeSmartShapes2000();
void UpgradeSmartShapes2004();
// The lyric assignment tag of 2011 for an older one: verse, chorus, or section for any other.
int16_t LyricTagToAssignmentTag(int16_t tag);
