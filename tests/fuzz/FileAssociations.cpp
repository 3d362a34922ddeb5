// The desktop's association files as the program that opens a document is looked up: the input is a globs2 text,
// an association list and a desktop entry, apart at the first two zero bytes. Each answer must be one field of its
// line, never more.

#include "FuzzSupport.h"

#include "Platform/Win32/FileAssociations.h"

#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    std::string_view parts[3];
    for (std::string_view& part : parts) {
        const size_t end = rest.find('\0');
        part = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    for (const char* name : {"song.mid", "README", "Notes.TXT", ".hidden", "a*b?c"}) {
        const std::string type = MimeTypeFromGlobs(parts[0], name);
        FUZZ_CHECK(type.find_first_of(":\n") == std::string::npos);
        for (const std::string& id : DesktopIdsForType(parts[1], type.empty() ? "audio/midi" : type))
            FUZZ_CHECK(!id.empty() && id.find_first_of(";\n") == std::string::npos);
    }
    const std::string program = ProgramOfDesktopEntry(parts[2]);
    FUZZ_CHECK(program.find('\n') == std::string::npos && program.size() <= parts[2].size());
    return 0;
}
