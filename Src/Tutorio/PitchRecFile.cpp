/*
 * Feeds the library's recognizer from an audio file, by handing it a capture device that the
 * library makes for path.
 */
#include "Tutorio/PitchRec.h"

#include "Platform/Win32/Modules.h"
#include "Tutorio/SoundIn.h"

namespace Tutorio {

PitchRecSonarelFile::~PitchRecSonarelFile() {
    // The recognizer listens to the device: it goes first.
    Release();
    delete static_cast<kvLib::SoundIn*>(device);
}

void* PitchRecSonarelFile::CreateRecognizer(int rate) {
    void* (*fileDevice)(const char*) = nullptr;
    void* (*initCustom)(int32_t, void*) = nullptr;
    if (!Module() || !BindEntry(Module(), fileDevice, "SONAREL_GetSoundInInstance") ||
        !BindEntry(Module(), initCustom, "SONAREL_InitPitchRecCustom"))
        return nullptr;
    // Made once and kept, so a later Init attaches its new recognizer to the same device.
    if (!device)
        device = fileDevice(path.c_str());
    return device ? initCustom(rate, device) : nullptr;
}

} // namespace Tutorio
