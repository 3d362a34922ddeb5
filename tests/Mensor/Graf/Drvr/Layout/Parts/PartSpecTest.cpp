// Part plans: parts planned from a staff slot, a staff group, staff lists, instruments and existing parts,
// the staff lists their nodes make, and the groups found for them.
#include "support/Mensor/ScoreBuilder.h"

#include "Mensor/File/Stores/InstrumentRecord.h"
#include "Mensor/File/Stores/InstrumentServices.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartSpec.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffNames.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Nutx/TextBlockRecords.h"
#include "support/Mensor/SelfChecks.h"

#include "support/Mensor/Int16Lists.h"
#include <climits>

#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

// Staff instruments by the first byte of their identifier: 1 violin, 2 viola (both strings, which want barlines
// through their groups), 3 flute (woodwinds).
struct Instruments : InstrumentServices {
    // Only the first byte decides. Each value from 1 to 3 is returned as the instrument id itself,
    // which GetInstrumentById below accepts; any other byte gives -1.
    int32_t FindInstrumentId(const UuidBytes& uuid) override { return uuid[0] >= 1 && uuid[0] <= 3 ? uuid[0] : -1; }
    bool GetInstrumentById(int32_t id, InstrumentRecord& instrument) override {
        // The range is checked before anything is written, so a refused id leaves the caller's
        // record as it was.
        if (id < 1 || id > 3)
            return false;
        instrument.id = id;
        // Ids 1 and 2 share family 10 and id 3 alone has family 20. A group can therefore mix
        // instruments within one family (1 and 2) or mix families (2 and 3), and the tests tell
        // the two cases apart.
        instrument.familyId = id == 3 ? 20 : 10;
        instrument.familyGroupBarlines = id != 3;
        return true;
    }
};

// Each test starts from one measure, staves 1 to 4 in number order and no linked parts. A staff's
// number and its slot are therefore the same at first, and the first part a test creates gets id
// 1.
class PartSpecTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        ScoreBuilder().Measures(1).Staff(1).Staff(2).Staff(3).Staff(4).Parts(0);
        // Registering returns the service that was there before, which is kept so that TearDown
        // can put it back.
        before = RegisterSubsystem<InstrumentServices>(&instruments);
    }
    void TearDown() override {
        // The registry holds a pointer to a member of this fixture, so the earlier service must be
        // back before the fixture is destroyed; otherwise the pointer would dangle in the next
        // test.
        RegisterSubsystem<InstrumentServices>(before);
        ScoreTest::TearDown();
    }
    // Saves a group over the given staves and returns its number. Saving under a number already in
    // use replaces that group, which the tests rely on to give a group a name later. The check is
    // EXPECT_TRUE because a fatal assertion cannot be used in a function that returns a value.
    static int16_t Group(int16_t number, int16_t first, int16_t last, int16_t name = 0) {
        GroupSpec group;
        group.startInst = first;
        group.endInst = last;
        group.fullNameID = name;
        EXPECT_TRUE(group.Save(number, kScoreIUList));
        return number;
    }
    static void SetInstrument(int16_t staff, uint8_t instrument) {
        StaffSpec spec(staff);
        UuidBytes uuid{};
        uuid[0] = instrument;
        spec.SetInstrumentUuid(uuid);
        ASSERT_TRUE(spec.Save(staff));
    }
    // Reads a text block through the name lookup of a temporary part definition, which is never
    // saved, so reading leaves no part behind.
    static std::u16string BlockText(int16_t block) {
        SVPartDefinition named;
        named.record.nameId = block;
        return named.GetPartName(false, false);
    }

    Instruments instruments;
    InstrumentServices* before = nullptr;
};

