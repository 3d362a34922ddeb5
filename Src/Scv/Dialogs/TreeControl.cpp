/*
 * Wraps the common tree control so that callers work with item objects, data pointers and the
 * current selection. A move is a copy of the subtree followed by deletion of the original, so
 * moved items get new handles and any kept from before become invalid. Copies carry over the data
 * pointer itself, so both items refer to the same object. Searches first gather the handles into a
 * list and then test them in that order.
 */
#include "Scv/Dialogs/TreeControl.h"

#include "Mensor/Util/Alerts.h"

#include <cstring>

void SVTreeControl::InsertItem(SVTreeControlItem& out, const SVTreeControlItem& parent, const ScvString& text,
                               void* data) {
    InsertItem(out, parent, ScvUString(text), data);
}

void SVTreeControl::InsertItem(SVTreeControlItem& out, const SVTreeControlItem& parent, const ScvUString& text,
                               void* data) {
    // Should the insertion fail, out holds a null handle, which a later call would take as the
    // root when passed as parent.
    out.item = CTreeCtrl::InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM, text.GetText(), 0, 0, 0,
                                     0, reinterpret_cast<LPARAM>(data), parent.item ? parent.item : TVI_ROOT, TVI_LAST);
}

bool SVTreeControl::ItemHasChildren(const SVTreeControlItem& item) const {
    return item.item && CTreeCtrl::ItemHasChildren(item.item);
}

void* SVTreeControl::GetItemData(const SVTreeControlItem& item, bool& ok) const {
    ok = false;
    if (!item.item)
        return nullptr;
    void* data = reinterpret_cast<void*>(CTreeCtrl::GetItemData(item.item));
    // A stored null cannot be told apart from missing data: both give ok false.
    ok = data != nullptr;
    return data;
}

void SVTreeControl::SetItemData(const SVTreeControlItem& item, void* data) {
    if (item.item)
        CTreeCtrl::SetItemData(item.item, reinterpret_cast<LPARAM>(data));
}

void SVTreeControl::GetItemText8(const SVTreeControlItem& item, char* buffer, int size) const {
    if (!buffer || size <= 0)
        return;
    const ScvString text(ScvUString(GetItemText(item.item, size + 1).c_str()));
    // The length counts code page bytes without the terminator, so with size 8 a text of 7 bytes
    // fits and one of 8 is reported.
    if (text.GetLength() >= size) {
        ReportBufferOverrun(text.GetLength());
        return;
    }
    std::memcpy(buffer, text.GetText(), static_cast<size_t>(text.GetLength()) + 1);
}

bool SVTreeControl::GetSelected(SVTreeControlItem& out) const {
    out.item = GetSelectedItem();
    return out.item != nullptr;
}

void SVTreeControl::SelectRoot() {
    SelectItem(GetRootItem());
}

void SVTreeControl::DeleteAll() {
    DeleteAllItems();
}

bool SVTreeControl::NextItem(SVTreeControlItem& item, int& position, bool intoChildren) const {
    // To walk one level, start with position -1 and pass the same variables again: success sets
    // position to 0, so the next call goes on to the sibling. intoChildren takes precedence over
    // the position. On false both variables keep their values, and the caller still holds the last
    // item.
    HTREEITEM next = intoChildren     ? (item.item ? GetChildItem(item.item) : nullptr)
                     : position == -1 ? GetRootItem()
                                      : (item.item ? GetNextSiblingItem(item.item) : nullptr);
    if (!next)
        return false;
    item.item = next;
    position = 0;
    return true;
}

bool SVTreeControl::IsSelectedFirst() const {
    HTREEITEM selected = GetSelectedItem();
    return selected && !GetPrevSiblingItem(selected);
}

bool SVTreeControl::IsSelectedLast() const {
    HTREEITEM selected = GetSelectedItem();
    return selected && !GetNextSiblingItem(selected);
}

