#pragma once
// The data browser: a tree control whose items carry the owner's ids as their data values, with a selection of
// several items kept as marks beside the tree's own caret item, and the notices of its items dragged and dropped.

#include "Platform/Win32/WinMessages.h"
#include "Platform/Win32/WinTypes.h"
#include "Scv/PlugIns/VivenzaPlayback/dialogs/Ucontrol.h"

#include <cstdint>
#include <vector>

namespace vzp {

namespace BrowserFlag {
inline constexpr uint32_t kMultipleSelection = 0x10;
// A drag of a selection of both containers and leaves is refused.
inline constexpr uint32_t kUniformDrag = 0x20;
inline constexpr uint32_t kHasHeader = 0x40;
} // namespace BrowserFlag

// The options of a browser's header bar beside its pictures' (BrowserImage::kPageImage).
namespace HeaderOption {
inline constexpr uint32_t kMultipleSelection = 0x1;
inline constexpr uint32_t kUniformDrag = 0x2;
} // namespace HeaderOption

// The pictures of a browser's items, by index: closed and open containers, a third picture, an item in use and one
// not in use, a last picture (the plug-in's own pictures in that order; one that does not load is left out).
namespace BrowserImage {
inline constexpr uint32_t kPageImage = 0x20;
inline constexpr int kContainer = 0, kOpenContainer = 1, kUsed = 3, kUnused = 4;
// The pictures are square, this many pixels a side.
inline constexpr int kSide = 16;
} // namespace BrowserImage

namespace BrowserNoticeKind {
// The owner inserts or refreshes the tree item of the notice's item id.
inline constexpr int32_t kItemRequest = 1;
// An item's message (BrowserMessage): the item and, for a new selection, the second item the new one.
inline constexpr int32_t kItemMessage = 2;
inline constexpr int32_t kDrop = 5;
inline constexpr int32_t kDragBegun = 6;
} // namespace BrowserNoticeKind

namespace BrowserMessage {
inline constexpr int32_t kDoubleClicked = 7;
inline constexpr int32_t kSelectionChanged = 14;
} // namespace BrowserMessage

// What a browser tells its owner; the item is the drop target (0: the empty area) or the dragged item, the second
// item the dragged item of a drop.
struct UbrowserNotice {
    HWND browser = nullptr;
    int32_t kind = 0;
    int32_t parameter = 0;
    int32_t item = 0;
    int32_t message = 0;
    int32_t secondItem = 0;
};

struct UselectedItem {
    static constexpr uint32_t kContainer = 0x1;
    int32_t id = 0;
    HTREEITEM item = nullptr;
    HTREEITEM parent = nullptr;
    uint32_t flags = 0;
};

// The next item in depth-first order: with descend the first child, else the next sibling or an ancestor's; from
// TVI_ROOT with descend the first root item; null at the end.
HTREEITEM NextTreeItem(HWND tree, HTREEITEM item, bool descend);
int32_t TreeItemId(HWND tree, HTREEITEM item);
HTREEITEM FindTreeItem(HWND tree, int32_t id);
// Marked, or the caret item.
bool TreeItemSelected(HWND tree, HTREEITEM item);
void SetTreeItemMark(HWND tree, HTREEITEM item, bool on);
void MarkTreeItem(HWND tree, int32_t id, bool on);
// The caret selection removed, then every mark.
void ClearTreeMarks(HWND tree);
void MarkTreeItems(HWND tree, const std::vector<int32_t>& ids);
// Every selected item in walk order.
std::vector<UselectedItem> CollectSelectedTreeItems(HWND tree);
// The first selected item scrolled into view; the tree's top with none.
void RevealSelection(HWND tree);
// Neither all containers nor all leaves.
bool SelectionMixed(const std::vector<UselectedItem>& selection);
// By dialog item: every item with a child collapsed.
void CollapseTree(HWND dialog, int32_t id);
// By dialog item: the selection collected into `selection` and its first item scrolled into view when there is
// one; false only when the item does not exist.
bool RevealSelectionIfAny(HWND dialog, int32_t id, std::vector<UselectedItem>& selection);

// A working copy of a registered data browser (its kind left out), with its mark operations.
class UdatabrowserControl : public Ucontrol {
public:
    explicit UdatabrowserControl(const Ucontrol& registered) : Ucontrol(registered) { kind = 0; }
    bool AllowsMultipleSelection() const { return (flags & BrowserFlag::kMultipleSelection) != 0; }
    bool DragNeedsUniformSelection() const { return (flags & BrowserFlag::kUniformDrag) != 0; }
    bool HasHeader() const { return (flags & BrowserFlag::kHasHeader) != 0; }
    HTREEITEM FirstItem() const;
    HTREEITEM NextItem(HTREEITEM item) const;
    void SetItemMark(HTREEITEM item, bool on);
    void ToggleItemMark(HTREEITEM item);
    bool ItemMarked(HTREEITEM item) const;
    void ClearItemMarks();
    // The caret selection removed.
    void ClearCaret();
};

} // namespace vzp
