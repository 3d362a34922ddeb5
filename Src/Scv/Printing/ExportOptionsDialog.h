#pragma once
// The export options dialog: the format, all pages or a range (or the region), one file named by a pattern or a
// question for each file, the EPS preview, fonts and page-driver flag, and the resolution of bitmaps.

#include "Mensor/Post/GraphicExport.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>
#include <string>

inline constexpr int kExportOptionsTemplate = 247;

// The file-name pattern of a typed name: the kind's extension added when the name has none, the first '#' (and the
// '#'s right after it) turned into the page number's placeholder ("Score#.tif": "Score%3.3d.tif"); numbered tells
// whether there was one.
std::u16string PrepareExportFileName(const std::u16string& typed, int32_t kind, bool& numbered);
// The largest resolution (dots per inch, in hundreds) that keeps a bitmap of the region (MVPU) or, without one, of
// the page within 32767 pixels.
int32_t MaxExportResolution(const RECT* region, int16_t page);
// Runs the dialog; with OK the kind, the page settings, the PostScript options and the program's export options
// take its values. pageRangeAllowed: the range may be chosen (never with a region).
bool RunExportOptionsDialog(HWND owner, int32_t& kind, ExportPageSettings& settings, PostScriptExportOptions& options,
                            const RECT* region, bool pageRangeAllowed);
