#pragma once
// An INI file kept in memory: read once when the object is made, queried and changed in memory, written back
// by Save and when the object is destroyed after a change. Section and key names compare without ASCII case;
// every lookup takes the first match in file order. A section named twice in the file is read as one, its pairs in
// file order; duplicate keys stay.

#include "Tutorio/CharString.h"
#include "Tutorio/kvFile.h"

#include <cstdint>
#include <vector>

namespace kvLib {

struct TKeyValuePair {
    CharString key;
    CharString value;
};

struct INISection {
    CharString name;
    std::vector<TKeyValuePair> pairs;
};

class kvINIFile : public kvFile {
public:
    explicit kvINIFile(const kvFile& file);
    explicit kvINIFile(const CharString& path);
    kvINIFile(const kvINIFile&) = delete;
    kvINIFile& operator=(const kvINIFile&) = delete;
    ~kvINIFile() override;

    CharString GetString(const CharString& section, const CharString& key, const CharString& defaultValue) const;
    void GetString(const CharString& section, const CharString& key, const CharString& defaultValue,
                   CharString& out) const;
    // strtol in base 0 (0x hexadecimal, leading 0 octal); the default when the value is missing or empty.
    int32_t GetInt(const CharString& section, const CharString& key, int32_t defaultValue) const;
    float GetFloat(const CharString& section, const CharString& key, float defaultValue) const;
    bool GetBool(const CharString& section, const CharString& key, bool defaultValue) const;

    // An empty value removes the key; a new key or section is added only for a non-empty value.
    void SetString(const CharString& section, const CharString& key, const CharString& value);
    void SetInt(const CharString& section, const CharString& key, int32_t value);
    void SetFloat(const CharString& section, const CharString& key, float value);
    void SetBool(const CharString& section, const CharString& key, bool value);
    // Removes the first section of that name with its pairs.
    bool DeleteSection(const CharString& name);

    // Writes the file when something changed, in one replacement of it (a failed save leaves it as it was); true
    // when nothing is left unwritten.
    bool Save();
    bool IsChanged() const { return changed != 0; }
    const std::vector<INISection>& GetSections() const { return sections; }

private:
    void Load();
    void ParseLine(const CharString& line);
    const CharString* FindValue(const CharString& section, const CharString& key) const;

    uint8_t changed = 0;
    std::vector<INISection> sections;
    size_t current = 0; // the section the lines being read go to
};

} // namespace kvLib
