// The percussion note types' definition file "PercNoteTypes.txt": the input is the file. Whatever the bytes, every
// stored note type and group lies in the base range, every group node's members and children name ids of that
// range's variants, and every name of a note type and group can be made.

#include "FuzzSupport.h"

#include "Mensor/Graf/Drvr/Layout/Percussion/PercMidiMaps.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercNoteTypes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ReadPercNoteTypes(reinterpret_cast<const char*>(data), size);
    FUZZ_CHECK(PercNoteTypeTable().GetSize() <= PercNoteType::BaseMask + 1);
    FUZZ_CHECK(PercGroupTable().GetSize() <= PercNoteType::BaseMask + 1);
    ScvString name;
    for (int i = 0; i < PercGroupNodes().GetSize(); ++i) {
        const PercGroupNode& node = PercGroupNodes()[i];
        for (int m = 0; m < node.members.GetSize(); ++m)
            GetPercNoteTypeName(name, node.members[m]);
        GetPercGroupName(name, node.groupId);
    }
    BuildDefaultPercMidiMap();
    for (int i = 0; i < PercNoteTypeTable().GetSize(); ++i) {
        const uint8_t key = GetPercMidiMapKeyForType(0, uint16_t(i));
        FUZZ_CHECK(key < 128 || key == PercNoteType::NoKey);
    }
    return 0;
}
