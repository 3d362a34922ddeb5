#pragma once
// The instrument techniques of a preference set: the stored record of one technique (what instrument class, which
// technique, up to three actions, a filter), the codes its fields hold and the built-in table of a new set.

#include "Scv/PlugIns/VivenzaPlayback/preferences/PreferenceSets.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vzp {

inline constexpr int32_t kTechniqueNameBytes = 64;
inline constexpr int32_t kFilterTextBytes = 128;

#pragma pack(push, 1)
struct TechniqueAction {
    int16_t kind = 1;
    int16_t value1 = 0;
    int16_t value2 = 0;
};

struct TechniqueRecord {
    int16_t instrumentClass = 3;
    int16_t technique = 1;
    TechniqueAction action1;
    TechniqueAction action2;
    int16_t filterKind = 1;
    uint16_t flags = 1;
    int16_t cachedCode = 0;
    int16_t action3Kind = 1;
    int16_t action3Value = 0;
    int16_t reserved26[2] = {};
    char name[kTechniqueNameBytes] = {};
    char filterText[kFilterTextBytes] = {};
    char reservedText[kFilterTextBytes] = {};
};
#pragma pack(pop)
static_assert(sizeof(TechniqueRecord) == kTechniqueBytes);

using TechniqueBytes = std::array<uint8_t, kTechniqueBytes>;

TechniqueRecord ReadTechnique(const TechniqueBytes& bytes);
TechniqueBytes WriteTechnique(const TechniqueRecord& record);

namespace TechniqueFlag {
inline constexpr uint16_t kUsed = 0x1;
inline constexpr uint16_t kExpanded = 0x2;
} // namespace TechniqueFlag

// Instrument class codes of the records (the "Instr.:" list); a folder record carries kFolder.
namespace InstrumentClass {
inline constexpr int16_t kAny = 2;
inline constexpr int16_t kAnySustaining = 3;
inline constexpr int16_t kStrings = 4;
inline constexpr int16_t kViolin = 5;
inline constexpr int16_t kCello = 7;
inline constexpr int16_t kContrabass = 8;
inline constexpr int16_t kWoodwinds = 9;
inline constexpr int16_t kFlute = 10;
inline constexpr int16_t kBrass = 13;
inline constexpr int16_t kTrumpet = 14;
inline constexpr int16_t kHarp = 17;
inline constexpr int16_t kTimpani = 18;
inline constexpr int16_t kWinds = 19;
inline constexpr int16_t kUnpitchedPercussion = 22;
inline constexpr int16_t kMallets = 25;
inline constexpr int16_t kPiccolo = 26;
inline constexpr int16_t kOrgan = 29;
inline constexpr int16_t kHarpsichord = 30;
inline constexpr int16_t kAccordion = 31;
inline constexpr int16_t kLast = 31;
inline constexpr int16_t kOldFolder = 1;
inline constexpr int16_t kFolder = 100;
} // namespace InstrumentClass

// Action kinds of the three actions.
namespace ActionKind {
inline constexpr int16_t kSkip = 1;
inline constexpr int16_t kKeySwitch = 2;
inline constexpr int16_t kController = 3;
inline constexpr int16_t kChannelChange = 4;
inline constexpr int16_t kStaffChannel = 5;
inline constexpr int16_t kStaffRelativeChannel = 6;
inline constexpr int16_t kStaffPatch = 7;
inline constexpr int16_t kProgramChange = 8;
inline constexpr int16_t kBank0Program = 9;
inline constexpr int16_t kBank32Program = 10;
inline constexpr int16_t kTwoPrograms = 11;
inline constexpr int16_t kAddPitch = 12;
inline constexpr int16_t kTheseNotesOnly = 13;
inline constexpr int16_t kDynamicModulation = 14;
inline constexpr int16_t kDynamicVolume = 15;
inline constexpr int16_t kDynamicExpression = 16;
inline constexpr int16_t kDynamicExpressionOnly = 17;
inline constexpr int16_t kDynamicVelocity = 18;
inline constexpr int16_t kAbsolutePitch = 19;
inline constexpr int16_t kBaseVolume = 20;
} // namespace ActionKind

// Stored value offsets: a base-volume change, a semitone count and a relative channel are kept above these.
inline constexpr int16_t kBaseVolumeZero = 20;
inline constexpr int16_t kSemitoneZero = 12;
inline constexpr int16_t kChannelOffsetZero = 16;

// Filter kinds ("Apply Only:").
namespace FilterKind {
inline constexpr int16_t kNone = 1;
inline constexpr int16_t kDeviceContains = 2;
inline constexpr int16_t kDeviceLacks = 3;
inline constexpr int16_t kStaffNameContains = 4;
inline constexpr int16_t kChannelIs = 5;
inline constexpr int16_t kSoftSynth = 6;
inline constexpr int16_t kSoftSynthOrDefault = 7;
// Not offered by the list; shows no filter.
inline constexpr int16_t kNotOffered = 8;
inline constexpr int16_t kDeviceOrLibraryContains = 9;
inline constexpr int16_t kLibraryContains = 10;
inline constexpr int16_t kPatchContains = 11;
inline constexpr int16_t kDefaultExternal = 12;
inline constexpr int16_t kMultiple = 13;
} // namespace FilterKind

// A new record: any sustaining instrument, standard technique, every action skipped, no filter, used.
TechniqueRecord NewTechnique();
TechniqueRecord NewFolder(const char* name);
void SetTechniqueName(TechniqueRecord& record, const std::string& text);
void SetFilterText(TechniqueRecord& record, const std::string& text);
// The whole record, every byte of it (its reserved words and texts too).
void CopyTechnique(TechniqueRecord& to, const TechniqueRecord& from);
inline bool IsFolder(const TechniqueRecord& record) {
    return record.instrumentClass == InstrumentClass::kFolder;
}

// The techniques a new set starts with: the folders, each followed by its techniques, in their order.
std::vector<TechniqueBytes> BuiltInTechniques();

} // namespace vzp
