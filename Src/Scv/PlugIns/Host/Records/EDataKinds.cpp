/*
 * Carries out load, save, create, delete, exists and step for the database's record families by
 * turning a plug-in's key and buffer into calls on the document stores. CreateFamilyData picks a
 * storage class from the record code, and the explicit specialisations supply that class's
 * operations. The key words select the record, and Create and Step write back the key they arrive
 * at. The counted entry-attached kind reuses the Details run operations by rewriting its key
 * around them. The specialisations must stay ahead of CreateFamilyData, since C++ wants them
 * declared before a use that would instantiate them.
 */
#include "Scv/PlugIns/Host/Records/EDataKinds.h"

#include "Mensor/Edit/Entr/FrameDelete.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/EntryStore.h"
#include "Mensor/File/Stores/IncidentLists.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffStyle.h"
#include "Scv/PlugIns/Host/Records/RecordCodes.h"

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
// One bit may stand in more than one row, as 0x1000 does, so the search goes on after a match. The
// last row has both masks zero and ends the loop in MarkEntryDetailFlag; new rows go before it.
// Tag slots a row does not fill are zero, and the callers in this file pass only tags above zero.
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

// One incident of a family's record, kept in the object.
template <int16_t FamilyCode, int Size> class IncidentStorage : public FixedSizeEData {
public:
    // The base is built before record is, so it can do no more than note the address: the zero
    // initialiser runs afterwards and would wipe anything written there.
    IncidentStorage(int16_t tag, uint32_t version, const void* key)
        : FixedSizeEData(FamilyCode, tag, version, key, record, Size) {}

protected:
    uint8_t record[Size] = {};
};

class EntryStorage : public FixedSizeEData {
public:
    EntryStorage(uint32_t version, const void* key)
        : FixedSizeEData(Family::Entries, 0, version, key, &record, sizeof record) {}

protected:
    ENTRYREC record{};
};

// n consecutive incidents of one cmper (or cmper pair, or entry), record r at incidents r*n ... r*n + n - 1.
template <int16_t FamilyCode, int InciSize> class IncidentRunStorage : public DynamicBufEData {
public:
    // A count of zero or less gives an empty buffer, and the run operations then return false. The
    // last key word counts whole records, not incidents: with n = 3, record 2 stands for incidents
    // 6, 7 and 8.
    IncidentRunStorage(int16_t tag, int8_t n, uint32_t version, const void* key)
        : DynamicBufEData(FamilyCode, tag, version, key, n > 0 ? n * InciSize : 0), incidents(n) {}

protected:
    int16_t incidents;
};

class OtherRunStorage : public IncidentRunStorage<Family::Others, kOtherInciSize> {
public:
    using IncidentRunStorage::IncidentRunStorage;

protected:
    // Staff-style assignments are merged where one style follows itself.
    void Normalise() const;
};

using OtherIncident = IncidentStorage<Family::Others, kOtherInciSize>;
using DetailIncident = IncidentStorage<Family::Details, kDetailInciSize>;
using EntryDetailIncident = IncidentStorage<Family::EntryDetails, kDetailInciSize>;
using DetailRunStorage = IncidentRunStorage<Family::Details, kDetailInciSize>;
using MultiInciDetailData = SteppingEDataKind<DetailRunStorage>;

} // namespace

// Loads the entry, changes one bit and saves it for each row that holds the tag. A tag outside the
// table changes nothing, and an entry that cannot be loaded is passed over.
void MarkEntryDetailFlag(int16_t tag, int32_t entry, bool set) {
    for (const EntryFlagRow& row : kEntryFlagTable) {
        if (row.mask == 0 && row.mask2 == 0)
            break;
        if (!RowHolds(row, tag))
            continue;
        ENTRYREC record{};
        if (!LoadEntry(entry, record))
            continue;
        // Rows with a 32-bit mask act on flags, the others on wordC. Clearing uses the inverted
        // mask so that the other bits stay: 0x4080 with mask 0x80 becomes 0x4000.
        if (row.mask != 0)
            record.flags = set ? (record.flags | row.mask) : (record.flags & ~row.mask);
        else
            record.wordC = static_cast<int16_t>(set ? (record.wordC | row.mask2) : (record.wordC & ~row.mask2));
        SaveEntry(record);
    }
}

