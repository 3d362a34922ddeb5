// scv_rc: turns the plain text resource tables into a C++ source of sorted tables.
//
//   scv_rc --out FILE.cpp --prefix NAME [--strings FILE]... [--min-id N] [--max-id N]
//          [--messages ID FILE] [--install FUNCTION]
//
// String tables: as ResourceTable.h reads them. Message tables (--messages): `code "format"` lines; they become one
// RCDATA block of records {int16 code, UTF-16 text, UTF-16 NUL}... ended by code 0, little-endian, in file order.
// --install emits FUNCTION(), which hands the tables to the platform as the program's own.

#include "Resources/Compiler/ResourceTable.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

[[noreturn]] void Fail(const std::string& where, const std::string& message) {
    std::cerr << where << ": error: " << message << "\n";
    std::exit(1);
}

std::vector<ResourceEntry> ReadTable(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        Fail(path, "cannot open");
    try {
        return ReadResourceTable(in, path);
    } catch (const ResourceTableError& error) {
        Fail(error.where, error.message);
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

} // namespace

int main(int argc, char** argv) {
    std::string outPath, prefix, install;
    std::vector<std::string> stringFiles;
    std::vector<Messages> messageFiles;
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
        } else
            Fail("scv_rc", "unknown argument " + arg);
    }
    if (outPath.empty() || prefix.empty())
        Fail("scv_rc", "--out and --prefix are required");

    std::map<long, ResourceEntry> strings;
    for (const std::string& file : stringFiles)
        for (ResourceEntry& e : ReadTable(file)) {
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
    for (const Messages& m : messageFiles) {
        Block block{m.id, {}};
        std::map<long, std::string> seen;
        auto put16 = [&](unsigned v) {
            block.bytes.push_back(static_cast<unsigned char>(v & 0xFF));
            block.bytes.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
        };
        for (const ResourceEntry& e : ReadTable(m.path)) {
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

    // Rewrite only on change, so that an unchanged table does not rebuild its users.
    std::string text = out.str();
    {
        std::ifstream old(outPath, std::ios::binary);
        std::string previous((std::istreambuf_iterator<char>(old)), std::istreambuf_iterator<char>());
        if (old && previous == text)
            return 0;
    }
    std::ofstream file(outPath, std::ios::binary | std::ios::trunc);
    if (!(file << text))
        Fail(outPath, "cannot write");
    return 0;
}
