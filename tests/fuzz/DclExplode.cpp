// The decoder of imploded sections over any bytes: whatever the blocks the input comes in, the same bytes come out
// with the same result, the input is never asked for more than a block, the output never gets more than a block, and
// an output that refuses stops it.

#include "FuzzSupport.h"

#include "Mensor/File/Transport/DclExplode.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

struct Flow {
    Flow(const uint8_t* data, size_t size, int32_t block) : data(data), size(size), block(block) {}
    const uint8_t* data;
    size_t size;
    int32_t block;
    size_t at = 0;
    std::string out;
    size_t limit = SIZE_MAX;
};

int Explode(Flow& flow) {
    return ExplodeDcl(
        [](void* context, uint8_t* buffer, int32_t room) {
            Flow& f = *static_cast<Flow*>(context);
            FUZZ_CHECK(room > 0 && room <= kDclInputBlock);
            const size_t n = std::min({static_cast<size_t>(room), static_cast<size_t>(f.block), f.size - f.at});
            std::memcpy(buffer, f.data + f.at, n);
            f.at += n;
            return static_cast<int32_t>(n);
        },
        &flow,
        [](void* context, const uint8_t* bytes, int32_t count) {
            Flow& f = *static_cast<Flow*>(context);
            FUZZ_CHECK(count > 0 && count <= kDclOutputBlock);
            f.out.append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(count));
            return f.out.size() > f.limit ? 1 : 0;
        },
        &flow);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    // The first byte chooses the input block; the rest is the stream.
    const int32_t block = 1 + data[0] % 64;
    Flow whole(data + 1, size - 1, kDclInputBlock);
    const int result = Explode(whole);
    FUZZ_CHECK(result >= kDclInvalidCode && result <= kDclInputEnded && result != kDclOutputRefused);
    Flow pieces(data + 1, size - 1, block);
    FUZZ_CHECK(Explode(pieces) == result && pieces.out == whole.out);
    if (!whole.out.empty()) {
        Flow refused(data + 1, size - 1, block);
        refused.limit = whole.out.size() / 2;
        const int stopped = Explode(refused);
        FUZZ_CHECK(stopped == kDclOutputRefused || refused.out.size() <= refused.limit);
        FUZZ_CHECK(whole.out.compare(0, refused.out.size(), refused.out) == 0);
    }
    return 0;
}
