#pragma once
// A staff group as one staff system shows it: its shown staves, bracket and name.

#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffGroup.h"

#include <cstdint>

class ALIGNED_TEXT_BLOCK;
class StaffSystemInfo;

// A group as one system shows it: the first and last shown slot.
struct SystemGroup {
    bool InitFromSystem(const StaffSystemInfo& system, int16_t group);
    // The same from the stored list of the system; a null record pointer loads the system's own record.
    bool InitFromStore(uint16_t list, int16_t system, int16_t group, int32_t topY, int32_t x,
                       const StaffSystemSpec* systemSpec);
    bool DrawsBracket() const;
    // The bracket between an object marker and an end marker; false when the group draws none.
    bool DrawBracketObject(const StaffSystemInfo& system, bool draw) const;
    // The full or abbreviated name at its position (the group's own or the document's default) left of the
    // system, centred on the shown staves; false when the group shows no name.
    bool LayoutName(ALIGNED_TEXT_BLOCK& block, const StaffSystemInfo& system, bool full) const;
    // The name between an object marker and an end marker, reported.
    bool DrawName(const StaffSystemInfo& system, bool full) const;

    int16_t groupNumber = 0;
    GroupSpec spec;
    int firstSlot = 0, lastSlot = 0; // 0-based, shown staves
    int16_t systemNumber = 0;
    StaffSystemSpec systemSpec;
    int32_t topY = 0, x = 0;
    int32_t firstTop = 0, lastBottom = 0; // MVPU
};

// A group name placed by the document's default moved left until it stands clear of the staff names of the system
// at its height.
void KeepClearOfStaffNames(ALIGNED_TEXT_BLOCK& block, const StaffSystemInfo& system, bool abbreviated);
