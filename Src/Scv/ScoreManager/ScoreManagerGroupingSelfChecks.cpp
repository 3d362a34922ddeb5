// The built-in self-checks of the Score Manager's grouping of staves into part nodes, on staves each case adds to the
// test document (the run's edit takes them back): sections of one instrument, families, keyboard instruments and
// organs, alone and beside each other. The document's own staves stay out of the walk: a staff number below is a
// slot counted from the first staff the case added.

#include "CppUnitLiteFramework/TestHarness.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartSpec.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/MultiStaffInstGroup.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffGroup.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Scv/Edits/NewStaves.h"
#include "Scv/Instruments/InstrumentDatabase.h"
#include "Scv/ScoreManager/ScoreManagerInstruments.h"

#include <deque>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

// Instruments of the database with the properties the cases need: U1 to U3 one-staff instruments of one family, U5
// one of another family, U6 a keyboard instrument of two staves, U7 an organ of three.
constexpr const char* U1 = "Flute";
constexpr const char* U2 = "Oboe";
constexpr const char* U3 = "Clarinet in B-flat";
constexpr const char* U5 = "Trumpet in B-flat";
constexpr const char* U6 = "Piano";
constexpr const char* U7 = "Organ";
// Keeps the instrument a new staff has.
constexpr const char* kNewStaffInstrument = nullptr;

constexpr int16_t CurveChorusBracket = BracketKind::CurveChorus;
constexpr int16_t DeskBracket = BracketKind::Desk;
constexpr int16_t PianoBracket = BracketKind::Piano;
constexpr int16_t NoBracket = BracketKind::None;
constexpr int16_t DefBracketPos = kDefaultBracketPos;
constexpr int BARSTYLE_GROUP_BARLINES = GroupBarlineStyle::ThroughGroup;
constexpr int16_t sSPACE = kStaffSpace;

// The staff order of the score's list from a slot on, in place of the window's rows.
class MockScoreManagerInstrumentsController : public ScoreManagerInstrumentsController {
public:
    // Reads the score's list upward from firstSlot until GetEntry gives staff 0, which ends the
    // loop. With 4 document staves and 3 added ones, firstSlot is 5 and slots 5 to 7 are taken, so
    // the document's own staves never get in.
    void LoadStaffOrderFromScore(int firstSlot) {
        // Without this a second load would append to the order of the first.
        staves.clear();
        const IULIST list(kScoreIUList);
        for (int slot = firstSlot; const int16_t staff = list.GetEntry(slot, -1); ++slot)
            staves.push_back(staff);
    }
    void CollectStaffOrder(std::deque<int16_t>& out) override { out = staves; }

private:
    // Staff numbers, not slots, in score order; empty until LoadStaffOrderFromScore has run.
    std::deque<int16_t> staves;
};

