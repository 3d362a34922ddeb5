#pragma once
// The count of what the document holds: pages, staff systems, measures, and the staff-measures that hold anything
// and that hold music. It walks the whole document inside a modeless dialog (template 146) that shows the running
// totals and stops on any of its buttons.

#include "Platform/Win32/WinTypes.h"

#include <cstdint>

namespace ContentCount {
inline constexpr WORD kTemplate = 146;
inline constexpr int kStatus = 101;
inline constexpr int kPages = 102;
inline constexpr int kSystems = 103;
inline constexpr int kMeasures = 104;
// Staff-measures with music or a lone whole-measure rest, and those with music.
inline constexpr int kContent = 105;
inline constexpr int kMusic = 106;
// The running totals are shown at every tenth counted staff-measure.
inline constexpr int32_t kShowEvery = 10;
} // namespace ContentCount

struct DocumentContentTotals {
    int32_t pages = 0;
    int32_t systems = 0;
    int32_t measures = 0;
    int32_t content = 0;
    int32_t music = 0;
    bool stopped = false;
};

// The count on a dialog already made from the template, whose procedure writes any command into *stop: fills its
// items as it goes; stops (totals so far) when *stop becomes non-zero while messages are processed.
DocumentContentTotals RunDocumentContentCount(HWND dialog, const int* stop);
// The whole command: the dialog over the disabled parent, the count, and, unless stopped, the wait for OK. False
// when the dialog cannot be made (nothing counted).
bool CountDocumentContents(HWND parent, DocumentContentTotals* totals = nullptr);
