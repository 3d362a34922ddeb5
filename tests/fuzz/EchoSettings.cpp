// The echo canceller's settings file "iZotope.dat" as any bytes, read for an instrument: every parameter but the
// switch lies within 0 to 1, and the block size that sizes the effect's buffers within 1 to kMaxEchoBlockSize.

#include "FuzzSupport.h"

#include "Tutorio/kvINIFile.h"
#include "audio/EchoFilter.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kvLib::kvFile file = MemoryFileOf(data, size, "iZotope.dat");
    kvLib::kvINIFile ini(file);
    for (int32_t instrument : {0, 1, 49}) {
        kvLib::EchoSettings settings;
        kvLib::ReadEchoSettings(ini, instrument, settings);
        FUZZ_CHECK(settings.blockSize >= 1 && settings.blockSize <= kvLib::kMaxEchoBlockSize);
        for (int i = 0; i < kvLib::kEchoParameterCount; ++i)
            FUZZ_CHECK(i == kvLib::kEchoEnabledParameter ||
                       (settings.parameters[i] >= 0.0f && settings.parameters[i] <= 1.0f));
    }
    return 0;
}
