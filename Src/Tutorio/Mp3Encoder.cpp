/*
 * Turns 16-bit PCM into MP3 bytes held in the caller's vectors. Init creates and configures the
 * LAME handle the other methods share; Encode can then run any number of times, Finish flushes
 * what LAME still holds, and InfoFrame answers after that. Encode and Finish append to the vector
 * and cut it back to its former length when LAME fails.
 */
#include "Tutorio/Mp3Encoder.h"

#include <lame/lame.h>

Mp3Encoder::~Mp3Encoder() {
    if (lame)
        lame_close(static_cast<lame_global_flags*>(lame));
}

bool Mp3Encoder::Init(int channels, int sampleRate) {
    // A second Init on the same object is refused, since it would overwrite and leak the handle in
    // use.
    if (lame || channels < 1 || channels > 2 || sampleRate <= 0)
        return false;
    lame_global_flags* flags = lame_init();
    if (!flags)
        return false;
    lame_set_num_channels(flags, channels);
    lame_set_in_samplerate(flags, sampleRate);
    lame_set_brate(flags, kBitRate);
    lame_set_mode(flags, channels == 2 ? JOINT_STEREO : MONO);
    lame_set_quality(flags, 5);
    lame_set_bWriteVbrTag(flags, 1);
    if (lame_init_params(flags) < 0) {
        lame_close(flags);
        return false;
    }
    lame = flags;
    channelCount = channels;
    return true;
}

bool Mp3Encoder::Encode(const int16_t* interleaved, int frames, std::vector<uint8_t>& out) {
    if (!lame || frames < 0)
        return false;
    if (frames == 0)
        return true;
    auto count = static_cast<size_t>(frames);
    left.resize(count);
    right.resize(count);
    for (size_t f = 0; f < count; ++f) {
        left[f] = interleaved[f * static_cast<size_t>(channelCount)];
        right[f] = channelCount == 2 ? interleaved[f * 2 + 1] : left[f];
    }
    // The worst case that LAME documents for its output buffer.
    size_t capacity = count + count / 4 + 7200;
    // LAME writes straight into the grown tail: 1152 frames reserve 1152 + 288 + 7200 = 8640
    // bytes, later cut to what was made. A result of 0 is normal while LAME buffers input.
    size_t start = out.size();
    out.resize(start + capacity);
    int made = lame_encode_buffer(static_cast<lame_global_flags*>(lame), left.data(), right.data(), frames,
                                  out.data() + start, static_cast<int>(capacity));
    if (made < 0) {
        out.resize(start);
        return false;
    }
    out.resize(start + static_cast<size_t>(made));
    return true;
}

bool Mp3Encoder::Finish(std::vector<uint8_t>& out) {
    if (!lame)
        return false;
    size_t start = out.size();
    out.resize(start + 7200);
    int made = lame_encode_flush(static_cast<lame_global_flags*>(lame), out.data() + start, 7200);
    if (made < 0) {
        out.resize(start);
        return false;
    }
    finished = true;
    out.resize(start + static_cast<size_t>(made));
    return true;
}

bool Mp3Encoder::InfoFrame(std::vector<uint8_t>& frame) {
    if (!lame || !finished)
        return false;
    auto* flags = static_cast<lame_global_flags*>(lame);
    // Without a buffer LAME returns the size needed, or 0 when it has no info frame.
    frame.resize(lame_get_lametag_frame(flags, nullptr, 0));
    if (frame.empty())
        return false;
    return lame_get_lametag_frame(flags, frame.data(), frame.size()) == frame.size();
}