// ---- Others incidents.

template <> bool EDataKind<OtherIncident>::Load(EDataBuf& scratch) {
    // K(0) is the cmper and K(1) the incident. Others tags are tested against kNoTag, whereas
    // Details tags have to be above zero.
    return tag != kNoTag && LoadOtherInci(tag, Cmper(K(0)), K(1), scratch.data);
}

template <> bool EDataKind<OtherIncident>::Save(EDataBuf& scratch) {
    return tag != kNoTag && SaveOtherInci(tag, Cmper(K(0)), K(1), scratch.data);
}

template <> bool EDataKind<OtherIncident>::Delete() {
    return tag != kNoTag && DeleteOtherInci(tag, Cmper(K(0)), K(1));
}

template <> bool SteppingEDataKind<OtherIncident>::Exists() {
    return tag != kNoTag && OtherInciExists(tag, Cmper(K(0)), K(1));
}

template <> bool EDataKind<OtherIncident>::Create(EDataBuf& scratch, bool noData) {
    if (tag == kNoTag)
        return false;
    if (noData)
        std::memset(scratch.data, 0, static_cast<size_t>(scratch.count));
    // A cmper of -1 asks for a free number, looked for from 1 up, or from 0 for the instrument use
    // list. It is put in the key first because the append and insert below work under it, and the
    // caller learns it from there.
    if (K(0) == -1)
        SetK(0, static_cast<int16_t>(
                    GetFreeOtherCmper(tag, tag == OtherTag::InstrumentUseList ? 0 : 1, kHighestCmper, false)));
    // An index of -1 has every bit set and so takes this branch too. The key receives the result
    // even when the append fails, which leaves a negative index there.
    if (K(1) & kAppendBit) {
        const int inci = AppendOtherInci(tag, Cmper(K(0)), scratch.data);
        SetK(1, static_cast<int16_t>(inci));
        return inci >= 0;
    }
    return K(1) >= 0 && InsertOtherInci(tag, Cmper(K(0)), K(1), scratch.data);
}

