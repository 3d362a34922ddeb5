// The conversion table of percussion layouts "PercMapConversionTable.txt": the input is the file. Every line parses
// or is skipped, and the map found for a layout named by any row (or by no row) is a loaded map or none.

#include "FuzzDocuments.h"
#include "FuzzSupport.h"

#include "Mensor/Graf/Drvr/Layout/Percussion/PercMidiMaps.h"
#include "Scv/Midi/PercussionLayoutUpgrade.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool started = (StartFuzzedProgram(), InitPercMidiMaps(), true);
    (void)started;
    const std::string_view table(reinterpret_cast<const char*>(data), size);
    const auto found = [&](std::string_view layout) {
        const int32_t map = FindPercMapForLayout(table, layout);
        FUZZ_CHECK(map >= -1 && map < int32_t(PercMidiMapTable().size()));
    };
    size_t at = 0;
    while (at < table.size()) {
        size_t end = table.find_first_of("\r\n", at);
        if (end == std::string_view::npos)
            end = table.size();
        PercMapConversionRow row;
        if (ParsePercMapConversionLine(table.substr(at, end - at), row))
            found(row.layout);
        at = end + 1;
    }
    found("");
    found("Drum Set");
    return 0;
}
