/*
 * Turns an open file into a source of decoded MP3 frames or a target for encoded ones. Create sets
 * up an encoder that WriteFrames feeds, and Open sets up a decoder that ReadFrames drains, so
 * whichever of the two pointers is set decides which calls do any work. Both directions pass
 * through 16-bit samples. A written file is complete only after Close, which flushes the encoder,
 * puts the info frame in place and also reports a write that failed earlier.
 */
#include "Tutorio/kvAudioFileFormatMpeg.h"

#include "Platform/Win32/CharCase.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>

namespace kvLib {

namespace {
constexpr int32_t kSixteenBit = 0x1002;
constexpr float kFromSixteenBit = 1.0f / 32767.0f;
// Bytes × 8 bits ÷ 1000: the stream's kilobits, for a length estimated from the bit rate.
constexpr double kBitsPerByteInKilobits = 0.008;

kvAudioFileFormat* MakeMpegFormat() {
    return new kvAudioFileFormat_MPEG();
}
} // namespace

void RegisterMpegFormat() {
    // The initialiser of a function-local static runs once, even with several threads calling; the
    // comma gives it a bool to hold.
    static const bool registered = (kvAudioFileFormat::SetMpegFactory(&MakeMpegFormat), true);
    (void)registered;
}

bool kvAudioFileFormat_MPEG::AcceptsName(const char* path) const {
    if (!path)
        return false;
    std::string name(path);
    // A dot in front of the last separator belongs to a folder: in "C:\v1.2\song" the dot is at 5
    // and the separator at 7, so the name has no extension.
    size_t cut = name.find_last_of("\\:/");
    size_t dot = name.rfind('.');
    if (dot == std::string::npos || (cut != std::string::npos && dot < cut))
        return false;
    return EqualsNoCaseAscii(std::string_view(name).substr(dot), ".MP3");
}

bool kvAudioFileFormat_MPEG::Create(kvFile& f, int32_t channelCount, float rate, int32_t formatWord) {
    // The range test is negated so that a NaN rate, which fails both comparisons, is refused too.
    // Bind comes last and sees only accepted values.
    if (channelCount < 1 || channelCount > 2 || !(rate >= 1000.0f && rate <= 384000.0f) ||
        !Bind(f, channelCount, rate, formatWord))
        return false;
    encoder = std::make_unique<Mp3Encoder>();
    failed = false;
    // Has to be taken before the first frame is written, because Close returns here.
    streamStart = f.Tell();
    if (!encoder->Init(channelCount, static_cast<int>(rate))) {
        // With the encoder gone, the base Close only has to undo Bind; nothing is flushed into the
        // file.
        encoder.reset();
        kvAudioFileFormat::Close();
        return false;
    }
    return true;
}

bool kvAudioFileFormat_MPEG::Open(kvFile& f) {
    Close();
    if (!f.IsOpen())
        return false;
    decoder = std::make_unique<Mp3Decoder>();
    Mp3Decoder::StreamInfo info;
    if (!decoder->Scan(f, info) || info.channels < 1 || info.channels > 2 || info.sampleRate <= 0 ||
        !Bind(f, info.channels, static_cast<float>(info.sampleRate), kSixteenBit)) {
        decoder.reset();
        return false;
    }
    int64_t total = info.totalSamples;
    const int32_t size = f.GetSize();
    // A negative total means the stream gave no length. At 44100 Hz, 4,000,000 bytes and a bit
    // rate of 128 make 32000 / 128 = 250 seconds, so 11,025,000 frames. The whole file size
    // counts, including whatever is not audio.
    if (total < 0)
        total = size >= 0 && info.bitRate > 0
                    ? std::llround(double(info.sampleRate) * double(size) * kBitsPerByteInKilobits / info.bitRate)
                    : 0;
    frameCount = static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX));
    frameSize = Mp3Decoder::kMaxFrameSamples;
    dataOffset = f.Tell();
    // Empty vectors with the index at 0 make the first ReadFrames decode instead of handing out
    // samples of an earlier stream.
    decodedLeft.clear();
    decodedRight.clear();
    decodedNext = 0;
    modified = false;
    return true;
}

