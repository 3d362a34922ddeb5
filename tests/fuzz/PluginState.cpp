// A virtual instrument's state as the document's preset list keeps it (number, size, then the parameters' lines):
// a file that parses writes back the same bytes, and a state that reads writes lines that read the same values.

#include "FuzzSupport.h"

#include "Scv/VirtualInstrumentHost/VirtualInstrumentSetup.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    uint16_t number = 0;
    PresetGlob state;
    if (!ParsePresetFile(data, size, number, state))
        return 0;
    FUZZ_CHECK(PresetFileBytes(number, state) == std::vector<uint8_t>(data, data + size));
    ControlValues values;
    if (!ReadControlState(state, values))
        return 0;
    PresetGlob written;
    WriteControlState(values, written);
    ControlValues again;
    FUZZ_CHECK(values.empty() ? !written.HasData() : ReadControlState(written, again) && again.size() == values.size());
    for (size_t i = 0; i < again.size(); ++i)
        FUZZ_CHECK(again[i].first == values[i].first && again[i].second == values[i].second);
    return 0;
}
