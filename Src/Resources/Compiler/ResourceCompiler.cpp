// scv_rc: turns the plain text resource tables into a C++ source of sorted tables.
//
//   scv_rc --out FILE.cpp --prefix NAME [--strings FILE]... [--min-id N] [--max-id N]
//          [--messages ID FILE] [--dialogs FILE]... [--bitmaps FILE]... [--lists FILE]... [--menus FILE]...
//          [--formats FILE] [--file-dialogs FILE]
//          [--install FUNCTION]
//          [--message-header FILE.h NAMESPACE KINDS-HEADER] [--string-header FILE.h NAMESPACE]
//          [--commands FILE] [--command-header FILE.h]
//
// String tables: as ResourceTable.h reads them. Message tables (--messages): `code Name Kind "format"` lines (name
// and kind may be left out); they become one RCDATA block of records {int16 code, UTF-16 text, UTF-16 NUL}... ended
// by code 0, little-endian, in file order. --message-header also writes, for the last message table, a header
// declaring in NAMESPACE the enumeration `Code` of the named codes and `kTable`, the code, name and argument kind
// (an enumerator of `ArgumentKind`, which KINDS-HEADER declares in NAMESPACE) of every line; then every line must
// have a name and a kind. --string-header writes a header declaring in NAMESPACE the enumeration `Id` of the string
// tables' ids by name, in table order; then every string must have a name. Dialog templates (--dialogs): as
// Platform/Win32/DialogTemplate.h reads them; each becomes a resource of type RT_DIALOG under its id, in the same text
// format. Bitmaps (--bitmaps): as BitmapTable.h reads them; each becomes an image resource of type RT_BITMAP under
// its id. Menus and accelerator tables (--menus): as Platform/Win32/MenuTemplate.h reads them; each becomes a
// resource of type RT_MENU or RT_ACCELERATOR under its id, in the same text format. String lists (--lists): `id Name
// "item\n" "item\n"...` lines, each item ended by a line feed; each becomes one RCDATA block of its items in
// little-endian UTF-16, each ended by a NUL, then an empty one (the lists that fill combo boxes). Formats are checked:
// a message may use only the arguments its kind gets (in order), and a string with conversions must be listed in the
// --formats table
// (`id conversions`, see FormatConversions.h) with exactly the conversions its callers pass. File dialogs
// (--file-dialogs): `filter ID DESCRIPTION PATTERN KIND` and `dialog KIND open|save TITLE FILTER...` lines, whose
// DESCRIPTION and TITLE name strings of the string tables; each becomes an RCDATA block of little-endian words under
// its id: a filter {description string id, pattern id (400-463), file kind}, a dialog {128 open or 129 save, title
// string id, filter count, the filter ids}. --install emits FUNCTION(), which hands the tables to the platform as the
// program's own. Command tables (--commands): `id Name` lines, every id and every name once; with --menus every
// command of the menus and accelerator tables must be in it. --command-header writes a header declaring each
// command id by its name, so that code never writes a bare command id.

#include "Resources/Compiler/BitmapTable.h"
#include "Resources/Compiler/FormatConversions.h"
#include "Resources/Compiler/ResourceTable.h"

#include "Platform/Win32/DialogTemplate.h"
#include "Platform/Win32/ImageResource.h"
#include "Platform/Win32/MenuTemplate.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

[[noreturn]] void Fail(const std::string& where, const std::string& message) {
    std::cerr << where << ": error: " << message << "\n";
    std::exit(1);
}

// `named`: a line may give a name and a kind between its number and its text (message tables).
std::vector<ResourceEntry> ReadTable(const std::string& path, bool named) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        Fail(path, "cannot open");
    try {
        return ReadResourceTable(in, path, named);
    } catch (const ResourceTableError& error) {
        Fail(error.where, error.message);
    }
}

std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        Fail(path, "cannot open");
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Each line of a plain table with its place ("path:N"), '#' starting a comment.
template <typename Take> void ForEachTableLine(const std::string& path, Take&& take) {
    std::ifstream in(path);
    if (!in)
        Fail(path, "cannot open");
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (const size_t hash = line.find('#'); hash != std::string::npos)
            line.resize(hash);
        std::istringstream words(line);
        take(path + ":" + std::to_string(number), words);
    }
}

