/*
 * Turns one "section.key" text into the section and key that the Win32 profile functions take, and
 * reads or writes that entry in an INI file. WriteIniEntry and ReadIniInt both go through Split
 * first, so a text without a usable key ends there, before the profile call. The debug option pair
 * uses the same two functions with DebugOptionsPath as the file.
 */
#include "Mensor/Util/IniEntries.h"

#include "Mensor/Util/ScvString.h"
#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/IniProfile.h"

#include <string>

WCHAR DebugOptionsPath[MAX_PATH] = {};

namespace {

// Entries without a section of their own are kept under this one.
constexpr const char* kNoSection = ".";

void ResetDebugOptionsPath() {
    DebugOptionsPath[0] = 0;
}
const GlobalReset debugOptionsReset(ResetDebugOptionsPath);

bool Split(const ScvString& path, std::u16string& section, std::u16string& key) {
    ScvString s, k;
    SplitSectionKey(path, s, k);
    // SplitSectionKey returns 1 in every case, so a key that is still empty is the only sign of a
    // rejected text.
    if (k.IsEmpty())
        return false;
    section = AnsiToWide(s.GetText());
    key = AnsiToWide(k.GetText());
    return true;
}

} // namespace

int SplitSectionKey(const ScvString& path, ScvString& section, ScvString& key) {
    std::string text = path.GetText();
    size_t start = text.find_first_not_of(' ');
    if (start == std::string::npos)
        return 1;
    size_t dot = text.find('.');
    if (dot != std::string::npos && dot <= start)
        return 1;
    if (dot == std::string::npos) {
        section = kNoSection;
        key = text.substr(start).c_str();
        return 1;
    }
    // " Debug.Run.Fast" has start 1 and dot 6: section "Debug", key "Run.Fast". Later dots stay in
    // the key.
    section = text.substr(start, dot - start).c_str();
    key = text.substr(dot + 1).c_str();
    return 1;
}

BOOL WriteIniEntry(const ScvString& path, const WCHAR* value, const WCHAR* file) {
    std::u16string section, key;
    if (!Split(path, section, key))
        return FALSE;
    return WritePrivateProfileStringW(section.c_str(), key.c_str(), value, file);
}

int ReadIniInt(int defaultValue, const ScvString& path, const WCHAR* file) {
    std::u16string section, key;
    if (!Split(path, section, key))
        return defaultValue;
    // The call returns an unsigned value; the cast gives a negative default back unchanged.
    return static_cast<int>(GetPrivateProfileIntW(section.c_str(), key.c_str(), defaultValue, file));
}

BOOL WriteDebugOptionBool(const ScvString& path, bool flag) {
    return WriteIniEntry(path, flag ? u"1" : u"0", DebugOptionsPath);
}

bool ReadDebugOptionBool(const ScvString& path, bool defaultValue) {
    return ReadIniInt(defaultValue ? 1 : 0, path, DebugOptionsPath) != 0;
}
