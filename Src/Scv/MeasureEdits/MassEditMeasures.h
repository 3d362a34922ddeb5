#pragma once
// Mass edits of what hangs on a measure rather than on an entry: the measure's attributes in its measure record, the
// measure-level Others records (repeats, endings, text repeats, tempo changes, the beat chart, split points), the
// staves' own keys and times, and the details keyed by staff and measure (ossias, texts, playback data, measure
// numbers, graphics, chord assignments), copied, cleared and moved between measures and staves.

#include "Mensor/File/Stores/SelectionRegion.h"

#include <cstdint>

// One item of an option list; the list ends with kind kMassEditOptionEnd.
#pragma pack(push, 1)
struct MassEditOption {
    int32_t kind = 0;
    uint8_t chosen = 0;
};
#pragma pack(pop)
static_assert(sizeof(MassEditOption) == 5);
constexpr int32_t kMassEditOptionEnd = -1;

// The kinds of the attribute list.
namespace MeasureAttribute {
inline constexpr int32_t Key = 0;
inline constexpr int32_t Time = 1;
inline constexpr int32_t Width = 2;
inline constexpr int32_t Positioning = 3;
inline constexpr int32_t Repeats = 4;
inline constexpr int32_t Tempo = 5;
inline constexpr int32_t Flag0400 = 6;
inline constexpr int32_t Splitting = 7;
inline constexpr int32_t NewPage = 8;
inline constexpr int32_t NewSystem = 9;
inline constexpr int32_t ExtraSpace = 10;
inline constexpr int32_t NewMeasureBits = 11;
} // namespace MeasureAttribute

// The kinds of the item list.
namespace MeasureItem {
inline constexpr int32_t Ossias = 0;
inline constexpr int32_t Texts = 1;
inline constexpr int32_t PlaybackData = 2;
inline constexpr int32_t SmartShapes = 3;
inline constexpr int32_t Expressions = 4;
inline constexpr int32_t NumberPositions = 5;
inline constexpr int32_t Graphics = 6;
inline constexpr int32_t ChordAssignments = 7;
} // namespace MeasureItem

// What the measure items of a mass edit take: the item list and whether expressions of the second class go too.
struct MassEditItemOptions {
    const MassEditOption* items = nullptr;
    bool secondClassExpressions = false;
};

void CopyMeasureAttributes(const SCVREGION& source, const SCVMUSICPOINT& destination, const MassEditOption* list);
void ClearMeasureAttributes(const MassEditOption* list, int16_t measure);
void ClearMeasureRecords(int16_t measure, bool deleteSpec, bool clearTempo);
void CopyMeasureRecords(int16_t from, int16_t to);
void CopyIndependentKeyTime(const SCVREGION& source, const SCVMUSICPOINT& destination, const MassEditOption* list);
void CopyMeasureFloats(int16_t from, int16_t to);
void DeleteMeasureFloats(int16_t measure);
void CopyMeasureItems(const SCVREGION& source, const SCVMUSICPOINT& destination, const MassEditItemOptions& options);
void ClearMeasureItems(const SCVREGION& region, const MassEditItemOptions& options);
void ClearStaffMeasureItems(int16_t measure, const SCVREGION& region, int16_t staff);
// With wholeDocument every staff and measure of the document; with updateFlags the presence bits follow.
void ClearRegionMeasureItems(const SCVREGION& region, bool wholeDocument, bool updateFlags);
void MoveMeasureContents(int16_t from, int16_t to);
// The measure-level records of a measure (tempo changes, repeats and endings with their positions, text repeats,
// split points, the beat chart of every part) and the staves' own keys and times move onto another measure,
// replacing what that measure had; MoveMeasureContents moves the rest.
void MoveMeasureItems(int16_t from, int16_t to);
