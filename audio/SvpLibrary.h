#pragma once
// One analyzer's binding to the outside pitch-analysis library, loaded by name (the build for the processor's
// features first) with its functions looked up by name, and the one estimator or detector made through it.

#include "Platform/Win32/WinTypes.h"
#include "audio/SvpRecords.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class SvpLibrary {
public:
    // The module names tried in order, the processor-specific builds first.
    static std::vector<std::string> ModuleNames();

    SvpLibrary();
    // Tries the given module names instead (a list that finds nothing leaves the binding without a library).
    explicit SvpLibrary(const std::vector<std::string>& names);
    ~SvpLibrary();
    SvpLibrary(const SvpLibrary&) = delete;
    SvpLibrary& operator=(const SvpLibrary&) = delete;

    bool IsLoaded() const { return module != nullptr; }
    bool HasInstance() const { return handle != nullptr; }

    bool InitF0Estimate(int32_t windowSize, int32_t fftOver, int32_t sampleRate, double oversamp, int32_t type,
                        const double (&values)[7]);
    bool InitPitchPerc(int32_t windowSize, int32_t fftOver, int32_t sampleRate, const double (&first)[7],
                       const int32_t (&modes)[3], const double (&second)[6]);
    bool InitPitchPerc2(int32_t windowSize, int32_t fftOver, int32_t sampleRate, const double (&first)[7],
                        const int32_t (&modes)[3], const double (&second)[11], const std::vector<double>& partials,
                        const std::vector<double>& weights, double bandW, double comp);
    bool InitTransDetect(int32_t windowSize, int32_t fftOver, int32_t sampleRate, const double (&first)[7],
                         const int32_t (&modes)[3], double last);
    int32_t Process(const float* samples, int32_t count);
    int32_t Finish(int32_t flag);
    int32_t GetRequiredSampleFrames(int32_t flag);
    int32_t GetF0Info(F0Info* records, int32_t count);
    int32_t GetTransientInfo(TransientInfo* records, int32_t count);
    void SetTdThresholds(double minLevel, double minAttStrength);
    float Mmf02(const float* samples, int32_t windowSize, int32_t fftSize, int32_t type, const float (&values)[7],
                float* confidence);
    void Deinit();

private:
    void Load(const std::vector<std::string>& names);

    void* handle = nullptr;
    HMODULE module = nullptr;
    struct Entries;
    std::unique_ptr<Entries> entries;
};
