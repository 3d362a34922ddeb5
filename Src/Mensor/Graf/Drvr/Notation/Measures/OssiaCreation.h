#pragma once
// New ossias: the records a new ossia of a staff-measure starts from, the first free ossia number, and the
// additions that place an ossia above a measure or on a page.

#include "Mensor/File/Records/OssiaRecords.h"

#include <cstdint>

// The three records that describe one ossia (its first measure).
struct OssiaDefinition {
    OssiaMusic music;
    OssiaHeader header;
    OssiaBounds bounds;
};

inline constexpr int16_t kNewOssiaPercent = 100;
// The width of a new page ossia (MVPU).
inline constexpr int16_t kNewPageOssiaWidth = 600;

// A new ossia showing the staff's measure at full size with the spacing of the source measure; its header the
// document's default clef, the measure's key and time signature (no measure: a default time signature, key 0).
OssiaDefinition MakeNewOssia(int16_t staff, int16_t measure);
// The first ossia number without a music record, from 1; 0 when none is free.
int16_t FirstFreeOssiaNumber();
// The ossia's three records; false when one of them is missing.
bool LoadOssiaDefinition(int16_t number, OssiaDefinition& definition);
bool SaveOssiaDefinition(int16_t number, const OssiaDefinition& definition);
// The ossia placed above the staff-measure (offsets in MVPU from the staff-measure's left edge and top line, y up):
// the measure's ossia flag set, the assignment appended, the records stored under the number when it has none. The
// assignment's index, -1 when nothing was added.
int16_t AddMeasureOssia(int16_t staff, int16_t measure, int16_t number, const OssiaDefinition& definition,
                        int16_t topadd, int16_t leftadd);
// The ossia placed on the page (common numbering; offsets from the page's margins, y up).
int16_t AddPageOssia(int16_t page, int16_t number, const OssiaDefinition& definition, int16_t topadd, int16_t leftadd,
                     int16_t mwidth);
