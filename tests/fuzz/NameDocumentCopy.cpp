// The copying reader that saves a percussion MIDI map into a note-name document: whatever the bytes, a document it
// reads whole is copied into a document that reads whole again, with the map's list in it.

#include "FuzzSupport.h"

#include "Scv/Midi/NameDocumentWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PercMidiMap map;
    map.name = u"Kit";
    map.displayName = u"A \"Kit\" & <more>";
    map.AddNote({1, 36, u"Kick's"});
    for (const bool append : {false, true}) {
        ScvnamEditAndSaveParser copy(append, u"Kit", map);
        if (!copy.Parse(std::span<const uint8_t>(data, size)))
            continue;
        ScvnamNoteNameListParser again;
        FUZZ_CHECK(again.Parse(
            std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(copy.output.data()), copy.output.size())));
    }
    return 0;
}
