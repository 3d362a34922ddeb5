#pragma once
// MP3 encoding of 16-bit samples through LAME: constant 192 kbit/s, joint stereo for two channels. The stream
// starts with an info frame that players read for the encoder delay, the padding and the exact length; its
// content is known only after Finish (InfoFrame) and goes over the first frame written.

#include <cstdint>
#include <vector>

class Mp3Encoder {
public:
    static constexpr int kBitRate = 192;

    Mp3Encoder() = default;
    ~Mp3Encoder();
    Mp3Encoder(const Mp3Encoder&) = delete;
    Mp3Encoder& operator=(const Mp3Encoder&) = delete;

    // One or two channels at a rate LAME accepts; false otherwise.
    bool Init(int channels, int sampleRate);
    // Encodes interleaved frames and appends the bytes made so far.
    bool Encode(const int16_t* interleaved, int frames, std::vector<uint8_t>& out);
    // Encodes what is left and appends the last frames.
    bool Finish(std::vector<uint8_t>& out);
    // The completed info frame, the same size as the first frame of the stream; false before Finish.
    bool InfoFrame(std::vector<uint8_t>& frame);

private:
    void* lame = nullptr; // lame_global_flags
    int channelCount = 0;
    bool finished = false;
    std::vector<int16_t> left, right;
};
