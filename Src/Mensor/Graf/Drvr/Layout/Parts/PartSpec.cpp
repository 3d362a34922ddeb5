/*
 * Turns part specs into the staff lists and staff groups of parts. A spec joins a part definition
 * to nodes, and a node holds staves in their order together with the groups over them; specs come
 * from a score slot, a score group or a stored part. BuildPartStaffList writes the nodes out: a
 * new part gets its list whole, an existing one is adjusted staff by staff in SyncPartIUList.
 * Lists and groups are read and saved in whichever part is current, so the right part has to be
 * made current before these calls.
 */
#include "Mensor/Graf/Drvr/Layout/Parts/PartSpec.h"

#include "CppUnitLiteFramework/TestHarness.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/InstrumentRecord.h"
#include "Mensor/File/Stores/InstrumentServices.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffNames.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffStyle.h"
#include "Mensor/Nutx/TextBlockRecords.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Win32/GlobalResets.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

// Word 33 of the parts' page format: the distance between a part's staves.
constexpr int kPartStaffSeparationWord = 33;
// Distances grow downwards as negative numbers, so each further staff lies 240 lower.
constexpr int32_t kDefaultPartStaffSeparation = -240;
constexpr size_t kStaffPartNameLength = 97;
constexpr size_t kGroupPartNameLength = 96;
// A generated group name sits two staff spaces to the left.
constexpr int16_t kInstrumentGroupNameXadj = -2 * static_cast<int16_t>(kStaffSpace);
constexpr int kPlainInstrumentStaves = 2;
// A new part's stored lists below this id (its staff systems') start as copies of its list 0.
constexpr int32_t kPartCopiedListsEnd = 0x8000;

// The slots (from 1, ordered) of the group's staves in the list; 0 for a staff the list lacks.
std::pair<int, int> GroupSlots(const GroupSpecData& group, const IULIST& list) {
    // FindStaff counts slots from 1 and gives 0 for a missing staff. Ends at slots 5 and 2 come
    // back as {2, 5}, while 5 and 0 stay {5, 0}, so that a caller can still tell which end is
    // missing.
    int a = list.FindStaff(group.startInst, -1), b = list.FindStaff(group.endInst, -1);
    if (a > b && b != 0)
        std::swap(a, b);
    return {a, b};
}

// A first slot of 0, which GroupSlots gives for a missing staff, appends nothing, and neither does
// a last slot below the first. Slots without a staff are passed over.
void AppendSlotStaves(const IULIST& list, int first, int last, SCVLIST<int16_t>& staves) {
    for (int slot = first; slot <= last && slot >= 1; ++slot)
        if (const int16_t staff = list.GetEntry(slot, -1))
            staves.Append(staff);
}

// The instrument of the database with the id; false when it holds none.
bool FindInstrument(int32_t id, InstrumentRecord& instrument) {
    // Negative ids are turned away before the database is asked.
    return id >= 0 && Subsystem<InstrumentServices>().GetInstrumentById(id, instrument);
}

// The name a group gives a part made from it: its full name, else the name of its top staff.
std::u16string GroupNameText(const GroupSpec& group) {
    std::u16string name = group.GetNameText(true);
    if (name.empty()) {
        // A top staff without a name of its own falls back once more, to the default staff name.
        name = GetStaffNameText(group.startInst, false);
        if (name.empty())
            name = GetDefaultStaffName(group.startInst, false);
    }
    return name;
}

} // namespace

// A stored 0 is read as not set and gives the default of -240.
int32_t GetPartStaffSeparation() {
    const int16_t separ = GetDocOptions().partsPageFormat.Word(kPartStaffSeparationWord);
    return separ != 0 ? separ : kDefaultPartStaffSeparation;
}

// The ids run parallel to the list, ids[slot - 1] being the instrument at that slot. If the sizes
// differ or an end of the group is not in the list, the fields keep their earlier values.
void SVPartNodeGroup::SetInstrumentInfo(const IULIST& list, const SCVLIST<int32_t>& ids) {
    if (ids.GetSize() == 0 || ids.GetSize() != list.GetSize())
        return;
    const auto [first, last] = GroupSlots(group, list);
    if (first == 0 || last == 0)
        return;
    // The ends are looked up again because GroupSlots may have swapped them: these two ids follow
    // the group's stored start and end, not the order of the slots.
    firstInstrumentId = ids[list.FindStaff(group.startInst, -1) - 1];
    lastInstrumentId = ids[list.FindStaff(group.endInst, -1) - 1];
    allSame = true;
    familyId = 0;
    bool familySeen = false;
    // familyId ends as the family that all instruments found share, or 0. Families 3, 3, 5 give 3,
    // 3, 0, and a further 3 then differs from 0 and leaves it at 0. An id the database lacks is
    // skipped for the family but still counts for allSame.
    for (int slot = first; slot <= last; ++slot) {
        const int32_t id = ids[slot - 1];
        allSame = allSame && id == ids[first - 1];
        InstrumentRecord instrument;
        if (!FindInstrument(id, instrument))
            continue;
        if (!familySeen)
            familyId = instrument.familyId, familySeen = true;
        else if (familyId != instrument.familyId)
            familyId = 0;
    }
}

