#include "Mensor/Edit/Entr/EntryOptions.h"

#include "Platform/Win32/GlobalResets.h"

#include <algorithm>

namespace {

int16_t clefChangePercent = kDefaultClefChangePercent;
int16_t pickupValue = 0;

void ResetEntryOptions() {
    clefChangePercent = kDefaultClefChangePercent;
    pickupValue = 0;
}

const GlobalReset entryOptionsReset(ResetEntryOptions);

} // namespace

int16_t GetClefChangePercent() {
    return clefChangePercent;
}

void SetClefChangePercent(int16_t percent) {
    clefChangePercent = percent;
}

int16_t GetPickupValueRaw() {
    return pickupValue;
}

void SetPickupValueRaw(int32_t value) {
    pickupValue = static_cast<int16_t>(std::clamp<int32_t>(value, 0, kMaxPickupValue));
}
