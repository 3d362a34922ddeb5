#include "Mensor/Graf/Drvr/Layout/Upgrade/MidMeasureClefUpgrade.h"

#include "Mensor/Edit/Entr/BeatChart.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/TimeSig.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "Mensor/File/Upgrade/UpgradeMeasureItems.h"
#include "Mensor/File/Upgrade/UpgradeRecordEdits.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/ClefDefs.h"

#include <vector>

namespace {

// The old frame holder (Details FrameHolder, one incident): w0 the clef or, with the flag, the number of a clef
// list; w1 the flags.
constexpr int kHolderClefWord = 0, kHolderFlagWord = 1;
constexpr uint16_t kHolderClefList = 0x0400;
// A clef list item: w0 the clef, w1 its position, w5 flags whose bit 0 marks an item placed by duration.
constexpr int kItemClefWord = 0, kItemPositionWord = 1, kItemFlagWord = 5;
constexpr uint16_t kItemPlaced = 0x0001;
// The staff record's flag word (incident 0, w5) says that the staff counts its own time signature; the staff's
// record of a measure (Details IndependentTimeSig) then holds it: w1 beats, w2 beat duration, w4 flags.
constexpr int kStaffFlagWord = 5;
constexpr uint16_t kStaffOwnTimeSig = 0x4000;
constexpr int kOwnBeatsWord = 1, kOwnBeatWord = 2, kOwnFlagWord = 4;
constexpr uint16_t kOwnTimeSig = 0x0400;
constexpr uint16_t kCompositeUpper = 0x0080, kCompositeLower = 0x0040;
// The measure record's words: width, beats, beat duration, flags (the positioning mode in the low three bits).
constexpr int kMeasureWidthWord = 0, kMeasureBeatsWord = 2, kMeasureBeatWord = 3, kMeasureFlagWord = 4;
constexpr uint16_t kPositioningMode = 0x0007;
constexpr int16_t kProgramDefaultClef = 0;

bool LoadOldHolder(int16_t staff, int16_t measure, int16_t* words) {
    return LoadDetailInci(DetailTag::FrameHolder, static_cast<uint16_t>(staff), static_cast<uint16_t>(measure), 0,
                          words);
}

// The clef in effect before the measure: that of the nearest earlier measure that has a holder (the last change of
// its list), else the staff record's clef word, else the program's default.
int16_t ClefBeforeMeasure(int16_t staff, int16_t measure) {
    int16_t holder[kDetailInciWords];
    for (int16_t m = static_cast<int16_t>(measure - 1); m >= 1; --m) {
        if (!LoadOldHolder(staff, m, holder))
            continue;
        if (!(static_cast<uint16_t>(holder[kHolderFlagWord]) & kHolderClefList))
            return holder[kHolderClefWord];
        const auto list = static_cast<uint16_t>(holder[kHolderClefWord]);
        const int n = CountOtherIncis(OtherTag::ClefList, list);
        IncidentWords last;
        if (n > 0 && LoadOtherInci(OtherTag::ClefList, list, static_cast<int16_t>(n - 1), last.w))
            return last.w[kItemClefWord];
        break;
    }
    IncidentWords spec;
    if (LoadOtherInci(OtherTag::StaffSpec, static_cast<uint16_t>(staff), 0, spec.w))
        return spec.w[0];
    return kProgramDefaultClef;
}

// The time signature the staff counts in the measure: its own where its record says so, else the measure's.
TimeSig TimeSigForStaffMeasure(int16_t staff, int16_t measure, const int16_t* spec) {
    TimeSig ts;
    IncidentWords staffSpec;
    int16_t own[kDetailInciWords];
    if (LoadOtherInci(OtherTag::StaffSpec, static_cast<uint16_t>(staff), 0, staffSpec.w) &&
        (static_cast<uint16_t>(staffSpec.w[kStaffFlagWord]) & kStaffOwnTimeSig) &&
        LoadDetailInci(DetailTag::IndependentTimeSig, static_cast<uint16_t>(staff), static_cast<uint16_t>(measure), 0,
                       own) &&
        (static_cast<uint16_t>(own[kOwnFlagWord]) & kOwnTimeSig)) {
        const auto flags = static_cast<uint16_t>(own[kOwnFlagWord]);
        ts.Set(own[kOwnBeatsWord], own[kOwnBeatWord], flags & kCompositeUpper, flags & kCompositeLower);
    } else {
        const auto flags = static_cast<uint16_t>(spec[kMeasureFlagWord]);
        ts.Set(spec[kMeasureBeatsWord], spec[kMeasureBeatWord], flags & kCompositeUpper, flags & kCompositeLower);
    }
    return ts;
}

// The list's changes, placed by their horizontal position, stand at a duration in the measure; a change at the
// start becomes the list's first clef.
void PlaceClefChanges(uint16_t list, int16_t staff, int16_t measure, IncidentWords& first) {
    int16_t spec[kUpgradeMeasureSpecWords];
    if (!LoadMeasureSpecForUpgrade(measure, spec))
        return;
    const int32_t duration = TimeSigForStaffMeasure(staff, measure, spec).GetMeasureDuration();
    const int32_t mode = static_cast<uint16_t>(spec[kMeasureFlagWord]) & kPositioningMode;
    const int32_t front = GetMeasureFrontSpace(measure), back = GetMeasureBackSpace(measure);
    IncidentWords item;
    for (int16_t k = 1; LoadOtherInci(OtherTag::ClefList, list, k, item.w); ++k) {
        const int32_t position = MapXToChartMDUR(spec[kMeasureWidthWord], item.w[kItemPositionWord], measure, 0, mode,
                                                 duration, front, back);
        if (position <= 0) {
            first.w[kItemClefWord] = item.w[kItemClefWord];
            item.w[kItemPositionWord] = 0;
        } else {
            item.w[kItemPositionWord] = static_cast<int16_t>(position);
        }
        item.w[kItemFlagWord] = static_cast<int16_t>(item.w[kItemFlagWord] | kItemPlaced);
        SaveOtherInci(OtherTag::ClefList, list, k, item.w);
    }
    SaveOtherInci(OtherTag::ClefList, list, 0, first.w);
}

} // namespace

