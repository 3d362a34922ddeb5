/*
 * Carries staves and staff groups between the score, a part plan and tree controls. Both loaders
 * rebuild the owned nodes under root, and FillTree hands the control pointers to those nodes as
 * item data. StoreToPart reads the control's items and not root, so the order the user left in the
 * tree is what gets stored. Reloading a list deletes its nodes, so its tree has to be filled again
 * afterwards, and an item copied in from another tree needs DetachSelectedGroup before that other
 * list is reloaded.
 */
#include "Scv/Parts/TreeModels.h"

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffGroup.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Scv/Views/StaffNameTexts.h"

#include <algorithm>

namespace {

// The named group (else the first) of the groups of list 0 whose range begins at the slot, and the last slot of
// their united range; false when none begins there.
bool GroupsAtSlot(const IULIST& list, int slot, int& last, SVPartNodeGroup& chosen, ScvUString& name) {
    bool found = false;
    bool nameKept = false;
    for (int16_t group = 0; GetNextGroupId(group, kScoreIUList);) {
        GroupSpec spec;
        if (!spec.Load(group, kScoreIUList))
            continue;
        // A range stored from bottom to top is turned round: slots 7 and 4 become 4 and 7. An end
        // of 0 is not swapped in, since the start would then be 0 and the group would be skipped
        // below; such a group keeps its start and does not lengthen the range.
        int a = list.FindStaff(spec.startInst, -1), b = list.FindStaff(spec.endInst, -1);
        if (a > b && b != 0)
            std::swap(a, b);
        if (a != slot || a == 0)
            continue;
        // Must be worked out before last grows. With groups at 3 to 5 and then 3 to 8, both named,
        // the second widens the range and takes over the name; in the other order the first can
        // keep it.
        const bool widened = b > last;
        last = std::max(last, b);
        ScvUString groupName;
        GetGroupNameText(group, spec.fullNameID, groupName, false);
        // A later named group that does not widen the range keeps the name taken while the earlier group's
        // eleventh field (its name flags) is not negative.
        const bool keep = nameKept && !widened && static_cast<int16_t>(chosen.group.flag) >= 0;
        // The first group found is taken even without a name, so that there is a record to return;
        // a later one replaces it only if it has a name.
        if (!found || (!groupName.IsEmpty() && !keep)) {
            chosen.group = spec;
            chosen.groupId = group;
            name = groupName;
            nameKept = !groupName.IsEmpty();
        }
        found = true;
    }
    // No group here had a name, so chosen is still the first one found and the fallback is made
    // from its number.
    if (found && name.IsEmpty())
        GroupFallbackName(chosen.groupId, name);
    return found;
}

} // namespace

// A staff whose name text comes out empty is left out of the tree altogether.
void SVGroupStaffTreeList::AddStaff(SVGroupStaffTreeItem& parent, int16_t staff) {
    SVGroupStaffTreeItem item;
    GetStaffNameText(StaffSpec(staff), staff, item.name, StaffNameFallback::Plain, true, true);
    item.staffNumber = staff;
    if (!item.name.IsEmpty())
        parent.AddChild(item);
}

// The score is made the current part while names and the staff list are read, and the remembered
// part is put back at the end. A new early return would have to restore it too.
void SVGroupStaffTreeList::LoadFromScore(const SVPartSpec& spec) {
    root.Clear();
    const uint16_t remembered = GetCurrentPartId();
    SetCurrentPart(SCORE_PART_ID, false);
    const IULIST list(kScoreIUList);
    const int count = list.Count(-1);
    for (int slot = 1; slot <= count; ++slot) {
        const int16_t staff = list.GetEntry(slot, -1);
        // A group is looked up only from the slot where it begins. If the plan already holds the
        // staff at slot 4 of a group over 4 to 7, slots 5 to 7 are each looked at on their own.
        if (staff == 0 || spec.ContainsStaff(staff))
            continue;
        ScvUString own;
        // This test comes before the group lookup: a staff that passes it becomes a single item at
        // the top level, even if a group begins at its slot.
        if (GetStaffNameText(StaffSpec(staff), staff, own, StaffNameFallback::Plain, true, false) > 0) {
            SVGroupStaffTreeItem item;
            item.name = own;
            item.staffNumber = staff;
            root.AddChild(item);
            continue;
        }
        int last = slot;
        SVGroupStaffTreeItem group;
        if (!GroupsAtSlot(list, slot, last, group.group, group.name)) {
            AddStaff(root, staff);
            continue;
        }
        // Without a name the group gets no node, and its staves go directly under root. The same
        // happens when the list could not grow, as AddChild returns -1 too.
        const int index = group.name.IsEmpty() ? -1 : root.AddChild(group);
        for (int inner = slot; inner <= last; ++inner) {
            const int16_t member = list.GetEntry(inner, -1);
            if (member != 0 && !spec.ContainsStaff(member))
                AddStaff(index >= 0 ? *root.children[index] : root, member);
        }
        // The loop goes on after the united range: for a group over 4 to 7 the next slot is 8, so
        // groups that begin inside the range get no item and no staff is listed twice.
        slot = last;
    }
    SetCurrentPart(remembered, false);
}

