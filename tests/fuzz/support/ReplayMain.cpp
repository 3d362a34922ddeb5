// Replays every file of the folders given on the command line through the harness named first, as the fuzzer feeds
// it, so that the ordinary sanitized build catches a reader that breaks again on a kept input, or a seed that its
// reader no longer takes.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "ReplayHarnesses.h"

namespace {
constexpr std::string_view kSeedPrefix = "seed-";
} // namespace

int main(int argc, char** argv) {
    const ReplayHarness* harness = kReplayHarnesses;
    while (harness->name && (argc < 2 || std::string_view(harness->name) != argv[1]))
        ++harness;
    if (!harness->name) {
        std::fprintf(stderr, "usage: fuzz_replay HARNESS FOLDER...\n");
        return 2;
    }
    std::vector<std::filesystem::path> inputs;
    for (int a = 2; a < argc; ++a)
        for (const auto& entry : std::filesystem::directory_iterator(argv[a]))
            if (entry.is_regular_file())
                inputs.push_back(entry.path());
    std::sort(inputs.begin(), inputs.end());
    bool refusedSeeds = false;
    if (inputs.empty()) {
        std::fprintf(stderr, "no inputs to replay\n");
        return 1;
    }
    for (const auto& path : inputs) {
        std::ifstream in(path, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // An exact-size copy, so that a read past the end is caught by the address checker.
        auto copy = std::make_unique<uint8_t[]>(bytes.size());
        std::copy(bytes.begin(), bytes.end(), copy.get());
        std::fprintf(stderr, "%s\n", path.filename().c_str());
        if (harness->entry(copy.get(), bytes.size()) == kFuzzInputRefused &&
            path.filename().string().starts_with(kSeedPrefix)) {
            std::fprintf(stderr, "the seed %s is refused: make it again with fuzz_seeds\n", path.filename().c_str());
            refusedSeeds = true;
        }
    }
    std::printf("%zu inputs replayed\n", inputs.size());
    return refusedSeeds ? 1 : 0;
}
