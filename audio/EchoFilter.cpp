/*
 * Hosts an echo-cancelling effect plug-in and queues the one channel kept from its output. Init
 * reads the settings and loads the module; Enable(true) then hands over the parameters and sizes
 * the work buffers. Audio goes through Prime, which drops the output, until the effect's delay is
 * filled, and after that through Process, whose result waits in a queue for the ReadOutput
 * methods. Both feed the effect through Run, which refuses blocks while the filter is off.
 */
#include "audio/EchoFilter.h"

#include "Platform/Win32/Modules.h"
#include "Tutorio/kvFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

namespace kvLib {

namespace {
constexpr const char* kSettingsFile = "iZotope.dat";
constexpr const char* kSettingsSection = "iZotopeAEC";
constexpr int32_t kProgramFolder = 0;
// In the order of the parameter ids 0 to 5; parameter 6 has no key of its own and is derived from
// FFTSize.
constexpr const char* kParameterKeys[kEchoParameterCount - 1] = {
    "TimeSmoothing", "Strength", "MusicalSuppression", "MaximumSuppression", "LearningTime", "EchoEnabled"};
constexpr int32_t kFftSizes[] = {6, 12, 25, 50, 100, 200, 400};
constexpr int32_t kFftParameter = 6;
constexpr int32_t kWaveKind = 1;
constexpr int32_t kRecordChannels = 2;
constexpr int32_t kPcm16 = 0x1002;
constexpr int32_t kRecordBufferBytes = 32768;
constexpr int32_t kHostVersion = 2;
constexpr int32_t kHostVendorVersion = 1100;
constexpr size_t kHostStringMax = 63;
constexpr const char* kHostVendor = "Cantorel, Inc.";
constexpr const char* kHostProduct = "Tutorio";
} // namespace

// Size 60, for example, falls to the entry 100 at index 4 and gives 4 / 6, about 0.67. Sizes of 6
// or less, negative ones included, give 0.
float EchoFftParameter(int32_t size) {
    for (int i = 0; i < 7; ++i)
        if (kFftSizes[i] >= size)
            return static_cast<float>(i) / 6.0f;
    return 1.0f;
}

void ReadEchoSettings(const kvINIFile& file, int32_t instrument, EchoSettings& s) {
    // The shared section is read first, then the instrument's own, such as "iZotopeAEC_3" for
    // instrument 3. Each lookup has the current value as its default, so the second section
    // overrides only the keys it holds.
    for (const CharString& section :
         {CharString(kSettingsSection), CharString::Format("%s_%d", kSettingsSection, instrument)}) {
        // The block size sizes the effect's buffers: one outside its range keeps what was there.
        const int32_t blockSize = file.GetInt(section, CharString("BlockSize"), s.blockSize);
        if (blockSize >= 1 && blockSize <= kMaxEchoBlockSize)
            s.blockSize = blockSize;
        for (int i = 0; i < kEchoParameterCount - 1; ++i) {
            float value = file.GetFloat(section, CharString(kParameterKeys[i]), s.parameters[i]);
            // std::clamp would let a NaN through, since its comparisons with the bounds are false.
            if (std::isnan(value))
                continue;
            s.parameters[i] = i == kEchoEnabledParameter ? value : std::clamp(value, 0.0f, 1.0f);
        }
        // Parameter 6 is derived only when the lookup yields text. Deriving it regardless from the
        // default size of 100 would turn the default parameter of 0.75 into 4 / 6.
        if (!file.GetString(section, CharString("FFTSize"), CharString("")).IsEmpty()) {
            s.fftSize = file.GetInt(section, CharString("FFTSize"), s.fftSize);
            s.parameters[kFftParameter] = EchoFftParameter(s.fftSize);
        }
        CharString path = file.GetString(section, CharString("RecordingFilePath"), CharString(s.recordingPath.c_str()));
        s.recordingPath = path.GetText();
    }
}

EchoFilter_IZotopeVST::EchoFilter_IZotopeVST() : EchoFilter_IZotopeVST(kModuleName) {}

EchoFilter_IZotopeVST::EchoFilter_IZotopeVST(std::string name) : moduleName(std::move(name)) {}

EchoFilter_IZotopeVST::~EchoFilter_IZotopeVST() {
    Shutdown();
}

std::unique_ptr<EchoFilter_IZotopeVST> CreateEchoFilter() {
    return std::make_unique<EchoFilter_IZotopeVST>();
}

intptr_t EchoFilter_IZotopeVST::Dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
    return effect && effect->dispatcher ? effect->dispatcher(effect, opcode, index, value, ptr, opt) : 0;
}

