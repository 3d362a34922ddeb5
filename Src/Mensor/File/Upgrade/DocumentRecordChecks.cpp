/*
 * Clears name references of staves and groups whose text block is gone, and cuts a measure's tempo
 * changes from the first one that is out of order. The name check edits a loaded copy of the words
 * and saves it only when a name changed. The tempo repair walks with TempoDef::GetNext, reads each
 * position through Load and removes changes through Delete, which also tells the playback
 * services. CheckTempoOrder applies the same position test to one measure without altering it.
 */
#include "Mensor/File/Upgrade/DocumentRecordChecks.h"

#include "Mensor/File/Stores/IncidentLists.h"
#include "Mensor/File/Stores/PlaybackServices.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Upgrade/UpgradeRecordEdits.h"

#include <cstring>

namespace {

// The name words of a staff record (its full and abbreviated name) and of a staff group (40 bytes).
constexpr int kStaffNameWords = 18;
constexpr int kStaffFullNameWord = 15, kStaffAbbrvNameWord = 16;
constexpr int16_t kGroupIncidents = 4;
constexpr int kGroupFullNameWord = 2, kGroupAbbrvNameWord = 11;

// True only when a reference was cleared, which tells the caller to save; 0 already means no name.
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
        // The full name is tested in a statement of its own, because || would skip the second call
        // once the first returned true and leave that name unrepaired.
        const bool full = NamesMissingBlock(w[kStaffFullNameWord]);
        if (NamesMissingBlock(w[kStaffAbbrvNameWord]) || full)
            SaveOtherWords(OtherTag::StaffSpec, staff, w, kStaffNameWords);
    }
    ForEachDetailIncident(DetailTag::StaffGroup, [](const eDetailKey& key, int16_t*) {
        // One visit at incident 0 covers the group, as its four incidents are loaded together;
        // word 11 lies in the third.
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

bool TempoDef::Load(uint16_t measure, int16_t inci) {
    unsigned char change[kOtherInciSize] = {};
    if (!LoadOtherInci(OtherTag::TempoChange, measure, inci, change))
        return false;
    std::memcpy(&position, change, sizeof position);
    return true;
}

// Steps within the measure while it has a further incident, otherwise to incident 0 of the first
// listed cmper above it. With two changes in measure 2 and one in measure 5, calls starting from
// measure 0 give 2/0, 2/1, 5/0, then false.
bool TempoDef::GetNext(uint16_t& measure, int16_t& inci) {
    if (measure != 0 && inci + 1 < CountOtherIncis(OtherTag::TempoChange, measure)) {
        ++inci;
        return true;
    }
    for (uint16_t cmper : OtherCmpersOf(OtherTag::TempoChange))
        if (cmper > measure && CountOtherIncis(OtherTag::TempoChange, cmper) > 0) {
            measure = cmper;
            inci = 0;
            return true;
        }
    return false;
}

bool TempoDef::Delete(uint16_t measure, int16_t inci) {
    if (!DeleteOtherInci(OtherTag::TempoChange, measure, inci))
        return false;
    Notify<PlaybackServices>().InvalidatePlaybackData(false, false);
    return true;
}

bool TempoDef::CheckTempoOrder(uint16_t measure) {
    int32_t previous = -1;
    for (int16_t inci = 0; inci < CountOtherIncis(OtherTag::TempoChange, measure); ++inci) {
        TempoDef change;
        if (!change.Load(measure, inci) || change.position <= previous)
            return false;
        previous = change.position;
    }
    return true;
}

int RemoveMisorderedTempoChanges() {
    int removed = 0;
    uint16_t measure = 0, previousMeasure = 0;
    int16_t inci = 0;
    // Before a measure's first change there is none: a first position of -1 or less is out of order too.
    int32_t previous = -1;
    while (TempoDef::GetNext(measure, inci)) {
        if (measure != previousMeasure)
            previous = -1;
        previousMeasure = measure;
        TempoDef change;
        if (!change.Load(measure, inci))
            continue;
        // Equal positions count as out of order too. With positions 0, 1024, 512, 2048 the test
        // holds at incident 2: incidents 3 and 2 are deleted, while 0 and 1024 stay.
        if (change.position <= previous) {
            // This change and every later one of the measure go, the last first.
            for (auto last = static_cast<int16_t>(CountOtherIncis(OtherTag::TempoChange, measure) - 1); last >= inci;
                 --last)
                if (TempoDef::Delete(measure, last))
                    ++removed;
            // The walk goes on after the measure's last change.
            inci = kInciToEnd;
        }
        previous = change.position;
    }
    return removed;
}
