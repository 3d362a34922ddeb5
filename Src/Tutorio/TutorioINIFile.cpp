#include "Tutorio/TutorioINIFile.h"

#include "Platform/Win32/CharCase.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace Tutorio {

namespace {

// The buffers of the two readers: a longer section name or value is cut, a longer key refuses the line.
constexpr size_t kFileSectionBuffer = 1024, kFileKeyBuffer = 128, kFileValueBuffer = 1024;
constexpr size_t kBufferSectionBuffer = 256, kBufferKeyBuffer = 64, kBufferValueBuffer = 256;

bool IsSpace(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

std::string_view SkipSpace(std::string_view s) {
    while (!s.empty() && IsSpace(s.front()))
        s.remove_prefix(1);
    return s;
}

std::string_view TrimView(std::string_view s) {
    s = SkipSpace(s);
    while (!s.empty() && IsSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

CharString Text(std::string_view s) {
    return s.empty() ? CharString() : CharString(s.data(), int32_t(s.size()));
}

// Lines whose first character is one of these are comments.
bool IsComment(std::string_view line) {
    line = SkipSpace(line);
    return !line.empty() && (line.front() == ';' || line.front() == '\'');
}

} // namespace

INIFile::INIFile(const char* path, int32_t drive, int32_t tag) : file(path, drive, tag) {
    LoadFromFile();
}

INIFile::INIFile(const char* buffer, int32_t length) {
    LoadFromBuffer(buffer, length);
}

INIFile::INIFile(const File& f, bool load) : file(f) {
    if (load)
        LoadFromFile();
}

INIFile::~INIFile() {
    Save();
}

bool INIFile::NamesEqual(const char* a, const char* b) const {
    return a && b && EqualsNoCaseAscii(a, b);
}

void INIFile::HandleLine(std::string_view line, const LineLimits& limits, bool sectionAllowed) {
    if (IsComment(line))
        return;
    std::string_view rest = SkipSpace(line);
    if (sectionAllowed && !rest.empty() && rest.front() == '[') {
        rest.remove_prefix(1);
        std::string_view name = rest.substr(0, rest.find(']'));
        // An empty name does not match; the closing bracket is not required.
        if (name.empty())
            return;
        auto* section = new INISection;
        section->name = Text(name.substr(0, limits.section - 1));
        sections.Add(section);
        return;
    }
    if (sections.GetCount() == 0)
        return;
    size_t equals = rest.find('=');
    if (equals == 0 || equals == std::string_view::npos || equals > limits.key - 1)
        return;
    std::string_view value = rest.substr(equals + 1);
    value = value.substr(0, value.find_first_of("\r\n"));
    if (value.empty())
        return;
    INISection* section = sections[sections.GetCount() - 1];
    section->keys.Add(new CharString(Text(TrimView(rest.substr(0, equals)))));
    section->values.Add(new CharString(Text(TrimView(value.substr(0, limits.value - 1)))));
}

void INIFile::LoadFromFile() {
    if (file.GetPath().IsEmpty() || !file.OpenRead())
        return;
    const LineLimits limits{kFileSectionBuffer, kFileKeyBuffer, kFileValueBuffer};
    CharString line;
    while (file.ReadLine(line))
        HandleLine(line.GetText(), limits, true);
    file.Close();
}

void INIFile::LoadFromBuffer(const char* buffer, int32_t length) {
    if (!buffer || length <= 0)
        return;
    const LineLimits limits{kBufferSectionBuffer, kBufferKeyBuffer, kBufferValueBuffer};
    std::string_view all(buffer, size_t(length));
    size_t start = 0;
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i] != '\r' && all[i] != '\n')
            continue;
        if (i > start)
            HandleLine(all.substr(start, i - start), limits, true);
        start = i + 1;
    }
    // A last line without a line end is read only as a key line.
    if (start < all.size())
        HandleLine(all.substr(start), limits, false);
}

void INIFile::Save() {
    if (!dirty || file.GetPath().IsEmpty() || !file.OpenWrite())
        return;
    for (int32_t s = 0; s < sections.GetCount(); ++s) {
        const INISection& section = *sections[s];
        file.Printf("[%s]\r\n", section.name.GetText());
        for (int32_t k = 0; k < section.keys.GetCount(); ++k)
            file.Printf("%s=%s\r\n", section.keys[k]->GetText(), section.values[k]->GetText());
        file.Printf("\r\n");
    }
    file.Close();
    dirty = 0;
}

int32_t INIFile::ToText(CharString& out) const {
    out = CharString();
    for (int32_t s = 0; s < sections.GetCount(); ++s) {
        const INISection& section = *sections[s];
        out += "[";
        out += section.name;
        out += "]\n";
        for (int32_t k = 0; k < section.keys.GetCount(); ++k) {
            out += *section.keys[k];
            out += "=";
            out += *section.values[k];
            out += "\n";
        }
        out += "\n";
    }
    return out.GetLength();
}

