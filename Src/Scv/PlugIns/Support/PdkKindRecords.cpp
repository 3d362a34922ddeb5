#include "Scv/PlugIns/Support/PdkTyped.h"

#include <cstring>

namespace pdk {
namespace {

constexpr uint32_t kInstrumentUsedTag = FourCC('S', 'O', 'I', 'u');
constexpr uint32_t kGroupSpecTag = FourCC('S', 'D', 'N', 'G');
constexpr uint32_t kScoreExpressionTag = FourCC('o', 't', 'D', 'Y');
constexpr uint32_t kTextExpressionTag = FourCC('S', 'O', 'D', 'T');
constexpr uint32_t kSecondaryBeamBreakTag = RecordCode::edsB;
constexpr uint32_t kEntryRecordTag = RecordCode::eteE;
constexpr uint32_t kStaffSpecAtTag = FourCC('S', 'O', 'S', 'C');
constexpr int32_t kOlderMeasureSpecBytes = 24;
constexpr uint32_t kOlderMeasureSpecVersion = 0x05000000;
constexpr int32_t kEntryRecordBytes = RecordBytes::ete;

// The key of entry records and of the staff record in effect: 16-bit words, then a 32-bit number.
struct NumberKey {
    int32_t number;
    int32_t unused;
};
struct PlaceKey {
    int16_t staff;
    int16_t measure;
    int32_t position;
};
static_assert(sizeof(NumberKey) == 8 && sizeof(PlaceKey) == 8);

bool StepEntryRecord(int32_t& number, void* record, bool forward) {
    NumberKey key{number, 0};
    const int16_t done = forward ? SX_NextEData(kEntryRecordTag, &key, record, kEntryRecordBytes, kLibraryVersion)
                                 : SX_PreviousEData(kEntryRecordTag, &key, record, kEntryRecordBytes, kLibraryVersion);
    if (done)
        number = key.number;
    return done != 0;
}

} // namespace

bool LoadOthersCleared(uint32_t tag, int16_t cmper, int16_t inci, void* buffer, int32_t size, uint32_t version) {
    if (buffer && size > 0)
        std::memset(buffer, 0, static_cast<size_t>(size));
    return LoadOthers(tag, cmper, inci, buffer, size, version);
}

bool LoadOthersSized(uint32_t tag, int16_t cmper, int16_t inci, void* buffer, int32_t* size, uint32_t version) {
    int16_t key[4] = {cmper, inci, 0, 0};
    return SX_LoadEData(tag, key, buffer, size, version) != 0;
}

bool LoadInstrumentUsed(int16_t list, int16_t index, void* record) {
    return LoadOthers(kInstrumentUsedTag, list, index, record, kInstrumentUsedBytes);
}

bool SaveInstrumentUsed(int16_t list, int16_t index, const void* record) {
    return SaveOthers(kInstrumentUsedTag, list, index, record, kInstrumentUsedBytes);
}

bool DeleteInstrumentUsed(int16_t list, int16_t index) {
    return DeleteOthers(kInstrumentUsedTag, list, index);
}

bool LoadGroupSpec(int16_t list, int16_t group, void* record) {
    return LoadDetail(kGroupSpecTag, list, group, 0, record, kGroupSpecBytes);
}

bool SaveGroupSpec(int16_t list, int16_t group, const void* record) {
    return SaveDetail(kGroupSpecTag, list, group, 0, record, kGroupSpecBytes);
}

bool DeleteGroupSpec(int16_t list, int16_t group) {
    return DeleteDetail(kGroupSpecTag, list, group, 0);
}

bool LoadOlderMeasureSpec(int16_t measure, void* record) {
    return LoadOthers(kMeasureSpecTag, measure, 0, record, kOlderMeasureSpecBytes, kOlderMeasureSpecVersion);
}

bool SaveOlderMeasureSpec(int16_t measure, const void* record) {
    return SaveOthers(kMeasureSpecTag, measure, 0, record, kOlderMeasureSpecBytes, kOlderMeasureSpecVersion);
}

bool LoadScoreExpression(int16_t measure, int16_t inci, void* record) {
    return LoadOthers(kScoreExpressionTag, measure, inci, record, kIncidentBytes);
}

bool SaveScoreExpression(int16_t measure, int16_t inci, const void* record) {
    return SaveOthers(kScoreExpressionTag, measure, inci, record, kIncidentBytes);
}

bool LoadTextExpression(int16_t definition, void* record, int32_t size, uint32_t version) {
    return LoadOthers(kTextExpressionTag, definition, 0, record, size, version);
}

bool SaveTextExpression(int16_t definition, const void* record, int32_t size, uint32_t version) {
    return SaveOthers(kTextExpressionTag, definition, 0, record, size, version);
}

bool DeleteTextExpression(int16_t definition) {
    return DeleteOthers(kTextExpressionTag, definition, 0);
}

bool LoadSecondaryBeamBreaks(int32_t entry, void* record) {
    return LoadEntryDetail(kSecondaryBeamBreakTag, entry, 0, record, kNoteRecordBytes);
}

bool SaveSecondaryBeamBreaks(int32_t entry, const void* record) {
    return SaveEntryDetail(kSecondaryBeamBreakTag, entry, 0, record, kNoteRecordBytes);
}

bool DeleteSecondaryBeamBreaks(int32_t entry) {
    return DeleteEntryDetail(kSecondaryBeamBreakTag, entry, 0);
}

bool LoadEntryRecord(int32_t number, void* record) {
    NumberKey key{number, 0};
    int32_t size = kEntryRecordBytes;
    return SX_LoadEData(kEntryRecordTag, &key, record, &size, kLibraryVersion) != 0;
}

bool SaveEntryRecord(int32_t number, const void* record) {
    NumberKey key{number, 0};
    return SX_SaveEData(kEntryRecordTag, &key, record, kEntryRecordBytes, kLibraryVersion) != 0;
}

bool NextEntryRecord(int32_t& number, void* record) {
    return StepEntryRecord(number, record, true);
}

bool PreviousEntryRecord(int32_t& number, void* record) {
    return StepEntryRecord(number, record, false);
}

bool LoadStaffSpecAt(int16_t staff, int16_t measure, int32_t position, void* record, bool older) {
    PlaceKey key{staff, measure, position};
    int32_t size = older ? kOlderStaffSpecBytes : kStaffSpecBytes;
    return SX_LoadEData(kStaffSpecAtTag, &key, record, &size, older ? kOlderStaffSpecVersion : kStaffSpecVersion) != 0;
}

} // namespace pdk
