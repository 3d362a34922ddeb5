/*
 * Carries one audio file through its life: an open call closes whatever was open, opens the file,
 * has a format object made or picked by probing, and lets that object write or read the header.
 * From then on reads, writes and seeks go to the format object; while it is null they answer false
 * or 0. Times in milliseconds are turned into frames at the open format's own rate.
 */
#include "audio/kvAudioFile.h"

#include <cmath>

namespace {

uint32_t ChunkCodeOf(int32_t kind) {
    if (kind == kvLib::kvAudioKindWave)
        return kvLib::kvFourCC('W', 'A', 'V', 'E');
    if (kind == kvLib::kvAudioKindAiff)
        return kvLib::kvFourCC('A', 'I', 'F', 'F');
    return kvLib::kvFourCC('?', '?', '?', '?');
}

} // namespace

kvAudioFile::kvAudioFile() : file("") {}

kvAudioFile::kvAudioFile(const char* path) : file(path) {}

kvAudioFile::kvAudioFile(const kvLib::kvFile& f) : file(f) {}

kvAudioFile::~kvAudioFile() {
    Close();
}

bool kvAudioFile::Create(int32_t kind, int32_t channels, float sampleRate, int32_t sampleFormat) {
    Close();
    if (!file.Create(kvLib::kvFourCC('?', '?', '?', '?'), ChunkCodeOf(kind)))
        return false;
    format.reset(kvLib::kvAudioFileFormat::CreateFormat(kind));
    if (!format)
        return false;
    if (!format->Create(file, channels, sampleRate, sampleFormat)) {
        format.reset();
        return false;
    }
    return true;
}

bool kvAudioFile::OpenRead() {
    Close();
    if (!file.Exists() || !file.OpenRead())
        return false;
    file.SeekAbsolute(0);
    format.reset(kvLib::kvAudioFileFormat::ProbeFormat(file));
    if (!format)
        return false;
    if (!format->Open(file)) {
        format.reset();
        return false;
    }
    return true;
}

bool kvAudioFile::OpenAudioReadWrite() {
    Close();
    if (!file.Exists() || !file.OpenReadWrite())
        return false;
    file.SeekAbsolute(0);
    format.reset(kvLib::kvAudioFileFormat::ProbeFormat(file));
    if (!format || !format->Open(file) || !format->ContinueAtEnd()) {
        Close();
        return false;
    }
    return true;
}

int32_t kvAudioFile::ReadFrames(kvLib::kvAudioBuffer& block, int32_t frames) {
    return format ? format->ReadFrames(block, frames) : 0;
}

int32_t kvAudioFile::WriteFrames(const kvLib::kvAudioBuffer& block, int32_t frames) {
    return format ? format->WriteFrames(block, frames) : 0;
}

bool kvAudioFile::EnableBuffering(bool on, int32_t blockSize) {
    return format && format->SetWriteBuffering(on, blockSize);
}

bool kvAudioFile::EnableReadBuffering(bool on, int32_t blockSize) {
    return format && format->SetReadBuffering(on, blockSize);
}

bool kvAudioFile::Close() {
    bool result = false;
    if (format) {
        // The format has to finish while the file is still open: the MPEG one, for example, writes
        // the encoder's last bytes here.
        result = format->Close();
        format.reset();
    }
    // file.Close() stands first so that it runs even when the format failed; with the operands
    // swapped the file would stay open.
    return file.Close() && result;
}

bool kvAudioFile::CloseAndDelete() {
    bool result = Close();
    file.Delete();
    return result;
}

void kvAudioFile::SetPath(const char* path) {
    // The format works through the file member, so it has to be gone before that member is
    // replaced.
    Close();
    file = kvLib::kvFile(path);
}

namespace {

// Rounded to the nearest frame: 20 ms at 11025 Hz are 220.5 frames, so 221. A negative time gives
// a negative count, for relative seeks backwards.
int32_t FramesOfMs(float rate, int32_t ms) {
    return int32_t(std::lround(double(rate) * double(ms) / 1000.0));
}

} // namespace

bool kvAudioFile::OpenRawAudio(int32_t channels, float sampleRate, int32_t sampleFormat) {
    Close();
    if (!file.Exists() || !file.OpenRead() || !file.SeekAbsolute(0))
        return false;
    format.reset(kvLib::kvAudioFileFormat::CreateFormat(kvLib::kvAudioKindRaw));
    if (format && format->OpenRaw(file, channels, sampleRate, sampleFormat))
        return true;
    format.reset();
    file.Close();
    return false;
}

int32_t kvAudioFile::FrameCount(float rate) const {
    if (!format)
        return 0;
    const int32_t frames = format->GetFrameCount();
    // Written as negations so that a NaN rate, too, falls back to the file's own count.
    if (!(rate > 0.0f) || !(format->GetSampleRate() > 0.0f))
        return frames;
    // 1000 frames at 48000 Hz asked for at 44100 Hz are 918.75, answered as 918.
    return int32_t(double(frames) * (double(rate) / double(format->GetSampleRate())));
}

int32_t kvAudioFile::DurationMs() const {
    if (!format || !(format->GetSampleRate() > 0.0f))
        return 0;
    return int32_t(std::lround(double(format->GetFrameCount()) * 1000.0 / double(format->GetSampleRate())));
}

bool kvAudioFile::SeekMs(int32_t ms) {
    return format && format->SeekFrames(FramesOfMs(format->GetSampleRate(), ms));
}

bool kvAudioFile::SeekToMs(int32_t ms) {
    return format && format->SeekToFrame(FramesOfMs(format->GetSampleRate(), ms));
}

bool kvAudioFile::CopyFileFrom(kvLib::kvFile& source, kvLib::kvCopyProgress progress, void* user) {
    return source.Exists() && file.CopyFrom(source, progress, user);
}

bool kvAudioFile::AppendAudioFrom(kvAudioFile& source, kvLib::kvCopyProgress progress, void* user) {
    constexpr int32_t kStepFrames = 4096;
    constexpr int32_t kPercents = 100;
    bool ok = OpenAudioReadWrite() && source.OpenAudio();
    // Counted at this file's rate, which the frames read are converted to.
    const int32_t total = ok ? source.FrameCount(SampleRate()) : 0;
    // Under 100 frames the step is 0, which turns progress off below and keeps the division by it
    // from running.
    const int32_t percentStep = total / kPercents;
    kvLib::kvAudioBuffer block(kStepFrames, std::max(Channels(), 1), SampleRate());
    int32_t done = 0, shown = 0;
    while (ok && done < total) {
        const int32_t read = source.ReadFrames(block, std::min(kStepFrames, total - done));
        // A source that ends before its counted length stops the copy without making it fail,
        // unlike a short write.
        if (read < 1)
            break;
        const int32_t before = done;
        done += read;
        if (WriteFrames(block, read) < read)
            ok = false;
        else if (progress && percentStep > 0 && shown < before) {
            // A block moves the progress on by one step at most. With 1,000,000 frames the step is
            // 10,000: the second block finds 4096 frames done before it and reports 1, the fourth
            // finds 12,288 and reports 2.
            shown += percentStep;
            ok = progress(shown / percentStep, user) != 0;
        }
    }
    source.Close();
    // Close stands first so that this file is finished and closed even after a failure.
    return Close() && ok;
}
