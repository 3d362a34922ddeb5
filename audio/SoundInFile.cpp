#include "audio/SoundInFile.h"

#include "Tutorio/kvClock.h"
#include "audio/PitchRecAnalyze.h"

namespace kvLib {

SoundInFile::SoundInFile(intptr_t ownerValue, const char* path)
    : SoundIn(ownerValue), file(path), block(0, 2, 44100.0f) {}

SoundInFile::~SoundInFile() {
    Stop();
    file.Close();
}

bool SoundInFile::SetRate(float rate) {
    sampleRate = rate;
    return true;
}

bool SoundInFile::Close() {
    return Stop();
}

bool SoundInFile::Start() {
    std::string name = GetDeviceName();
    if (name.empty())
        return false;
    // Started is what this answers: a short file may be read to its end before the answer is given.
    if (!IsRunning()) {
        // The worker of a file that ended on its own may still be finishing.
        worker.StopAndWait();
        realTime = name != kNonRealTime;
        framesPerBlock = realTime ? kRealTimeFrames : kNonRealTimeFrames;
        float rate = sampleRate > 0.0f ? sampleRate.load() : 44100.0f;
        block.Resize(framesPerBlock, channels, rate);
        // The running flag goes up before the worker starts: a file that fails at once clears it from the
        // worker, and nothing may set it again after that.
        SoundIn::Start();
        if (!worker.Start(&SoundInFile::WorkerBody, this)) {
            SetRunning(false);
            return false;
        }
    }
    return true;
}

bool SoundInFile::Stop() {
    SoundIn::Stop();
    worker.StopAndWait();
    return !IsRunning();
}

int SoundInFile::GetDevices(std::vector<std::string>& names) {
    names.clear();
    names.emplace_back(kNonRealTime);
    names.emplace_back(kRealTime);
    return 2;
}

int32_t SoundInFile::WorkerBody(void* self) {
    static_cast<SoundInFile*>(self)->Run();
    return 0;
}

void SoundInFile::Run() {
    if (!file.OpenRead()) {
        file.Close();
        SetRunning(false);
        return;
    }
    // The disk is read ahead on the stream's own thread (a memory file is read directly).
    file.EnableReadBuffering(true, kReadBlockBytes);
    // Block times count the frames delivered from the start: a block's length in whole milliseconds would drift
    // (512 frames are 11.6 ms, not 12).
    const int64_t start = GetMilliseconds();
    int64_t delivered = 0;
    auto timeOf = [&](int64_t frames) { return start + FramesToMs(frames, block.sampleRate); };
    int64_t wait = 0;
    for (;;) {
        if (worker.WaitStop(static_cast<int32_t>(wait)))
            break;
        if (!IsRunning())
            continue;
        int32_t read = file.ReadFrames(block, framesPerBlock);
        if (read > 0) {
            block.timeStamp = static_cast<int32_t>(timeOf(delivered));
            block.frameCount = read;
            ConditionBlock(block);
            NotifyListeners(block);
            delivered += read;
            wait = realTime ? std::max<int64_t>(0, timeOf(delivered) - GetMilliseconds()) : 0;
            continue;
        }
        block.timeStamp = static_cast<int32_t>(timeOf(delivered));
        block.frameCount = framesPerBlock;
        block.Fill(0.0f);
        NotifyListeners(block);
        break;
    }
    file.Close();
    SetRunning(false);
}

} // namespace kvLib
