/*
 * Creates staff records, places them in the score's instrument-use list and, through a separate
 * call, in the lists that staff systems keep for themselves. A new staff is saved under a free
 * number before it is inserted, and the region edit loads that saved record again to add clefs and
 * names. AddStaffToSystemLists takes position and distance from the score's list, so the staff has
 * to stand there first. Slots count from 1 and indexes from 0, so a staff's slot number is also
 * the index just below it.
 */
#include "Scv/Edits/NewStaves.h"

#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartSpec.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffNames.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Scv/Views/ScoreViews.h"

#include <string>

namespace {

// New staves take the first free number from here.
constexpr int16_t kFirstStaffNumber = 1;

// The slots of the list that hold a staff.
int OccupiedSlots(const IULIST& list) {
    int slots = 0;
    while (slots < list.GetSize() && list[slots].inst != 0)
        ++slots;
    return slots;
}

} // namespace

void AddStaffToSystemLists(int16_t staff) {
    const IULIST score(kScoreIUList);
    const int slot = score.FindStaff(staff, -1);
    if (slot == 0)
        return;
    const int16_t above = slot > 1 ? score.GetEntry(slot - 1, -1) : 0;
    // Stored separations are running positions, so the gap is a difference. With the score at 0,
    // 300, 500 and the new staff in slot 2 the gap is 300, and a system list at 0, 200 becomes 0,
    // 300, 500.
    const int32_t separation = slot > 1 ? score[slot - 1].separ - score[slot - 2].separ : 0;
    int16_t system = 0;
    while (StaffSystemSpec::StepNext(system)) {
        const auto id = static_cast<uint16_t>(system);
        if (!IUListExists(id))
            continue;
        IULIST list(id);
        if (list.FindStaff(staff, -1) != 0)
            continue;
        const int after = above ? list.FindStaff(above, -1) : 0;
        INSTUSED entry = score[slot - 1];
        // If the staff above is not in this list, the new one goes to the top at the first entry's
        // position, which has to be read before the loop below moves that entry.
        entry.separ = after > 0 ? list[after - 1].separ + separation : (list.GetSize() > 0 ? list[0].separ : 0);
        for (int i = after; i < list.GetSize(); ++i)
            list[i].separ += separation;
        if (list.InsertAt(after, 1, &entry))
            list.SaveAll(id, true);
    }
}

int16_t AddNewStaves(int count, [[maybe_unused]] int16_t playbackMode, int32_t distance, int slot, uint16_t list) {
    if (count <= 0 || list != kScoreIUList)
        return 0;
    // With five staves, slot 2 inserts after the second staff, while slots 0, 5 and 9 all append.
    int after = OccupiedSlots(IULIST(list));
    if (slot > 0 && slot < after)
        after = slot;
    int16_t first = 0;
    for (int i = 0; i < count; ++i) {
        const int16_t staff = StaffSpec::GetFreeSpecialStaff(0, kFirstStaffNumber);
        if (staff <= 0 || staff >= kHighestSpecialStaff || !StaffSpec().Save(staff))
            return 0;
        if (!InsertStaffIntoPartLists(after, distance, staff, false))
            return 0;
        ++after;
        if (first == 0)
            first = staff;
    }
    return first;
}

int16_t AddStaffForRegionEdit(uint8_t clefA, uint8_t clefB, [[maybe_unused]] const int16_t* extra,
                              const char16_t* fullName, const char16_t* abbreviatedName, int16_t slot, uint16_t list,
                              int32_t reduction) {
    constexpr int16_t kPlaybackOfNewStaff = -2;
    const int16_t staff = AddNewStaves(1, kPlaybackOfNewStaff, GetDefaultStaffSeparation() - reduction, slot, list);
    if (staff == 0)
        return 0;
    StaffSpec spec(staff);
    spec.clefs[0] = clefA;
    spec.clefs[1] = clefB;
    if (fullName && *fullName)
        spec.fullName = CreateStaffNameBlock(fullName, false);
    if (abbreviatedName && *abbreviatedName)
        spec.abbrvName = CreateStaffNameBlock(abbreviatedName, true);
    if (!spec.Save(staff))
        return 0;
    // The scroll views take the new staff into their ranges at once; the page view follows the layout update.
    RequestViewSwitch(ViewRequest::ScrollViewsToo);
    return staff;
}
