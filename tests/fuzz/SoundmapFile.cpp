// The soundmap reader: whatever the bytes, a read ends, and every group and mapping lists only sounds that the
// soundmap owns.

#include "FuzzSupport.h"

#include "Scv/Instruments/Soundmap.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kvLib::kvFile file = MemoryFileOf(data, size, "fuzz.soundmap");
    SVSoundmap soundmap;
    soundmap.ReadFile(file, nullptr);
    auto owned = [&](const SVSound* sound) {
        return std::find(soundmap.sounds.begin(), soundmap.sounds.end(), sound) != soundmap.sounds.end() ||
               std::find(soundmap.innerSounds.begin(), soundmap.innerSounds.end(), sound) != soundmap.innerSounds.end();
    };
    for (const SVSoundGroup* group : soundmap.groups)
        for (const SVSound* sound : group->sounds)
            FUZZ_CHECK(owned(sound));
    for (const SVInstrumentSounds* mapping : soundmap.instrumentSounds)
        for (const SVSound* sound : mapping->sounds)
            FUZZ_CHECK(owned(sound));
    return 0;
}