TEST_F(PartSpecTest, ANodesStavesBecomeEntriesAtThePartsStaffDistance) {
    ASSERT_EQ(GetPartStaffSeparation(), -240);
    SVPartNode node;
    // The staves are out of number order so that first and last show the list's ends, 3 and 2, and
    // not the lowest and highest staff, 1 and 3.
    node.staffNums = Int16List({3, 1, 2});
    IULIST list;
    int16_t first = 0, last = 0;
    int count = 0;
    EXPECT_EQ(node.AddStavesToIUList(list, first, last, count), 3);
    EXPECT_EQ(first, 3);
    EXPECT_EQ(last, 2);
    EXPECT_EQ(count, 3);
    ASSERT_EQ(list.GetSize(), 3);
    const int16_t staves[] = {3, 1, 2};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(list[i].inst, staves[i]);
        EXPECT_EQ(list[i].separ, -240 * i);
        EXPECT_EQ(list[i].startMeas, 1);
        // The end is the largest value of both the measure and the duration field, so the entry
        // does not stop at the score's single measure.
        EXPECT_EQ(list[i].endMeas, 0x7FFF);
        EXPECT_EQ(list[i].endMdur, INT_MAX);
    }
    // A second node goes on below the first; its first staff is kept.
    SVPartNode more;
    more.staffNums = Int16List({4});
    // The return value counts the staves of this call alone: 1, although the list now holds four
    // entries. The new entry has index 3, hence the distance 3 * -240 = -720.
    EXPECT_EQ(more.AddStavesToIUList(list, first, last, count), 1);
    EXPECT_EQ(first, 3);
    EXPECT_EQ(last, 4);
    EXPECT_EQ(list[3].separ, -720);
}

TEST_F(PartSpecTest, GroupsFoundForAPartWidenItsSlotsAndNameIt) {
    Group(1, 2, 3);
    const IULIST list(kScoreIUList);
    // FindGroupForPart widens the range it is handed, so each search starts from an empty one,
    // first at 0x7FFF and last at 0. A group over 2 to 3 then pulls first down to 2 and last up to
    // 3.
    auto find = [&](int startSlot) {
        struct Found {
            int first = 0x7FFF, last = 0;
            int16_t name = 0, group = 0;
            SCVLIST<SVPartNodeGroup> defs;
        } f;
        FindGroupForPart(list, startSlot, f.first, f.last, f.name, f.group, f.defs);
        return f;
    };
    auto none = find(1);
    EXPECT_EQ(none.defs.GetSize(), 0);
    EXPECT_EQ(none.name, 0);
    auto unnamed = find(2);
    ASSERT_EQ(unnamed.defs.GetSize(), 1);
    // The group is found and its range is taken, but the definition carries id 0 and not the
    // number 1 it was saved under.
    EXPECT_EQ(unnamed.defs[0].groupId, 0);
    EXPECT_EQ(unnamed.first, 2);
    EXPECT_EQ(unnamed.last, 3);
    EXPECT_EQ(unnamed.name, 0);

    const int16_t strings = CreateStaffNameBlock(u"Strings", false);
    Group(1, 2, 3, strings);
    auto named = find(2);
    EXPECT_EQ(named.name, strings);
    EXPECT_EQ(named.group, 1);

    // A wider group starting at the same slot with a hidden name gives way to no shown name, but takes over
    // from a hidden one.
    GroupSpec wide;
    wide.startInst = 2;
    wide.endInst = 4;
    wide.fullNameID = CreateStaffNameBlock(u"Hidden", false);
    wide.SetNameShowing(false);
    ASSERT_TRUE(wide.Save(2, kScoreIUList));
    auto both = find(2);
    EXPECT_EQ(both.defs.GetSize(), 2);
    // The hidden group still counts for the range: last grows from 3 to 4, while the name stays
    // that of the narrower group.
    EXPECT_EQ(both.last, 4);
    EXPECT_EQ(both.name, strings);
}

