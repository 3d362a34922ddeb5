// The exported functions of `sonarel`: each is a logged wrapper that checks its arguments, finds its engine
// among the live ones and turns the engine's answer into a result code.

#include "audio/Sonarel.h"

#include "Platform/Media/AlsaPcmStream.h"
#include "Platform/Win32/ExportGuard.h"
#include "Platform/Win32/GlobalMemory.h"
#include "Tutorio/SoundOut.h"
#include "Tutorio/kvAudioBuffer.h"
#include "Tutorio/kvFile.h"
#include "audio/EchoFilter.h"
#include "audio/MidiRenderEvents.h"
#include "audio/PitchRecController.h"
#include "audio/PitchRecInstrument.h"
#include "audio/SaveAsWave.h"
#include "audio/SoftSynthInstance.h"
#include "audio/SonarelHandles.h"
#include "audio/SonarelLog.h"
#include "audio/SoundInDx.h"
#include "audio/SoundInFile.h"
#include "audio/SoundOutDx.h"
#include "audio/kvAudioFile.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

// ALSA came into the process with the library (its devices, the synthesizer's and the microphone's) and its
// configuration cache goes with it: in a host that does not use ALSA itself, ALSA is unloaded with the library.
struct AlsaConfigurationRelease {
    ~AlsaConfigurationRelease() { ReleaseAlsaConfiguration(); }
};
const AlsaConfigurationRelease alsaConfigurationRelease;

// A synthesizer with the output device it owns; the device goes after the instance.
struct SonarelSoftSynth {
    std::unique_ptr<kvLib::SoundOut> device;
    std::unique_ptr<SoftSynthInstance> synth;
    bool deviceThread = false; // the device renders on a thread of its own while it runs
    ~SonarelSoftSynth() { synth.reset(); }
};

// Rates at which a synthesizer is built.
constexpr int32_t kLowestRate = 8000;
constexpr int32_t kHighestRate = 192000;
// Pulled buffers are rendered in pieces of this many frames, well inside the engine's buses.
constexpr int32_t kPullFrames = 1024;

bool FileExists(const char* path) {
    return path && *path && kvLib::kvFile(path).Exists(true);
}

SonarelLease<SonarelSoftSynth> FindSoftSynth(SONAREL_HANDLE handle) {
    auto found = FindSonarel<SonarelSoftSynth>(SonarelFamily::SoftSynth, handle);
    return found && found->device && found->synth ? std::move(found) : SonarelLease<SonarelSoftSynth>();
}

// Names one after the other, each ended by a zero byte, then one more zero byte; null and a count of 0 for
// no names. False when the block cannot be had.
bool MakeNameList(const std::vector<std::string>& names, int32_t* count, SONAREL_BLOCK* block) {
    *count = static_cast<int32_t>(names.size());
    *block = nullptr;
    if (names.empty())
        return true;
    size_t total = 1;
    for (const std::string& name : names)
        total += std::strlen(name.c_str()) + 1;
    HGLOBAL memory = GlobalAlloc(GHND, total);
    char* bytes = memory ? static_cast<char*>(GlobalLock(memory)) : nullptr;
    if (!bytes) {
        if (memory)
            GlobalFree(memory);
        *count = 0;
        return false;
    }
    for (const std::string& name : names) {
        size_t length = std::strlen(name.c_str()) + 1;
        std::memcpy(bytes, name.c_str(), length);
        bytes += length;
    }
    *bytes = '\0';
    GlobalUnlock(memory);
    *block = memory;
    return true;
}

template <class Log>
void LogNames(const Log& log, int32_t level, const char* label, int32_t* count, const std::vector<std::string>& names) {
    log.Output(level, "pNumSrc = ", *count);
    for (size_t i = 0; i < names.size(); ++i)
        log.Output(level, std::string(label) + "[" + std::to_string(i) + "] = ", names[i]);
}

// The name held by a caller's block, never read past the block's size.
bool NameFromBlock(intptr_t value, std::string& name) {
    auto memory = reinterpret_cast<HGLOBAL>(value);
    const char* bytes = memory ? static_cast<const char*>(GlobalLock(memory)) : nullptr;
    if (!bytes)
        return false;
    size_t size = GlobalSize(memory);
    name.assign(bytes, strnlen(bytes, size));
    GlobalUnlock(memory);
    return true;
}

// Gives the caller a block with the name: the caller's block is replaced by one of the name's size.
bool NameToBlock(const std::string& name, intptr_t* value) {
    HGLOBAL memory = GlobalAlloc(GHND, name.size() + 1);
    char* bytes = memory ? static_cast<char*>(GlobalLock(memory)) : nullptr;
    if (!bytes) {
        if (memory)
            GlobalFree(memory);
        return false;
    }
    std::memcpy(bytes, name.c_str(), name.size() + 1);
    GlobalUnlock(memory);
    if (*value)
        GlobalFree(reinterpret_cast<HGLOBAL>(*value));
    *value = reinterpret_cast<intptr_t>(memory);
    return true;
}

int32_t IndexOf(const std::vector<std::string>& names, const std::string& name, int32_t unchanged) {
    auto found = std::find(names.begin(), names.end(), name);
    return found == names.end() ? unchanged : static_cast<int32_t>(found - names.begin());
}

