/*
 * Reads and writes audio files frame by frame, with the header work in the WAVE and AIFF classes
 * and the sample path in the base. Create or Open writes or parses the header and calls Bind,
 * which sets the layout, the chunk buffer and the converter that later calls share. Frames then
 * pass between the file and a kvAudioBuffer through that chunk, directly or over the one stream
 * that serves either buffering. A written header is complete only after Close, which stops the
 * stream before it fills in the sizes.
 */
#include "Tutorio/kvAudioFileFormat.h"

#include "Platform/Win32/CharCase.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>

namespace kvLib {

namespace {

// Null until a factory is registered; until then the lookups pass over MPEG.
std::atomic<kvAudioFileFormat* (*)()> mpegFactory{nullptr};

constexpr int32_t kSizeMask = kvSampleConverter::kSizeMask, kTypeMask = kvSampleConverter::kTypeBits;
constexpr int32_t kTypeSigned = kvSampleConverter::kSigned, kTypeUnsigned = kvSampleConverter::kUnsigned;
constexpr int32_t kTypeFloat = kvSampleConverter::kFloat, kLittleEndian = kvSampleConverter::kLittleEndian;
// The rate the library works at; a file is read at it unless the buffer asks for another.
constexpr float kLibraryRate = 44100.0f;

bool HasExtension(const char* path, std::string_view extension) {
    return EqualsNoCaseAscii(ExtensionPart(path).GetText(), extension);
}

uint16_t LE16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}
uint32_t LE32(const uint8_t* p) {
    return uint32_t(kvSampleConverter::GatherBytes(p, 4, true));
}

void PutLE16(uint8_t* p, uint32_t v) {
    kvSampleConverter::ScatterBytes(p, v, 2, true);
}
void PutLE32(uint8_t* p, uint32_t v) {
    kvSampleConverter::ScatterBytes(p, v, 4, true);
}

constexpr uint32_t FourCC(const char* s) {
    return kvFourCC(s[0], s[1], s[2], s[3]);
}

// The format word of a header's sample size: -1 unless the size is one the type converts, so that a damaged
// size never spills into the type bits.
int32_t SampleWord(int32_t typeBits, uint32_t bits) {
    if (bits % 8 != 0 || bits / 8 > uint32_t(kSizeMask))
        return -1;
    int32_t word = typeBits | int32_t(bits / 8);
    return kvSampleConverter::Convertible(word) ? word : -1;
}

} // namespace

// ---- base (raw samples)

kvAudioFileFormat::kvAudioFileFormat() = default;

// The derived part is already gone here, so the WAVE and AIFF Close cannot run: the owner calls
// Close before deleting a format it has written with.
kvAudioFileFormat::~kvAudioFileFormat() {
    kvAudioFileFormat::Close();
}

void kvAudioFileFormat::SetMpegFactory(kvAudioFileFormat* (*factory)()) {
    mpegFactory.store(factory);
}

int32_t kvAudioFileFormat::MaxCompressionFormatSize() {
    static const int32_t largest = std::max({kWaveFormatBytes, kWaveExtensibleBytes, kMpegLayer3FormatBytes});
    return largest;
}

kvAudioFileFormat* kvAudioFileFormat::CreateFormat(int32_t kind) {
    switch (kind) {
    case kvAudioKindRaw:
        return new kvAudioFileFormat();
    case kvAudioKindWave:
        return new kvAudioFileFormat_WAVE();
    case kvAudioKindAiff:
        return new kvAudioFileFormat_AIFF();
    case kvAudioKindMpeg: {
        auto factory = mpegFactory.load();
        return factory ? factory() : nullptr;
    }
    default:
        return nullptr;
    }
}

kvAudioFileFormat* kvAudioFileFormat::FormatForName(const char* path) {
    for (int32_t kind : {kvAudioKindWave, kvAudioKindAiff, kvAudioKindMpeg, kvAudioKindRaw}) {
        std::unique_ptr<kvAudioFileFormat> f(CreateFormat(kind));
        if (f && f->AcceptsName(path))
            return f.release();
    }
    return nullptr;
}

bool kvAudioFileFormat::AcceptsName(const char* path) const {
    return HasExtension(path, ".RAW");
}