// The group asked for becomes the first definition and keeps its id. Its staves are taken from the
// list slot by slot, so the node also holds the staves between the two ends.
SVPartNode::SVPartNode(int16_t group, bool nested) {
    IULIST list(kScoreIUList);
    SVPartNodeGroup def;
    GroupSpec spec;
    spec.Load(group, kScoreIUList);
    def.group = spec;
    def.groupId = group;
    groupDefs.Append(def);
    const auto [first, last] = GroupSlots(spec, list);
    AppendSlotStaves(list, first, last, staffNums);
    if (!nested || first == 0)
        return;
    for (int16_t inner = 0; GetNextGroupId(inner, kScoreIUList);) {
        GroupSpec other;
        if (inner == group || !other.Load(inner, kScoreIUList))
            continue;
        const auto [a, b] = GroupSlots(other, list);
        // An inner group has to lie wholly within the outer one: for slots 2 to 6 a group on 3 to
        // 4 is taken and one on 5 to 8 is not. A second group over exactly the same slots is taken
        // too. These definitions are given no group id here, unlike the outer one.
        if (a >= first && b <= last && a != 0) {
            SVPartNodeGroup added;
            added.group = other;
            groupDefs.Append(added);
        }
    }
}

// All three reference arguments carry on from what the caller passes. first is set just while it
// is 0, last moves with each staff, and numStaves goes on counting across nodes. The result is the
// count of this node alone.
int SVPartNode::AddStavesToIUList(IULIST& list, int16_t& first, int16_t& last, int& numStaves) const {
    const int32_t separ = GetPartStaffSeparation();
    for (int i = 0; i < staffNums.GetSize(); ++i) {
        const int16_t staff = staffNums[i];
        if (first == 0)
            first = staff;
        last = staff;
        INSTUSED entry;
        entry.inst = staff;
        // The distance is measured from the top of the list, not from the staff above. At -240 a
        // first node of three staves gets 0, -240 and -480, and the next node starts at -720.
        entry.separ = separ * numStaves;
        list.Append(entry);
        ++numStaves;
    }
    return staffNums.GetSize();
}

// The group is stored at once in the current part and also kept in the node. A sub node gets
// another kind of bracket at twice the usual distance, which keeps it apart from the bracket of a
// main node.
void SVPartNode::AddNodeGroup(int16_t first, int16_t last) {
    GroupSpec group;
    group.startInst = first;
    group.endInst = last;
    // The same number goes to the saved group and to the node's definition, so ApplyNodeStaffOrder
    // can later save over this group instead of adding another.
    const int16_t number = GetFreeGroupId();
    group.bracket.id = isSubNode ? BracketKind::Desk : BracketKind::CurveChorus;
    group.bracket.bracpos = static_cast<int16_t>(isSubNode ? 2 * kDefaultBracketPos : kDefaultBracketPos);
    InstrumentRecord instrument;
    // The first staff's instrument speaks for the whole node when it comes to barlines through the
    // group.
    if (FindInstrument(StaffSpec(first).GetInstrumentId(), instrument) && instrument.familyGroupBarlines)
        group.SetBarlineStyle(GroupBarlineStyle::ThroughGroup);
    group.Save(number, kScoreIUList);
    SVPartNodeGroup def;
    def.group = group;
    def.groupId = number;
    groupDefs.Append(def);
}

// An index out of range gives one shared empty definition, so the returned reference stays valid
// in either case.
const SVPartNodeGroup& SVPartNode::GetGroupDef(int index) const {
    static const SVPartNodeGroup none;
    return groupDefs.Holds(index) ? groupDefs[index] : none;
}

int16_t SVPartNode::GetStaffNum(int index) const {
    return staffNums.Holds(index) ? staffNums[index] : 0;
}

// The definition is reset first, so nothing of an earlier part carries over. The constructors set
// the name in the record after this call and do not save it; that is left to their caller.
void SVPartSpec::CreatePart() {
    partDef = SVPartDefinition();
    partDef.CreateNewPart();
}