// Called by the effect, possibly from within its own entry function, before LoadPlugIn has stored
// the object in hostSpare; hence the tests of self.
intptr_t EchoFilter_IZotopeVST::HostCallback(VstEffect* effect, int32_t opcode, int32_t, intptr_t, void* ptr, float) {
    auto* self = effect ? reinterpret_cast<EchoFilter_IZotopeVST*>(effect->hostSpare) : nullptr;
    // Writes at most 63 characters and the terminator, so the effect's buffer must hold 64 bytes.
    // strncpy alone leaves a text that fills the limit unterminated.
    auto copy = [ptr](const char* text) {
        if (ptr) {
            std::strncpy(static_cast<char*>(ptr), text, kHostStringMax);
            static_cast<char*>(ptr)[kHostStringMax] = '\0';
        }
        return intptr_t{1};
    };
    switch (opcode) {
    case kVstHostVersion:
        return kHostVersion;
    case kVstHostCurrentId:
        return 1;
    // The rate and the block size are not returned but sent back through the effect's dispatcher,
    // while its own call is still in progress.
    case kVstHostGetSampleRate:
        if (self)
            self->Dispatch(kVstSetSampleRate, 0, 0, nullptr, self->effectSampleRate);
        return 0;
    case kVstHostGetBlockSize:
        if (self)
            self->Dispatch(kVstSetBlockSize, 0, self->maximumBlock, nullptr, 0.0f);
        return 0;
    case kVstHostVendorString:
        copy(kHostVendor);
        return 0;
    case kVstHostProductString:
        copy(kHostProduct);
        return 0;
    case kVstHostVendorVersion:
        return kHostVendorVersion;
    default:
        return 0;
    }
}

bool EchoFilter_IZotopeVST::LoadPlugIn() {
    module = LoadLibraryA(moduleName.c_str());
    if (!module)
        return false;
    auto entry = reinterpret_cast<VstEntry>(reinterpret_cast<void*>(GetProcAddress(module, "main")));
    effect = entry ? entry(&EchoFilter_IZotopeVST::HostCallback) : nullptr;
    // A module without the entry point, or whose effect lacks the magic number, is unloaded at
    // once, leaving both pointers null as before the call.
    if (!effect || effect->magic != kVstMagic) {
        effect = nullptr;
        FreeLibrary(module);
        module = nullptr;
        return false;
    }
    // The callback is static and gets only the effect, so this is how it finds its filter.
    effect->hostSpare = reinterpret_cast<intptr_t>(this);
    char offline[] = "offline";
    if (Dispatch(kVstCanDo, 0, 0, offline, 0.0f) > 0)
        Dispatch(kVstOpen, 0, 0, nullptr, 0.0f);
    return true;
}

void EchoFilter_IZotopeVST::ReadSettings() {
    EchoSettings s;
    // The current values go in first, so they survive a missing folder, file or key.
    s.blockSize = blockSize;
    std::copy(parameters, parameters + kEchoParameterCount, s.parameters);
    s.fftSize = fftSize;
    kvFile folder("");
    if (GetSpecialFolder(folder, kProgramFolder)) {
        kvFile file(folder, kSettingsFile);
        if (file.Exists(true)) {
            kvINIFile ini(file);
            ReadEchoSettings(ini, instrument, s);
        }
    }
    blockSize = s.blockSize;
    std::copy(s.parameters, s.parameters + kEchoParameterCount, parameters);
    fftSize = s.fftSize;
    // SetRecording reads the path under the same lock.
    std::lock_guard<kvMutex> hold(recordingLock);
    recordingPath = s.recordingPath;
}

