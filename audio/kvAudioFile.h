#pragma once
// One audio file of the audio library: a file of the file layer paired with the format object that
// reads or writes it. Every recording, rendering and filtering of a file goes through it. Operations
// without a format object are harmless and answer false or 0.
//
// Kinds: 0 raw samples, 1 WAVE, 2 AIFF, 3 MPEG (when an MPEG format is registered with
// kvLib::kvAudioFileFormat::SetMpegFactory). Sample-format codes: low 4 bits bytes per sample, bits 8-11
// the encoding (2 floating point, else integer), bit 12 little-endian; 0x1002 is 16-bit PCM.

#include "Tutorio/kvAudioBuffer.h"
#include "Tutorio/kvAudioFileFormat.h"
#include "Tutorio/kvFile.h"

#include <cstdint>
#include <memory>

class kvAudioFile {
public:
    kvAudioFile();
    explicit kvAudioFile(const char* path);
    explicit kvAudioFile(const kvLib::kvFile& file);
    ~kvAudioFile();
    kvAudioFile(const kvAudioFile&) = delete;
    kvAudioFile& operator=(const kvAudioFile&) = delete;

    // Creates (or empties) the file and writes the header of the kind; false when the file cannot be
    // created or the kind has no format object.
    bool Create(int32_t kind, int32_t channels, float sampleRate, int32_t sampleFormat);
    // Opens the existing file and reads its header; the format is chosen by the file's header (WAVE, AIFF),
    // else by the name's extension (MPEG, raw).
    bool OpenRead();
    // Opens the existing file for reading and writing, standing after its last frame (false when its samples
    // are not the file's last bytes); the close gives the header the sizes of what was written.
    bool OpenAudioReadWrite();
    // Frames read into the block (-1: the block's frame count) at the block's sample rate.
    int32_t ReadFrames(kvLib::kvAudioBuffer& block, int32_t frames = -1);
    // Frames of the block written (-1: all of them).
    int32_t WriteFrames(const kvLib::kvAudioBuffer& block, int32_t frames = -1);
    // Writing, or reading, through a stream that a worker thread writes or reads ahead in blocks of blockSize
    // bytes (disk files only): true when on was asked and buffering is on.
    bool EnableBuffering(bool on, int32_t blockSize);
    bool EnableReadBuffering(bool on, int32_t blockSize);
    // Finishes the header (a written file gets its final sizes), deletes the format object and closes
    // the file. The format object's result; false without one.
    bool Close();
    // Close, then delete the file.
    bool CloseAndDelete();
    void SetPath(const char* path);

    // The class library's names of the same operations.
    bool CreateAudio(int32_t kind, int32_t channels, float sampleRate, int32_t sampleFormat) {
        return Create(kind, channels, sampleRate, sampleFormat);
    }
    bool OpenAudio() { return OpenRead(); }
    bool CloseAudio() { return Close(); }
    // The result of deleting the file.
    bool DeleteAudio() {
        Close();
        return file.Delete();
    }
    // Opens the existing file as headerless samples of the layout.
    bool OpenRawAudio(int32_t channels, float sampleRate, int32_t sampleFormat);
    // The frame count at another rate (rate 0 or less: the file's own), truncated.
    int32_t FrameCount(float rate) const;
    int32_t FramesAtRateOf(const kvLib::kvAudioBuffer& block) const { return FrameCount(block.sampleRate); }
    // The length in milliseconds, to the nearest (halves away from zero).
    int32_t DurationMs() const;
    // By milliseconds: relative, or from the first frame.
    bool SeekMs(int32_t ms);
    bool SeekToMs(int32_t ms);
    // The file copied byte for byte from another, when that one exists.
    bool CopyFileFrom(kvLib::kvFile& source, kvLib::kvCopyProgress progress = nullptr, void* user = nullptr);
    // The frames of another audio file written after this file's own, converted to its layout; progress in whole
    // percents from 100 frames on (a 0 answer stops it: false). Both files are closed at the end.
    bool AppendAudioFrom(kvAudioFile& source, kvLib::kvCopyProgress progress = nullptr, void* user = nullptr);

    kvLib::kvFile& File() { return file; }
    kvLib::kvAudioFileFormat* Format() { return format.get(); }
    // Of the open file; 0 without a format object.
    int32_t Kind() const { return format ? format->GetTypeId() : 0; }
    int32_t Channels() const { return format ? format->GetChannels() : 0; }
    float SampleRate() const { return format ? format->GetSampleRate() : 0.0f; }
    int32_t SampleFormat() const { return format ? format->GetFormat() : 0; }
    int32_t FrameCount() const { return format ? format->GetFrameCount() : 0; }

private:
    kvLib::kvFile file;
    std::unique_ptr<kvLib::kvAudioFileFormat> format;
};
