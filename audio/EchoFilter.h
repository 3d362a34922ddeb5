#pragma once
// Echo cancelling: a two-channel signal (the microphone and the played reference) through an echo canceller,
// one cleaned channel out. EchoFilter is the abstract filter; EchoFilter_IZotopeVST hosts the effect plug-in
// "DeEcho.dll" through the effect interface of VstEffect.h.

#include "Platform/Win32/WinTypes.h"
#include "Tutorio/kvINIFile.h"
#include "Tutorio/kvMutex.h"
#include "audio/VstEffect.h"
#include "audio/kvAudioFile.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace kvLib {

class EchoFilter {
public:
    EchoFilter() = default;
    virtual ~EchoFilter() = default;
    EchoFilter(const EchoFilter&) = delete;
    EchoFilter& operator=(const EchoFilter&) = delete;

    virtual bool IsEnabled() const { return enabled != 0; }
    virtual bool Enable(bool) { return false; }
    virtual void SetRecording(bool) {}
    virtual bool Init(int32_t) { return true; }
    virtual bool Shutdown() { return true; }
    virtual float GetParameter(int32_t) { return 0.0f; }
    virtual void SetParameter(int32_t, float) {}
    virtual int32_t GetLatency() { return 0; }
    virtual bool IsPriming() { return false; }
    virtual int32_t GetPrimingBlock() { return 1; }
    virtual int32_t GetBlockSize() { return 1024; }
    virtual int32_t Prime(const float*, const float*, int32_t) { return 0; }
    virtual int32_t Process(const float*, const float*, int32_t) { return 0; }
    virtual int32_t GetAvailable() { return 0; }
    virtual int32_t ReadOutput(float*, int32_t) { return 0; }
    virtual int32_t ReadOutputBlock(kvAudioBuffer&) { return 0; }
    virtual int32_t ReadOutputDual(float*, float*, int32_t) { return 0; }
    virtual int32_t ReadOutputInterleaved(float*, int32_t, int32_t) { return 0; }

    float SampleRate() const { return sampleRate; }
    void SetSampleRate(float rate) { sampleRate = rate; }

protected:
    uint8_t enabled = 0;
    float sampleRate = 44100.0f;
};

// Parameter ids: 0-6 the effect's parameters, -1 the processing block size.
constexpr int32_t kEchoBlockSizeParameter = -1;
constexpr int32_t kEchoParameterCount = 7;

// The parameter that switches the effect on; the others lie within 0 to 1.
constexpr int32_t kEchoEnabledParameter = 5;
// The largest block the effect is given, in frames.
constexpr int32_t kMaxEchoBlockSize = 1 << 16;

// The settings of one instrument from "iZotope.dat": the block size, the seven parameters and the path of the
// recordings, each key keeping the value it had when absent, not a number or (the block size) outside its range.
struct EchoSettings {
    int32_t blockSize = 4096;
    float parameters[kEchoParameterCount] = {0.25f, 1.0f, 0.5f, 0.5f, 0.25f, 1.0f, 0.75f};
    int32_t fftSize = 100;
    std::string recordingPath;
};
void ReadEchoSettings(const kvINIFile& file, int32_t instrument, EchoSettings& settings);
// Parameter 6 for an FFT size of the settings: i / 6 for the first of {6, 12, 25, 50, 100, 200, 400} that is
// at least the size, 1.0 above 400.
float EchoFftParameter(int32_t fftSize);

class EchoFilter_IZotopeVST : public EchoFilter {
public:
    static constexpr const char* kModuleName = "DeEcho.dll";

    EchoFilter_IZotopeVST();
    // Loads the given plug-in module instead.
    explicit EchoFilter_IZotopeVST(std::string moduleName);
    ~EchoFilter_IZotopeVST() override;

    bool Enable(bool on) override;
    void SetRecording(bool on) override;
    bool Init(int32_t instrument) override;
    bool Shutdown() override;
    float GetParameter(int32_t id) override;
    void SetParameter(int32_t id, float value) override;
    int32_t GetLatency() override { return latency; }
    bool IsPriming() override { return framesFed < latency; }
    int32_t GetPrimingBlock() override { return std::min(latency, blockSize); }
    int32_t GetBlockSize() override { return blockSize; }
    int32_t Prime(const float* input0, const float* input1, int32_t frames) override;
    int32_t Process(const float* input0, const float* input1, int32_t frames) override;
    int32_t GetAvailable() override { return static_cast<int32_t>(output.size()); }
    int32_t ReadOutput(float* destination, int32_t maximum) override;
    int32_t ReadOutputBlock(kvAudioBuffer& block) override;
    int32_t ReadOutputDual(float* destination0, float* destination1, int32_t maximum) override;
    int32_t ReadOutputInterleaved(float* destination, int32_t maximum, int32_t channels) override;

    bool IsInitialised() const { return initialised != 0; }

private:
    static intptr_t HostCallback(VstEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                 float opt);
    bool LoadPlugIn();
    void ReadSettings();
    intptr_t Dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);
    // Runs the effect on frames, leaving the output in the two output arrays; false when the block is too long.
    bool Run(const float* input0, const float* input1, int32_t frames);

    std::string moduleName;
    VstEffect* effect = nullptr;
    HMODULE module = nullptr;
    int32_t instrument = 0;
    float effectSampleRate = 44100.0f;
    int32_t framesFed = 0;
    float parameters[kEchoParameterCount] = {0.25f, 1.0f, 0.5f, 0.5f, 0.25f, 1.0f, 0.75f};
    int32_t fftSize = 100;
    int32_t maximumBlock = 4096;
    int32_t blockSize = 4096;
    int32_t latency = 0;
    std::vector<float> output0;
    std::vector<float> output1;
    kvMutex recordingLock;
    std::string recordingPath;
    std::unique_ptr<kvAudioFile> recording;
    std::unique_ptr<kvAudioFile> rawRecording;
    uint8_t recordingOn = 0;
    std::deque<float> output;
    uint8_t initialised = 0;
};

std::unique_ptr<EchoFilter_IZotopeVST> CreateEchoFilter();

} // namespace kvLib
