// The resource compiler's input: a string or message table as scv_rc reads it.

#include "FuzzSupport.h"

#include "Resources/Compiler/ResourceTable.h"

#include <sstream>

namespace {

void Read(const std::string& table, bool named) {
    std::istringstream in(table);
    try {
        for (const ResourceEntry& entry : ReadResourceTable(in, "table", named)) {
            // A text holds whole UTF-16 code points and no NUL.
            for (size_t i = 0; i < entry.text.size(); ++i) {
                char16_t unit = entry.text[i];
                FUZZ_CHECK(unit != 0);
                if (unit >= 0xD800 && unit <= 0xDBFF)
                    FUZZ_CHECK(i + 1 < entry.text.size() && entry.text[++i] >= 0xDC00 && entry.text[i] <= 0xDFFF);
                else
                    FUZZ_CHECK(unit < 0xDC00 || unit > 0xDFFF);
            }
        }
    } catch (const ResourceTableError& error) {
        FUZZ_CHECK(std::string(error.what()).rfind("table:", 0) == 0); // says where
    }
}

} // namespace

// The same text as a string table and as a message table, whose lines may name their codes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string table(reinterpret_cast<const char*>(data), size);
    Read(table, false);
    Read(table, true);
    return 0;
}