// The search runs on a copy of the key, so a step that finds nothing leaves the key where it was.
// With a null buffer only the key moves; with a buffer, the key has moved even if the load then
// fails.
template <> bool SteppingEDataKind<OtherIncident>::Step(EDataBuf& scratch, bool forward) {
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

template <> bool EDataKind<DetailIncident>::Load(EDataBuf& scratch) {
    // Details are named by two cmpers, in K(0) and K(1), which puts the incident in K(2).
    return tag > 0 && LoadDetailInci(tag, Cmper(K(0)), Cmper(K(1)), K(2), scratch.data);
}

template <> bool EDataKind<DetailIncident>::Save(EDataBuf& scratch) {
    return tag > 0 && SaveDetailInci(tag, Cmper(K(0)), Cmper(K(1)), K(2), scratch.data);
}

template <> bool EDataKind<DetailIncident>::Delete() {
    return tag > 0 && DeleteDetailInci(tag, Cmper(K(0)), Cmper(K(1)), K(2));
}

template <> bool SteppingEDataKind<DetailIncident>::Exists() {
    return tag > 0 && DetailInciExists(tag, Cmper(K(0)), Cmper(K(1)), K(2));
}

template <> bool EDataKind<DetailIncident>::Create(EDataBuf& scratch, bool noData) {
    if (tag <= 0)
        return false;
    if (noData)
        std::memset(scratch.data, 0, static_cast<size_t>(scratch.count));
    // Each search for a free cmper takes the other one as given. K(0) is settled first, so the
    // second search is made under the new first cmper.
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

template <> bool SteppingEDataKind<DetailIncident>::Step(EDataBuf& scratch, bool forward) {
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

template <> bool EDataKind<EntryStorage>::Load(EDataBuf& scratch) {
    return LoadEntry(EntryNumber(), *static_cast<ENTRYREC*>(scratch.data));
}

template <> bool EDataKind<EntryStorage>::Save(EDataBuf& scratch) {
    // The store is given no separate number: the one inside the record decides which entry is
    // written, not the key.
    return SaveEntry(*static_cast<const ENTRYREC*>(scratch.data));
}

template <> bool SteppingEDataKind<EntryStorage>::Exists() {
    return EntryExists(EntryNumber());
}

template <> bool EDataKind<EntryStorage>::Delete() {
    const int32_t number = EntryNumber();
    // Loading into the object's own record serves as the test that the entry exists. Nothing has
    // been removed yet when it fails.
    if (!LoadEntry(number, record))
        return false;
    // Details and links are dealt with while the entry is still in the store; the entry itself
    // goes last.
    DeleteEntryDetails(number);
    UnlinkEntry(number);
    return DeleteEntry(number);
}

template <> bool EDataKind<EntryStorage>::Create(EDataBuf& scratch, bool noData) {
    int32_t number = 0;
    if (noData) {
        number = EnsureEntry(EntryNumber());
    } else {
        auto& made = *static_cast<ENTRYREC*>(scratch.data);
        // The key's number replaces the one in the caller's data, so a record copied from another
        // entry does not bring that entry's number along.
        made.number = EntryNumber();
        number = SaveOrCreateEntry(made);
    }
    // The store may settle on a number other than the one asked for, so the key takes over the
    // result. Zero means failure and lands in the key as well.
    SetEntryNumber(number);
    return number != 0;
}

template <> bool SteppingEDataKind<EntryStorage>::Step(EDataBuf& scratch, bool forward) {
    const int32_t number = forward ? GetNextEntryNumber(EntryNumber()) : GetPreviousEntryNumber(EntryNumber());
    if (number == 0)
        return false;
    SetEntryNumber(number);
    return !scratch.data || LoadEntry(number, *static_cast<ENTRYREC*>(scratch.data));
}

// ---- Details attached to entries.

template <> bool EDataKind<EntryDetailIncident>::Load(EDataBuf& scratch) {
    return tag > 0 && LoadEntryDetailInci(tag, EntryNumber(), K(2), scratch.data);
}

template <> bool EDataKind<EntryDetailIncident>::Save(EDataBuf& scratch) {
    return tag > 0 && SaveEntryDetailInci(tag, EntryNumber(), K(2), scratch.data);
}

template <> bool SteppingEDataKind<EntryDetailIncident>::Exists() {
    return tag > 0 && EntryDetailInciExists(tag, EntryNumber(), K(2));
}

template <> bool EDataKind<EntryDetailIncident>::Delete() {
    if (tag <= 0 || !DeleteEntryDetailInci(tag, EntryNumber(), K(2)))
        return false;
    // Counted after the delete, so the flag is cleared only when this tag has no incident left on
    // the entry.
    if (CountEntryDetailIncis(tag, EntryNumber()) == 0)
        MarkEntryDetailFlag(tag, EntryNumber(), false);
    return true;
}

template <> bool EDataKind<EntryDetailIncident>::Create(EDataBuf& scratch, bool noData) {
    if (tag <= 0)
        return false;
    if (noData)
        std::memset(scratch.data, 0, static_cast<size_t>(scratch.count));
    // This has to be counted before the insert, as afterwards there would be an incident in any
    // case. Later incidents of the same tag then spare the entry a needless load and save.
    const bool hadAny = CountEntryDetailIncis(tag, EntryNumber()) > 0;
    // Stays -1 when the insert fails or when a negative index comes without the append bit; this
    // one value then decides both the flag and the result.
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

template <> bool SteppingEDataKind<EntryDetailIncident>::Step(EDataBuf& scratch, bool forward) {
    if (tag <= 0)
        return false;
    const int32_t entry = EntryNumber();
    // The detail key wants a cmper pair, so the entry number is cut into its upper and lower 16
    // bits: entry 70000 gives 1 and 4464.
    eDetailKey walk(tag, static_cast<uint16_t>(entry >> 16), static_cast<uint16_t>(entry & 0xFFFF), CurrentPart(),
                    K(2));
    if (!(forward ? NextEntryDetailInciOf(walk, tag, entry) : PreviousEntryDetailInciOf(walk, tag, entry)))
        return false;
    SetEntryNumber(static_cast<int32_t>(static_cast<uint16_t>(walk.cmper1)) << 16 | static_cast<uint16_t>(walk.cmper2));
    SetK(2, walk.inci);
    return !scratch.data || LoadDetailInciByKey(walk, scratch.data);
}

// ---- n consecutive Others incidents.

void OtherRunStorage::Normalise() const {
    // Loading the list and saving it back works on the document, not on this object's buffer,
    // which keeps the bytes it was given. A list that does not load is left alone.
    if (tag != OtherTag::StaffStyleAssign)
        return;
    StaffStyleAssignList list;
    if (list.Load(K(0)))
        list.Save(K(0), false);
}

template <> bool EDataKind<OtherRunStorage>::Load(EDataBuf& scratch) {
    if (tag == kNoTag || incidents <= 0)
        return false;
    bool loaded = false;
    auto* bytes = static_cast<uint8_t*>(scratch.data);
    // Incident i of the record lies at byte i * kOtherInciSize, so the buffer must have room for
    // all n of them.
    for (int i = 0; i < incidents; ++i)
        loaded =
            LoadOtherInci(tag, Cmper(K(0)), static_cast<int16_t>(K(1) * incidents + i), bytes + i * kOtherInciSize);
    return loaded;
}

template <> bool EDataKind<OtherRunStorage>::Save(EDataBuf& scratch) {
    if (tag == kNoTag || incidents <= 0)
        return false;
    bool saved = false;
    const auto* bytes = static_cast<const uint8_t*>(scratch.data);
    for (int i = 0; i < incidents; ++i)
        saved = SaveOtherInci(tag, Cmper(K(0)), static_cast<int16_t>(K(1) * incidents + i), bytes + i * kOtherInciSize);
    // Runs once the whole record is written, so that the list is not rewritten while a record is
    // half stored.
    Normalise();
    return saved;
}

template <> bool SteppingEDataKind<OtherRunStorage>::Exists() {
    // A record counts as present when its first incident is; the rest of the run is not looked at.
    return tag != kNoTag && incidents > 0 && OtherInciExists(tag, Cmper(K(0)), static_cast<int16_t>(K(1) * incidents));
}

template <> bool EDataKind<OtherRunStorage>::Delete() {
    if (tag == kNoTag || incidents <= 0)
        return false;
    bool deleted = false;
    // Here the append bit stands for the whole list: the delete runs from incident 0 to the end of
    // the cmper. An index of -1 has the bit set and so has the same effect.
    if (K(1) & kAppendBit) {
        deleted = DeleteOtherIncis(tag, Cmper(K(0)), 0, kInciToEnd);
    } else {
        // The index does not advance with i. The loop counts on the following incidents moving
        // down into the gap, so that deleting the same place n times removes the run.
        for (int i = 0; i < incidents; ++i)
            deleted = DeleteOtherInci(tag, Cmper(K(0)), static_cast<int16_t>(K(1) * incidents));
    }
    Normalise();
    return deleted;
}

template <> bool EDataKind<OtherRunStorage>::Create(EDataBuf& scratch, bool noData) {
    if (tag == kNoTag || incidents <= 0)
        return false;
    if (noData)
        std::memset(scratch.data, 0, static_cast<size_t>(scratch.count));
    if (Cmper(K(0)) == kChooseNumber)
        SetK(0, static_cast<int16_t>(GetFreeOtherCmper(tag, 1, kHighestCmper, false)));
    bool made = false;
    if (K(1) & kAppendBit) {
        // The store answers with an incident index, but the key wants a record index: with n = 3,
        // a first incident of 6 becomes record 2. On failure K(1) keeps its old value.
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

template <> bool SteppingEDataKind<OtherRunStorage>::Step(EDataBuf& scratch, bool forward) {
    if (tag == kNoTag || incidents <= 0)
        return false;
    // Going n incidents on from the first one of a record reaches the first of the next. A
    // negative start is raised to -1, just before incident 0: with n = 3, record index -1 gives
    // -3, becomes -1, and three steps forward reach incident 2, which divides down to record 0.
    int16_t at = static_cast<int16_t>(K(1) * incidents);
    if (at < -1)
        at = -1;
    eOtherKey walk(tag, Cmper(K(0)), CurrentPart(), at);
    // All n steps must succeed; if one finds nothing, the key stays as it was.
    for (int i = 0; i < incidents; ++i)
        if (!(forward ? NextOtherInci(walk, tag) : PreviousOtherInci(walk, tag)))
            return false;
    SetK(0, walk.cmper);
    SetK(1, static_cast<int16_t>(walk.inci / incidents));
    // Load reads through the key, so the key is set first. It fetches the whole record, not just
    // the incident the walk ended on.
    return !scratch.data || Load(scratch);
}

// ---- n consecutive Details incidents.

template <> bool EDataKind<DetailRunStorage>::Load(EDataBuf& scratch) {
    // Buffer layout and numbering are those of the Others runs, with the record index in K(2).
    if (tag <= 0 || incidents <= 0)
        return false;
    bool loaded = false;
    auto* bytes = static_cast<uint8_t*>(scratch.data);
    for (int i = 0; i < incidents; ++i)
        loaded = LoadDetailInci(tag, Cmper(K(0)), Cmper(K(1)), static_cast<int16_t>(K(2) * incidents + i),
                                bytes + i * kDetailInciSize);
    return loaded;
}

template <> bool EDataKind<DetailRunStorage>::Save(EDataBuf& scratch) {
    if (tag <= 0 || incidents <= 0)
        return false;
    bool saved = false;
    const auto* bytes = static_cast<const uint8_t*>(scratch.data);
    for (int i = 0; i < incidents; ++i)
        saved = SaveDetailInci(tag, Cmper(K(0)), Cmper(K(1)), static_cast<int16_t>(K(2) * incidents + i),
                               bytes + i * kDetailInciSize);
    return saved;
}

template <> bool SteppingEDataKind<DetailRunStorage>::Exists() {
    return tag > 0 && incidents > 0 &&
           DetailInciExists(tag, Cmper(K(0)), Cmper(K(1)), static_cast<int16_t>(K(2) * incidents));
}

template <> bool EDataKind<DetailRunStorage>::Delete() {
    if (tag <= 0 || incidents <= 0)
        return false;
    bool deleted = false;
    for (int i = 0; i < incidents; ++i)
        deleted = DeleteDetailInci(tag, Cmper(K(0)), Cmper(K(1)), static_cast<int16_t>(K(2) * incidents));
    return deleted;
}

template <> bool EDataKind<DetailRunStorage>::Create(EDataBuf& scratch, bool noData) {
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
        // Leaves before K(2) is changed, so a failed append keeps the index the caller gave.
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

template <> bool SteppingEDataKind<DetailRunStorage>::Step(EDataBuf& scratch, bool forward) {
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

namespace {

// The key's entry number split into the cmper pair for the Details operations and joined again after them.
class EntryDetailRunStorage : public MultiInciDetailData {
public:
    using MultiInciDetailData::MultiInciDetailData;

protected:
    template <class Operation> bool AsPair(Operation operation);
};

} // namespace

// Runs one operation with the key in pair form. K(0) and K(1) are read again afterwards, so a pair
// changed by the operation comes back as the entry number. The join happens on failure too, which
// lets callers use EntryNumber() straight after.
template <class Operation> bool EntryDetailRunStorage::AsPair(Operation operation) {
    const int32_t entry = EntryNumber();
    SetK(0, static_cast<int16_t>(entry >> 16));
    SetK(1, static_cast<int16_t>(entry & 0xFFFF));
    const bool done = operation();
    // The unsigned casts matter when the lower half is 0x8000 or more. Entry 98304 splits into 1
    // and -32768, and joining the signed half directly would set all the upper bits.
    SetEntryNumber(static_cast<int32_t>(static_cast<uint16_t>(K(0))) << 16 | static_cast<uint16_t>(K(1)));
    return done;
}

template <> bool EDataKind<EntryDetailRunStorage>::Load(EDataBuf& scratch) {
    // The qualified name calls the Details run version directly. A plain Load would come back to
    // this function and recurse without end.
    return AsPair([&] { return MultiInciDetailData::Load(scratch); });
}

template <> bool EDataKind<EntryDetailRunStorage>::Save(EDataBuf& scratch) {
    const bool saved = AsPair([&] { return MultiInciDetailData::Save(scratch); });
    // Done after AsPair, when the key holds an entry number again. No count is taken first, so
    // each successful save writes the flag.
    if (saved)
        MarkEntryDetailFlag(tag, EntryNumber(), true);
    return saved;
}

template <> bool SteppingEDataKind<EntryDetailRunStorage>::Exists() {
    return AsPair([&] { return MultiInciDetailData::Exists(); });
}

template <> bool EDataKind<EntryDetailRunStorage>::Delete() {
    return AsPair([&] { return MultiInciDetailData::Delete(); });
}

template <> bool EDataKind<EntryDetailRunStorage>::Create(EDataBuf& scratch, bool noData) {
    const bool made = AsPair([&] { return MultiInciDetailData::Create(scratch, noData); });
    if (made)
        MarkEntryDetailFlag(tag, EntryNumber(), true);
    return made;
}

template <> bool SteppingEDataKind<EntryDetailRunStorage>::Step(EDataBuf& scratch, bool forward) {
    return AsPair([&] { return MultiInciDetailData::Step(scratch, forward); });
}

// The kinds by the names plug-ins know them by.
using OtherData = SteppingEDataKind<OtherIncident>;
using DetailData = SteppingEDataKind<DetailIncident>;
using EntryDetailData = SteppingEDataKind<EntryDetailIncident>;
using EntryData = SteppingEDataKind<EntryStorage>;
using MultiInciOtherData = SteppingEDataKind<OtherRunStorage>;
using MultiInciEntryDetailData = SteppingEDataKind<EntryDetailRunStorage>;

// Family codes are tried first, then the counted codes by their first character. The caller owns
// the object; a null pointer means that the code has no kind here.
std::unique_ptr<EData> CreateFamilyData(uint32_t code, uint32_t version, const void* key) {
    const uint16_t family = RecordCodeFamily(code);
    if (family == CodeFamily::ot)
        return std::make_unique<OtherData>(OthersTagOfCode(code), version, key);
    if (family == CodeFamily::ed)
        return std::make_unique<EntryDetailData>(DetailsTagOfCode(code), version, key);
    if (family == CodeFamily::et)
        return std::make_unique<EntryData>(version, key);
    if (family == CodeFamily::dt)
        return std::make_unique<DetailData>(DetailsTagOfCode(code), version, key);
    // The clef family's one code has a handler of its own; the family has no kind.
    if (family == CodeFamily::gb)
        return nullptr;
    // The other codes of the S families and the preference codes make nothing; neither does a code whose first
    // character is lower case.
    const char first = RecordCodeFirst(code);
    // The shift binds tighter than the mask, so this is the byte in bits 16 to 23: 0x00030000
    // gives 3. A byte of 128 or more turns negative in int8_t. Such a kind is still built, as is
    // one with count 0, but its operations return false.
    const auto count = static_cast<int8_t>(code >> 16 & 0xFF);
    if (first == 'O')
        return std::make_unique<MultiInciOtherData>(OthersTagOfCode(code), count, version, key);
    if (first == 'D')
        return std::make_unique<MultiInciDetailData>(DetailsTagOfCode(code), count, version, key);
    if (first == 'E')
        return std::make_unique<MultiInciEntryDetailData>(DetailsTagOfCode(code), count, version, key);
    return nullptr;
}

} // namespace PlugInData
