#pragma once
// The tree control of the dialogs that show hierarchies (the staff trees of the parts dialog): items with a text and
// a pointer to the model node they show, the selection, walks over the items, copies of an item with its subtree
// within a tree or into another, moves among siblings and deletion of the selection.

#include "Mensor/Util/ScvList.h"
#include "Mensor/Util/ScvString.h"
#include "Mensor/Util/ScvUString.h"
#include "Platform/Mfc/AfxControls.h"

// One item of a tree control (none when its handle is 0).
class SVTreeControlItem {
public:
    SVTreeControlItem() = default;
    explicit SVTreeControlItem(HTREEITEM handle) : item(handle) {}
    virtual ~SVTreeControlItem() = default;
    bool operator==(const SVTreeControlItem& other) const { return item == other.item; }

    HTREEITEM item = nullptr;
};

class SVTreeControl : public CTreeCtrl {
public:
    using Predicate = bool (*)(SVTreeControl& tree, HTREEITEM item, void* context);

    // Appends the text as the last child of the parent (a root item for a parent without handle).
    void InsertItem(SVTreeControlItem& out, const SVTreeControlItem& parent, const ScvString& text, void* data);
    void InsertItem(SVTreeControlItem& out, const SVTreeControlItem& parent, const ScvUString& text, void* data);
    bool ItemHasChildren(const SVTreeControlItem& item) const;
    // The item's data; ok is false for an item without handle or without data.
    void* GetItemData(const SVTreeControlItem& item, bool& ok) const;
    void SetItemData(const SVTreeControlItem& item, void* data);
    // The text in the system code page with its end marker, when it fits size bytes; else the overrun is reported
    // and the buffer left as it was.
    void GetItemText8(const SVTreeControlItem& item, char* buffer, int size) const;
    bool GetSelected(SVTreeControlItem& out) const;
    void SelectRoot();
    void DeleteAll();
    // With intoChildren the item's first child; else the first root item (position -1) or the next sibling.
    bool NextItem(SVTreeControlItem& item, int& position, bool intoChildren) const;
    bool IsSelectedFirst() const;
    bool IsSelectedLast() const;
    // Copies the source item with its subtree under the parent after the insert-after item; the new item.
    static HTREEITEM CopyItem(SVTreeControl& destination, SVTreeControl& source, HTREEITEM sourceItem, HTREEITEM parent,
                              HTREEITEM insertAfter);
    void CopySelected(SVTreeControl* source, HTREEITEM parent, HTREEITEM insertAfter);
    void CopySelectedToRoot(SVTreeControl* source) { CopySelected(source, TVI_ROOT, TVI_LAST); }
    void MoveSelected(bool up);
    void DeleteSelected(bool dropEmptyParent);
    // The items in pre-order from the start item and its following siblings (the first root item for none).
    void CollectItems(HTREEITEM start, SCVLIST<HTREEITEM>& list) const;
    bool FindItem(SVTreeControlItem& out, Predicate predicate, void* context);
};