kvAudioFileFormat* kvAudioFileFormat::ProbeFormat(kvFile& f) {
    // Raw comes last and goes by name alone, so a file called .RAW that opens as WAVE is still
    // taken as WAVE.
    for (int32_t kind : {kvAudioKindWave, kvAudioKindAiff, kvAudioKindMpeg, kvAudioKindRaw}) {
        std::unique_ptr<kvAudioFileFormat> candidate(CreateFormat(kind));
        if (candidate && candidate->Probe(f))
            return candidate.release();
    }
    return nullptr;
}

bool kvAudioFileFormat::Probe(kvFile& f) {
    return AcceptsName(f.GetPath().GetText());
}

// Tries a real Open on this object and closes it again, which leaves the object unbound. A
// matching extension skips the test of the first bytes but not the Open.
bool kvAudioFileFormat::ProbeHeader(kvFile& f, const char* magic) {
    const bool wasOpen = f.IsOpen();
    if (!wasOpen && !f.OpenRead())
        return false;
    const int32_t position = f.Tell();
    bool accepted = AcceptsName(f.GetPath().GetText());
    if (!accepted) {
        char head[4] = {};
        accepted = f.SeekAbsolute(0) && f.Read(head, 4) == 4 && std::memcmp(head, magic, 4) == 0;
    }
    accepted = accepted && f.SeekAbsolute(0) && Open(f);
    Close();
    if (wasOpen)
        f.SeekAbsolute(position);
    else
        f.Close();
    return accepted;
}

bool kvAudioFileFormat::Bind(kvFile& f, int32_t channelCount, float rate, int32_t formatWord) {
    // Written as a negated comparison, the rate test refuses NaN as well as zero and negative
    // rates.
    if (channelCount < 1 || channelCount > kMaxChannels || !(rate > 0.0f) || rate > 4294967295.0f ||
        !kvSampleConverter::Convertible(formatWord))
        return false;
    file = &f;
    channels = channelCount;
    sampleRate = rate;
    format = formatWord;
    // The low four bits of the word are the bytes per sample: 0x1002 with 2 channels gives frames
    // of 4 bytes.
    frameSize = channelCount * (formatWord & 0xF);
    frameCount = 0;
    dataOffset = f.Tell();
    // Room for at least two frames however wide they are, so the frames per pass in ReadFrames and
    // WriteFrames never come to 0.
    chunk.assign(size_t(std::max(kChunkBytes, 2 * frameSize)), 0);
    converter = std::make_unique<kvSampleConverter>(formatWord, channelCount, rate, kLibraryRate);
    streamFrame = 0;
    framesWritten = 0;
    writePlace = 0.0;
    writeLast.clear();
    return true;
}

bool kvAudioFileFormat::Create(kvFile& f, int32_t channelCount, float rate, int32_t formatWord) {
    Close();
    if (!f.IsOpen() || !Bind(f, channelCount, rate, formatWord))
        return false;
    modified = true;
    return true;
}

bool kvAudioFileFormat::Open(kvFile& f) {
    return OpenRaw(f, 2, 44100.0f, 0x1002);
}

bool kvAudioFileFormat::OpenRaw(kvFile& f, int32_t channelCount, float rate, int32_t formatWord) {
    Close();
    if (!f.IsOpen() || !Bind(f, channelCount, rate, formatWord))
        return false;
    frameCount = std::max(f.GetSize() - dataOffset, 0) / frameSize;
    return true;
}

bool kvAudioFileFormat::Close() {
    // The stream must give the file back before the pointer is cleared, and its result is taken
    // before streamFailed is reset.
    bool flushed = StopBuffering();
    streamFailed = false;
    converter.reset();
    file = nullptr;
    modified = false;
    return flushed;
}

bool kvAudioFileFormat::ContinueAtEnd() {
    if (!IsOpen() || !converter || !StopBuffering())
        return false;
    // With data at 46 and 100 frames of 4 bytes, the file must be 446 bytes long; a further chunk
    // behind the samples makes this fail.
    const int64_t end = int64_t(dataOffset) + int64_t(frameCount) * frameSize;
    if (end != file->GetSize() || !file->SeekAbsolute(int32_t(end)))
        return false;
    streamFrame = frameCount;
    // WriteFrames sets frameCount from framesWritten, so the count must start from the frames
    // already there.
    framesWritten = frameCount;
    return true;
}

