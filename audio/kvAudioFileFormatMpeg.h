#pragma once
// The MPEG audio format of the class library's audio files: frames written are encoded as an MP3 stream
// (through LAME, 16-bit samples); an MP3 file cannot be read back here.

#include "Tutorio/kvAudioFileFormat.h"
#include "audio/Mp3Encoder.h"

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
    bool Open(kvFile& f) override;
    int32_t ReadFrames(kvSampleBlock& block, int32_t count = -1) override;
    int32_t WriteFrames(const kvSampleBlock& block, int32_t count = -1) override;
    // Encodes what the encoder still holds and lets the file go.
    bool Close() override;

private:
    std::unique_ptr<Mp3Encoder> encoder;
    std::vector<int16_t> samples;
    std::vector<uint8_t> encoded;
    bool failed = false;
    int32_t streamStart = 0; // where the first frame was written
};

// Makes kind 3 of the audio files this format (once per process; later calls do nothing).
void RegisterMpegFormat();

} // namespace kvLib
