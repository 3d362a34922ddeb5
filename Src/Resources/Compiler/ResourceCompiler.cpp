// scv_rc: turns the plain text resource tables into a C++ source of sorted tables.
//
//   scv_rc --out FILE.cpp --prefix NAME [--strings FILE]... [--min-id N] [--max-id N]
//          [--messages ID FILE] [--install FUNCTION]
//          [--message-header FILE.h NAMESPACE KINDS-HEADER]
//
// String tables: one entry a line, `id "text"`; adjacent literals are joined, also on the lines that follow
// when they start with a literal; '#' starts a comment outside a literal. Literals are UTF-8 with the C escapes \n \r
// \t \\ \" \' \xHH \uHHHH \UHHHHHHHH (code points). Message tables (--messages): `code Name Kind "format"` lines (name
// and kind may be left out); they become one RCDATA block of records {int16 code, UTF-16 text, UTF-16 NUL}... ended
// by code 0, little-endian, in file order. --message-header also writes, for the last message table, a header
// declaring in NAMESPACE the enumeration `Code` of the named codes and `kTable`, the code, name and argument kind
// (an enumerator of `ArgumentKind`, which KINDS-HEADER declares in NAMESPACE) of every line; then every line must
// have a name and a kind. --install emits FUNCTION(), which hands the tables to the platform as the program's own.

#include "Platform/Win32/CodePages.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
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
#include <unicode/utf16.h>
#include <vector>

namespace {

struct Entry {
    long id;
    std::u16string text;
    std::string where;
    std::string name; // message tables: the code's name and argument kind, when given
    std::string kind;
};

[[noreturn]] void Fail(const std::string& where, const std::string& message) {
    std::cerr << where << ": error: " << message << "\n";
    std::exit(1);
}

void AppendCodePoint(std::u16string& out, uint32_t cp, const std::string& where) {
    if (cp == 0)
        Fail(where, "a NUL inside a text");
    if (cp > 0x10FFFF || U_IS_SURROGATE(cp))
        Fail(where, "not a Unicode scalar value");
    char16_t units[U16_MAX_LENGTH];
    int32_t n = 0;
    U16_APPEND_UNSAFE(units, n, cp);
    out.append(units, static_cast<size_t>(n));
}

// Appends the UTF-8 bytes of a literal from line[i] up to its next quote or escape; returns the index of that.
size_t AppendUtf8Run(const std::string& line, size_t i, std::u16string& out, const std::string& where) {
    size_t end = line.find_first_of("\"\\", i);
    end = end == std::string::npos ? line.size() : end;
    std::u16string run;
    if (!MultiByteToWideText(CP_UTF8, MB_ERR_INVALID_CHARS, std::string_view(line).substr(i, end - i), run))
        Fail(where, "invalid UTF-8");
    if (run.find(u'\0') != std::u16string::npos)
        Fail(where, "a NUL inside a text");
    out += run;
    return end;
}

uint32_t ParseHex(const std::string& line, size_t& i, size_t digits, bool exact, const std::string& where) {
    uint32_t value = 0;
    size_t n = 0;
    while (n < digits && i < line.size() && std::isxdigit(static_cast<unsigned char>(line[i]))) {
        char c = line[i++];
        value = value * 16 +
                static_cast<uint32_t>(std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (c | 0x20) - 'a' + 10);
        ++n;
    }
    if (n == 0 || (exact && n != digits))
        Fail(where, "bad hexadecimal escape");
    return value;
}

// Parses one literal starting at the opening quote; appends its text and returns the index after it.
size_t ParseLiteral(const std::string& line, size_t i, std::u16string& out, const std::string& where) {
    ++i; // opening quote
    while (true) {
        if (i >= line.size())
            Fail(where, "unterminated text");
        char c = line[i];
        if (c == '"')
            return i + 1;
        if (c != '\\') {
            i = AppendUtf8Run(line, i, out, where);
            continue;
        }
        if (++i >= line.size())
            Fail(where, "unterminated escape");
        char e = line[i++];
        switch (e) {
        case 'n':
            out.push_back(u'\n');
            break;
        case 'r':
            out.push_back(u'\r');
            break;
        case 't':
            out.push_back(u'\t');
            break;
        case '\\':
            out.push_back(u'\\');
            break;
        case '"':
            out.push_back(u'"');
            break;
        case '\'':
            out.push_back(u'\'');
            break;
        case 'x':
            AppendCodePoint(out, ParseHex(line, i, 2, false, where), where);
            break;
        case 'u':
            AppendCodePoint(out, ParseHex(line, i, 4, true, where), where);
            break;
        case 'U':
            AppendCodePoint(out, ParseHex(line, i, 8, true, where), where);
            break;
        default:
            Fail(where, std::string("unknown escape \\") + e);
        }
    }
}

// `named`: a line may give a name and a kind between its number and its text (message tables).
std::vector<Entry> ReadTable(const std::string& path, bool named) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        Fail(path, "cannot open");
    std::vector<Entry> entries;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::string where = path + ":" + std::to_string(number);
        size_t i = 0;
        auto skipBlanks = [&] {
            while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
                ++i;
        };
        skipBlanks();
        if (i == line.size() || line[i] == '#')
            continue;
        if (line[i] == '"') {
            // A line that starts with a literal continues the entry above.
            if (entries.empty() || entries.back().where.rfind(path + ":", 0) != 0)
                Fail(where, "a continued text without an entry above");
            Entry& last = entries.back();
            while (i < line.size() && line[i] == '"') {
                i = ParseLiteral(line, i, last.text, where);
                skipBlanks();
            }
            if (i < line.size() && line[i] != '#')
                Fail(where, "unexpected text after the quoted text");
            continue;
        }
        size_t start = i;
        if (line[i] == '-' || line[i] == '+')
            ++i;
        while (i < line.size() && std::isalnum(static_cast<unsigned char>(line[i])))
            ++i;
        std::string idText = line.substr(start, i - start);
        char* end = nullptr;
        errno = 0;
        long id = std::strtol(idText.c_str(), &end, 0);
        if (idText.empty() || *end != '\0' || errno != 0)
            Fail(where, "expected a number, found \"" + idText + "\"");
        skipBlanks();
        auto word = [&] {
            size_t begin = i;
            while (i < line.size() && (std::isalnum(static_cast<unsigned char>(line[i])) || line[i] == '_'))
                ++i;
            std::string w = line.substr(begin, i - begin);
            if (w.empty() || std::isdigit(static_cast<unsigned char>(w[0])))
                Fail(where, "expected a name, found \"" + line.substr(begin) + "\"");
            skipBlanks();
            return w;
        };
        Entry entry{id, {}, where, {}, {}};
        if (named && i < line.size() && line[i] != '"') {
            entry.name = word();
            entry.kind = word();
        }
        if (i >= line.size() || line[i] != '"')
            Fail(where, "expected a quoted text after the number");
        while (i < line.size() && line[i] == '"') {
            i = ParseLiteral(line, i, entry.text, where);
            skipBlanks();
        }
        if (i < line.size() && line[i] != '#')
            Fail(where, "unexpected text after the quoted text");
        entries.push_back(std::move(entry));
    }
    return entries;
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