// The slot is looked up in the current part's list, and the spec ends with one node holding that
// one staff.
SVPartSpec::SVPartSpec(int slot) {
    const int16_t staff = SlotToInst(kScoreIUList, slot, -1);
    CreatePart();
    const int16_t fullName = StaffSpec(staff).fullName;
    if (fullName != 0) {
        // The part gets a copy of the block, so that renaming the part does not rename the staff.
        partDef.record.nameId = static_cast<int16_t>(TextBlockDef::Duplicate(static_cast<uint16_t>(fullName)));
    } else {
        std::u16string name = GetStaffNameText(staff, false);
        if (name.empty())
            name = GetDefaultStaffName(staff, false);
        // The name is cut before its carets are escaped: the limit then counts characters of the
        // name itself, and no escape is cut in half.
        partDef.record.nameId = SavePartNameBlock(CaretEscaped(name.substr(0, kStaffPartNameLength)));
        partDef.record.flags |= PartFlag::GeneratedName;
    }
    SVPartNode node;
    node.staffNums.Append(staff);
    partNodes.Append(node);
}

SVPartSpec::SVPartSpec(int16_t group, bool nested) {
    CreatePart();
    GroupSpec spec;
    spec.Load(group, kScoreIUList);
    // A group with a full-name block hands on a copy of it. Otherwise the name is put together
    // from the group or its top staff, and the flag marks it as generated.
    if (spec.fullNameID == 0) {
        partDef.record.nameId = SavePartNameBlock(CaretEscaped(GroupNameText(spec).substr(0, kGroupPartNameLength)));
        partDef.record.flags |= PartFlag::GeneratedName;
    } else {
        partDef.record.nameId = static_cast<int16_t>(TextBlockDef::Duplicate(static_cast<uint16_t>(spec.fullNameID)));
        partDef.record.flags &= static_cast<uint16_t>(~PartFlag::GeneratedName);
    }
    partNodes.Append(SVPartNode(group, nested));
}

// With nodes, the part stays current on return, and the caller has to put back the part that was
// current before. Without nodes the call returns before any switch.
void SVPartSpec::LoadFromPart(const SVPartDefinition& definition, bool withNodes) {
    partDef = definition;
    partNodes.SetSize(0);
    if (!withNodes)
        return;
    SetCurrentPart(definition.partId, false);
    IULIST list(kScoreIUList);
    const int n = list.GetSize();
    SCVLIST<int16_t> slotGroup;
    SCVLIST<int> slotSpan;
    slotGroup.SetSize(n);
    slotSpan.SetSize(n);
    for (int i = 0; i < n; ++i)
        slotGroup[i] = 0, slotSpan[i] = 0;
    for (int16_t group = 0; GetNextGroupId(group, kScoreIUList);) {
        GroupSpec spec;
        if (!spec.Load(group, kScoreIUList))
            continue;
        const auto [a, b] = GroupSlots(spec, list);
        if (a == 0 || b == 0)
            continue;
        // Each slot goes to the widest group over it; of two equally wide groups the first met
        // keeps it. With groups on slots 1 to 3 and 3 to 6 the spans are 2 and 3, so slot 3 goes
        // to the second. A group of one staff has span 0 and claims no slot.
        for (int s = a; s <= b; ++s)
            if (b - a > slotSpan[s - 1])
                slotGroup[s - 1] = group, slotSpan[s - 1] = b - a;
    }
    // Neighbouring slots with the same group become one node, and a slot without a group becomes a
    // node of its own. The inner loop moves s on at least once, so the walk ends.
    for (int s = 1; s <= n;) {
        SVPartNode node;
        const int16_t group = slotGroup[s - 1];
        if (group != 0) {
            SVPartNodeGroup def;
            GroupSpec spec;
            spec.Load(group, kScoreIUList);
            // The definition keeps the group's full range, even where a wider group has taken some
            // of its slots and the node holds fewer staves.
            def.group = spec;
            def.groupId = group;
            node.groupDefs.Append(def);
        }
        do {
            node.staffNums.Append(list[s - 1].inst);
            ++s;
        } while (group != 0 && s <= n && slotGroup[s - 1] == group);
        partNodes.Append(node);
    }
}

// An empty list adds no node, so the ends read for the node's group below exist.
void SVPartSpec::AddStaffListNode(const SCVLIST<int16_t>& staves, bool isSubNode) {
    if (staves.GetSize() == 0)
        return;
    SVPartNode node;
    node.staffNums = staves;
    node.isSubNode = isSubNode;
    if (makeNodeGroups)
        node.AddNodeGroup(staves[0], staves[staves.GetSize() - 1]);
    partNodes.Append(node);
}