TEST_F(PartSpecTest, APartMadeFromAGroupTakesItsSlotsAndItsName) {
    Group(1, 2, 3);
    const IULIST list(kScoreIUList);
    SVPartDefinition definition;
    // A leftover name id, there to show that making the part from a group clears it.
    definition.record.nameId = 9;
    SVPartNode node;
    int current = 0;
    CreatePartFromGroup(1, definition, 2, list, current, node, 3);
    EXPECT_EQ(definition.record.nameId, 0);
    EXPECT_EQ(definition.GetNameSourceGroup(), 1);
    EXPECT_EQ(definition.GetPartNameID(true), 0);
    // The running slot is left on the last slot taken, 3, and not on the one after it.
    EXPECT_EQ(current, 3);
    EXPECT_EQ(ToVector(node.staffNums), (std::vector<int16_t>{2, 3}));

    const int16_t strings = CreateStaffNameBlock(u"Strings", false);
    // The definition is not touched again before the next check. It keeps only the number of its
    // source group, and GetPartNameID looks the name up when asked, so a group named later names
    // the part at once.
    Group(1, 2, 3, strings);
    EXPECT_EQ(definition.GetPartNameID(true), strings);
}

TEST_F(PartSpecTest, APartOfASlotIsCreatedNamedAfterItsStaff) {
    StaffSpec flute(1);
    flute.fullName = CreateStaffNameBlock(u"Flute", false);
    ASSERT_TRUE(flute.Save(1));

    // Constructing the spec from a slot already creates the part in the document, which is why
    // PartExists holds without any save here.
    SVPartSpec named(1);
    EXPECT_EQ(named.partDef.partId, 1);
    EXPECT_TRUE(SVPartDefinition::PartExists(1));
    EXPECT_TRUE(named.partDef.GetIsNewPart());
    // The part gets a text block of its own holding the staff's text: the ids differ and the words
    // are equal.
    EXPECT_NE(named.partDef.record.nameId, flute.fullName);
    EXPECT_EQ(BlockText(named.partDef.record.nameId), u"Flute");
    EXPECT_FALSE(named.partDef.record.flags & PartFlag::GeneratedName);
    ASSERT_EQ(named.partNodes.GetSize(), 1);
    EXPECT_EQ(ToVector(named.GetNode(0).staffNums), (std::vector<int16_t>{1}));
    EXPECT_EQ(named.GetNode(0).groupDefs.GetSize(), 0);
    // The stored definition has no name until the part list is applied.
    SVPartDefinition stored;
    ASSERT_TRUE(stored.LoadPartDefinition(1));
    EXPECT_EQ(stored.record.nameId, 0);

    // Staff 3 was given no name, so the part takes the default staff name and is flagged as having
    // a generated one.
    SVPartSpec generated(3);
    EXPECT_EQ(generated.partDef.partId, 2);
    EXPECT_TRUE(generated.partDef.record.flags & PartFlag::GeneratedName);
    EXPECT_EQ(BlockText(generated.partDef.record.nameId), GetDefaultStaffName(3, false));
}

TEST_F(PartSpecTest, APartOfAGroupHoldsItsStavesAndWithNestedItsInnerGroups) {
    Group(1, 1, 4, CreateStaffNameBlock(u"Choir", false));
    Group(2, 2, 3);
    // Group 3 starts inside group 2 but ends at 4, beyond it, so it is not among the inner groups
    // of the nested part below. Group 4 lies wholly inside and is.
    Group(3, 3, 4);
    Group(4, 2, 2);

    // With two arguments the number is a group, not a slot. Without nesting the node holds just
    // the definition of group 1, although groups 2 to 4 all lie within its staves.
    SVPartSpec flat(int16_t{1}, false);
    EXPECT_EQ(BlockText(flat.partDef.record.nameId), u"Choir");
    EXPECT_FALSE(flat.partDef.record.flags & PartFlag::GeneratedName);
    ASSERT_EQ(flat.partNodes.GetSize(), 1);
    EXPECT_EQ(ToVector(flat.GetNode(0).staffNums), (std::vector<int16_t>{1, 2, 3, 4}));
    ASSERT_EQ(flat.GetNode(0).groupDefs.GetSize(), 1);
    EXPECT_EQ(flat.GetNode(0).GetGroupDef(0).groupId, 1);

    SVPartSpec nested(int16_t{2}, true);
    EXPECT_TRUE(nested.partDef.record.flags & PartFlag::GeneratedName);
    const SVPartNode& node = nested.GetNode(0);
    EXPECT_EQ(ToVector(node.staffNums), (std::vector<int16_t>{2, 3}));
    ASSERT_EQ(node.groupDefs.GetSize(), 2);
    EXPECT_EQ(node.GetGroupDef(0).groupId, 2);
    // The part's own group comes first and keeps its number. The inner one has id 0, so it can be
    // told only by its range, 2 to 2, which is group 4.
    EXPECT_EQ(node.GetGroupDef(1).groupId, 0);
    EXPECT_EQ(node.GetGroupDef(1).group.startInst, 2);
    EXPECT_EQ(node.GetGroupDef(1).group.endInst, 2);
    // Out of range: the empty elements.
    EXPECT_EQ(node.GetGroupDef(5).groupId, 0);
    EXPECT_EQ(node.GetStaffNum(-1), 0);
    EXPECT_EQ(nested.GetNode(3).staffNums.GetSize(), 0);
}