int32_t kvAudioFileFormat::ReadFrames(kvAudioBuffer& buffer, int32_t count) {
    if (!IsOpen() || !converter || buffer.ChannelCount() < 1 || !(buffer.sampleRate > 0.0f))
        return 0;
    if (count < 0 || count > buffer.Capacity())
        count = buffer.Capacity();
    if (converter->TargetRate() != buffer.sampleRate)
        converter = std::make_unique<kvSampleConverter>(format, channels, sampleRate, buffer.sampleRate);
    // Frames the converter could not place before come first.
    int32_t produced = converter->DecodeFrames(buffer, nullptr, 0, 0, count);
    // File frames per buffer frame: a 22050 Hz file read at 44100 gives 0.5, so 100 missing frames
    // ask for 50. The minimum of one frame keeps the loop moving.
    const double ratio = double(sampleRate) / double(buffer.sampleRate);
    const int64_t perPass = int64_t(chunk.size()) / frameSize;
    while (produced < count && streamFrame < frameCount) {
        // The file frames the wanted frames span, so that nothing is read that the buffer cannot take.
        const int64_t want = std::min({std::max<int64_t>(int64_t(std::ceil((count - produced) * ratio)), 1), perPass,
                                       int64_t(frameCount) - streamFrame});
        // Without a stream each pass seeks to its own frame, wherever the file was left. A read
        // stream already stands there and holds the file, so no seek is made.
        if (!readBuffering && !file->SeekAbsolute(int32_t(dataOffset + streamFrame * frameSize)))
            break;
        const int32_t got = std::max(ReadBytes(chunk.data(), int32_t(want * frameSize)), 0) / frameSize;
        if (got < 1)
            break;
        streamFrame += got;
        produced += converter->DecodeFrames(buffer, chunk.data(), got * frameSize, produced, count - produced);
    }
    if (produced < count)
        produced += converter->DecodeRest(buffer, produced, count - produced);
    buffer.frameCount = produced;
    return produced;
}

// Reading and writing share one stream, so a write ends read buffering and goes straight to the
// file. A stream that takes too few bytes is remembered as failed.
int32_t kvAudioFileFormat::WriteBytes(const uint8_t* bytes, int32_t n) {
    if (readBuffering)
        StopBuffering();
    if (!writeBuffering)
        return file->Write(bytes, n);
    int32_t taken = stream.WriteWaiting(bytes, n);
    streamFailed = streamFailed || taken < n;
    return taken;
}

int32_t kvAudioFileFormat::ReadBytes(uint8_t* bytes, int32_t n) {
    if (writeBuffering)
        StopBuffering();
    return readBuffering ? stream.ReadWaiting(bytes, n) : file->Read(bytes, n);
}

// A failed buffered write stays reported until the format closes.
bool kvAudioFileFormat::StopBuffering() {
    bool ok = !streamFailed;
    // Close stands first in the condition so that the stream is closed even after an earlier
    // failure.
    if (writeBuffering || readBuffering)
        ok = stream.Close() && ok;
    writeBuffering = readBuffering = false;
    streamFailed = !ok;
    return ok;
}

