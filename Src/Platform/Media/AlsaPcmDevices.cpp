#include "Platform/Media/AlsaPcmDevices.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

std::vector<std::string> AlsaPcmDeviceNames(const char* direction) {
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
