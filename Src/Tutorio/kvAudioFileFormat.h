#pragma once
// Audio file formats of the class library: the base class handles headerless raw samples; the WAVE and
// AIFF classes add their headers. A format object reads and writes the sample data of one open kvFile
// (it never opens or closes the file itself) and converts between the file's sample layout and the
// float channels of a kvAudioBuffer through a kvSampleConverter (which gives the format word).

#include "Tutorio/kvAudioBuffer.h"
#include "Tutorio/kvChunkFile.h"
#include "Tutorio/kvFile.h"
#include "Tutorio/kvSampleConverter.h"
#include "Tutorio/kvStreamFile.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace kvLib {

enum : int32_t { kvAudioKindRaw = 0, kvAudioKindWave = 1, kvAudioKindAiff = 2, kvAudioKindMpeg = 3 };

class kvAudioFileFormat {
public:
    static constexpr int32_t kChunkBytes = 4096; // every frame read or written passes through this
    static constexpr int32_t kMaxChannels = 256;

    kvAudioFileFormat();
    virtual ~kvAudioFileFormat();
    kvAudioFileFormat(const kvAudioFileFormat&) = delete;
    kvAudioFileFormat& operator=(const kvAudioFileFormat&) = delete;

    // 0 raw, 1 WAVE, 2 AIFF, 3 MPEG (when an MPEG format is registered); null for any other kind.
    static kvAudioFileFormat* CreateFormat(int32_t kind);
    // The first of WAVE (".WAV"), AIFF (".AIF", ".AIFF"), MPEG (".MP3") and raw (".RAW") whose extension
    // test accepts the file's name; null when none does.
    static kvAudioFileFormat* FormatForName(const char* path);
    // The first of WAVE, AIFF, MPEG and raw whose probe accepts the file: WAVE and AIFF by their headers
    // (whatever the name), MPEG and raw by the extension. Null when none does; the file is left as it was.
    static kvAudioFileFormat* ProbeFormat(kvFile& f);
    // The MPEG format lives with its encoder; it registers how it is made.
    static void SetMpegFactory(kvAudioFileFormat* (*factory)());
    // Bytes of the format descriptions the library's codecs give: a WAVE format record, its extensible form, and
    // the record of MPEG layer-3 data.
    static constexpr int32_t kWaveFormatBytes = 18;
    static constexpr int32_t kWaveExtensibleBytes = kWaveFormatBytes + 22;
    static constexpr int32_t kMpegLayer3FormatBytes = kWaveFormatBytes + 12;
    // The largest format description of the library's codecs, found at the first call and then remembered.
    static int32_t MaxCompressionFormatSize();

    virtual int32_t GetTypeId() const { return kvAudioKindRaw; }
    // Whether the name's extension is this format's.
    virtual bool AcceptsName(const char* path) const;
    // Whether this format reads the file (opened for the test when it is not open; an open file keeps its
    // position). The base class and MPEG go by the name's extension.
    virtual bool Probe(kvFile& f);
    // While buffering, the stream holds the file.
    bool IsOpen() const { return file != nullptr && (writeBuffering || readBuffering || file->IsOpen()); }
    int32_t GetChannels() const { return channels; }
    float GetSampleRate() const { return sampleRate; }
    int32_t GetFormat() const { return format; }
    int32_t GetFrameSize() const { return frameSize; }
    int32_t GetFrameCount() const { return frameCount; }
    int32_t GetDataOffset() const { return dataOffset; }

    // Writes the header for the layout into the open file and stands at the first sample.
    virtual bool Create(kvFile& f, int32_t channelCount, float rate, int32_t formatWord);
    // Reads and checks the header of the open file (raw: 2 channels of 16-bit at 44100 Hz).
    virtual bool Open(kvFile& f);
    bool OpenRaw(kvFile& f, int32_t channelCount, float rate, int32_t formatWord);
    // Completes a written header's sizes and lets the file go (it stays open).
    virtual bool Close();
    // An opened file (read and write) stands after its last frame, and frames written follow the ones it holds;
    // the close gives the header the new sizes. False when the samples are not the file's last bytes: frames
    // written at its end would lie outside them.
    virtual bool ContinueAtEnd();