const INISection* INIFile::FindSection(const char* name) const {
    for (int32_t s = 0; s < sections.GetCount(); ++s)
        if (NamesEqual(sections[s]->name.GetText(), name))
            return sections[s];
    return nullptr;
}

int32_t INIFile::FindKey(const INISection& section, const char* key) const {
    for (int32_t k = 0; k < section.keys.GetCount(); ++k)
        if (NamesEqual(section.keys[k]->GetText(), key))
            return k;
    return -1;
}

void INIFile::GetString(CharString& out, const char* section, const char* key, const char* defaultValue) const {
    out = defaultValue;
    if (const INISection* found = FindSection(section)) {
        int32_t k = FindKey(*found, key);
        if (k >= 0)
            out = *found->values[k];
    }
}

long INIFile::GetInt(const char* section, const char* key, long defaultValue) const {
    CharString value;
    GetString(value, section, key, "");
    return value.IsEmpty() ? defaultValue : std::strtol(value.GetText(), nullptr, 0);
}

bool INIFile::GetBool(const char* section, const char* key, bool defaultValue) const {
    return GetInt(section, key, defaultValue ? 1 : 0) != 0;
}

void INIFile::SetString(const char* section, const char* key, const char* value) {
    bool empty = !value || !*value;
    bool changed = false;
    for (int32_t s = 0; s < sections.GetCount(); ++s) {
        INISection& found = *sections[s];
        if (!NamesEqual(found.name.GetText(), section))
            continue;
        int32_t k = FindKey(found, key);
        if (k >= 0) {
            if (empty) {
                found.keys.Remove(k + 1);
                found.values.Remove(k + 1);
            } else {
                *found.values[k] = value;
            }
            dirty = 1;
            changed = true;
        } else if (!changed && !empty) {
            found.keys.Add(new CharString(key));
            found.values.Add(new CharString(value));
            dirty = 1;
            changed = true;
        }
    }
    if (changed || empty || !key || !*key)
        return;
    auto* added = new INISection;
    added->name = section;
    added->keys.Add(new CharString(key));
    added->values.Add(new CharString(value));
    sections.Add(added);
    dirty = 1;
}

void INIFile::SetInt(const char* section, const char* key, long value) {
    SetString(section, key, CharString(value).GetText());
}

void INIFile::SetBool(const char* section, const char* key, bool value) {
    SetString(section, key, value ? "1" : "0");
}

void INIFile::DeleteKey(const char* section, const char* key) {
    for (int32_t s = 0; s < sections.GetCount(); ++s) {
        INISection& found = *sections[s];
        if (!NamesEqual(found.name.GetText(), section))
            continue;
        int32_t k = FindKey(found, key);
        if (k >= 0) {
            found.keys.Remove(k + 1);
            found.values.Remove(k + 1);
        }
    }
    dirty = 1;
}

void INIFile::AddSection(const char* name) {
    auto* added = new INISection;
    added->name = name;
    sections.Add(added);
    dirty = 1;
}

void INIFile::DeleteSection(const char* name) {
    for (int32_t s = 0; s < sections.GetCount(); ++s) {
        if (NamesEqual(sections[s]->name.GetText(), name)) {
            sections.Remove(s + 1);
            dirty = 1;
            return;
        }
    }
}

void INIFile::GetSectionNames(PtrList<CharString>& list) const {
    for (int32_t s = 0; s < sections.GetCount(); ++s)
        list.Add(new CharString(sections[s]->name));
}

void INIFile::GetKeys(const char* section, PtrList<CharString>& list) const {
    if (const INISection* found = FindSection(section))
        for (int32_t k = 0; k < found->keys.GetCount(); ++k)
            list.Add(new CharString(*found->keys[k]));
}

void INIFile::GetValues(const char* section, PtrList<CharString>& list) const {
    if (const INISection* found = FindSection(section))
        for (int32_t k = 0; k < found->values.GetCount(); ++k)
            list.Add(new CharString(*found->values[k]));
}

int32_t INIFile::FindString(const PtrList<CharString>& list, const char* text) {
    for (int32_t i = 0; i < list.GetCount(); ++i)
        if (text && std::strcmp(list[i]->GetText(), text) == 0)
            return i;
    return -1;
}

void INIFile::SplitCommaList(const char* text, PtrList<CharString>& out) {
    std::string_view rest = text ? text : "";
    for (;;) {
        while (!rest.empty() && rest.front() == ' ')
            rest.remove_prefix(1);
        size_t comma = rest.find(',');
        out.Add(new CharString(Text(rest.substr(0, comma))));
        if (comma == std::string_view::npos)
            return;
        rest.remove_prefix(comma + 1);
    }
}

char* INIFile::Trim(char* text) {
    if (!text)
        return text;
    char* start = text;
    while (*start && IsSpace(*start))
        ++start;
    size_t n = std::strlen(start);
    while (n > 0 && IsSpace(start[n - 1]))
        --n;
    std::memmove(text, start, n);
    text[n] = '\0';
    return text;
}

} // namespace Tutorio