// Two single staves become one node with the first list's staff. Otherwise the first list becomes
// a sub node if its size differs from the second's and is not 1. Sizes 3 and 2 with alsoSecond
// give a sub node of three staves and a node of two; sizes 2 and 2, or 1 and 4, give a node of the
// second list alone.
void SVPartSpec::AddPartNodes(const SCVLIST<int16_t>& first, const SCVLIST<int16_t>& second, bool alsoSecond) {
    if (first.GetSize() == 0 && second.GetSize() == 0)
        return;
    if (first.GetSize() == 1 && second.GetSize() == 1) {
        SVPartNode node;
        node.staffNums.Append(first[0]);
        partNodes.Append(node);
        return;
    }
    if (first.GetSize() != second.GetSize() && first.GetSize() != 1) {
        AddStaffListNode(first, true);
        if (!alsoSecond)
            return;
    }
    AddStaffListNode(second, false);
}

// The group is made and saved here whatever makeNodeGroups says, since it carries the instrument's
// names. An empty list leaves both its ends at 0.
void SVPartSpec::AddMultiStaffNode(const InstrumentRecord& instrument, const SCVLIST<int16_t>& staves, bool isSubNode) {
    const int count = staves.GetSize();
    GroupSpec group;
    const int16_t number = GetFreeGroupId();
    group.startInst = count > 0 ? staves[0] : 0;
    group.endInst = count > 0 ? staves[count - 1] : 0;
    group.SetGroupOptMode(GROUP_OPT_AS_GROUP);
    std::u16string fullName = instrument.fullName, abbrvName = instrument.abbrvName;
    // One or two staves show the instrument's name beside the group, and two of them also get the
    // piano bracket. From three staves on the group's name is hidden, its bracket left out and its
    // barlines drawn staff by staff.
    if (count <= kPlainInstrumentStaves) {
        group.SetNameShowing(true);
        group.fullNameXadj = kInstrumentGroupNameXadj;
        group.bracket.bracpos = kDefaultBracketPos;
        group.bracket.id = count == kPlainInstrumentStaves ? BracketKind::Piano : BracketKind::None;
        group.SetBarlineStyle(GroupBarlineStyle::ThroughGroup);
    } else {
        group.SetNameShowing(false);
        group.bracket.id = BracketKind::None;
        // The suffix marks the names of the larger group, which are stored although they are not
        // shown.
        const std::u16string& suffix = CachedStringResource(LibraryString::InstrumentGroupNameSuffix);
        fullName += suffix;
        abbrvName += suffix;
        group.SetBarlineStyle(GroupBarlineStyle::PerStaff);
    }
    // The name blocks have to exist before the save, because the saved group holds just their ids.
    group.fullNameID = CreateStaffNameBlock(fullName, false);
    group.abrvNameID = CreateStaffNameBlock(abbrvName, true);
    group.Save(number, kScoreIUList);
    SVPartNode node;
    SVPartNodeGroup def;
    def.group = group;
    def.groupId = number;
    node.groupDefs.Append(def);
    node.staffNums = staves;
    node.isSubNode = isSubNode;
    partNodes.Append(node);
}

bool SVPartSpec::ContainsStaff(int16_t staff) const {
    for (int i = 0; i < partNodes.GetSize(); ++i)
        for (int k = 0; k < partNodes[i].staffNums.GetSize(); ++k)
            if (partNodes[i].staffNums[k] == staff)
                return true;
    return false;
}

// A group matches by its two end staves and its bracket kind. On a match def is replaced by the
// whole stored definition, id included; otherwise it is left untouched. The first match in node
// order wins.
bool SVPartSpec::FindGroupDef(SVPartNodeGroup& def) const {
    for (int i = 0; i < partNodes.GetSize(); ++i)
        for (int k = 0; k < partNodes[i].groupDefs.GetSize(); ++k) {
            const SVPartNodeGroup& mine = partNodes[i].groupDefs[k];
            if (mine.group.startInst == def.group.startInst && mine.group.endInst == def.group.endInst &&
                mine.group.bracket.id == def.group.bracket.id) {
                def = mine;
                return true;
            }
        }
    return false;
}

