#pragma once
// A whole INI file in memory as sections of key/value pairs, read from a file or a buffer, queried and changed
// by name (letter case ignored), written back to its file when changed. Sections of the same name may repeat.

#include "Tutorio/PtrList.h"
#include "Tutorio/TutorioCharString.h"
#include "Tutorio/TutorioFile.h"

#include <cstdint>
#include <string_view>

namespace Tutorio {

struct INISection {
    CharString name;
    PtrList<CharString> keys;
    PtrList<CharString> values;
};

class INIFile {
public:
    explicit INIFile(const char* path) : INIFile(path, 0, 0) {}
    INIFile(const char* path, int32_t drive, int32_t tag);
    // Never written: no path.
    INIFile(const char* buffer, int32_t length);
    INIFile(const File& file, bool load);
    INIFile(const INIFile&) = delete;
    INIFile& operator=(const INIFile&) = delete;
    // Saves.
    virtual ~INIFile();
    virtual bool NamesEqual(const char* a, const char* b) const;

    void LoadFromFile();
    void LoadFromBuffer(const char* buffer, int32_t length);
    void Save();
    // LF line ends; the text's length.
    int32_t ToText(CharString& out) const;

    void GetString(CharString& out, const char* section, const char* key, const char* defaultValue) const;
    long GetInt(const char* section, const char* key, long defaultValue) const;
    bool GetBool(const char* section, const char* key, bool defaultValue) const;
    // An empty value removes the key; a new key or section is added only for a non-empty value.
    void SetString(const char* section, const char* key, const char* value);
    void SetInt(const char* section, const char* key, long value);
    void SetBool(const char* section, const char* key, bool value);
    void DeleteKey(const char* section, const char* key);
    void AddSection(const char* name);
    void DeleteSection(const char* name);
    void GetSectionNames(PtrList<CharString>& list) const;
    void GetKeys(const char* section, PtrList<CharString>& list) const;
    void GetValues(const char* section, PtrList<CharString>& list) const;

    static int32_t FindString(const PtrList<CharString>& list, const char* text);
    // Every item after a ',' (its leading blanks skipped), the last one also when empty.
    static void SplitCommaList(const char* text, PtrList<CharString>& out);
    // White space off both ends, in place.
    static char* Trim(char* text);

    bool IsDirty() const { return dirty != 0; }
    const PtrList<INISection>& GetSections() const { return sections; }

private:
    struct LineLimits {
        size_t section, key, value;
    };
    // One line of either reader; a section line only when allowed.
    void HandleLine(std::string_view line, const LineLimits& limits, bool sectionAllowed);
    const INISection* FindSection(const char* name) const;
    int32_t FindKey(const INISection& section, const char* key) const;

    File file;
    uint8_t dirty = 0;
    PtrList<INISection> sections;
};

} // namespace Tutorio