// The staves of one case: new staves after the document's own, with the instruments slot by slot.
class CaseStaves {
public:
    // Adds one staff for each name, then writes the instruments. Any failure leaves the staves
    // empty, which is what Made reports.
    explicit CaseStaves(std::initializer_list<const char*> instruments) {
        // Must be taken before the staves are added, since afterwards the size would count them
        // too: a list of 4 gives slot 5.
        firstSlot = IULIST(kScoreIUList).GetSize() + 1;
        const auto count = static_cast<int>(instruments.size());
        if (AddNewStaves(count, 0, GetDefaultStaffSeparation(), 0, kScoreIUList) == 0)
            return;
        // A second read of the list, because the new staves have to be in it to be found by slot.
        const IULIST list(kScoreIUList);
        for (int slot = firstSlot; slot < firstSlot + count; ++slot)
            staves.push_back(list.GetEntry(slot, -1));
        int i = 0;
        for (const char* name : instruments) {
            // The index moves on before the skip below, so a name that keeps the new staff's
            // instrument still uses up its staff and later names stay in step.
            const int16_t staff = staves[static_cast<size_t>(i++)];
            if (name == kNewStaffInstrument)
                continue;
            InstrumentDatabase* database = GetInstrumentDatabase();
            const SVInstrumentData* instrument = database ? database->FindInstrumentByName(ScvString(name)) : nullptr;
            if (!instrument || staff == 0) {
                staves.clear();
                return;
            }
            // Only the instrument's identity is written. Clefs, names and transposition stay as
            // the new staff got them.
            StaffSpec spec(staff);
            spec.instUuid = instrument->instrumentUuid;
            spec.Save(staff);
        }
    }
    bool Made() const { return !staves.empty(); }
    // The staff of a case's slot (from 1).
    int16_t operator()(int slot) const {
        // Case slots count from 1 and the vector from 0, so slot 2 reads element 1. A slot outside
        // the case gives 0, which stands for no staff.
        return slot >= 1 && slot <= static_cast<int>(staves.size()) ? staves[static_cast<size_t>(slot - 1)] : 0;
    }
    // A multi-staff instrument record over case slots.
    void AddRecord(std::initializer_list<int> slots) {
        // The slots become staff numbers here. The number the record is saved under is kept so
        // that ReplaceRecords can find it again.
        MultiStaffInstGroup record;
        for (const int slot : slots)
            record.AddStaff((*this)(slot));
        const uint16_t number = GetFreeMultiStaffInstGroupNumber();
        record.Save(number);
        records.push_back(number);
    }
    // The case's records deleted and these made instead.
    void ReplaceRecords(std::initializer_list<std::initializer_list<int>> replacements) {
        // A record without staves is saved over each old number, so that a staff is not claimed by
        // an old and a new record at once.
        for (const uint16_t number : records)
            MultiStaffInstGroup().Save(number);
        // AddRecord appends to this same list. Old numbers left in it would be emptied again by
        // the next replacement, even if a new record had taken one of them.
        records.clear();
        for (const std::initializer_list<int>& slots : replacements)
            AddRecord(slots);
    }
    // The part nodes of the case's staves, with their groups.
    void BuildNodes(SVPartSpec& part) const {
        // The controller and its staff order are made anew on each call, so a walk after
        // ReplaceRecords starts from the score as it is then.
        MockScoreManagerInstrumentsController controller;
        controller.LoadStaffOrderFromScore(firstSlot);
        // Has to be set before the walk: the cases read the nodes' group defs and load the saved
        // groups by their ids.
        part.makeNodeGroups = true;
        controller.BuildPartNodes(part, true);
    }

private:
    int firstSlot = 1;
    // Element 0 is case slot 1. Empty means that the case could not be set up.
    std::vector<int16_t> staves;
    std::vector<uint16_t> records;
};

// The saved group of a node's group def.
GroupSpec SavedGroup(const SVPartNodeGroup& def) {
    GroupSpec group;
    // Reads the group back by the id the def carries, so a check on the result covers what the
    // document holds and not just the def in memory.
    group.Load(def.groupId, kScoreIUList);
    return group;
}

// The staff count of each part node, in order ("2 3").
std::string NodeStaffCounts(const SVPartSpec& part) {
    std::string counts;
    // The separator goes before every count but the first, and no nodes give an empty string. A
    // staff in a sub-node counts in the enclosing node as well, so three staves can read "2 3".
    for (int i = 0; i < part.partNodes.GetSize(); ++i)
        counts += (i ? " " : "") + std::to_string(part.GetNode(i).staffNums.GetSize());
    return counts;
}

// Whether a node's group def spans from the first staff to the last.
bool SpansStaves(const SVPartNodeGroup& def, int16_t first, int16_t last) {
    // Looks at the group held in the def, not the saved one; first and last are staff numbers, as
    // s(n) returns them.
    return def.group.startInst == first && def.group.endInst == last;
}

} // namespace

// This is a macro because its return has to leave the test itself, before a case reads slots it
// does not have. The variable arguments let the commas of the instrument list through, and the
// last return is completed by the semicolon after the macro's use.
#define CASE_STAVES(s, ...)                                                                                            \
    CaseStaves s{__VA_ARGS__};                                                                                         \
    CHECK(s.Made());                                                                                                   \
    if (!s.Made())                                                                                                     \
    return

