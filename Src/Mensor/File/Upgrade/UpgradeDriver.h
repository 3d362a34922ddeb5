#pragma once
// The upgrade driver: brings the records of a document read from a file of an older layout to the current layout,
// step by step in the order of the versions that introduced each change, and tells the record readers and writers
// of every subsystem which layout they handle while it runs.

#include "Platform/Win32/WinTypes.h"

#include <cstdint>

constexpr uint32_t kCurrentLayoutVersion = 0x11000292;

// Version words: major release in bits 24-31, minor 20-23, maintenance letter 16-19, stage 8-13, build 0-7.
namespace LayoutVersion {
constexpr uint32_t Release3_0 = 0x03000000;
constexpr uint32_t Release3_3 = 0x03300000;
// The 2007 betas 35 to 38, whose layout cannot be converted; bit 15 of the release word is not looked at.
constexpr uint32_t FirstRefusedBeta = 0x0C000223;
constexpr uint32_t LastRefusedBeta = 0x0C000226;
constexpr uint32_t RefusedBetaIgnoredBit = 0x8000;
} // namespace LayoutVersion

// The progress range of an upgrade: every converter advances it by one.
constexpr int32_t kUpgradeProgressRange = 280;

namespace UpgradeDriverState {
inline bool converting = false;
inline uint32_t dataVersion = kCurrentLayoutVersion;
inline uint32_t targetVersion = kCurrentLayoutVersion;
inline int32_t progress = 0;
} // namespace UpgradeDriverState

inline bool IsConvertingDocument() {
    return UpgradeDriverState::converting;
}
inline void SetConvertingDocument(bool converting) {
    UpgradeDriverState::converting = converting;
}
// The layout version of the current document's records; compared as an unsigned value.
inline uint32_t GetDataVersion() {
    return UpgradeDriverState::converting ? UpgradeDriverState::dataVersion : kCurrentLayoutVersion;
}
inline void SetDataVersion(uint32_t version) {
    UpgradeDriverState::dataVersion = version;
}
// The layout version the records are being written in; compared as an unsigned value.
inline uint32_t GetConversionTargetVersion() {
    return UpgradeDriverState::converting ? UpgradeDriverState::targetVersion : kCurrentLayoutVersion;
}
inline void SetConversionTargetVersion(uint32_t version) {
    UpgradeDriverState::targetVersion = version;
}
// Whether the running step is the one that introduces the layout: a writer then writes it.
inline bool IsConvertingTo(uint32_t version) {
    return UpgradeDriverState::converting && UpgradeDriverState::targetVersion == version &&
           UpgradeDriverState::dataVersion < version;
}
// One step of the status bar's progress while the steps run.
void AdvanceUpgradeProgress();

inline void ResetUpgradeDriverState() {
    UpgradeDriverState::converting = false;
    UpgradeDriverState::dataVersion = kCurrentLayoutVersion;
    UpgradeDriverState::targetVersion = kCurrentLayoutVersion;
    UpgradeDriverState::progress = 0;
}

struct MENSORFILE;
class SCOREFILEHEADER;

// Brings the records of a document just read to the current layout: 0, or MensorError::NewerVersion for a file of
// one of the refused betas (shown to the user; nothing changed). Without a header (the block format) every step
// runs.
int16_t UpgradeDocument(HWND parent, MENSORFILE& file, SCOREFILEHEADER* header, int16_t platform, int oldFileFlags,
                        const char* savedBy, bool transport, bool showStatus, bool wait);

// Which character set the 8-bit texts of a file with this header are in: 1 the other platform's, 0 this platform's
// (also without a header). Where the two platform codes of the header leave it open, the encoding detection
// decides when it is allowed, else the user is asked; the question names the file. Nothing is recorded.
int AskTextEncodingOfFile(HWND parent, const SCOREFILEHEADER* header, const WCHAR* fileName, bool detectionAllowed);
