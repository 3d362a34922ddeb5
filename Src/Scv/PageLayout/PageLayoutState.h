#pragma once
// The page-layout state of the program run: the range of staff systems and of pages the page layout tool works on,
// the margin scope and the page layout flags word kept with the document options, what the page drawing recorded of
// the pages it drew while the tool was active, and the program options of the tool.

#include "Mensor/Util/CommandIds.h"
#include "Platform/Win32/WinTypes.h"
#include "Scv/Edits/StaffSystemServices.h"

#include <cstdint>
#include <optional>

// Margin scopes: the page of the handle, all pages, the pages of its parity, the page range.
namespace MarginScope {
inline constexpr int CurrentPage = 0;
inline constexpr int AllPages = 1;
inline constexpr int LeftRightPages = 2;
inline constexpr int PageRange = 3;
} // namespace MarginScope

inline constexpr int16_t kThroughLastSystem = 0x7fff;

// The kind of handle the last drag selected.
namespace DragKind {
inline constexpr int PageHandle = 0;
inline constexpr int SystemTopLeft = 1;
inline constexpr int SystemBottomRight = 2;
} // namespace DragKind

struct PageLayoutState {
    int16_t firstSystem = 0;
    int16_t lastSystem = kThroughLastSystem;
    int16_t firstPage = 1;
    int16_t lastPage = kThroughLastPage;
    int restriction = kCmdPageLayoutApplyPageMarginsToAllPages;
    int kindAfterDrag = DragKind::PageHandle;
    bool temporarilyDeactivated = false;
};
PageLayoutState& GetPageLayoutState();

// The system range; 0 first system = no range.
void SetSystemRange(int16_t first, int16_t last);
bool HasSystemRange();
void SetPageRange(int16_t first, int16_t last);

// The page layout flags word of the current document's options, its bit 15 and its scope (0-3).
uint16_t GetPageLayoutFlags();
void SetPageLayoutFlags(uint16_t flags);
bool KeepsMarginsInPage();
void SetKeepsMarginsInPage(bool on);
int GetMarginScope();
void SetMarginScope(int scope);

// The page layout tool's switches kept in the program options: whether each margins window was visible when the tool
// was last left, and whether page size and margin edits also redefine the document's page format (answered true
// only while the score is current; on at the first start).
uint8_t GetSystemMarginsWindowWasShown();
void SetSystemMarginsWindowWasShown(uint8_t shown);
uint8_t GetPageMarginsWindowWasShown();
void SetPageMarginsWindowWasShown(uint8_t shown);
bool GetPageEditsUpdatePageFormat();
void SetPageEditsUpdatePageFormat(uint8_t on);
// The setting "Settings"/"RedefinePagesMessage" (default on).
bool GetRedefinePagesMessage();
void SetRedefinePagesMessage(bool on);

// What the page drawing recorded of the pages it drew last while the tool was active: the first and last system
// (both 0 when nothing was drawn) and the value it keeps per page (the room left below the page's systems).
struct DrawnSystems {
    int16_t first = 0, last = 0;
};
DrawnSystems GetDrawnSystems();
std::optional<int32_t> LookupDrawnValue(int16_t page);

// The page shown in the current document window (at least 1); the window the tool's dialogs stand over; the redraw
// after margins changed.
int16_t ShownPage();
HWND PageLayoutOwnerWindow();
inline constexpr uint32_t kMarginsRedrawHint = 4096;
