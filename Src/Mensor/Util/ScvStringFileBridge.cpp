// The overloads of the class library's file and INI objects that take ScvString: each converts to the
// library's byte string, calls the library and converts the result back.

#include "Mensor/Util/ScvString.h"
#include "Tutorio/CharString.h"
#include "Tutorio/kvFile.h"
#include "Tutorio/kvINIFile.h"

namespace kvLib {

namespace {
CharString ToCharString(const ScvString& text) { return CharString(text.GetText()); }
} // namespace

int32_t kvFile::WriteString(const ScvString& text) { return WriteString(text.GetText()); }

bool kvFile::WriteLine(const ScvString& text) { return WriteLine(text.GetText()); }

int32_t kvFile::ReadString(ScvString& text, int32_t n) {
    CharString bytes;
    int32_t read = ReadString(bytes, n);
    text = bytes.GetText();
    return read;
}

bool kvFile::ReadLine(ScvString& line) {
    CharString text;
    bool ok = ReadLine(text);
    line = text.GetText();
    return ok;
}

ScvString kvINIFile::GetString(const ScvString& section, const ScvString& key, const ScvString& defaultValue) const {
    return ScvString(GetString(ToCharString(section), ToCharString(key), ToCharString(defaultValue)));
}

ScvString kvINIFile::GetString(const ScvString& section, const ScvString& key) const {
    return GetString(section, key, ScvString());
}

void kvINIFile::GetString(const ScvString& section, const ScvString& key, const ScvString& defaultValue,
                          ScvString& out) const {
    out = GetString(section, key, defaultValue);
}

void kvINIFile::GetString(const ScvString& section, const ScvString& key, ScvString& out) const {
    out = GetString(section, key, ScvString());
}

int32_t kvINIFile::GetInt(const ScvString& section, const ScvString& key, int32_t defaultValue) const {
    return GetInt(ToCharString(section), ToCharString(key), defaultValue);
}

float kvINIFile::GetFloat(const ScvString& section, const ScvString& key, float defaultValue) const {
    return GetFloat(ToCharString(section), ToCharString(key), defaultValue);
}

bool kvINIFile::GetBool(const ScvString& section, const ScvString& key, bool defaultValue) const {
    return GetBool(ToCharString(section), ToCharString(key), defaultValue);
}

void kvINIFile::SetString(const ScvString& section, const ScvString& key, const ScvString& value) {
    SetString(ToCharString(section), ToCharString(key), ToCharString(value));
}

void kvINIFile::SetInt(const ScvString& section, const ScvString& key, int32_t value) {
    SetInt(ToCharString(section), ToCharString(key), value);
}

void kvINIFile::SetFloat(const ScvString& section, const ScvString& key, float value) {
    SetFloat(ToCharString(section), ToCharString(key), value);
}

void kvINIFile::SetBool(const ScvString& section, const ScvString& key, bool value) {
    SetBool(ToCharString(section), ToCharString(key), value);
}

} // namespace kvLib
