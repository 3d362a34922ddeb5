#pragma once
// Part plans: a linked part described in memory before the parts are created, re-ordered or deleted: its
// definition and its nodes, each node one instrument's share of the part (its score staves in order and the staff
// groups that belong to it). Built from a staff slot, a staff group, staff lists, an instrument or an existing part.

#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffGroup.h"
#include "Mensor/Util/ScvList.h"

#include <cstdint>

struct InstrumentRecord;

// The distance between the staves of a part's staff list (MVPU), from the parts' page format.
int32_t GetPartStaffSeparation();

// One staff group of a node.
class SVPartNodeGroup {
public:
    // From the instrument id of each slot of the list: the ids at the group's first and last staff, whether every
    // slot between has the first one, and the family all of them share (0 when they differ). Nothing is done for a
    // list of ids that does not match the list.
    void SetInstrumentInfo(const IULIST& list, const SCVLIST<int32_t>& ids);

    GroupSpecData group;
    // The group's number in list 0 when it exists; 0 while it is still to be created.
    int16_t groupId = 0;
    int32_t familyId = 0;
    int32_t firstInstrumentId = 0;
    int32_t lastInstrumentId = 0;
    bool allSame = false;
    bool subNode = false;
};

class SVPartNode {
public:
    SVPartNode() = default;
    // The staves of group g of list 0 with the group; with nested, the groups inside it as groups to create.
    SVPartNode(int16_t group, bool nested);

    // Appends an entry for each staff, separated by the parts' staff distance from the count on; first (when 0)
    // and last become the first and last staff added. The number of staves added.
    int AddStavesToIUList(IULIST& list, int16_t& first, int16_t& last, int& numStaves) const;
    // A new group of list 0 over the staves with the bracket of a node (or sub-node), kept as a group def.
    void AddNodeGroup(int16_t first, int16_t last);
    // Saves the node's groups in list 0 of the current part: a staff the part's list lacks gives way to the node's
    // first or last staff; groups to create (all with forceNew) get new numbers and copies of their name blocks; a
    // group whose staves another group of another number already joins is not saved.
    void ApplyNodeGroups(const IULIST& list, int16_t first, int16_t last, bool forceNew) const;

    // Elements by index; out of range, an empty one.
    const SVPartNodeGroup& GetGroupDef(int index) const;
    int16_t GetStaffNum(int index) const;

    SCVLIST<SVPartNodeGroup> groupDefs;
    SCVLIST<int16_t> staffNums;
    bool isSubNode = false;
};

class SVPartSpec {
public:
    SVPartSpec() = default;
    // A new part (definition saved) of the staff in the slot of list 0, named after the staff.
    explicit SVPartSpec(int slot);
    // A new part (definition saved) of a staff group of list 0, named after the group.
    SVPartSpec(int16_t group, bool nested);

    // The plan of an existing part; with nodes, one node per group of the part's list 0 (the widest
    // group of a slot wins) and per staff outside every group. The part stays current.
    void LoadFromPart(const SVPartDefinition& definition, bool withNodes);

    void AddStaffListNode(const SCVLIST<int16_t>& staves, bool isSubNode);
    void AddPartNodes(const SCVLIST<int16_t>& first, const SCVLIST<int16_t>& second, bool alsoSecond);
    // A new group of list 0 for the instrument's staves, named after the instrument, and a node with it.
    void AddMultiStaffNode(const InstrumentRecord& instrument, const SCVLIST<int16_t>& staves, bool isSubNode);

    bool ContainsStaff(int16_t staff) const;
    // The first group def with the same staves and bracket kind, copied into def.
    bool FindGroupDef(SVPartNodeGroup& def) const;
    // The first group def of the same node kind and family that covers def's first or last staff in list 0 and
    // holds the same instrument unless it holds several, copied into def.
    bool FindMatchingGroupDef(SVPartNodeGroup& def) const;
    void UpdateGroupInstrumentInfo();

    // In the current linked part: its staff list made from the nodes with their groups; a new part's lists all
    // become that list, an existing part's list is brought in line with it (SyncPartIUList).
    void BuildPartStaffList(bool forceNewGroups);
    // Writes the nodes' staves in order into the list (sub-nodes excepted) and marks every staff after a node's
    // first as an instrument's further staff; with updateGroups the node groups span their node first.
    void ApplyNodeStaffOrder(uint16_t listId, bool updateGroups);

    const SVPartNode& GetNode(int index) const;

    SVPartDefinition partDef;
    SCVLIST<SVPartNode> partNodes;
    // Nodes added get a bracket group of their own.
    bool makeNodeGroups = true;

private:
    void CreatePart();
};

// Whether every staff after a node's first is marked as a further staff of its instrument when a staff order is
// applied (else only staves of instruments that have more than one); on unless the user turns it off.
bool& MarkNodeStavesOption();

// Brings list 0 of the current part in line with the target list: staves it lacks are inserted (with the score's
// staff styles, as the part's own with ownStaffStyles), staves the target lacks removed, the order made the
// target's, the part's other lists ordered alike and groups over removed staves deleted.
void SyncPartIUList(const IULIST& target, bool ownStaffStyles);
// The staff tools' list operations as the part lists use them, in the current part's list 0 (its other lists are
// put in its order afterwards): a staff inserted at the slot (or after it), the staves below moved down by the
// separation; and a staff removed.
bool InsertStaffIntoPartLists(int slot, int32_t separation, int16_t staff, bool atSlot);
bool RemoveStaffFromPartLists(int slot);

// The plans of the linked parts, in order of their order values (ties by part id); the current part
// stays current.
void LoadPartSpecList(SCVLIST<SVPartSpec>& list, bool withoutNodes);

// The groups of list 0 whose first slot in the list is the start slot, widening [firstSlot, lastSlot] to them and
// choosing the one whose name the part takes (groupNameTextIDToUse, groupId).
void FindGroupForPart(const IULIST& list, int partGroupStartSlot, int& firstSlot, int& lastSlot,
                      int16_t& groupNameTextIDToUse, int16_t& groupId, SCVLIST<SVPartNodeGroup>& groupDefs);
// The part takes the staves of the slots and is named after the group (none: no name of its own).
void CreatePartFromGroup(int16_t groupId, SVPartDefinition& definition, int firstSlot, const IULIST& list,
                         int& currIUSlot, SVPartNode& node, int lastSlot);