SCV_TEST(AllSameInstShouldHaveOrchGroupOnly, Scorvo) {
    CASE_STAVES(s, U1, U1, U1, U1, U1);
    SVPartSpec testPart;
    s.BuildNodes(testPart);
    CHECK(testPart.partNodes.GetSize() == 1);
    const SVPartNode& testNode = testPart.GetNode(0);
    CHECK(testNode.staffNums.GetSize() == 5);
    CHECK(testNode.groupDefs.GetSize() == 1);
    const SVPartNodeGroup& groupDef = testNode.GetGroupDef(0);
    // The end staff is checked twice, in the def here and in the saved group below, so that a
    // group built but stored differently fails.
    CHECK(groupDef.group.endInst == s(5));
    const GroupSpec staffGroup = SavedGroup(groupDef);
    CHECK(staffGroup.endInst == s(5));
    CHECK(staffGroup.bracket.id == CurveChorusBracket);
    CHECK(staffGroup.bracket.bracpos == DefBracketPos);
}

// The odd instrument stands first, so the section has to start at the second staff: one node of 1
// staff, then one of 3.
SCV_TEST(UnrelatedInstShouldHaveOwnPartNode, Scorvo) {
    CASE_STAVES(s, U5, U1, U1, U1);
    SVPartSpec testPart;
    s.BuildNodes(testPart);
    CHECK(NodeStaffCounts(testPart) == "1 3");
}

// No instrument occurs twice, so the family makes a single node without an inner one for a
// section.
SCV_TEST(InstsInSameFamilyShouldHaveOrchGroup, Scorvo) {
    CASE_STAVES(s, U1, U2, U3);
    SVPartSpec testPart;
    s.BuildNodes(testPart);
    CHECK(testPart.partNodes.GetSize() == 1);
}

SCV_TEST(MatchingInstsAtTopOfFamilyShouldHaveInstGroupInOrchGroup, Scorvo) {
    CASE_STAVES(s, U1, U1, U2, U3);
    SVPartSpec testPart;
    s.BuildNodes(testPart);
    CHECK(testPart.partNodes.GetSize() == 2);
    const SVPartNode& partNode = testPart.GetNode(0);
    // The inner node comes before the node that encloses it: node 0 is the pair of U1, node 1 the
    // whole family with all 4 staves.
    CHECK(partNode.isSubNode);
    const SVPartNodeGroup& groupDef = partNode.GetGroupDef(0);
    CHECK(groupDef.group.bracket.id == DeskBracket);
    // Twice the default position, where the bracket of a lone section in the first case stands at
    // the default itself.
    CHECK(groupDef.group.bracket.bracpos == DefBracketPos * 2);
    CHECK(testPart.GetNode(1).staffNums.GetSize() == 4);
}

SCV_TEST(MatchingInstsAtBottomOfFamilyShouldHaveInstGroupInOrchGroup, Scorvo) {
    CASE_STAVES(s, U1, U2, U2);
    SVPartSpec testPart;
    s.BuildNodes(testPart);
    // Slots 2 and 3 form the inner node, and the enclosing node counts all three staves.
    CHECK(NodeStaffCounts(testPart) == "2 3");
    CHECK(testPart.GetNode(0).GetStaffNum(0) == s(2));
}

SCV_TEST(MatchingInstsAtBottomOfFamilyWithUnrelatedInstUnderneathShouldHaveInstGroupInOrchGroup, Scorvo) {
    CASE_STAVES(s, U1, U2, U2, U5);
    SVPartSpec testPart;
    s.BuildNodes(testPart);
    // The two nodes of the case before, plus one for the unrelated staff underneath, which must
    // not be drawn into the family.
    CHECK(testPart.partNodes.GetSize() == 3);
}

SCV_TEST(TwoPianoStavesShouldHavePianoGroup, Scorvo) {
    CASE_STAVES(s, U6, U6);
    s.AddRecord({1, 2});
    SVPartSpec testPart;
    s.BuildNodes(testPart);
    CHECK(NodeStaffCounts(testPart) == "2");
    const GroupSpec staffGroup = SavedGroup(testPart.GetNode(0).GetGroupDef(0));
    CHECK(staffGroup.bracket.id == PianoBracket);
    // The case gives its staves only an instrument, so the group's names have to come from the
    // grouping.
    CHECK(staffGroup.fullNameID != 0);
    CHECK(staffGroup.abrvNameID != 0);
    CHECK(staffGroup.bracket.bracpos == DefBracketPos);
    CHECK(staffGroup.GetGroupOptMode() == GROUP_OPT_AS_GROUP);
    CHECK(staffGroup.GetBarlineStyle() == BARSTYLE_GROUP_BARLINES);
    CHECK(staffGroup.fullNameXadj == -sSPACE * 2);
}

