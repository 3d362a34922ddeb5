// The expressive-playback plug-in's preference file: a list of preference sets in any of its byte orders, and a
// set alone as a score carries it; what parses writes back and reads again to the same sets, and imports into a
// list by adding sets to it.

#include "FuzzSupport.h"

#include "Scv/PlugIns/VivenzaPlayback/preferences/ImportSets.h"
#include "Scv/PlugIns/VivenzaPlayback/preferences/PreferenceSets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vzp::PreferenceSetList list;
    if (vzp::ParseSetList(list, data, size)) {
        const std::vector<uint8_t> bytes = vzp::SerializeSetList(list);
        vzp::PreferenceSetList again;
        FUZZ_CHECK(vzp::ParseSetList(again, bytes.data(), bytes.size()));
        FUZZ_CHECK(again.sets.size() == list.sets.size());
    }
    vzp::PreferenceSet set;
    const size_t used = vzp::ParsePreferenceSet(set, data, size);
    FUZZ_CHECK(used <= size);
    if (used > 0)
        FUZZ_CHECK(used == vzp::kSetFixedBytes + set.techniques.size() * vzp::kTechniqueBytes);
    vzp::PreferenceSetList own = vzp::DefaultSetList(0);
    const int imported = vzp::ImportSetList(own, data, size, " (imported)");
    FUZZ_CHECK(imported == -1 || own.sets.size() == 1 + static_cast<size_t>(imported));
    const size_t before = own.sets.size();
    const bool took = vzp::ImportAttachedSet(own, std::vector<uint8_t>(data, data + size), " (imported)");
    FUZZ_CHECK(took == (used > 0) && own.sets.size() <= before + 1);
    return 0;
}