void WriteUnits(std::ostream& out, const std::u16string& text) {
    out << "{";
    for (size_t i = 0; i < text.size(); ++i) {
        if (i % 12 == 0)
            out << "\n    ";
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%04X", static_cast<unsigned>(text[i]));
        out << hex << ", ";
    }
    out << "0}";
}

void WriteBytes(std::ostream& out, const std::vector<unsigned char>& bytes) {
    out << "{";
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i % 16 == 0)
            out << "\n    ";
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned>(bytes[i]));
        out << hex << ",";
    }
    out << "}";
}

struct Messages {
    long id;
    std::string path;
};

struct MessageHeader {
    std::string path, space, kindsInclude;
};

struct StringHeader {
    std::string path, space;
};

struct Command {
    long id;
    std::string name, where;
};

// A command table: `id Name` lines, '#' starts a comment; each id and each name once.
std::vector<Command> ReadCommands(const std::string& path) {
    std::vector<Command> commands;
    std::map<long, std::string> ids;
    std::map<std::string, std::string> names;
    ForEachTableLine(path, [&](const std::string& where, std::istringstream& words) {
        std::string idText, name, more;
        if (!(words >> idText))
            return;
        char* end = nullptr;
        const long id = std::strtol(idText.c_str(), &end, 10);
        if (*end || id < 1 || id > 0xFFFF || !(words >> name) || (words >> more))
            Fail(where, "expected: id Name");
        if (name.rfind("kCmd", 0) != 0 || name.size() == 4 ||
            name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789") !=
                std::string::npos)
            Fail(where, "a command name is kCmd and letters or digits, not " + name);
        if (!ids.emplace(id, where).second)
            Fail(where, "command " + std::to_string(id) + " already named at " + ids[id]);
        if (!names.emplace(name, where).second)
            Fail(where, "name " + name + " already used at " + names[name]);
        commands.push_back({id, name, where});
    });
    return commands;
}

// The command ids by name, in table order.
std::string CommandHeaderText(const std::string& table, const std::vector<Command>& commands) {
    std::ostringstream out;
    out << "// Generated by scv_rc from " << table.substr(table.find_last_of('/') + 1) << "; do not edit.\n";
    out << "#pragma once\n\n";
    for (const Command& c : commands)
        out << "inline constexpr int " << c.name << " = " << c.id << ";\n";
    return out.str();
}

// Every command of a menu is named in the command table.
void CheckMenuCommands(const std::vector<MenuTemplateItem>& items, const std::set<long>& named, const std::string& file,
                       int menu) {
    for (const MenuTemplateItem& item : items) {
        if (item.kind == MenuTemplateItem::Kind::Popup)
            CheckMenuCommands(item.items, named, file, menu);
        else if (item.kind == MenuTemplateItem::Kind::Command && !named.count(item.id))
            Fail(file, "menu " + std::to_string(menu) + ": command " + std::to_string(item.id) +
                           " has no name in the command table");
    }
}

// Writes only on change, so that an unchanged table does not rebuild its users.
void WriteIfChanged(const std::string& path, const std::string& text) {
    {
        std::ifstream old(path, std::ios::binary);
        std::string previous((std::istreambuf_iterator<char>(old)), std::istreambuf_iterator<char>());
        if (old && previous == text)
            return;
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!(file << text))
        Fail(path, "cannot write");
}

// Every entry of a table that a header names has a name of its own.
void CheckNames(const std::vector<const ResourceEntry*>& entries, const std::string& missing) {
    std::set<std::string> names;
    for (const ResourceEntry* e : entries) {
        if (e->name.empty())
            Fail(e->where, missing);
        if (!names.insert(e->name).second)
            Fail(e->where, "name " + e->name + " already used");
    }
}