TEST_F(PartSpecTest, AnExistingPartsNodesFollowItsWidestGroups) {
    Group(1, 1, 2);
    Group(2, 1, 4);
    Group(3, 3, 3);
    SVPartDefinition score;
    ASSERT_TRUE(score.LoadPartDefinition(SCORE_PART_ID));
    SVPartSpec spec;
    // Groups 1 and 2 both start at staff 1; the wider one, 2, makes the node. It covers all four
    // staves, so group 3 inside it starts no node of its own.
    spec.LoadFromPart(score, true);
    ASSERT_EQ(spec.partNodes.GetSize(), 1);
    EXPECT_EQ(spec.GetNode(0).GetGroupDef(0).groupId, 2);
    EXPECT_EQ(ToVector(spec.GetNode(0).staffNums), (std::vector<int16_t>{1, 2, 3, 4}));

    // A single-staff group makes no node group; staves outside every group are nodes of their own.
    DeleteAllStaffGroups();
    Group(1, 2, 3);
    Group(2, 4, 4);
    // Loading into the same spec replaces its nodes: three are left, not the earlier one plus
    // three.
    spec.LoadFromPart(score, true);
    ASSERT_EQ(spec.partNodes.GetSize(), 3);
    EXPECT_EQ(ToVector(spec.GetNode(0).staffNums), (std::vector<int16_t>{1}));
    EXPECT_EQ(spec.GetNode(0).groupDefs.GetSize(), 0);
    EXPECT_EQ(ToVector(spec.GetNode(1).staffNums), (std::vector<int16_t>{2, 3}));
    EXPECT_EQ(spec.GetNode(1).GetGroupDef(0).groupId, 1);
    EXPECT_EQ(ToVector(spec.GetNode(2).staffNums), (std::vector<int16_t>{4}));
    EXPECT_EQ(spec.GetNode(2).groupDefs.GetSize(), 0);
    EXPECT_TRUE(spec.ContainsStaff(4));
    EXPECT_FALSE(spec.ContainsStaff(5));
}

TEST_F(PartSpecTest, ThePartListIsInOrderOfTheOrderValuesTiesByPartId) {
    // The parts get ids 1 to 4 in this sequence, so part 1 has order 2, parts 2 and 3 share order
    // 1, and part 4 has -1.
    for (int16_t order : {2, 1, 1, -1}) {
        SVPartDefinition part;
        part.record.order = order;
        ASSERT_TRUE(part.CreateNewPart());
    }
    // The staff list saved below belongs to whichever part is current, so part 2 must be entered
    // first; part 3 is left with no staves.
    SetCurrentPart(2, false);
    SVPartNode node;
    node.staffNums = Int16List({3, 4});
    IULIST staves;
    int16_t first = 0, last = 0;
    int count = 0;
    node.AddStavesToIUList(staves, first, last, count);
    ASSERT_TRUE(staves.SaveAll(kScoreIUList, true));
    SCVLIST<SVPartSpec> list;
    LoadPartSpecList(list, false);
    EXPECT_EQ(GetCurrentPartId(), 2);
    std::vector<uint16_t> ids;
    for (int i = 0; i < list.GetSize(); ++i)
        ids.push_back(list[i].partDef.partId);
    // The order -1 reads as 65535: last.
    EXPECT_EQ(ids, (std::vector<uint16_t>{2, 3, 1, 4}));
    // Part 2 shows staves 3 and 4: one node each; part 3 shows none.
    ASSERT_EQ(list[0].partNodes.GetSize(), 2);
    EXPECT_EQ(ToVector(list[0].GetNode(1).staffNums), (std::vector<int16_t>{4}));
    EXPECT_EQ(list[1].partNodes.GetSize(), 0);
    SCVLIST<SVPartSpec> bare;
    LoadPartSpecList(bare, true);
    EXPECT_EQ(bare[0].partNodes.GetSize(), 0);
}

