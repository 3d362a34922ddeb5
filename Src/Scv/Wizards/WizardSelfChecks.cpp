// The built-in self-checks of the set-up wizards' steps on the test document (the run's edit takes the records back;
// the option the check switches is given back): the pickup adds one measure, and the staff gaps narrow only while
// the automatic staff separation is on.

#include "CppUnitLiteFramework/TestHarness.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Scv/Edits/NewStaves.h"
#include "Scv/Wizards/SystemFitting.h"
#include "Scv/Wizards/WizardChoices.h"

#include <vector>

namespace {

// The distances of the score's plain staves from the top of the system, slot by slot.
std::vector<int32_t> StaffDistances() {
    std::vector<int32_t> distances;
    INSTUSED entry;
    for (int slot = 1; SlotToInst(kScoreIUList, slot, kIUPlainStaff, &entry) != 0; ++slot)
        distances.push_back(entry.separ);
    return distances;
}

} // namespace

SCV_TEST(SetupPickupMeasInDoc, Scorvo) {
    const int before = MSPEC::CountMeasures();
    WizardPickup pickup;
    pickup.hasPickup = true;
    pickup.duration = 1024;
    pickup.ApplyToDocument();
    LONGS_EQUAL(before + 1, MSPEC::CountMeasures());
}

SCV_TEST(AutoAdjustStaffSepar, Scorvo) {
    constexpr int kAddedStaves = 4;
    CHECK(AddNewStaves(kAddedStaves, 0, GetDefaultStaffSeparation(), 0, kScoreIUList) != 0);
    const bool automatic = GetStaffSpacingSwitch();
    SetStaffSpacingSwitch(false);
    const std::vector<int32_t> before = StaffDistances();
    CHECK(AdjustStaffSpace());
    CHECK(StaffDistances() == before);
    // On, the gaps of staves at the default separation narrow and none reaches the least gap yet.
    SetStaffSpacingSwitch(true);
    CHECK(!AdjustStaffSpace());
    const std::vector<int32_t> after = StaffDistances();
    CHECK(after.size() == before.size() && after.size() > 1);
    CHECK(after.size() > 1 && after.back() > before.back());
    SetStaffSpacingSwitch(automatic);
}
