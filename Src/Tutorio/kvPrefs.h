#pragma once
// A named group of settings: one section of an INI file chosen by its kind, read and written key by key, written
// back when the store goes. The kinds' folders: the common application-data folder is the user's data folder
// ($XDG_DATA_HOME); the machine-wide keys of the registry kinds are an INI file of our own there, "MachinePrefs.ini"
// under "Cantorel", one section per key path.

#include "Tutorio/CharString.h"
#include "Tutorio/kvINIFile.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace kvLib {

// The pitch-recognition settings file (kind 16) below the common application-data folder.
inline constexpr const char* kPitchRecSettingsFolders[] = {"Cantorel", "Tutorio 10", "Components", "Assessment"};
inline constexpr const char* kPitchRecSettingsFileName = "IRCAMLib.dat";

class kvPrefs {
public:
    static constexpr int32_t kAccessRead = 1;
    static constexpr int32_t kAccessWrite = 2;

    static constexpr int32_t kKindUserPrefs = 0;
    static constexpr int32_t kKindMachineKey = 1;
    static constexpr int32_t kKindHiddenRootPrefs = 2;
    static constexpr int32_t kKindPitchRecSettings = 16;
    // A negative kind with this bit names a machine key too.
    static constexpr int32_t kMachineKeyBit = 0x8000;

    kvPrefs(int32_t kind, const CharString& name, int32_t access);
    ~kvPrefs();
    kvPrefs(const kvPrefs&) = delete;
    kvPrefs& operator=(const kvPrefs&) = delete;

    CharString GetString(const CharString& key, const CharString& defaultValue) const;
    int32_t GetInt(const CharString& key, int32_t defaultValue) const;
    float GetFloat(const CharString& key, float defaultValue) const;
    bool GetBool(const CharString& key, bool defaultValue) const;
    bool HasKey(const CharString& key) const;
    // size: in the buffer's bytes, out the bytes decoded; 0 when the buffer is too small for the text.
    int32_t GetBinary(const CharString& key, uint8_t* buffer, int32_t& size) const;
    // The keys of the section in order (the list emptied first); their count.
    int32_t GetValueNames(std::vector<CharString>& names) const;

    void SetString(const CharString& key, const CharString& value);
    void SetInt(const CharString& key, int32_t value);
    void SetFloat(const CharString& key, float value);
    void SetBool(const CharString& key, bool value);
    // Upper-case hexadecimal, two digits a byte; the byte count, 0 without write access.
    int32_t SetBinary(const CharString& key, const uint8_t* bytes, int32_t count);
    bool DeleteKey(const CharString& key);
    bool DeleteSection();

    bool HasLocation() const { return ini != nullptr; }
    bool IsChanged() const { return changed != 0; }

    // The file a kind's settings live in; false when it has none. Folders on the way are made when asked.
    static bool ResolveFile(int32_t kind, bool makeFolders, kvFile& file);

private:
    bool CanRead() const { return ini && (access & kAccessRead); }
    bool CanWrite() const { return ini && (access & kAccessWrite); }

    CharString name;
    int32_t kind;
    int32_t access;
    std::unique_ptr<kvINIFile> ini;
    uint8_t changed = 0;
};

} // namespace kvLib
