/*
 * Runs a pitch recogniser as a driver slot and feeds the notes it hears into the MIDI input path.
 * PitchInit loads the settings, PitchStart builds a recogniser and publishes it in
 * pitchRecogniser, PitchPoll drains it on each tick, and PitchStop takes it away. That pointer is
 * shared between threads and is touched only under pitchRecogniserLock. Changed settings live in
 * memory until WritePitchInputSettings stores them, which ScvSetUsePitchquill does at once.
 */
#include "PitchSlot.h"

#include "Mensor/MidiDriver/DriverSlots.h"
#include "Mensor/MidiDriver/MidiDriver.h"
#include "Mensor/MidiDriver/SoftSynthSlot.h"
#include "Platform/Win32/GlobalMemory.h"
#include "Platform/Win32/IniProfile.h"
#include "Platform/Win32/Modules.h"
#include "Platform/Win32/UserInterface.h"
#include "Tutorio/PitchRecWaveIn.h"
#include "Tutorio/TutorioSoundInDx.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

namespace {

constexpr WCHAR kPitchSection[] = u"PRECDRVR";
constexpr int32_t kPitchSampleRate = 44100;
constexpr int32_t kPitchLibrarySuccess = 1;
constexpr int16_t kPitchHighestKey = 127;
constexpr float kPitchGainUnits = 1000.0f;
// The "Detector" setting: the audio library's recognizer, or the program's own wave-in detector.
constexpr int kLibraryDetector = 0;
constexpr int kBuiltInDetector = 1;

struct PitchSlotState {
    int16_t channel = 0;
    int16_t noteRangeMin = 0;
    int16_t noteRangeMax = kPitchHighestKey;
    float gain = 0;
    int32_t inputSource = 0;
    // Held negated: the settings file and the public accessors use the positive number of
    // milliseconds.
    int32_t pitchLatency = 0;
    // Atomic because PitchPoll stores it while other threads may read it without the recogniser
    // lock.
    std::atomic<int32_t> level{0};
    bool settingsRead = false;
    bool dialogMode = false;
    // The program's own detector hears the capture device in place of the audio library's recognizer.
    bool builtInDetector = false;
    std::string waveFile;
};

PitchSlotState pitch;
// Set by the program's static initialisers, which may run before those of this file: constant-initialised.
using PitchDialogRunner = void (*)(HWND);
constinit PitchDialogRunner pitchDialog = nullptr;
// The timer thread polls the recogniser that the user-interface thread starts and stops.
std::mutex pitchRecogniserLock;
std::unique_ptr<Tutorio::PitchRec> pitchRecogniser;

int ReadPitchInt(const WCHAR* key, int fallback) {
    return static_cast<int>(GetPrivateProfileIntW(kPitchSection, key, fallback, MidiSettingsPath()));
}

void WritePitchInt(const WCHAR* key, long value) {
    const std::string digits = std::to_string(value);
    // Widening character by character is enough, as the text holds only digits and perhaps a minus
    // sign.
    const std::u16string text(digits.begin(), digits.end());
    WritePrivateProfileStringW(kPitchSection, key, text.c_str(), MidiSettingsPath());
}

void ReadPitchSettings() {
    // The key is spelt as the settings file has always spelt it; a missing key keeps the latency in effect.
    SetUsePitchInput(ReadPitchInt(u"EnablePitchRec", 0) != 0);
    pitch.channel = static_cast<int16_t>(ReadPitchInt(u"Channel", 0));
    pitch.noteRangeMin = static_cast<int16_t>(ReadPitchInt(u"NoteRangeMin", 0));
    pitch.noteRangeMax = static_cast<int16_t>(ReadPitchInt(u"NoteRangeMax", kPitchHighestKey));
    // The file holds thousandths: 1500 becomes a gain of 1.5.
    pitch.gain = static_cast<float>(ReadPitchInt(u"InputGain", 0)) / kPitchGainUnits;
    pitch.inputSource = 1;
    pitch.builtInDetector = ReadPitchInt(u"Detector", kLibraryDetector) == kBuiltInDetector;
    // Both signs flip: 40 in the file is held as -40, and with the key missing a held -40 gives
    // the fallback 40 and ends as -40 again.
    pitch.pitchLatency = -ReadPitchInt(u"InputLatencey", -pitch.pitchLatency);
    SetPitchLatency(pitch.pitchLatency);
}

} // namespace

namespace {

// The recogniser the slot starts: the library's or the program's own detector, hearing the microphone or, with a
// wave file set, that file.
std::unique_ptr<Tutorio::PitchRec> MakeRecogniser() {
    // The detector choice comes before the wave file, so a wave file is heard through whichever
    // detector is set. Where SCV_MIDI_MODULE is defined, the path is ignored and the capture
    // device is used.
    if (pitch.builtInDetector) {
        Tutorio::SoundIn* device = nullptr;
#ifndef SCV_MIDI_MODULE
        if (!pitch.waveFile.empty())
            device = new Tutorio::SoundInFile(pitch.waveFile);
#endif
        if (!device)
            device = new Tutorio::SoundInDx();
        return std::make_unique<Tutorio::PitchRecWaveIn>(device);
    }
#ifndef SCV_MIDI_MODULE
    if (!pitch.waveFile.empty())
        return std::make_unique<Tutorio::PitchRecSonarelFile>(pitch.waveFile);
#endif
    return std::make_unique<Tutorio::PitchRecSonarel>();
}

} // namespace

