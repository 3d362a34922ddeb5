/*
 * Finds the settings file and reads its values in two passes, where the result of the general
 * section becomes the default for the type's own section.
 */
#include "audio/PitchRecSettings.h"

#include "Tutorio/kvFile.h"
#include "Tutorio/kvPrefs.h"

namespace kvLib {

namespace {
constexpr int32_t kCommonAppData = 6;
} // namespace

std::unique_ptr<kvINIFile> OpenPitchRecSettings() {
    kvFile folder("");
    if (!GetSpecialFolder(folder, kCommonAppData))
        return nullptr;
    for (const char* name : kPitchRecSettingsFolders)
        folder = kvFile(folder, name);
    kvFile file(folder, kPitchRecSettingsFileName);
    if (!file.Exists(true))
        return nullptr;
    return std::make_unique<kvINIFile>(file);
}

// Keeps a reference to the file, which must outlive the reader. Section "X" with type 20 gives
// "X_20".
PitchRecSectionReader::PitchRecSectionReader(const kvINIFile& iniFile, const char* section, int32_t typeId)
    : file(iniFile), general(section), specific(CharString::Format("%s_%d", section, typeId)) {}

void PitchRecSectionReader::Read(const char* key, int32_t& value) const {
    value = file.GetInt(general, CharString(key), value);
    value = file.GetInt(specific, CharString(key), value);
}

void PitchRecSectionReader::ReadWindowSize(const char* key, int32_t& value) const {
    // Each section is checked by itself, so an out-of-range value in the specific one leaves a
    // valid general value standing.
    for (const CharString* section : {&general, &specific}) {
        const int32_t read = file.GetInt(*section, CharString(key), value);
        if (read >= 1 && read <= kMaxAnalysisWindow)
            value = read;
    }
}

void PitchRecSectionReader::Read(const char* key, float& value) const {
    value = file.GetFloat(general, CharString(key), value);
    value = file.GetFloat(specific, CharString(key), value);
}

// Reads through the int32_t overload, so 256 becomes 1 instead of being cut to 0.
void PitchRecSectionReader::Read(const char* key, uint8_t& flag) const {
    int32_t value = flag;
    Read(key, value);
    flag = value != 0 ? 1 : 0;
}

} // namespace kvLib
