#include "PitchSlot.h"

#include "Mensor/MidiDriver/DriverSlots.h"
#include "Mensor/MidiDriver/MidiDriver.h"
#include "Mensor/MidiDriver/SoftSynthSlot.h"
#include "Platform/Win32/GlobalMemory.h"
#include "Platform/Win32/IniProfile.h"
#include "Platform/Win32/Modules.h"
#include "Platform/Win32/UserInterface.h"
#ifndef SCV_MIDI_MODULE
#include "Tutorio/SoundIn.h"
#endif

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>

namespace {

constexpr WCHAR kPitchSection[] = u"PRECDRVR";
constexpr int32_t kPitchSampleRate = 44100;
constexpr int32_t kPitchLibrarySuccess = 1;
constexpr uint8_t kPitchStableNotes = 0; // the channel the library reports settled notes on
constexpr int16_t kPitchHighestKey = 127;
constexpr float kPitchGainUnits = 1000.0f;

struct PitchLibraryBinding {
    HMODULE module = nullptr;
    void* (*Init)(int32_t) = nullptr;
    void* (*InitCustom)(int32_t, void*) = nullptr;
    int32_t (*Free)(void*) = nullptr;
    int32_t (*SetParameter)(void*, int32_t, intptr_t) = nullptr;
    int32_t (*GetParameter)(void*, int32_t, intptr_t*) = nullptr;
    int32_t (*GetSources)(void*, int32_t*, void**) = nullptr;
    int32_t (*GetMessage)(void*, int32_t*, uint32_t*) = nullptr;
    void* (*SoundInInstance)(const char*) = nullptr;
    int64_t (*SystemTime)() = nullptr;
};

PitchLibraryBinding pitchBinding;

bool BindPitchLibrary() {
    if (pitchBinding.module)
        return true;
    pitchBinding.module = LoadLibraryW(SoftSynthLibraryPath().c_str());
    if (!pitchBinding.module)
        return false;
    const bool all = BindEntry(pitchBinding.module, pitchBinding.Init, "SONAREL_InitPitchRec") &&
                     BindEntry(pitchBinding.module, pitchBinding.InitCustom, "SONAREL_InitPitchRecCustom") &&
                     BindEntry(pitchBinding.module, pitchBinding.Free, "SONAREL_FreePitchRec") &&
                     BindEntry(pitchBinding.module, pitchBinding.SetParameter, "SONAREL_SetPRecParameter") &&
                     BindEntry(pitchBinding.module, pitchBinding.GetParameter, "SONAREL_GetPRecParameter") &&
                     BindEntry(pitchBinding.module, pitchBinding.GetSources, "SONAREL_GetPRecSources") &&
                     BindEntry(pitchBinding.module, pitchBinding.GetMessage, "SONAREL_GetPRecMessage") &&
                     BindEntry(pitchBinding.module, pitchBinding.SoundInInstance, "SONAREL_GetSoundInInstance") &&
                     BindEntry(pitchBinding.module, pitchBinding.SystemTime, "SONAREL_GetSystemTime");
    if (!all) {
        FreeLibrary(pitchBinding.module);
        pitchBinding = PitchLibraryBinding{};
    }
    return all;
}

struct PitchSlotState {
    int16_t channel = 0;
    int16_t noteRangeMin = 0;
    int16_t noteRangeMax = kPitchHighestKey;
    float gain = 0;
    int32_t inputSource = 0;
    int32_t pitchLatency = 0;
    std::atomic<int32_t> level{0};
    bool settingsRead = false;
    bool dialogMode = false;
    std::string waveFile;
};

PitchSlotState pitch;
// Set by the program's static initialisers, which may run before those of this file: constant-initialised.
using PitchDialogRunner = void (*)(HWND);
constinit PitchDialogRunner pitchDialog = nullptr;
// The timer thread polls the recogniser that the user-interface thread starts and stops.
std::mutex pitchRecogniserLock;
std::unique_ptr<PitchRecSonarel> pitchRecogniser;

int ReadPitchInt(const WCHAR* key, int fallback) {
    return static_cast<int>(GetPrivateProfileIntW(kPitchSection, key, fallback, MidiSettingsPath()));
}

void WritePitchInt(const WCHAR* key, long value) {
    const std::string digits = std::to_string(value);
    const std::u16string text(digits.begin(), digits.end());
    WritePrivateProfileStringW(kPitchSection, key, text.c_str(), MidiSettingsPath());
}

void ReadPitchSettings() {
    // The key is spelt as the settings file has always spelt it; a missing key keeps the latency in effect.
    SetUsePitchInput(ReadPitchInt(u"EnablePitchRec", 0) != 0);
    pitch.channel = static_cast<int16_t>(ReadPitchInt(u"Channel", 0));
    pitch.noteRangeMin = static_cast<int16_t>(ReadPitchInt(u"NoteRangeMin", 0));
    pitch.noteRangeMax = static_cast<int16_t>(ReadPitchInt(u"NoteRangeMax", kPitchHighestKey));
    pitch.gain = static_cast<float>(ReadPitchInt(u"InputGain", 0)) / kPitchGainUnits;
    pitch.inputSource = 1;
    pitch.pitchLatency = -ReadPitchInt(u"InputLatencey", -pitch.pitchLatency);
    SetPitchLatency(pitch.pitchLatency);
}

} // namespace

