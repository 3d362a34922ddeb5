/*
 * Streams float blocks into a 16-bit WAVE or MP3 file. Create opens the file and, for WAVE, writes
 * a header that states no data yet; Write interleaves and converts each block, then appends it
 * directly or through the encoder. Close goes back to fill in the WAVE sizes, or drains the
 * encoder. A failed write sets a flag that refuses further blocks and makes Close report false.
 */
#include "audio/RenderOutputFile.h"

#include "Platform/Win32/CodePages.h"
#include "Tutorio/kvFile.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>

namespace {
constexpr size_t kWaveHeaderBytes = 44;
// A RIFF size is 32 bits: the data must leave room for the rest of the header.
constexpr int64_t kWaveDataLimit = 0xFFFFFFFFll - (kWaveHeaderBytes - 8);

void PutU16(uint8_t* at, uint32_t value) {
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}
void PutU32(uint8_t* at, uint32_t value) {
    PutU16(at, value & 0xFFFF);
    PutU16(at + 2, value >> 16);
}

// The RIFF size leaves out its own first 8 bytes, so it is 36 + dataBytes: 1000 stereo frames are
// 4000 data bytes and a RIFF size of 4036. At 44100 Hz they give 176400 bytes per second and 4
// bytes per frame.
void WaveHeader(uint8_t* header, int channels, int32_t rate, uint32_t dataBytes) {
    std::copy_n("RIFF", 4, header);
    PutU32(header + 4, static_cast<uint32_t>(kWaveHeaderBytes - 8 + dataBytes));
    std::copy_n("WAVEfmt ", 8, header + 8);
    PutU32(header + 16, 16);
    PutU16(header + 20, 1); // PCM
    PutU16(header + 22, static_cast<uint32_t>(channels));
    PutU32(header + 24, static_cast<uint32_t>(rate));
    PutU32(header + 28, static_cast<uint32_t>(rate * channels * 2));
    PutU16(header + 32, static_cast<uint32_t>(channels * 2));
    PutU16(header + 34, 16);
    std::copy_n("data", 4, header + 36);
    PutU32(header + 40, dataBytes);
}

int16_t ToSample(float value) {
    float scaled = std::nearbyint(value * 32767.0f);
    // Every ordered comparison with NaN is false, so the negated test catches it and turns it into
    // silence. Both limits are applied before the cast, because converting an out-of-range float
    // to an integer is undefined.
    if (!(scaled > -32768.0f)) // also NaN
        return scaled != scaled ? 0 : -32768;
    return scaled >= 32767.0f ? 32767 : static_cast<int16_t>(scaled);
}
} // namespace

RenderOutputFile::RenderOutputFile(std::string filePath) : path(std::move(filePath)) {}

// The result of this Close is lost; a caller that must know whether the file is complete calls
// Close itself.
RenderOutputFile::~RenderOutputFile() { Close(); }

bool RenderOutputFile::Create(int fileKind, int channels, int32_t sampleRate, int32_t sampleFormat) {
    Close();
    if ((fileKind != kAudioKindWave && fileKind != kAudioKindMpeg) || channels < 1 || channels > 2 ||
        sampleRate <= 0 || (sampleFormat & 0x0F) != 2)
        return false;
    file = std::make_unique<kvLib::kvFile>(path.c_str());
    if (!file->Create(1)) {
        file.reset();
        return false;
    }
    kind = fileKind;
    channelCount = channels;
    frames = 0;
    dataBytes = 0;
    failed = false;
    if (kind == kAudioKindMpeg) {
        encoder = std::make_unique<Mp3Encoder>();
        if (!encoder->Init(channels, sampleRate)) {
            encoder.reset();
            file.reset();
            return false;
        }
        return true;
    }
    uint8_t header[kWaveHeaderBytes];
    WaveHeader(header, channels, sampleRate, 0);
    // Close needs the rate again when it rewrites the header.
    rate = sampleRate;
    if (!WriteBytes(header, sizeof header)) {
        file.reset();
        return false;
    }
    return true;
}

