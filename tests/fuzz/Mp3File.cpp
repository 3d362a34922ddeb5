// MP3 files: an ID3v2 tag or album-ID header, the scan for the first Layer III frame and the decoding of the frames.

#include "AudioFileReading.h"

#include "Tutorio/kvAudioFileFormatMpeg.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr int32_t kFrames = 1152;
    kvLib::RegisterMpegFormat();
    kvAudioFile audio(MemoryFileOf(data, size, "input.mp3"));
    if (!audio.OpenRead()) {
        FUZZ_CHECK(audio.Format() == nullptr);
        return 0;
    }
    FUZZ_CHECK(audio.Format()->GetChannels() >= 1 && audio.Format()->GetChannels() <= 2);
    FUZZ_CHECK(audio.SampleRate() > 0.0f && audio.FrameCount() >= 0);
    kvLib::kvAudioBuffer block(kFrames, 2, audio.SampleRate());
    // Each frame of the stream decodes from at least one byte of it.
    int64_t frames = 0;
    for (int32_t got; (got = audio.ReadFrames(block)) > 0;) {
        FUZZ_CHECK(got <= kFrames);
        for (int32_t i = 0; i < got; ++i)
            FUZZ_CHECK(std::fabs(block.Channel(0)[i]) <= 32768.0f / 32767.0f);
        frames += got;
        FUZZ_CHECK(frames <= int64_t(size) * kFrames);
    }
    audio.Close();
    return 0;
}