PitchRecSonarel::~PitchRecSonarel() {
    if (handle_ && pitchBinding.Free)
        pitchBinding.Free(handle_);
#ifndef SCV_MIDI_MODULE
    delete static_cast<kvLib::SoundIn*>(device_);
#endif
}

bool PitchRecSonarel::Initialise(int32_t sampleRate) {
    if (!BindPitchLibrary())
        return false;
        // The driver module hears the microphone only: the wave-file device belongs to the program's class library.
#ifndef SCV_MIDI_MODULE
    if (!pitch.waveFile.empty()) {
        device_ = pitchBinding.SoundInInstance(pitch.waveFile.c_str());
        handle_ = device_ ? pitchBinding.InitCustom(sampleRate, device_) : nullptr;
        return handle_ != nullptr;
    }
#endif
    handle_ = pitchBinding.Init(sampleRate);
    return handle_ != nullptr;
}

intptr_t PitchRecSonarel::Get(int32_t parameter, intptr_t fallback) const {
    intptr_t value = fallback;
    if (!handle_ || pitchBinding.GetParameter(handle_, parameter, &value) != kPitchLibrarySuccess)
        return fallback;
    return value;
}

bool PitchRecSonarel::IsRunning() const {
    return Get(kEnable, 0) != 0;
}

bool PitchRecSonarel::NextNoteMessage(NoteMessage& out) {
    if (!handle_)
        return false;
    int32_t time = 0;
    uint32_t word = 0;
    while (pitchBinding.GetMessage(handle_, &time, &word) == kPitchLibrarySuccess) {
        const uint8_t status = uint8_t(word >> 16);
        const uint8_t kind = status & 0xF0;
        if ((status & 0x0F) != kPitchStableNotes || (kind != 0x80 && kind != 0x90))
            continue;
        out = {time, status, uint8_t(word >> 8 & 0x7F), uint8_t(word & 0x7F)};
        return true;
    }
    return false;
}

int32_t PitchRecSonarel::CurrentTime() const {
    return pitchBinding.SystemTime ? static_cast<int32_t>(pitchBinding.SystemTime()) : 0;
}

int32_t PitchRecSonarel::MeterLevel() const {
    return static_cast<int32_t>(Get(kMeterLevel, 0));
}

void PitchRecSonarel::Enable(bool on) {
    if (handle_)
        pitchBinding.SetParameter(handle_, kEnable, on);
}

void PitchRecSonarel::SetVoiceMode(bool on) {
    if (handle_)
        pitchBinding.SetParameter(handle_, kVoiceMode, on);
}

void PitchRecSonarel::SetPitchBend(bool on) {
    if (handle_)
        pitchBinding.SetParameter(handle_, kPitchBend, on);
}

int32_t PitchRecSonarel::GetVolume() const {
    return static_cast<int32_t>(Get(kMicVolume, 0));
}

void PitchRecSonarel::SetVolume(int32_t volume) {
    if (handle_)
        pitchBinding.SetParameter(handle_, kMicVolume, volume);
}

bool PitchRecSonarel::GetPlayThrough() const {
    return Get(kPlayThrough, 0) != 0;
}

void PitchRecSonarel::SetPlayThrough(bool on) {
    if (handle_)
        pitchBinding.SetParameter(handle_, kPlayThrough, on);
}

int32_t PitchRecSonarel::GetInput() const {
    return static_cast<int32_t>(Get(kInput, -1));
}

void PitchRecSonarel::SetInput(int32_t index) {
    if (handle_)
        pitchBinding.SetParameter(handle_, kInput, index);
}

std::vector<std::string> PitchRecSonarel::Inputs() const {
    std::vector<std::string> names;
    int32_t count = 0;
    void* block = nullptr;
    if (!handle_ || pitchBinding.GetSources(handle_, &count, &block) != kPitchLibrarySuccess || !block)
        return names;
    const SIZE_T size = GlobalSize(block);
    const char* text = static_cast<const char*>(GlobalLock(block));
    // count NUL-terminated names, read only inside the block.
    for (SIZE_T at = 0; text && int32_t(names.size()) < count && at < size;) {
        const size_t length = strnlen(text + at, size - at);
        names.emplace_back(text + at, length);
        at += length + 1;
    }
    GlobalUnlock(block);
    GlobalFree(block);
    return names;
}

bool ScvGetUsePitchquill() {
    return GetUsePitchInput();
}

void ScvSetUsePitchquill(bool on) {
    SetUsePitchInput(on);
    WritePitchInputSettings();
}

int16_t PitchInit(bool, bool) {
    if (!pitch.settingsRead) {
        ReadPitchSettings();
        pitch.settingsRead = true;
    }
    return DriverResult::kSuccess;
}

