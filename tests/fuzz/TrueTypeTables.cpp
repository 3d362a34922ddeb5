// The TrueType to Type 1 converter and the subsetter of embedded fonts over the tables of a face file: the input is
// taken as an sfnt file whose table directory names the tables (a record pointing outside the input gives no table),
// and both read and write whatever they are given. A subset cut again to the same glyphs is the same file.

#include "FuzzSupport.h"

#include "Mensor/Output/PostScriptTexts.h"
#include "Mensor/Output/TrueTypeToType1.h"
#include "Mensor/Output/Type1OutputStream.h"
#include "Platform/Gdi/TrueTypeSubset.h"
#include "support/RecordingUiService.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace {

constexpr size_t kOffsetTableSize = 12, kTableRecordSize = 16;

uint32_t Big32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
           p[3];
}

MemoryTableSource TablesOf(const uint8_t* data, size_t size) {
    MemoryTableSource source;
    if (size < kOffsetTableSize)
        return source;
    const size_t count = static_cast<size_t>(data[4] << 8 | data[5]);
    for (size_t i = 0; i < count && kOffsetTableSize + (i + 1) * kTableRecordSize <= size; ++i) {
        const uint8_t* record = data + kOffsetTableSize + i * kTableRecordSize;
        const uint64_t offset = Big32(record + 8), length = Big32(record + 12);
        if (offset + length <= size)
            source.Add(Big32(record), std::vector<uint8_t>(data + offset, data + offset + length));
    }
    return source;
}

// Every third glyph, as a document might show them.
void CheckSubset(const uint8_t* data, size_t size) {
    MemoryTableSource source = TablesOf(data, size);
    std::vector<bool> keep(0x10000);
    for (size_t g = 0; g < keep.size(); g += 3)
        keep[g] = true;
    const std::string subset = SubsetTrueTypeFont(
        [&source](uint32_t tag, std::vector<uint8_t>& out) { return source.GetTable(tag, out); }, keep);
    if (subset.empty())
        return;
    const auto* bytes = reinterpret_cast<const uint8_t*>(subset.data());
    MemoryTableSource again = TablesOf(bytes, subset.size());
    FUZZ_CHECK(
        SubsetTrueTypeFont([&again](uint32_t tag, std::vector<uint8_t>& out) { return again.GetTable(tag, out); },
                           keep) == subset);
}

constexpr std::string_view kEexecStart = "currentfile eexec\n";

// The clear part of a font program is the converter's own code: no text of the face starts a line of its own.
void CheckClearText(std::string_view text) {
    static constexpr std::string_view kLineStarts[] = {
        "%", "/", "dup ", "0 1 255 {", "11 dict begin", "end", "readonly def", "currentdict end"};
    for (size_t at = 0; at < text.size();) {
        const size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view line = text.substr(at, end - at);
        bool known = false;
        for (std::string_view start : kLineStarts)
            known = known || line.starts_with(start);
        FUZZ_CHECK(known);
        if (line.starts_with("dup ")) {
            const size_t slash = line.find('/'), put = line.rfind(" put");
            FUZZ_CHECK(slash != std::string_view::npos && put != std::string_view::npos && slash < put);
            const std::string_view glyph = line.substr(slash + 1, put - slash - 1);
            FUZZ_CHECK(PostScriptNameOf(glyph) == glyph);
        }
        at = end + 1;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ResetRecordingUiService();
    CheckSubset(data, size);
    MemoryTableSource source = TablesOf(data, size);
    CTTtoT1 converter(source);
    if (!converter.Load()) {
        FUZZ_CHECK(converter.LastError() != 0);
        return 0;
    }
    std::string name;
    converter.GetPostScriptName(name);
    FUZZ_CHECK(name == PostScriptNameOf(name));
    std::string program;
    Type1OutputStream writer([&program](const char* bytes, int32_t count) {
        program.append(bytes, static_cast<size_t>(count));
        return true;
    });
    converter.SetWriter(&writer);
    converter.Write();
    FUZZ_CHECK(writer.Flush());
    FUZZ_CHECK(!program.empty());
    FUZZ_CHECK(converter.GlyphsWritten() <= converter.GlyphCount());
    CheckClearText(program.substr(0, program.find(kEexecStart)));
    return 0;
}
