/*
 * Loads the first module that LoadLibraryA accepts, looks up its functions by name and forwards
 * calls to them for one analyzer instance at a time. Load fills the function table once, while the
 * object is built; an entry that was not found stays null and is tested before it is called. Each
 * Init method drops the current instance and keeps the new one in handle, which the process,
 * finish and output methods pass along. Mmf02 works without an instance.
 */
#include "audio/SvpLibrary.h"

#include "Platform/Win32/Modules.h"

#include <memory>

namespace {
using InitF0EstimateFn = void* (*)(int32_t, int32_t, int32_t, int32_t, double, int32_t, double, double, double, double,
                                   double, double, double);
using InitPitchPercFn = void* (*)(int32_t, int32_t, int32_t, int32_t, double, double, double, double, double, double,
                                  double, int32_t, int32_t, int32_t, double, double, double, double, double, double);
using InitPitchPerc2Fn = void* (*)(int32_t, int32_t, int32_t, int32_t, double, double, double, double, double, double,
                                   double, int32_t, int32_t, int32_t, double, double, double, double, double, double,
                                   double, double, double, double, double, const double*, const double*, const double*,
                                   const double*, double, double);
using InitTransDetectFn = void* (*)(int32_t, int32_t, int32_t, int32_t, double, double, double, double, double, double,
                                    double, int32_t, int32_t, int32_t, double);
using ProcessFn = int32_t (*)(void*, const float*, int32_t);
using HandleIntFn = int32_t (*)(void*, int32_t);
using F0InfoFn = int32_t (*)(void*, F0Info*, int32_t);
using TransientInfoFn = int32_t (*)(void*, TransientInfo*, int32_t);
using ThresholdsFn = void (*)(void*, double, double);
using DeinitFn = void (*)(void*);
using Mmf02Fn = float (*)(const float*, int32_t, int32_t, int32_t, float, float, float, float, float, float, float,
                          float*);

constexpr int32_t kMonoChannel = 1;

// A name the module does not export comes back as null, which the methods below test for.
template <class Fn> Fn Entry(HMODULE module, const char* name) {
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}
} // namespace

// Defined here so that the header needs none of the function types. The unique_ptr to it needs the
// complete type when it is destroyed, so the destructor has to stay in this file.
struct SvpLibrary::Entries {
    InitF0EstimateFn initF0Estimate = nullptr;
    InitPitchPercFn initPitchPerc = nullptr;
    InitPitchPerc2Fn initPitchPerc2 = nullptr;
    InitTransDetectFn initTransDetect = nullptr;
    ProcessFn process = nullptr;
    HandleIntFn finish = nullptr;
    HandleIntFn requiredFrames = nullptr;
    F0InfoFn f0Info = nullptr;
    TransientInfoFn transientInfo = nullptr;
    ThresholdsFn thresholds = nullptr;
    DeinitFn deinit = nullptr;
    Mmf02Fn mmf02 = nullptr;
};

std::vector<std::string> SvpLibrary::ModuleNames() {
    std::vector<std::string> names;
    // Sets up the processor data that __builtin_cpu_supports reads, which may not be ready if this
    // runs very early in program start.
    __builtin_cpu_init();
    if (__builtin_cpu_supports("sse3"))
        names.push_back("IRCAMLibSSE3.dll");
    if (__builtin_cpu_supports("sse2"))
        names.push_back("IRCAMLibSSE2.dll");
    if (__builtin_cpu_supports("sse"))
        names.push_back("IRCAMLibSSE.dll");
    if (__builtin_cpu_supports("mmx"))
        names.push_back("IRCAMLibMMX.dll");
    // The plain build is added without a test, so the list is never empty. A processor with SSE2
    // and MMX but no SSE3 gets four names: SSE2, SSE, MMX, plain.
    names.push_back("IRCAMLib.dll");
    return names;
}

SvpLibrary::SvpLibrary() {
    Load(ModuleNames());
}

SvpLibrary::SvpLibrary(const std::vector<std::string>& names) {
    Load(names);
}

void SvpLibrary::Load(const std::vector<std::string>& names) {
    // Made before the search, so the methods can read entries without a null test even when no
    // module loads.
    entries = std::make_unique<Entries>();
    for (const std::string& name : names) {
        module = LoadLibraryA(name.c_str());
        if (module)
            break;
    }
    if (!module)
        return;
    entries->initF0Estimate = Entry<InitF0EstimateFn>(module, "SVP_INIT_F0ESTIMATE");
    entries->initPitchPerc = Entry<InitPitchPercFn>(module, "SVP_INIT_PITCHPERC");
    entries->initPitchPerc2 = Entry<InitPitchPerc2Fn>(module, "SVP_INIT_PITCHPERC2");
    entries->initTransDetect = Entry<InitTransDetectFn>(module, "SVP_INIT_TRANSDETECT");
    entries->process = Entry<ProcessFn>(module, "SVP_PROCESS_F");
    entries->finish = Entry<HandleIntFn>(module, "SVP_FINISH");
    entries->requiredFrames = Entry<HandleIntFn>(module, "SVP_GETREQUIREDSAMPLEFRAMES");
    entries->f0Info = Entry<F0InfoFn>(module, "SVP_GETOUTPUT_F0INFO");
    entries->transientInfo = Entry<TransientInfoFn>(module, "SVP_GETOUTPUT_TRANSIENTINFO");
    entries->thresholds = Entry<ThresholdsFn>(module, "SVP_SET_TD_THRESHOLDS");
    entries->deinit = Entry<DeinitFn>(module, "SVP_DEINIT");
    entries->mmf02 = Entry<Mmf02Fn>(module, "MMF02");
}