// The decoder delivers frames in its own portions, so what a call does not use stays in the
// decoded vectors from decodedNext on, and the next call starts with it. If 1152 samples are
// decoded and 1000 wanted, 152 wait. The loop stops short of the count only when the decoder gives
// nothing more.
int32_t kvAudioFileFormat_MPEG::ReadFrames(kvAudioBuffer& block, int32_t count) {
    if (!decoder || !IsOpen() || block.ChannelCount() < 1)
        return 0;
    if (count < 0)
        count = block.Capacity();
    if (count > block.Capacity())
        block.Resize(count, block.ChannelCount(), block.sampleRate);
    int32_t produced = 0;
    while (produced < count) {
        if (decodedNext >= decodedLeft.size()) {
            decodedNext = 0;
            if (decoder->Next(*file, decodedLeft, decodedRight) < 1) {
                // decodedNext is already 0 here, so samples left in the vectors would be played
                // again by the next call.
                decodedLeft.clear();
                decodedRight.clear();
                break;
            }
        }
        const auto n = static_cast<int32_t>(
            std::min<size_t>(static_cast<size_t>(count - produced), decodedLeft.size() - decodedNext));
        for (int32_t c = 0; c < block.ChannelCount(); ++c) {
            const std::vector<int16_t>& source = c == 1 && channels == 2 ? decodedRight : decodedLeft;
            float* out = block.Channel(c) + produced;
            for (int32_t i = 0; i < n; ++i)
                out[i] = static_cast<float>(source[decodedNext + static_cast<size_t>(i)]) * kFromSixteenBit;
        }
        decodedNext += static_cast<size_t>(n);
        produced += n;
    }
    block.frameCount = produced;
    return produced;
}

// The first failure to encode or write sets failed, and from then on this returns 0, since a
// stream with a gap is not continued. Close still sees the flag.
int32_t kvAudioFileFormat_MPEG::WriteFrames(const kvAudioBuffer& block, int32_t count) {
    if (!encoder || failed || !IsOpen() || block.ChannelCount() < 1)
        return 0;
    if (count < 0 || count > block.frameCount)
        count = block.frameCount;
    // Interleaved 16-bit samples of the host's (little-endian) order; file channels beyond the block's take its
    // channel 0.
    samples.resize(static_cast<size_t>(count) * static_cast<size_t>(channels));
    const kvSampleConverter sixteen(kSixteenBit, channels, sampleRate, 0.0f);
    count = sixteen.EncodeFrames(block, reinterpret_cast<uint8_t*>(samples.data()),
                                 static_cast<int32_t>(samples.size() * sizeof(int16_t)), 0, count);
    encoded.clear();
    // The encoder may keep samples back and give no bytes yet; that is no failure, and the write
    // is skipped.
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
        // The call stands left of the && so that it runs even after an earlier failure. The same
        // order in the return below lets the base class close whatever the result so far.
        ok = encoder->Finish(encoded) && ok;
        if (!encoded.empty())
            ok = WriteBytes(encoded.data(), static_cast<int32_t>(encoded.size())) ==
                     static_cast<int32_t>(encoded.size()) &&
                 ok;
        // The info frame goes over the first frame, which the encoder wrote as a placeholder.
        if (ok && encoder->InfoFrame(encoded))
            ok = StopBuffering() && file->SeekAbsolute(streamStart) &&
                 WriteBytes(encoded.data(), static_cast<int32_t>(encoded.size())) ==
                     static_cast<int32_t>(encoded.size()) &&
                 StopBuffering() && file->SeekEnd();
    }
    encoder.reset();
    decoder.reset();
    return kvAudioFileFormat::Close() && ok;
}

} // namespace kvLib
