/*
 * Sorts record codes into families, turns their last two characters into numbered tags and builds
 * the typed record for a code. The family tests and tag conversions are independent: a conversion
 * looks only at the low 16 bits, so the caller must test the family first where it matters.
 * Building goes from the specific to the general, and the first kind that accepts the code wins.
 */
#include "Scv/PlugIns/Host/Records/RecordCodes.h"

#include "CppUnitLiteFramework/TestHarness.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Scv/PlugIns/Host/Records/EDataKinds.h"
#include "Scv/PlugIns/Host/Records/EDataPrefs.h"
#include "Scv/PlugIns/Host/Records/EDataSpecs.h"
#include "Scv/PlugIns/Host/Records/EDataTexts.h"

bool IsOthersRecordCode(uint32_t code) {
    const uint16_t family = RecordCodeFamily(code);
    // Characters are compared with case. A counted code such as 'O','2','D','S' has the count '2'
    // in its second byte, so only its first character can be tested.
    return family == CodeFamily::on || family == CodeFamily::os || family == CodeFamily::ot ||
           family == CodeFamily::SO || RecordCodeFirst(code) == 'O';
}

bool IsDetailsRecordCode(uint32_t code) {
    const uint16_t family = RecordCodeFamily(code);
    return family == CodeFamily::ds || family == CodeFamily::dt || family == CodeFamily::ed ||
           family == CodeFamily::SD || family == CodeFamily::Sd || RecordCodeFirst(code) == 'D' ||
           RecordCodeFirst(code) == 'E';
}

bool IsTextRecordCode(uint32_t code) {
    return RecordCodeFamily(code) == CodeFamily::tx;
}

int16_t TextTagOfCode(uint32_t code) {
    return OldTextTagToNew(RecordCodeOldTag(code));
}

int16_t OthersTagOfCode(uint32_t code) {
    return OldToNewOtherTag(RecordCodeOldTag(code));
}

int16_t GetDetailDataTag(int16_t oldTag) {
    return OldToNewDetailTag(oldTag);
}

int16_t DetailsTagOfCode(uint32_t code) {
    return GetDetailDataTag(RecordCodeOldTag(code));
}

std::unique_ptr<PlugInData::EData> CreateEDataForTag(uint32_t code, const void* key, uint32_t version) {
    using namespace PlugInData;
    // Preferences are asked before the switch, so a code they accept never reaches the kinds
    // below.
    if (std::unique_ptr<EData> prefs = CreatePrefsData(code, version, key))
        return prefs;
    switch (code) {
    case RecordCode::SDNG:
        return std::make_unique<GroupSpecData>(version, key);
    case RecordCode::SOPS:
        return CreatePageSpecData(version, key);
    case RecordCode::SOSD:
        return std::make_unique<ShapeData>(version, key);
    default:
        break;
    }
    if (std::unique_ptr<EData> sized = CreateSizedData(code, version, key))
        return sized;
    // The last resort; a null from here means no kind serves the code.
    return CreateFamilyData(code, version, key);
}

SCV_TEST(CreateEData, Scorvo) {
    const int16_t ed_NoteAlterations = MakeOldTag('c', 'n');
    const int16_t dt_NOTEALTER = DetailTag::NoteAlter;
    CHECK(GetDetailDataTag(ed_NoteAlterations) == dt_NOTEALTER);
    // The 'gb' family has no buffer kind, so the result is null, and a null key must be harmless
    // on that path.
    CHECK(CreateEDataForTag(MakeRecordCode('g', 'b', 'x', 'x'), nullptr, PlugInData::kUnicodeVersion) == nullptr);
}