// Steps through the block in fractions of its frames and interpolates between neighbours. At 22050
// into a 44100 Hz file the step is 0.5: a first block of 100 frames gives places 0 to 99, 199
// frames in all, and stops at 99.5, which needs frame 100. writePlace becomes -0.5, so the next
// block starts halfway between the kept last frame and its own first one.
int32_t kvAudioFileFormat::WriteResampled(const kvAudioBuffer& block, int32_t count) {
    const int32_t c = block.ChannelCount();
    if (int32_t(writeLast.size()) != c)
        writeLast.assign(size_t(c), 0.0f);
    const double step = double(block.sampleRate) / double(sampleRate);
    // Places start above -1 and end at count - 1 at the latest, so count / step + 1 frames are
    // enough.
    const auto most = int32_t(double(count) / step) + 2;
    kvAudioBuffer out(most, c, sampleRate);
    int32_t made = 0;
    double place = writePlace;
    while (made < most) {
        const auto i0 = int32_t(std::floor(place));
        const double frac = place - double(i0);
        // A place exactly on the last frame needs no neighbour and is still written; a fraction
        // past it waits for the next block.
        if (i0 >= count || (frac > 0.0 && i0 + 1 >= count))
            break;
        for (int32_t ch = 0; ch < c; ++ch) {
            const float* in = block.Channel(ch);
            const float x0 = i0 < 0 ? writeLast[size_t(ch)] : in[i0];
            const float x1 = frac > 0.0 ? in[i0 + 1] : x0;
            out.Channel(ch)[made] = float(x0 + (x1 - x0) * frac);
        }
        ++made;
        place += step;
    }
    writePlace = place - double(count);
    for (int32_t ch = 0; ch < c; ++ch)
        writeLast[size_t(ch)] = block.Channel(ch)[count - 1];
    out.frameCount = made;
    // The new buffer has the file's rate, so WriteFrames takes its direct path and does not come
    // back here.
    const int32_t written = made > 0 ? WriteFrames(out, made) : 0;
    // The result counts frames of the block: if 50 of 200 made frames were written for 100 block
    // frames, it is 25. A block that makes no frame counts as taken.
    return written == made ? count : int32_t(int64_t(written) * count / std::max(made, 1));
}

// Writes at the file's present position without seeking, so Create, ContinueAtEnd or a seek must
// have placed it.
int32_t kvAudioFileFormat::WriteFrames(const kvAudioBuffer& buffer, int32_t count) {
    if (!IsOpen() || !converter || buffer.ChannelCount() < 1)
        return 0;
    if (count < 0 || count > buffer.frameCount)
        count = buffer.frameCount;
    if (count < 1)
        return 0;
    if (buffer.sampleRate > 0.0f && buffer.sampleRate != sampleRate)
        return WriteResampled(buffer, count);
    const int32_t perPass = int32_t(chunk.size()) / frameSize;
    int32_t taken = 0;
    while (taken < count) {
        const int32_t n = converter->EncodeFrames(buffer, chunk.data(), std::min(count - taken, perPass) * frameSize,
                                                  taken, count - taken);
        if (n < 1)
            break;
        const int32_t written = std::max(WriteBytes(chunk.data(), n * frameSize), 0) / frameSize;
        taken += written;
        if (written < n)
            break;
    }
    framesWritten += taken;
    // This counts frames written, not the furthest frame: after a plain Open it starts from 0,
    // after ContinueAtEnd from the frames there.
    frameCount = framesWritten;
    modified = true;
    return taken;
}

bool kvAudioFileFormat::SetWriteBuffering(bool on, int32_t blockSize) {
    if (!file)
        return on && writeBuffering;
    // Turning it off returns false whatever happened; a lost write shows in the result of Close.
    if (!on) {
        if (writeBuffering)
            StopBuffering();
        return false;
    }
    if (!writeBuffering) {
        // Ends a read stream first, as the one stream object serves both directions.
        StopBuffering();
        writeBuffering = stream.OpenWrite(file, blockSize);
    }
    return writeBuffering;
}

bool kvAudioFileFormat::SetReadBuffering(bool on, int32_t blockSize) {
    if (!file)
        return on && readBuffering;
    if (!on) {
        if (readBuffering)
            StopBuffering();
        return false;
    }
    if (!readBuffering) {
        StopBuffering();
        // The stream goes on from the first frame not yet read.
        if (!file->IsOpen() || !file->SeekAbsolute(int32_t(dataOffset + streamFrame * frameSize)))
            return false;
        readBuffering = stream.OpenRead(file, blockSize);
    }
    return readBuffering;
}

// ---- WAVE

bool kvAudioFileFormat_WAVE::AcceptsName(const char* path) const {
    return HasExtension(path, ".WAV");
}

