/*
 * Turns command-line words into start-up options and a list of files to open. ParseParam takes one
 * word at a time: a switch word is read letter by letter, and another word goes to ExpandFileSpec,
 * which appends the matching files. Most options land in the object's public fields, while the
 * unit-test and automated-timing options are set process-wide.
 */
#include "Scv/Win/Prefs/CommandLine.h"

#include "CppUnitLiteFramework/UnitTestRunner.h"
#include "Mensor/Util/BoundedCopy.h"
#include "Mensor/Util/ProgramStringIds.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Win32/CharCase.h"
#include "Platform/Win32/Files.h"
#include "Platform/Win32/FindFiles.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/PathHelper.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr char16_t kRestartWord[] = u"RestartByRestartManager";

bool automatedTiming = false;
void ResetAutomatedTiming() {
    automatedTiming = false;
}
const GlobalReset automatedTimingReset(ResetAutomatedTiming);

} // namespace

bool IsAutomatedTiming() {
    return automatedTiming;
}
void SetAutomatedTiming(bool on) {
    automatedTiming = on;
}

SVCommandLineInfo::SVCommandLineInfo() {
    std::memset(iniPath, 0, sizeof iniPath);
    LoadStringResource(ProgramString::SettingsFileName, iniPath, MAX_PATH);
}

// The text "nzi9" passes, as nothing after the i is checked, while "n9" fails at the 9. An empty
// text passes.
bool SVCommandLineInfo::IsSwitchText(std::u16string_view text) const {
    for (char16_t c : text) {
        const char16_t letter = CharLowerChar(c);
        if (letter == u'i')
            return true;
        if (std::u16string_view(u"npzqxtuf").find(letter) == std::u16string_view::npos)
            return false;
    }
    return true;
}

void SVCommandLineInfo::ParseParam(const WCHAR* param, BOOL isSwitch, BOOL) {
    if (!param)
        return;
    if (!isSwitch) {
        // Zero also comes back when the pattern matched only folders or paths that are too long,
        // so such a word is kept in unmatched too.
        if (ExpandFileSpec(param) == 0) {
            FILENAME missing{};
            estrncpy(missing.path, MAX_PATH, param, std::min<size_t>(std::u16string_view(param).size(), MAX_PATH - 1));
            unmatched.Append(missing);
        }
        return;
    }
    const std::u16string_view word(param);
    // This test must come before the letter loop, since letters of the word such as t and n would
    // otherwise act as switches. The search is case-sensitive.
    if (word.find(kRestartWord) != std::u16string_view::npos)
        return;
    // Letters act in order and a later one can undo an earlier one: "tu" leaves the unit tests on
    // at launch, "ut" leaves them off.
    for (size_t i = 0; i < word.size(); ++i) {
        switch (CharLowerChar(word[i])) {
        case u'i':
            // For the word "zid.ini" the z acts first, then the i at index 1 takes the remaining 5
            // units, "d.ini". The return keeps the letters of the path from being read as
            // switches.
            iniPathGiven = true;
            // The rest of the word, cut to the buffer.
            estrncpy(iniPath, MAX_PATH, param + i + 1, std::min<size_t>(word.size() - i - 1, MAX_PATH - 1));
            return;
        case u'n':
            startMidiDriver = false;
            break;
        case u'p':
            printAndClose = true;
            startMidiDriver = false;
            scanPlugIns = false;
            break;
        case u'z':
            scanPlugIns = false;
            break;
        case u'q':
            ++openDialogs;
            break;
        case u'x':
            skipFiles = true;
            break;
        case u't':
            SetRunUnitTestsAtLaunch(false);
            break;
        case u'u':
            SetRunUnitTestsAtLaunch(true);
            SetExitAfterUnitTests(true);
            break;
        case u'f':
            SetRunUnitTestsAtLaunch(false);
            SetAutomatedTiming(true);
            break;
        default:
            break;
        }
    }
}

int32_t SVCommandLineInfo::ExpandFileSpec(const WCHAR* spec) {
    if (!spec)
        return 0;
    std::u16string text(spec);
    text.erase(std::remove(text.begin(), text.end(), u'"'), text.end());
    // The folder part with its separator, as the matches come back by name only.
    const std::u16string folder = text.substr(0, static_cast<size_t>(FindPathFileName(text.c_str()) - text.c_str()));
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(text.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return 0;
    int32_t added = 0;
    do {
        // In a do-while loop, continue still evaluates the condition, so the search moves on to
        // the next match.
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        FILENAME name{};
        const std::u16string path = folder + found.cFileName;
        // A path too long for the name's buffer would name another file once cut: it is left out.
        if (path.size() >= MAX_PATH)
            continue;
        // The copy adds no terminator. The zero-filled buffer supplies it, as the path is shorter
        // than MAX_PATH.
        path.copy(name.path, path.size());
        if (files.Append(name) >= 0)
            ++added;
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return added;
}
