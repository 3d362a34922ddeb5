#include "Tutorio/kvINIFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace kvLib {

namespace {
CharString Trimmed(CharString text) {
    text.Trim();
    return text;
}

// Comment lines; a line before the first section is ignored too.
bool IsCommentByte(char c) {
    return c == '\\' || c == '!' || c == '\'' || c == '=';
}
} // namespace

kvINIFile::kvINIFile(const kvFile& file) : kvFile(file) {
    Load();
}

kvINIFile::kvINIFile(const CharString& path) : kvFile(path, -1) {
    Load();
}

kvINIFile::~kvINIFile() {
    Save();
}

void kvINIFile::Load() {
    if (!OpenRead(-1))
        return;
    CharString line;
    while (ReadLine(line))
        if (!line.IsEmpty())
            ParseLine(line);
    Close();
}

void kvINIFile::ParseLine(const CharString& line) {
    // The line is taken as its key would be, without the white space around it, so that every line reads as what
    // the writer writes for it.
    const CharString trimmed = Trimmed(line);
    const char* text = trimmed.GetText();
    if (text[0] == '[') {
        // The name runs to the last ']' of the line; anything after it is ignored.
        const char* close = std::strrchr(text, ']');
        CharString name = close ? CharString(text + 1, static_cast<int32_t>(close - text - 1)) : CharString();
        // A section named again goes on the first one of that name, which every lookup and change finds.
        for (size_t i = 0; i < sections.size(); ++i)
            if (EqualsNoCase(sections[i].name, name)) {
                current = i;
                return;
            }
        current = sections.size();
        sections.push_back(INISection{std::move(name), {}});
        return;
    }
    if (sections.empty() || text[0] == 0 || IsCommentByte(text[0]))
        return;
    const char* equals = std::strchr(text, '=');
    TKeyValuePair pair;
    if (equals) {
        pair.key = Trimmed(CharString(text, static_cast<int32_t>(equals - text)));
        pair.value = Trimmed(CharString(equals + 1));
    } else {
        pair.key = trimmed;
    }
    sections[current].pairs.push_back(std::move(pair));
}

const CharString* kvINIFile::FindValue(const CharString& section, const CharString& key) const {
    for (const INISection& s : sections) {
        if (!EqualsNoCase(s.name, section))
            continue;
        // Only the first section of that name is searched.
        for (const TKeyValuePair& pair : s.pairs)
            if (EqualsNoCase(pair.key, key))
                return &pair.value;
        return nullptr;
    }
    return nullptr;
}

CharString kvINIFile::GetString(const CharString& section, const CharString& key,
                                const CharString& defaultValue) const {
    const CharString* value = FindValue(section, key);
    return value ? *value : defaultValue;
}

void kvINIFile::GetString(const CharString& section, const CharString& key, const CharString& defaultValue,
                          CharString& out) const {
    out = GetString(section, key, defaultValue);
}

int32_t kvINIFile::GetInt(const CharString& section, const CharString& key, int32_t defaultValue) const {
    const CharString* value = FindValue(section, key);
    if (!value || value->IsEmpty())
        return defaultValue;
    errno = 0;
    long number = std::strtol(value->GetText(), nullptr, 0);
    // As a 32-bit strtol: out-of-range values stop at the limits.
    if (number > INT32_MAX)
        return INT32_MAX;
    if (number < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(number);
}

float kvINIFile::GetFloat(const CharString& section, const CharString& key, float defaultValue) const {
    const CharString* value = FindValue(section, key);
    if (!value || value->IsEmpty())
        return defaultValue;
    return static_cast<float>(std::strtod(value->GetText(), nullptr));
}

bool kvINIFile::GetBool(const CharString& section, const CharString& key, bool defaultValue) const {
    return GetInt(section, key, defaultValue ? 1 : 0) != 0;
}

void kvINIFile::SetString(const CharString& section, const CharString& key, const CharString& value) {
    bool handled = false;
    for (INISection& s : sections) {
        if (!EqualsNoCase(s.name, section))
            continue;
        bool found = false;
        for (size_t i = 0; i < s.pairs.size(); ++i) {
            if (!EqualsNoCase(s.pairs[i].key, key))
                continue;
            found = true;
            if (value.IsEmpty())
                s.pairs.erase(s.pairs.begin() + static_cast<std::ptrdiff_t>(i));
            else
                s.pairs[i].value = value; // a replaced value is stored as given
            changed = 1;
            handled = true;
            break;
        }
        if (!found && !handled && !value.IsEmpty()) {
            s.pairs.push_back(TKeyValuePair{Trimmed(key), Trimmed(value)});
            changed = 1;
            handled = true;
        }
    }
    if (handled || key.IsEmpty() || value.IsEmpty())
        return;
    INISection added{section, {}};
    added.pairs.push_back(TKeyValuePair{Trimmed(key), Trimmed(value)});
    sections.push_back(std::move(added));
    changed = 1;
}

void kvINIFile::SetInt(const CharString& section, const CharString& key, int32_t value) {
    SetString(section, key, CharString::Format("%ld", static_cast<long>(value)));
}

void kvINIFile::SetFloat(const CharString& section, const CharString& key, float value) {
    SetString(section, key, CharString::Format("%f", static_cast<double>(value)));
}

void kvINIFile::SetBool(const CharString& section, const CharString& key, bool value) {
    SetString(section, key, CharString(value ? "1" : "0"));
}

bool kvINIFile::DeleteSection(const CharString& name) {
    for (size_t i = 0; i < sections.size(); ++i) {
        if (EqualsNoCase(sections[i].name, name)) {
            sections.erase(sections.begin() + static_cast<std::ptrdiff_t>(i));
            changed = 1;
            return true;
        }
    }
    return false;
}

bool kvINIFile::Save() {
    if (!changed || !HasPath())
        return true;
    CharString text;
    for (const INISection& s : sections) {
        text.Append(CharString::Format("[%s]\n", s.name.GetText()));
        for (const TKeyValuePair& pair : s.pairs) {
            if (pair.key.IsEmpty())
                continue;
            text.Append(pair.key);
            text.Append('=');
            text.Append(pair.value);
            text.Append('\n');
        }
    }
    // The file is replaced as a whole and keeps its mode: a read-only file stays read-only.
    const bool complete = ReplaceContent(text.GetText(), text.GetLength());
    // A write that did not reach the file leaves the INI changed, so that the next save tries again.
    if (complete)
        changed = 0;
    return complete;
}

} // namespace kvLib
