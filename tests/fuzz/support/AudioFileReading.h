#pragma once
// The audio library's audio file opened for reading as the program opens one (the format chosen by its header,
// else by the name's extension), and every frame read: once at the file's own rate, then again at another rate.

#include "FuzzSupport.h"

#include "audio/kvAudioFile.h"

#include <cstdint>

inline void ReadAudioFile(const uint8_t* data, size_t size, const char* name) {
    constexpr int32_t kFrames = 512;
    constexpr int kResampledBlocks = 16; // a tiny file rate makes many frames at another rate
    kvAudioFile audio(MemoryFileOf(data, size, name));
    {
        // The kind told by the first chunk's form or the name, whatever the bytes.
        kvLib::kvFile probe(audio.File());
        const int32_t kind = kvLib::kvAudioFileFormat::DetectAudioKind(probe);
        FUZZ_CHECK(kind == kvLib::kvAudioFileFormat::kUnknownAudioKind || (kind >= 0 && kind <= 3));
        FUZZ_CHECK(!probe.IsOpen());
    }
    if (!audio.OpenRead()) {
        FUZZ_CHECK(audio.Format() == nullptr);
        return;
    }
    const kvLib::kvAudioFileFormat& format = *audio.Format();
    FUZZ_CHECK(kvLib::kvSampleConverter::Convertible(format.GetFormat()));
    FUZZ_CHECK(format.GetChannels() >= 1 && format.GetChannels() <= kvLib::kvAudioFileFormat::kMaxChannels);
    FUZZ_CHECK(format.GetSampleRate() > 0.0f);
    // Every frame counted is in the file.
    FUZZ_CHECK(format.GetFrameCount() >= 0 && format.GetDataOffset() >= 0);
    FUZZ_CHECK(int64_t(format.GetDataOffset()) + int64_t(format.GetFrameCount()) * format.GetFrameSize() <=
               int64_t(size));

    kvLib::kvAudioBuffer block(kFrames, 2, format.GetSampleRate());
    int64_t frames = 0;
    for (int32_t got; (got = audio.ReadFrames(block)) > 0;)
        frames += got;
    FUZZ_CHECK(frames == format.GetFrameCount());

    FUZZ_CHECK(audio.OpenRead()); // a new format object
    block.sampleRate = audio.SampleRate() == 44100.0f ? 8000.0f : 44100.0f;
    for (int i = 0; i < kResampledBlocks && audio.ReadFrames(block) > 0; ++i) {
    }
    audio.Close();
}
