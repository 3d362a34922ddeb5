#include "Scv/VirtualInstrumentHost/VirtualInstrumentSetup.h"

#include <array>
#include <cstring>
#include <new>

bool PresetGlob::Set(const void* bytes, int32_t newSize) {
    Free();
    if (bytes && newSize > 0 && Allocate(newSize))
        std::memcpy(data, bytes, static_cast<size_t>(newSize));
    return HasData();
}

void PresetGlob::Assign(const PresetGlob& other) {
    if (&other != this)
        Set(other.data, other.size);
}

bool PresetGlob::Allocate(int32_t newSize) {
    Free();
    if (newSize <= 0)
        return false;
    data = new (std::nothrow) uint8_t[static_cast<size_t>(newSize)];
    if (!data)
        return false;
    size = newSize;
    return true;
}

void PresetGlob::Free() {
    delete[] data;
    data = nullptr;
    size = 0;
}

namespace {

constexpr int kPositions = 101;
constexpr int kUnityPosition = 80;

const std::array<float, kPositions>& GainTable() {
    static const std::array<float, kPositions> table = [] {
        std::array<float, kPositions> t{};
        for (int p = 0; p < kPositions; ++p) {
            if (p < kUnityPosition) {
                const float f = static_cast<float>(p) / kUnityPosition;
                t[static_cast<size_t>(p)] = f * f;
            } else {
                t[static_cast<size_t>(p)] = static_cast<float>(p - kUnityPosition) / 20.0f + 1.0f;
            }
        }
        return t;
    }();
    return table;
}

} // namespace

float GainForPosition(int position) {
    const auto& t = GainTable();
    if (position < 0)
        return t[0];
    if (position >= kPositions)
        return t[kPositions - 1];
    return t[static_cast<size_t>(position)];
}

int PositionForGain(float gain) {
    const auto& t = GainTable();
    if (gain <= 0.0f)
        return 0;
    if (gain >= 2.0f)
        return kPositions - 1;
    for (int i = 0; i + 1 < kPositions; ++i) {
        const float low = t[static_cast<size_t>(i)], high = t[static_cast<size_t>(i) + 1];
        if (low <= gain && gain <= high)
            return gain - low <= high - gain ? i : i + 1;
    }
    return 0;
}
