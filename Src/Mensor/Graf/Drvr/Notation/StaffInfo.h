#pragma once
// What the drawing of a staff system keeps of each of its slots for the tools: the slot's staff-list entry, its
// staff record at the system's first measure, its size and place in the system, and the report of the name drawn
// for it.

#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/PageReports.h"

#include <cstdint>

struct IMTStaffInfo {
    int16_t slot = 0;
    INSTUSED use;
    StaffSpec spec;
    int16_t staffPercent = 0;
    // The staff's top on the page (MVPU): the system's top and the slot's distance from it.
    int32_t staffY = 0;
    // How far the staff reaches up and down (1/64 MVPU, page y upward): its outer lines at its size, widened by the
    // record's barline offsets.
    int32_t upperExtent = 0, lowerExtent = 0;
    // Empty until the system draws the staff's name.
    StaffName_Object name;
};

// A staff record's line space in whole MVPU, rounded half away from zero, then up to an even number of at least 2;
// returned in 1/64 MVPU.
int32_t GetEvenLineSpacing64(const StaffSpec& spec);
