#pragma once
// Percussion note types and their groups: the program-wide tables filled at start-up from "PercNoteTypes.txt",
// and the display names of note types and groups. A note-type id holds the base type (an index of the note-type
// table) in its low 12 bits and the variant in its high 4 bits.

#include "Mensor/Util/ScvList.h"
#include "Mensor/Util/ScvString.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace PercNoteType {
inline constexpr uint16_t BaseMask = 0x0FFF;
inline constexpr uint16_t VariantMask = 0xF000;
inline constexpr uint16_t VariantStep = 0x1000;
inline constexpr uint16_t LastVariantable = 0xEFFF;
inline constexpr uint16_t FirstCustom = 3968;
inline constexpr uint16_t Undefined = 4095;
inline constexpr uint8_t NoKey = 255;
inline constexpr int MaxMembers = 16;
} // namespace PercNoteType

struct PercNoteTypeData {
    int16_t fallbackType = 0;
    ScvString name;
    uint8_t midiKey = PercNoteType::NoKey;
    int16_t extraValue = 0;
};

struct PercGroupData {
    int16_t parentGroup = 0;
    ScvString name;
};

struct PercGroupNode {
    uint16_t groupId = 0;
    uint16_t parentGroup = 0;
    SCVLIST<unsigned short> children;
    SCVLIST<unsigned short> members;
};

// Folds the bytes of texts into a CRC-32 register (reflected, polynomial 0xEDB88320). Users set the register to
// 0xFFFFFFFF first; the checksum is its complement.
class CRCGenerator {
public:
    virtual ~CRCGenerator() = default;
    void Update(const char* text);
    void Update(const char* bytes, size_t count);
    uint32_t crc = 0xFFFFFFFF;
};

// The program-wide tables. Access outside a table's range gives a reset scratch element.
const SCVLIST<PercNoteTypeData>& PercNoteTypeTable();
const SCVLIST<PercGroupData>& PercGroupTable();
const SCVLIST<PercGroupNode>& PercGroupNodes();
const PercNoteTypeData& GetPercNoteTypeData(int baseType);
const PercGroupData& GetPercGroupData(int groupId);

// The definition file's full path: the program's folder, the folder of string 7838, "PercNoteTypes.txt".
std::u16string GetPercNoteTypesPath();
// Empties the tables and fills them from the definition file; message 7514 and false when the file is missing
// or its checksum does not match (the tables then keep what was read).
bool LoadPercNoteTypes();
// Empties the tables and fills them from the bytes of a definition file; whether its checksum matches.
bool ReadPercNoteTypes(const char* bytes, size_t size);

// The display name of a note type (placeholders "%g" and "%d" filled). With a staff other than -1 the type's
// name and key name in the MIDI map of that staff's sound are given too, when those outputs are asked for.
struct PercInstrumentRef {
    int16_t staff = -1;
    int16_t soundIndex = 0;
    ScvString* midiMapName = nullptr;
    ScvString* keyName = nullptr;
};
void GetPercNoteTypeName(ScvString& out, uint16_t noteType, const PercInstrumentRef& instrument = {});
void GetPercGroupName(ScvString& out, uint16_t groupId);
// The label of menus and tables; whether anything besides the name went into it.
bool ComposePercNoteTypeLabel(uint16_t noteType, const ScvString& name, const ScvString& mapName,
                              const ScvString& keyName, ScvString& out);

// The lowest base type of exactly that name; 0 when none.
uint16_t FindPercNoteTypeByName(const char* name);
int GetPercNoteTypeMemberNumber(uint16_t noteType);
bool FindPercGroupNode(uint16_t groupId, int& index);
bool NextPercNoteTypeVariant(uint16_t& noteType);
inline uint16_t GetUndefinedPercNoteType() {
    return PercNoteType::Undefined;
}
inline bool IsCustomPercNoteType(uint16_t noteType) {
    return (noteType & PercNoteType::BaseMask) >= PercNoteType::FirstCustom;
}