bool PitchTerm() {
    pitch.settingsRead = false;
    return true;
}

bool PitchStart() {
    auto made = std::make_unique<PitchRecSonarel>();
    if (!made->Initialise(kPitchSampleRate)) {
        MessageBoxW(nullptr, u"Error initializing Pitch Recognition", u"Testing", MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    made->Inputs();
    made->GetInput();
    made->SetInput(pitch.inputSource);
    made->Enable(GetUsePitchInput());
    made->SetVoiceMode(false);
    made->SetPitchBend(false);
    const std::lock_guard<std::mutex> lock(pitchRecogniserLock);
    pitchRecogniser = std::move(made);
    return true;
}

bool PitchStop() {
    std::unique_ptr<PitchRecSonarel> gone;
    {
        const std::lock_guard<std::mutex> lock(pitchRecogniserLock);
        gone = std::move(pitchRecogniser);
    }
    if (gone) {
        gone->Enable(false);
        gone->SetVoiceMode(false);
        gone->SetPitchBend(false);
    }
    return true;
}

bool PitchEnabled() {
    return GetUsePitchInput();
}

void PitchPoll() {
    const std::unique_lock<std::mutex> lock(pitchRecogniserLock, std::try_to_lock);
    if (!lock.owns_lock() || !pitchRecogniser || !pitchRecogniser->IsRunning())
        return;
    PitchRecSonarel::NoteMessage message{};
    while (pitchRecogniser->NextNoteMessage(message)) {
        MIDIPACKET packet{};
        packet.time = pitchRecogniser->CurrentTime() - message.time;
        packet.virtChannel = pitch.channel;
        packet.dataBytes = 2;
        packet.status = message.status & 0xF0;
        packet.data[0] = message.key;
        packet.data[1] = message.velocity;
        ProcessMIDIInput(packet, kInputFromPitch);
    }
    pitch.level = pitchRecogniser->MeterLevel();
}

void ReadPitchInputSettings() {
    ReadPitchSettings();
}

int16_t GetPitchInputChannel() {
    return pitch.channel;
}

void SetPitchInputChannel(int16_t channel) {
    pitch.channel = channel;
}

int16_t GetPitchNoteRangeMin() {
    return pitch.noteRangeMin;
}

int16_t GetPitchNoteRangeMax() {
    return pitch.noteRangeMax;
}

void SetPitchNoteRange(int16_t lowest, int16_t highest) {
    pitch.noteRangeMin = lowest;
    pitch.noteRangeMax = highest;
}

int32_t GetPitchInputLatency() {
    return -pitch.pitchLatency;
}

void SetPitchInputLatency(int32_t milliseconds) {
    pitch.pitchLatency = -milliseconds;
    SetPitchLatency(pitch.pitchLatency);
}

bool GetPitchDialogMode() {
    return pitch.dialogMode;
}

void SetPitchDialogMode(bool on) {
    pitch.dialogMode = on;
}

bool WithPitchRecogniser(const std::function<void(PitchRecSonarel&)>& action) {
    const std::lock_guard<std::mutex> lock(pitchRecogniserLock);
    if (!pitchRecogniser)
        return false;
    action(*pitchRecogniser);
    return true;
}

void SetPitchInputDialog(void (*run)(HWND parent)) {
    pitchDialog = run;
}

void OpenPitchInputDialog(HWND parent) {
    if (pitchDialog)
        pitchDialog(parent);
}

float GetPitchInputGain() {
    return pitch.gain;
}

void SetPitchInputGain(float gain) {
    pitch.gain = gain;
}

int32_t GetPitchInputSource() {
    return pitch.inputSource;
}

void SetPitchInputSource(int32_t source) {
    pitch.inputSource = source;
}

int32_t GetPitchInputLevel() {
    return pitch.level;
}

void WritePitchInputSettings() {
    EnsureMidiSettingsFolder();
    WritePitchInt(u"EnablePitchRec", GetUsePitchInput() ? 1 : 0);
    WritePitchInt(u"Channel", pitch.channel);
    WritePitchInt(u"NoteRangeMin", pitch.noteRangeMin);
    WritePitchInt(u"NoteRangeMax", pitch.noteRangeMax);
    WritePitchInt(u"InputGain", static_cast<long>(pitch.gain * kPitchGainUnits));
    WritePitchInt(u"InputSource", 1);
    WritePitchInt(u"InputLatencey", -pitch.pitchLatency);
}

void SetPitchInputWaveFile(const std::string& path) {
    pitch.waveFile = path;
}

void ResetPitchSlot() {
    PitchStop();
    pitch.channel = 0;
    pitch.noteRangeMin = 0;
    pitch.noteRangeMax = kPitchHighestKey;
    pitch.gain = 0;
    pitch.inputSource = 0;
    pitch.pitchLatency = 0;
    pitch.level = 0;
    pitch.settingsRead = false;
    pitch.dialogMode = false;
    pitch.waveFile.clear();
}
