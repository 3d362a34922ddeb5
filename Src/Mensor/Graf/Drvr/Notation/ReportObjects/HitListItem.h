#pragma once
// One element of a hit list: a clone of the report of an item under a point or inside a rectangle, the index of the
// staff-measure report it belongs to, and for the parts of an entry a copy of the entry's report. Items own their
// copies, so a hit list stays valid when the report table is drawn again.

#include "Mensor/Graf/Drvr/Notation/ReportObjects/EntryReport.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/ReportObject.h"
#include "Mensor/Util/ScvList.h"

#include <cstdint>
#include <memory>

// Bits of the kind mask that selects which kinds of report a hit list collects.
namespace HitKind {
inline constexpr uint32_t Entries = 0x1;
inline constexpr uint32_t Notes = 0x2;
inline constexpr uint32_t Articulations = 0x4;
inline constexpr uint32_t Clefs = 0x8;
inline constexpr uint32_t Expressions = 0x10;
inline constexpr uint32_t KeySignatures = 0x20;
inline constexpr uint32_t TimeSignatures = 0x40;
inline constexpr uint32_t Chords = 0x80;
inline constexpr uint32_t Fretboards = 0x100;
inline constexpr uint32_t Lyrics = 0x200;
inline constexpr uint32_t Texts = 0x400;
inline constexpr uint32_t Repeats = 0x800;
inline constexpr uint32_t Ossias = 0x1000;
inline constexpr uint32_t SmartShapes = 0x2000;
inline constexpr uint32_t StaffNames = 0x4000;
inline constexpr uint32_t GroupNames = 0x8000;
inline constexpr uint32_t GroupBrackets = 0x10000;
inline constexpr uint32_t StaffMeasures = 0x40000;
inline constexpr uint32_t Ties = 0x80000;
inline constexpr uint32_t Tuplets = 0x100000;
inline constexpr uint32_t MeasureNumbers = 0x200000;
inline constexpr uint32_t AudioClips = 0x400000;
inline constexpr uint32_t Pages = 0x800000;
inline constexpr uint32_t Graphics = 0x1000000;
// The kinds that make the staff-measure pass test the entries of each staff-measure.
inline constexpr uint32_t EntryParts = Entries | Notes | Articulations | Expressions | Chords | Fretboards | Lyrics;
} // namespace HitKind

struct HitList_Item {
    HitList_Item() = default;
    explicit HitList_Item(const Report_Object& source) : report(source.Clone()) {}
    HitList_Item(const HitList_Item& other);
    HitList_Item& operator=(const HitList_Item& other);
    ~HitList_Item() = default;

    // Stores the index only on an item with a report; returns it either way.
    int32_t SetIndex(int32_t index);
    // Stores a copy of the entry's report on an item with a report.
    void SetEntryReport(const ENTREPORT& entry);
    void SetReport(const Report_Object& source) { report = source.Clone(); }

    std::unique_ptr<Report_Object> report;
    int32_t reportIndex = -1;
    std::unique_ptr<ENTREPORT> entryReport;
};

using HitList = SCVLIST<HitList_Item>;

// Element i, or for an index outside the list a shared empty item, emptied on every such call: copy it or read it
// at once.
const HitList_Item& GetHitListItem(const HitList& list, int32_t index);
// Appends a copy; the new element's index, -1 when the list cannot grow.
int32_t AppendHitListItem(HitList& list, const HitList_Item& item);
