// The echo-cancelling effect: input 0 is the microphone (the wanted signal with the echo of what was played),
// input 1 the played reference; output 0 (and 1, a copy) the microphone with the echo removed. Speex's
// adaptive echo canceller removes the echo, its preprocessor suppresses what the filter leaves.
//
// Parameters (0..1): 0 TimeSmoothing (kept), 1 Strength (share of the cleaned signal in the output),
// 2 MusicalSuppression (noise suppression, -5 to -30 dB), 3 MaximumSuppression (residual echo suppression, 0 to
// -60 dB), 4 LearningTime (the echo tail the filter models, 50 to 550 ms), 5 EchoEnabled (above 0.5: on),
// 6 FFT size (frame of 32 to 2048 samples in octaves). The output lags the input by one frame: the effect's
// initial delay.

#include "audio/VstEffect.h"

#include <speex/speex_echo.h>
#include <speex/speex_preprocess.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

namespace {

constexpr int32_t kParameters = 7;
constexpr int32_t kFrameSizes[] = {32, 64, 128, 256, 512, 1024, 2048};
constexpr float kSampleScale = 32767.0f;
constexpr double kShortestTail = 0.05;
constexpr double kTailRange = 0.5;
constexpr int kDeepestSuppressionDb = -60;
constexpr int kLightestNoiseDb = -5;
constexpr int kNoiseRangeDb = -25;
constexpr int32_t kUniqueId = ('D' << 24) | ('E' << 16) | ('c' << 8) | 'h';

struct DeEcho {
    VstEffect effect{};
    VstHostCallback host = nullptr;
    float parameters[kParameters] = {0.25f, 1.0f, 0.5f, 0.5f, 0.25f, 1.0f, 0.75f};
    float rate = 44100.0f;
    int32_t frame = 1024;
    SpeexEchoState* echo = nullptr;
    SpeexPreprocessState* preprocess = nullptr;
    std::vector<int16_t> micFrame, refFrame, outFrame;
    std::vector<float> pendingMic, pendingRef; // input not yet a whole frame
    std::vector<float> ready;                  // cleaned output waiting to leave
    std::vector<float> dryDelayed;             // the microphone, delayed like the output, for the mix

    ~DeEcho() { Release(); }

    void Release() {
        if (preprocess)
            speex_preprocess_state_destroy(preprocess);
        if (echo)
            speex_echo_state_destroy(echo);
        preprocess = nullptr;
        echo = nullptr;
    }

    static int32_t FrameFor(float parameter) {
        int index = std::clamp(int(std::lround(parameter * 6.0f)), 0, 6);
        return kFrameSizes[index];
    }

    void Resume() {
        Release();
        frame = FrameFor(parameters[6]);
        effect.initialDelay = frame;
        auto sampleRate = int(rate);
        int tail = int((kShortestTail + kTailRange * std::clamp(parameters[4], 0.0f, 1.0f)) * rate);
        tail = std::max(frame, tail / frame * frame);
        echo = speex_echo_state_init(frame, tail);
        speex_echo_ctl(echo, SPEEX_ECHO_SET_SAMPLING_RATE, &sampleRate);
        preprocess = speex_preprocess_state_init(frame, sampleRate);
        speex_preprocess_ctl(preprocess, SPEEX_PREPROCESS_SET_ECHO_STATE, echo);
        int suppress = int(std::lround(kDeepestSuppressionDb * std::clamp(parameters[3], 0.0f, 1.0f)));
        speex_preprocess_ctl(preprocess, SPEEX_PREPROCESS_SET_ECHO_SUPPRESS, &suppress);
        speex_preprocess_ctl(preprocess, SPEEX_PREPROCESS_SET_ECHO_SUPPRESS_ACTIVE, &suppress);
        // The residual echo is suppressed by the noise suppressor's stage, which stays on; the musical
        // suppression sets how far plain noise is pushed down.
        int denoise = 1;
        speex_preprocess_ctl(preprocess, SPEEX_PREPROCESS_SET_DENOISE, &denoise);
        int noise = int(std::lround(kLightestNoiseDb + kNoiseRangeDb * std::clamp(parameters[2], 0.0f, 1.0f)));
        speex_preprocess_ctl(preprocess, SPEEX_PREPROCESS_SET_NOISE_SUPPRESS, &noise);
        micFrame.assign(size_t(frame), 0);
        refFrame.assign(size_t(frame), 0);
        outFrame.assign(size_t(frame), 0);
        pendingMic.clear();
        pendingRef.clear();
        // One frame of silence leads the output: the initial delay.
        ready.assign(size_t(frame), 0.0f);
        dryDelayed.assign(size_t(frame), 0.0f);
    }

    static int16_t ToInt(float v) { return int16_t(std::lround(std::clamp(v, -1.0f, 1.0f) * kSampleScale)); }