// This is a looser match than FindGroupDef: same family, same kind of node and at least one end of
// def within the stored group. If all instruments of the stored group are the same, the first
// instrument has to agree too. It relies on the fields that UpdateGroupInstrumentInfo fills, so
// that call has to come first.
bool SVPartSpec::FindMatchingGroupDef(SVPartNodeGroup& def) const {
    for (int i = 0; i < partNodes.GetSize(); ++i)
        for (int k = 0; k < partNodes[i].groupDefs.GetSize(); ++k) {
            const SVPartNodeGroup& mine = partNodes[i].groupDefs[k];
            GroupSpec range;
            // ContainsSlot belongs to GroupSpec, while a definition holds just the data part, so
            // the data is copied into a full one for the test.
            static_cast<GroupSpecData&>(range) = mine.group;
            if (mine.subNode == def.subNode && mine.familyId == def.familyId &&
                (range.ContainsSlot(kScoreIUList, def.group.startInst) ||
                 range.ContainsSlot(kScoreIUList, def.group.endInst)) &&
                (!mine.allSame || mine.firstInstrumentId == def.firstInstrumentId)) {
                def = mine;
                return true;
            }
        }
    return false;
}

// The ids are collected once and shared by all groups. They come from the current part's list,
// which therefore has to be the list that the nodes describe.
void SVPartSpec::UpdateGroupInstrumentInfo() {
    IULIST list(kScoreIUList);
    SCVLIST<int32_t> ids;
    list.CollectInstrumentIds(ids);
    for (int i = 0; i < partNodes.GetSize(); ++i) {
        SVPartNode& node = partNodes[i];
        for (int k = 0; k < node.groupDefs.GetSize(); ++k) {
            node.groupDefs[k].SetInstrumentInfo(list, ids);
            // The node's kind is copied to its groups because the matching compares groups without
            // looking at their node.
            node.groupDefs[k].subNode = node.isSubNode;
        }
    }
}

const SVPartNode& SVPartSpec::GetNode(int index) const {
    static const SVPartNode none;
    return partNodes.Holds(index) ? partNodes[index] : none;
}

// Starting the walk at the score's id leaves the score out of the list.
void LoadPartSpecList(SCVLIST<SVPartSpec>& list, bool withoutNodes) {
    const uint16_t entered = GetCurrentPartId();
    for (int32_t part = SCORE_PART_ID; GetNextPartID(part);) {
        SVPartDefinition definition;
        if (!definition.LoadPartDefinition(static_cast<uint16_t>(part)))
            continue;
        SVPartSpec spec;
        spec.LoadFromPart(definition, !withoutNodes);
        const auto order = static_cast<uint16_t>(definition.record.order);
        int at = 0;
        // This is an insertion sort by place. Parts with the same order stay in the sequence of
        // the walk, because an equal order is stepped over. The orders are compared as unsigned,
        // so -1 counts as 65535 and goes to the end.
        while (at < list.GetSize() && static_cast<uint16_t>(list[at].partDef.record.order) <= order)
            ++at;
        list.InsertAt(at, 1, &spec);
    }
    // LoadFromPart leaves the last part read current, so the entering part is put back once here.
    SetCurrentPart(entered, false);
}

// Groups that start at the slot are all gathered in groupDefs, and the slot range is widened to
// cover them. The range arguments are read as well as written: the caller starts them with a high
// first slot and a last slot of 0, as the test does. hiddenMark stays true until a name that is
// showing has been chosen.
void FindGroupForPart(const IULIST& list, int partGroupStartSlot, int& firstSlot, int& lastSlot,
                      int16_t& groupNameTextIDToUse, int16_t& groupId, SCVLIST<SVPartNodeGroup>& groupDefs) {
    bool hiddenMark = true;
    for (int16_t group = 0; GetNextGroupId(group, kScoreIUList);) {
        GroupSpec spec;
        if (!spec.Load(group, kScoreIUList))
            continue;
        const auto [a, b] = GroupSlots(spec, list);
        if (a != partGroupStartSlot)
            continue;
        SVPartNodeGroup def;
        def.group = spec;
        groupDefs.Append(def);
        bool widened = false;
        if (a < firstSlot)
            firstSlot = a, widened = true;
        if (b > lastSlot)
            lastSlot = b, widened = true;
        // Once a showing name is chosen, a group that does not widen the range cannot replace it.
        if (!widened && groupNameTextIDToUse != 0 && !hiddenMark)
            continue;
        const bool hidden = !spec.IsNameShowing();
        // A showing name is preferred to a hidden one. If a hidden name on slots 2 to 5 comes
        // first it is taken for want of another, and a showing name on 2 to 3 then replaces it. A
        // hidden name on 2 to 8 after that widens the range but leaves the name alone.
        if (spec.fullNameID != 0 && (!hidden || groupNameTextIDToUse == 0 || (widened && hiddenMark))) {
            groupNameTextIDToUse = spec.fullNameID;
            groupId = group;
            hiddenMark = hidden;
        }
    }
}

