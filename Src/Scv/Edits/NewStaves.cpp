#include "Scv/Edits/NewStaves.h"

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

int16_t AddNewStaves(int count, [[maybe_unused]] int16_t playbackMode, int32_t distance, int slot, uint16_t list) {
    if (count <= 0 || list != kScoreIUList)
        return 0;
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