TEST_F(PartSpecTest, NodesOfStaffListsGetBracketGroups) {
    SetInstrument(2, 1);
    SVPartSpec spec;
    // A first list of a single staff gives one plain node without a group. The second list is then
    // left out even though it was asked for: staff 3 gets no node.
    spec.AddPartNodes(Int16List({1}), Int16List({3}), true);
    ASSERT_EQ(spec.partNodes.GetSize(), 1);
    EXPECT_EQ(ToVector(spec.GetNode(0).staffNums), (std::vector<int16_t>{1}));
    EXPECT_EQ(spec.GetNode(0).groupDefs.GetSize(), 0);

    spec.AddPartNodes(Int16List({2, 3}), Int16List({4}), true);
    ASSERT_EQ(spec.partNodes.GetSize(), 3);
    const SVPartNode& sub = spec.GetNode(1);
    EXPECT_TRUE(sub.isSubNode);
    GroupSpec desk;
    // The node keeps the group's id, and the group itself has been stored in the score, so it can
    // be loaded from there.
    ASSERT_TRUE(desk.Load(sub.GetGroupDef(0).groupId, kScoreIUList));
    EXPECT_EQ(desk.startInst, 2);
    EXPECT_EQ(desk.endInst, 3);
    EXPECT_EQ(desk.bracket.id, BracketKind::Desk);
    EXPECT_EQ(desk.bracket.bracpos, 2 * kDefaultBracketPos);
    // The violin's family draws barlines through its groups.
    EXPECT_EQ(desk.GetBarlineStyle(), GroupBarlineStyle::ThroughGroup);
    GroupSpec curve;
    ASSERT_TRUE(curve.Load(spec.GetNode(2).GetGroupDef(0).groupId, kScoreIUList));
    EXPECT_EQ(curve.bracket.id, BracketKind::CurveChorus);
    EXPECT_EQ(curve.bracket.bracpos, kDefaultBracketPos);
    EXPECT_EQ(curve.GetBarlineStyle(), GroupBarlineStyle::PerStaff);
    EXPECT_NE(sub.GetGroupDef(0).groupId, spec.GetNode(2).GetGroupDef(0).groupId);

    // Without alsoSecond only the sub-node is made; an empty list makes none.
    SVPartSpec only;
    // With this off, the two staves still make a node, but no group is stored for them, unlike
    // staves 2 and 3 above.
    only.makeNodeGroups = false;
    only.AddPartNodes(Int16List({1, 2}), Int16List({3}), false);
    ASSERT_EQ(only.partNodes.GetSize(), 1);
    EXPECT_EQ(only.GetNode(0).groupDefs.GetSize(), 0);
    only.AddStaffListNode(Int16List({}), false);
    EXPECT_EQ(only.partNodes.GetSize(), 1);
}

