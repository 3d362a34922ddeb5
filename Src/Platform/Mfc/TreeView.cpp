// The tree-view control: items under items, each with a text, a data value, images and state bits, one item the
// selection (the caret); other items may carry the selected state bit as marks of a wider selection, one may be
// the target of a drag. The control keeps its items itself; its Qt tree only shows them, row by row at a fixed
// height, so that hit tests and the widget agree.

#include "Platform/Mfc/WinUser.h"
#include "Platform/Mfc/WindowInternals.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace WindowCore {

namespace {

using Handle = TreeItemHandle;

// TVI_ROOT, TVI_FIRST and TVI_LAST lie beyond 32 bits: no item's handle.
Handle ToHandle(HTREEITEM item) {
    return TreeItemRegistry::FromPointer(item);
}

HTREEITEM ToItem(Handle handle) {
    return static_cast<HTREEITEM>(TreeItemRegistry::AsPointer(handle));
}

// Callers take null to mean that there is no such item. A root has parent 0, and the walks up
// through the parents end on the null this gives.
TreeViewItem* ItemOf(TreeViewState& t, Handle handle) {
    return t.items.Get(handle);
}

// Gives the list itself, not a copy, so callers can change it. An unknown handle falls back to the
// roots; a caller that must tell the two apart checks the handle first.
std::vector<Handle>& SiblingsOf(TreeViewState& t, Handle handle) {
    TreeViewItem* item = ItemOf(t, handle);
    TreeViewItem* parent = item ? ItemOf(t, item->parent) : nullptr;
    return parent ? parent->children : t.roots;
}

// The sibling at offset delta from the item; 0 when there is none.
Handle Sibling(TreeViewState& t, Handle handle, int delta) {
    std::vector<Handle>& siblings = SiblingsOf(t, handle);
    auto at = std::find(siblings.begin(), siblings.end(), handle);
    if (at == siblings.end())
        return 0;
    // The index is signed so that stepping back from the first sibling gives -1, which fails the
    // range test and yields 0, instead of wrapping round.
    const ptrdiff_t index = (at - siblings.begin()) + delta;
    return index >= 0 && index < static_cast<ptrdiff_t>(siblings.size()) ? siblings[static_cast<size_t>(index)] : 0;
}

// The items a user sees, in order: the roots and the children of expanded items.
void VisibleItems(const TreeViewState& t, const std::vector<Handle>& level, int depth,
                  std::vector<std::pair<Handle, int>>& out) {
    // A parent comes before its children. An open root A with child B, followed by root C, gives
    // (A,0), (B,1), (C,0).
    for (Handle h : level) {
        out.push_back({h, depth});
        // The item is used without a null test: handles in the roots and child lists must be live.
        // That is why a deletion takes the handle out of its list as well as freeing the item.
        const TreeViewItem& item = *t.items.Get(h);
        if (item.state & TVIS_EXPANDED)
            VisibleItems(t, item.children, depth + 1, out);
    }
}

// The list is built anew on each call, and a row number taken from it holds just until an item is
// added, removed, opened or closed.
std::vector<std::pair<Handle, int>> VisibleItems(const TreeViewState& t) {
    std::vector<std::pair<Handle, int>> out;
    VisibleItems(t, t.roots, 0, out);
    return out;
}

// The row of the item among the visible rows; -1 when it is not shown.
int RowOf(const std::vector<std::pair<Handle, int>>& rows, Handle handle) {
    const auto at = std::find_if(rows.begin(), rows.end(), [handle](const auto& r) { return r.first == handle; });
    return at == rows.end() ? -1 : static_cast<int>(at - rows.begin());
}

// Frees the item and what lies below it, children first. It does not take the handle out of the
// parent's list or the roots; the caller has to do that.
void DeleteSubtree(TreeViewState& t, Handle handle) {
    TreeViewItem* item = ItemOf(t, handle);
    if (!item)
        return;
    // The walk runs over a copy, so it does not depend on the item while the recursion frees
    // entries from the same store.
    const std::vector<Handle> children = item->children;
    for (Handle child : children)
        DeleteSubtree(t, child);
    // The tree's own references to the item go before it is freed, so that caret, drop target and
    // pressed item do not name a dead handle.
    if (t.caret == handle)
        t.caret = 0;
    if (t.dropTarget == handle)
        t.dropTarget = 0;
    if (t.pressed == handle)
        t.pressed = 0;
    t.items.Free(handle);
}

// Fills the fields that the mask asks for, besides the handle, which is set regardless; the caller
// must have set mask, stateMask and the text buffer beforehand.
void FillItem(const TreeViewState& t, Handle handle, const TreeViewItem& item, TVITEMW& out) {
    out.hItem = ToItem(handle);
    if (out.mask & TVIF_TEXT)
        CopyTextToBuffer(item.text, out.pszText, out.cchTextMax);
    if (out.mask & TVIF_PARAM)
        out.lParam = item.data;
    // Being the caret or the drop target is kept in the tree, not in the item's bits, so both are
    // added here. The caret item thus reports TVIS_SELECTED even if its own bits lack it, provided
    // stateMask asks for it.
    if (out.mask & TVIF_STATE)
        out.state =
            (item.state | (t.caret == handle ? TVIS_SELECTED : 0) | (t.dropTarget == handle ? TVIS_DROPHILITED : 0)) &
            out.stateMask;
    if (out.mask & TVIF_IMAGE)
        out.iImage = item.image;
    if (out.mask & TVIF_SELECTEDIMAGE)
        out.iSelectedImage = item.selectedImage;
    // This is the real number of children, not a yes or no: three children give 3.
    if (out.mask & TVIF_CHILDREN)
        out.cChildren = static_cast<int>(item.children.size());
}

// The counterpart of FillItem. It does not move the caret: a selected bit set this way is a mark
// on the item and nothing more.
void ApplyItem(TreeViewItem& item, const TVITEMW& in) {
    if (in.mask & TVIF_TEXT)
        item.text = TextOf(in.pszText);
    if (in.mask & TVIF_PARAM)
        item.data = in.lParam;
    // Bits outside stateMask survive: stored 0x22 with mask 0x02 and new state 0 leaves 0x20.
    if (in.mask & TVIF_STATE)
        item.state = (item.state & ~in.stateMask) | (in.state & in.stateMask);
    if (in.mask & TVIF_IMAGE)
        item.image = in.iImage;
    if (in.mask & TVIF_SELECTEDIMAGE)
        item.selectedImage = in.iSelectedImage;
}

Handle Insert(TreeViewState& t, const TVINSERTSTRUCTW& in) {
    const Handle parentHandle = in.hParent == TVI_ROOT ? 0 : ToHandle(in.hParent);
    TreeViewItem* parent = parentHandle ? ItemOf(t, parentHandle) : nullptr;
    // A parent that is named but not found fails the insertion; the item does not end up among the
    // roots.
    if (parentHandle && !parent)
        return 0;
    std::vector<Handle>& siblings = parent ? parent->children : t.roots;
    // The end is the default, so TVI_LAST and an insert-after item that is not among these
    // siblings both append. With siblings A and B, inserting after A lands between them.
    auto at = siblings.end();
    if (in.hInsertAfter == TVI_FIRST)
        at = siblings.begin();
    else if (in.hInsertAfter != TVI_LAST) {
        auto after = std::find(siblings.begin(), siblings.end(), ToHandle(in.hInsertAfter));
        if (after != siblings.end())
            at = after + 1;
    }
    TreeViewItem item;
    ApplyItem(item, in.item);
    item.parent = parentHandle;
    // The item is complete, parent included, before it enters the store. Handle 0 means that the
    // store did not take it, and then it must not be linked into the list.
    const Handle handle = t.items.Register(std::move(item));
    if (handle)
        siblings.insert(at, handle);
    return handle;
}

// Makes the item the selection and tells the parent (TVN_SELCHANGEDW) when it changed.
void Select(HWND window, Handle handle, UINT action) {
    Window* w = Find(window);
    if (!w)
        return;
    TreeViewState& t = w->control.treeView;
    // Handle 0 passes this test and clears the selection; an unknown handle changes nothing.
    if (handle && !ItemOf(t, handle))
        return;
    const Handle old = t.caret;
    // Selecting the caret again is silent, so a parent that repeats the selection in its own
    // handler does not set off another notice.
    if (old == handle)
        return;
    t.caret = handle;
    // The selection is shown: its ancestors open.
    for (TreeViewItem* p = ItemOf(t, ItemOf(t, handle) ? ItemOf(t, handle)->parent : 0); p; p = ItemOf(t, p->parent))
        p->state |= TVIS_EXPANDED;
    // The widget is brought up to date first, so the parent's handler meets a tree that already
    // shows the new selection.
    SyncControl(*w);
    if (!w->parent)
        return;
    NMTREEVIEWW nm{};
    nm.hdr = NMHDR{window, static_cast<uintptr_t>(w->id), TVN_SELCHANGEDW};
    nm.action = action;
    nm.itemOld.mask = nm.itemNew.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE;
    nm.itemOld.stateMask = nm.itemNew.stateMask = ~UINT{0};
    // The caret has already moved, so the old item reports the selected state just when it carries
    // the mark itself, while the new one reports it as the caret. With no item on one side, that
    // side has no handle and no data.
    if (TreeViewItem* o = ItemOf(t, old))
        FillItem(t, old, *o, nm.itemOld);
    if (TreeViewItem* n = ItemOf(t, handle))
        FillItem(t, handle, *n, nm.itemNew);
    // The send comes last: the parent's handler may change the tree or destroy the window, and
    // nothing of either is used afterwards.
    SendMessageW(w->parent, WM_NOTIFY, static_cast<WPARAM>(w->id), reinterpret_cast<LPARAM>(&nm));
}

void SetExpanded(Window& w, Handle handle, UINT code) {
    TreeViewItem* item = ItemOf(w.control.treeView, handle);
    if (!item)
        return;
    // Expand opens and toggle turns the current state round; another code, such as collapse,
    // closes the item.
    const bool open = code == TVE_EXPAND || (code == TVE_TOGGLE && !(item->state & TVIS_EXPANDED));
    item->state = open ? item->state | TVIS_EXPANDED : item->state & ~TVIS_EXPANDED;
    SyncControl(w);
}

// The visible row under a point of the client area: its index in the visible items, or -1.
int RowAt(const Window& w, POINT point) {
    const TreeViewState& t = w.control.treeView;
    // Division rounds towards zero, so without this test a point at y -5 would count as the top
    // row.
    if (point.y < 0)
        return -1;
    // The scroll position is counted in rows: with top 3 and item height 16, y 40 gives 3 + 2 =
    // row 5. The lower limit of 1 keeps the division from meeting a height of 0.
    const int row = w.control.top + point.y / std::max(1, t.itemHeight);
    return row < static_cast<int>(VisibleItems(t).size()) ? row : -1;
}

// The parent's notice of a click or a double click.
void NotifyTreeParent(const Window& w, HWND window, UINT code) {
    if (!w.parent)
        return;
    NMHDR nm{window, static_cast<uintptr_t>(w.id), code};
    SendMessageW(w.parent, WM_NOTIFY, static_cast<WPARAM>(w.id), reinterpret_cast<LPARAM>(&nm));
}

// How far the pressed button must move before a drag begins.
constexpr int kDragDistance = 4;

} // namespace

