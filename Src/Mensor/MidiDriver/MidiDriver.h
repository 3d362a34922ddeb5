#pragma once
// The MIDI driver: seven time-stamped packet queues (0 input, 1-5 output, 6 the tap-sync beat map), a driver clock
// with five sync modes, a one-shot multimedia timer that plays due packets to the driver slots, and the input path
// that time-stamps, filters, echoes and queues incoming events. One driver per process, plain functions over
// static state, exported by name from the driver module.

#include "Mensor/MidiDriver/MidiPacket.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>

// Texts at the driver's boundary: UTF-16 in the program, 8-bit (ANSI code page) in the driver module.
#ifdef SCV_MIDI_MODULE
using DriverText = char;
#else
using DriverText = WCHAR;
#endif

inline constexpr int kDriverQueueCount = 7;
inline constexpr int16_t kInputQueue = 0;
inline constexpr int16_t kFirstOutputQueue = 1;
inline constexpr int16_t kLastOutputQueue = 5;
inline constexpr int16_t kBeatMapQueue = 6;
inline constexpr int16_t kSendNow = -1;

// Driver status codes.
namespace DriverResult {
inline constexpr int16_t kSuccess = -1;
inline constexpr int16_t kAlreadyInitialised = 33;
inline constexpr int16_t kNotDrained = 34;
inline constexpr int16_t kSlotOutOfRange = 36;
inline constexpr int16_t kVersionTooOld = 39;
inline constexpr int16_t kVersionFlagged = 42;
} // namespace DriverResult

namespace SyncMode {
inline constexpr int16_t kInternal = 0;
inline constexpr int16_t kInternalAlt = 1;
inline constexpr int16_t kMidiClock = 2;
inline constexpr int16_t kReserved = 3;
inline constexpr int16_t kTap = 4;
} // namespace SyncMode

#ifdef SCV_MIDI_MODULE
inline constexpr uint32_t kMidiDriverVersion = 0x10000303;
#else
inline constexpr uint32_t kMidiDriverVersion = 0x11000403;
#endif
inline constexpr int32_t kDriverClockResolution = 1000;
// The oldest driver the program works with, and the flag bit of a driver it refuses.
inline constexpr uint32_t kOldestMidiDriverVersion = 0x0F010000;
inline constexpr uint32_t kMidiDriverVersionFlag = 0x4000;
// The driver's name as ScvMIDIDriverVersion gives it.
inline constexpr char16_t kMidiDriverName[] = u"Cantorel MIDI driver";

extern "C" {
int16_t MIDISysInit(bool force, bool fullSetup, bool synthButton, bool readSettings, const DriverText* folder);
bool MIDISysTerm();
bool ScvAllocMIDI(int16_t queue, int16_t entries);
bool ScvFreeMIDI(int16_t queue);
void ScvZeroQueue(int16_t queue);
bool ScvReportMQ(int16_t queue, int16_t* capacity, int16_t* count);
bool ScvXmit(int16_t queue, const MIDIPACKET* packet);
bool ScvXmitEmpty(bool wait);
bool ScvRcv(MIDIPACKET* packet, bool peek);
bool ScvStartMIDI(bool startTimer);
bool ScvStopMIDI();
bool ScvRestoreMIDI();
void ScvKillMIDI(bool full);
bool ScvEchoMIDI(bool on, const uint8_t* echoTable);
int16_t ScvSyncMIDI(int16_t mode);
int32_t ScvSetMIDITimer(int32_t time);
int32_t ScvGetMIDITimer();
int32_t ScvTimeMIDI(bool reset);
int32_t ScvEtimeMIDI(int16_t queue, int16_t* markMeasure, int32_t* markEtime, int32_t* markValue, int32_t* etimeNow,
                     int16_t* markAux);
int32_t ScvResoMIDI();
int16_t ScvErrorMIDI(int16_t* code);
void ScvFilterMIDI(uint16_t statusMask, uint16_t systemMask);
void ScvMIDIStatus(bool* started, bool* timerRunning);
void ScvSetSyncOptions(const SYNCOPTIONS* options);
// Only the movie's part of the sync options: the clock follows the movie window while on.
void ScvSetMovieSync(bool on);
bool ScvSetSendBackDataON();
bool ScvSetSendBackDataOFF();
void ScvMIDIPlay();
uint32_t ScvMIDIDriverVersion(DriverText* buffer, int size);
void ScvGetMIDIIniFilePath(WCHAR* buffer, int size);
bool ScvSetupMIDI(intptr_t ignored);
void MMETimerCallBack(UINT timerId, UINT message, uintptr_t user, uintptr_t reserved1, uintptr_t reserved2);
}

// The input path: a packet with its virtual channel set and a channel message's status reduced to its high
// nibble. Source 0 is MIDI input and the Space key, source 1 the pitch-recognition slot.
inline constexpr int kInputFromMidi = 0;
inline constexpr int kInputFromPitch = 1;
void ProcessMIDIInput(MIDIPACKET packet, int source);
// Sends to every running slot (approval first where needed); false when a slot failed.
bool TransmitToSlots(const MIDIPACKET& packet);

// The program's reader of the Space key (null: never pressed); the driver polls it in tap sync.
using SpaceKeyReader = bool (*)();
void SetSpaceKeyReader(SpaceKeyReader reader);
// The pitch-input latency in milliseconds (the recogniser's configured input latency, negated).
void SetPitchLatency(int32_t milliseconds);
// MidiInLatency of the settings file, subtracted from input time stamps.
void SetMidiInLatency(int32_t milliseconds);
#ifndef SCV_MIDI_MODULE
// The program around the driver: opens it with the per-user data folder's settings (the driver's status, or 39 /
// 42 for a driver version it refuses); the clock reads 0 while it is not opened.
int16_t OpenMIDIDriver(bool force);
void CloseMIDIDriver();
bool MidiDriverOpened();
#endif
// Forgets every state of the driver; registered with the globals' resets.
void ResetMidiDriverForTesting();