// The input and the output device name their lists and their choice in their own words.
int DeviceList(kvLib::SoundIn& device, std::vector<std::string>& names) {
    return device.GetDevices(names);
}
int DeviceList(kvLib::SoundOut& device, std::vector<std::string>& names) {
    return device.GetDeviceNames(names);
}
bool ChooseDevice(kvLib::SoundIn& device, const std::string& name) {
    return device.SetDevice(name);
}
bool ChooseDevice(kvLib::SoundOut& device, const std::string& name) {
    return device.SetDeviceName(name);
}

// The source at the index of the device's list; false outside the list.
template <class Device> bool SetSourceAt(Device& device, intptr_t index) {
    std::vector<std::string> names;
    DeviceList(device, names);
    return index >= 0 && index < static_cast<intptr_t>(names.size()) &&
           ChooseDevice(device, names[static_cast<size_t>(index)]);
}

// The index of the device's source in its list; the value given when the source is not in it.
template <class Device> intptr_t SourceIndex(Device& device, intptr_t unchanged) {
    std::vector<std::string> names;
    DeviceList(device, names);
    return IndexOf(names, device.GetDeviceName(), static_cast<int32_t>(unchanged));
}

SONAREL_HANDLE InitSoftSynth(const char* sndFontPath, int32_t sampleRate, kvLib::SoundOut* callerDevice, bool custom) {
    SonarelCallLog log("SONAREL_InitSoftSynth", 3);
    log.Arg("sndFontPath", sndFontPath ? sndFontPath : "");
    log.Arg("sampleRate", sampleRate);
    auto failed = [] {
        SonarelLogEvent(1, "Initialize failed\n");
        return nullptr;
    };
    // A device of the caller must be one the library handed out and no engine has taken yet.
    if (!FileExists(sndFontPath) || sampleRate < kLowestRate || sampleRate > kHighestRate ||
        (callerDevice && !IsRegisteredSonarelDevice(callerDevice)))
        return failed();
    // Until the engine is registered, a device of the caller stays the caller's, however the call ends (an
    // exception included).
    struct Pending {
        std::unique_ptr<SonarelSoftSynth> entry = std::make_unique<SonarelSoftSynth>();
        bool callerDevice;
        ~Pending() {
            if (entry && callerDevice)
                (void)entry->device.release();
        }
    } pending{.callerDevice = callerDevice != nullptr};
    SonarelSoftSynth& entry = *pending.entry;
    if (callerDevice)
        entry.device.reset(callerDevice);
    else if (custom)
        entry.device = std::make_unique<kvLib::SoundOut>();
    else
        entry.device = std::make_unique<kvLib::SoundOutDx>();
    entry.deviceThread = dynamic_cast<kvLib::SoundOutDx*>(entry.device.get()) != nullptr;
    entry.synth = std::make_unique<SoftSynthInstance>(entry.device.get());
    if (!entry.synth->Init(static_cast<float>(sampleRate), sndFontPath))
        return failed();
    SONAREL_HANDLE handle = RegisterSonarelObject(SonarelFamily::SoftSynth, &entry);
    if (!handle)
        return failed();
    pending.entry.release();
    if (callerDevice)
        UnregisterSonarelDevice(callerDevice);
    SonarelLogEvent(3, "Initialize successful\n");
    return handle;
}

// "\t\tparam = " shows the parameter's name, or its number when the id is outside the name table.
template <class Log> void LogParam(const Log& log, const char* name, int32_t id) {
    if (name)
        log.Arg("param", name);
    else
        log.Arg("param", id);
}

// The microphone: ALSA capture on its own thread.
std::unique_ptr<kvLib::SoundIn> MakeMicrophone() {
    return std::unique_ptr<kvLib::SoundIn>(new (std::nothrow) kvLib::SoundInDx());
}

// A pitch-recognition engine: the controller and, when the library made it, its capture device, which goes
// after the controller has let go of it.
struct SonarelPitchRec {
    std::unique_ptr<kvLib::SoundIn> ownedDevice;
    std::unique_ptr<PitchRecController> controller;
    ~SonarelPitchRec() { controller.reset(); }
};

SonarelLease<SonarelPitchRec> FindPitchRec(SONAREL_HANDLE handle) {
    auto found = FindSonarel<SonarelPitchRec>(SonarelFamily::PitchRec, handle);
    return found && found->controller && found->controller->Device() ? std::move(found)
                                                                     : SonarelLease<SonarelPitchRec>();
}

SONAREL_HANDLE InitPitchRec(int32_t sampleRate, kvLib::SoundIn* callerDevice) {
    auto failed = [] {
        SonarelLogEvent(1, "Initialize failed\n");
        return nullptr;
    };
    auto entry = std::make_unique<SonarelPitchRec>();
    kvLib::SoundIn* device = callerDevice;
    if (!device) {
        entry->ownedDevice = MakeMicrophone();
        device = entry->ownedDevice.get();
    }
    entry->controller = std::make_unique<PitchRecController>(device);
    if (!entry->controller->Prepare(static_cast<float>(sampleRate)))
        return failed();
    entry->controller->SetMethod(kMethodEnvelopeZeroCrossing);
    // A microphone's level is the user's: quiet playing is heard as well as loud.
    entry->controller->SetLevelTracking(true);
    SONAREL_HANDLE handle = RegisterSonarelObject(SonarelFamily::PitchRec, entry.get());
    if (!handle)
        return failed();
    entry.release();
    SonarelLogEvent(3, "Initialize successful\n");
    return handle;
}

