#pragma once
// The framework's command-line object and parser: each argument of the command line is handed to the object's
// ParseParam in turn, a word that starts with '-' or '/' as a switch word without that character. On this
// system a path starts with '/', so a '/' word counts as a switch word only when it names no existing file or
// folder and its folder part does not exist either ("/nz", "/i/home/me/my.ini" are switch words,
// "/home/me/*.mus" is a file argument) and the object takes it for switches (IsSwitchText): a missing file
// "/nonexistent/Score.mus" is a file argument to an object whose switch letters do not spell it.

#include "Platform/Win32/WinTypes.h"

#include <string_view>

class CCommandLineInfo {
public:
    virtual ~CCommandLineInfo() = default;
    // param is the word without its switch character when isSwitch is set.
    virtual void ParseParam(const WCHAR* param, BOOL isSwitch, BOOL isLast) = 0;
    // Whether a '/' word that names nothing is a switch word (the text after the '/'); any is by default.
    virtual bool IsSwitchText(std::u16string_view) const { return true; }
};

// The process's arguments (UTF-8, the program's name first) to the object.
void ParseCommandLineArguments(CCommandLineInfo& info, int argc, const char* const* argv);
// A command line as one text (as a second start hands it over): words are split at runs of blanks, a double
// quote starts a part in which blanks do not split, up to the next double quote; every word goes on as above.
// Lengths are taken in full, however long the text.
void ParseCommandLineText(CCommandLineInfo& info, std::u16string_view text);
