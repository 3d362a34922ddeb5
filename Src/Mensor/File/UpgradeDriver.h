#pragma once
// The upgrade driver's state as the record stores ask for it: the least they need until the driver is built.
// Outside an upgrade the data version is the current layout.

#include "Platform/Win32/WinTypes.h"

#include <cstdint>

constexpr uint32_t kCurrentLayoutVersion = 0x11000292;

namespace UpgradeDriverState {
inline bool converting = false;
inline uint32_t dataVersion = kCurrentLayoutVersion;
inline uint32_t targetVersion = kCurrentLayoutVersion;
} // namespace UpgradeDriverState

inline bool IsConvertingDocument() {
    return UpgradeDriverState::converting;
}
// The layout version of the current document's records; compared as an unsigned value.
inline uint32_t GetDataVersion() {
    return UpgradeDriverState::converting ? UpgradeDriverState::dataVersion : kCurrentLayoutVersion;
}

// The layout version the records are being written in; compared as an unsigned value.
inline uint32_t GetConversionTargetVersion() {
    return UpgradeDriverState::converting ? UpgradeDriverState::targetVersion : kCurrentLayoutVersion;
}

inline void ResetUpgradeDriverState() {
    UpgradeDriverState::converting = false;
    UpgradeDriverState::dataVersion = kCurrentLayoutVersion;
    UpgradeDriverState::targetVersion = kCurrentLayoutVersion;
}

struct MENSORFILE;
class SCOREFILEHEADER;

// Brings the records of a document just read to the current layout. 0, or MensorError::NewerVersion (the code of
// a file version that is not opened) for a file whose layout is not the current one: until the upgrade steps are
// built, only files of the current layout open.
int16_t UpgradeDocument(HWND parent, MENSORFILE& file, const SCOREFILEHEADER* header, int16_t platform,
                        int oldFileFlags, const char* savedBy, bool transport, bool showStatus, bool wait);
