#pragma once
// Measure fields of dialogs: a measure is shown and read the way the document displays measure numbers (or as a
// plain index, as the program-wide display mode says), and a right click on the field offers the editing commands
// and the document's bookmarks, a chosen bookmark entering its measure.

#include "Platform/Mfc/WinUser.h"

#include <cstdint>
#include <string>
#include <vector>

// What a field enters for a chosen bookmark: its measure, or the measure before it (at least 1) for a field that
// ends a range before the bookmark.
namespace MeasureFieldMode {
inline constexpr int Measure = 0;
inline constexpr int MeasureBefore = 1;
inline constexpr int MeasureToo = 2;
} // namespace MeasureFieldMode

// The context menu of measure fields (sub-menu 75 of the context menus) and its commands.
namespace MeasureFieldMenu {
inline constexpr int kResource = 15075;
inline constexpr int32_t kNothing = 84;
inline constexpr UINT kUndo = 65734, kCut = 66303, kCopy = 66304, kPaste = 66305, kClear = 66306;
inline constexpr UINT kSelectAll = 95231;
// An editing command sends the field the message (command - kMessageBase).
inline constexpr UINT kMessageBase = 65535;
} // namespace MeasureFieldMenu

// Writes the measure's number text into the item and gives it the bookmark menu of the mode.
void SetDlgItemMeasure(HWND dialog, int item, int16_t measure, int mode = MeasureFieldMode::Measure);
// The measure the item's text names (0 when none).
int16_t GetDlgItemMeasure(HWND dialog, int item);
// Gives an "edit" or "static" item the field procedure of the mode (0 and 2, or 1; any other mode changes nothing);
// whether the item is an "edit" control, else whether it is a "static" one.
bool SubclassMeasureField(HWND dialog, int item, int mode);

// One bookmark item of the menu: the bookmark's number and its text (the measure's number text, " : ", the name).
struct BookmarkMenuItem {
    uint16_t number = 0;
    std::u16string text;
};
// The document's bookmarks of measures, in number order, that the menu offers.
std::vector<BookmarkMenuItem> BookmarkMenuItems();
// The measure a chosen bookmark enters into a field of the mode; 0 when the bookmark does not load.
int16_t BookmarkFieldMeasure(uint16_t number, int mode);
// The menu at the client point of the field: 0 when it is not shown (no bookmark), else what the chosen command
// answers (1 when nothing was chosen).
LRESULT ShowBookmarkMenu(HWND field, POINT point, int mode);
