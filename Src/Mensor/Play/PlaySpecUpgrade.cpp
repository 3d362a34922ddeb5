#include "Mensor/Play/PlaySpecUpgrade.h"

#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "Mensor/File/Upgrade/UpgradeRecordEdits.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffStyle.h"
#include "Mensor/Play/PlaySpec.h"

#include <vector>

namespace {

// The older record: six routes in entry order, then the flag pairs of the entries.
constexpr int kOldWords = 7;
constexpr int kOldFlagWord = 6;
constexpr int kCurrentIncis = 4;
// Where each entry's pair lies in the flag word; the first bit of a pair says the entry plays (the pairs that
// plug-ins of these layouts wrote for a staff that plays, 0x5055), the second that it plays solo.
constexpr int kPairShift[PlaySpecEntry::kCount] = {0, 2, 4, 6, 12, 14};
constexpr uint16_t kPlaysBit = 0x1, kSoloBit = 0x2;

} // namespace

void ConvertPlaybackLists() {
    AdvanceUpgradeProgress();
    for (uint16_t staff : OtherCmpersOf(OtherTag::PlaySpec)) {
        // A record already in the current layout stays.
        if (staff == 0 || CountOtherIncis(OtherTag::PlaySpec, staff) >= kCurrentIncis)
            continue;
        int16_t old[kOldWords] = {};
        LoadOtherMultiInci(OtherTag::PlaySpec, staff, 0, old, sizeof old);
        SV_PlaySpec spec;
        const auto pairs = static_cast<uint16_t>(old[kOldFlagWord]);
        for (int entry = 0; entry < PlaySpecEntry::kCount; ++entry) {
            const int pair = (pairs >> kPairShift[entry]) & (kPlaysBit | kSoloBit);
            spec.SetRoute(entry, old[entry]);
            spec.SetPlaying(entry, (pair & kPlaysBit) != 0);
            spec.SetSolo(entry, (pair & kSoloBit) != 0);
        }
        DeleteOtherCmper(OtherTag::PlaySpec, staff);
        spec.Save(staff, false);
    }
}

void CopyStaffStylePlaySpecs() {
    AdvanceUpgradeProgress();
    const std::vector<uint16_t> staves = OtherCmpersOf(OtherTag::StaffStyleAssign);
    for (uint16_t style : OtherCmpersOf(OtherTag::StaffStyle)) {
        for (uint16_t staff : staves) {
            if (staff == 0)
                continue;
            bool assigned = false;
            StaffStyleAssign assign;
            for (int i = 0; !assigned && LoadStaffStyleAssign(static_cast<int16_t>(staff), i, assign); ++i)
                assigned = assign.style == static_cast<int16_t>(style);
            if (!assigned)
                continue;
            if (SV_PlaySpec spec; spec.Load(staff, false))
                spec.Save(style, true);
            break;
        }
    }
}
