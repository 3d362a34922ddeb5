#pragma once
// The models behind the tree controls: an owning node whose children are destroyed with it, and the staff tree of
// the parts dialog (staff groups with their staves, and single staves), built from the score or from a part plan,
// shown in a tree control and read back from the user's arrangement into the part plan.

#include "Mensor/Graf/Drvr/Layout/Parts/PartSpec.h"
#include "Mensor/Util/ScvList.h"
#include "Mensor/Util/ScvUString.h"
#include "Scv/Dialogs/TreeControl.h"

#include <cstdint>

template <class T> class SVTreeNode {
public:
    SVTreeNode() = default;
    // Nodes are copied only while they have no children (when they are added).
    SVTreeNode(const SVTreeNode&) = default;
    SVTreeNode& operator=(const SVTreeNode&) = delete;
    virtual ~SVTreeNode() { DestroyChildren(); }

    // A copy of the item becomes the last child; its index, -1 when the list cannot grow.
    int AddChild(const T& item) {
        T* copy = new T(item);
        copy->children = SCVLIST<T*>();
        copy->parent = static_cast<T*>(this);
        const int index = children.Append(copy);
        if (index < 0)
            delete copy;
        return index;
    }
    void Clear() {
        parent = nullptr;
        DestroyChildren();
    }
    int FindChild(const ScvUString& name) const {
        for (int i = 0; i < children.GetSize(); ++i)
            if (children[i]->GetName() == name)
                return i;
        return -1;
    }

    SCVLIST<T*> children;
    T* parent = nullptr;

private:
    void DestroyChildren() {
        for (int i = 0; i < children.GetSize(); ++i)
            delete children[i];
        children.SetSize(0);
    }
};

class SVGroupStaffTreeItem : public SVTreeNode<SVGroupStaffTreeItem> {
public:
    const ScvUString& GetName() const { return name; }
    bool IsGroup() const { return staffNumber == 0; }

    ScvUString name;
    // A group's record and number (0: a group still to be made); all zero for a staff.
    SVPartNodeGroup group;
    int16_t staffNumber = 0;
};

class SVGroupStaffTreeList {
public:
    virtual ~SVGroupStaffTreeList() = default;

    // The score's staves the part plan does not hold: single staves, and groups beginning at a slot with the
    // staves of their range.
    void LoadFromScore(const SVPartSpec& spec);
    // The part plan's groups with their staves, and its single staves.
    void LoadFromPart(const SVPartSpec& spec);
    void FillTree(SVTreeControl& tree);
    void InsertNode(SVTreeControlItem& out, const SVTreeControlItem& parent, SVGroupStaffTreeItem* node,
                    SVTreeControl& tree);
    // The plan's nodes made again from the root items of the tree in order.
    void StoreToPart(SVPartSpec& spec, SVTreeControl& tree) const;
    // The selected item (copied in from another tree) gets nodes of this list, its group without a number, so
    // that it is stored as a new group.
    void DetachSelectedGroup(SVTreeControl& tree);

    SVGroupStaffTreeItem root;

private:
    void AddStaff(SVGroupStaffTreeItem& parent, int16_t staff);
    void AdoptItem(SVTreeControl& tree, HTREEITEM item, SVGroupStaffTreeItem& parent);
};
