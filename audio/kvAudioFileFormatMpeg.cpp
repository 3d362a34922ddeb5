/*
 * Converts blocks of float samples to interleaved 16-bit values, passes them to the MP3 encoder
 * and writes out whatever bytes it gives back. Create notes where the stream begins; Close drains
 * the encoder and returns there to replace the first frame. An error while writing sets a flag
 * that stops further writing and makes Close answer false.
 */
#include "audio/kvAudioFileFormatMpeg.h"

#include "Platform/Win32/CharCase.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace kvLib {

namespace {
constexpr int32_t kSixteenBit = 0x1002;

kvAudioFileFormat* MakeMpegFormat() {
    return new kvAudioFileFormat_MPEG();
}
} // namespace

void RegisterMpegFormat() {
    static const bool registered = (kvAudioFileFormat::SetMpegFactory(&MakeMpegFormat), true);
    (void)registered;
}

bool kvAudioFileFormat_MPEG::AcceptsName(const char* path) const {
    if (!path)
        return false;
    std::string name(path);
    size_t cut = name.find_last_of("\\:/");
    size_t dot = name.rfind('.');
    // A dot before the last separator belongs to a folder, so "a.mp3\song" has no extension.
    if (dot == std::string::npos || (cut != std::string::npos && dot < cut))
        return false;
    return EqualsNoCaseAscii(std::string_view(name).substr(dot), ".MP3");
}

bool kvAudioFileFormat_MPEG::Create(kvFile& f, int32_t channelCount, float rate, int32_t formatWord) {
    // The rate test is negated so that NaN is refused too.
    if (channelCount < 1 || channelCount > 2 || !(rate >= 1000.0f && rate <= 384000.0f) ||
        !Bind(f, channelCount, rate, formatWord))
        return false;
    encoder = std::make_unique<Mp3Encoder>();
    failed = false;
    streamStart = f.Tell();
    if (!encoder->Init(channelCount, static_cast<int>(rate))) {
        encoder.reset();
        kvAudioFileFormat::Close();
        return false;
    }
    return true;
}

bool kvAudioFileFormat_MPEG::Open(kvFile&) {
    // Probing can still pick this format by a file's name; the refusal makes kvAudioFile::OpenRead
    // drop it and answer false.
    return false;
}

int32_t kvAudioFileFormat_MPEG::ReadFrames(kvSampleBlock&, int32_t) {
    return 0;
}

int32_t kvAudioFileFormat_MPEG::WriteFrames(const kvSampleBlock& block, int32_t count) {
    if (!encoder || failed || !IsOpen() || block.ChannelCount() < 1)
        return 0;
    if (count < 0 || count > block.frameCount)
        count = block.frameCount;
    auto frames = static_cast<size_t>(count);
    auto width = static_cast<size_t>(channels);
    samples.resize(frames * width);
    for (size_t c = 0; c < width; ++c) {
        // File channels beyond the block's take its channel 0.
        const float* source =
            block.Channel(c < static_cast<size_t>(block.ChannelCount()) ? static_cast<int32_t>(c) : 0);
        for (size_t i = 0; i < frames; ++i) {
            uint8_t bytes[2];
            EncodeSample(source[i], kSixteenBit, bytes);
            // The low byte comes first, as the format code's little-endian bit says: 0x00, 0x80
            // become 0x8000, that is -32768.
            samples[i * width + c] = static_cast<int16_t>(bytes[0] | bytes[1] << 8);
        }
    }
    encoded.clear();
    // An empty result is no error, since the encoder may hold samples back until it can fill a
    // frame.
    if (!encoder->Encode(samples.data(), count, encoded) ||
        (!encoded.empty() &&
         WriteBytes(encoded.data(), static_cast<int32_t>(encoded.size())) != static_cast<int32_t>(encoded.size()))) {
        failed = true;
        return 0;
    }
    frameCount += count;
    modified = true;
    return count;
}

bool kvAudioFileFormat_MPEG::Close() {
    bool ok = !failed;
    if (encoder && IsOpen()) {
        encoded.clear();
        // Finish stands left of && so that the encoder is drained even after a failed write; the
        // bytes it gives are written below whatever ok says.
        ok = encoder->Finish(encoded) && ok;
        if (!encoded.empty())
            ok = WriteBytes(encoded.data(), static_cast<int32_t>(encoded.size())) ==
                     static_cast<int32_t>(encoded.size()) &&
                 ok;
        // The info frame goes over the first frame, which the encoder wrote as a placeholder.
        if (ok && encoder->InfoFrame(encoded))
            ok = FlushWrites() && file->SeekAbsolute(streamStart) &&
                 WriteBytes(encoded.data(), static_cast<int32_t>(encoded.size())) ==
                     static_cast<int32_t>(encoded.size()) &&
                 FlushWrites() && file->SeekEnd();
    }
    encoder.reset();
    // The base class's Close stands first so that it runs whatever ok says.
    return kvAudioFileFormat::Close() && ok;
}

} // namespace kvLib