SvpLibrary::~SvpLibrary() {
    // The instance goes first, because its deinit function lives in the module that FreeLibrary
    // may unmap.
    Deinit();
    if (module)
        FreeLibrary(module);
}

bool SvpLibrary::InitF0Estimate(int32_t windowSize, int32_t fftOver, int32_t sampleRate, double oversamp, int32_t type,
                                const double (&v)[7]) {
    // After this handle is null, so the return value tells whether this very call made an
    // instance. A failed init does not bring the previous one back.
    Deinit();
    if (entries->initF0Estimate)
        handle = entries->initF0Estimate(kMonoChannel, windowSize, fftOver, sampleRate, oversamp, type, v[0], v[1],
                                         v[2], v[3], v[4], v[5], v[6]);
    return handle != nullptr;
}

// The array references fix the lengths at compile time: seven, three and six values, spread in
// array order into the library's single arguments.
bool SvpLibrary::InitPitchPerc(int32_t windowSize, int32_t fftOver, int32_t sampleRate, const double (&a)[7],
                               const int32_t (&m)[3], const double (&b)[6]) {
    Deinit();
    if (entries->initPitchPerc)
        handle = entries->initPitchPerc(kMonoChannel, windowSize, fftOver, sampleRate, a[0], a[1], a[2], a[3], a[4],
                                        a[5], a[6], m[0], m[1], m[2], b[0], b[1], b[2], b[3], b[4], b[5]);
    return handle != nullptr;
}

bool SvpLibrary::InitPitchPerc2(int32_t windowSize, int32_t fftOver, int32_t sampleRate, const double (&a)[7],
                                const int32_t (&m)[3], const double (&b)[11], const std::vector<double>& partials,
                                const std::vector<double>& weights, double bandW, double comp) {
    Deinit();
    if (!entries->initPitchPerc2)
        return false;
    // The library gets copies of the caller's arrays, freed after the call.
    std::vector<double> first(partials), second(weights);
    // Each array goes in as a begin and an end pointer: three partials give first.data() and
    // first.data() + 3, and an empty vector gives two equal pointers.
    handle = entries->initPitchPerc2(kMonoChannel, windowSize, fftOver, sampleRate, a[0], a[1], a[2], a[3], a[4], a[5],
                                     a[6], m[0], m[1], m[2], b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9],
                                     b[10], first.data(), first.data() + first.size(), second.data(),
                                     second.data() + second.size(), bandW, comp);
    return handle != nullptr;
}

bool SvpLibrary::InitTransDetect(int32_t windowSize, int32_t fftOver, int32_t sampleRate, const double (&a)[7],
                                 const int32_t (&m)[3], double last) {
    Deinit();
    if (entries->initTransDetect)
        handle = entries->initTransDetect(kMonoChannel, windowSize, fftOver, sampleRate, a[0], a[1], a[2], a[3], a[4],
                                          a[5], a[6], m[0], m[1], m[2], last);
    return handle != nullptr;
}

int32_t SvpLibrary::Process(const float* samples, int32_t count) {
    // -1 covers both no instance and a function the module lacks; otherwise the library's own
    // result is handed back unchanged.
    return handle && entries->process ? entries->process(handle, samples, count) : -1;
}

int32_t SvpLibrary::Finish(int32_t flag) {
    return handle && entries->finish ? entries->finish(handle, flag) : -1;
}

int32_t SvpLibrary::GetRequiredSampleFrames(int32_t flag) {
    // The fallback is 0 frames here, not the -1 of the neighbouring methods.
    return handle && entries->requiredFrames ? entries->requiredFrames(handle, flag) : 0;
}

int32_t SvpLibrary::GetF0Info(F0Info* records, int32_t count) {
    return handle && entries->f0Info ? entries->f0Info(handle, records, count) : -1;
}

int32_t SvpLibrary::GetTransientInfo(TransientInfo* records, int32_t count) {
    return handle && entries->transientInfo ? entries->transientInfo(handle, records, count) : -1;
}

void SvpLibrary::SetTdThresholds(double minLevel, double minAttStrength) {
    // Nothing is stored on this side: a call made before there is an instance has no effect and
    // has to be repeated after the init.
    if (handle && entries->thresholds)
        entries->thresholds(handle, minLevel, minAttStrength);
}

float SvpLibrary::Mmf02(const float* samples, int32_t windowSize, int32_t fftSize, int32_t type, const float (&v)[7],
                        float* confidence) {
    // With the function absent the result is 0 and confidence is left unwritten, so a caller that
    // reads it needs to set it beforehand.
    if (!entries->mmf02)
        return 0.0f;
    return entries->mmf02(samples, windowSize, fftSize, type, v[0], v[1], v[2], v[3], v[4], v[5], v[6], confidence);
}

void SvpLibrary::Deinit() {
    // The Init methods and the destructor all come through here, so a null handle is a normal
    // case. Clearing it afterwards keeps a second call from passing a finished instance to the
    // library.
    if (handle && entries->deinit)
        entries->deinit(handle);
    handle = nullptr;
}
