/*
 * Reads and writes two document options in place, keeping no copy.
 */
#include "Mensor/Edit/Entr/EntryOptions.h"

#include "Mensor/File/Options/DocumentOptions.h"

#include <algorithm>

int16_t GetClefChangePercent() {
    return GetDocOptions().clefChangePercent;
}

void SetClefChangePercent(int16_t percent) {
    GetDocOptions().clefChangePercent = percent;
}

int16_t GetPickupValueRaw() {
    return GetDocOptions().pickupValue;
}

void SetPickupValueRaw(int32_t value) {
    // Clamping comes before the cast, so 40000 becomes 32767 instead of turning negative.
    GetDocOptions().pickupValue = static_cast<int16_t>(std::clamp<int32_t>(value, 0, kMaxPickupValue));
}
