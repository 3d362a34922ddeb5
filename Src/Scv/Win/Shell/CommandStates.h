#pragma once
// The menu state of the page-arrangement commands and of three special-staff commands, put on a command-update
// object, and the few program commands that the main window and the patch menus hand over (the MIDI set-up, the
// synthesizer settings) or that are claimed without being routed further.

#include "Platform/Win32/WinTypes.h"
#include "Scv/MidiSetup/PatchMenus.h"

#include <cstdint>

class CCmdUI;

namespace ProgramCommand {
inline constexpr UINT SynthSettings = kPatchSynthSettingsCommand;
inline constexpr UINT EditSelection = 60305;
} // namespace ProgramCommand

// A property whose set flag is false stays as the item has it; a text id of 0 keeps the text.
struct CommandState {
    bool setEnable = false;
    bool enable = false;
    bool setCheck = false;
    bool check = false;
    int32_t textId = 0;
};

// The page-view arrangement a command chooses (mode 0-3 of the page display and the facing-pages flag); false for
// any other command.
bool GetPageArrangementCommand(UINT id, int& mode, bool& facing);

// Special-staff records (transcription details) on the special staves, counted up to limit.
int CountSpecialStaffDetails(int limit);

void GetCommandState(UINT id, CommandState& state);
void UpdateCommandUI(CCmdUI& ui, UINT id);
// Runs the synthesizer settings (4) or, with the current tool told before and after, the MIDI set-up (11801);
// claims 60305 and the page-arrangement commands. False for every other command.
bool HandleProgramCommand(UINT id);
