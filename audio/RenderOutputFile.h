#pragma once
// The audio file that rendering writes: 16-bit samples as a WAVE file (kind 1) or as an MP3 stream (kind 3).
// Every write is checked, and the file refuses to grow past what its header can state.

#include "Tutorio/kvSampleBlock.h"
#include "audio/Mp3Encoder.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kvLib {
class kvFile;
}

constexpr int kAudioKindWave = 1;
constexpr int kAudioKindMpeg = 3;

class RenderOutputFile {
public:
    explicit RenderOutputFile(std::string filePath);
    ~RenderOutputFile();
    RenderOutputFile(const RenderOutputFile&) = delete;
    RenderOutputFile& operator=(const RenderOutputFile&) = delete;

    // Creates (or empties) the file; channels 1 or 2, sample-format code 0x1002 (16-bit integer).
    bool Create(int kind, int channels, int32_t sampleRate, int32_t sampleFormat);
    // Appends the first frames of the block's channels, each sample clipped to the 16-bit range.
    bool Write(const kvLib::kvSampleBlock& block, int32_t frames);
    // Completes the header (or the last MP3 frames) and closes; false when that failed or nothing was open.
    bool Close();
    // Closes and removes the file from disk.
    void Delete();

    int64_t FramesWritten() const { return frames; }

private:
    bool WriteBytes(const void* bytes, size_t count);

    std::string path;
    std::unique_ptr<kvLib::kvFile> file;
    std::unique_ptr<Mp3Encoder> encoder;
    int kind = 0;
    int channelCount = 0;
    int32_t rate = 0;
    int64_t frames = 0;
    int64_t dataBytes = 0;
    bool failed = false;
    std::vector<int16_t> samples;
    std::vector<uint8_t> encoded;
};
