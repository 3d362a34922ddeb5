#pragma once
// Driver slot 1: the notes that the audio library's pitch recognition hears from the microphone become MIDI input.
// Every timer tick drains the recogniser's note messages into the driver's input path as note packets on one
// virtual channel, stamped with their age and the configured latency. Settings live in section PRECDRVR of the
// driver's settings file.

#include "Platform/Win32/WinTypes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The recogniser of the audio library `sonarel`, bound by name; its parameters as the library numbers them.
class PitchRecSonarel {
public:
    enum Parameter : int32_t {
        kEnable = 0,
        kMicVolume = 1,
        kPlayThrough = 2,
        kInput = 3,
        kVoiceMode = 5,
        kPitchBend = 6,
        kMeterLevel = 9,
    };
    struct NoteMessage {
        int32_t time;
        uint8_t status, key, velocity;
    };

    PitchRecSonarel() = default;
    ~PitchRecSonarel();
    PitchRecSonarel(const PitchRecSonarel&) = delete;
    PitchRecSonarel& operator=(const PitchRecSonarel&) = delete;

    // False when the library or its pitch recognition cannot be started. With a wave file set for the slot, the
    // recogniser hears that file instead of the microphone.
    bool Initialise(int32_t sampleRate);
    bool IsRunning() const;
    // The next recognised note (note-on or note-off); false when none waits.
    bool NextNoteMessage(NoteMessage& out);
    int32_t CurrentTime() const;
    int32_t MeterLevel() const;
    void Enable(bool on);
    void SetVoiceMode(bool on);
    void SetPitchBend(bool on);
    int32_t GetVolume() const;
    void SetVolume(int32_t volume);
    bool GetPlayThrough() const;
    void SetPlayThrough(bool on);
    int32_t GetInput() const;
    void SetInput(int32_t index);
    std::vector<std::string> Inputs() const;

private:
    intptr_t Get(int32_t parameter, intptr_t fallback) const;
    void* handle_ = nullptr;
    // A wave-file device the recogniser hears, owned here (the program's build only: the driver module has none).
    [[maybe_unused]] void* device_ = nullptr;
};

bool ScvGetUsePitchquill();
void ScvSetUsePitchquill(bool on);
// The slot's operations (slot 1 of the driver).
int16_t PitchInit(bool fullSetup, bool synthButton);
bool PitchTerm();
bool PitchStart();
bool PitchStop();
bool PitchEnabled();
// First in every timer tick.
void PitchPoll();
// The settings of section PRECDRVR, read again (the switch, channel, range, gain and latency).
void ReadPitchInputSettings();

int16_t GetPitchInputChannel();
void SetPitchInputChannel(int16_t channel);
int16_t GetPitchNoteRangeMin();
int16_t GetPitchNoteRangeMax();
void SetPitchNoteRange(int16_t lowest, int16_t highest);
// The configured input latency in milliseconds (the driver stamps notes that much earlier).
int32_t GetPitchInputLatency();
void SetPitchInputLatency(int32_t milliseconds);
bool GetPitchDialogMode();
void SetPitchDialogMode(bool on);
float GetPitchInputGain();
void SetPitchInputGain(float gain);
int32_t GetPitchInputSource();
void SetPitchInputSource(int32_t source);
int32_t GetPitchInputLevel();
void WritePitchInputSettings();
// The recogniser hears this wave file instead of the microphone (an empty path: the microphone again).
void SetPitchInputWaveFile(const std::string& path);
void ResetPitchSlot();
// Runs the action on the running recogniser while the tick leaves it alone; false when none runs.
bool WithPitchRecogniser(const std::function<void(PitchRecSonarel&)>& action);
// The program's pitch settings dialog, run as the slot's set-up.
void SetPitchInputDialog(void (*run)(HWND parent));
void OpenPitchInputDialog(HWND parent);