void SVGroupStaffTreeList::LoadFromPart(const SVPartSpec& spec) {
    root.Clear();
    for (int n = 0; n < spec.partNodes.GetSize(); ++n) {
        const SVPartNode& node = spec.partNodes[n];
        // A node without groups stands for one staff, and just its first staff number is read.
        if (node.groupDefs.GetSize() == 0) {
            if (node.staffNums.GetSize() > 0)
                AddStaff(root, node.staffNums[0]);
            continue;
        }
        // Each group of a node becomes an item of its own with all the node's staves under it. A
        // node with two groups and three staves gives two items of three staves, which StoreToPart
        // would write as two nodes.
        for (int g = 0; g < node.groupDefs.GetSize(); ++g) {
            SVGroupStaffTreeItem group;
            group.group = node.groupDefs[g];
            GetGroupNameText(group.group.groupId, group.group.group.fullNameID, group.name, false);
            if (group.name.IsEmpty())
                GroupFallbackName(group.group.groupId, group.name);
            const int index = root.AddChild(group);
            if (index < 0)
                continue;
            for (int s = 0; s < node.staffNums.GetSize(); ++s)
                AddStaff(*root.children[index], node.staffNums[s]);
        }
    }
}

void SVGroupStaffTreeList::InsertNode(SVTreeControlItem& out, const SVTreeControlItem& parent,
                                      SVGroupStaffTreeItem* node, SVTreeControl& tree) {
    tree.InsertItem(out, parent, node->name, node);
}

void SVGroupStaffTreeList::FillTree(SVTreeControl& tree) {
    struct Walk {
        SVGroupStaffTreeList& list;
        SVTreeControl& tree;
        void Down(SVGroupStaffTreeItem& node, const SVTreeControlItem& parent) {
            for (int i = 0; i < node.children.GetSize(); ++i) {
                SVTreeControlItem item;
                list.InsertNode(item, parent, node.children[i], tree);
                if (node.children[i]->children.GetSize() > 0)
                    Down(*node.children[i], item);
            }
        }
    };
    // Filling only inserts and removes nothing that the tree already shows. The walk goes as deep
    // as the nodes do, starting from a default item as the parent of the top level.
    Walk{*this, tree}.Down(root, SVTreeControlItem());
}

void SVGroupStaffTreeList::StoreToPart(SVPartSpec& spec, SVTreeControl& tree) const {
    spec.partNodes.SetSize(0);
    for (HTREEITEM item = tree.GetRootItem(); item; item = tree.GetNextSiblingItem(item)) {
        bool ok = false;
        const auto* node = static_cast<const SVGroupStaffTreeItem*>(tree.GetItemData(SVTreeControlItem(item), ok));
        if (!ok)
            continue;
        SVPartNode partNode;
        if (node->IsGroup()) {
            partNode.groupDefs.Append(node->group);
            for (HTREEITEM child = tree.GetChildItem(item); child; child = tree.GetNextSiblingItem(child)) {
                bool childOk = false;
                const auto* staff =
                    static_cast<const SVGroupStaffTreeItem*>(tree.GetItemData(SVTreeControlItem(child), childOk));
                // Two levels are read: the staves directly under a group are stored, while a group
                // placed inside another group is passed over together with its staves.
                if (childOk && !staff->IsGroup())
                    partNode.staffNums.Append(staff->staffNumber);
            }
        } else
            partNode.staffNums.Append(node->staffNumber);
        spec.partNodes.Append(partNode);
    }
}

void SVGroupStaffTreeList::AdoptItem(SVTreeControl& tree, HTREEITEM item, SVGroupStaffTreeItem& parent) {
    bool ok = false;
    const auto* node = static_cast<const SVGroupStaffTreeItem*>(tree.GetItemData(SVTreeControlItem(item), ok));
    if (!ok)
        return;
    // The fields are copied one by one because a copy of the whole node would carry its child
    // pointers, and the destructor of this local would then delete the children the other list
    // owns.
    SVGroupStaffTreeItem copy;
    copy.name = node->name;
    copy.group = node->group;
    copy.staffNumber = node->staffNumber;
    const int index = parent.AddChild(copy);
    if (index < 0)
        return;
    tree.SetItemData(SVTreeControlItem(item), parent.children[index]);
    // The children are adopted by walking the control's items, so the new nodes follow what this
    // tree shows and not what the source list holds.
    for (HTREEITEM child = tree.GetChildItem(item); child; child = tree.GetNextSiblingItem(child))
        AdoptItem(tree, child, *parent.children[index]);
}

void SVGroupStaffTreeList::DetachSelectedGroup(SVTreeControl& tree) {
    SVTreeControlItem selected;
    if (!tree.GetSelected(selected))
        return;
    // The copied item still points at the other tree's nodes, which go when that tree is filled again.
    AdoptItem(tree, selected.item, root);
    // The data is read again because AdoptItem has pointed the item at the new node. Clearing the
    // number before that would have changed the group in the other tree's list.
    bool ok = false;
    auto* node = static_cast<SVGroupStaffTreeItem*>(tree.GetItemData(selected, ok));
    if (ok && node->IsGroup())
        node->group.groupId = 0;
}