// The enumeration of the named codes of a message table and the table of codes, names and argument kinds.
std::string MessageHeaderText(const MessageHeader& h, const std::string& table,
                              const std::vector<ResourceEntry>& entries) {
    std::vector<const ResourceEntry*> all;
    for (const ResourceEntry& e : entries)
        all.push_back(&e);
    CheckNames(all, "a message of the header's table needs a name and an argument kind");
    std::ostringstream out;
    out << "// Generated by scv_rc from " << table.substr(table.find_last_of('/') + 1) << "; do not edit.\n";
    out << "#pragma once\n\n#include \"" << h.kindsInclude << "\"\n\n#include <cstdint>\n\n";
    out << "namespace " << h.space << " {\n\nenum Code : int16_t {\n";
    for (const ResourceEntry& e : entries)
        out << "    " << e.name << " = " << e.id << ",\n";
    out << "};\n\nstruct Row {\n    Code code;\n    const char* name;\n    ArgumentKind kind;\n};\n\n";
    out << "inline constexpr Row kTable[] = {\n";
    for (const ResourceEntry& e : entries)
        out << "    {" << e.name << ", \"" << e.name << "\", ArgumentKind::" << e.kind << "},\n";
    out << "};\n\n} // namespace " << h.space << "\n";
    return out.str();
}

// The enumeration of the string ids by name, so that code never writes a bare string id.
std::string StringHeaderText(const StringHeader& h, const std::vector<std::string>& tables,
                             const std::vector<const ResourceEntry*>& entries) {
    CheckNames(entries, "a string of the header's table needs a name");
    std::ostringstream out;
    out << "// Generated by scv_rc from";
    for (const std::string& table : tables)
        out << " " << table.substr(table.find_last_of('/') + 1);
    out << "; do not edit.\n#pragma once\n\n";
    out << "namespace " << h.space << " {\n\nenum Id : unsigned {\n";
    for (const ResourceEntry* e : entries)
        out << "    " << e->name << " = " << e->id << ",\n";
    out << "};\n\n} // namespace " << h.space << "\n";
    return out.str();
}

// The conversions that the reporter passes for each argument kind (Mensor/Util/MensorErrorKinds.h).
std::string KindConversions(const std::string& kind) {
    if (kind == "Path" || kind == "Text" || kind == "LibraryName")
        return "s";
    if (kind == "PathVersion")
        return "ss";
    if (kind == "ErrorPath")
        return "ds";
    if (kind == "Number" || kind == "SystemError")
        return "d";
    return "";
}

// A message uses at most the arguments its kind gets, in their order.
void CheckMessageFormat(const ResourceEntry& e) {
    std::string used = FormatConversions(e.text);
    std::string given = KindConversions(e.kind);
    if (used.size() > given.size() || given.compare(0, used.size(), used) != 0)
        Fail(e.where, "the text's conversions \"" + used + "\" do not match the arguments of kind " +
                          (e.kind.empty() ? std::string("(none)") : e.kind) + " (\"" + given + "\")");
}

// With a formats table, every string with conversions is listed with exactly those conversions.
void CheckStringFormats(const std::map<long, ResourceEntry>& strings, const std::string& path) {
    if (path.empty())
        return; // a table compiled without a formats table is not checked
    std::map<long, std::string> declared;
    {
        std::ifstream in(path);
        if (!in)
            Fail(path, "cannot open");
        std::string line;
        int number = 0;
        while (std::getline(in, line)) {
            ++number;
            std::istringstream words(line);
            std::string first, conversions;
            if (!(words >> first) || first[0] == '#')
                continue;
            char* end = nullptr;
            long id = std::strtol(first.c_str(), &end, 10);
            if (*end || !(words >> conversions) || conversions.find_first_not_of("sdf") != std::string::npos)
                Fail(path + ":" + std::to_string(number), "expected: id conversions (letters s, d, f)");
            if (!strings.count(id))
                Fail(path + ":" + std::to_string(number), "no string " + std::to_string(id));
            declared[id] = conversions;
        }
    }
    for (const auto& [id, e] : strings) {
        std::string used = FormatConversions(e.text);
        if (used.empty())
            continue;
        auto it = declared.find(id);
        if (it == declared.end())
            Fail(e.where, "string " + std::to_string(id) + " is a format (\"" + used +
                              "\"); list its callers' arguments in the formats table");
        if (it->second != used)
            Fail(e.where, "string " + std::to_string(id) + " has the conversions \"" + used +
                              "\", its callers pass \"" + it->second + "\"");
    }
}