void ConvertMidMeasureClefLists() {
    AdvanceUpgradeProgress();
    ForEachOtherIncident(OtherTag::ClefList, [](const eOtherKey&, int16_t* w) {
        if (!(static_cast<uint16_t>(w[kItemFlagWord]) & kItemPlaced))
            return false;
        w[kItemFlagWord] = static_cast<int16_t>(w[kItemFlagWord] & ~kItemPlaced);
        return true;
    });
    struct Holder {
        int16_t staff, measure;
    };
    std::vector<Holder> holders;
    ForEachDetailIncident(DetailTag::FrameHolder, [&](const eDetailKey& key, int16_t* w) {
        if (key.inci == 0 && (static_cast<uint16_t>(w[kHolderFlagWord]) & kHolderClefList) && w[kHolderClefWord] != 0)
            holders.push_back({static_cast<int16_t>(key.cmper1), static_cast<int16_t>(key.cmper2)});
        return false;
    });
    for (const Holder& h : holders) {
        int16_t holder[kDetailInciWords];
        if (!LoadOldHolder(h.staff, h.measure, holder))
            continue;
        const auto list = static_cast<uint16_t>(holder[kHolderClefWord]);
        IncidentWords first{{ClefBeforeMeasure(h.staff, h.measure), 0, 0, 0, 0, kItemPlaced}};
        InsertOtherInci(OtherTag::ClefList, list, 0, first.w);
        PlaceClefChanges(list, h.staff, h.measure, first);
        NormalizeClefList(static_cast<int16_t>(list), true);
        if (!OtherInciExists(OtherTag::ClefList, list, 1)) {
            IncidentWords only;
            LoadOtherInci(OtherTag::ClefList, list, 0, only.w);
            DeleteOtherCmper(OtherTag::ClefList, list);
            holder[kHolderFlagWord] = static_cast<int16_t>(holder[kHolderFlagWord] & ~kHolderClefList);
            holder[kHolderClefWord] = only.w[kItemClefWord];
        }
        SaveDetailInci(DetailTag::FrameHolder, static_cast<uint16_t>(h.staff), static_cast<uint16_t>(h.measure), 0,
                       holder);
    }
}
