// The drum-groove plug-in's groove file: the input is the file. Whatever it holds, the reader comes to an end, edits
// the file only within the room it was given and answers a drum measure from 1 on.

#include "FuzzSupport.h"

#include "Scv/PlugIns/Notation/GrooveMaker/GrooveMidiReader.h"

#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20))
        return 0;
    std::vector<uint8_t> buffer(size * 2 + 1);
    if (size)
        std::memcpy(buffer.data(), data, size);
    auto length = static_cast<int32_t>(size);
    int messages = 0;
    GrooveMidiReader reader(buffer.data(), &length, static_cast<int32_t>(buffer.size()),
                            [&messages](const std::string&) { ++messages; });
    GrooveReadResult result;
    const bool ok = reader.ReadGroove(result);
    if (length < 0 || length > static_cast<int32_t>(buffer.size()))
        std::abort();
    if (ok && result.drumsFound && result.lastDrumMeasure < 1)
        std::abort();
    if (!ok && messages == 0)
        std::abort(); // every refusal is told
    return 0;
}
