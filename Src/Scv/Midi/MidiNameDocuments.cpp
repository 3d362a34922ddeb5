/*
 * Reads patch names, note names and percussion maps out of XML name documents and formats patch
 * labels. The parsers react to start and end tags and keep small flags for the bank, patch or list
 * that is open, so results depend on document order. In the patch parser, bank select and program
 * change elements go through a recogniser that folds them into one patch, and the closing tag
 * decides whether that patch is stored. Attribute helpers turn missing or malformed numbers into
 * an empty optional, which callers test before use. The percussion loader runs a parser over a
 * file and converts its lists to maps.
 */
#include "MidiNameDocuments.h"

#include "Mensor/Graf/Drvr/Layout/Percussion/PercNoteTypes.h"
#include "Platform/Win32/Utf8Utf16.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>

namespace {

constexpr int kHighestKey = 127;

// The attribute's value; null when the element does not carry it.
const char* Attribute(const char** attributes, const char* name) {
    // Names and values alternate in the array, so the step is two and a null name ends it; a null
    // array counts as having no attributes.
    for (; attributes && attributes[0]; attributes += 2)
        if (std::strcmp(attributes[0], name) == 0)
            return attributes[1];
    return nullptr;
}

// A missing attribute and an empty one both give an empty string, so callers cannot tell them
// apart.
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
    // The cast matters because isdigit is undefined for negative char values, which UTF-8 bytes
    // can produce.
    if (!std::isdigit(static_cast<unsigned char>(*p)))
        return std::nullopt;
    int64_t value = 0;
    for (; std::isdigit(static_cast<unsigned char>(*p)); ++p) {
        value = value * 10 + (*p - '0');
        // Testing after each digit keeps the 64-bit value from overflowing on long input. Text
        // after the digits is ignored, so "12abc" gives 12.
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

// Bank selects are held until a program change arrives and count as neither recognised nor
// unrecognised by themselves. The status is compared whole, so it must carry channel bits of zero.
void MidiCommandsRecogniser::Feed(uint8_t status, uint8_t data1, uint8_t data2) {
    constexpr uint8_t kController = 0xB0, kProgram = 0xC0, kBankMsb = 0, kBankLsb = 32;
    if (status == kController && data1 == kBankMsb) {
        bankMsb = data2;
    } else if (status == kController && data1 == kBankLsb) {
        bankLsb = data2;
    } else if (status == kProgram) {
        // A negative value means that no select was seen. Controller 0 with 121, controller 32
        // with 3, then program 5 gives kBankMsbLsb with 5, 121 and 3.
        const uint8_t type = bankMsb >= 0 && bankLsb >= 0 ? PatchType::kBankMsbLsb
                             : bankMsb >= 0               ? PatchType::kBankMsb
                             : bankLsb >= 0               ? PatchType::kBankLsb
                                                          : PatchType::kProgramOnly;
        patch.Set(type, data1, static_cast<uint8_t>(std::max(bankMsb, 0)), static_cast<uint8_t>(std::max(bankLsb, 0)));
        ++recognised;
        // The selects are used up here, so a following program change without its own becomes
        // kProgramOnly.
        bankMsb = bankLsb = -1;
    } else {
        ++unrecognised;
    }
}

void MidnamPatchNameListParser::StartElement(const char* name, const char** attributes) {
    if (Is(name, "ChannelNameSet")) {
        // Each set names its own channels: what an earlier set made unavailable does not carry over.
        available.fill(true);
    } else if (Is(name, "AvailableChannel")) {
        // Channels are numbered from 1 in the document and from 0 in the array: Channel 10 sets
        // entry 9. An entry with a missing or out-of-range value changes nothing.
        const std::optional<int64_t> number = Number(attributes, "Channel");
        const char* value = Attribute(attributes, "Available");
        if (number && value && *number >= 1 && *number <= kChannels)
            available[size_t(*number - 1)] = std::strcmp(value, "true") == 0;
    } else if (Is(name, "PatchBank")) {
        inPatch = false;
        // A bank on an unavailable channel is not stored, and the cleared flag makes its patches
        // and commands be skipped too.
        inBank = channel >= 0 && channel < kChannels && available[size_t(channel)];
        if (inBank)
            banks.push_back({Text(attributes, "Name"), false, {}, {}});
    } else if (Is(name, "MIDICommands") || Is(name, "PatchMIDICommands")) {
        // Each command group starts from a fresh recogniser, so counts and pending selects cannot
        // leak from the previous group.
        commands = MidiCommandsRecogniser{};
    } else if (Is(name, "Patch") && inBank) {
        MidnamPatch patch{Text(attributes, "Number"), Text(attributes, "Name"), {}};
        // The bank's patch serves as the base and just the program is replaced. This works when
        // the bank's MIDICommands element has closed before the patch starts.
        if (const std::optional<int64_t> program = Number(attributes, "ProgramChange")) {
            if (banks.back().hasBankCommands)
                patch.patch = banks.back().bankPatch;
            patch.patch.SetProgram(static_cast<uint8_t>(*program));
        }
        banks.back().patches.push_back(std::move(patch));
        inPatch = true;
    } else if (Is(name, "ControlChange") && inBank) {
        const std::optional<int64_t> control = Number(attributes, "Control"), value = Number(attributes, "Value");
        if (control && value)
            commands.Feed(0xB0, static_cast<uint8_t>(*control), static_cast<uint8_t>(*value));
    } else if (Is(name, "ProgramChange") && inBank) {
        if (const std::optional<int64_t> program = Number(attributes, "Number"))
            commands.Feed(0xC0, static_cast<uint8_t>(*program), 0);
    }
}

void MidnamPatchNameListParser::EndElement(const char* name) {
    const bool oneOrNone = commands.recognised <= 1 && commands.unrecognised == 0;
    // A document may close elements it never opened: only a patch and a bank that are open take commands.
    if (Is(name, "PatchMIDICommands") && inPatch && !banks.empty() && !banks.back().patches.empty()) {
        // Exactly one program change stores its patch; none resets the patch to a default one,
        // even if a ProgramChange attribute had set it. With more, or with other controllers, the
        // earlier value stays.
        if (oneOrNone)
            banks.back().patches.back().patch = commands.recognised ? commands.patch : ScvPatch{};
    } else if (Is(name, "MIDICommands") && inBank && !banks.empty()) {
        // The bank's commands carry the bank selects; each patch gives the program.
        commands.Feed(0xC0, 0, 0);
        // The counts are tested again because the program fed above raised them. A bank with
        // selects alone now has one recognised patch and is kept; one that also held its own
        // program change has two and is ignored.
        if (commands.recognised <= 1 && commands.unrecognised == 0) {
            banks.back().bankPatch = commands.patch;
            banks.back().hasBankCommands = true;
        }
    } else if (Is(name, "PatchBank")) {
        inBank = false;
    } else if (Is(name, "Patch")) {
        inPatch = false;
    }
}

void MidnamNoteNameListParser::StartElement(const char* name, const char** attributes) {
    if (Is(name, "NoteNameList")) {
        lists.push_back({Text(attributes, "Name"), {}});
        inList = true;
    } else if (Is(name, "Note") && inList) {
        // A note without a usable key is dropped, while the list stays open for the next one.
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
        // The display name falls back to the plain name, so it is empty only when both are.
        if (list.displayName.empty())
            list.displayName = list.name;
        lists.push_back(std::move(list));
        inList = true;
    } else if (Is(name, "Note") && inList) {
        const std::optional<uint8_t> key = Key(attributes);
        // A missing type becomes 0. Larger types pass through 16 bits into a signed field, so
        // 40000 is held as -25536; the map loader casts back to unsigned before its lookup.
        const std::optional<int64_t> type = Number(attributes, "PercNoteType");
        if (key)
            lists.back().notes.push_back(
                {*key, static_cast<int16_t>(type ? static_cast<uint16_t>(*type) : 0), Text(attributes, "Name")});
    }
}

// Manufacturer and model are taken from the collected text when their element closes; empty text
// leaves the earlier value in place.
void ScvnamNoteNameListParser::EndElement(const char* name) {
    if (Is(name, "NoteNameList"))
        inList = false;
    else if ((Is(name, "Manufacturer") || Is(name, "Model")) && !text.empty())
        (Is(name, "Manufacturer") ? manufacturer : model) = Utf8ToUtf16(text);
}

// Maps are appended to those already in the vector. Within a list the first note of a percussion
// type wins: if keys 36 and 40 share a type, 36 is added and 40 is skipped once the lookup finds a
// key.
void LoadPercMIDIMapsFromNameDocument(const ScvString& path, std::vector<PercMidiMap>& maps) {
    MENSORFILE file(Utf8ToUtf16(path.GetText() ? path.GetText() : "").c_str());
    ScvnamNoteNameListParser reader;
    ParseXMLFile(reader, file);
    for (const ScvnamNoteNameList& list : reader.lists) {
        PercMidiMap& map = maps.emplace_back();
        map.name = list.name;
        map.displayName = list.displayName;
        for (const ScvnamNote& note : list.notes)
            if (map.GetKeyForType(uint16_t(note.percNoteType), false) == PercNoteType::NoKey)
                map.AddNote({note.percNoteType, note.number, note.name});
    }
}

std::u16string FormatPatchLabel(const std::u16string& number, const std::u16string& name) {
    if (!number.empty() && !name.empty())
        return number + u" " + name;
    if (!number.empty())
        return number;
    return name.empty() ? std::u16string(u"???") : name;
}
