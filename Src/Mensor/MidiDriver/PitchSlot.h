#pragma once
// Driver slot 1: the notes that the audio library's pitch recognition hears from the microphone become MIDI input.
// Every timer tick drains the recogniser's note messages into the driver's input path as note packets on one
// virtual channel, stamped with their age and the configured latency. Settings live in section PRECDRVR of the
// driver's settings file.

#include "Platform/Win32/WinTypes.h"
#include "Tutorio/PitchRec.h"

#include <cstdint>
#include <functional>
#include <string>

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
// Whether the slot hears the capture device with the program's own wave-in detector instead of the audio library's
// recognizer (the "Detector" setting, 1).
bool GetPitchBuiltInDetector();
void SetPitchBuiltInDetector(bool on);
// The recogniser hears this wave file instead of the microphone (an empty path: the microphone again).
void SetPitchInputWaveFile(const std::string& path);
void ResetPitchSlot();
// Runs the action on the running recogniser while the tick leaves it alone; false when none runs.
bool WithPitchRecogniser(const std::function<void(Tutorio::PitchRec&)>& action);
// The program's pitch settings dialog, run as the slot's set-up.
void SetPitchInputDialog(void (*run)(HWND parent));
void OpenPitchInputDialog(HWND parent);
