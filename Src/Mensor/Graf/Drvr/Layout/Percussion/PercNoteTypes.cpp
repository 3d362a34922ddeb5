/*
 * Reads the percussion note type definitions from a text file into tables of types, groups and
 * group nodes, and builds display names from them. The types and groups are indexed by number,
 * while the nodes stand in the order they were made and are searched by group id. Parsing goes
 * line by line and adds up a checksum on the way, which is compared with the number on the first
 * line at the end. A group line has to come before its child groups and note types, because the
 * links are made as each line is read.
 */
#include "Mensor/Graf/Drvr/Layout/Percussion/PercNoteTypes.h"

#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ProgramFolders.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Win32/Files.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/PathHelper.h"
#include "Platform/Win32/UserInterface.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <string>
#include <string_view>

namespace {

constexpr char16_t kPercNoteTypesFile[] = u"PercNoteTypes.txt";
constexpr std::string_view kGroupPrefix = "Group:";
constexpr std::string_view kCommentPrefix = "//";
// A file larger than this is not a definition file.
constexpr size_t kMaxFileBytes = 4 << 20;

struct PercTypeTables {
    SCVLIST<PercNoteTypeData> types;
    SCVLIST<PercGroupData> groups;
    SCVLIST<PercGroupNode> nodes;
};

PercTypeTables& PercTables() {
    static PercTypeTables tables;
    return tables;
}

const GlobalReset tablesReset([] {
    PercTables().types.SetSize(0);
    PercTables().groups.SetSize(0);
    PercTables().nodes.SetSize(0);
});

// Each entry is the effect of one byte on the reflected CRC-32 register, worked out bit by bit.
// Entry 128 is shifted seven times down to 1, and the eighth step turns it into 0xEDB88320.
const std::array<uint32_t, 256>& PercCrcTable() {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    return table;
}

// Optional blanks, an optional sign and decimal digits up to the first other character; 0 when no number
// starts there. Saturates at the uint32 range.
int64_t ReadPercValue(std::string_view field) {
    // The limit is the unsigned 32-bit maximum because the file's checksum is read here too and
    // can exceed INT32_MAX.
    constexpr int64_t kMost = UINT32_MAX;
    size_t i = 0;
    while (i < field.size() && (field[i] == ' ' || field[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < field.size() && (field[i] == '-' || field[i] == '+'))
        negative = field[i++] == '-';
    int64_t value = 0;
    // Clamping after each digit keeps the product well inside 64 bits however many digits follow.
    // "-12abc" reads as 12 here and returns as -12.
    for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i)
        value = std::min(value * 10 + (field[i] - '0'), kMost);
    return negative ? -value : value;
}

// Values beyond the signed range stop at its ends: "4000000000" gives 2147483647.
int32_t ReadPercNumber(std::string_view field) {
    return static_cast<int32_t>(std::clamp<int64_t>(ReadPercValue(field), INT32_MIN, INT32_MAX));
}

// Splits off the field up to the next comma; whether a comma followed it.
bool NextPercField(std::string_view& rest, std::string_view& field) {
    // An empty field is still a field: "12,,x" yields "12" and "" with true, then "x" with false.
    // After that rest is empty, so a further call yields an empty field, which reads as 0.
    const size_t comma = rest.find(',');
    field = rest.substr(0, comma);
    if (comma == std::string_view::npos) {
        rest = {};
        return false;
    }
    rest.remove_prefix(comma + 1);
    return true;
}

int FindPercNode(uint16_t groupId) {
    const SCVLIST<PercGroupNode>& nodes = PercTables().nodes;
    for (int i = 0; i < nodes.GetSize(); ++i)
        if (nodes[i].groupId == groupId)
            return i;
    return -1;
}

// The list grows up to the index, so numbers may come in any order and with gaps. A later line for
// the same number replaces the earlier one, and when the list cannot grow the value is dropped.
// The index must not be negative.
template <class T> void StorePercAt(SCVLIST<T>& list, int index, T&& value) {
    if (index < list.GetSize())
        list[index] = std::move(value);
    else if (list.SetSize(index + 1))
        list[index] = std::move(value);
}

void AppendPercNode(uint16_t id, uint16_t parent) {
    SCVLIST<PercGroupNode>& nodes = PercTables().nodes;
    PercGroupNode* node = nodes.Emplace();
    if (!node)
        return;
    node->groupId = id;
    node->parentGroup = parent;
    // A group that names itself as its parent is a top-level one; linking it would make it its own
    // child.
    if (id != parent) {
        const int parentIndex = FindPercNode(parent);
        // A parent that has not been read yet gets no child entry, and only the node's parentGroup
        // records the relation.
        if (parentIndex >= 0)
            nodes[parentIndex].children.Append(id);
    }
}

// "Group:" id "," parent "," name. Ids outside the base range index nothing.
void ReadGroupLine(std::string_view rest) {
    std::string_view field;
    const bool more = NextPercField(rest, field);
    const int32_t id = ReadPercNumber(field);
    int32_t parent = 0;
    // Without a second field the parent is 0.
    if (more) {
        NextPercField(rest, field);
        parent = ReadPercNumber(field);
    }
    if (id < 0 || id > PercNoteType::BaseMask || parent < 0 || parent > PercNoteType::BaseMask)
        return;
    // What remains after two fields is the name, commas included: "Group:3,1,Drums, low" is group
    // 3 under 1, named "Drums, low".
    StorePercAt(PercTables().groups, id,
                PercGroupData{static_cast<int16_t>(parent), ScvString(rest.data(), int(rest.size()))});
    AppendPercNode(static_cast<uint16_t>(id), static_cast<uint16_t>(parent));
}

// type "," fallback "," name "," extra "," MIDI key "," group "," members "," separate.
void ReadNoteTypeLine(std::string_view rest) {
    std::string_view field;
    PercNoteTypeData data;
    bool more = NextPercField(rest, field);
    const int32_t type = ReadPercNumber(field);
    if (type < 0 || type > PercNoteType::BaseMask)
        return;
    // A value is stored only when a comma follows it; the first field without one ends the chain,
    // and the remaining members keep their defaults. "5,3,Snare" stores fallback 3 for type 5 but
    // no name.
    if (more && (more = NextPercField(rest, field)))
        data.fallbackType = static_cast<int16_t>(ReadPercNumber(field));
    if (more && (more = NextPercField(rest, field)))
        data.name = ScvString(field.data(), int(field.size()));
    if (more && (more = NextPercField(rest, field)))
        data.extraValue = static_cast<int16_t>(ReadPercNumber(field));
    if (more && (more = NextPercField(rest, field)))
        data.midiKey = static_cast<uint8_t>(ReadPercNumber(field));
    // The type is stored before its group is read, so a short line still defines it, only without
    // membership.
    StorePercAt(PercTables().types, type, std::move(data));
    if (!more)
        return;

    more = NextPercField(rest, field);
    const uint16_t group = static_cast<uint16_t>(ReadPercNumber(field));
    // Gives -1 for a group without a node; the type then stays in the table but joins no group
    // here.
    int groupIndex = FindPercNode(group);
    if (groupIndex >= 0)
        PercTables().nodes[groupIndex].members.Append(static_cast<unsigned short>(type));
    if (!more)
        return;
    more = NextPercField(rest, field);
    int32_t members = ReadPercNumber(field);
    members = members < 1 ? 1 : members > PercNoteType::MaxMembers ? PercNoteType::MaxMembers : members;
    // The type itself, appended above, is the first member, so a count of 1 adds nothing.
    if (members <= 1)
        return;
    const bool separate = more && ReadPercNumber(rest) != 0;
    if (groupIndex < 0) {
        // Variants of a type with an unknown group go by way of the first node; with no nodes
        // there is nowhere to put them.
        if (PercTables().nodes.GetSize() == 0)
            return;
        groupIndex = 0;
    }
    for (int v = 1; v < members; ++v) {
        // The variant number sits above the low 12 bits: variant 2 of type 5 is 0x2005.
        const auto member = static_cast<unsigned short>((v << 12) | type);
        SCVLIST<PercGroupNode>& nodes = PercTables().nodes;
        if (!separate) {
            nodes[groupIndex].members.Append(member);
            continue;
        }
        // Separate variants get a group each, numbered in the same way: variant 1 of group 3 is
        // 0x1003. The group is made for the first type that needs it and shared by later ones.
        const auto variantGroup = static_cast<uint16_t>((v << 12) | group);
        int variantIndex = FindPercNode(variantGroup);
        if (variantIndex < 0) {
            const PercGroupNode& owner = nodes[groupIndex];
            // The variant of a top-level group becomes top-level as well; otherwise it is placed
            // beside its owner under the same parent. The value is taken before the append, since
            // owner refers into the list being extended.
            const uint16_t parent = owner.groupId == owner.parentGroup ? variantGroup : owner.parentGroup;
            AppendPercNode(variantGroup, parent);
            // Searched again because the append can fail, in which case the member is skipped.
            variantIndex = FindPercNode(variantGroup);
        }
        if (variantIndex >= 0)
            PercTables().nodes[variantIndex].members.Append(member);
    }
}

// Removes the first occurrence of a placeholder and puts the insert in its place, or at the end without one.
void FillPercPlaceholder(ScvString& text, const char* placeholder, const ScvString& insert) {
    // The placeholders are plain text to search for, not printf formats. An empty insert still
    // removes the placeholder, and the position found stays valid after the deletion because it
    // marks where the gap begins.
    const int at = text.Find(placeholder);
    if (at >= 0)
        text.Delete(at, int(std::strlen(placeholder)));
    if (!insert.IsEmpty())
        text.Insert(insert, at >= 0 ? at : text.GetLength());
}

bool ReadPercFile(const std::u16string& path, std::string& bytes) {
    HANDLE file = CreateFileW(reinterpret_cast<LPCWSTR>(path.c_str()), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    char chunk[65536];
    DWORD got = 0;
    bool ok = true;
    // A successful read of 0 bytes is the end of the file and leaves ok true; a failed read ends
    // the loop with false.
    while ((ok = ReadFile(file, chunk, sizeof chunk, &got, nullptr) != FALSE) && got > 0) {
        bytes.append(chunk, got);
        // The size is checked after each chunk, so bytes can pass the limit by part of one chunk.
        // On false it may hold partial content that must not be parsed.
        if (bytes.size() > kMaxFileBytes) {
            ok = false;
            break;
        }
    }
    CloseHandle(file);
    return ok;
}

} // namespace

void CRCGenerator::Update(const char* text) {
    Update(text, std::strlen(text));
}

// Carries the register on from call to call, so a text can be added in pieces. It is not inverted
// at the end; ReadPercNoteTypes does that when it compares.
void CRCGenerator::Update(const char* bytes, size_t count) {
    const std::array<uint32_t, 256>& table = PercCrcTable();
    for (size_t i = 0; i < count; ++i)
        crc = table[(crc ^ static_cast<uint8_t>(bytes[i])) & 0xFF] ^ (crc >> 8);
}

const SCVLIST<PercNoteTypeData>& PercNoteTypeTable() {
    return PercTables().types;
}
const SCVLIST<PercGroupData>& PercGroupTable() {
    return PercTables().groups;
}
const SCVLIST<PercGroupNode>& PercGroupNodes() {
    return PercTables().nodes;
}

// A number outside the table gives a default record instead of failing. That record is shared by
// such calls, and other references lead into the table, so none should be kept across a reload.
const PercNoteTypeData& GetPercNoteTypeData(int baseType) {
    static PercNoteTypeData scratch;
    if (baseType >= 0 && baseType < PercTables().types.GetSize())
        return PercTables().types[baseType];
    scratch = PercNoteTypeData{};
    return scratch;
}

const PercGroupData& GetPercGroupData(int groupId) {
    static PercGroupData scratch;
    if (groupId >= 0 && groupId < PercTables().groups.GetSize())
        return PercTables().groups[groupId];
    scratch = PercGroupData{};
    return scratch;
}

std::u16string GetPercNoteTypesPath() {
    const std::u16string folder = JoinPath(reinterpret_cast<const char16_t*>(GetProgramFolderPath(kFolderProgram)),
                                           CachedStringResource(LibraryString::PercussionFolderName));
    return JoinPath(folder, kPercNoteTypesFile);
}

bool ReadPercNoteTypes(const char* bytes, size_t size) {
    // Emptied first so that a second read does not append nodes to those of the first.
    PercTables().types.SetSize(0);
    PercTables().groups.SetSize(0);
    PercTables().nodes.SetSize(0);

    // Lines end at CR or LF; a CR LF or LF CR pair is one line end. A line is read as a C text: to its first NUL.
    size_t at = 0;
    auto nextLine = [&](std::string_view& line) {
        if (at >= size)
            return false;
        const size_t start = at;
        while (at < size && bytes[at] != '\r' && bytes[at] != '\n')
            ++at;
        line = std::string_view(bytes + start, at - start);
        line = line.substr(0, line.find('\0'));
        if (at < size) {
            const char end = bytes[at++];
            // Only a differing second character belongs to the same line end, so LF LF counts as
            // two and keeps the blank line between them.
            if (at < size && (bytes[at] == '\r' || bytes[at] == '\n') && bytes[at] != end)
                ++at;
        }
        return true;
    };

    std::string_view line;
    if (!nextLine(line))
        return false;
    // The first line holds the expected checksum in decimal and is not part of the sum itself.
    const auto stored = static_cast<uint32_t>(ReadPercValue(line));
    CRCGenerator crc;
    while (nextLine(line)) {
        // The sum covers each line before its blanks are trimmed, comments and blank lines
        // included, but not the line ends. Changing CR LF to LF therefore leaves it the same,
        // while editing a comment does not.
        crc.Update(line.data(), line.size());
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        if (line.empty() || line.starts_with(kCommentPrefix))
            continue;
        if (line.starts_with(kGroupPrefix))
            ReadGroupLine(line.substr(kGroupPrefix.size()));
        else
            ReadNoteTypeLine(line);
    }
    // The stored number is the inverted register. Refusing 0xFFFFFFFF means that a stored 0 never
    // passes, which also rejects a first line without a number, since that reads as 0.
    return crc.crc != 0xFFFFFFFF && stored == ~crc.crc;
}

bool LoadPercNoteTypes() {
    std::string bytes;
    // When the file cannot be read the parser is not called, so the tables keep their former
    // content. Both failures lead to the same warning.
    if (!ReadPercFile(GetPercNoteTypesPath(), bytes) || !ReadPercNoteTypes(bytes.data(), bytes.size())) {
        AlertBox(nullptr, MB_OK | MB_ICONWARNING, LibraryString::PercNoteTypesInvalidAlert);
        return false;
    }
    return true;
}

// The number comes from the group node that lists the type, not from the type's own variant
// number. Variants kept in their base group therefore count as member 1, as does a type found in
// no group.
int GetPercNoteTypeMemberNumber(uint16_t noteType) {
    const SCVLIST<PercGroupNode>& nodes = PercTables().nodes;
    for (int i = 0; i < nodes.GetSize(); ++i)
        for (int m = 0; m < nodes[i].members.GetSize(); ++m)
            if (nodes[i].members[m] == noteType)
                return nodes[i].groupId / PercNoteType::VariantStep + 1;
    return 1;
}

void GetPercNoteTypeName(ScvString& out, uint16_t noteType, const PercInstrumentRef& instrument) {
    const int base = noteType & PercNoteType::BaseMask;
    if (base >= PercTables().types.GetSize()) {
        out = "";
        return;
    }
    const int member = GetPercNoteTypeMemberNumber(noteType);
    out = PercTables().types[base].name;
    // The member number goes in before the variant, so they keep that order when both are added at
    // the end. For "Tom%g%d", member 2 and variant 1 give "Tom 2 (2)", while member 1 and variant
    // 0 give "Tom".
    FillPercPlaceholder(out, "%g", member > 1 ? ScvString::Format(" %d", member) : ScvString());
    const int variant = noteType / PercNoteType::VariantStep;
    FillPercPlaceholder(out, "%d", variant ? ScvString::Format(" (%d)", variant + 1) : ScvString());
    // The names a staff's own MIDI map gives come with the playback routing of staves.
    (void)instrument;
}

// Variant groups have no entry of their own in the group table, so the name comes from the base
// group and the number is added to it.
void GetPercGroupName(ScvString& out, uint16_t groupId) {
    const int base = groupId & PercNoteType::BaseMask;
    if (base >= PercTables().groups.GetSize()) {
        out = "";
        return;
    }
    out = PercTables().groups[base].name;
    FillPercPlaceholder(out, "%g",
                        groupId > PercNoteType::BaseMask
                            ? ScvString::Format(" %d", groupId / PercNoteType::VariantStep + 1)
                            : ScvString());
}

bool ComposePercNoteTypeLabel(uint16_t noteType, const ScvString& name, const ScvString& mapName,
                              const ScvString& keyName, ScvString& out) {
    bool open = false;
    // With map "Kit", name "Snare" and key "D1", a custom type reads "Kit (Snare, D1)" and another
    // type "Snare (D1)". Without map and key names the label is just the name, and the result is
    // false.
    if (IsCustomPercNoteType(noteType) && !mapName.IsEmpty()) {
        out = mapName;
        out += " (";
        out += name;
        open = true;
    } else {
        out = name;
    }
    bool extra = open;
    if (!keyName.IsEmpty()) {
        out += open ? ", " : " (";
        out += keyName;
        open = extra = true;
    }
    if (open)
        out += ")";
    return extra;
}

// Compares the stored names exactly, letter case and placeholders included. The result 0 can mean
// either type 0 or no match, and name must not be null.
uint16_t FindPercNoteTypeByName(const char* name) {
    const size_t length = std::strlen(name);
    const SCVLIST<PercNoteTypeData>& types = PercTables().types;
    // Equal lengths are required first, which keeps memcmp within both texts.
    for (int i = 0; i < types.GetSize(); ++i)
        if (size_t(types[i].name.GetLength()) == length && std::memcmp(types[i].name.GetText(), name, length) == 0)
            return static_cast<uint16_t>(i);
    return 0;
}

bool FindPercGroupNode(uint16_t groupId, int& index) {
    // On false, index is left at -1.
    index = FindPercNode(groupId);
    return index >= 0;
}

bool NextPercNoteTypeVariant(uint16_t& noteType) {
    // Tested before the step, so noteType is unchanged when there is no further variant and a
    // caller can loop until false.
    if (noteType > PercNoteType::LastVariantable)
        return false;
    noteType = static_cast<uint16_t>(noteType + PercNoteType::VariantStep);
    return true;
}
