/*
 * Puts the bytes of the long audio records in order: it reads the four-byte length first, checks
 * it against the stored size, then loads, swaps and saves the record under the same cmper.
 */
#include "Mensor/File/Upgrade/UpgradeAudioRecords.h"

#include "Mensor/File/Stores/LongOtherRecords.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Upgrade/UpgradeDriver.h"

#include <cstring>
#include <vector>

namespace {
constexpr uint16_t kLastAudioRecord = 8;
constexpr int32_t kAudioLengthBytes = 4;
} // namespace

void SwapBytesOfRecords275() {
    AdvanceUpgradeProgress();
    for (uint16_t cmper = 0; cmper <= kLastAudioRecord; ++cmper) {
        unsigned char head[kAudioLengthBytes];
        if (LoadLongOtherRecord(OtherTag::TagAU, cmper, head, kAudioLengthBytes) < kAudioLengthBytes)
            continue;
        uint16_t halves[2];
        std::memcpy(halves, head, sizeof halves);
        // Each half already reads right as a word and only their order differs: halves 0x0001 and
        // 0x0002 give 0x00010002, or 65538.
        const uint32_t length = (static_cast<uint32_t>(halves[1])) | (static_cast<uint32_t>(halves[0]) << 16);
        // A length the record cannot hold leaves the record as it is.
        if (static_cast<int64_t>(length) + kAudioLengthBytes > LongOtherRecordSize(OtherTag::TagAU, cmper))
            continue;
        const int32_t kept = static_cast<int32_t>(length) + kAudioLengthBytes;
        // The buffer is rounded up to whole 12-byte incidents: a length of 10 gives kept 14 and
        // size 24, but only the 14 bytes are swapped and saved.
        const int32_t size = (kept + kOtherInciSize - 1) / kOtherInciSize * kOtherInciSize;
        std::vector<unsigned char> bytes(static_cast<size_t>(size));
        LoadLongOtherRecord(OtherTag::TagAU, cmper, bytes.data(), size);
        for (int32_t i = 0; i + 1 < kept; i += 2)
            std::swap(bytes[static_cast<size_t>(i)], bytes[static_cast<size_t>(i) + 1]);
        const int32_t stored = static_cast<int32_t>(length);
        // The swap loop also ran over the length's bytes, so the length has to be written after
        // it.
        std::memcpy(bytes.data(), &stored, sizeof stored);
        SaveLongOtherRecord(OtherTag::TagAU, cmper, bytes.data(), kept);
    }
}
