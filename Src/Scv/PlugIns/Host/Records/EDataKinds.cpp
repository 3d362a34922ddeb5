#include "Scv/PlugIns/Host/Records/EDataKinds.h"

#include "Mensor/Edit/Entr/FrameDelete.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/IncidentLists.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffStyle.h"

#include <cstring>

namespace PlugInData {

namespace {

// The rows of the entry flags that mirror detail tags: the 32-bit mask (or, when it is 0, the 16-bit mask of the
// second flags word) and the tags.
struct EntryFlagRow {
    uint32_t mask;
    uint16_t mask2;
    int16_t tags[10];
};
constexpr EntryFlagRow kEntryFlagTable[] = {
    {0x400000, 0, {1008, 1058, 1007, 1069, 1105}},
    {0x200000, 0, {1009}},
    {0x100000, 0, {1106, 1107, 1108, 1051}},
    {0x4000, 0, {1021, 1022}},
    {0x400, 0, {1061}},
    {0x80, 0, {1026, 1025, 1028, 1027, 1067, 1066, 1068, 1024, 1023}},
    {0x40, 0, {1036}},
    {0x40, 0, {}},
    {0x20000, 0, {1060}},
    {0x1000, 0, {1037}},
    {0x80000, 0, {1072}},
    {0, 0x1, {1059}},
    {0, 0x20, {1064}},
    {0x1000, 0, {1071, 1070}},
    {0, 0, {}},
};

bool RowHolds(const EntryFlagRow& row, int16_t tag) {
    for (int16_t t : row.tags)
        if (t == tag)
            return true;
    return false;
}

} // namespace

void MarkEntryDetailFlag(int16_t tag, int32_t entry, bool set) {
    for (const EntryFlagRow& row : kEntryFlagTable) {
        if (row.mask == 0 && row.mask2 == 0)
            break;
        if (!RowHolds(row, tag))
            continue;
        ENTRYREC record{};
        if (!LoadEntry(entry, record))
            continue;
        if (row.mask != 0)
            record.flags = set ? (record.flags | row.mask) : (record.flags & ~row.mask);
        else
            record.wordC = static_cast<int16_t>(set ? (record.wordC | row.mask2) : (record.wordC & ~row.mask2));
        SaveEntry(record);
    }
}

// ---- Others incidents.

OtherData::OtherData(int16_t tag, uint32_t version, const void* key)
    : FixedSizeEData(Family::Others, tag, version, key, record, sizeof record) {}

bool OtherData::Load(EDataBuf& scratch) {
    return tag != kNoTag && LoadOtherInci(tag, Cmper(K(0)), K(1), scratch.data);
}

bool OtherData::Save(EDataBuf& scratch) {
    return tag != kNoTag && SaveOtherInci(tag, Cmper(K(0)), K(1), scratch.data);
}

bool OtherData::Delete() {
    return tag != kNoTag && DeleteOtherInci(tag, Cmper(K(0)), K(1));
}

bool OtherData::Exists() {
    return tag != kNoTag && OtherInciExists(tag, Cmper(K(0)), K(1));
}

bool OtherData::Create(EDataBuf& scratch, bool noData) {
    if (tag == kNoTag)
        return false;
    if (noData)
        std::memset(scratch.data, 0, static_cast<size_t>(scratch.count));
    if (K(0) == -1)
        SetK(0, static_cast<int16_t>(
                    GetFreeOtherCmper(tag, tag == OtherTag::InstrumentUseList ? 0 : 1, kHighestCmper, false)));
    if (K(1) & kAppendBit) {
        const int inci = AppendOtherInci(tag, Cmper(K(0)), scratch.data);
        SetK(1, static_cast<int16_t>(inci));
        return inci >= 0;
    }
    return K(1) >= 0 && InsertOtherInci(tag, Cmper(K(0)), K(1), scratch.data);
}

bool OtherData::Step(EDataBuf& scratch, bool forward) {
    if (tag == kNoTag)
        return false;
    eOtherKey walk(tag, Cmper(K(0)), CurrentPart(), K(1));
    if (!(forward ? NextOtherInci(walk, tag) : PreviousOtherInci(walk, tag)))
        return false;
    SetK(0, walk.cmper);
    SetK(1, walk.inci);
    return !scratch.data || LoadOtherInciByKey(walk, scratch.data);
}

// ---- Details incidents.

DetailData::DetailData(int16_t tag, uint32_t version, const void* key)
    : FixedSizeEData(Family::Details, tag, version, key, record, sizeof record) {}

bool DetailData::Load(EDataBuf& scratch) {
    return tag > 0 && LoadDetailInci(tag, Cmper(K(0)), Cmper(K(1)), K(2), scratch.data);
}

bool DetailData::Save(EDataBuf& scratch) {
    return tag > 0 && SaveDetailInci(tag, Cmper(K(0)), Cmper(K(1)), K(2), scratch.data);
}

bool DetailData::Delete() {
    return tag > 0 && DeleteDetailInci(tag, Cmper(K(0)), Cmper(K(1)), K(2));
}

bool DetailData::Exists() {
    return tag > 0 && DetailInciExists(tag, Cmper(K(0)), Cmper(K(1)), K(2));
}

bool DetailData::Create(EDataBuf& scratch, bool noData) {
    if (tag <= 0)
        return false;
    if (noData)
        std::memset(scratch.data, 0, static_cast<size_t>(scratch.count));
    if (K(0) == -1)
        SetK(0, static_cast<int16_t>(GetFreeDetailCmp1(tag, 1, Cmper(K(1)))));
    if (K(1) == -1)
        SetK(1, static_cast<int16_t>(GetFreeDetailCmp2(tag, Cmper(K(0)), 1)));
    if (K(2) & kAppendBit) {
        const int inci = AppendDetailInci(tag, Cmper(K(0)), Cmper(K(1)), scratch.data);
        SetK(2, static_cast<int16_t>(inci));
        return inci >= 0;
    }
    return K(2) >= 0 && InsertDetailInci(tag, Cmper(K(0)), Cmper(K(1)), K(2), scratch.data);
}

bool DetailData::Step(EDataBuf& scratch, bool forward) {
    if (tag <= 0)
        return false;
    eDetailKey walk(tag, Cmper(K(0)), Cmper(K(1)), CurrentPart(), K(2));
    if (!(forward ? NextDetailInci(walk, tag) : PreviousDetailInci(walk, tag)))
        return false;
    SetK(0, walk.cmper1);
    SetK(1, walk.cmper2);
    SetK(2, walk.inci);
    return !scratch.data || LoadDetailInciByKey(walk, scratch.data);
}

// ---- Entries.

EntryData::EntryData(uint32_t version, const void* key)
    : FixedSizeEData(Family::Entries, 0, version, key, &record, sizeof record) {}

bool EntryData::Load(EDataBuf& scratch) {
    return LoadEntry(EntryNumber(), *static_cast<ENTRYREC*>(scratch.data));
}

bool EntryData::Save(EDataBuf& scratch) {
    return SaveEntry(*static_cast<const ENTRYREC*>(scratch.data));
}

bool EntryData::Exists() {
    return EntryExists(EntryNumber());
}

bool EntryData::Delete() {
    const int32_t number = EntryNumber();
    if (!LoadEntry(number, record))
        return false;
    DeleteEntryDetails(number);
    UnlinkEntry(number);
    return DeleteEntry(number);
}

bool EntryData::Create(EDataBuf& scratch, bool noData) {
    int32_t number = 0;
    if (noData) {
        number = EnsureEntry(EntryNumber());
    } else {
        auto& made = *static_cast<ENTRYREC*>(scratch.data);
        made.number = EntryNumber();
        number = SaveOrCreateEntry(made);
    }
    SetEntryNumber(number);
    return number != 0;
}

bool EntryData::Step(EDataBuf& scratch, bool forward) {
    const int32_t number = forward ? GetNextEntryNumber(EntryNumber()) : GetPreviousEntryNumber(EntryNumber());
    if (number == 0)
        return false;
    SetEntryNumber(number);
    return !scratch.data || LoadEntry(number, *static_cast<ENTRYREC*>(scratch.data));
}

// ---- Details attached to entries.

EntryDetailData::EntryDetailData(int16_t tag, uint32_t version, const void* key)
    : FixedSizeEData(Family::EntryDetails, tag, version, key, record, sizeof record) {}

bool EntryDetailData::Load(EDataBuf& scratch) {
    return tag > 0 && LoadEntryDetailInci(tag, EntryNumber(), K(2), scratch.data);
}

bool EntryDetailData::Save(EDataBuf& scratch) {
    return tag > 0 && SaveEntryDetailInci(tag, EntryNumber(), K(2), scratch.data);
}

bool EntryDetailData::Exists() {
    return tag > 0 && EntryDetailInciExists(tag, EntryNumber(), K(2));
}

bool EntryDetailData::Delete() {
    if (tag <= 0 || !DeleteEntryDetailInci(tag, EntryNumber(), K(2)))
        return false;
    if (CountEntryDetailIncis(tag, EntryNumber()) == 0)
        MarkEntryDetailFlag(tag, EntryNumber(), false);
    return true;
}

bool EntryDetailData::Create(EDataBuf& scratch, bool noData) {
    if (tag <= 0)
        return false;
    if (noData)
        std::memset(scratch.data, 0, static_cast<size_t>(scratch.count));
    const bool hadAny = CountEntryDetailIncis(tag, EntryNumber()) > 0;
    int inci = -1;
    if (K(2) & kAppendBit) {
        inci = AppendEntryDetailInci(tag, EntryNumber(), scratch.data);
        SetK(2, static_cast<int16_t>(inci));
    } else if (K(2) >= 0 && InsertEntryDetailInci(tag, EntryNumber(), K(2), scratch.data)) {
        inci = K(2);
    }
    if (inci >= 0 && !hadAny)
        MarkEntryDetailFlag(tag, EntryNumber(), true);
    return inci >= 0;
}

bool EntryDetailData::Step(EDataBuf& scratch, bool forward) {
    if (tag <= 0)
        return false;
    const int32_t entry = EntryNumber();
    eDetailKey walk(tag, static_cast<uint16_t>(entry >> 16), static_cast<uint16_t>(entry & 0xFFFF), CurrentPart(),
                    K(2));
    if (!(forward ? NextEntryDetailInciOf(walk, tag, entry) : PreviousEntryDetailInciOf(walk, tag, entry)))
        return false;
    SetEntryNumber(static_cast<int32_t>(static_cast<uint16_t>(walk.cmper1)) << 16 | static_cast<uint16_t>(walk.cmper2));
    SetK(2, walk.inci);
    return !scratch.data || LoadDetailInciByKey(walk, scratch.data);
}

// ---- n consecutive Others incidents.

MultiInciOtherData::MultiInciOtherData(int16_t tag, int8_t n, uint32_t version, const void* key)
    : DynamicBufEData(Family::Others, tag, version, key, n > 0 ? n * kOtherInciSize : 0), incidents(n) {}

void MultiInciOtherData::Normalise() const {
    if (tag != OtherTag::StaffStyleAssign)
        return;
    StaffStyleAssignList list;
    if (list.Load(K(0)))
        list.Save(K(0), false);
}

bool MultiInciOtherData::Load(EDataBuf& scratch) {
    if (tag == kNoTag || incidents <= 0)
        return false;
    bool loaded = false;
    auto* bytes = static_cast<uint8_t*>(scratch.data);
    for (int i = 0; i < incidents; ++i)
        loaded =
            LoadOtherInci(tag, Cmper(K(0)), static_cast<int16_t>(K(1) * incidents + i), bytes + i * kOtherInciSize);
    return loaded;
}

bool MultiInciOtherData::Save(EDataBuf& scratch) {
    if (tag == kNoTag || incidents <= 0)
        return false;
    bool saved = false;
    const auto* bytes = static_cast<const uint8_t*>(scratch.data);
    for (int i = 0; i < incidents; ++i)
        saved = SaveOtherInci(tag, Cmper(K(0)), static_cast<int16_t>(K(1) * incidents + i), bytes + i * kOtherInciSize);
    Normalise();
    return saved;
}

bool MultiInciOtherData::Exists() {
    return tag != kNoTag && incidents > 0 && OtherInciExists(tag, Cmper(K(0)), static_cast<int16_t>(K(1) * incidents));
}

bool MultiInciOtherData::Delete() {
    if (tag == kNoTag || incidents <= 0)
        return false;
    bool deleted = false;
    if (K(1) & kAppendBit) {
        deleted = DeleteOtherIncis(tag, Cmper(K(0)), 0, kInciToEnd);
    } else {
        for (int i = 0; i < incidents; ++i)
            deleted = DeleteOtherInci(tag, Cmper(K(0)), static_cast<int16_t>(K(1) * incidents));
    }
    Normalise();
    return deleted;
}

bool MultiInciOtherData::Create(EDataBuf& scratch, bool noData) {
    if (tag == kNoTag || incidents <= 0)
        return false;
    if (noData)
        std::memset(scratch.data, 0, static_cast<size_t>(scratch.count));
    if (Cmper(K(0)) == kChooseNumber)
        SetK(0, static_cast<int16_t>(GetFreeOtherCmper(tag, 1, kHighestCmper, false)));
    bool made = false;
    if (K(1) & kAppendBit) {
        const int first = AppendOtherIncis(tag, Cmper(K(0)), incidents, scratch.data);
        made = first >= 0;
        if (made)
            SetK(1, static_cast<int16_t>(first / incidents));
    } else if (K(1) >= 0) {
        made = InsertOtherIncis(tag, Cmper(K(0)), static_cast<int16_t>(K(1) * incidents), incidents, scratch.data);
    }
    Normalise();
    return made;
}

bool MultiInciOtherData::Step(EDataBuf& scratch, bool forward) {
    if (tag == kNoTag || incidents <= 0)
        return false;
    int16_t at = static_cast<int16_t>(K(1) * incidents);
    if (at < -1)
        at = -1;
    eOtherKey walk(tag, Cmper(K(0)), CurrentPart(), at);
    for (int i = 0; i < incidents; ++i)
        if (!(forward ? NextOtherInci(walk, tag) : PreviousOtherInci(walk, tag)))
            return false;
    SetK(0, walk.cmper);
    SetK(1, static_cast<int16_t>(walk.inci / incidents));
    return !scratch.data || Load(scratch);
}

// ---- n consecutive Details incidents.

MultiInciDetailData::MultiInciDetailData(int16_t tag, int8_t n, uint32_t version, const void* key)
    : DynamicBufEData(Family::Details, tag, version, key, n > 0 ? n * kDetailInciSize : 0), incidents(n) {}

bool MultiInciDetailData::Load(EDataBuf& scratch) {
    if (tag <= 0 || incidents <= 0)
        return false;
    bool loaded = false;
    auto* bytes = static_cast<uint8_t*>(scratch.data);
    for (int i = 0; i < incidents; ++i)
        loaded = LoadDetailInci(tag, Cmper(K(0)), Cmper(K(1)), static_cast<int16_t>(K(2) * incidents + i),
                                bytes + i * kDetailInciSize);
    return loaded;
}

bool MultiInciDetailData::Save(EDataBuf& scratch) {
    if (tag <= 0 || incidents <= 0)
        return false;
    bool saved = false;
    const auto* bytes = static_cast<const uint8_t*>(scratch.data);
    for (int i = 0; i < incidents; ++i)
        saved = SaveDetailInci(tag, Cmper(K(0)), Cmper(K(1)), static_cast<int16_t>(K(2) * incidents + i),
                               bytes + i * kDetailInciSize);
    return saved;
}

bool MultiInciDetailData::Exists() {
    return tag > 0 && incidents > 0 &&
           DetailInciExists(tag, Cmper(K(0)), Cmper(K(1)), static_cast<int16_t>(K(2) * incidents));
}

bool MultiInciDetailData::Delete() {
    if (tag <= 0 || incidents <= 0)
        return false;
    bool deleted = false;
    for (int i = 0; i < incidents; ++i)
        deleted = DeleteDetailInci(tag, Cmper(K(0)), Cmper(K(1)), static_cast<int16_t>(K(2) * incidents));
    return deleted;
}

bool MultiInciDetailData::Create(EDataBuf& scratch, bool noData) {
    if (tag <= 0 || incidents <= 0)
        return false;
    if (noData)
        std::memset(scratch.data, 0, static_cast<size_t>(scratch.count));
    if (K(0) == -1)
        SetK(0, static_cast<int16_t>(GetFreeDetailCmp1(tag, 1, Cmper(K(1)))));
    if (Cmper(K(1)) == kChooseNumber)
        SetK(1, static_cast<int16_t>(GetFreeDetailCmp2(tag, Cmper(K(0)), 1)));
    if (K(2) & kAppendBit) {
        const int first = AppendDetailIncis(tag, Cmper(K(0)), Cmper(K(1)), incidents, scratch.data);
        if (first < 0)
            return false;
        SetK(2, static_cast<int16_t>(first / incidents));
        return true;
    }
    if (K(2) < 0)
        return false;
    return InsertDetailIncis(tag, Cmper(K(0)), Cmper(K(1)), static_cast<int16_t>(K(2) * incidents), incidents,
                             scratch.data);
}

bool MultiInciDetailData::Step(EDataBuf& scratch, bool forward) {
    if (tag <= 0 || incidents <= 0)
        return false;
    int16_t at = static_cast<int16_t>(K(2) * incidents);
    if (at < -1)
        at = -1;
    eDetailKey walk(tag, Cmper(K(0)), Cmper(K(1)), CurrentPart(), at);
    for (int i = 0; i < incidents; ++i)
        if (!(forward ? NextDetailInci(walk, tag) : PreviousDetailInci(walk, tag)))
            return false;
    SetK(0, walk.cmper1);
    SetK(1, walk.cmper2);
    SetK(2, static_cast<int16_t>(walk.inci / incidents));
    return !scratch.data || Load(scratch);
}

// ---- n consecutive incidents attached to an entry.

MultiInciEntryDetailData::MultiInciEntryDetailData(int16_t tag, int8_t n, uint32_t version, const void* key)
    : MultiInciDetailData(tag, n, version, key) {}

template <class Operation> bool MultiInciEntryDetailData::AsPair(Operation operation) {
    const int32_t entry = EntryNumber();
    SetK(0, static_cast<int16_t>(entry >> 16));
    SetK(1, static_cast<int16_t>(entry & 0xFFFF));
    const bool done = operation();
    SetEntryNumber(static_cast<int32_t>(static_cast<uint16_t>(K(0))) << 16 | static_cast<uint16_t>(K(1)));
    return done;
}

bool MultiInciEntryDetailData::Load(EDataBuf& scratch) {
    return AsPair([&] { return MultiInciDetailData::Load(scratch); });
}

bool MultiInciEntryDetailData::Save(EDataBuf& scratch) {
    const bool saved = AsPair([&] { return MultiInciDetailData::Save(scratch); });
    if (saved)
        MarkEntryDetailFlag(tag, EntryNumber(), true);
    return saved;
}

bool MultiInciEntryDetailData::Exists() {
    return AsPair([&] { return MultiInciDetailData::Exists(); });
}

bool MultiInciEntryDetailData::Delete() {
    return AsPair([&] { return MultiInciDetailData::Delete(); });
}

bool MultiInciEntryDetailData::Create(EDataBuf& scratch, bool noData) {
    const bool made = AsPair([&] { return MultiInciDetailData::Create(scratch, noData); });
    if (made)
        MarkEntryDetailFlag(tag, EntryNumber(), true);
    return made;
}

bool MultiInciEntryDetailData::Step(EDataBuf& scratch, bool forward) {
    return AsPair([&] { return MultiInciDetailData::Step(scratch, forward); });
}

} // namespace PlugInData
