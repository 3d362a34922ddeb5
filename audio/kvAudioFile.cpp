#include "audio/kvAudioFile.h"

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
        result = format->Close();
        format.reset();
    }
    return file.Close() && result;
}

bool kvAudioFile::CloseAndDelete() {
    bool result = Close();
    file.Delete();
    return result;
}

void kvAudioFile::SetPath(const char* path) {
    Close();
    file = kvLib::kvFile(path);
}
