#pragma once
// The ossia dialogs: the ossia's definition (what it shows, at which size, with which header, offsets and start
// line, and whether it is attached to a measure or to a page) and the position of a measure's or a page's ossia.

#include "Mensor/File/Records/OssiaRecords.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>

namespace OssiaDialogId {
inline constexpr WORD kDialog = 105, kMeasurePositionDialog = 106, kPagePositionDialog = 107;
inline constexpr int kMeasureAttached = 6, kMeasure = 7, kPageAttached = 8, kPage = 9;
inline constexpr int kStaffPopup = 11, kSourceMeasure = 13, kList = 15, kListButton = 16, kTimeSig = 18, kClef = 20,
                     kClefButton = 21;
// The elements a bracket list holds at most.
inline constexpr int kBracketListCapacity = 16;
inline constexpr int kPercent = 41, kTopAdd = 44, kLeftAdd = 46, kRightAdd = 48, kCenterPull = 50;
inline constexpr int kFirstStartLine = 23, kLastStartLine = 29, kNoStartLine = 28;
// The position dialogs.
inline constexpr int kPositionTop = 30, kPositionLeft = 20, kPositionWidth = 40;
} // namespace OssiaDialogId

// The check box of each hide bit of the ossia's flag word: checked while the bit is clear.
struct OssiaHideBox {
    int item;
    uint16_t bit;
};
inline constexpr OssiaHideBox kOssiaHideBoxes[] = {{38, OssiaFlag::NoClef},       {32, OssiaFlag::NoStartItems},
                                                   {35, OssiaFlag::NoStaffLines}, {33, OssiaFlag::NoExpressions},
                                                   {37, OssiaFlag::NoTimeSig},    {36, OssiaFlag::NoKeySig},
                                                   {34, OssiaFlag::NoLeftLine}};
inline constexpr uint16_t kOssiaHideBits = 0x7F00;

// The start-line radio button of a header's bits 4-7 (any unknown value shows "none"), and the bits of a button.
int OssiaStartLineButton(uint16_t bits);
uint16_t OssiaStartLineBits(int button);

// Runs the ossia dialog on the three records. Outside page view the ossia is attached to a measure; in page view the
// choice not passed can be taken only when switching is allowed. OK (true) stores the records; measureAttached is
// written back in any case.
bool RunOssiaDialog(HWND owner, OssiaMusic& music, OssiaHeader& header, OssiaBounds& bounds, int16_t page,
                    int16_t measure, bool allowSwitching, bool& measureAttached);
// The position of a measure's ossia (up from the staff's top line and right from the measure's left edge) and of a
// page's ossia (with its width), in the measurement unit; true for OK.
bool RunMeasureOssiaPositionDialog(HWND owner, MeasOssiaAssign& assign);
bool RunPageOssiaPositionDialog(HWND owner, PageOssiaAssign& assign);
