#include "Scv/PlugIns/VivenzaPlayback/engine/StaffSections.h"

#include "Scv/PlugIns/Support/PdkApi.h"
#include "Scv/PlugIns/VivenzaPlayback/ScoreRecords.h"
#include "Scv/PlugIns/VivenzaPlayback/VivenzaPlayback.h"
#include "Scv/PlugIns/VivenzaPlayback/instruments/DeviceDetection.h"
#include "Scv/PlugIns/VivenzaPlayback/instruments/InstrumentTable.h"

#include <algorithm>

namespace vzp {
namespace {

constexpr int kMostCheckedSlots = 128;

bool SlotPlays(int16_t slot, int16_t measure) {
    return LayerFrames(pdk::SX_SlotToInst(slot, 0, kVersion), measure);
}

} // namespace

bool SharedChannelConflict(const std::vector<int16_t>& channels, const std::vector<uint32_t>& families,
                           int16_t firstMeasure, int16_t lastMeasure, bool (*plays)(int16_t slot, int16_t measure)) {
    const size_t n = std::min(channels.size(), families.size());
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j) {
            if (channels[i] == 0 || channels[i] != channels[j] || !(families[i] & Family::kSustaining))
                continue;
            for (int16_t m = firstMeasure; m <= lastMeasure; ++m)
                if (plays(static_cast<int16_t>(i + 1), m) && plays(static_cast<int16_t>(j + 1), m))
                    return true;
        }
    return false;
}

bool SharedChannelConflict(const PerformanceScore& score) {
    const RunRegion& region = score.region;
    std::vector<int16_t> channels;
    std::vector<uint32_t> families;
    for (int16_t slot = region.startSlot; slot <= region.endSlot && channels.size() < kMostCheckedSlots; ++slot) {
        channels.push_back(static_cast<int16_t>(SlotChannel(slot) + 1));
        families.push_back(score.SlotInstrument(slot).familyWord);
    }
    return SharedChannelConflict(channels, families, region.startMeasure, region.endMeasure, SlotPlays);
}

} // namespace vzp