// Once loaded, further calls return true and ignore the number. After a failure it may be called
// again. The block size is not among the defaults: one stored earlier through SetParameter stays
// unless the settings file gives another.
bool EchoFilter_IZotopeVST::Init(int32_t number) {
    if (initialised)
        return true;
    const float defaults[kEchoParameterCount] = {0.25f, 1.0f, 0.5f, 0.5f, 0.25f, 1.0f, 0.75f};
    std::copy(defaults, defaults + kEchoParameterCount, parameters);
    fftSize = 100;
    framesFed = 0;
    instrument = number;
    SetRecording(false);
    ReadSettings();
    initialised = LoadPlugIn() ? 1 : 0;
    return initialised != 0;
}

// Returns the state reached, not success: turning the filter off returns false.
bool EchoFilter_IZotopeVST::Enable(bool on) {
    if (!initialised)
        return false;
    if (on == (enabled != 0))
        return on;
    if (on) {
        framesFed = 0;
        // The parameters go first: the FFT size can change the effect's delay, which is read after them.
        for (int32_t i = 0; i < kEchoParameterCount; ++i)
            if (effect->setParameter)
                effect->setParameter(effect, i, parameters[i]);
        latency = effect->initialDelay;
        // Room for a whole priming block as well as a normal one: a block size of 4096 with a
        // delay of 6000 gives 6000. Run does not grow the arrays, so this is also the longest
        // block it accepts.
        maximumBlock = std::max(blockSize, latency);
        output0.assign(static_cast<size_t>(maximumBlock), 0.0f);
        output1.assign(static_cast<size_t>(maximumBlock), 0.0f);
        Dispatch(kVstSetSampleRate, 0, 0, nullptr, effectSampleRate);
        Dispatch(kVstSetBlockSize, 0, maximumBlock, nullptr, 0.0f);
        Dispatch(kVstMainsChanged, 0, 1, nullptr, 0.0f);
    } else {
        SetRecording(false);
        output0.clear();
        output1.clear();
        Dispatch(kVstMainsChanged, 0, 0, nullptr, 0.0f);
    }
    enabled = on ? 1 : 0;
    return on;
}

bool EchoFilter_IZotopeVST::Shutdown() {
    if (initialised) {
        // Must come before initialised is cleared, because SetRecording does nothing on an
        // uninitialised filter.
        SetRecording(false);
        Dispatch(kVstMainsChanged, 0, 0, nullptr, 0.0f);
        Dispatch(kVstClose, 0, 0, nullptr, 0.0f);
        effect = nullptr;
        // The dispatcher's code lies in the module, so the module goes only after the last call
        // into the effect.
        FreeLibrary(module);
        module = nullptr;
        initialised = 0;
        enabled = 0;
    }
    return initialised == 0;
}

float EchoFilter_IZotopeVST::GetParameter(int32_t id) {
    if (id == kEchoBlockSizeParameter)
        return static_cast<float>(blockSize);
    return id >= 0 && id < kEchoParameterCount ? parameters[id] : 0.0f;
}

// Only stores the value: the effect gets its parameters, and the buffers their size, at the next
// Enable(true). Unknown ids are ignored.
void EchoFilter_IZotopeVST::SetParameter(int32_t id, float value) {
    if (id == kEchoBlockSizeParameter) {
        // Truncated toward zero; a value outside the integers is refused rather than converted.
        if (value > -2147483648.0f && value < 2147483648.0f)
            blockSize = static_cast<int32_t>(value);
    } else if (id >= 0 && id < kEchoParameterCount) {
        parameters[id] = value;
    }
}

void EchoFilter_IZotopeVST::SetRecording(bool on) {
    if (!initialised)
        return;
    std::lock_guard<kvMutex> hold(recordingLock);
    if (recordingPath.empty())
        return;
    if (on && !recordingOn) {
        std::filesystem::path path(recordingPath);
        // The second file sits beside the first: "mic.wav" gives "mic-Raw.wav".
        std::filesystem::path raw = path.parent_path() / (path.stem().string() + "-Raw" + path.extension().string());
        auto create = [this](const std::string& where) {
            kvFile(where.c_str()).Delete();
            auto file = std::make_unique<kvAudioFile>(where.c_str());
            if (file->Create(kWaveKind, kRecordChannels, sampleRate, kPcm16))
                file->EnableBuffering(true, kRecordBufferBytes);
            return file;
        };
        recording = create(recordingPath);
        rawRecording = create(raw.string());
        recordingOn = 1;
    } else if (!on && recordingOn) {
        recordingOn = 0;
        recording.reset();
        rawRecording.reset();
    }
}