bool RenderOutputFile::WriteBytes(const void* bytes, size_t count) {
    // An encoder call may yield no bytes yet, which is no failure.
    if (count == 0)
        return true;
    if (count > static_cast<size_t>(std::numeric_limits<int32_t>::max()) ||
        file->Write(bytes, static_cast<int32_t>(count)) != static_cast<int32_t>(count)) {
        failed = true;
        return false;
    }
    return true;
}

bool RenderOutputFile::Write(const kvLib::kvSampleBlock& block, int32_t frameCount) {
    if (!file || failed || frameCount < 0 || frameCount > block.frameCount || block.ChannelCount() < 1)
        return false;
    auto count = static_cast<size_t>(frameCount);
    samples.resize(count * static_cast<size_t>(channelCount));
    for (int c = 0; c < channelCount; ++c) {
        // A mono block fills both channels of a stereo file; a mono file takes only the first
        // channel of a stereo block.
        const float* channel = block.Channel(std::min(c, block.ChannelCount() - 1));
        for (size_t f = 0; f < count; ++f)
            samples[f * static_cast<size_t>(channelCount) + static_cast<size_t>(c)] = ToSample(channel[f]);
    }
    frames += frameCount;
    if (kind == kAudioKindMpeg) {
        encoded.clear();
        if (!encoder->Encode(samples.data(), frameCount, encoded)) {
            failed = true;
            return false;
        }
        return WriteBytes(encoded.data(), encoded.size());
    }
    int64_t bytes = static_cast<int64_t>(samples.size()) * 2;
    // Tested before anything is appended, so dataBytes still fits the header's 32-bit field when
    // Close casts it.
    if (dataBytes + bytes > kWaveDataLimit) {
        failed = true;
        return false;
    }
    dataBytes += bytes;
    // Samples are stored little-endian, as the host holds them.
    return WriteBytes(samples.data(), static_cast<size_t>(bytes));
}

bool RenderOutputFile::Close() {
    if (!file)
        return false;
    bool ok = !failed;
    if (kind == kAudioKindMpeg) {
        encoded.clear();
        // The call stands left of && so that it runs even after an earlier failure; the write
        // below and the file's Close follow the same order.
        ok = encoder->Finish(encoded) && ok;
        ok = WriteBytes(encoded.data(), encoded.size()) && ok;
        encoder.reset();
    } else if (ok) {
        // Back to the start in steps the file layer's relative seek can take, then the final header.
        int64_t back = static_cast<int64_t>(kWaveHeaderBytes) + dataBytes;
        // Writes only append, so the position is header plus data. For 3000000000 data bytes the
        // way back is 3000000044, taken as steps of 2147483647 and 852516397.
        while (ok && back > 0) {
            int32_t step = static_cast<int32_t>(std::min<int64_t>(back, std::numeric_limits<int32_t>::max()));
            ok = file->SeekRelative(-step);
            back -= step;
        }
        uint8_t header[kWaveHeaderBytes];
        WaveHeader(header, channelCount, rate, static_cast<uint32_t>(dataBytes));
        ok = ok && WriteBytes(header, sizeof header);
    }
    ok = file->Close() && ok;
    file.reset();
    return ok;
}

void RenderOutputFile::Delete() {
    // The file is closed first, since Windows can refuse to remove one that is still open. With
    // nothing open, the path is still removed.
    Close();
    // The 8-bit path is in the ANSI code page; the host names files in UTF-8.
    int units = MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, nullptr, 0);
    if (units <= 0)
        return;
    std::vector<WCHAR> wide(static_cast<size_t>(units));
    MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide.data(), units);
    int bytes = WideCharToMultiByte(CP_UTF8, 0, wide.data(), -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0)
        return;
    std::string utf8(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), -1, utf8.data(), bytes, nullptr, nullptr);
    // The length -1 made the conversion count the terminating null, which must not stay in the
    // string as part of the name.
    utf8.pop_back();
    std::error_code error;
    // With an error code passed in, a file that is missing or cannot be removed raises no
    // exception.
    std::filesystem::remove(utf8, error);
}
