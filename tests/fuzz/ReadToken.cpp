// The text tokens of the engine's files, read with MENSORFILE::ReadToken: words, and quoted texts with their
// escapes. The first byte of the input chooses the mode and the largest token; the rest is the file.

#include "FuzzSupport.h"

#include "Mensor/Util/MensorFile.h"
#include "support/RecordingUiService.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    ResetRecordingUiService();
    const bool wordMode = data[0] & 1;
    const int32_t maximum = 1 + (data[0] >> 1); // a token is never stored past it
    static DiskInputFile disk("tokens");
    disk.Write(data + 1, size - 1);
    MENSORFILE file(disk.WidePath());
    FUZZ_CHECK(file.Open(0) == 0);
    // An exact-size buffer: a character stored past the maximum is caught by the address checker.
    auto buffer = std::make_unique<char[]>(size_t(maximum));
    for (;;) {
        int32_t before = file.TellOrMinusOne();
        int32_t measured = -1;
        int result = file.ReadToken(nullptr, maximum, wordMode, true, &measured);
        FUZZ_CHECK(result == 0 && file.TellOrMinusOne() == before); // measuring keeps the position
        int32_t count = -1;
        result = file.ReadToken(buffer.get(), maximum, wordMode, false, &count);
        FUZZ_CHECK(count == measured);
        if (result != 0) {
            FUZZ_CHECK(result == -4);
            break;
        }
        // Each token takes at least one byte, so that a reader looping over tokens ends.
        FUZZ_CHECK(file.TellOrMinusOne() > before);
    }
    FUZZ_CHECK(file.ReadToken(nullptr, maximum, wordMode, false, nullptr) == 0 && file.TellOrMinusOne() == 0);
    file.Close();
    return 0;
}