// All four staves have the same instrument, which without records would make one section as in the
// first case. The two records keep the pairs apart.
SCV_TEST(TwoPianosWithTwoStavesEachShouldEachHavePianoGroup, Scorvo) {
    CASE_STAVES(s, U6, U6, U6, U6);
    s.AddRecord({1, 2});
    s.AddRecord({3, 4});
    SVPartSpec testPart;
    s.BuildNodes(testPart);
    CHECK(NodeStaffCounts(testPart) == "2 2");
    // A pointer, since it is aimed at the second node's def further down.
    const SVPartNodeGroup* groupDef = &testPart.GetNode(0).GetGroupDef(0);
    CHECK(SpansStaves(*groupDef, s(1), s(2)));
    groupDef = &testPart.GetNode(1).GetGroupDef(0);
    CHECK(SpansStaves(*groupDef, s(3), s(4)));
}

SCV_TEST(SingleStaffPlusTwoPianoStavesShouldHaveTwoNodes, Scorvo) {
    // The first staff has no record and keeps the instrument of a new staff, so the record starts
    // at slot 2.
    CASE_STAVES(s, kNewStaffInstrument, U6, U6);
    s.AddRecord({2, 3});
    SVPartSpec testPart;
    s.BuildNodes(testPart);
    CHECK(NodeStaffCounts(testPart) == "1 2");
}

SCV_TEST(SingleStaffPianoPlusTwoStaffPianoShouldHaveTwoNodes, Scorvo) {
    CASE_STAVES(s, U6, U6, U6);
    s.AddRecord({1});
    s.AddRecord({2, 3});
    SVPartSpec testPart;
    s.BuildNodes(testPart);
    CHECK(NodeStaffCounts(testPart) == "1 2");
    // The same three staves with the records the other way round: the node boundary has to move
    // from after slot 1 to after slot 2, which shows that it follows the records.
    s.ReplaceRecords({{1, 2}, {3}});
    // A fresh part spec, so that the nodes of the first walk cannot be counted with those of the
    // second.
    SVPartSpec testPart2;
    s.BuildNodes(testPart2);
    CHECK(NodeStaffCounts(testPart2) == "2 1");
}

SCV_TEST(SinglePianoStaffShouldHaveItsOwnNode, Scorvo) {
    CASE_STAVES(s, U6);
    s.AddRecord({1});
    SVPartSpec testPart;
    s.BuildNodes(testPart);
    CHECK(NodeStaffCounts(testPart) == "1");
}

// A record of a single staff must end with that staff, whatever stands below it.
SCV_TEST(SinglePianoStaffAboveUnrelatedStaffShouldHaveItsOwnNode, Scorvo) {
    CASE_STAVES(s, U6, U5);
    s.AddRecord({1});
    SVPartSpec testPart;
    s.BuildNodes(testPart);
    CHECK(testPart.partNodes.GetSize() == 2);
    CHECK(testPart.GetNode(0).staffNums.GetSize() == 1);
}

SCV_TEST(OneOrganShouldHaveTwoGroups, Scorvo) {
    CASE_STAVES(s, U7, U7, U7);
    s.AddRecord({1, 2, 3});
    SVPartSpec testPart;
    s.BuildNodes(testPart);
    // The upper two staves form a sub-node with the piano bracket; the node around it spans all
    // three and has neither a bracket nor a visible name.
    CHECK(NodeStaffCounts(testPart) == "2 3");
    CHECK(testPart.GetNode(0).isSubNode == true);
    const SVPartNodeGroup* groupDef = &testPart.GetNode(0).GetGroupDef(0);
    CHECK(SpansStaves(*groupDef, s(1), s(2)));
    const GroupSpec staffGroup1 = SavedGroup(*groupDef);
    CHECK(staffGroup1.bracket.id == PianoBracket);
    groupDef = &testPart.GetNode(1).GetGroupDef(0);
    CHECK(SpansStaves(*groupDef, s(1), s(3)));
    const GroupSpec staffGroup2 = SavedGroup(*groupDef);
    CHECK(staffGroup2.bracket.id == NoBracket);
    CHECK(!staffGroup2.IsNameShowing());
}

