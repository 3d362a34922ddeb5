#pragma once
// The upgrade driver's state as the record stores ask for it: the least they need until the driver is built.
// Outside an upgrade the data version is the current layout.

#include <cstdint>

constexpr uint32_t kCurrentLayoutVersion = 0x11000292;

namespace UpgradeDriverState {
inline bool converting = false;
inline uint32_t dataVersion = kCurrentLayoutVersion;
} // namespace UpgradeDriverState

inline bool IsConvertingDocument() {
    return UpgradeDriverState::converting;
}
// The layout version of the current document's records; compared as an unsigned value.
inline uint32_t GetDataVersion() {
    return UpgradeDriverState::converting ? UpgradeDriverState::dataVersion : kCurrentLayoutVersion;
}

inline void ResetUpgradeDriverState() {
    UpgradeDriverState::converting = false;
    UpgradeDriverState::dataVersion = kCurrentLayoutVersion;
}
