#pragma once
// The tie contour of the document options: for short, medium and long ties (told apart by their spans) and for a
// tie over a system break, where the curve's two points lie (each end's inset, as a part of the span or as a
// distance, and its height), and the ties' other shape settings: the two thicknesses, staff lines avoided and by
// how much, the contours between the spans interpolated, the break's own contour. OK keeps them as one undoable
// edit.

#include "Platform/Win32/WinTypes.h"

#include <cstdint>

namespace TieContourDialog {
inline constexpr WORD kTemplate = 6095;
inline constexpr UINT kEntryList = 1107;
namespace Item {
inline constexpr int Entry = 13, ShortSpan = 6, MediumSpan = 8, LongSpan = 10;
inline constexpr int LeftPercent = 21, LeftInset = 18, LeftHeight = 25, RightPercent = 22, RightInset = 19,
                     RightHeight = 26;
inline constexpr int Picture = 28, LeftInsetPicture = 29, LeftPointPicture = 30, RightInsetPicture = 31,
                     RightPointPicture = 32;
inline constexpr int AvoidLines = 35, Clearance = 36, InsideStaff = 37, Percentages = 39, Distances = 40;
inline constexpr int Interpolate = 33, MediumBetween = 34, FirstThickness = 43, SecondThickness = 45;
inline constexpr int BreakContour = 14, LineWidth = 47, Default = 51;
} // namespace Item
} // namespace TieContourDialog

#pragma pack(push, 1)
// One contour: the span it is made for (MVPU), then each point's inset in 1/2048 of the span, inset in MVPU and
// height in MVPU.
struct TieContourEntry {
    int16_t span = 0;
    int16_t leftFraction = 0, leftInset = 0, leftHeight = 0;
    int16_t rightFraction = 0, rightInset = 0, rightHeight = 0;
};
// What the dialog edits.
struct TieContourRecord {
    static constexpr int kEntries = 4;
    // The entries whose heights are one value (the short, medium and long ties).
    static constexpr int kSharedHeights = 3;
    // The curve style that avoids staff lines.
    static constexpr int32_t kAvoidingStyle = 2;
    TieContourEntry entries[kEntries];
    int32_t curveStyle = 0;                        // 0: staff lines not avoided
    int16_t styleValue = 0;                        // the clearance from the lines, MVPU
    int32_t pointMode = 0;                         // 1: the insets are parts of the span, 0: distances
    uint8_t radioOption = 0;                       // 1: contours between the spans interpolated, 0: the medium one
    int16_t firstDistance = 0, secondDistance = 0; // the thickness at the left and right point, MVPU
    uint8_t firstCheckOption = 0;                  // a tie over a system break has a contour of its own
    uint8_t secondCheckOption = 0;                 // lines avoided inside the staff too
    float thickness = 0;                           // the line width, MVPU
};
#pragma pack(pop)
static_assert(sizeof(TieContourEntry) == 14);
static_assert(sizeof(TieContourRecord) == 77);

// The contour of the Default button.
TieContourRecord DefaultTieContour();
// The record from the document's tie options, and back (the line width, which no tie option holds, is kept for
// the program's run).
void LoadTieContourRecord(TieContourRecord& record);
void StoreTieContourRecord(const TieContourRecord& record);
// A height written into an entry: the short, medium and long ties share it, the break's contour keeps its own.
void WriteTieContourHeight(TieContourRecord& record, int entry, bool left, int16_t height);
// Whether the spans of the short, medium and long ties do not get smaller.
bool TieSpansAscend(const TieContourRecord& record);

// The dialog on the record; true on OK, when the record holds the edits.
bool RunTieContourDialog(HWND parent, TieContourRecord& record);
// The document command: the dialog over the document's tie options, stored as one edit on OK.
bool EditTieContour(HWND parent);
