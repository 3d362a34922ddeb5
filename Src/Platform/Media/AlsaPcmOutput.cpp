/*
 * Asks the caller's function for one period of samples per channel, interleaves them and writes
 * them to the open playback device, on a thread of its own. Start hands this loop to the base
 * class, which runs it on the shared stream state until Stop or a device failure clears the
 * running flag.
 */
#include "Platform/Media/AlsaPcmOutput.h"

#include "Platform/Media/AlsaPcmDevices.h"

#include <algorithm>

namespace {

void RenderLoop(AlsaPcmStream::State& s, const AlsaPcmOutput::RenderFunction& render) {
    const int count = static_cast<int>(s.period);
    std::vector<float> planar(static_cast<size_t>(count) * static_cast<size_t>(s.channels));
    std::vector<float*> pointers(static_cast<size_t>(s.channels));
    for (int c = 0; c < s.channels; ++c)
        pointers[static_cast<size_t>(c)] = planar.data() + static_cast<size_t>(c) * static_cast<size_t>(count);
    std::vector<float> interleaved(planar.size());

    while (s.running.load(std::memory_order_acquire)) {
        // Silence first, so that samples the function leaves unset do not repeat the previous
        // period.
        std::fill(planar.begin(), planar.end(), 0.0f);
        render(pointers.data(), s.channels, count, s.frames.load(std::memory_order_relaxed));
        for (int f = 0; f < count; ++f)
            for (int c = 0; c < s.channels; ++c)
                interleaved[static_cast<size_t>(f * s.channels + c)] = pointers[static_cast<size_t>(c)][f];
        s.frames.fetch_add(count, std::memory_order_relaxed);

        const float* data = interleaved.data();
        snd_pcm_uframes_t left = s.period;
        // A write may take only part of the period: of 480 stereo frames, a write of 200 leaves
        // 280 and moves data on by 400 floats. The flag is tested here too, so Stop does not wait
        // for the rest.
        while (left > 0 && s.running.load(std::memory_order_acquire)) {
            snd_pcm_sframes_t written = snd_pcm_writei(s.pcm, data, left);
            if (written < 0) {
                // An underrun or a suspend: recover and go on; anything else ends playback.
                if (snd_pcm_recover(s.pcm, static_cast<int>(written), 1) < 0) {
                    s.running = false;
                    break;
                }
                continue;
            }
            left -= static_cast<snd_pcm_uframes_t>(written);
            data += written * s.channels;
        }
    }
}

} // namespace

AlsaPcmOutput::AlsaPcmOutput() : AlsaPcmStream(Direction::Playback) {}

AlsaPcmOutput::~AlsaPcmOutput() {
    Stop();
}

bool AlsaPcmOutput::Start(RenderFunction render) {
    if (!render)
        return false;
    return StartThread([render = std::move(render)](State& s) { RenderLoop(s, render); });
}

std::vector<std::string> AlsaPcmOutput::DeviceNames() {
    return AlsaPcmDeviceNames("Output");
}
