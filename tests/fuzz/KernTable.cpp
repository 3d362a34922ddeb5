// The 'kern' table reader over outside bytes: whatever they hold, the pairs it answers are sorted by glyphs, each
// once, none of them zero, and no more than the bytes can hold; a refused table answers none.

#include "FuzzSupport.h"

#include "Platform/Gdi/KernTable.h"

#include <vector>

namespace {

constexpr size_t kPairBytes = 6;

uint32_t Key(const KernGlyphPair& p) {
    return uint32_t{p.left} << 16 | p.right;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<KernGlyphPair> pairs;
    if (!ReadKernTable(data, size, pairs)) {
        FUZZ_CHECK(pairs.empty());
        return kFuzzInputRefused;
    }
    FUZZ_CHECK(pairs.size() <= size / kPairBytes);
    for (size_t i = 0; i < pairs.size(); ++i) {
        FUZZ_CHECK(pairs[i].amount != 0);
        if (i > 0)
            FUZZ_CHECK(Key(pairs[i - 1]) < Key(pairs[i]));
    }
    return 0;
}