// The word of a result: status high nibble, the channel code as channel 0 (notes) or 1 (raw stream), any
// other code or'ed in unchanged.
uint32_t PRecMessageWord(const PitchRecMessage& m) {
    uint32_t channel = m.channel == kPitchRecNotes ? 0u : m.channel == kPitchRecRaw ? 1u : m.channel;
    uint32_t status = (m.status & 0xF0u) | channel;
    return (status & 0xFFu) << 16 | uint32_t(m.data1) << 8 | m.data2;
}

// Beside an output file while it is written.
constexpr char kWritingSuffix[] = ".writing";

// A file object for a path: the child of its folder's file object when the path has a folder part.
kvLib::kvFile FileOfPath(const char* path) {
    std::string text(path);
    size_t slash = text.rfind('/');
    if (slash == std::string::npos || slash + 1 == text.size())
        return kvLib::kvFile(path);
    kvLib::kvFile folder(text.substr(0, slash == 0 ? 1 : slash).c_str());
    return kvLib::kvFile(folder, text.substr(slash + 1).c_str());
}

// Runs a whole two-channel file through the filter into a file of the same layout. The file's second channel
// is the filter's first input (the microphone), its first channel the second (the played reference).
int32_t FilterAudioFile(kvLib::EchoFilter& filter, const char* srcPath, const char* dstPath, int64_t& frames) {
    constexpr int32_t kSmallestBlock = 256;
    constexpr int32_t kLargestBlock = 262144;
    auto blockSize = static_cast<int32_t>(filter.GetParameter(kvLib::kEchoBlockSizeParameter));
    if (blockSize < kSmallestBlock || blockSize > kLargestBlock)
        return SONAREL_INVALID_PARAMETER;
    kvAudioFile source(FileOfPath(srcPath));
    if (!source.OpenRead())
        return SONAREL_CANNOT_OPEN_STREAM;
    // The output is written under a name of its own beside its place and put there by one rename when complete: a
    // failed run leaves a file of that name as it was, and a file filtered onto itself is read whole first.
    const std::string writingPath = std::string(dstPath) + kWritingSuffix;
    kvAudioFile destination(FileOfPath(writingPath.c_str()));
    if (!destination.Create(source.Kind(), source.Channels(), source.SampleRate(), source.SampleFormat())) {
        if (destination.File().IsOpen())
            destination.CloseAndDelete();
        source.Close();
        return SONAREL_CANNOT_CREATE_OUTPUTFILE;
    }
    filter.SetSampleRate(source.SampleRate());
    filter.Enable(true);
    kvLib::kvAudioBuffer input(blockSize, 2, source.SampleRate());
    kvLib::kvAudioBuffer output(blockSize, 2, source.SampleRate());
    frames = 0;
    bool written = true;
    for (;;) {
        bool priming = filter.IsPriming();
        int32_t want = priming ? filter.GetLatency() : blockSize;
        input.Resize(want, 2, source.SampleRate());
        input.Fill(0.0f);
        int32_t read = source.ReadFrames(input, want);
        if (read <= 0)
            break;
        // A mono file gives the same signal on both inputs.
        const float* second = input.Channel(1);
        if (source.Channels() < 2)
            second = input.Channel(0);
        frames += read;
        if (priming) {
            filter.Prime(second, input.Channel(0), read);
            continue;
        }
        int32_t n = filter.Process(second, input.Channel(0), read);
        if (n >= 1) {
            output.Resize(n, 2, source.SampleRate());
            filter.ReadOutputBlock(output);
            if (destination.WriteFrames(output, n) != n) {
                written = false;
                break;
            }
        }
    }
    filter.Enable(false);
    source.Close();
    if (!destination.Close() || !written ||
        !kvLib::kvFile(writingPath.c_str()).Move(kvLib::kvFile(FileOfPath(dstPath)))) {
        destination.CloseAndDelete();
        return SONAREL_CANNOT_CREATE_OUTPUTFILE;
    }
    return SONAREL_SUCCESS;
}

int32_t SaveAsWave(const char* name, const char* midiFilePath, const char* defaultFile, const char* sndFontPath,
                   int32_t sampleRate, const SONAREL_RENDERSOURCE* source) {
    return GuardExport(name, SONAREL_CANCEL, [&]() -> int32_t {
        SonarelCallLog log(name, 3);
        log.Arg("midiFilePath", midiFilePath ? midiFilePath : "");
        log.Arg("defaultFile", defaultFile ? defaultFile : "");
        log.Arg("sndFontPath", sndFontPath ? sndFontPath : "");
        log.Arg("sampleRate", sampleRate);
        SaveAsWaveOutcome outcome = SaveMidiFileAsAudio(midiFilePath, defaultFile, sndFontPath, sampleRate, source);
        int32_t result = outcome.result;
        switch (result) {
        case SONAREL_CANNOT_CREATE_OUTPUTFILE:
        case SONAREL_CANNOT_INIT_SOFTSYNTH:
        case SONAREL_CANNOT_READ_MIDIFILE:
            return log.Result(result, 3, 3);
        case SONAREL_CANCEL:
            return log.Result(result, outcome.dialogCancelled ? 1 : 3);
        default:
            return log.Result(result);
        }
    });
}

// Takes an object of a family out of the registry and deletes it, after its own shutdown where it has one; an
// unknown handle is an invalid parameter.
template <class Object>
int32_t FreeSonarelObject(const char* name, SonarelFamily family, SONAREL_HANDLE handle,
                          void (*shutdown)(Object&) = nullptr) {
    return GuardExport(name, SONAREL_CANCEL, [&]() -> int32_t {
        SonarelCallLog log(name, 3);
        auto* object = static_cast<Object*>(UnregisterSonarelObject(family, handle));
        if (!object)
            return log.Result(SONAREL_INVALID_PARAMETER);
        if (shutdown)
            shutdown(*object);
        delete object;
        return log.Result(SONAREL_SUCCESS);
    });
}

} // namespace