// Clearing nameId makes the part's name a derived one. The group id is stored negative to set it
// apart from a staff: group 4 becomes -4, which GetNameSourceGroup turns back into 4. A group id
// of 0 leaves the source as it was.
void CreatePartFromGroup(int16_t groupId, SVPartDefinition& definition, int firstSlot, const IULIST& list,
                         int& currIUSlot, SVPartNode& node, int lastSlot) {
    definition.record.nameId = 0;
    if (groupId != 0)
        definition.record.nameSource = static_cast<int16_t>(-groupId);
    AppendSlotStaves(list, firstSlot, lastSlot, node.staffNums);
    // The slot handed back is the last one used, so a caller that steps on by one continues after
    // the group.
    currIUSlot = lastSlot;
}

namespace {
bool markNodeStaves = true;
const GlobalReset markNodeStavesReset([] { markNodeStaves = true; });
} // namespace

// The reference lets a caller change the option itself. ApplyNodeStaffOrder reads it anew for each
// staff, so a change holds until it is set again or reset.
bool& MarkNodeStavesOption() {
    return markNodeStaves;
}

// The node's staves have to be in the list already, since the ends of each group are looked up
// there. An end that the list lacks is replaced by the node's first or last staff, which shrinks a
// score group to the staves the part has.
void SVPartNode::ApplyNodeGroups(const IULIST& list, int16_t first, int16_t last, bool forceNew) const {
    for (int i = 0; i < groupDefs.GetSize(); ++i) {
        const SVPartNodeGroup& def = groupDefs[i];
        GroupSpec group;
        static_cast<GroupSpecData&>(group) = def.group;
        if (list.FindStaff(group.startInst, -1) == 0)
            group.startInst = first;
        if (list.FindStaff(group.endInst, -1) == 0)
            group.endInst = last;
        int16_t number = def.groupId;
        // A group stored under a new number gets copies of its name blocks, so that its names can
        // be edited without changing those of the group it came from.
        if (number == 0 || forceNew) {
            if (group.fullNameID != 0)
                group.fullNameID =
                    static_cast<int16_t>(TextBlockDef::Duplicate(static_cast<uint16_t>(group.fullNameID)));
            if (group.abrvNameID != 0)
                group.abrvNameID =
                    static_cast<int16_t>(TextBlockDef::Duplicate(static_cast<uint16_t>(group.abrvNameID)));
            number = GetFreeGroupId();
        }
        bool joined = false;
        for (int16_t other = 0; !joined && GetNextGroupId(other, kScoreIUList);) {
            GroupSpec existing;
            // Another group over exactly the same ends makes this one superfluous. The group's own
            // number is left out of the comparison, or a group already stored could not be saved
            // again.
            joined = other != number && existing.Load(other, kScoreIUList) && existing.startInst == group.startInst &&
                     existing.endInst == group.endInst;
        }
        if (!joined)
            group.Save(number, kScoreIUList);
    }
}

// The score is left alone, because its list is the source and not a result. forceNewGroups has an
// effect just in a new part; an existing part keeps the numbers of its groups.
void SVPartSpec::BuildPartStaffList(bool forceNewGroups) {
    if (GetCurrentPartId() == SCORE_PART_ID)
        return;
    IULIST list;
    int count = 0;
    const bool newPart = partDef.GetIsNewPart();
    // Each node's staves go into the list before its groups are applied, so the ends can be found.
    // The ends start from 0 for each node, while count runs on and keeps the distances growing
    // from node to node.
    for (int i = 0; i < partNodes.GetSize(); ++i) {
        int16_t first = 0, last = 0;
        partNodes[i].AddStavesToIUList(list, first, last, count);
        partNodes[i].ApplyNodeGroups(list, first, last, forceNewGroups && newPart);
    }
    if (!newPart) {
        SyncPartIUList(list, (partDef.record.flags & PartFlag::OwnStaffStyles) != 0);
        return;
    }
    list.SaveAll(kScoreIUList, true);
    // The ids are gathered before any copying, so that the walk over the stored lists is finished
    // when lists start to be written.
    std::vector<uint16_t> others;
    for (int32_t id = -1; GetNextListId(id);)
        if (id != kScoreIUList && id < kPartCopiedListsEnd)
            others.push_back(static_cast<uint16_t>(id));
    for (uint16_t id : others)
        CopyIUList(id, kScoreIUList, false);
}

