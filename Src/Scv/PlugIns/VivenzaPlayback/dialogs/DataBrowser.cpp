/*
 * Walks a Win32 tree view and uses the selected state of its items as marks, so that several can
 * be marked at once although the control itself has one caret item. The searches, collections and
 * clearing loops all follow the depth-first order of NextTreeItem. No copy of the marks is kept:
 * each call asks the control by message. The UdatabrowserControl methods apply the same functions
 * to the control's own window.
 */
#include "Scv/PlugIns/VivenzaPlayback/dialogs/DataBrowser.h"

#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/WinUser.h"

#include <algorithm>

namespace vzp {
namespace {

HTREEITEM Next(HWND tree, UINT relation, HTREEITEM item) {
    return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item)));
}

// The structure starts zeroed, so an item that cannot be read appears unmarked, with id 0 and no
// children.
TVITEMW ItemState(HWND tree, HTREEITEM item) {
    TVITEMW it{};
    it.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM | TVIF_CHILDREN;
    it.hItem = item;
    it.stateMask = TVIS_SELECTED;
    SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it));
    return it;
}

} // namespace

// Gives the next item in depth-first order, or null at the end. For A with children B and C,
// followed by D, repeated calls give A, B, C, D.
HTREEITEM NextTreeItem(HWND tree, HTREEITEM item, bool descend) {
    // TVI_ROOT is a marker, not a real item, so it is handled before any query that needs an item
    // handle.
    if (item == TVI_ROOT)
        return descend ? Next(tree, TVGN_ROOT, nullptr) : nullptr;
    if (!item)
        return nullptr;
    if (descend)
        if (HTREEITEM child = Next(tree, TVGN_CHILD, item))
            return child;
    if (HTREEITEM sibling = Next(tree, TVGN_NEXT, item))
        return sibling;
    HTREEITEM parent = Next(tree, TVGN_PARENT, item);
    // The climb passes `descend` as false, since the parent's children have just been visited and
    // would otherwise be walked again without end.
    return parent ? NextTreeItem(tree, parent, false) : nullptr;
}

int32_t TreeItemId(HWND tree, HTREEITEM item) {
    return item ? static_cast<int32_t>(ItemState(tree, item).lParam) : 0;
}

// Searches from the top each time; if several items carry the id, the first in tree order is
// found.
HTREEITEM FindTreeItem(HWND tree, int32_t id) {
    for (HTREEITEM item = NextTreeItem(tree, TVI_ROOT, true); item; item = NextTreeItem(tree, item, true))
        if (TreeItemId(tree, item) == id)
            return item;
    return nullptr;
}

bool TreeItemSelected(HWND tree, HTREEITEM item) {
    return item && (ItemState(tree, item).state & TVIS_SELECTED) != 0;
}

void SetTreeItemMark(HWND tree, HTREEITEM item, bool on) {
    if (!item)
        return;
    TVITEMW it{};
    it.mask = TVIF_HANDLE | TVIF_STATE;
    it.hItem = item;
    // The mask limits the change to the selected bit, so the expanded state and the marks of other
    // items stay as they are.
    it.stateMask = TVIS_SELECTED;
    it.state = on ? TVIS_SELECTED : 0;
    SendMessageW(tree, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&it));
}

void MarkTreeItem(HWND tree, int32_t id, bool on) {
    // An id that is not in the tree gives a null item, which SetTreeItemMark ignores.
    SetTreeItemMark(tree, FindTreeItem(tree, id), on);
}

void ClearTreeMarks(HWND tree) {
    // Takes away the caret first, then removes the marks set directly on items, which the caret
    // message does not cover.
    SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, 0);
    for (HTREEITEM item = NextTreeItem(tree, TVI_ROOT, true); item; item = NextTreeItem(tree, item, true))
        SetTreeItemMark(tree, item, false);
}

