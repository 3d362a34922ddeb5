#pragma once
// The widths music spacing gives durations: the spacing widths dialog over the document's music-spacing options
// (the allotment table or the reference width, duration and ratio), and the duration allotment dialog that edits
// the table one entry at a time. OK of the widths dialog stores the options and the table as one undoable edit.

#include "Mensor/File/Options/DocumentOptions.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>

#pragma pack(push, 2)
struct AllotmentEntry {
    static constexpr uint16_t kFree = 0xFFFF;
    uint16_t duration = kFree; // MDUR
    int16_t width = -1;        // MVPU
    int16_t scratch = 0;       // the place before sorting
};
// The allotment table as the dialogs edit it: sorted by duration, free entries at the end.
struct AllotmentTable {
    static constexpr int kEntries = 64;
    int16_t baseWidth = 0;
    int16_t current = 0;
    AllotmentEntry entries[kEntries];
};
#pragma pack(pop)
static_assert(sizeof(AllotmentTable) == 388);

// Sorts by duration (stable, free entries last), keeps the current entry current, and merges equal durations
// into one (the current entry's values win).
void SortAllotmentTable(AllotmentTable& table);
// The table of the current part's allotment records, and back (every record replaced).
void LoadAllotmentTable(AllotmentTable& table);
void SaveAllotmentTable(const AllotmentTable& table);

// The controls' editing steps, on the table alone: go to (or insert) the entry of a duration and store the width;
// delete the current entry (not the base entry); store a duration and width into the current entry (nothing for a
// duration below 1 or a width of 0).
void SetAllotmentEntry(AllotmentTable& table, int32_t duration, int16_t width);
void DeleteAllotmentEntry(AllotmentTable& table);
void StoreAllotmentEntry(AllotmentTable& table, int32_t duration, int16_t width);

// What the spacing widths dialog edits.
struct SpacingWidthsRecord {
    MusicSpacingOptions options;
    AllotmentTable table;
};

namespace SpacingWidths {
inline constexpr WORD kTemplate = 6080;
inline constexpr WORD kAllotmentTemplate = 6096;
// The flag bit the check box clears.
inline constexpr uint16_t kNoAllotmentInterpolation = 0x4000;
inline constexpr float kSmallestRatio = 1.0f, kLargestRatio = 2.0f;
namespace Item {
inline constexpr int UseTable = 24, EditTable = 25, Interpolate = 26, UseReference = 28, Duration = 30;
inline constexpr int ChooseDuration = 31, Width = 33, Ratio = 35;
} // namespace Item
namespace AllotmentItem {
inline constexpr int Set = 10, Delete = 20, Previous = 30, Next = 40, Duration = 50, Width = 60, Number = 70;
inline constexpr int ChooseDuration = 80;
} // namespace AllotmentItem
} // namespace SpacingWidths

// The allotment dialog on the caller's table; true on OK, when the table holds the edits.
bool RunDurationAllotmentDialog(HWND parent, AllotmentTable& table);
// The widths dialog on the record; true on OK.
bool RunSpacingWidthsDialog(HWND parent, SpacingWidthsRecord& record);
// The document command: the dialog over the document's options and table, stored as one edit on OK.
bool EditSpacingWidths(HWND parent);