    // Frames read into the block's channels (count -1: the block's capacity), converted to the block's sample
    // rate by linear interpolation when the file's rate differs; the block's frame count becomes the frames read.
    // Block channels beyond the file's get channel 0.
    virtual int32_t ReadFrames(kvAudioBuffer& block, int32_t count = -1);
    // Frames of the block written (count -1, or more than the block's frame count: that count); a block at another
    // rate than the file's is converted to the file's by linear interpolation, carrying its place from one call to
    // the next (the frames taken are the block's). File channels beyond the block's get the block's channel 0.
    virtual int32_t WriteFrames(const kvAudioBuffer& block, int32_t count = -1);
    // The file moves by frames (relative) or to a frame of the sample data; false unless open. Both bufferings stop.
    bool SeekFrames(int32_t frames);
    bool SeekToFrame(int32_t frame);
    // Cuts the file to frames x frame size bytes counted from the file's start (the header is not added).
    bool TruncateFrames(int32_t frames);
    // 0 raw, 1 WAVE, 2 AIFF, 3 MP3 by the first chunk's form (RIFF WAVE, FORM AIFF) or else the name's extension;
    // 255 when neither tells (an empty file always). An open file keeps its position; a closed one is closed again.
    static int32_t DetectAudioKind(kvFile& f);
    static constexpr int32_t kUnknownAudioKind = 255;
    // Hands the file to a stream (kvStreamFile) that a worker thread writes in blocks of blockSize bytes, or
    // reads ahead from the first frame not yet read; off hands it back. True only when on was asked and buffering
    // is on. A disk file only; reading from a frame boundary of the sample data.
    virtual bool SetWriteBuffering(bool on, int32_t blockSize);
    virtual bool SetReadBuffering(bool on, int32_t blockSize);
    bool IsWriteBuffering() const { return writeBuffering; }
    bool IsReadBuffering() const { return readBuffering; }

    // The names the audio library's callers use.
    bool CreateHeader(kvFile& f, int32_t channelCount, float rate, int32_t formatWord) {
        return Create(f, channelCount, rate, formatWord);
    }
    bool OpenHeader(kvFile& f) { return Open(f); }
    bool Finish() { return Close(); }

protected:
    // The probe of a format with a header: the name's extension or the file's first four bytes let the test go
    // on, and the header must open.
    bool ProbeHeader(kvFile& f, const char* magic);
    // Binds the file and the layout; false when the layout is not one this class can convert.
    bool Bind(kvFile& f, int32_t channelCount, float rate, int32_t formatWord);
    // Hands a buffered file back; false when written bytes did not reach it.
    bool StopBuffering();
    int32_t WriteBytes(const uint8_t* bytes, int32_t n);
    int32_t ReadBytes(uint8_t* bytes, int32_t n);

    kvFile* file = nullptr;
    int32_t channels = 0;
    int32_t format = 0;
    int32_t frameSize = 0;
    int32_t dataOffset = 0;
    int32_t frameCount = 0;
    float sampleRate = 0;
    bool modified = false;

private:
    std::vector<uint8_t> chunk;
    std::unique_ptr<kvSampleConverter> converter;
    int64_t streamFrame = 0; // the next frame to read from the file
    int32_t framesWritten = 0;
    // Writing at another rate: the next output frame's place in the coming block's frames (-1 is the previous
    // block's last frame, kept per channel).
    double writePlace = 0.0;
    std::vector<float> writeLast;
    int32_t WriteResampled(const kvAudioBuffer& block, int32_t count);
    kvStreamFile stream;
    bool writeBuffering = false;
    bool readBuffering = false;
    bool streamFailed = false; // a buffered write that did not reach the file, until the close reports it
};

class kvAudioFileFormat_WAVE : public kvAudioFileFormat {
public:
    int32_t GetTypeId() const override { return kvAudioKindWave; }
    bool AcceptsName(const char* path) const override;
    bool Probe(kvFile& f) override { return ProbeHeader(f, "RIFF"); }
    // The format word is forced little-endian; floating point gives format tag 3, else tag 1.
    bool Create(kvFile& f, int32_t channelCount, float rate, int32_t formatWord) override;
    bool Open(kvFile& f) override;
    bool Close() override;
    bool ContinueAtEnd() override;

private:
    std::unique_ptr<kvChunkFile> chunks;
    ChunkInfo riff, fmt, data;
};

class kvAudioFileFormat_AIFF : public kvAudioFileFormat {
public:
    int32_t GetTypeId() const override { return kvAudioKindAiff; }
    bool AcceptsName(const char* path) const override;
    bool Probe(kvFile& f) override { return ProbeHeader(f, "FORM"); }
    // 1-byte samples are stored unsigned; every other size as signed big-endian integers.
    bool Create(kvFile& f, int32_t channelCount, float rate, int32_t formatWord) override;
    bool Open(kvFile& f) override;
    bool Close() override;
    bool ContinueAtEnd() override;

    // The sample rate as an 80-bit extended number, and back to a whole number of Hz.
    static void WriteRate80(float rate, uint8_t out[10]);
    static uint32_t ReadRate80(const uint8_t in[10]);

private:
    std::unique_ptr<kvChunkFile> chunks;
    ChunkInfo form, comm, ssnd;
    int32_t frameCountPos = 0;
};

} // namespace kvLib
