#pragma once
// Measure specifications (OtherTag::MeasureSpec, 26 bytes per measure) and time signatures: the least the record
// database needs until the layout code is built. Until then the record is read as thirteen 16-bit values and
// no time signature refers to composite-meter records. Layout hands them to the database at start-up.

#include "Mensor/File/SubsystemServices.h"

#include <cstdint>
#include <cstring>

class TimeSig {
public:
    int32_t beats = 4;
    int32_t beatDuration = 1024;

    // Composite-meter records are kept by the layout code; none exists yet.
    bool UsesCompositeRecords() const { return false; }
    void ReleaseCompositeRecords() {}
    void DuplicateCompositeRecords() {}
};

struct MSPEC {
    unsigned char bytes[26];

    static void SwapBytes(void* record) {
        unsigned char* p = static_cast<unsigned char*>(record);
        for (int i = 0; i < 26; i += 2) {
            unsigned char t = p[i];
            p[i] = p[i + 1];
            p[i + 1] = t;
        }
    }
    static void GetTimeSig(const void*, TimeSig& out) { out = TimeSig(); }
    static void GetDisplayTimeSig(const void*, TimeSig& out) { out = TimeSig(); }
    static void SetTimeSig(void*, const TimeSig&) {}
    static void SetDisplayTimeSig(void*, const TimeSig&) {}
};
static_assert(sizeof(MSPEC) == 26);

inline void RegisterLayoutServices() {
    struct Layout : LayoutServices {
        void SwapMeasureSpec(unsigned char* record) override { MSPEC::SwapBytes(record); }
        void ReleaseCompositeMeters(const unsigned char* record) override {
            TimeSig sig, shown;
            MSPEC::GetTimeSig(record, sig);
            MSPEC::GetDisplayTimeSig(record, shown);
            if (sig.UsesCompositeRecords())
                sig.ReleaseCompositeRecords();
            if (shown.UsesCompositeRecords())
                shown.ReleaseCompositeRecords();
        }
        void DuplicateCompositeMeters(unsigned char* record) override {
            TimeSig sig, shown;
            MSPEC::GetTimeSig(record, sig);
            MSPEC::GetDisplayTimeSig(record, shown);
            if (sig.UsesCompositeRecords()) {
                sig.DuplicateCompositeRecords();
                MSPEC::SetTimeSig(record, sig);
            }
            if (shown.UsesCompositeRecords()) {
                shown.DuplicateCompositeRecords();
                MSPEC::SetDisplayTimeSig(record, shown);
            }
        }
    };
    static Layout layout;
    RegisterSubsystem<LayoutServices>(&layout);
}