bool EchoFilter_IZotopeVST::Run(const float* input0, const float* input1, int32_t frames) {
    if (!effect || !enabled || frames < 0 || frames > maximumBlock || !input0 || !input1)
        return false;
    // In this effect interface process adds to the outputs, whereas processReplacing overwrites
    // them, so old samples must be cleared. An effect offering neither yields silence, and Run
    // still returns true.
    std::fill_n(output0.begin(), frames, 0.0f);
    std::fill_n(output1.begin(), frames, 0.0f);
    float* inputs[2] = {const_cast<float*>(input0), const_cast<float*>(input1)};
    float* outputs[2] = {output0.data(), output1.data()};
    if ((effect->flags & kVstCanReplace) && effect->processReplacing)
        effect->processReplacing(effect, inputs, outputs, frames);
    else if (effect->process)
        effect->process(effect, inputs, outputs, frames);
    return true;
}

// Returns the frames still needed, or -1 when priming was already complete. With a delay of 6000,
// a first block of 4096 leaves 1904 and a second one leaves 0. A refused block leaves the count as
// it was.
int32_t EchoFilter_IZotopeVST::Prime(const float* input0, const float* input1, int32_t frames) {
    if (framesFed >= latency)
        return -1;
    output.clear();
    if (!Run(input0, input1, frames))
        return std::max(0, latency - framesFed);
    framesFed += frames;
    return std::max(0, latency - framesFed);
}

int32_t EchoFilter_IZotopeVST::Process(const float* input0, const float* input1, int32_t frames) {
    // Frames not yet read from the previous block are dropped here, so the caller reads them
    // before the next call.
    output.clear();
    if (!Run(input0, input1, frames))
        return 0;
    // Only the first output channel is kept; the second exists because the effect writes two.
    output.insert(output.end(), output0.begin(), output0.begin() + frames);
    framesFed += frames;
    return frames;
}

int32_t EchoFilter_IZotopeVST::ReadOutput(float* destination, int32_t maximum) {
    return ReadOutputInterleaved(destination, maximum, 1);
}

int32_t EchoFilter_IZotopeVST::ReadOutputDual(float* destination0, float* destination1, int32_t maximum) {
    if (!destination0 || !destination1)
        return -1;
    // A negative maximum reads nothing. Both destinations get the same samples, and what is not
    // taken stays queued.
    int32_t n = std::clamp(maximum, 0, GetAvailable());
    std::copy_n(output.begin(), n, destination0);
    std::copy_n(output.begin(), n, destination1);
    output.erase(output.begin(), output.begin() + n);
    return n;
}

// Repeats each queued sample across its frame: samples a, b for two channels become a, a, b, b.
// The destination needs room for maximum times channels values, and a channel count below 1 is
// taken as 1.
int32_t EchoFilter_IZotopeVST::ReadOutputInterleaved(float* destination, int32_t maximum, int32_t channels) {
    if (!destination)
        return -1;
    int32_t n = std::clamp(maximum, 0, GetAvailable());
    channels = std::max(channels, 1);
    for (int32_t i = 0; i < n; ++i)
        std::fill_n(destination + static_cast<size_t>(i) * static_cast<size_t>(channels), channels, output[size_t(i)]);
    output.erase(output.begin(), output.begin() + n);
    return n;
}

// May return fewer frames than the block holds; the rest of the block is left untouched.
int32_t EchoFilter_IZotopeVST::ReadOutputBlock(kvAudioBuffer& block) {
    if (block.ChannelCount() < 2)
        return -1;
    return ReadOutputDual(block.Channel(0), block.Channel(1), block.frameCount);
}

} // namespace kvLib