bool kvAudioFileFormat_WAVE::Create(kvFile& f, int32_t channelCount, float rate, int32_t formatWord) {
    Close();
    int32_t word = formatWord | kLittleEndian;
    // Readers take 8-bit WAVE samples as unsigned: signed bytes would not come back.
    if ((word & 0xF) == 1 && (word & kTypeMask) == kTypeSigned)
        word |= kTypeUnsigned;
    // The base Create calls Close, which resolves to the WAVE one and resets chunks, so the chunk
    // file is made after it.
    if (!kvAudioFileFormat::Create(f, channelCount, rate, word))
        return false;
    chunks = std::make_unique<kvChunkFile>(f);
    riff = ChunkInfo{};
    riff.formType = FourCC("WAVE");
    riff.flags = kChunkLittleEndian;
    fmt = ChunkInfo{};
    fmt.id = FourCC("fmt ");
    fmt.flags = kChunkLittleEndian;
    data = ChunkInfo{};
    data.id = FourCC("data");
    data.flags = kChunkLittleEndian;
    uint8_t rec[18] = {};
    int32_t bytes = word & 0xF;
    PutLE16(rec, (word & kTypeMask) == kTypeFloat ? 3 : 1);
    PutLE16(rec + 2, uint32_t(channelCount));
    PutLE32(rec + 4, uint32_t(std::llround(rate)));
    PutLE32(rec + 8, uint32_t(std::min<double>(std::llround(double(frameSize) * rate), 4294967295.0)));
    PutLE16(rec + 12, uint32_t(frameSize));
    PutLE16(rec + 14, uint32_t(bytes * 8));
    // The form and the data chunk stay open here; Close ascends from them once the samples are
    // written and their sizes known.
    bool ok = chunks->CreateChunk(&riff, kCreateRiff) == kChunkOk && chunks->CreateChunk(&fmt, 0) == kChunkOk &&
              chunks->WriteData(rec, 18) == 18 && chunks->Ascend(&fmt) == kChunkOk &&
              chunks->CreateChunk(&data, 0) == kChunkOk;
    if (!ok) {
        Close();
        return false;
    }
    // Bind took the place before the header; the samples start behind it, at 46 when the file was
    // written from 0.
    dataOffset = f.Tell();
    modified = true;
    return true;
}

