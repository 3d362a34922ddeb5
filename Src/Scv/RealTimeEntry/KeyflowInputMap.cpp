#include "Scv/RealTimeEntry/KeyflowInputMap.h"

#include "Mensor/File/Options/LayerVisibility.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Scv/Edits/StaffLayerSettings.h"

namespace {

constexpr uint16_t kArmedBit = 1;
// The first slot of the score-order list after its placeholder.
constexpr int kFirstStaffSlot = 2;

bool IsInputChannel(int16_t channel) {
    return channel >= 0 && channel < kTakeChannels;
}

// The staff's armed input channels: one entry for the whole staff (the current layer) when the staff itself is armed,
// else one for each armed layer. True when an entry was appended.
bool AddStaffToInputMap(std::vector<INPUTMAP_INFO>& map, int16_t staff) {
    const size_t before = map.size();
    StaffLayerItem whole{};
    StaffLayerItem layers[kLayerCount]{};
    ReadStaffLayerItems(static_cast<uint16_t>(staff), whole, layers, kLayerCount);
    if (whole.flags & kArmedBit) {
        if (IsInputChannel(whole.value))
            map.push_back({staff, 0, GetCurrentLayer(), whole.value});
        return map.size() > before;
    }
    for (int layer = 0; layer < kLayerCount; ++layer)
        if ((layers[layer].flags & kArmedBit) && IsInputChannel(layers[layer].value))
            map.push_back({staff, 0, static_cast<int16_t>(layer), layers[layer].value});
    return map.size() > before;
}

} // namespace

std::vector<INPUTMAP_INFO> BuildInputMap() {
    std::vector<INPUTMAP_INFO> map;
    for (int slot = kFirstStaffSlot;; ++slot) {
        INSTUSED entry;
        const int16_t staff = SlotToInst(kFirstSpecialIUList, slot, -1, &entry);
        if (staff == 0)
            break;
        // Audio staves take no notes.
        if (entry.IsSpecialStaff() || staff == kPlaceholderStaff)
            continue;
        AddStaffToInputMap(map, staff);
    }
    return map;
}