bool ScvGetUsePitchquill() {
    return GetUsePitchInput();
}

void ScvSetUsePitchquill(bool on) {
    SetUsePitchInput(on);
    WritePitchInputSettings();
}

// Reads the file once; later calls keep values changed in memory until PitchTerm clears the flag,
// after which the next call reads the file afresh.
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
    std::unique_ptr<Tutorio::PitchRec> made = MakeRecogniser();
    // On failure the new recogniser is destroyed here and pitchRecogniser is left untouched.
    if (!made->Init(kPitchSampleRate)) {
        MessageBoxW(nullptr, u"Error initializing Pitch Recognition", u"Testing", MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // Note entry is set up before the recogniser is published, so a tick can't poll one that is
    // half prepared. The lock then covers just the handover.
    Tutorio::StartNoteEntry(*made, pitch.inputSource, GetUsePitchInput());
    const std::lock_guard<std::mutex> lock(pitchRecogniserLock);
    pitchRecogniser = std::move(made);
    return true;
}

bool PitchStop() {
    std::unique_ptr<Tutorio::PitchRec> gone;
    {
        const std::lock_guard<std::mutex> lock(pitchRecogniserLock);
        // Moving the pointer out leaves it null, so later ticks find nothing to poll and the
        // shutdown below can run without the lock. A second stop finds null and does nothing.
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
    // A tick that finds the lock taken returns at once instead of holding up the timer thread.
    const std::unique_lock<std::mutex> lock(pitchRecogniserLock, std::try_to_lock);
    if (!lock.owns_lock() || !pitchRecogniser || !pitchRecogniser->IsActive())
        return;
    int time = 0;
    uint8_t status = 0, key = 0, velocity = 0;
    while (Tutorio::NextEntryNote(*pitchRecogniser, time, status, key, velocity)) {
        MIDIPACKET packet{};
        // The packet carries the note's age, not its clock time: a note at 4970 polled at 5000
        // gets 30.
        packet.time = pitchRecogniser->GetSystemTime() - time;
        packet.virtChannel = pitch.channel;
        packet.dataBytes = 2;
        // Drops the channel nibble, as the channel travels in virtChannel: 0x93 becomes 0x90.
        packet.status = status & 0xF0;
        packet.data[0] = key;
        packet.data[1] = velocity;
        // Runs with pitchRecogniserLock held. The mutex isn't recursive, so nothing reached from
        // here on this thread may call PitchStart, PitchStop or WithPitchRecogniser.
        ProcessMIDIInput(packet, kInputFromPitch);
    }
    pitch.level = pitchRecogniser->GetMeterLevel();
}

// Leaves settingsRead alone, so a PitchInit that has not yet read the file will still do so.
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

// Passes the negated value on at once: 40 is stored and handed to SetPitchLatency as -40.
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

bool WithPitchRecogniser(const std::function<void(Tutorio::PitchRec&)>& action) {
    const std::lock_guard<std::mutex> lock(pitchRecogniserLock);
    if (!pitchRecogniser)
        return false;
    // The action runs under the lock, so it must not start or stop the slot or call this function
    // again, and ticks skip polling until it returns.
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
    // Stored in whole thousandths with any remainder cut off: 0.25 is written as 250.
    WritePitchInt(u"InputGain", static_cast<long>(pitch.gain * kPitchGainUnits));
    WritePitchInt(u"InputSource", 1);
    WritePitchInt(u"InputLatencey", -pitch.pitchLatency);
    WritePitchInt(u"Detector", pitch.builtInDetector ? kBuiltInDetector : kLibraryDetector);
}

bool GetPitchBuiltInDetector() {
    return pitch.builtInDetector;
}

void SetPitchBuiltInDetector(bool on) {
    if (on == pitch.builtInDetector)
        return;
    // Must be set before the restart below, because MakeRecogniser reads it.
    pitch.builtInDetector = on;
    // A running slot moves to the chosen detector at once.
    DriverSlot& slot = GetDriverSlot(kPitchSlot);
    if (slot.running) {
        PitchStop();
        // Takes the result of the start, so a detector that fails to initialise leaves the slot
        // marked as not running.
        slot.running = PitchStart();
    }
}

// Takes effect at the next PitchStart; a recogniser already running keeps its source.
void SetPitchInputWaveFile(const std::string& path) {
    pitch.waveFile = path;
}

// Stops the recogniser before clearing the state it was built from. The settings file, the pitch
// input switch and the installed dialog stay as they are.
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
    pitch.builtInDetector = false;
    pitch.waveFile.clear();
}
