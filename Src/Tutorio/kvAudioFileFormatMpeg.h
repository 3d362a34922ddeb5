#pragma once
// The MPEG audio format of the class library's audio files: frames written are encoded as an MP3 stream and an MP3
// stream is decoded (both through LAME, 16-bit samples).

#include "Tutorio/Mp3Decoder.h"
#include "Tutorio/Mp3Encoder.h"
#include "Tutorio/kvAudioFileFormat.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace kvLib {

class kvAudioFileFormat_MPEG : public kvAudioFileFormat {
public:
    int32_t GetTypeId() const override { return kvAudioKindMpeg; }
    bool AcceptsName(const char* path) const override;
    // One or two channels; the samples are encoded from 16-bit values whatever the format word.
    bool Create(kvFile& f, int32_t channelCount, float rate, int32_t formatWord) override;
    // Finds the first Layer III frame; the frame count is the stream's own or, without one, estimated from the
    // file's size and bit rate.
    bool Open(kvFile& f) override;
    // Decoded frames as floats (sample / 32767); block channels beyond the file's get channel 0.
    int32_t ReadFrames(kvAudioBuffer& block, int32_t count = -1) override;
    int32_t WriteFrames(const kvAudioBuffer& block, int32_t count = -1) override;
    // The decoder reads the file itself, so the file is never handed to a read stream.
    bool SetReadBuffering(bool, int32_t) override { return false; }
    // Encodes what the encoder still holds and lets the file go.
    bool Close() override;

private:
    std::unique_ptr<Mp3Encoder> encoder;
    std::unique_ptr<Mp3Decoder> decoder;
    std::vector<int16_t> decodedLeft, decodedRight;
    size_t decodedNext = 0;
    std::vector<int16_t> samples;
    std::vector<uint8_t> encoded;
    bool failed = false;
    int32_t streamStart = 0; // where the first frame was written
};

// Makes kind 3 of the audio files this format (once per process; later calls do nothing).
void RegisterMpegFormat();

} // namespace kvLib
