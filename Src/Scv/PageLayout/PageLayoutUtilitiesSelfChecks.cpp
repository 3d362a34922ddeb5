// The built-in self-checks of staff-system optimisation on the test document, each in an edit that is rolled back:
// a group of the first two staves optimised all together gives one group track and none when it is optimised one by
// one; the candidates of an empty staff; the groups' kinds applied to two empty candidates; a system keeping a staff.

#include "CppUnitLiteFramework/TestHarness.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffGroup.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Scv/PageLayout/PageLayoutUtilities.h"

namespace {

// A new group of the score's first two staves with the optimisation kind; 0 when the document has fewer staves.
int16_t GroupOfFirstTwoStaves(int16_t kind) {
    const int16_t first = SlotToInst(kScoreIUList, 1, -1), second = SlotToInst(kScoreIUList, 2, -1);
    if (first == 0 || second == 0)
        return 0;
    GroupSpec group;
    group.startInst = first;
    group.endInst = second;
    group.SetGroupOptMode(kind);
    const int16_t id = GetFreeGroupId();
    return group.Save(id, kScoreIUList) ? id : int16_t{0};
}

} // namespace

SCV_TEST(BuildOptGroupList, Scorvo) {
    const RolledBackEdit rolledBack(LibraryString::ChangeCaption);
    const int16_t id = GroupOfFirstTwoStaves(OptimisationKind::AllTogether);
    if (id == 0)
        return;
    SCVLIST<GroupTrack> groups;
    BuildOptGroupList(kScoreIUList, 1, 1, groups);
    LONGS_EQUAL(1, groups.GetSize());
    GroupSpec group;
    CHECK(group.Load(id, kScoreIUList));
    group.SetGroupOptMode(OptimisationKind::OneByOne);
    CHECK(group.Save(id, kScoreIUList));
    SCVLIST<GroupTrack> none;
    BuildOptGroupList(kScoreIUList, 1, 1, none);
    LONGS_EQUAL(0, none.GetSize());
}

SCV_TEST(BuildHiddenStaffList, Scorvo) {
    const int16_t staff = SlotToInst(kScoreIUList, 1, -1);
    if (staff == 0 || !IsStaffEmpty(staff, 1, 1) || StaffExemptFromHiding(staff, 1, 1))
        return;
    SCVLIST<DeleteSlot> slots;
    BuildHiddenStaffList(1, slots, kScoreIUList, 1, 1, 1, kAllSlots);
    LONGS_EQUAL(1, slots.GetSize());
}

SCV_TEST(ProcessOptGroupList, Scorvo) {
    const struct {
        int16_t kind;
        int32_t left, firstGroup;
    } cases[] = {
        {OptimisationKind::AllTogether, 2, 7}, {OptimisationKind::OneByOne, 2, 0}, {OptimisationKind::Never, 0, 0}};
    for (const auto& c : cases) {
        SCVLIST<DeleteSlot> slots;
        slots.Append(DeleteSlot{1, 0});
        slots.Append(DeleteSlot{2, 0});
        SCVLIST<GroupTrack> groups;
        groups.Append(GroupTrack{7, 1, 2, c.kind, 0});
        ProcessOptGroupList(slots, groups);
        LONGS_EQUAL(c.left, slots.GetSize());
        if (slots.GetSize() > 0)
            LONGS_EQUAL(c.firstGroup, slots[0].groupID);
    }
}

SCV_TEST(ProcessOptStaffList, Scorvo) {
    for (int16_t group : {int16_t{0}, int16_t{5}}) {
        SCVLIST<DeleteSlot> slots;
        slots.Append(DeleteSlot{1, group});
        slots.Append(DeleteSlot{2, group});
        ProcessOptStaffList(2, slots);
        LONGS_EQUAL(group == 0 ? 1 : 0, slots.GetSize());
    }
}