constexpr unsigned kResourceTypeData = 10; // RT_RCDATA

// The open and save dialogs and their filters (--file-dialogs), as RCDATA blocks of little-endian words.
constexpr long kFirstPatternId = 400, kLastPatternId = 463;
constexpr unsigned kOpenDialogStyle = 128, kSaveDialogStyle = 129;

std::vector<std::pair<long, std::vector<unsigned char>>> ReadFileDialogs(const std::string& path,
                                                                         const std::map<long, ResourceEntry>& strings) {
    std::map<std::string, long> named;
    for (const auto& [id, e] : strings)
        if (!e.name.empty())
            named[e.name] = id;
    std::vector<std::pair<long, std::vector<unsigned char>>> blocks;
    std::map<long, std::string> filters, dialogs;
    std::vector<std::pair<std::string, long>> used; // where a dialog names a filter, and the filter
    ForEachTableLine(path, [&](const std::string& where, std::istringstream& words) {
        std::string what;
        if (!(words >> what))
            return;
        auto numberWord = [&](long low, long high, const char* meaning) {
            std::string word;
            char* end = nullptr;
            if (!(words >> word))
                Fail(where, std::string("missing ") + meaning);
            const long value = std::strtol(word.c_str(), &end, 10);
            if (*end || value < low || value > high)
                Fail(where, std::string("bad ") + meaning + " " + word);
            return value;
        };
        auto stringWord = [&](const char* meaning) {
            std::string word;
            if (!(words >> word))
                Fail(where, std::string("missing ") + meaning);
            const auto found = named.find(word);
            if (found == named.end())
                Fail(where, "no string named " + word);
            return found->second;
        };
        std::vector<unsigned char> bytes;
        auto put16 = [&](long v) {
            bytes.push_back(static_cast<unsigned char>(v & 0xFF));
            bytes.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
        };
        long id = 0;
        if (what == "filter") {
            id = numberWord(1, 0xFFFF, "filter id");
            if (!filters.emplace(id, where).second)
                Fail(where, "filter " + std::to_string(id) + " already defined at " + filters[id]);
            put16(stringWord("description"));
            put16(numberWord(kFirstPatternId, kLastPatternId, "pattern id"));
            put16(numberWord(0, 0x7FFF, "file kind"));
        } else if (what == "dialog") {
            id = numberWord(1, 0xFFFF, "dialog kind");
            if (!dialogs.emplace(id, where).second)
                Fail(where, "dialog " + std::to_string(id) + " already defined at " + dialogs[id]);
            std::string style;
            if (!(words >> style) || (style != "open" && style != "save"))
                Fail(where, "expected open or save");
            put16(style == "open" ? kOpenDialogStyle : kSaveDialogStyle);
            put16(stringWord("title"));
            std::vector<long> ids;
            for (std::string word; words >> word;) {
                char* end = nullptr;
                const long filter = std::strtol(word.c_str(), &end, 10);
                if (*end || filter < 1 || filter > 0xFFFF)
                    Fail(where, "bad filter id " + word);
                ids.push_back(filter);
                used.emplace_back(where, filter);
            }
            if (ids.empty())
                Fail(where, "a dialog needs a filter");
            put16(static_cast<long>(ids.size()));
            for (long filter : ids)
                put16(filter);
        } else {
            Fail(where, "expected filter or dialog");
        }
        if (std::string more; words >> more)
            Fail(where, "unexpected " + more);
        blocks.emplace_back(id, std::move(bytes));
    });
    for (const auto& [where, filter] : used)
        if (!filters.count(filter))
            Fail(where, "no filter " + std::to_string(filter));
    for (const auto& [id, where] : dialogs)
        if (filters.count(id))
            Fail(where, "dialog " + std::to_string(id) + " has the id of a filter");
    return blocks;
}

} // namespace

