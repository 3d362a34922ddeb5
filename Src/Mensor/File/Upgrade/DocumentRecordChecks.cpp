#include "Mensor/File/Upgrade/DocumentRecordChecks.h"

#include "Mensor/File/Upgrade/UpgradeRecordEdits.h"

#include <cstring>

namespace {

// The name words of a staff record (its full and abbreviated name) and of a staff group (40 bytes).
constexpr int kStaffNameWords = 18;
constexpr int kStaffFullNameWord = 15, kStaffAbbrvNameWord = 16;
constexpr int16_t kGroupIncidents = 4;
constexpr int kGroupFullNameWord = 2, kGroupAbbrvNameWord = 11;

bool NamesMissingBlock(int16_t& name) {
    if (name == 0 || OtherInciExists(OtherTag::TextBlock, static_cast<uint16_t>(name), 0))
        return false;
    name = 0;
    return true;
}

} // namespace

void CheckNameTextBlocks() {
    for (uint16_t staff : OtherCmpersOf(OtherTag::StaffSpec)) {
        int16_t w[kStaffNameWords];
        if (LoadOtherWords(OtherTag::StaffSpec, staff, w, kStaffNameWords) < kStaffNameWords)
            continue;
        const bool full = NamesMissingBlock(w[kStaffFullNameWord]);
        if (NamesMissingBlock(w[kStaffAbbrvNameWord]) || full)
            SaveOtherWords(OtherTag::StaffSpec, staff, w, kStaffNameWords);
    }
    ForEachDetailIncident(DetailTag::StaffGroup, [](const eDetailKey& key, int16_t*) {
        if (key.inci != 0)
            return false;
        const auto list = static_cast<uint16_t>(key.cmper1), group = static_cast<uint16_t>(key.cmper2);
        int16_t w[kGroupIncidents * kDetailInciWords];
        if (LoadDetailIncis(DetailTag::StaffGroup, list, group, 0, kGroupIncidents, w) < kGroupIncidents)
            return false;
        const bool full = NamesMissingBlock(w[kGroupFullNameWord]);
        if (NamesMissingBlock(w[kGroupAbbrvNameWord]) || full)
            SaveDetailIncis(DetailTag::StaffGroup, list, group, 0, kGroupIncidents, w);
        return false;
    });
}

int RemoveMisorderedTempoChanges() {
    int removed = 0;
    for (uint16_t measure : OtherCmpersOf(OtherTag::TempoChange)) {
        // Before a measure's first change there is none: a first position of -1 or less is out of order too.
        int32_t previous = -1;
        const int count = CountOtherIncis(OtherTag::TempoChange, measure);
        for (int16_t inci = 0; inci < count; ++inci) {
            unsigned char change[kOtherInciSize] = {};
            if (!LoadOtherInci(OtherTag::TempoChange, measure, inci, change))
                break;
            int32_t position = 0;
            std::memcpy(&position, change, sizeof position);
            if (position <= previous) {
                // This change and every later one of the measure go, the last first.
                for (auto last = static_cast<int16_t>(count - 1); last >= inci; --last) {
                    DeleteOtherInci(OtherTag::TempoChange, measure, last);
                    ++removed;
                }
                break;
            }
            previous = position;
        }
    }
    return removed;
}
