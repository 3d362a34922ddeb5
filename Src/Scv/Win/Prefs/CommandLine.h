#pragma once
// The program's command line: the start-up switches and the score files to open, wildcards expanded.
// Switch letters, in either case: i (the rest of the word is the settings file's path), n (no MIDI driver),
// p (print each file and close it, then quit; no MIDI driver, no plug-in scan), z (no plug-in scan), q (one Open
// dialog per q), x (no command-line files and no start action), t (no self-checks), u (self-checks at start-up,
// then exit), f (self-checks off, automated timing on). A word holding "RestartByRestartManager" does nothing.

#include "Mensor/Util/ScvList.h"
#include "Platform/Mfc/CommandLineInfo.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>

// A path of the file list: 260 units, zero-filled.
struct FILENAME {
    WCHAR path[MAX_PATH];
};

class SVCommandLineInfo : public CCommandLineInfo {
public:
    SVCommandLineInfo();
    ~SVCommandLineInfo() override = default;
    void ParseParam(const WCHAR* param, BOOL isSwitch, BOOL isLast) override;
    // Switch letters up to an 'i' (the rest is the settings file's path), or to the end.
    bool IsSwitchText(std::u16string_view text) const override;
    // Appends every file that matches the pattern (double quotes removed; '*' and '?' expand) in the
    // order the folder lists them; returns how many were added. Folders are not files to open: they are left out.
    int32_t ExpandFileSpec(const WCHAR* spec);

    WCHAR iniPath[MAX_PATH];
    bool startMidiDriver = true;
    bool iniPathGiven = false;
    bool skipFiles = false;
    bool scanPlugIns = true;
    bool printAndClose = false;
    bool printWithoutDialog = true;
    int32_t openDialogs = 0;
    SCVLIST<FILENAME> files;
    // The file arguments that named no file.
    SCVLIST<FILENAME> unmatched;
};

// While set, the debug menu's timing commands run without reporting their times, and the message loop starts
// the timing command.
bool IsAutomatedTiming();
void SetAutomatedTiming(bool on);