// The staves of the main nodes are written over the list's entries in sequence. Just the staff
// number of an entry changes, so the distances stay with their slots.
void SVPartSpec::ApplyNodeStaffOrder(uint16_t listId, bool updateGroups) {
    IULIST list(listId);
    int index = 0;
    for (int i = 0; i < partNodes.GetSize(); ++i) {
        SVPartNode& node = partNodes[i];
        const int count = node.staffNums.GetSize();
        // Groups are stretched over the node's first to last staff in the new order and saved
        // under their own numbers. Sub nodes take part in this, but not in the slot count below.
        if (updateGroups && count > 0)
            for (int k = 0; k < node.groupDefs.GetSize(); ++k) {
                SVPartNodeGroup& def = node.groupDefs[k];
                def.group.startInst = node.staffNums[0];
                def.group.endInst = node.staffNums[count - 1];
                GroupSpec group;
                static_cast<GroupSpecData&>(group) = def.group;
                group.Save(def.groupId, kScoreIUList);
            }
        if (node.isSubNode)
            continue;
        for (int k = 0; k < count; ++k) {
            const int16_t staff = node.staffNums[k];
            // A staff beyond the end of the list is not written to it, but its flag is still
            // brought up to date.
            if (list.Holds(index))
                list[index].inst = staff;
            ++index;
            StaffSpec spec(staff);
            const uint16_t before = spec.instflag;
            // With the option on, a node counts as one instrument: its first staff loses the flag
            // and the others get it. With it off, the flag is just added, to the later staves of
            // instruments that have several staves, and is cleared nowhere.
            if (MarkNodeStavesOption())
                spec.instflag = static_cast<uint16_t>(k > 0 ? spec.instflag | StaffInstFlag::FurtherInstrumentStaff
                                                            : spec.instflag & ~StaffInstFlag::FurtherInstrumentStaff);
            else if (k > 0 && spec.IsMultiStaffInstrument())
                spec.instflag |= StaffInstFlag::FurtherInstrumentStaff;
            if (spec.instflag != before)
                spec.Save(staff);
        }
    }
    list.SaveAll(listId, true);
}

// The new staff lands at the slot or one below it, held within 1 and one past the end. The staves
// from there on move down by the separation to make room.
bool InsertStaffIntoPartLists(int slot, int32_t separation, int16_t staff, bool atSlot) {
    IULIST list(kScoreIUList);
    const int at = std::clamp(atSlot ? slot : slot + 1, 1, list.GetSize() + 1);
    INSTUSED entry;
    entry.inst = staff;
    // The distance has to be taken before the others are shifted. With staves at 0, -240 and -480,
    // inserting at slot 2 with -200 puts the new staff at -200 and moves the later two to -440 and
    // -680. At the top the new staff takes over the old first distance.
    entry.separ = at > 1 ? list[at - 2].separ + separation : list.GetSize() > 0 ? list[0].separ : 0;
    for (int i = at - 1; i < list.GetSize(); ++i)
        list[i].separ += separation;
    return list.InsertAt(at - 1, 1, &entry) && list.SaveAll(kScoreIUList, true);
}

// Slots count from 1 and the entries of the list from 0, hence the step down.
bool RemoveStaffFromPartLists(int slot) {
    return DeleteIUEntry(kScoreIUList, slot - 1, true);
}

// The current part's list is brought to the target in stages: missing staves are inserted, surplus
// ones removed, and the order is set last. Going staff by staff keeps the distances already set in
// the part, which a list written afresh would lose.
void SyncPartIUList(const IULIST& target, [[maybe_unused]] bool ownStaffStyles) {
    const uint16_t part = GetCurrentPartId();
    IULIST list(kScoreIUList);
    // Sorting comes first so that slot numbers follow the staves down the page when new ones are
    // put between them.
    list.SortByDistance();
    list.SaveAll(kScoreIUList, true);
    for (int s = 1; s <= target.GetSize(); ++s) {
        const int16_t staff = target[s - 1].inst;
        if (list.FindStaff(staff, -1) != 0)
            continue;
        // A list of staves 1 and 3 with target 1, 2, 3 gets staff 2 at slot 2. If the list is too
        // short for the slot, the staff goes after the last one; for an empty list, slot 0 plus
        // one gives slot 1.
        if (list.GetSize() >= s)
            InsertStaffIntoPartLists(s, GetDefaultStaffSeparation(), staff, true);
        else
            InsertStaffIntoPartLists(list.GetSize(), GetDefaultStaffSeparation(), staff, false);
        // The insertion works on the stored list, so this copy has to be read again before the
        // next search.
        list.Load(kScoreIUList);
        // Until assignments are linked record by record, a part's own assignments and the score's it follows are
        // the same copies.
        CopyStaffStylesToPart(staff, part);
    }
    // After a removal the next staff moves up into the same slot, so s stays where it is.
    for (int s = 1; s <= list.GetSize();) {
        if (target.FindStaff(list[s - 1].inst, -1) != 0) {
            ++s;
            continue;
        }
        RemoveStaffFromPartLists(s);
        list.Load(kScoreIUList);
    }
    // Both lists now hold the same staves, so writing the target's staff numbers over the entries
    // changes the order and leaves each slot's distance in place.
    for (int s = 1; s <= std::min(list.GetSize(), target.GetSize()); ++s)
        list[s - 1].inst = target[s - 1].inst;
    list.SaveAll(kScoreIUList, true);
    ReorderIUListsLikeScore(true);
    // Groups that lost an end staff are noted first and deleted after the walk, so that the walk
    // does not run over groups being removed.
    std::vector<int16_t> gone;
    for (int16_t group = 0; GetNextGroupId(group, kScoreIUList);) {
        GroupSpec spec;
        if (spec.Load(group, kScoreIUList) &&
            (list.FindStaff(spec.startInst, -1) == 0 || list.FindStaff(spec.endInst, -1) == 0))
            gone.push_back(group);
    }
    for (int16_t group : gone)
        DeleteStaffGroup(group);
}

