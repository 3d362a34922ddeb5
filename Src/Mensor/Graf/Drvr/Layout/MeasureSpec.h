#pragma once
// Layout's share of the measure records that the database keeps: byte swapping and composite-meter records.
// Layout hands them to the database at start-up.

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/SubsystemServices.h"
#include "Mensor/Graf/Drvr/Layout/InstrumentUseList.h"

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
        // A measure record gives up the composite-meter records it names.
        void ReleaseCompositeMeters(const unsigned char* record) override {
            MSPEC spec;
            std::memcpy(static_cast<MSPECDATA*>(&spec), record, kMeasureSpecBytes);
            spec.ReleaseTimeSigComposites();
            spec.ReleaseDisplayComposites();
        }
        // A copied measure record names copies of its composite-meter records of its own.
        void DuplicateCompositeMeters(unsigned char* record) override {
            MSPEC spec;
            std::memcpy(static_cast<MSPECDATA*>(&spec), record, kMeasureSpecBytes);
            spec.DuplicateComposites();
            std::memcpy(record, static_cast<const MSPECDATA*>(&spec), kMeasureSpecBytes);
        }
        int32_t GetScoreLowestStaffBottom() override { return IULIST(kScoreIUList).GetLowestStaffBottom(0, false); }
    };
    static Layout layout;
    RegisterSubsystem<LayoutServices>(&layout);
}
