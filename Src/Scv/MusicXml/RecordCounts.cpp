#include "Scv/MusicXml/RecordCounts.h"

#include "Scv/MusicXml/BridgeApi.h"
#include "Scv/MusicXml/RecordRoutines.h"

#include <cstring>
#include <functional>
#include <iterator>
#include <vector>

namespace xmlbridge {
namespace {

struct CountedKind {
    int16_t kind;
    uint32_t tag;
    int32_t size;       // the size passed
    int32_t bufferSize; // 0: no buffer, only whether the record exists
    int16_t step;       // of the gallop
};

constexpr int32_t kListEntryBytes = 24;
constexpr int16_t kListKind = 2;
constexpr CountedKind kCountedKinds[] = {
    {1, 0x534F4D53, 24, 0, 10},    {kListKind, 0x534F4975, kListEntryBytes, kListEntryBytes, 3},
    {3, 0x534F5353, 22, 0, 4},     {4, 0x534F5053, 22, 0, 2},
    {5, 0x534F4454, 14, 2000, 10}, {6, 0x6F74444F, 12, 0, 10},
    {7, 0x4F044958, 48, 0, 10},
};
// The kept counts of the kinds numbered by cmper.
int16_t kept[std::size(kCountedKinds)] = {};

bool Exists(const CountedKind& kind, int16_t cmper, int16_t inci) {
    OthersKey key{cmper, inci, 0};
    int32_t size = kind.size;
    std::vector<unsigned char> buffer(static_cast<size_t>(kind.bufferSize));
    return api::SX_LoadEData(kind.tag, &key, kind.bufferSize ? buffer.data() : nullptr, &size, kBridgeVersion) != 0;
}

// The first number from which no record loads, after a gallop from the first number in steps; 0 when even the first
// does not load.
int32_t CountFrom(int32_t first, int16_t step, const std::function<bool(int32_t)>& exists) {
    if (!exists(first))
        return 0;
    int32_t loaded = first;
    while (loaded + step <= INT16_MAX && exists(loaded + step))
        loaded += step;
    const int32_t failed = loaded + step;
    for (int32_t n = loaded + 1; n <= failed && n <= INT16_MAX; ++n)
        if (!exists(n))
            return n;
    return 0;
}

} // namespace

int16_t CountListStaves(int16_t list) {
    const CountedKind& entry = kCountedKinds[1];
    if (!Exists(entry, list, 0))
        return -1;
    int16_t inci = 1;
    while (inci < INT16_MAX && Exists(entry, list, inci))
        ++inci;
    return inci;
}

int16_t CountRecordsOfKind(int16_t kind) {
    for (size_t i = 0; i < std::size(kCountedKinds); ++i) {
        const CountedKind& counted = kCountedKinds[i];
        if (counted.kind != kind)
            continue;
        if (kind == kListKind) {
            const int32_t first = CountFrom(
                0, counted.step, [&](int32_t inci) { return Exists(counted, 0, static_cast<int16_t>(inci)); });
            return static_cast<int16_t>(first);
        }
        const auto exists = [&](int32_t cmper) { return Exists(counted, static_cast<int16_t>(cmper), 0); };
        if (kept[i] > 0 && exists(kept[i]) && !exists(kept[i] + 1))
            return kept[i];
        const int32_t failed = CountFrom(1, counted.step, exists);
        kept[i] = static_cast<int16_t>(failed > 0 ? failed - 1 : 0);
        return kept[i];
    }
    return -1;
}

} // namespace xmlbridge
