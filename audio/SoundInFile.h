#pragma once
// A capture device that plays an audio file instead of a microphone: its worker reads the file block by block
// and hands each block to the listeners, as fast as they take them or paced by the clock.

#include "Tutorio/SoundIn.h"
#include "Tutorio/kvThread.h"
#include "audio/kvAudioFile.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kvLib {

class SoundInFile : public SoundIn {
public:
    static constexpr const char* kNonRealTime = "WaveFile - NonRealTime";
    static constexpr const char* kRealTime = "WaveFile - RealTime";
    static constexpr int32_t kNonRealTimeFrames = 4096;
    static constexpr int32_t kRealTimeFrames = 512;
    static constexpr int32_t kReadBlockBytes = 0x8000;

    SoundInFile(intptr_t owner, const char* path);
    ~SoundInFile() override;

    bool SetRate(float rate) override;
    bool Close() override;
    bool Start() override;
    bool Stop() override;
    int GetDevices(std::vector<std::string>& names) override;

    int32_t FramesPerBlock() const { return framesPerBlock; }

private:
    static int32_t WorkerBody(void* self);
    void Run();

    kvThread worker;
    kvAudioFile file;
    kvAudioBuffer block;
    int32_t framesPerBlock = kNonRealTimeFrames;
    bool realTime = false;
};

} // namespace kvLib