TEST_F(PartSpecTest, AnInstrumentNodeGetsAGroupNamedAfterTheInstrument) {
    InstrumentRecord piano;
    piano.fullName = u"Piano";
    piano.abbrvName = u"Pno.";
    SVPartSpec spec;
    spec.AddMultiStaffNode(piano, Int16List({1, 2}), false);
    spec.AddMultiStaffNode(piano, Int16List({3, 4, 5}), true);
    ASSERT_EQ(spec.partNodes.GetSize(), 2);
    GroupSpec two, three;
    ASSERT_TRUE(two.Load(spec.GetNode(0).GetGroupDef(0).groupId, kScoreIUList));
    ASSERT_TRUE(three.Load(spec.GetNode(1).GetGroupDef(0).groupId, kScoreIUList));
    EXPECT_EQ(two.GetNameText(true), u"Piano");
    EXPECT_EQ(two.GetNameText(false), u"Pno.");
    EXPECT_TRUE(two.IsNameShowing());
    EXPECT_EQ(two.fullNameXadj, -48);
    EXPECT_EQ(two.bracket.id, BracketKind::Piano);
    EXPECT_EQ(two.GetBarlineStyle(), GroupBarlineStyle::ThroughGroup);
    EXPECT_EQ(two.GetGroupOptMode(), GROUP_OPT_AS_GROUP);
    EXPECT_EQ(three.GetNameText(true), u"Piano (group)");
    EXPECT_FALSE(three.IsNameShowing());
    EXPECT_EQ(three.bracket.id, BracketKind::None);
    EXPECT_EQ(three.GetBarlineStyle(), GroupBarlineStyle::PerStaff);
    EXPECT_EQ(three.startInst, 3);
    // The range is taken from the staff list as given: it ends at 5, although the score built here
    // has staves 1 to 4.
    EXPECT_EQ(three.endInst, 5);
    EXPECT_TRUE(spec.GetNode(1).isSubNode);
}

TEST_F(PartSpecTest, GroupDefsCarryTheirInstrumentsAndAreMatchedByThem) {
    SetInstrument(1, 1);
    SetInstrument(2, 1);
    SetInstrument(3, 2);
    SetInstrument(4, 3);
    Group(1, 1, 2);
    Group(2, 2, 3);
    Group(3, 3, 4);
    SVPartDefinition score;
    ASSERT_TRUE(score.LoadPartDefinition(SCORE_PART_ID));
    SVPartSpec spec;
    spec.partNodes.Append(SVPartNode(1, false));
    spec.partNodes.Append(SVPartNode(2, false));
    spec.partNodes.Append(SVPartNode(3, false));
    // The groups and the staves' instruments must be saved before this call, which fills in each
    // definition from them.
    spec.UpdateGroupInstrumentInfo();
    struct Case {
        int16_t group;
        int32_t first, last, family;
        bool allSame;
    };
    // Group 2 holds a violin and a viola: two instruments of family 10, so the family stays and
    // allSame is false. Group 3 holds a viola and a flute, families 10 and 20, so no common family
    // is left and it reads 0.
    const Case cases[] = {{1, 1, 1, 10, true}, {2, 1, 2, 10, false}, {3, 2, 3, 0, false}};
    for (int i = 0; i < 3; ++i) {
        const SVPartNodeGroup& def = spec.GetNode(i).GetGroupDef(0);
        EXPECT_EQ(def.firstInstrumentId, cases[i].first) << cases[i].group;
        EXPECT_EQ(def.lastInstrumentId, cases[i].last) << cases[i].group;
        EXPECT_EQ(def.familyId, cases[i].family) << cases[i].group;
        EXPECT_EQ(def.allSame, cases[i].allSame) << cases[i].group;
    }

    // Matching: same family, covering the staff, and the same instrument where the def holds only one.
    SVPartNodeGroup wanted;
    wanted.group.startInst = 2;
    wanted.group.endInst = 2;
    wanted.familyId = 10;
    wanted.firstInstrumentId = 2;
    // Group 1 also covers staff 2 in family 10, but it holds only instrument 1 and a 2 is wanted,
    // so it is passed over. Group 2 is mixed and fits; its number is written into the argument.
    ASSERT_TRUE(spec.FindMatchingGroupDef(wanted));
    EXPECT_EQ(wanted.groupId, 2);
    SVPartNodeGroup flute;
    flute.group.startInst = 4;
    flute.group.endInst = 4;
    flute.familyId = 20;
    // Group 3 covers staff 4, but its mixed families left it with family 0, which does not match
    // 20.
    EXPECT_FALSE(spec.FindMatchingGroupDef(flute));

    SVPartNodeGroup same;
    same.group.startInst = 2;
    same.group.endInst = 3;
    EXPECT_TRUE(spec.FindGroupDef(same));
    EXPECT_EQ(same.groupId, 2);
    // The range still equals that of group 2, but the bracket is compared as well, so no
    // definition fits any more.
    same.group.bracket.id = BracketKind::Piano;
    same.groupId = 0;
    EXPECT_FALSE(spec.FindGroupDef(same));

    // Ids that do not fit the list change nothing.
    SVPartNodeGroup untouched;
    untouched.group.startInst = 1;
    untouched.group.endInst = 2;
    SCVLIST<int32_t> ids;
    ids.Append(1);
    // One id is given for a list of four staves. Had it been used, the first instrument would read
    // 1.
    untouched.SetInstrumentInfo(IULIST(kScoreIUList), ids);
    EXPECT_EQ(untouched.firstInstrumentId, 0);
}

