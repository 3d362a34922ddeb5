// The built-in self-check of the MIDI-name reader: the program's General MIDI name document read in pieces, its
// elements written as an outline to the debugger output (the case has no check; a document that is not well formed
// is told on the standard error).

#include "CppUnitLiteFramework/TestHarness.h"
#include "Mensor/Util/DebugOutput.h"
#include "Platform/Win32/PathHelper.h"
#include "Scv/Midi/MidiNameDocuments.h"
#include "Scv/MidiSetup/PatchMenus.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr size_t kPieceBytes = 8192;

// One line per element: a blank per level, the name and each attribute.
class OutlinePrinter : public XMLParseTemplate<OutlinePrinter> {
public:
    void StartElement(const char* name, const char** attributes) {
        std::string line(static_cast<size_t>(depth > 0 ? depth - 1 : 0), ' ');
        line += name;
        for (const char** a = attributes; a && a[0] && a[1]; a += 2)
            line += std::string(" ") + a[0] + "='" + a[1] + "'";
        DebugPrintf("%s\n", line.c_str());
    }
    void EndElement(const char*) {}
};

} // namespace

SCV_TEST(TextExpatBasic, Scorvo) {
    std::string path;
    if (!PathToUtf8(GeneralMidiDocumentPath().c_str(), path))
        return;
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file)
        return;
    OutlinePrinter printer;
    std::vector<uint8_t> piece(kPieceBytes);
    for (;;) {
        const size_t read = std::fread(piece.data(), 1, piece.size(), file.get());
        if (!printer.ParseChunk(std::span<const uint8_t>(piece.data(), read), read == 0)) {
            std::fprintf(stderr, "Parse error at line %lld:\n%s\n", static_cast<long long>(printer.ErrorLine()),
                         printer.ErrorText());
            return;
        }
        if (read == 0)
            return;
    }
}
