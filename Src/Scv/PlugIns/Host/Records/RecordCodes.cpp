#include "Scv/PlugIns/Host/Records/RecordCodes.h"

#include "CppUnitLiteFramework/TestHarness.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Scv/PlugIns/Host/Records/EDataKinds.h"
#include "Scv/PlugIns/Host/Records/EDataPrefs.h"
#include "Scv/PlugIns/Host/Records/EDataSpecs.h"
#include "Scv/PlugIns/Host/Records/EDataTexts.h"

namespace {

constexpr uint16_t FamilyOf(char a, char b) {
    return static_cast<uint16_t>(static_cast<uint8_t>(a) << 8 | static_cast<uint8_t>(b));
}

} // namespace

bool IsOthersRecordCode(uint32_t code) {
    const uint16_t family = RecordCodeFamily(code);
    return family == FamilyOf('o', 'n') || family == FamilyOf('o', 's') || family == FamilyOf('o', 't') ||
           family == FamilyOf('S', 'O') || RecordCodeFirst(code) == 'O';
}

bool IsDetailsRecordCode(uint32_t code) {
    const uint16_t family = RecordCodeFamily(code);
    return family == FamilyOf('d', 's') || family == FamilyOf('d', 't') || family == FamilyOf('e', 'd') ||
           family == FamilyOf('S', 'D') || family == FamilyOf('S', 'd') || RecordCodeFirst(code) == 'D' ||
           RecordCodeFirst(code) == 'E';
}

bool IsTextRecordCode(uint32_t code) {
    return RecordCodeFamily(code) == FamilyOf('t', 'x');
}

int16_t TextTagOfCode(uint32_t code) {
    return OldTextTagToNew(RecordCodeOldTag(code));
}

int16_t OthersTagOfCode(uint32_t code) {
    return OldOtherTagToNew(RecordCodeOldTag(code));
}

int16_t DetailsTagOfCode(uint32_t code) {
    return OldDetailTagToNew(RecordCodeOldTag(code));
}

std::unique_ptr<PlugInData::EData> CreateEDataForTag(uint32_t code, const void* key, uint32_t version) {
    using namespace PlugInData;
    if (std::unique_ptr<EData> prefs = CreatePrefsData(code, version, key))
        return prefs;
    switch (code) {
    case MakeRecordCode('S', 'D', 'N', 'G'):
        return std::make_unique<GroupSpecData>(version, key);
    case MakeRecordCode('S', 'O', 'P', 'S'):
        return std::make_unique<PageSpecData>(version, key);
    case MakeRecordCode('S', 'O', 'R', 'S'):
        return std::make_unique<TextRepeatStyleData>(version, key);
    case MakeRecordCode('S', 'O', 'S', 'D'):
        return std::make_unique<ShapeData>(version, key);
    default:
        break;
    }
    const uint16_t family = RecordCodeFamily(code);
    if (family == FamilyOf('t', 'x'))
        return std::make_unique<TextData>(TextTagOfCode(code), version, key);
    if (family == FamilyOf('o', 't'))
        return std::make_unique<OtherData>(OthersTagOfCode(code), version, key);
    if (family == FamilyOf('o', 'n'))
        return std::make_unique<OtherNullTermArrayData>(OthersTagOfCode(code), version, key);
    if (family == FamilyOf('o', 's'))
        return std::make_unique<OtherStringData>(OthersTagOfCode(code), version, key);
    if (family == FamilyOf('e', 'd'))
        return std::make_unique<EntryDetailData>(DetailsTagOfCode(code), version, key);
    if (family == FamilyOf('e', 't'))
        return std::make_unique<EntryData>(version, key);
    if (family == FamilyOf('d', 't'))
        return std::make_unique<DetailData>(DetailsTagOfCode(code), version, key);
    if (family == FamilyOf('d', 's'))
        return std::make_unique<DetailStringData>(DetailsTagOfCode(code), version, key);
    // The other codes of the S and g families and the preference codes make nothing; neither does a code whose
    // first character is lower case.
    const char first = RecordCodeFirst(code);
    const auto count = static_cast<int8_t>(code >> 16 & 0xFF);
    if (first == 'O')
        return std::make_unique<MultiInciOtherData>(OthersTagOfCode(code), count, version, key);
    if (first == 'D')
        return std::make_unique<MultiInciDetailData>(DetailsTagOfCode(code), count, version, key);
    if (first == 'E')
        return std::make_unique<MultiInciEntryDetailData>(DetailsTagOfCode(code), count, version, key);
    return nullptr;
}

SCV_TEST(CreateEData, Scorvo) {
    const int16_t ed_NoteAlterations = MakeOldTag('c', 'n');
    const int16_t dt_NOTEALTER = DetailTag::NoteAlter;
    CHECK(OldDetailTagToNew(ed_NoteAlterations) == dt_NOTEALTER);
    CHECK(CreateEDataForTag(MakeRecordCode('g', 'b', 'x', 'x'), nullptr, PlugInData::kUnicodeVersion) == nullptr);
}