TEST_F(PartSpecTest, AStaffOrderIsWrittenNodeByNodeAndMarksFurtherStaves) {
    Group(1, 1, 1);
    SVPartSpec spec;
    spec.makeNodeGroups = false;
    spec.AddStaffListNode(Int16List({3, 1}), false);
    spec.AddStaffListNode(Int16List({4}), true);
    spec.AddStaffListNode(Int16List({2, 4}), false);
    SVPartNodeGroup def;
    def.groupId = 1;
    spec.partNodes[0].groupDefs.Append(def);
    StaffSpec marked(3);
    // Staff 3 is marked beforehand although it comes first in its node. Applying the order has to
    // clear such a mark as well as set it on the second staves, 1 and 4.
    marked.instflag |= StaffInstFlag::FurtherInstrumentStaff;
    ASSERT_TRUE(marked.Save(3));

    spec.ApplyNodeStaffOrder(kScoreIUList, true);
    const IULIST list(kScoreIUList);
    std::vector<int16_t> order;
    for (int i = 0; i < list.GetSize(); ++i)
        order.push_back(list[i].inst);
    // The sub-node's staff takes no slot.
    EXPECT_EQ(order, (std::vector<int16_t>{3, 1, 2, 4}));
    const uint16_t further[] = {1, 4};
    for (int16_t staff : {1, 2, 3, 4}) {
        const bool expected = staff == further[0] || staff == further[1];
        EXPECT_EQ((StaffSpec(staff).instflag & StaffInstFlag::FurtherInstrumentStaff) != 0, expected) << staff;
    }
    GroupSpec spanned;
    ASSERT_TRUE(spanned.Load(1, kScoreIUList));
    // The group attached to the first node now follows that node's staves. Start and end are staff
    // numbers in slot order, not sorted, so with the order 3, 1 the start is larger than the end.
    EXPECT_EQ(spanned.startInst, 3);
    EXPECT_EQ(spanned.endInst, 1);

    // With the option off only staves of instruments with more than one staff are marked, and first staves kept.
    MarkNodeStavesOption() = false;
    SVPartSpec single;
    single.makeNodeGroups = false;
    single.AddStaffListNode(Int16List({2, 3}), false);
    single.ApplyNodeStaffOrder(kScoreIUList, false);
    // Staff 3 is second in its node, which would mark it with the option on. No staff in this test
    // was given an instrument, so it stays unmarked.
    EXPECT_FALSE(StaffSpec(3).instflag & StaffInstFlag::FurtherInstrumentStaff);
    EXPECT_FALSE(StaffSpec(2).instflag & StaffInstFlag::FurtherInstrumentStaff);
}

TEST_F(PartSpecTest, TheSelfChecksOfPartRecordsPassAndLeaveTheDocumentAsItWas) {
    Group(1, 1, 4);
    // This local text hides the fixture's member of the same name; TearDown still sees the member.
    // Comparing whole dumps catches any record that a check adds, changes or leaves behind.
    const std::string before = ScoreRecords::Dump();
    for (const char* check : {"AddStavesToIUListTest", "FindGroupForPartTest", "CreatePartFromGroupTest"})
        ExpectSelfCheckPasses(check);
    EXPECT_EQ(ScoreRecords::Dump(), before);
}

} // namespace
