#pragma once
// The dialogs of the page layout tool: two modeless dialogs that show and apply the margins of staff systems and of
// pages (owned by the tool while it is active), and the modal dialogs of the page size, the spreading of systems,
// the systems inserted, the system range and the extra space around systems.

#include "Platform/Win32/WinTypes.h"

#include <cstdint>

namespace PageLayoutDialog {
inline constexpr WORD kSystemMargins = 371;
inline constexpr WORD kPageMargins = 375;
inline constexpr WORD kPageSize = 332;
inline constexpr WORD kSpaceSystems = 437;
inline constexpr WORD kInsertSystems = 438;
inline constexpr WORD kSystemRange = 361;
inline constexpr WORD kSystemSpace = 364;
} // namespace PageLayoutDialog

// The modeless dialogs: shown (made over the main window when they do not exist) and refreshed from the document.
void ShowSystemMarginsDialog();
void ShowPageMarginsDialog();
// Both dialogs that exist filled again from the document (the system-margins dialog with the system, 0: the first of
// the range).
void RefreshPageLayoutDialogs(int16_t system = 0);
void RefreshSystemMarginsDialog(int16_t system, bool forced);
void RefreshPageMarginsDialog();
// At the tool's deactivation: each dialog's visibility kept, both windows destroyed; at its activation the dialogs
// that were visible shown again.
void ClosePageLayoutDialogs();
void ReopenPageLayoutDialogs();
HWND GetSystemMarginsDialog();
HWND GetPageMarginsDialog();

// The values the dialogs keep for the program run.
struct SpaceSystemsChoice {
    int pageChoice = 1116;
    int16_t firstPage = 0, lastPage = 0;
    int16_t percent = 60;
    bool reset = false;
    bool fixed = false;
    int16_t perPage = 4;
};
struct InsertSystemsChoice {
    int16_t measuresPerSystem = 4;
    int16_t before = 1;
    int16_t count = 1;
    bool spaceEvenly = true;
};
SpaceSystemsChoice& GetSpaceSystemsChoice();
InsertSystemsChoice& GetInsertSystemsChoice();

// The modal dialogs; false on Cancel. The space-systems dialog's choice is turned into first and last pages.
bool RunSpaceSystemsDialog(HWND parent, SpaceSystemsChoice& choice);
bool RunInsertSystemsDialog(HWND parent, InsertSystemsChoice& choice);
bool RunSystemRangeDialog(HWND parent, int16_t& first, int16_t& last);
// The extra space before and after the systems of a range and their flag 0x10, applied on OK (the range returned).
bool RunSystemSpaceDialog(HWND parent, int16_t& first, int16_t& last);
// The page size of pages; the pages and the layout changed on OK, in one undo step.
bool RunPageSizeDialog(HWND parent);
