#pragma once
// The SoundFont bank that the built-in synthesizer plays and renders with: read once a run from the MIDI driver's
// settings file ("SCVMIDI.INI" in the data folder, section "SSYNTHDRVR", key "SoundFontPath"); the default bank
// beside the audio library when the key is missing or empty. The driver's synthesizer slot tells the bank it
// loads through the driver's host (QMCB_SetSoundFont).

#include <string>

void EnsureSoundFontPath();
const std::u16string& GetSoundFontPath();
// The file-name part of the path.
std::u16string GetSoundFontFileName();
bool SoundFontExists();
