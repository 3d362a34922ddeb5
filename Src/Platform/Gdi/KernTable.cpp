#include "Platform/Gdi/KernTable.h"

#include <algorithm>
#include <map>

namespace {

constexpr size_t kHeaderBytes = 4;
constexpr size_t kSubtableHeaderBytes = 6;
// The pair count and the three search fields of a format 0 subtable.
constexpr size_t kFormatZeroHeaderBytes = 8;
constexpr size_t kPairBytes = 6;
// A renderer follows at most this many subtables (one bit each).
constexpr unsigned kMaxSubtables = 32;
constexpr unsigned kHorizontalCoverage = 0x0001;
constexpr unsigned kDirectionCoverageMask = 0x0003; // horizontal, minimum
constexpr unsigned kOverrideCoverage = 0x0008;
constexpr unsigned kFormatShift = 8;

uint16_t U16(const uint8_t* p) {
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

} // namespace

bool ReadKernTable(const uint8_t* data, size_t size, std::vector<KernGlyphPair>& pairs) {
    pairs.clear();
    if (!data || size < kHeaderBytes || U16(data) != 0)
        return false;
    const unsigned tables = std::min<unsigned>(U16(data + 2), kMaxSubtables);
    std::map<uint32_t, int32_t> sums;
    size_t at = kHeaderBytes;
    for (unsigned t = 0; t < tables && at + kSubtableHeaderBytes <= size; ++t) {
        const size_t length = U16(data + at + 2);
        const unsigned coverage = U16(data + at + 4);
        // A subtable too short to hold a pair ends the table, as it ends the renderer's reading.
        if (length <= kSubtableHeaderBytes + kFormatZeroHeaderBytes)
            break;
        const size_t next = std::min(at + length, size);
        const size_t body = at + kSubtableHeaderBytes;
        if ((coverage >> kFormatShift) == 0 && (coverage & kDirectionCoverageMask) == kHorizontalCoverage &&
            body + kFormatZeroHeaderBytes <= next) {
            const size_t first = body + kFormatZeroHeaderBytes;
            const size_t count = std::min<size_t>(U16(data + body), (next - first) / kPairBytes);
            // Within a subtable the first pair of a key counts.
            std::map<uint32_t, int16_t> own;
            for (size_t i = 0; i < count; ++i) {
                const uint8_t* p = data + first + i * kPairBytes;
                own.emplace((uint32_t{U16(p)} << 16) | U16(p + 2), static_cast<int16_t>(U16(p + 4)));
            }
            for (const auto& [key, value] : own) {
                int32_t& sum = sums[key];
                sum = (coverage & kOverrideCoverage) ? value : sum + value;
            }
        }
        at = next;
    }
    for (const auto& [key, amount] : sums)
        if (amount != 0)
            pairs.push_back({static_cast<uint16_t>(key >> 16), static_cast<uint16_t>(key & 0xFFFF), amount});
    return true;
}
