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
        bool first = true;
        int32_t last = 0;
        for (int16_t inci = 0; inci < CountOtherIncis(OtherTag::TempoChange, measure);) {
            unsigned char change[kOtherInciSize];
            LoadOtherInci(OtherTag::TempoChange, measure, inci, change);
            int32_t position;
            std::memcpy(&position, change, sizeof position);
            if (!first && position < last) {
                DeleteOtherInci(OtherTag::TempoChange, measure, inci);
                ++removed;
                continue;
            }
            first = false;
            last = position;
            ++inci;
        }
    }
    return removed;
}