SCV_TEST(TwoOrgansShouldEachHaveTwoGroups, Scorvo) {
    CASE_STAVES(s, U7, U7, U7, U7, U7, U7);
    s.AddRecord({1, 2, 3});
    s.AddRecord({4, 5, 6});
    SVPartSpec testPart;
    s.BuildNodes(testPart);
    CHECK(testPart.partNodes.GetSize() == 4);
    // Each organ gives two nodes, so nodes 0 and 1 belong to the first and nodes 2 and 3 to the
    // second, again with the sub-node first.
    CHECK(testPart.GetNode(2).staffNums.GetSize() == 2);
    CHECK(testPart.GetNode(2).isSubNode == true);
    CHECK(testPart.GetNode(3).staffNums.GetSize() == 3);
    const SVPartNodeGroup* groupDef = &testPart.GetNode(2).GetGroupDef(0);
    CHECK(SpansStaves(*groupDef, s(4), s(5)));
    const GroupSpec staffGroup1 = SavedGroup(*groupDef);
    CHECK(staffGroup1.bracket.id == PianoBracket);
    groupDef = &testPart.GetNode(3).GetGroupDef(0);
    CHECK(groupDef->group.endInst == s(6));
}

SCV_TEST(TwoOrganStavesShouldHavePianoGroup, Scorvo) {
    CASE_STAVES(s, U7, U7);
    s.AddRecord({1, 2});
    SVPartSpec testPart;
    s.BuildNodes(testPart);
    CHECK(testPart.partNodes.GetSize() == 1);
    const SVPartNode& partNode = testPart.GetNode(0);
    CHECK(partNode.staffNums.GetSize() == 2);
    // With two staves there is no enclosing group, so the braced group is no sub-node and shows
    // the name itself.
    CHECK(partNode.isSubNode == false);
    const SVPartNodeGroup& groupDef = partNode.GetGroupDef(0);
    CHECK(SpansStaves(groupDef, s(1), s(2)));
    const GroupSpec staffGroup = SavedGroup(groupDef);
    CHECK(staffGroup.bracket.id == PianoBracket);
    CHECK(staffGroup.IsNameShowing());
}

// Three staves in a row, but only two in the record: the third must not turn the organ into the
// three-staff form with a sub-node.
SCV_TEST(TwoOrganStavesAboveAnotherStaffShouldHavePianoGroup, Scorvo) {
    CASE_STAVES(s, U7, U7, U5);
    s.AddRecord({1, 2});
    SVPartSpec testPart;
    s.BuildNodes(testPart);
    CHECK(NodeStaffCounts(testPart) == "2 1");
    CHECK(testPart.GetNode(0).isSubNode == false);
}

// Two keyboard instruments that touch each keep their own group, and the organ's stays a plain
// node.
SCV_TEST(TwoOrganStavesAndTwoPianoStavesShouldEachHavePianoGroup, Scorvo) {
    CASE_STAVES(s, U7, U7, U6, U6);
    s.AddRecord({1, 2});
    s.AddRecord({3, 4});
    SVPartSpec testPart;
    s.BuildNodes(testPart);
    CHECK(NodeStaffCounts(testPart) == "2 2");
    CHECK(testPart.GetNode(0).isSubNode == false);
}

SCV_TEST(TwoPianoStavesUnderOneOrganStaffShouldHavePianoGroup, Scorvo) {
    CASE_STAVES(s, U7, U6, U6);
    // The organ staff has a record of its own, so the piano's brace must start at slot 2.
    s.AddRecord({1});
    s.AddRecord({2, 3});
    SVPartSpec testPart;
    s.BuildNodes(testPart);
    CHECK(NodeStaffCounts(testPart) == "1 2");
}

#undef CASE_STAVES
