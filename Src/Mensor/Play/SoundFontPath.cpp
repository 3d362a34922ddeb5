/*
 * Finds the path of the SoundFont bank on demand and keeps it in one record shared by the
 * functions here. The getters go through EnsureSoundFontPath, which reads the setting at the first
 * call. A path given to QMCB_SetSoundFont replaces the one in memory and is not written to the
 * settings file.
 */
#include "Mensor/Play/SoundFontPath.h"

#include "Mensor/MidiDriver/SoftSynthSlot.h"
#include "Mensor/Play/MidiDriverHost.h"
#include "Mensor/Util/ProgramFolders.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/IniProfile.h"
#include "Platform/Win32/PathHelper.h"

#include <filesystem>

namespace {

constexpr char16_t kSettingsFile[] = u"SCVMIDI.INI";
constexpr char16_t kSection[] = u"SSYNTHDRVR";
constexpr char16_t kKey[] = u"SoundFontPath";
constexpr DWORD kPathCapacity = 1024;

struct SoundFont {
    bool read = false;
    std::u16string path;
};
SoundFont soundFont;
const GlobalReset soundFontReset([] { soundFont = SoundFont{}; });

} // namespace

void EnsureSoundFontPath() {
    if (soundFont.read)
        return;
    soundFont.read = true;
    const std::u16string fallback = DefaultSoundFontPath();
    const std::u16string settings = JoinPath(GetProgramFolderPath(kFolderData), kSettingsFile);
    WCHAR buffer[kPathCapacity] = {};
    GetPrivateProfileStringW(kSection, kKey, fallback.c_str(), buffer, kPathCapacity, settings.c_str());
    // The profile call supplies its default for a missing key; a key present with no value leaves
    // the buffer empty, so the fallback is applied here.
    soundFont.path = buffer[0] ? std::u16string(buffer) : fallback;
}

const std::u16string& GetSoundFontPath() {
    EnsureSoundFontPath();
    return soundFont.path;
}

std::u16string GetSoundFontFileName() {
    return FindPathFileName(GetSoundFontPath().c_str());
}

bool SoundFontExists() {
    std::string utf8;
    std::error_code error;
    return PathToUtf8(GetSoundFontPath().c_str(), utf8) && std::filesystem::is_regular_file(utf8, error);
}

// The driver's synthesizer slot names the bank it loaded (a UTF-8 path).
extern "C" [[gnu::visibility("default")]] void QMCB_SetSoundFont(const char* path) {
    // Marks the setting as read first; otherwise the next getter could still read it and overwrite
    // the path set here.
    EnsureSoundFontPath();
    soundFont.path = PathFromUtf8(path ? path : "");
}
