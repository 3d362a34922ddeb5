#include "Mensor/Util/ScvStringFileBridge.h"

#include "Tutorio/CharString.h"
#include "Tutorio/kvFile.h"
#include "Tutorio/kvINIFile.h"

using kvLib::CharString;

namespace {
CharString ToCharString(const ScvString& text) {
    return CharString(text.GetText());
}
} // namespace

int32_t WriteString(kvLib::kvFile& file, const ScvString& text) {
    return file.WriteString(text.GetText());
}

bool WriteLine(kvLib::kvFile& file, const ScvString& text) {
    return file.WriteLine(text.GetText());
}

int32_t ReadString(kvLib::kvFile& file, ScvString& text, int32_t n) {
    CharString bytes;
    int32_t read = file.ReadString(bytes, n);
    text = bytes.GetText();
    return read;
}

bool ReadLine(kvLib::kvFile& file, ScvString& line) {
    CharString text;
    bool ok = file.ReadLine(text);
    line = text.GetText();
    return ok;
}

ScvString GetString(const kvLib::kvINIFile& ini, const ScvString& section, const ScvString& key,
                    const ScvString& defaultValue) {
    return ScvString(ini.GetString(ToCharString(section), ToCharString(key), ToCharString(defaultValue)));
}

ScvString GetString(const kvLib::kvINIFile& ini, const ScvString& section, const ScvString& key) {
    return GetString(ini, section, key, ScvString());
}

void GetString(const kvLib::kvINIFile& ini, const ScvString& section, const ScvString& key,
               const ScvString& defaultValue, ScvString& out) {
    out = GetString(ini, section, key, defaultValue);
}

void GetString(const kvLib::kvINIFile& ini, const ScvString& section, const ScvString& key, ScvString& out) {
    out = GetString(ini, section, key, ScvString());
}

int32_t GetInt(const kvLib::kvINIFile& ini, const ScvString& section, const ScvString& key, int32_t defaultValue) {
    return ini.GetInt(ToCharString(section), ToCharString(key), defaultValue);
}

float GetFloat(const kvLib::kvINIFile& ini, const ScvString& section, const ScvString& key, float defaultValue) {
    return ini.GetFloat(ToCharString(section), ToCharString(key), defaultValue);
}

bool GetBool(const kvLib::kvINIFile& ini, const ScvString& section, const ScvString& key, bool defaultValue) {
    return ini.GetBool(ToCharString(section), ToCharString(key), defaultValue);
}

void SetString(kvLib::kvINIFile& ini, const ScvString& section, const ScvString& key, const ScvString& value) {
    ini.SetString(ToCharString(section), ToCharString(key), ToCharString(value));
}

void SetInt(kvLib::kvINIFile& ini, const ScvString& section, const ScvString& key, int32_t value) {
    ini.SetInt(ToCharString(section), ToCharString(key), value);
}

void SetFloat(kvLib::kvINIFile& ini, const ScvString& section, const ScvString& key, float value) {
    ini.SetFloat(ToCharString(section), ToCharString(key), value);
}

void SetBool(kvLib::kvINIFile& ini, const ScvString& section, const ScvString& key, bool value) {
    ini.SetBool(ToCharString(section), ToCharString(key), value);
}