int main(int argc, char** argv) {
    std::string outPath, prefix, install;
    std::vector<std::string> stringFiles, dialogFiles, bitmapFiles, listFiles, menuFiles;
    std::string formatsFile, commandsFile, commandHeader;
    std::vector<std::string> fileDialogFiles;
    std::vector<Messages> messageFiles;
    MessageHeader header;
    StringHeader stringHeader;
    long minId = 1, maxId = 0xFFFF;
    for (int a = 1; a < argc; ++a) {
        std::string arg = argv[a];
        auto value = [&]() -> std::string {
            if (a + 1 >= argc)
                Fail("scv_rc", "missing value after " + arg);
            return argv[++a];
        };
        if (arg == "--out")
            outPath = value();
        else if (arg == "--prefix")
            prefix = value();
        else if (arg == "--strings")
            stringFiles.push_back(value());
        else if (arg == "--min-id")
            minId = std::max(1L, std::strtol(value().c_str(), nullptr, 0));
        else if (arg == "--max-id")
            maxId = std::strtol(value().c_str(), nullptr, 0);
        else if (arg == "--formats")
            formatsFile = value();
        else if (arg == "--dialogs")
            dialogFiles.push_back(value());
        else if (arg == "--bitmaps")
            bitmapFiles.push_back(value());
        else if (arg == "--lists")
            listFiles.push_back(value());
        else if (arg == "--menus")
            menuFiles.push_back(value());
        else if (arg == "--file-dialogs")
            fileDialogFiles.push_back(value());
        else if (arg == "--install")
            install = value();
        else if (arg == "--commands")
            commandsFile = value();
        else if (arg == "--command-header")
            commandHeader = value();
        else if (arg == "--messages") {
            long id = std::strtol(value().c_str(), nullptr, 0);
            messageFiles.push_back({id, value()});
        } else if (arg == "--message-header") {
            header.path = value();
            header.space = value();
            header.kindsInclude = value();
        } else if (arg == "--string-header") {
            stringHeader.path = value();
            stringHeader.space = value();
        } else
            Fail("scv_rc", "unknown argument " + arg);
    }
    if (outPath.empty() && header.path.empty() && stringHeader.path.empty() && commandHeader.empty())
        Fail("scv_rc", "--out, --message-header, --string-header or --command-header is required");
    if (!outPath.empty() && prefix.empty())
        Fail("scv_rc", "--out needs --prefix");
    if (!header.path.empty() && messageFiles.empty())
        Fail("scv_rc", "--message-header needs a message table");
    if (!stringHeader.path.empty() && stringFiles.empty())
        Fail("scv_rc", "--string-header needs a string table");
    if (!commandHeader.empty() && commandsFile.empty())
        Fail("scv_rc", "--command-header needs a command table");
    std::vector<Command> commands;
    std::set<long> namedCommands;
    if (!commandsFile.empty())
        commands = ReadCommands(commandsFile);
    for (const Command& c : commands)
        namedCommands.insert(c.id);

    std::map<long, ResourceEntry> strings;
    std::vector<long> tableOrder;
    for (const std::string& file : stringFiles)
        for (ResourceEntry& e : ReadTable(file, false)) {
            if (e.id < minId || e.id > maxId)
                Fail(e.where, "string id " + std::to_string(e.id) + " outside " + std::to_string(minId) + "-" +
                                  std::to_string(maxId));
            if (strings.count(e.id))
                Fail(e.where, "string id " + std::to_string(e.id) + " already defined at " + strings[e.id].where);
            tableOrder.push_back(e.id);
            strings.emplace(e.id, std::move(e));
        }

    CheckStringFormats(strings, formatsFile);

    struct Block {
        long id;
        std::vector<unsigned char> bytes;
        unsigned type = kResourceTypeData;
    };
    std::vector<Block> blocks;
    std::vector<ResourceEntry> lastMessages;
    for (const Messages& m : messageFiles) {
        Block block{m.id, {}};
        std::map<long, std::string> seen;
        auto put16 = [&](unsigned v) {
            block.bytes.push_back(static_cast<unsigned char>(v & 0xFF));
            block.bytes.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
        };
        lastMessages = ReadTable(m.path, true);
        for (const ResourceEntry& e : lastMessages) {
            CheckMessageFormat(e);
            if (e.id == 0 || e.id < -32768 || e.id > 32767)
                Fail(e.where, "a message code must be a non-zero 16-bit number");
            if (seen.count(e.id))
                Fail(e.where, "code " + std::to_string(e.id) + " already defined at " + seen[e.id]);
            seen[e.id] = e.where;
            put16(static_cast<unsigned>(static_cast<uint16_t>(static_cast<int16_t>(e.id))));
            for (char16_t u : e.text)
                put16(u);
            put16(0);
        }
        put16(0); // the ending record: code 0 with an empty text
        put16(0);
        blocks.push_back(std::move(block));
    }

    std::map<long, std::string> listIds;
    for (const std::string& file : listFiles)
        for (const ResourceEntry& e : ReadTable(file, false)) {
            if (e.id < 1 || e.id > 0xFFFF)
                Fail(e.where, "a list id must be a 16-bit number");
            for (const Messages& m : messageFiles)
                if (m.id == e.id)
                    Fail(e.where, "list " + std::to_string(e.id) + " has the id of a message table");
            if (listIds.count(e.id))
                Fail(e.where, "list " + std::to_string(e.id) + " already defined at " + listIds[e.id]);
            listIds[e.id] = e.where;
            if (e.text.empty() || e.text.back() != u'\n')
                Fail(e.where, "every item of a list ends with \\n");
            Block block{e.id, {}};
            auto put16 = [&](unsigned v) {
                block.bytes.push_back(static_cast<unsigned char>(v & 0xFF));
                block.bytes.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
            };
            size_t start = 0;
            for (size_t end = e.text.find(u'\n'); end != std::u16string::npos; end = e.text.find(u'\n', start)) {
                if (end == start)
                    Fail(e.where, "a list item is empty");
                if (std::find(e.text.begin() + static_cast<std::ptrdiff_t>(start),
                              e.text.begin() + static_cast<std::ptrdiff_t>(end),
                              u'\0') != e.text.begin() + static_cast<std::ptrdiff_t>(end))
                    Fail(e.where, "a list item holds a NUL");
                for (size_t i = start; i < end; ++i)
                    put16(e.text[i]);
                put16(0);
                start = end + 1;
            }
            put16(0);
            blocks.push_back(std::move(block));
        }

    // Every RCDATA block has an id of its own.
    for (const std::string& file : fileDialogFiles)
        for (auto& [id, bytes] : ReadFileDialogs(file, strings)) {
            for (const Block& b : blocks)
                if (b.type == kResourceTypeData && b.id == id)
                    Fail(file, "data block " + std::to_string(id) + " defined twice");
            blocks.push_back(Block{id, std::move(bytes)});
        }

    std::set<long> dialogIds;
    for (const std::string& file : dialogFiles) {
        const std::string text = ReadWhole(file);
        std::vector<DialogTemplate> dialogs;
        std::string error;
        if (!ParseDialogTemplates(text, dialogs, error))
            Fail(file, error);
        for (const DialogTemplate& d : dialogs) {
            if (!dialogIds.insert(d.dialog.id).second)
                Fail(file, "dialog " + std::to_string(d.dialog.id) + " defined twice");
            std::string formatted = FormatDialogTemplate(d);
            blocks.push_back(Block{d.dialog.id, std::vector<unsigned char>(formatted.begin(), formatted.end()),
                                   kResourceTypeDialog});
        }
    }

    std::set<long> menuIds, acceleratorIds;
    for (const std::string& file : menuFiles) {
        std::vector<MenuTemplate> menus;
        std::vector<AcceleratorTemplate> tables;
        std::string error;
        if (!ParseMenuTemplates(ReadWhole(file), menus, tables, error))
            Fail(file, error);
        // Each menu and table as its own text, under its id and type; an id once per type.
        auto add = [&](long id, const std::string& formatted, unsigned type, std::set<long>& ids, const char* what) {
            if (!ids.insert(id).second)
                Fail(file, what + std::to_string(id) + " defined twice");
            blocks.push_back(Block{id, std::vector<unsigned char>(formatted.begin(), formatted.end()), type});
        };
        for (const MenuTemplate& m : menus) {
            if (!commandsFile.empty())
                CheckMenuCommands(m.items, namedCommands, file, m.id);
            add(m.id, FormatMenuTemplate(m), kResourceTypeMenu, menuIds, "menu ");
        }
        for (const AcceleratorTemplate& t : tables) {
            for (const AcceleratorTemplateKey& key : t.keys)
                if (!commandsFile.empty() && !namedCommands.count(key.command))
                    Fail(file, "accelerator table " + std::to_string(t.id) + ": command " +
                                   std::to_string(key.command) + " has no name in the command table");
            add(t.id, FormatAcceleratorTemplate(t), kResourceTypeAccelerator, acceleratorIds, "accelerator table ");
        }
    }

    std::set<long> bitmapIds;
    for (const std::string& file : bitmapFiles) {
        const std::string text = ReadWhole(file);
        std::vector<TextBitmap> bitmaps;
        std::string error;
        if (!ParseTextBitmaps(text, bitmaps, error))
            Fail(file, error);
        for (const TextBitmap& b : bitmaps) {
            if (!bitmapIds.insert(b.id).second)
                Fail(file, "bitmap " + std::to_string(b.id) + " defined twice");
            blocks.push_back(Block{b.id, EncodeImageResource(b), kResourceTypeBitmap});
        }
    }

    if (!header.path.empty())
        WriteIfChanged(header.path, MessageHeaderText(header, messageFiles.back().path, lastMessages));
    if (!stringHeader.path.empty()) {
        std::vector<const ResourceEntry*> ordered;
        for (long id : tableOrder)
            ordered.push_back(&strings.at(id));
        WriteIfChanged(stringHeader.path, StringHeaderText(stringHeader, stringFiles, ordered));
    }
    if (!commandHeader.empty())
        WriteIfChanged(commandHeader, CommandHeaderText(commandsFile, commands));
    if (outPath.empty())
        return 0;

    std::ostringstream out;
    out << "// Generated by scv_rc; do not edit.\n";
    out << "#include \"Platform/Win32/ResourceModule.h\"\n";
    if (!install.empty())
        out << "#include \"Platform/Win32/Modules.h\"\n";
    out << "\nnamespace {\n";
    for (const auto& [id, e] : strings) {
        out << "const char16_t kString" << id << "[] = ";
        WriteUnits(out, e.text);
        out << ";\n";
    }
    for (const Block& b : blocks) {
        out << "const unsigned char kData" << b.type << "_" << b.id << "[] = ";
        WriteBytes(out, b.bytes);
        out << ";\n";
    }
    out << "} // namespace\n\n";
    out << "extern const ScvStringResource " << prefix << "Strings[] = {\n";
    for (const auto& [id, e] : strings)
        out << "    {" << id << "u, " << e.text.size() << "u, kString" << id << "},\n";
    out << "    {0u, 0u, nullptr}};\n";
    out << "extern const uint32_t " << prefix << "StringCount = " << strings.size() << "u;\n";
    out << "extern const ScvDataResource " << prefix << "Data[] = {\n";
    for (const Block& b : blocks)
        out << "    {" << b.type << "u, " << b.id << "u, " << b.bytes.size() << "u, 0u, kData" << b.type << "_" << b.id
            << "},\n";
    out << "    {0u, 0u, 0u, 0u, nullptr}};\n";
    out << "extern const uint32_t " << prefix << "DataCount = " << blocks.size() << "u;\n";
    if (!install.empty()) {
        out << "\nvoid " << install << "() { SetProgramResourceTables(" << prefix << "Strings, " << prefix
            << "StringCount, " << prefix << "Data, " << prefix << "DataCount); }\n";
    }

    WriteIfChanged(outPath, out.str());
    return 0;
}
