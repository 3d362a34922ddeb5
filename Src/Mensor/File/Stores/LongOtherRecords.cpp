/*
 * Splits records too long for one run of incidents over several runs, each under a comparator
 * computed from the record's own. Reading and sizing follow the runs until one is not full, so
 * runs have to be written without gaps. Saving fills them in order and then deletes leftovers,
 * which a later load would otherwise take for data.
 */
#include "Mensor/File/Stores/LongOtherRecords.h"

#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Undo/UndoTransactions.h"

#include <algorithm>
#include <cstring>

static_assert(kLongOtherRunBytes == 32767 * kOtherInciSize);

namespace {
constexpr int kLongOtherRunStride = 5000;
constexpr int kLongOtherFirstRun = 1000;
} // namespace

// The cast wraps the result: cmper 2 has its run 1 at 11000, while cmper 14 gives 71000, stored as
// 5464.
uint16_t LongOtherRunCmper(uint16_t cmper, int run) {
    if (run == 0)
        return cmper;
    return static_cast<uint16_t>(cmper * kLongOtherRunStride + kLongOtherFirstRun + run - 1);
}

int64_t LongOtherRecordSize(int16_t tag, uint16_t cmper) {
    int64_t size = 0;
    for (int run = 0;; ++run) {
        const int n = CountOtherIncis(tag, LongOtherRunCmper(cmper, run));
        size += static_cast<int64_t>(std::max(n, 0)) * kOtherInciSize;
        // A full run says nothing about the end, so a record of exactly 393204 bytes costs one
        // more count, which adds 0.
        if (static_cast<int64_t>(n) * kOtherInciSize < kLongOtherRunBytes)
            return size;
    }
}

int32_t LoadLongOtherRecord(int16_t tag, uint16_t cmper, void* buffer, int32_t count) {
    if (count <= 0)
        return 0;
    unsigned char* out = static_cast<unsigned char*>(buffer);
    std::memset(out, 0, static_cast<size_t>(count));
    int32_t offset = 0;
    for (int run = 0; offset < count; ++run) {
        const int32_t asked = std::min(count - offset, kLongOtherRunBytes);
        const int read = LoadOtherMultiInci(tag, LongOtherRunCmper(cmper, run), 0, out + offset, asked);
        offset += std::min(read, asked);
        if (read < asked)
            break;
    }
    return offset;
}

void SaveLongOtherRecord(int16_t tag, uint16_t cmper, const void* data, int32_t count) {
    AutomaticUndoStep oneEdit;
    const unsigned char* in = static_cast<const unsigned char*>(data);
    int run = 0;
    for (int32_t offset = 0; offset < count; offset += kLongOtherRunBytes, ++run)
        SaveOtherMultiInci(tag, LongOtherRunCmper(cmper, run), 0, in + offset,
                           std::min(count - offset, kLongOtherRunBytes));
    // A record that shrank leaves no runs behind it.
    for (;; ++run) {
        const uint16_t c = LongOtherRunCmper(cmper, run);
        const int n = CountOtherIncis(tag, c);
        if (n <= 0)
            break;
        DeleteOtherIncis(tag, c, 0, static_cast<int16_t>(n));
    }
}
