// The readers of MIDI name documents: MIDNAM patch banks and note-name lists, and the program's own note-name
// document. Whatever the bytes, the readers end, and every note they keep has a MIDI key.

#include "FuzzSupport.h"

#include "Scv/Midi/MidiNameDocuments.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    for (int channel : {0, 9}) {
        MidnamPatchNameListParser patches(channel);
        patches.Parse(bytes);
        for (const MidnamPatchBank& bank : patches.banks)
            for (const MidnamPatch& patch : bank.patches)
                FUZZ_CHECK(patch.patch.GetType() <= PatchType::kExtraProgram);
    }
    MidnamNoteNameListParser midnam;
    midnam.Parse(bytes);
    for (const MidnamNoteNameList& list : midnam.lists)
        for (const MidnamNote& note : list.notes)
            FUZZ_CHECK(note.number <= 127);
    ScvnamNoteNameListParser own;
    own.Parse(bytes);
    for (const ScvnamNoteNameList& list : own.lists) {
        FUZZ_CHECK(!list.displayName.empty() || list.name.empty());
        for (const ScvnamNote& note : list.notes)
            FUZZ_CHECK(note.number <= 127);
    }
    return 0;
}
