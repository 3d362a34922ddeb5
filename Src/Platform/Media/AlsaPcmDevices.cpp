#include "Platform/Media/AlsaPcmDevices.h"

#include "Platform/Win32/GlobalResets.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

void QuietAlsaError(const char*, int, const char*, int, const char*, ...) {}

// A machine without a sound card makes ALSA print its configuration errors at every look-up; the callers say
// themselves what they could not find. ALSA keeps one handler for the process: the module that set it takes it back
// when it is unloaded, so that ALSA never calls into a module that is gone.
struct QuietAlsaErrors {
    QuietAlsaErrors() { snd_lib_error_set_handler(QuietAlsaError); }
    ~QuietAlsaErrors() { snd_lib_error_set_handler(nullptr); }
};

} // namespace

void QuietAlsa() {
    static QuietAlsaErrors quiet;
}

std::vector<std::string> AlsaPcmDeviceNames(const char* direction) {
    QuietAlsa();
    std::vector<std::string> names{"default"};
    void** hints = nullptr;
    if (snd_device_name_hint(-1, "pcm", &hints) < 0 || !hints)
        return names;
    for (void** hint = hints; *hint; ++hint) {
        char* name = snd_device_name_get_hint(*hint, "NAME");
        char* io = snd_device_name_get_hint(*hint, "IOID");
        if (name && (!io || std::strcmp(io, direction) == 0) && std::strcmp(name, "default") != 0 &&
            std::find(names.begin(), names.end(), name) == names.end())
            names.emplace_back(name);
        std::free(name);
        std::free(io);
    }
    snd_device_name_free_hint(hints);
    return names;
}

void ReleaseAlsaConfiguration() {
    snd_config_update_free_global();
}

// ALSA reads its configuration once and keeps it, with the files of the home folder it had then; after a reset the
// next device opened reads it again, as at start-up.
const GlobalReset alsaConfigurationReset(ReleaseAlsaConfiguration);

snd_pcm_t* OpenFloatPcm(const std::string& device, snd_pcm_stream_t stream, int sampleRate, int channels, int latencyMs,
                        snd_pcm_uframes_t& period) {
    constexpr int kMaxChannels = 32;
    if (sampleRate <= 0 || channels <= 0 || channels > kMaxChannels)
        return nullptr;
    QuietAlsa();
    snd_pcm_t* pcm = nullptr;
    if (snd_pcm_open(&pcm, device.c_str(), stream, 0) < 0)
        return nullptr;
    unsigned latencyUs = static_cast<unsigned>(std::clamp(latencyMs, 5, 2000)) * 1000u;
    if (snd_pcm_set_params(pcm, SND_PCM_FORMAT_FLOAT, SND_PCM_ACCESS_RW_INTERLEAVED, static_cast<unsigned>(channels),
                           static_cast<unsigned>(sampleRate), 1, latencyUs) < 0) {
        snd_pcm_close(pcm);
        return nullptr;
    }
    snd_pcm_uframes_t buffer = 0;
    if (snd_pcm_get_params(pcm, &buffer, &period) < 0 || period == 0)
        period = static_cast<snd_pcm_uframes_t>(std::max(1, sampleRate / 100));
    return pcm;
}
