// The software synthesizer's bank answer: a count, then NUL-terminated names. Whatever the bytes, the names read
// stay inside the block and never outnumber the count.

#include "FuzzSupport.h"

#include "Scv/Midi/SoftSynthBanks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const int32_t count = static_cast<int8_t>(data[0]);
    const char* block = reinterpret_cast<const char*>(data + 1);
    const std::vector<std::string> names = SplitBankNames(block, size - 1, count);
    FUZZ_CHECK(static_cast<int32_t>(names.size()) <= std::max(count, 0));
    size_t bytes = 0;
    for (const std::string& name : names)
        bytes += name.size() + 1;
    FUZZ_CHECK(names.empty() || bytes <= size);
    return 0;
}