bool kvAudioFileFormat_WAVE::Open(kvFile& f) {
    Close();
    if (!f.IsOpen())
        return false;
    chunks = std::make_unique<kvChunkFile>(f);
    riff = ChunkInfo{};
    riff.formType = FourCC("WAVE");
    riff.flags = kChunkLittleEndian;
    fmt = ChunkInfo{};
    fmt.id = FourCC("fmt ");
    fmt.flags = kChunkLittleEndian;
    data = ChunkInfo{};
    data.id = FourCC("data");
    data.flags = kChunkLittleEndian;
    uint8_t rec[40] = {};
    bool ok = chunks->Descend(&riff, nullptr, kFindRiff) == kChunkOk &&
              chunks->Descend(&fmt, &riff, kFindChunk) == kChunkOk && fmt.size >= 16;
    int32_t recBytes = ok ? int32_t(std::min<uint32_t>(fmt.size, 40)) : 0;
    ok = ok && chunks->ReadData(rec, recBytes) == recBytes;
    int32_t word = -1;
    uint16_t channelCount = LE16(rec + 2), align = LE16(rec + 12), bits = LE16(rec + 14);
    uint32_t rate = LE32(rec + 4);
    if (ok) {
        uint16_t tag = LE16(rec);
        if (tag == 0xFFFE && recBytes >= 40) {
            // The sub-format identifier {0000000X-0000-0010-8000-00AA00389B71}: X 0 or 1 PCM, 3 float.
            static const uint8_t rest[15] = {0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
            const uint8_t* guid = rec + 24;
            tag = 0;
            if (std::memcmp(guid + 1, rest, sizeof rest) == 0)
                tag = guid[0] == 3 ? 3 : guid[0] <= 1 ? 1 : 0;
        }
        // A tag that is neither leaves the word at -1, and the file is refused. In the check
        // below, 2 channels of 16 bits need an alignment of 4.
        if (tag == 1)
            word = SampleWord(kLittleEndian | (bits == 8 ? kTypeUnsigned : kTypeSigned), bits);
        else if (tag == 3)
            word = SampleWord(kLittleEndian | kTypeFloat, bits);
        // The frame layout must be what the channels and sample size make.
        ok = word >= 0 && align == channelCount * (bits / 8);
    }
    if (ok) {
        chunks->Ascend(&fmt);
        // Back to the first chunk after the 4-byte form type, so data is found even when it stands
        // ahead of fmt.
        chunks->SeekTo(int32_t(riff.dataOffset) + 4);
        ok = chunks->Descend(&data, &riff, kFindChunk) == kChunkOk;
    }
    if (ok) {
        int32_t here = f.Tell();
        ok = Bind(f, channelCount, float(rate), word);
        dataOffset = here;
        frameCount = ok ? int32_t(data.size / uint32_t(frameSize)) : 0;
    }
    if (!ok) {
        Close();
        return false;
    }
    return true;
}

// A written file is complete only when its samples and both chunk sizes reached it.
bool kvAudioFileFormat_WAVE::Close() {
    bool ok = true;
    if (chunks) {
        // The samples must be in the file, and the file back from the stream, before the chunk
        // sizes are written.
        ok = StopBuffering();
        if (data.flags & kChunkWritten) {
            // The inner chunk ends before the form that contains it. Each step stands ahead of ok
            // in its condition, so one failure does not keep the next from running.
            ok = chunks->Ascend(&data) == kChunkOk && ok;
            ok = chunks->Ascend(&riff) == kChunkOk && ok;
            frameCount = frameSize > 0 ? int32_t(data.size / uint32_t(frameSize)) : 0;
        }
        chunks.reset();
    }
    return kvAudioFileFormat::Close() && ok;
}

bool kvAudioFileFormat_WAVE::ContinueAtEnd() {
    // An odd data chunk ends in a pad byte that frames would follow.
    if (!chunks || (data.size & 1) || !kvAudioFileFormat::ContinueAtEnd())
        return false;
    // Close fills in sizes only for chunks marked written; these were found, not created, so the
    // marks are set here.
    data.flags |= kChunkWritten;
    riff.flags |= kChunkWritten;
    return true;
}

// ---- AIFF

bool kvAudioFileFormat_AIFF::AcceptsName(const char* path) const {
    return HasExtension(path, ".AIF") || HasExtension(path, ".AIFF");
}

// Writes a big-endian exponent with bias 16383, then the mantissa with its leading 1 stored. 44100
// has its top bit at 15, so the exponent is 16398 (0x400E) and the mantissa is 44100 shifted left
// by 16, 0xAC440000. Fractions of a hertz are dropped.
void kvAudioFileFormat_AIFF::WriteRate80(float rate, uint8_t out[10]) {
    std::memset(out, 0, 10);
    double r = rate;
    // NaN and rates up to 1 become 1, and the upper limit keeps the conversion to 32 bits defined.
    uint32_t n = !(r > 1.0) ? 1 : r >= 4294967295.0 ? 0xFFFFFFFFu : uint32_t(r);
    if (n <= 1) {
        out[0] = 0x3F;
        out[1] = 0xFF;
        out[2] = 0x80;
        return;
    }
    if (n > 0x3FFFFFFF) {
        out[0] = 0x40;
        out[1] = 0x1D;
        out[2] = 0x80;
        return;
    }
    int k = 31;
    while (!(n & (1u << k)))
        --k;
    uint32_t exponent = 16383 + uint32_t(k);
    uint32_t mantissa = n << (31 - k);
    kvSampleConverter::ScatterBytes(out, exponent, 2, false);
    kvSampleConverter::ScatterBytes(out + 2, mantissa, 4, false);
}

// Undoes WriteRate80 in whole hertz: for 44100 the second byte is 14, and the mantissa goes right
// by 1 and then by 15, 16 in all. A negative number gives 0, which Bind refuses.
uint32_t kvAudioFileFormat_AIFF::ReadRate80(const uint8_t in[10]) {
    if (in[0] & 0x80)
        return 0;
    if (in[0] == 0x40) {
        if (in[1] < 29)
            return (uint32_t(kvSampleConverter::GatherBytes(in + 2, 4, false)) >> 1) >> (29 - in[1]);
        return 800000000;
    }
    if (in[0] >= 0x41)
        return 67108864;
    return 1;
}

bool kvAudioFileFormat_AIFF::Create(kvFile& f, int32_t channelCount, float rate, int32_t formatWord) {
    Close();
    // Only the sample size of the caller's word counts; its type and byte order are replaced.
    int32_t bytes = formatWord & 0xF;
    int32_t word = bytes == 1 ? 0x0101 : bytes;
    if (!kvAudioFileFormat::Create(f, channelCount, rate, word))
        return false;
    chunks = std::make_unique<kvChunkFile>(f);
    form = ChunkInfo{};
    form.id = FourCC("FORM");
    comm = ChunkInfo{};
    comm.id = FourCC("COMM");
    ssnd = ChunkInfo{};
    ssnd.id = FourCC("SSND");
    uint8_t rate80[10];
    WriteRate80(rate, rate80);
    bool ok = chunks->CreateChunk(&form, 0) == kChunkOk && chunks->WriteData("AIFF", 4) == 4 &&
              chunks->CreateChunk(&comm, 0) == kChunkOk && chunks->WriteU16(uint16_t(channelCount));
    // Close returns to this place to write the frame count, which goes out as 0 for now.
    frameCountPos = chunks->Tell();
    ok = ok && chunks->WriteU32(0) && chunks->WriteU16(uint16_t(bytes * 8)) && chunks->WriteData(rate80, 10) == 10 &&
         chunks->Ascend(&comm) == kChunkOk && chunks->CreateChunk(&ssnd, 0) == kChunkOk && chunks->WriteU32(0) &&
         chunks->WriteU32(0);
    if (!ok) {
        Close();
        return false;
    }
    dataOffset = f.Tell();
    modified = true;
    return true;
}

bool kvAudioFileFormat_AIFF::Open(kvFile& f) {
    Close();
    if (!f.IsOpen())
        return false;
    chunks = std::make_unique<kvChunkFile>(f);
    form = ChunkInfo{};
    form.id = FourCC("FORM");
    comm = ChunkInfo{};
    comm.id = FourCC("COMM");
    ssnd = ChunkInfo{};
    ssnd.id = FourCC("SSND");
    uint8_t type[4] = {};
    uint16_t channelCount = 0, bits = 0;
    uint32_t frames = 0, skip = 0;
    uint8_t rate80[10] = {};
    // The 18 bytes of COMM are 2 for channels, 4 for frames, 2 for bits and 10 for the rate.
    bool ok = chunks->Descend(&form, nullptr, kFindChunk) == kChunkOk && chunks->ReadData(type, 4) == 4 &&
              std::memcmp(type, "AIFF", 4) == 0 && chunks->Descend(&comm, &form, kFindChunk) == kChunkOk &&
              comm.size >= 18 && chunks->ReadU16(channelCount);
    frameCountPos = chunks->Tell();
    ok = ok && chunks->ReadU32(frames) && chunks->ReadU16(bits) && chunks->ReadData(rate80, 10) == 10;
    // 1-byte samples are unsigned, every other size signed.
    int32_t word = SampleWord(bits == 8 ? kTypeUnsigned : kTypeSigned, bits);
    ok = ok && word >= 0;
    if (ok) {
        chunks->Ascend(&comm);
        chunks->SeekTo(int32_t(form.dataOffset) + 4);
        // The two reads step over the 8 bytes ahead of the samples; the size test also keeps the
        // subtraction of 8 below from wrapping.
        ok = chunks->Descend(&ssnd, &form, kFindChunk) == kChunkOk && ssnd.size >= 8 && chunks->ReadU32(skip) &&
             chunks->ReadU32(skip);
    }
    if (ok) {
        int32_t here = f.Tell();
        ok = Bind(f, channelCount, float(ReadRate80(rate80)), word);
        dataOffset = here;
        // Never more frames than the sound data holds.
        frameCount = ok ? int32_t(std::min<uint32_t>(frames, (ssnd.size - 8) / uint32_t(frameSize))) : 0;
    }
    if (!ok) {
        Close();
        return false;
    }
    return true;
}

// As for WAVE, and the frame count in COMM too.
bool kvAudioFileFormat_AIFF::Close() {
    bool ok = true;
    if (chunks) {
        ok = StopBuffering();
        if (ssnd.flags & kChunkWritten) {
            ok = chunks->Ascend(&ssnd) == kChunkOk && ok;
            ok = chunks->Ascend(&form) == kChunkOk && ok;
            // After ContinueAtEnd with no frame written, the count in the file is left as it was.
            if (modified) {
                frameCount = frameSize > 0 ? int32_t((ssnd.size - 8) / uint32_t(frameSize)) : 0;
                ok = chunks->SeekTo(frameCountPos) && chunks->WriteU32(uint32_t(frameCount)) && ok;
            }
        }
        chunks.reset();
    }
    return kvAudioFileFormat::Close() && ok;
}

bool kvAudioFileFormat_AIFF::ContinueAtEnd() {
    // An odd chunk is refused here too because of its pad byte. The 8 bytes ahead of the samples
    // do not change whether the size is odd.
    if (!chunks || (ssnd.size & 1) || !kvAudioFileFormat::ContinueAtEnd())
        return false;
    ssnd.flags |= kChunkWritten;
    form.flags |= kChunkWritten;
    return true;
}

// Moves from where the file itself stands, not from streamFrame, so the stream has to be stopped
// before Tell. A target inside the header is accepted and counts as frame 0 for reading.
bool kvAudioFileFormat::SeekFrames(int32_t frames) {
    if (!IsOpen() || !converter || !StopBuffering())
        return false;
    const int64_t target = int64_t(file->Tell()) + int64_t(frames) * frameSize;
    if (target < 0 || target > INT32_MAX || !file->SeekAbsolute(int32_t(target)))
        return false;
    streamFrame = frameSize > 0 ? std::max<int64_t>(0, (target - dataOffset) / frameSize) : 0;
    // What the reading converter still held belongs to the old place.
    converter = std::make_unique<kvSampleConverter>(format, channels, sampleRate, converter->TargetRate());
    return true;
}

// A frame past the end is accepted; ReadFrames then reads nothing from the file.
bool kvAudioFileFormat::SeekToFrame(int32_t frame) {
    if (!IsOpen() || !converter || !StopBuffering())
        return false;
    const int64_t target = int64_t(dataOffset) + int64_t(frame) * frameSize;
    if (frame < 0 || target > INT32_MAX || !file->SeekAbsolute(int32_t(target)))
        return false;
    streamFrame = frame;
    converter = std::make_unique<kvSampleConverter>(format, channels, sampleRate, converter->TargetRate());
    return true;
}

// Buffering ends first so that waiting writes cannot lengthen the file after the cut. 100 frames
// of 4 bytes leave 400 bytes in all, and frameCount is not changed.
bool kvAudioFileFormat::TruncateFrames(int32_t frames) {
    if (!IsOpen() || !StopBuffering())
        return false;
    const int64_t size = int64_t(frames) * frameSize;
    return frames >= 0 && size <= INT32_MAX && file->Truncate(int32_t(size));
}

// The content decides before the name: a RIFF file that is not WAVE is unknown even when called
// .WAV, and the extension counts only when neither RIFF nor FORM opens the file.
int32_t kvAudioFileFormat::DetectAudioKind(kvFile& f) {
    const bool wasOpen = f.IsOpen();
    if (!wasOpen && !f.OpenRead())
        return kUnknownAudioKind;
    const int32_t position = f.Tell();
    int32_t kind = kUnknownAudioKind;
    uint8_t head[12] = {};
    // Files under 8 bytes stay unknown whatever their name. With 8 to 11 bytes the form type is
    // incomplete, so RIFF or FORM is unknown too.
    if (f.GetSize() >= 8 && f.SeekAbsolute(0) && f.Read(head, 12) >= 8) {
        if (std::memcmp(head, "FORM", 4) == 0)
            kind = std::memcmp(head + 8, "AIFF", 4) == 0 ? kvAudioKindAiff : kUnknownAudioKind;
        else if (std::memcmp(head, "RIFF", 4) == 0)
            kind = std::memcmp(head + 8, "WAVE", 4) == 0 ? kvAudioKindWave : kUnknownAudioKind;
        else {
            std::string ext = ExtensionPart(f.GetPath().GetText()).GetText();
            for (char& ch : ext)
                ch = char(std::toupper(static_cast<unsigned char>(ch)));
            kind = ext == ".WAV"                     ? kvAudioKindWave
                   : ext == ".AIF" || ext == ".AIFF" ? kvAudioKindAiff
                   : ext == ".MP3"                   ? kvAudioKindMpeg
                   : ext == ".RAW"                   ? kvAudioKindRaw
                                                     : kUnknownAudioKind;
        }
    }
    if (wasOpen)
        f.SeekAbsolute(position);
    else
        f.Close();
    return kind;
}

} // namespace kvLib
