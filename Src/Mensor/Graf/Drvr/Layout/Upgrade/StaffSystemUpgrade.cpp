/*
 * Rewrites every old staff-system record in the current form under its own number. A system's
 * position and first measure come from the old record itself, while its percentage, last measure
 * and stretch come from two side records that the old flag word announces. The side records are
 * deleted only after the loop, because each system still has to read its own.
 */
#include "Mensor/Graf/Drvr/Layout/Upgrade/StaffSystemUpgrade.h"

#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "Mensor/File/Upgrade/UpgradeRecordEdits.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"

#include <cmath>
#include <cstring>

namespace {

// The older record's flags (word 5): 0x0800 the system has a staff percentage record, 0x0080 a resize record.
constexpr int kOldSystemFlagWord = 5;
constexpr uint16_t kHasPercentRecord = 0x0800, kHasResizeRecord = 0x0080;
// The percentage record's flags and the resize record's flag, and the system flags they become.
constexpr uint16_t kPercentFlagA = 0x4000, kPercentFlagB = 0x2000, kResizeFlag = 0x0400;
constexpr uint16_t kSystemFlagA = 0x0001, kSystemFlagB = 0x0002, kSystemFlagResize = 0x0004;
constexpr int16_t kSystemFullSize = 100;
constexpr int kResizeStretchByte = 6;

} // namespace

void ConvertStaffSystemSpecs() {
    AdvanceUpgradeProgress();
    for (uint16_t number : OtherCmpersOf(OtherTag::StaffSystemSpec)) {
        IncidentWords old;
        if (!LoadOtherInci(OtherTag::StaffSystemSpec, number, 0, old.w))
            continue;
        StaffSystemSpec spec;
        spec.top = old.w[0];
        spec.left = old.w[1];
        spec.right = old.w[2];
        spec.bottom = old.w[3];
        spec.mestart = old.w[4];
        spec.ssysPercent = kSystemFullSize;
        auto flags = static_cast<uint16_t>(old.w[kOldSystemFlagWord]);
        // Flag A is the default and stays set unless a percentage record with a percentage other
        // than zero is found. That record then decides both flags, so flag A can end up clear.
        uint16_t extra = kSystemFlagA;
        IncidentWords percent;
        if ((flags & kHasPercentRecord) && LoadOtherInci(OtherTag::OldStaffSystemPercent, number, 0, percent.w) &&
            percent.w[0] != 0) {
            spec.ssysPercent = percent.w[0];
            const auto percentFlags = static_cast<uint16_t>(percent.w[kOldSystemFlagWord]);
            extra = static_cast<uint16_t>(((percentFlags & kPercentFlagA) ? kSystemFlagA : 0) |
                                          ((percentFlags & kPercentFlagB) ? kSystemFlagB : 0));
        }
        // The bit only announced a side record that is about to be deleted, so it must not reach
        // the new flag word.
        flags &= static_cast<uint16_t>(~kHasPercentRecord);
        IncidentWords resize;
        if ((flags & kHasResizeRecord) && LoadOtherInci(OtherTag::SystemResize, number, 0, resize.w)) {
            spec.mend = resize.w[1];
            int32_t stretch = 0;
            std::memcpy(&stretch, reinterpret_cast<const unsigned char*>(resize.w) + kResizeStretchByte,
                        sizeof stretch);
            // Kept as the older program kept it: a single-precision percentage.
            const double percentage = static_cast<double>(static_cast<float>(stretch) / 100.0f) * 100.0;
            // Rounds half away from zero, which absorbs the single-precision error: a stretch of
            // 12345 becomes 123.45f, comes back as about 12344.9997 and is stored as 12345.
            spec.SetHorzPercent(
                static_cast<int32_t>(percentage < 0 ? -std::floor(-percentage + 0.5) : std::floor(percentage + 0.5)));
            if (static_cast<uint16_t>(resize.w[kOldSystemFlagWord]) & kResizeFlag)
                extra |= kSystemFlagResize;
        }
        flags &= static_cast<uint16_t>(~kHasResizeRecord);
        // For example, old flags 0x0880 with percentage flag 0x2000 and resize flag 0x0400 give
        // 0x0002 | 0x0004 = 0x0006.
        spec.staveflag = static_cast<int16_t>(flags | extra);
        spec.Save(static_cast<int16_t>(number));
    }
    DeleteAllOthersOfTag(OtherTag::SystemResize);
    DeleteAllOthersOfTag(OtherTag::OldStaffSystemPercent);
}