HTREEITEM SVTreeControl::CopyItem(SVTreeControl& destination, SVTreeControl& source, HTREEITEM sourceItem,
                                  HTREEITEM parent, HTREEITEM insertAfter) {
    TVITEMW item{};
    item.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN | TVIF_PARAM | TVIF_STATE;
    item.hItem = sourceItem;
    // Only the state image is requested, so neither selection nor expansion passes to the copy.
    item.stateMask = TVIS_STATEIMAGEMASK;
    if (!source.GetItem(&item))
        return nullptr;
    const std::u16string text = source.GetItemText(sourceItem, 1024);
    HTREEITEM copy = destination.CTreeCtrl::InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, text.c_str(),
                                                       item.iImage, item.iSelectedImage, 0, 0, 0, parent, insertAfter);
    if (!copy)
        return nullptr;
    // The insertion above has no TVIF_PARAM in its mask, so the data has to be set separately.
    destination.CTreeCtrl::SetItemData(copy, item.lParam);
    destination.SetItemState(copy, item.state & TVIS_STATEIMAGEMASK, TVIS_STATEIMAGEMASK);
    // The result of each nested copy is ignored: a child that cannot be copied is left out with
    // its subtree, and the parent's copy is still returned.
    for (HTREEITEM child = source.GetChildItem(sourceItem); child; child = source.GetNextSiblingItem(child))
        CopyItem(destination, source, child, copy, TVI_LAST);
    return copy;
}

void SVTreeControl::CopySelected(SVTreeControl* source, HTREEITEM parent, HTREEITEM insertAfter) {
    if (!source)
        return;
    HTREEITEM selected = source->GetSelectedItem();
    if (!selected)
        return;
    if (HTREEITEM copy = CopyItem(*this, *source, selected, parent, insertAfter))
        SelectItem(copy);
}

void SVTreeControl::MoveSelected(bool up) {
    HTREEITEM selected = GetSelectedItem();
    if (!selected)
        return;
    HTREEITEM previous = GetPrevSiblingItem(selected);
    HTREEITEM next = GetNextSiblingItem(selected);
    if (up ? !previous : !next)
        return;
    // Read before copying, because CopyItem does not carry expansion over. It is restored for the
    // moved item alone; expanded items below it arrive collapsed.
    const bool expanded = GetItemState(selected, TVIS_EXPANDED) != 0;
    // Moving up means inserting after the sibling two places back. In A, B, C, moving C up inserts
    // after A; moving B up finds nothing before A, so the copy goes to TVI_FIRST. Moving A down
    // inserts after B.
    HTREEITEM after = up ? GetPrevSiblingItem(previous) : next;
    HTREEITEM parent = GetParentItem(selected);
    HTREEITEM copy = CopyItem(*this, *this, selected, parent ? parent : TVI_ROOT, after ? after : TVI_FIRST);
    if (!copy)
        return;
    if (expanded && CTreeCtrl::ItemHasChildren(copy))
        Expand(copy, TVE_EXPAND);
    // Selected before the deletion, since removing the selected item would make the control choose
    // a new selection itself.
    SelectItem(copy);
    DeleteItem(selected);
}

void SVTreeControl::DeleteSelected(bool dropEmptyParent) {
    HTREEITEM selected = GetSelectedItem();
    if (!selected)
        return;
    HTREEITEM parent = GetParentItem(selected);
    // Determined before the deletion, after which the handle can no longer be queried. Only the
    // direct parent is dropped; a grandparent stays even if that leaves it without children.
    const bool only = !GetPrevSiblingItem(selected) && !GetNextSiblingItem(selected);
    DeleteItem(selected);
    if (dropEmptyParent && only && parent)
        DeleteItem(parent);
}

void SVTreeControl::CollectItems(HTREEITEM start, SCVLIST<HTREEITEM>& list) const {
    // A given start also brings in its later siblings, not just its own subtree; the recursion
    // relies on this by passing the first child.
    for (HTREEITEM item = start ? start : GetRootItem(); item; item = GetNextSiblingItem(item)) {
        list.Append(item);
        if (HTREEITEM child = GetChildItem(item))
            CollectItems(child, list);
    }
}

bool SVTreeControl::FindItem(SVTreeControlItem& out, Predicate predicate, void* context) {
    SCVLIST<HTREEITEM> items;
    // The handles are collected up front, so the predicate must not delete items that are still to
    // be tested. The first match in list order wins, and out is left untouched when there is none.
    CollectItems(nullptr, items);
    for (int i = 0; i < items.GetSize(); ++i)
        if (predicate(*this, items[i], context)) {
            out.item = items[i];
            return true;
        }
    return false;
}
