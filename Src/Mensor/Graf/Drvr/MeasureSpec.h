#pragma once
// Layout's share of the measure records that the database keeps: byte swapping and composite-meter records.
// Layout hands them to the database at start-up.

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/SubsystemServices.h"
#include "Mensor/Graf/Drvr/InstrumentUseList.h"

#include <cstdint>
#include <cstring>

// Swaps the thirteen words of a measure record of the other byte order, in place.
inline void SwapMeasureSpecBytes(unsigned char* record) {
    for (int i = 0; i < kMeasureSpecBytes; i += 2) {
        unsigned char t = record[i];
        record[i] = record[i + 1];
        record[i + 1] = t;
    }
}

inline void RegisterLayoutServices() {
    struct Layout : LayoutServices {
        void SwapMeasureSpec(unsigned char* record) override { SwapMeasureSpecBytes(record); }
        // Composite-meter records are not kept yet: no measure record refers to one that exists.
        void ReleaseCompositeMeters(const unsigned char*) override {}
        void DuplicateCompositeMeters(unsigned char*) override {}
        int32_t GetScoreLowestStaffBottom() override { return IULIST(kScoreIUList).GetLowestStaffBottom(0, false); }
    };
    static Layout layout;
    RegisterSubsystem<LayoutServices>(&layout);
}