// The tree's indentation per level, as the widget draws it.
constexpr int kTreeIndent = 16;

// Items travel as handles in lParam and in the result, 0 for none. The state in TreeViewState
// leads; after changing it the cases call SyncControl so that the widget follows.
LRESULT TreeViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = Find(window);
    if (!w)
        return 0;
    TreeViewState& t = w->control.treeView;
    switch (message) {
    case TVM_INSERTITEMW: {
        const auto* in = reinterpret_cast<const TVINSERTSTRUCTW*>(lParam);
        if (!in)
            return 0;
        const Handle handle = Insert(t, *in);
        SyncControl(*w);
        return static_cast<LRESULT>(handle);
    }
    case TVM_DELETEITEM: {
        const auto item = reinterpret_cast<HTREEITEM>(lParam);
        // Remembered before the deletion, which resets the caret, so that the loss of the
        // selection can be noticed afterwards.
        const bool hadCaret = t.caret != 0;
        if (!item || item == TVI_ROOT) {
            t.items.Clear();
            t.roots.clear();
            t.caret = 0;
        } else {
            const Handle handle = ToHandle(item);
            // This test has to come before SiblingsOf, which would answer with the roots for an
            // unknown handle.
            if (!ItemOf(t, handle))
                return FALSE;
            // The handle leaves its list before the item is freed, because the list is found
            // through the item's parent.
            std::vector<Handle>& siblings = SiblingsOf(t, handle);
            siblings.erase(std::remove(siblings.begin(), siblings.end(), handle), siblings.end());
            DeleteSubtree(t, handle);
        }
        // Fewer rows may remain than the scroll position: at top 9 with 4 rows left it becomes 3,
        // and an empty tree gives 0.
        w->control.top = std::clamp(w->control.top, 0, std::max(0, static_cast<int>(VisibleItems(t).size()) - 1));
        SyncControl(*w);
        // The parent hears that the selection went with its item.
        if (hadCaret && t.caret == 0 && w->parent) {
            // Both items in the notice stay zero: the old one is gone and there is no new one.
            NMTREEVIEWW nm{};
            nm.hdr = NMHDR{window, static_cast<uintptr_t>(w->id), TVN_SELCHANGEDW};
            SendMessageW(w->parent, WM_NOTIFY, static_cast<WPARAM>(w->id), reinterpret_cast<LPARAM>(&nm));
        }
        return TRUE;
    }
    case TVM_EXPAND:
        // The collapse and expand codes are the two low bits and toggle is both, so the mask keeps
        // the action and drops further flags.
        SetExpanded(*w, ToHandle(reinterpret_cast<HTREEITEM>(lParam)), static_cast<UINT>(wParam) & TVE_TOGGLE);
        return TRUE;
    case TVM_GETCOUNT:
        // Counts the items in the store, those under closed parents included.
        return static_cast<LRESULT>(t.items.Count());
    case TVM_GETNEXTITEM: {
        const Handle handle = ToHandle(reinterpret_cast<HTREEITEM>(lParam));
        switch (static_cast<UINT>(wParam)) {
        case TVGN_ROOT:
            return static_cast<LRESULT>(t.roots.empty() ? 0 : t.roots.front());
        case TVGN_CARET:
            return static_cast<LRESULT>(t.caret);
        case TVGN_DROPHILITE:
            return static_cast<LRESULT>(t.dropTarget);
        case TVGN_NEXT:
            return static_cast<LRESULT>(Sibling(t, handle, 1));
        case TVGN_PREVIOUS:
            return static_cast<LRESULT>(Sibling(t, handle, -1));
        case TVGN_PARENT: {
            const TreeViewItem* item = ItemOf(t, handle);
            return static_cast<LRESULT>(item ? item->parent : 0);
        }
        case TVGN_CHILD: {
            // A null item or TVI_ROOT asks for the first root, which lets a caller start its walk
            // from the top.
            if (!handle || reinterpret_cast<HTREEITEM>(lParam) == TVI_ROOT)
                return static_cast<LRESULT>(t.roots.empty() ? 0 : t.roots.front());
            const TreeViewItem* item = ItemOf(t, handle);
            return static_cast<LRESULT>(item && !item->children.empty() ? item->children.front() : 0);
        }
        default:
            return 0;
        }
    }
    case TVM_SELECTITEM: {
        const Handle handle = ToHandle(reinterpret_cast<HTREEITEM>(lParam));
        if (static_cast<UINT>(wParam) == TVGN_DROPHILITE) {
            // An unknown or null handle clears the drop target. The caret stays where it is and
            // the parent gets no notice.
            t.dropTarget = ItemOf(t, handle) ? handle : 0;
            SyncControl(*w);
            return TRUE;
        }
        if (static_cast<UINT>(wParam) != TVGN_CARET)
            return FALSE;
        Select(window, handle, TVC_UNKNOWN);
        return TRUE;
    }
    case TVM_GETITEMRECT: {
        auto* rect = reinterpret_cast<RECT*>(lParam);
        if (!rect)
            return FALSE;
        HTREEITEM asked{};
        // The caller passes the item's handle in the first bytes of the rectangle that receives
        // the answer. It is copied out before the rectangle is written; memcpy avoids reading a
        // RECT as a pointer type.
        std::memcpy(&asked, rect, sizeof asked);
        const Handle handle = ToHandle(asked);
        const auto rows = VisibleItems(t);
        const int shown = handle ? RowOf(rows, handle) : -1;
        // An item under a closed ancestor has no row and so no rectangle.
        if (shown < 0)
            return FALSE;
        RECT client;
        GetClientRect(window, &client);
        // Rows are counted from the scroll position: row 5 with top 3 and height 16 gives y 32 to
        // 48, and an item scrolled off above gets negative values. A non-zero wParam leaves out
        // indentation and button: at depth 1 the left edge is 32.
        const int row = shown - w->control.top, depth = rows[static_cast<size_t>(shown)].second;
        *rect =
            RECT{wParam ? (depth + 1) * kTreeIndent : 0, row * t.itemHeight, client.right, (row + 1) * t.itemHeight};
        return TRUE;
    }
    case TVM_HITTEST: {
        auto* hit = reinterpret_cast<TVHITTESTINFO*>(lParam);
        if (!hit)
            return 0;
        RECT client;
        GetClientRect(window, &client);
        hit->hItem = nullptr;
        // Above and below are settled by height alone, and then no row is looked up. Inside the
        // client area the flag stays TVHT_NOWHERE if the point is under the last row.
        hit->flags = hit->pt.y < 0 ? TVHT_ABOVE : hit->pt.y >= client.bottom ? TVHT_BELOW : TVHT_NOWHERE;
        const int row = hit->flags == TVHT_NOWHERE ? RowAt(*w, hit->pt) : -1;
        if (row < 0)
            return 0;
        const auto [handle, depth] = VisibleItems(t)[static_cast<size_t>(row)];
        hit->hItem = ToItem(handle);
        // At depth 1, x from 0 to 15 is the indentation, 16 to 31 the button and 32 onwards the
        // item. The button zone is reported for items without children too.
        hit->flags = hit->pt.x < depth * kTreeIndent         ? TVHT_ONITEMINDENT
                     : hit->pt.x < (depth + 1) * kTreeIndent ? TVHT_ONITEMBUTTON
                                                             : TVHT_ONITEM;
        return static_cast<LRESULT>(handle);
    }
    case TVM_ENSUREVISIBLE: {
        const Handle handle = ToHandle(reinterpret_cast<HTREEITEM>(lParam));
        TreeViewItem* item = ItemOf(t, handle);
        if (!item)
            return FALSE;
        // The ancestors have to be open before the row is looked up, since an item under a closed
        // one has none. The item itself is not opened.
        for (TreeViewItem* p = ItemOf(t, item->parent); p; p = ItemOf(t, p->parent))
            p->state |= TVIS_EXPANDED;
        const int row = RowOf(VisibleItems(t), handle);
        RECT client;
        GetClientRect(window, &client);
        // Counts whole rows that fit, at least one: a height of 100 with rows of 16 gives 6.
        const int shown = std::max(1, static_cast<int>(client.bottom) / std::max(1, t.itemHeight));
        // Scrolls no further than needed. An item above becomes the top row, one below the last
        // full row: row 10 with 6 rows shown gives top 5, so rows 5 to 10 are seen.
        if (row < w->control.top)
            w->control.top = row;
        else if (row >= w->control.top + shown)
            w->control.top = row - shown + 1;
        SyncControl(*w);
        return TRUE;
    }
    case TVM_SETIMAGELIST: {
        if (wParam != TVSIL_NORMAL)
            return 0;
        HIMAGELIST old = t.images;
        t.images = reinterpret_cast<HIMAGELIST>(lParam);
        SyncControl(*w);
        return reinterpret_cast<LRESULT>(old);
    }
    case TVM_GETIMAGELIST:
        return wParam == TVSIL_NORMAL ? reinterpret_cast<LRESULT>(t.images) : 0;
    case TVM_GETINDENT:
        return kTreeIndent;
    case TVM_SETBKCOLOR: {
        const COLORREF old = t.background;
        t.background = static_cast<COLORREF>(lParam);
        SyncControl(*w);
        return static_cast<LRESULT>(old);
    }
    case TVM_SETITEMHEIGHT: {
        const int old = t.itemHeight;
        // A height of 0 or less keeps the current one, so the row arithmetic stays positive; the
        // answer is the earlier height either way.
        if (static_cast<int>(wParam) > 0)
            t.itemHeight = static_cast<int>(wParam);
        SyncControl(*w);
        return old;
    }
    case TVM_GETITEMHEIGHT:
        return t.itemHeight;
    case TVM_GETITEMW:
    case TVM_SETITEMW: {
        auto* item = reinterpret_cast<TVITEMW*>(lParam);
        // A null structure becomes handle 0, finds no item and ends in FALSE, so the code below
        // can use the pointer.
        const Handle handle = item ? ToHandle(item->hItem) : 0;
        TreeViewItem* found = ItemOf(t, handle);
        if (!found)
            return FALSE;
        if (message == TVM_GETITEMW) {
            FillItem(t, handle, *found, *item);
            return TRUE;
        }
        ApplyItem(*found, *item);
        SyncControl(*w);
        return TRUE;
    }
    case WM_GETDLGCODE:
        // In a dialog this keeps the arrow keys for the tree instead of moving the focus to the
        // next control.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        if (GetFocus() != window)
            SetFocus(window);
        // The parent hears of a click before the tree acts on it (its marks are the parent's to change).
        if (message == WM_LBUTTONDOWN)
            NotifyTreeParent(*w, window, NM_CLICK);
        // The parent's handler may have destroyed the window, so it is looked up again, and from
        // here on the state is reached through the new pointer.
        w = Find(window);
        if (!w)
            return 0;
        const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        const int row = RowAt(*w, point);
        if (row < 0)
            return 0;
        // The rows are read after the notice, so they include what the parent changed in answer to
        // it.
        const auto [handle, depth] = VisibleItems(w->control.treeView)[static_cast<size_t>(row)];
        // The same zone that the hit test reports as the button; the two must stay equal.
        const bool onExpander = point.x >= depth * kTreeIndent && point.x < (depth + 1) * kTreeIndent;
        // A double click toggles anywhere on the row, a single click just on the button. Items
        // without children are left alone.
        if (!w->control.treeView.items.Get(handle)->children.empty() && (onExpander || message == WM_LBUTTONDBLCLK))
            SetExpanded(*w, handle, TVE_TOGGLE);
        // A press on the button opens or closes without selecting, and cannot start a drag.
        if (!onExpander) {
            Select(window, handle, TVC_BYMOUSE);
            // Select has told the parent, so the window is looked up once more. A plain press arms
            // a drag; a double click does not.
            if ((w = Find(window)) != nullptr && message == WM_LBUTTONDOWN) {
                w->control.treeView.pressed = handle;
                w->control.treeView.pressPoint = point;
            }
        }
        if (message == WM_LBUTTONDBLCLK && (w = Find(window)) != nullptr)
            NotifyTreeParent(*w, window, NM_DBLCLK);
        return 0;
    }
    case WM_MOUSEMOVE: {
        const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        TreeViewItem* item = ItemOf(t, t.pressed);
        // The release may have gone elsewhere, and the pressed item may have been deleted since.
        // Either way the drag is called off.
        if (!(wParam & MK_LBUTTON) || !item) {
            t.pressed = 0;
            return 0;
        }
        // Reaching the distance on one axis is enough: a move of 3 by 3 does nothing, 4 by 0
        // begins the drag.
        if (std::abs(point.x - t.pressPoint.x) < kDragDistance && std::abs(point.y - t.pressPoint.y) < kDragDistance)
            return 0;
        const Handle dragged = t.pressed;
        // Disarmed before the parent is told, so further moves in the same press do not begin a
        // second drag.
        t.pressed = 0;
        if (!w->parent)
            return 0;
        NMTREEVIEWW nm{};
        nm.hdr = NMHDR{window, static_cast<uintptr_t>(w->id), TVN_BEGINDRAGW};
        nm.action = TVC_BYMOUSE;
        nm.itemNew.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE;
        nm.itemNew.stateMask = ~UINT{0};
        FillItem(t, dragged, *item, nm.itemNew);
        // The drag is reported from where the button went down, not from where the mouse is now.
        nm.ptDrag = t.pressPoint;
        SendMessageW(w->parent, WM_NOTIFY, static_cast<WPARAM>(w->id), reinterpret_cast<LPARAM>(&nm));
        return 0;
    }
    case WM_LBUTTONUP:
        t.pressed = 0;
        return 0;
    case WM_KEYDOWN: {
        // The parent hears of the key before the tree acts on it; its answer is not used.
        if (w->parent) {
            NMTVKEYDOWN nm{};
            nm.hdr = NMHDR{window, static_cast<uintptr_t>(w->id), TVN_KEYDOWN};
            nm.wVKey = static_cast<WORD>(wParam);
            SendMessageW(w->parent, WM_NOTIFY, static_cast<WPARAM>(w->id), reinterpret_cast<LPARAM>(&nm));
        }
        // Taken after the notice, because the parent may have changed the items in answer to the
        // key.
        const auto rows = VisibleItems(t);
        if (rows.empty())
            return 0;
        // Without a shown caret the row is -1, and Down and Up both lead to row 0. Keys not
        // handled below leave the target equal to the row, so nothing moves.
        const int row = RowOf(rows, t.caret);
        const int last = static_cast<int>(rows.size()) - 1;
        int target = row;
        if (wParam == VK_DOWN)
            target = std::min(row + 1, last);
        else if (wParam == VK_UP)
            target = std::max(row - 1, 0);
        else if (wParam == VK_HOME)
            target = 0;
        else if (wParam == VK_END)
            target = last;
        else if ((wParam == VK_RIGHT || wParam == VK_LEFT) && t.caret) {
            // Right opens a closed item and, once it is open, goes to its first child; Left closes
            // an open item and otherwise goes to its parent.
            TreeViewItem& item = *t.items.Get(t.caret);
            const bool open = item.state & TVIS_EXPANDED;
            if (wParam == VK_RIGHT && !item.children.empty() && !open)
                SetExpanded(*w, t.caret, TVE_EXPAND);
            else if (wParam == VK_LEFT && open)
                SetExpanded(*w, t.caret, TVE_COLLAPSE);
            else if (wParam == VK_LEFT && item.parent)
                Select(window, item.parent, TVC_BYKEYBOARD);
            else if (wParam == VK_RIGHT && !item.children.empty())
                Select(window, item.children.front(), TVC_BYKEYBOARD);
            return 0;
        }
        if (target >= 0 && target != row) {
            Select(window, rows[static_cast<size_t>(target)].first, TVC_BYKEYBOARD);
            // The rows are a list of their own, so the handle can still be read after Select has
            // told the parent. An item that is gone by then makes this message answer FALSE.
            SendMessageW(window, TVM_ENSUREVISIBLE, 0, static_cast<LPARAM>(rows[static_cast<size_t>(target)].first));
        }
        return 0;
    }
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

int TreeViewIndent() {
    return kTreeIndent;
}

// The widget gets the same rows, in the same order and with the same depths, that hit tests and
// keys count by; a second way of listing them could drift apart.
std::vector<std::pair<TreeItemHandle, int>> TreeViewRows(const Window& w) {
    return VisibleItems(w.control.treeView);
}

} // namespace WindowCore