extern "C" {

int64_t SONAREL_GetSystemTime() {
    return GuardExport("SONAREL_GetSystemTime", 0, [] { return kvLib::GetMilliseconds(); });
}

int32_t SONAREL_SetDebugLevel(int32_t level) {
    return GuardExport("SONAREL_SetDebugLevel", SONAREL_CANCEL, [&]() -> int32_t {
        SetSonarelDebugLevel(level);
        return SONAREL_SUCCESS;
    });
}

void* SONAREL_GetSoundOutInstance() {
    return GuardExport("SONAREL_GetSoundOutInstance", nullptr, [&]() -> void* {
        auto* device = new (std::nothrow) kvLib::SoundOutDx();
        if (device && !RegisterSonarelObject(SonarelFamily::OutputDevice, device)) {
            delete device;
            return nullptr;
        }
        return device;
    });
}

void* SONAREL_GetSoundInInstance(const char* wavePath) {
    return GuardExport("SONAREL_GetSoundInInstance", nullptr, [&]() -> void* {
        if (!wavePath)
            return MakeMicrophone().release();
        if (!FileExists(wavePath))
            return nullptr;
        return new (std::nothrow) kvLib::SoundInFile(0, wavePath);
    });
}

int32_t SONAREL_SaveAsWave(const char* midiFilePath, const char* defaultFile, const char* sndFontPath,
                           int32_t sampleRate) {
    return SaveAsWave("SONAREL_SaveAsWave", midiFilePath, defaultFile, sndFontPath, sampleRate, nullptr);
}

int32_t SONAREL_SaveAsWaveWithSource(const char* midiFilePath, const char* defaultFile, const char* sndFontPath,
                                     int32_t sampleRate, const SONAREL_RENDERSOURCE* source) {
    return SaveAsWave("SONAREL_SaveAsWaveWithSource", midiFilePath, defaultFile, sndFontPath, sampleRate, source);
}

SONAREL_HANDLE SONAREL_InitSoftSynth(const char* sndFontPath, int32_t sampleRate) {
    return GuardExport("SONAREL_InitSoftSynth", nullptr,
                       [&]() -> SONAREL_HANDLE { return InitSoftSynth(sndFontPath, sampleRate, nullptr, false); });
}

SONAREL_HANDLE SONAREL_InitSoftSynthCustom(const char* sndFontPath, int32_t sampleRate, void* soundOut) {
    return GuardExport("SONAREL_InitSoftSynthCustom", nullptr, [&]() -> SONAREL_HANDLE {
        return InitSoftSynth(sndFontPath, sampleRate, static_cast<kvLib::SoundOut*>(soundOut), true);
    });
}

int32_t SONAREL_FreeSoftSynth(SONAREL_HANDLE handle) {
    return FreeSonarelObject<SonarelSoftSynth>("SONAREL_FreeSoftSynth", SonarelFamily::SoftSynth, handle);
}

int32_t SONAREL_SetSoftSynthParameter(SONAREL_HANDLE handle, int32_t param, intptr_t value) {
    return GuardExport("SONAREL_SetSoftSynthParameter", SONAREL_CANCEL, [&]() -> int32_t {
        SonarelCallLog log("SONAREL_SetSoftSynthParameter", 3);
        LogParam(log, SoftSynthParameterName(param), param);
        log.Arg("value", value);
        auto entry = FindSoftSynth(handle);
        if (!entry || param < SONAREL_SOFTSYNTH_ENABLE || param > SONAREL_SOFTSYNTH_SOURCENAME)
            return log.Result(SONAREL_INVALID_PARAMETER);
        kvLib::SoundOut& device = *entry->device;
        bool done = false;
        switch (param) {
        case SONAREL_SOFTSYNTH_ENABLE:
            done = entry->synth->Enable(value != 0);
            break;
        case SONAREL_SOFTSYNTH_VOLUME:
            done = device.SetVolume(static_cast<float>(value) * 0.00390625f);
            break;
        case SONAREL_SOFTSYNTH_MASTERVOLUME:
            break;
        case SONAREL_SOFTSYNTH_SOURCE:
            done = SetSourceAt(device, value);
            break;
        case SONAREL_SOFTSYNTH_LATENCY:
            done = value >= INT32_MIN && value <= INT32_MAX && device.SetLatency(static_cast<int32_t>(value));
            break;
        case SONAREL_SOFTSYNTH_SOURCENAME: {
            std::string name;
            done = NameFromBlock(value, name) && device.SetDeviceName(name);
            break;
        }
        }
        return log.Result(done ? SONAREL_SUCCESS : SONAREL_CANCEL);
    });
}

int32_t SONAREL_GetSoftSynthParameter(SONAREL_HANDLE handle, int32_t param, intptr_t* value) {
    return GuardExport("SONAREL_GetSoftSynthParameter", SONAREL_CANCEL, [&]() -> int32_t {
        SonarelCallLog log("SONAREL_GetSoftSynthParameter", 3);
        LogParam(log, SoftSynthParameterName(param), param);
        auto entry = FindSoftSynth(handle);
        if (!entry || !value || param < SONAREL_SOFTSYNTH_VOLUME || param > SONAREL_SOFTSYNTH_SOURCENAME)
            return log.Result(SONAREL_INVALID_PARAMETER);
        kvLib::SoundOut& device = *entry->device;
        switch (param) {
        case SONAREL_SOFTSYNTH_VOLUME:
            *value = static_cast<intptr_t>(device.GetVolume() * 256.0f);
            break;
        case SONAREL_SOFTSYNTH_MASTERVOLUME:
            *value = 0;
            log.Output(3, "pValue = ", *value);
            return log.Result(SONAREL_CANCEL, 2);
        case SONAREL_SOFTSYNTH_SOURCE:
            *value = SourceIndex(device, *value);
            break;
        case SONAREL_SOFTSYNTH_LATENCY:
            *value = device.GetLatency();
            break;
        case SONAREL_SOFTSYNTH_SOURCENAME:
            if (!NameToBlock(device.GetDeviceName(), value))
                return log.Result(SONAREL_CANCEL);
            break;
        }
        log.Output(3, "pValue = ", *value);
        return log.Result(SONAREL_SUCCESS);
    });
}

int32_t SONAREL_GetSoftSynthSources(SONAREL_HANDLE handle, int32_t* count, SONAREL_BLOCK* names) {
    return GuardExport("SONAREL_GetSoftSynthSources", SONAREL_CANCEL, [&]() -> int32_t {
        SonarelCallLog log("SONAREL_GetSoftSynthSources", 2);
        auto entry = FindSoftSynth(handle);
        if (!entry || !count || !names)
            return log.Result(SONAREL_INVALID_PARAMETER);
        std::vector<std::string> list;
        entry->device->GetDeviceNames(list);
        if (!MakeNameList(list, count, names))
            return log.Result(SONAREL_CANCEL);
        LogNames(log, 2, "Source", count, list);
        return log.Result(SONAREL_SUCCESS);
    });
}

int32_t SONAREL_GetSoftSynthBankInfo(SONAREL_HANDLE handle, int32_t slot, int32_t bank, int32_t* count,
                                     SONAREL_BLOCK* names) {
    return GuardExport("SONAREL_GetSoftSynthBankInfo", SONAREL_CANCEL, [&]() -> int32_t {
        SonarelCallLog log("SONAREL_GetSoftSynthBankInfo", 2);
        log.Arg("lSlotNum", slot);
        log.Arg("lBankNum", bank);
        auto entry = FindSoftSynth(handle);
        if (!entry || !count || !names)
            return log.Result(SONAREL_INVALID_PARAMETER);
        if (slot < 0 || slot > 128)
            slot = 0;
        if (bank < 0 || bank > 128)
            bank = 0;
        std::vector<std::string> list(1);
        if (!entry->synth->GetBankName(slot, list[0]) || list[0].empty())
            return log.Result(SONAREL_CANCEL, 1);
        bool any = false;
        for (int preset = 0; preset < 128; ++preset) {
            std::string name;
            bool found = entry->synth->GetPresetName(slot, bank, preset, name);
            any = any || found;
            list.push_back(found ? name : "N/A");
        }
        if (!any || !MakeNameList(list, count, names))
            return log.Result(SONAREL_CANCEL, 1);
        LogNames(log, 2, "BankInfo", count, list);
        return log.Result(SONAREL_SUCCESS);
    });
}

int32_t SONAREL_GetSoftSynthPatchInfo(SONAREL_HANDLE handle, int32_t slot, int32_t bank, int32_t preset, int32_t* count,
                                      SONAREL_BLOCK* names) {
    return GuardExport("SONAREL_GetSoftSynthPatchInfo", SONAREL_CANCEL, [&]() -> int32_t {
        SonarelCallLog log("SONAREL_GetSoftSynthPatchInfo", 2);
        log.Arg("lSlotNum", slot);
        log.Arg("lBankNum", bank);
        log.Arg("lPresetNum", preset);
        auto entry = FindSoftSynth(handle);
        if (!entry || !count || !names)
            return log.Result(SONAREL_INVALID_PARAMETER);
        if (slot < 0 || slot > 128)
            slot = 0;
        if (bank < 0 || bank > 128)
            bank = 0;
        if (preset < 0 || preset > 127)
            preset = 0;
        std::vector<std::string> list;
        bool any = false;
        for (int key = 0; key < 128; ++key) {
            std::string name;
            bool found = entry->synth->GetZoneName(slot, bank, preset, key, name) && !name.empty();
            any = any || found;
            list.push_back(found ? name : "N/A");
        }
        if (!any || !MakeNameList(list, count, names))
            return log.Result(SONAREL_CANCEL, 1);
        LogNames(log, 2, "PatchInfo", count, list);
        return log.Result(SONAREL_SUCCESS);
    });
}

int32_t SONAREL_SendSoftSynthMessage(SONAREL_HANDLE handle, uint32_t timeStamp, uint32_t message) {
    return GuardExport("SONAREL_SendSoftSynthMessage", SONAREL_CANCEL, [&]() -> int32_t {
        SonarelCallLog log("SONAREL_SendSoftSynthMessage", 2);
        log.Arg("ulTimeStamp", timeStamp);
        log.ArgHex("ulMsg", message);
        auto entry = FindSoftSynth(handle);
        if (!entry)
            return log.Result(SONAREL_INVALID_PARAMETER);
        int32_t time = static_cast<int32_t>(timeStamp);
        if (timeStamp == 0)
            time = static_cast<int32_t>(static_cast<uint32_t>(entry->device->GetLatency()) +
                                        static_cast<uint32_t>(kvLib::GetMilliseconds()));
        SynthMessage queued = SynthMessageOfWord(message);
        if (!entry->synth->QueueMessage(time, queued.status, queued.channel, queued.data1, queued.data2))
            return log.Result(SONAREL_CANCEL, 1);
        return log.Result(SONAREL_SUCCESS);
    });
}

int32_t SONAREL_GetSoftSynthBuffer(SONAREL_HANDLE handle, uint32_t timeStamp, float** channels, int32_t channelCount,
                                   int32_t frameCount) {
    return GuardExport("SONAREL_GetSoftSynthBuffer", SONAREL_CANCEL, [&]() -> int32_t {
        SonarelCallLog log("SONAREL_GetSoftSynthBuffer", 2);
        log.Arg("ulTimeStamp", timeStamp);
        log.Arg("lNumChannels", channelCount);
        log.Arg("lNumFrames", frameCount);
        auto entry = FindSoftSynth(handle);
        if (!entry || frameCount < 0 || channelCount < 0 || (channelCount > 0 && !channels))
            return SONAREL_INVALID_PARAMETER;
        // The message ring has one reader: a synthesizer that its running device renders is not pulled as well.
        if (entry->deviceThread && entry->device->IsRunning())
            return SONAREL_INVALID_PARAMETER;
        float rate = entry->synth->SampleRate();
        kvLib::kvAudioBuffer block(kPullFrames, 2, rate);
        for (int32_t done = 0; done < frameCount;) {
            int32_t piece = std::min(kPullFrames, frameCount - done);
            block.frameCount = piece;
            block.timeStamp = static_cast<int32_t>(
                timeStamp + static_cast<uint32_t>(static_cast<int64_t>(done) * 1000 / static_cast<int64_t>(rate)));
            entry->synth->Render(block);
            for (int32_t c = 0; c < channelCount; ++c) {
                if (!channels[c])
                    continue;
                if (c < block.ChannelCount())
                    std::copy_n(block.Channel(c), piece, channels[c] + done);
                else
                    std::fill_n(channels[c] + done, piece, 0.0f);
            }
            done += piece;
        }
        return frameCount;
    });
}

int32_t SONAREL_LoadSoftSynthBank(SONAREL_HANDLE handle, int32_t slot, const char* sndFontPath) {
    return GuardExport("SONAREL_LoadSoftSynthBank", SONAREL_CANCEL, [&]() -> int32_t {
        SonarelCallLog log("SONAREL_LoadSoftSynthBank", 3);
        log.Arg("lSlotNum", slot);
        if (slot >= 0)
            log.Arg("sndFontPath", sndFontPath ? sndFontPath : "");
        auto entry = FindSoftSynth(handle);
        if (!entry)
            return log.Result(SONAREL_INVALID_PARAMETER);
        if (slot == SONAREL_ALL_SLOTS) {
            log.Event("Unloading all SoundFont banks");
            for (int s = 0; s < 128; ++s)
                entry->synth->UnloadBank(s);
            return log.Result(SONAREL_SUCCESS);
        }
        if (slot < 0) {
            log.Event("Unloading SoundFont bank");
            return log.Result(entry->synth->UnloadBank(slot) ? SONAREL_SUCCESS : SONAREL_CANCEL, 1);
        }
        if (!FileExists(sndFontPath))
            return log.Result(SONAREL_CANNOT_OPEN_SNDFONT);
        log.Event("Loading SoundFont bank");
        if (entry->synth->LoadBank(slot, sndFontPath) != 0)
            return log.Result(SONAREL_CANNOT_OPEN_SNDFONT);
        return log.Result(SONAREL_SUCCESS);
    });
}

int32_t SONAREL_FlushSoftSynthMIDIQueue(SONAREL_HANDLE handle) {
    return GuardExport("SONAREL_FlushSoftSynthMIDIQueue", SONAREL_CANCEL, [&]() -> int32_t {
        SonarelCallLog log("SONAREL_FlushSoftSynthMIDIQueue", 0);
        auto entry = FindSoftSynth(handle);
        if (!entry)
            return log.Result(SONAREL_INVALID_PARAMETER);
        entry->synth->FlushQueue();
        return log.Result(SONAREL_SUCCESS);
    });
}

SONAREL_HANDLE SONAREL_InitPitchRec(int32_t sampleRate) {
    return GuardExport("SONAREL_InitPitchRec", nullptr, [&]() -> SONAREL_HANDLE {
        SonarelCallLog log("SONAREL_InitPitchRec", 3);
        log.Arg("sampleRate", sampleRate);
        return InitPitchRec(sampleRate, nullptr);
    });
}

SONAREL_HANDLE SONAREL_InitPitchRecCustom(int32_t sampleRate, void* soundIn) {
    return GuardExport("SONAREL_InitPitchRecCustom", nullptr, [&]() -> SONAREL_HANDLE {
        SonarelCallLog log("SONAREL_InitPitchRec", 3);
        log.Arg("sampleRate", sampleRate);
        if (!soundIn) {
            SonarelLogEvent(1, "Initialize failed\n");
            return nullptr;
        }
        return InitPitchRec(sampleRate, static_cast<kvLib::SoundIn*>(soundIn));
    });
}

int32_t SONAREL_FreePitchRec(SONAREL_HANDLE handle) {
    return FreeSonarelObject<SonarelPitchRec>("SONAREL_FreePitchRec", SonarelFamily::PitchRec, handle);
}

int32_t SONAREL_SetPRecParameter(SONAREL_HANDLE handle, int32_t param, intptr_t value) {
    return GuardExport("SONAREL_SetPRecParameter", SONAREL_CANCEL, [&]() -> int32_t {
        SonarelCallLog log("SONAREL_SetPRecParameter", 3);
        LogParam(log, PRecParameterName(param), param);
        log.Arg("value", value);
        auto pitchRec = FindPitchRec(handle);
        PitchRecController* controller = pitchRec ? pitchRec->controller.get() : nullptr;
        if (!controller)
            return log.Result(SONAREL_INVALID_PARAMETER);
        kvLib::SoundIn& device = *controller->Device();
        bool done = true;
        switch (param) {
        case SONAREL_PREC_ENABLE:
            done = controller->Enable(value != 0);
            if (value != 0)
                device.Start();
            else
                device.Stop();
            break;
        case SONAREL_PREC_MICVOLUME:
            done = device.SetVolume(static_cast<float>(value) / 256.0f);
            break;
        case SONAREL_PREC_MICPLAYTHRU:
            done = device.SetPlayThru(value != 0);
            break;
        case SONAREL_PREC_MICSOURCE:
            done = SetSourceAt(device, value);
            break;
        case SONAREL_PREC_AFREQUENCY:
            controller->SetReferenceA(static_cast<float>(value));
            break;
        case SONAREL_PREC_VOICEMODE:
            controller->SetVoiceMode(value != 0);
            break;
        case SONAREL_PREC_PITCHBEND:
            controller->SetPitchBendOutput(value != 0);
            break;
        case SONAREL_PREC_NOTEOFFTHRESHOLD:
        case SONAREL_PREC_WAVETYPE:
            break;
        case SONAREL_PREC_INSTRUMENTTYPE: {
            PitchRecInstrument instrument;
            if (value >= INT32_MIN && value <= INT32_MAX &&
                BuildPitchRecInstrument(static_cast<int32_t>(value), instrument))
                controller->ApplyInstrument(&instrument, kUseAccompaniment, -1);
            break;
        }
        case SONAREL_PREC_INSTRUMENTNAME:
            done = false;
            break;
        case SONAREL_PREC_MICSOURCENAME: {
            std::string name;
            done = NameFromBlock(value, name) && device.SetDevice(name);
            break;
        }
        case SONAREL_PREC_AUDIORECORDFILE:
        case SONAREL_PREC_MIDIRECORDFILE: {
            std::string path;
            bool hasPath = value != 0 && NameFromBlock(value, path);
            const char* given = hasPath ? path.c_str() : nullptr;
            done = param == SONAREL_PREC_AUDIORECORDFILE ? controller->SetAudioRecordFile(given)
                                                         : controller->SetMidiRecordFile(given);
            break;
        }
        case SONAREL_PREC_AUDIORECORDENABLE:
            done = controller->EnableAudioRecord(value != 0);
            break;
        case SONAREL_PREC_MIDIRECORDENABLE:
            done = controller->EnableMidiRecord(value != 0);
            break;
        case SONAREL_PREC_PITCHBENDRANGE:
            done =
                controller->SetPitchBendRange(static_cast<int32_t>(std::clamp<intptr_t>(value, INT32_MIN, INT32_MAX)));
            break;
        default:
            return log.Result(SONAREL_INVALID_PARAMETER);
        }
        return log.Result(done ? SONAREL_SUCCESS : SONAREL_CANCEL);
    });
}

int32_t SONAREL_GetPRecParameter(SONAREL_HANDLE handle, int32_t param, intptr_t* value) {
    return GuardExport("SONAREL_GetPRecParameter", SONAREL_CANCEL, [&]() -> int32_t {
        SonarelCallLog log("SONAREL_GetPRecParameter", 3);
        LogParam(log, PRecParameterName(param), param);
        auto pitchRec = FindPitchRec(handle);
        PitchRecController* controller = pitchRec ? pitchRec->controller.get() : nullptr;
        if (!controller || !value)
            return log.Result(SONAREL_INVALID_PARAMETER);
        kvLib::SoundIn& device = *controller->Device();
        switch (param) {
        case SONAREL_PREC_ENABLE:
            *value = controller->IsActive() ? 1 : 0;
            break;
        case SONAREL_PREC_MICVOLUME:
            *value = static_cast<intptr_t>(device.GetVolume() * 256.0f);
            break;
        case SONAREL_PREC_MICPLAYTHRU:
            *value = device.GetPlayThru();
            break;
        case SONAREL_PREC_MICSOURCE:
            *value = SourceIndex(device, *value);
            break;
        case SONAREL_PREC_METERLEVEL:
            *value = device.GetMeterLevel();
            break;
        case SONAREL_PREC_HASMICPLAYTHRU:
            *value = device.HasPlayThru() ? 1 : 0;
            break;
        case SONAREL_PREC_MICSOURCENAME:
            if (!NameToBlock(device.GetDeviceName(), value))
                return log.Result(SONAREL_CANCEL);
            break;
        case SONAREL_PREC_BUSY:
            *value = controller->IsBusy() ? 1 : 0;
            break;
        case SONAREL_PREC_MICBUSY:
            *value = device.IsRunning() ? 1 : 0;
            break;
        default:
            return log.Result(SONAREL_INVALID_PARAMETER);
        }
        log.Output(3, "pValue = ", *value);
        return log.Result(SONAREL_SUCCESS);
    });
}

int32_t SONAREL_GetPRecSources(SONAREL_HANDLE handle, int32_t* count, SONAREL_BLOCK* names) {
    return GuardExport("SONAREL_GetPRecSources", SONAREL_CANCEL, [&]() -> int32_t {
        SonarelCallLog log("SONAREL_GetPRecSources", 2);
        auto pitchRec = FindPitchRec(handle);
        PitchRecController* controller = pitchRec ? pitchRec->controller.get() : nullptr;
        if (!controller || !count || !names)
            return log.Result(SONAREL_INVALID_PARAMETER);
        std::vector<std::string> list;
        controller->Device()->GetDevices(list);
        if (!MakeNameList(list, count, names))
            return log.Result(SONAREL_CANCEL);
        LogNames(log, 2, "Source", count, list);
        return log.Result(SONAREL_SUCCESS);
    });
}

int32_t SONAREL_GetPRecMessage(SONAREL_HANDLE handle, int32_t* timeStamp, uint32_t* message) {
    return GuardExport("SONAREL_GetPRecMessage", SONAREL_CANCEL, [&]() -> int32_t {
        SonarelCallLog log("SONAREL_GetPRecMessage", 3);
        auto pitchRec = FindPitchRec(handle);
        PitchRecController* controller = pitchRec ? pitchRec->controller.get() : nullptr;
        if (!controller || !message)
            return log.Result(SONAREL_INVALID_PARAMETER);
        PitchRecMessage popped;
        if (!controller->PopMessage(popped))
            return log.Result(SONAREL_CANCEL);
        *message = PRecMessageWord(popped);
        if (timeStamp)
            *timeStamp = popped.time;
        log.Output(2, "pTimeStamp = ", popped.time);
        log.OutputHex(2, "pMsg = ", *message);
        return log.Result(SONAREL_SUCCESS);
    });
}

SONAREL_HANDLE SONAREL_InitAEC(int32_t instrument) {
    return GuardExport("SONAREL_InitAEC", nullptr, [&]() -> SONAREL_HANDLE {
        SonarelCallLog log("SONAREL_InitAEC", 3);
        log.Arg("Instrument", instrument);
        std::unique_ptr<kvLib::EchoFilter_IZotopeVST> filter = kvLib::CreateEchoFilter();
        SONAREL_HANDLE handle = nullptr;
        if (filter && filter->Init(instrument))
            handle = RegisterSonarelObject(SonarelFamily::EchoCanceller, filter.get());
        if (!handle) {
            SonarelLogEvent(1, "Initialize failed\n");
            return nullptr;
        }
        filter.release();
        SonarelLogEvent(3, "Initialize successful\n");
        return handle;
    });
}

int32_t SONAREL_FreeAEC(SONAREL_HANDLE handle) {
    return FreeSonarelObject<kvLib::EchoFilter>("SONAREL_FreeAEC", SonarelFamily::EchoCanceller, handle,
                                                [](kvLib::EchoFilter& filter) { filter.Shutdown(); });
}

int32_t SONAREL_SetAECParameter(SONAREL_HANDLE handle, int32_t param, float value) {
    return GuardExport("SONAREL_SetAECParameter", SONAREL_CANCEL, [&]() -> int32_t {
        SonarelCallLog log("SONAREL_SetAECParameter", 3);
        log.Arg("param", param);
        log.Arg("value", value);
        auto filter = FindSonarel<kvLib::EchoFilter>(SonarelFamily::EchoCanceller, handle);
        if (!filter)
            return log.Result(SONAREL_INVALID_PARAMETER);
        filter->SetParameter(param, value);
        return log.Result(SONAREL_SUCCESS);
    });
}

int32_t SONAREL_GetAECParameter(SONAREL_HANDLE handle, int32_t param, float* value) {
    return GuardExport("SONAREL_GetAECParameter", SONAREL_CANCEL, [&]() -> int32_t {
        SonarelCallLog log("SONAREL_GetAECParameter", 3);
        log.Arg("param", param);
        auto filter = FindSonarel<kvLib::EchoFilter>(SonarelFamily::EchoCanceller, handle);
        if (!filter || !value)
            return log.Result(SONAREL_INVALID_PARAMETER);
        *value = filter->GetParameter(param);
        log.Output(3, "\t\tpValue = ", *value);
        return log.Result(SONAREL_SUCCESS);
    });
}

int32_t SONAREL_PerformAEC(SONAREL_HANDLE handle, const char* srcPath, const char* dstPath) {
    return GuardExport("SONAREL_PerformAEC", SONAREL_CANCEL, [&]() -> int32_t {
        SonarelCallLog log("SONAREL_PerformAEC", 3);
        log.Arg("SrcPath", srcPath ? srcPath : "");
        log.Arg("DstPath", dstPath ? dstPath : "");
        auto filter = FindSonarel<kvLib::EchoFilter>(SonarelFamily::EchoCanceller, handle);
        if (!filter || !srcPath || !dstPath)
            return log.Result(SONAREL_INVALID_PARAMETER);
        int64_t frames = 0;
        int32_t result = FilterAudioFile(*filter, srcPath, dstPath, frames);
        if (result == SONAREL_SUCCESS)
            log.Output(3, "\t\tProcessed ", std::to_string(frames) + " frames\n");
        return log.Result(result);
    });
}

} // extern "C"
