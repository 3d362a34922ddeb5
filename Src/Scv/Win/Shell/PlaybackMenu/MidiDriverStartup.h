#pragma once
// The program's in-process MIDI driver started from the settings file's "MIDI" section with its start-up errors
// reported, the warning that no driver is configured, the splash window while the program starts, and the about
// box.

#include "Platform/Mfc/WinUser.h"

#include <cstdint>
#include <string>

// The driver's name from "MIDI"/"MIDIRoot": a file name alone, at most this many characters.
inline constexpr int kMidiRootLength = 259;

// Starts the driver unless it runs; with readSyncAndEcho (start-up) the sync output and the echo mode are taken
// from the settings first. True when the driver runs afterwards.
bool StartMIDIDriver(bool readSyncAndEcho);
// Restores the devices and shuts a running driver down; true.
bool StopMidiDriver();
bool IsMIDIDriverRunning();
// Whether the driver sends MIDI clock (the sync output "MIDI"/"MIDISendSync" switches).
bool IsMidiSyncOutputOn();
// Shows the message of a driver error code for the driver path (nothing for success and for 37); the system's
// text of the error number goes with code 41.
void ShowMidiDriverAlert(const WCHAR* path, int16_t code, DWORD systemError);
// The driver's set-up dialog of slot 0, 1 or 2 over the owner (null: the main window).
void ShowMIDIDriverSetup(HWND owner, int16_t slot);
// Whether a "MIDIRoot" value may name the driver: a plain file name (no folder, no "."/".." and no separator)
// of at most kMidiRootLength characters.
bool IsUsableMidiRoot(std::u16string_view name);

// The splash and about box (dialog 102): 0 shows the splash (modeless, kept), 1 closes it, 2 runs the about box.
namespace SplashAction {
inline constexpr int ShowSplash = 0;
inline constexpr int CloseSplash = 1;
inline constexpr int About = 2;
} // namespace SplashAction
void ShowSplashOrAbout(HWND owner, int action);
// The program's version as the about box and --version show it: its release name and its dotted number.
std::u16string ProgramVersionText();
// The splash window while it is up, else null.
HWND GetSplashWindow();