namespace {

// Staves 1-3 in a list of their own, as a part's list is built.
IULIST ThreeStaves() {
    // The list stays in memory and is not saved, so the tests that use it do not depend on the
    // document's own staves.
    IULIST list;
    for (int16_t staff = 1; staff <= 3; ++staff) {
        INSTUSED entry;
        entry.inst = staff;
        list.Append(entry);
    }
    return list;
}

} // namespace

SCV_TEST(AddStavesToIUList, Scorvo) {
    SVPartNode node;
    // The staves are out of numerical order on purpose: the list has to keep the node's order.
    for (int16_t staff : {3, 1, 2})
        node.staffNums.Append(staff);
    IULIST list;
    int16_t first = 0, last = 0;
    int count = 0;
    LONGS_EQUAL(3, node.AddStavesToIUList(list, first, last, count));
    LONGS_EQUAL(3, first);
    LONGS_EQUAL(2, last);
    LONGS_EQUAL(3, count);
    const int16_t order[] = {3, 1, 2};
    for (int i = 0; i < 3 && list.Holds(i); ++i) {
        LONGS_EQUAL(order[i], list[i].inst);
        LONGS_EQUAL(GetPartStaffSeparation() * i, list[i].separ);
    }
}

SCV_TEST(FindGroupForPart, Scorvo) {
    const RolledBackEdit rolledBack(LibraryString::ChangeCaption);
    DeleteAllStaffGroups();
    const IULIST list = ThreeStaves();
    GroupSpec group;
    group.startInst = 2;
    group.endInst = 3;
    const int16_t number = GetFreeGroupId();
    group.Save(number, kScoreIUList);
    int firstSlot = 0x7FFF, lastSlot = 0;
    int16_t name = 0, found = 0;
    SCVLIST<SVPartNodeGroup> defs;
    // The one group starts at slot 2, so asking for slot 1 finds nothing.
    FindGroupForPart(list, 1, firstSlot, lastSlot, name, found, defs);
    LONGS_EQUAL(0, defs.GetSize());
    LONGS_EQUAL(0, name);
    // A group without a name is still gathered, but the name stays 0.
    FindGroupForPart(list, 2, firstSlot, lastSlot, name, found, defs);
    LONGS_EQUAL(1, defs.GetSize());
    LONGS_EQUAL(0, name);
    group.fullNameID = CreateStaffNameBlock(u"Group", false);
    group.Save(number, kScoreIUList);
    defs.SetSize(0);
    // The earlier call has already widened the range to slots 2 and 3, so it is set back to the
    // starting values.
    firstSlot = 0x7FFF, lastSlot = 0;
    FindGroupForPart(list, 2, firstSlot, lastSlot, name, found, defs);
    LONGS_EQUAL(group.fullNameID, name);
    LONGS_EQUAL(number, found);
}

SCV_TEST(CreatePartFromGroup, Scorvo) {
    const IULIST list = ThreeStaves();
    SVPartDefinition definition;
    definition.record.nameId = 7;
    SVPartNode node;
    int current = 0;
    // The name id of 7 has to give way to the group as the name's source.
    CreatePartFromGroup(4, definition, 2, list, current, node, 3);
    LONGS_EQUAL(0, definition.record.nameId);
    LONGS_EQUAL(4, definition.GetNameSourceGroup());
    LONGS_EQUAL(3, current);
    LONGS_EQUAL(2, node.staffNums.GetSize());
    LONGS_EQUAL(2, node.GetStaffNum(0));
    LONGS_EQUAL(3, node.GetStaffNum(1));
}
