// The ensembles of the setup wizard ("ensembles.txt"): every ensemble named has a list of staves with one staff more
// than its list has commas, no item starts with a blank, and a normalised name is never longer than the name given.

#include "FuzzSupport.h"

#include "Scv/Wizards/Ensembles.h"
#include "Tutorio/kvINIFile.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const kvLib::kvINIFile file(MemoryFileOf(data, size, "ensembles.txt"));
    for (const std::string& name : ReadEnsembleNames(file)) {
        FUZZ_CHECK(name != EnsembleKey::kMissing);
        for (const EnsembleItem& item : ReadEnsembleItems(file, name)) {
            FUZZ_CHECK(item.blank == item.text.empty());
            FUZZ_CHECK(item.text.empty() || (item.text.front() != ' ' && item.text.front() != '\t'));
        }
        GetEnsembleValue(file, name, EnsembleKey::kScoreOrder);
        GetEnsembleValue(file, name, EnsembleKey::kDocStyle);
    }
    const std::string text(reinterpret_cast<const char*>(data), std::min<size_t>(size, 4096));
    const size_t commas = static_cast<size_t>(std::count(text.begin(), text.end(), ','));
    const std::vector<std::string> items = SplitCommaList(text);
    FUZZ_CHECK(items.size() == commas + 1);
    for (const std::string& item : items)
        FUZZ_CHECK(NormalizeEnsembleInstrumentName(item).size() <= item.size());
    return 0;
}