// The enumeration of the named codes of a message table and the table of codes, names and argument kinds.
std::string MessageHeaderText(const MessageHeader& h, const std::string& table, const std::vector<Entry>& entries) {
    std::set<std::string> names;
    for (const Entry& e : entries) {
        if (e.name.empty())
            Fail(e.where, "a message of the header's table needs a name and an argument kind");
        if (!names.insert(e.name).second)
            Fail(e.where, "name " + e.name + " already used");
    }
    std::ostringstream out;
    out << "// Generated by scv_rc from " << table.substr(table.find_last_of('/') + 1) << "; do not edit.\n";
    out << "#pragma once\n\n#include \"" << h.kindsInclude << "\"\n\n#include <cstdint>\n\n";
    out << "namespace " << h.space << " {\n\nenum Code : int16_t {\n";
    for (const Entry& e : entries)
        out << "    " << e.name << " = " << e.id << ",\n";
    out << "};\n\nstruct Row {\n    Code code;\n    const char* name;\n    ArgumentKind kind;\n};\n\n";
    out << "inline constexpr Row kTable[] = {\n";
    for (const Entry& e : entries)
        out << "    {" << e.name << ", \"" << e.name << "\", ArgumentKind::" << e.kind << "},\n";
    out << "};\n\n} // namespace " << h.space << "\n";
    return out.str();
}

} // namespace

int main(int argc, char** argv) {
    std::string outPath, prefix, install;
    std::vector<std::string> stringFiles;
    std::vector<Messages> messageFiles;
    MessageHeader header;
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
        else if (arg == "--install")
            install = value();
        else if (arg == "--messages") {
            long id = std::strtol(value().c_str(), nullptr, 0);
            messageFiles.push_back({id, value()});
        } else if (arg == "--message-header") {
            header.path = value();
            header.space = value();
            header.kindsInclude = value();
        } else
            Fail("scv_rc", "unknown argument " + arg);
    }
    if (outPath.empty() && header.path.empty())
        Fail("scv_rc", "--out or --message-header is required");
    if (!outPath.empty() && prefix.empty())
        Fail("scv_rc", "--out needs --prefix");
    if (!header.path.empty() && messageFiles.empty())
        Fail("scv_rc", "--message-header needs a message table");

    std::map<long, Entry> strings;
    for (const std::string& file : stringFiles)
        for (Entry& e : ReadTable(file, false)) {
            if (e.id < minId || e.id > maxId)
                Fail(e.where, "string id " + std::to_string(e.id) + " outside " + std::to_string(minId) + "-" +
                                  std::to_string(maxId));
            if (strings.count(e.id))
                Fail(e.where, "string id " + std::to_string(e.id) + " already defined at " + strings[e.id].where);
            strings.emplace(e.id, std::move(e));
        }

    struct Block {
        long id;
        std::vector<unsigned char> bytes;
    };
    std::vector<Block> blocks;
    std::vector<Entry> lastMessages;
    for (const Messages& m : messageFiles) {
        Block block{m.id, {}};
        std::map<long, std::string> seen;
        auto put16 = [&](unsigned v) {
            block.bytes.push_back(static_cast<unsigned char>(v & 0xFF));
            block.bytes.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
        };
        lastMessages = ReadTable(m.path, true);
        for (const Entry& e : lastMessages) {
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

    if (!header.path.empty())
        WriteIfChanged(header.path, MessageHeaderText(header, messageFiles.back().path, lastMessages));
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
        out << "const unsigned char kData10_" << b.id << "[] = ";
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
        out << "    {10u, " << b.id << "u, " << b.bytes.size() << "u, 0u, kData10_" << b.id << "},\n";
    out << "    {0u, 0u, 0u, 0u, nullptr}};\n";
    out << "extern const uint32_t " << prefix << "DataCount = " << blocks.size() << "u;\n";
    if (!install.empty()) {
        out << "\nvoid " << install << "() { SetProgramResourceTables(" << prefix << "Strings, " << prefix
            << "StringCount, " << prefix << "Data, " << prefix << "DataCount); }\n";
    }

    WriteIfChanged(outPath, out.str());
    return 0;
}
