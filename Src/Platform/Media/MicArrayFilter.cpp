/*
 * Asks ALSA afresh on each availability call whether some card can capture, and keeps the
 * requested filter number in an atomic that no audio path here reads.
 */
#include "Platform/Media/MicArrayFilter.h"

#include "Platform/Media/AlsaPcmDevices.h"

#include <atomic>
#include <string>

namespace {

std::atomic<int32_t> filterAsked{-1};

bool CardCaptures(int card) {
    snd_ctl_t* control = nullptr;
    if (snd_ctl_open(&control, ("hw:" + std::to_string(card)).c_str(), 0) < 0)
        return false;
    snd_pcm_info_t* info = nullptr;
    snd_pcm_info_alloca(&info);
    bool captures = false;
    // Starting at -1 asks for the first device, and ALSA answers -1 after the last; a
    // playback-only device fails the capture query, so the walk goes on.
    for (int device = -1; !captures && snd_ctl_pcm_next_device(control, &device) >= 0 && device >= 0;) {
        snd_pcm_info_set_device(info, static_cast<unsigned>(device));
        snd_pcm_info_set_subdevice(info, 0);
        snd_pcm_info_set_stream(info, SND_PCM_STREAM_CAPTURE);
        captures = snd_ctl_pcm_info(control, info) >= 0;
    }
    snd_ctl_close(control);
    return captures;
}

} // namespace

BOOL AEIsVoiceRecordingAvailable() {
    QuietAlsa();
    for (int card = -1; snd_card_next(&card) >= 0 && card >= 0;)
        if (CardCaptures(card))
            return TRUE;
    return FALSE;
}

void AESetFilter(int32_t filter) {
    filterAsked = filter;
}

int32_t AEGetFilter() {
    return filterAsked;
}
