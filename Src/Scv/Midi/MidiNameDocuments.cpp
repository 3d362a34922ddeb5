#include "MidiNameDocuments.h"

#include "Platform/Win32/Utf8Utf16.h"

#include <cctype>
#include <cstring>
#include <optional>

namespace {

constexpr int kHighestKey = 127;

// The attribute's value; null when the element does not carry it.
const char* Attribute(const char** attributes, const char* name) {
    for (; attributes && attributes[0]; attributes += 2)
        if (std::strcmp(attributes[0], name) == 0)
            return attributes[1];
    return nullptr;
}

std::u16string Text(const char** attributes, const char* name) {
    const char* value = Attribute(attributes, name);
    return value ? Utf8ToUtf16(value) : std::u16string();
}

// The leading decimal integer of the value (leading blanks and a sign allowed); none without digits or past the
// 32-bit range.
std::optional<int64_t> Number(const char** attributes, const char* name) {
    const char* p = Attribute(attributes, name);
    if (!p)
        return std::nullopt;
    while (*p == ' ' || *p == '\t')
        ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    if (!std::isdigit(static_cast<unsigned char>(*p)))
        return std::nullopt;
    int64_t value = 0;
    for (; std::isdigit(static_cast<unsigned char>(*p)); ++p) {
        value = value * 10 + (*p - '0');
        if (value > INT32_MAX)
            return std::nullopt;
    }
    return negative ? -value : value;
}

// A note's key: 0-127; a larger or negative number is refused, not wrapped.
std::optional<uint8_t> Key(const char** attributes) {
    const std::optional<int64_t> n = Number(attributes, "Number");
    if (!n || *n < 0 || *n > kHighestKey)
        return std::nullopt;
    return static_cast<uint8_t>(*n);
}

bool Is(const char* name, const char* expected) {
    return std::strcmp(name, expected) == 0;
}

} // namespace

void MidnamNoteNameListParser::StartElement(const char* name, const char** attributes) {
    if (Is(name, "NoteNameList")) {
        lists.push_back({Text(attributes, "Name"), {}});
        inList = true;
    } else if (Is(name, "Note") && inList) {
        if (const std::optional<uint8_t> key = Key(attributes))
            lists.back().notes.push_back({*key, Text(attributes, "Name")});
    }
}

void MidnamNoteNameListParser::EndElement(const char* name) {
    if (Is(name, "NoteNameList"))
        inList = false;
}

void ScvnamNoteNameListParser::StartElement(const char* name, const char** attributes) {
    if (Is(name, "NoteNameList")) {
        ScvnamNoteNameList list;
        list.name = Text(attributes, "Name");
        list.displayName = Text(attributes, "DisplayName");
        if (list.displayName.empty())
            list.displayName = list.name;
        lists.push_back(std::move(list));
        inList = true;
    } else if (Is(name, "Note") && inList) {
        const std::optional<uint8_t> key = Key(attributes);
        const std::optional<int64_t> type = Number(attributes, "PercNoteType");
        if (key)
            lists.back().notes.push_back(
                {*key, static_cast<int16_t>(type ? static_cast<uint16_t>(*type) : 0), Text(attributes, "Name")});
    }
}

void ScvnamNoteNameListParser::EndElement(const char* name) {
    if (Is(name, "NoteNameList"))
        inList = false;
    else if ((Is(name, "Manufacturer") || Is(name, "Model")) && !text.empty())
        (Is(name, "Manufacturer") ? manufacturer : model) = Utf8ToUtf16(text);
}