void MarkTreeItems(HWND tree, const std::vector<int32_t>& ids) {
    ClearTreeMarks(tree);
    for (int32_t id : ids)
        MarkTreeItem(tree, id, true);
}

// The result is in tree order, not in the order of marking. A top-level item has a null parent.
std::vector<UselectedItem> CollectSelectedTreeItems(HWND tree) {
    std::vector<UselectedItem> selection;
    for (HTREEITEM item = NextTreeItem(tree, TVI_ROOT, true); item; item = NextTreeItem(tree, item, true)) {
        const TVITEMW it = ItemState(tree, item);
        if (!(it.state & TVIS_SELECTED))
            continue;
        UselectedItem selected;
        selected.id = static_cast<int32_t>(it.lParam);
        selected.item = item;
        selected.parent = Next(tree, TVGN_PARENT, item);
        // The container flag comes from the control's child count, so an empty folder counts as a
        // plain item.
        selected.flags = it.cChildren > 0 ? UselectedItem::kContainer : 0;
        selection.push_back(selected);
    }
    return selection;
}

void RevealSelection(HWND tree) {
    const std::vector<UselectedItem> selection = CollectSelectedTreeItems(tree);
    // With nothing marked, the tree's first item is brought into view; an empty tree gives null
    // and no message is sent.
    HTREEITEM first = selection.empty() ? Next(tree, TVGN_ROOT, nullptr) : selection.front().item;
    if (first)
        SendMessageW(tree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(first));
}

// True only when containers and plain items occur together. An empty selection is not mixed,
// because all_of holds for an empty range.
bool SelectionMixed(const std::vector<UselectedItem>& selection) {
    const auto container = [](const UselectedItem& s) { return (s.flags & UselectedItem::kContainer) != 0; };
    return !std::all_of(selection.begin(), selection.end(), container) &&
           !std::none_of(selection.begin(), selection.end(), container);
}

void CollapseTree(HWND dialog, int32_t id) {
    HWND tree = dialog ? GetDlgItem(dialog, id) : nullptr;
    if (!tree)
        return;
    for (HTREEITEM item = NextTreeItem(tree, TVI_ROOT, true); item; item = NextTreeItem(tree, item, true))
        if (Next(tree, TVGN_CHILD, item))
            SendMessageW(tree, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(item));
}

// The result tells whether the tree exists, not whether anything is marked. Without a tree,
// `selection` keeps its old contents; otherwise it is replaced, possibly by an empty list.
bool RevealSelectionIfAny(HWND dialog, int32_t id, std::vector<UselectedItem>& selection) {
    HWND tree = dialog ? GetDlgItem(dialog, id) : nullptr;
    if (!tree)
        return false;
    selection = CollectSelectedTreeItems(tree);
    if (!selection.empty())
        SendMessageW(tree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(selection.front().item));
    return true;
}

HTREEITEM UdatabrowserControl::FirstItem() const {
    return NextTreeItem(window, TVI_ROOT, true);
}

HTREEITEM UdatabrowserControl::NextItem(HTREEITEM item) const {
    return NextTreeItem(window, item, true);
}

void UdatabrowserControl::SetItemMark(HTREEITEM item, bool on) {
    SetTreeItemMark(window, item, on);
}

void UdatabrowserControl::ToggleItemMark(HTREEITEM item) {
    SetItemMark(item, !ItemMarked(item));
}

bool UdatabrowserControl::ItemMarked(HTREEITEM item) const {
    return TreeItemSelected(window, item);
}

// Unlike ClearTreeMarks, this leaves the caret where it is; ClearCaret removes that separately.
void UdatabrowserControl::ClearItemMarks() {
    for (HTREEITEM item = FirstItem(); item; item = NextItem(item))
        SetItemMark(item, false);
}

void UdatabrowserControl::ClearCaret() {
    SendMessageW(window, TVM_SELECTITEM, TVGN_CARET, 0);
}

} // namespace vzp