    void CleanFrame() {
        for (int32_t i = 0; i < frame; ++i) {
            micFrame[size_t(i)] = ToInt(pendingMic[size_t(i)]);
            refFrame[size_t(i)] = ToInt(pendingRef[size_t(i)]);
        }
        bool on = parameters[5] > 0.5f;
        if (on) {
            speex_echo_cancellation(echo, micFrame.data(), refFrame.data(), outFrame.data());
            speex_preprocess_run(preprocess, outFrame.data());
        } else {
            outFrame = micFrame;
        }
        float strength = std::clamp(parameters[1], 0.0f, 1.0f);
        for (int32_t i = 0; i < frame; ++i) {
            float dry = pendingMic[size_t(i)];
            float wet = on ? float(outFrame[size_t(i)]) / kSampleScale : dry;
            ready.push_back(strength * wet + (1.0f - strength) * dry);
        }
        pendingMic.erase(pendingMic.begin(), pendingMic.begin() + frame);
        pendingRef.erase(pendingRef.begin(), pendingRef.begin() + frame);
    }

    void Process(float** inputs, float** outputs, int32_t frames, bool replace) {
        if (!echo || frames <= 0)
            return;
        pendingMic.insert(pendingMic.end(), inputs[0], inputs[0] + frames);
        pendingRef.insert(pendingRef.end(), inputs[1], inputs[1] + frames);
        while (int32_t(pendingMic.size()) >= frame)
            CleanFrame();
        int32_t n = std::min<int32_t>(frames, int32_t(ready.size()));
        for (int c = 0; c < 2; ++c) {
            if (!outputs[c])
                continue;
            for (int32_t i = 0; i < n; ++i)
                outputs[c][i] = replace ? ready[size_t(i)] : outputs[c][i] + ready[size_t(i)];
        }
        ready.erase(ready.begin(), ready.begin() + n);
    }
};

DeEcho* Of(VstEffect* effect) {
    return effect ? static_cast<DeEcho*>(effect->object) : nullptr;
}

intptr_t Dispatcher(VstEffect* effect, int32_t opcode, int32_t, intptr_t value, void* ptr, float opt) {
    DeEcho* self = Of(effect);
    if (!self)
        return 0;
    switch (opcode) {
    case kVstClose:
        delete self;
        return 1;
    case kVstSetSampleRate:
        if (opt > 0.0f)
            self->rate = opt;
        return 0;
    case kVstSetBlockSize:
        return 0;
    case kVstMainsChanged:
        if (value)
            self->Resume();
        else
            self->Release();
        return 0;
    case kVstCanDo:
        return ptr && std::strcmp(static_cast<const char*>(ptr), "offline") == 0 ? 1 : 0;
    default:
        return 0;
    }
}

void SetParameter(VstEffect* effect, int32_t index, float value) {
    DeEcho* self = Of(effect);
    if (!self || index < 0 || index >= kParameters)
        return;
    self->parameters[index] = value;
    // The frame is the delay that a host reads before it resumes the effect.
    if (index == 6)
        effect->initialDelay = DeEcho::FrameFor(value);
}

float GetParameter(VstEffect* effect, int32_t index) {
    DeEcho* self = Of(effect);
    return self && index >= 0 && index < kParameters ? self->parameters[index] : 0.0f;
}

void ProcessReplacing(VstEffect* effect, float** inputs, float** outputs, int32_t frames) {
    if (DeEcho* self = Of(effect))
        self->Process(inputs, outputs, frames, true);
}

void ProcessAccumulating(VstEffect* effect, float** inputs, float** outputs, int32_t frames) {
    if (DeEcho* self = Of(effect))
        self->Process(inputs, outputs, frames, false);
}

} // namespace

// The entry point, exported under the name "main" that hosts look up.
extern "C" __attribute__((visibility("default"))) VstEffect* DeEchoMain(VstHostCallback host) __asm__("main");

VstEffect* DeEchoMain(VstHostCallback host) {
    auto* self = new (std::nothrow) DeEcho;
    if (!self)
        return nullptr;
    self->host = host;
    VstEffect& e = self->effect;
    e.magic = kVstMagic;
    e.dispatcher = &Dispatcher;
    e.process = &ProcessAccumulating;
    e.setParameter = &SetParameter;
    e.getParameter = &GetParameter;
    e.numPrograms = 1;
    e.numParams = kParameters;
    e.numInputs = 2;
    e.numOutputs = 2;
    e.flags = kVstCanReplace;
    e.initialDelay = DeEcho::FrameFor(self->parameters[6]);
    e.ioRatio = 1.0f;
    e.object = self;
    e.uniqueId = kUniqueId;
    e.version = 1;
    e.processReplacing = &ProcessReplacing;
    return &e;
}
