/*
 * Reads and writes small records of flags and values in the Others store: one per staff, and one
 * under cmper 0 for the whole document. Getting or setting a single item works on a record in
 * memory and leaves loading and saving to the caller. The store functions for the layer selection
 * and the saved mode value load the document-wide record, change their own words and save it
 * whole, which keeps the one from wiping out the other.
 */
#include "Scv/Edits/StaffLayerSettings.h"

#include "Mensor/File/Options/LayerVisibility.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"

#include <algorithm>

namespace {

constexpr uint16_t kDocumentCmper = 0;
constexpr int kLayers = 4;
constexpr uint16_t kItemOn = 0x0001;
constexpr int kAllLayers = -1;
// Word 2 of the document-wide record.
constexpr int kSavedModeValue = 1;

} // namespace

bool LoadStaffLayerSettings(StaffLayerSettings& record, uint16_t staff) {
    record = StaffLayerSettings{};
    if (LoadOtherInci(OtherTag::RecordingArm, staff, 0, &record))
        return true;
    // Zeroed a second time, so the promise of zeros holds even if the failed load wrote into the
    // record.
    record = StaffLayerSettings{};
    return false;
}

bool SaveStaffLayerSettings(const StaffLayerSettings& record, uint16_t staff) {
    return SaveOtherInci(OtherTag::RecordingArm, staff, 0, &record);
}

void GetStaffLayerItem(const StaffLayerSettings& record, int index, StaffLayerItem& item) {
    if (index < 0 || index > kLayers) {
        item.value = 0;
        item.flags &= ~kItemOn;
        return;
    }
    const bool on = record.on & (1u << index);
    item.flags = static_cast<uint16_t>(on ? (item.flags | kItemOn) : (item.flags & ~kItemOn));
    // The clamp keeps the index within values[1] to values[4]: with current layer 2, item 0 reads
    // values[3]. Its on bit still comes from bit 0.
    const int layer = std::clamp<int>(GetCurrentLayer(), 0, kLayers - 1);
    item.value = record.values[index == 0 ? 1 + layer : index];
}

void SetStaffLayerItem(StaffLayerSettings& record, const StaffLayerItem& item, int index) {
    if (index >= 0 && index <= kLayers) {
        const auto bit = static_cast<uint16_t>(1u << index);
        record.on = static_cast<uint16_t>((item.flags & kItemOn) ? (record.on | bit) : (record.on & ~bit));
    }
    record.values[index >= 1 && index <= kLayers ? index : 0] = item.value;
}

void ReadStaffLayerItems(uint16_t staff, StaffLayerItem& item0, StaffLayerItem* items, int count) {
    StaffLayerSettings record{};
    LoadStaffLayerSettings(record, staff);
    GetStaffLayerItem(record, 0, item0);
    for (int i = 0; i < std::min(count, kLayers); ++i)
        GetStaffLayerItem(record, i + 1, items[i]);
}

void SetLayerSelection(StaffLayerSettings& record, int16_t staff, int selection) {
    const bool oneLayer = selection >= 0 && selection < kLayers;
    // Assigned, not or-ed, so the former selection's bit goes: selection 2 gives 0x0008, while -1
    // or 4 gives bit 0, all layers.
    record.on = static_cast<uint16_t>(1u << (oneLayer ? selection + 1 : 0));
    record.values[0] = staff;
}

bool StoreLayerSelection(int16_t staff, int selection) {
    StaffLayerSettings record{};
    LoadStaffLayerSettings(record, kDocumentCmper);
    SetLayerSelection(record, staff, selection);
    return SaveStaffLayerSettings(record, kDocumentCmper);
}

void GetLayerSelection(int16_t& staff, int& selection) {
    StaffLayerSettings record{};
    LoadStaffLayerSettings(record, kDocumentCmper);
    staff = record.values[0];
    selection = kAllLayers;
    // The lowest set bit decides: 0x0008 gives 3 - 1 = 2, bit 0 gives -1.
    for (int bit = 0; bit <= kLayers; ++bit)
        if (record.on & (1u << bit)) {
            selection = bit - 1;
            return;
        }
}

int16_t GetSavedPlayMode() {
    StaffLayerSettings record{};
    LoadStaffLayerSettings(record, kDocumentCmper);
    return record.values[kSavedModeValue];
}

bool SetSavedPlayMode(int16_t value) {
    StaffLayerSettings record{};
    LoadStaffLayerSettings(record, kDocumentCmper);
    record.values[kSavedModeValue] = value;
    return SaveStaffLayerSettings(record, kDocumentCmper);
}
