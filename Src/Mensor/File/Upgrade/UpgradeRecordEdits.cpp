/*
 * Holds the shared record operations of the upgrade steps: option records loaded and saved as six
 * words, whole cmpers copied or deleted, runs of incidents treated as word arrays, and Details
 * records rebuilt at a new length. The option helpers all address incident 0 at the option cmper.
 * WidenDetailRecords walks a tag, gathers what the caller's build makes of each record and hands
 * it to ReplaceDetailRecord, which chooses between saving in place and deleting and appending.
 */
#include "Mensor/File/Upgrade/UpgradeRecordEdits.h"

#include "Mensor/File/Stores/OtherMultiInci.h"

#include <algorithm>
#include <cstring>
#include <vector>

bool LoadOptionRecord(int16_t record, IncidentWords& words) {
    // Zeroed first so that ForceOptionRecord can go on after a failed load and save a record whose
    // other words are 0.
    std::memset(words.w, 0, sizeof words.w);
    return LoadOtherInci(record, kOptionBlockCmper, 0, words.w);
}

void SaveOptionRecord(int16_t record, const IncidentWords& words) {
    SaveOtherInci(record, kOptionBlockCmper, 0, words.w);
}

bool OptionRecordExists(int16_t record) {
    return OtherInciExists(record, kOptionBlockCmper, 0);
}

bool EditOptionField(OptionField field, int16_t value) {
    return EditOptionRecord(field.record, [&](IncidentWords& words) { words[field] = value; });
}

void ForceOptionField(OptionField field, int16_t value) {
    ForceOptionRecord(field.record, [&](IncidentWords& words) { words[field] = value; });
}

void DeleteOptionRecord(int16_t record) {
    DeleteOtherCmper(record, kOptionBlockCmper);
}

void DeleteOtherCmper(int16_t tag, uint16_t cmper) {
    const int n = CountOtherIncis(tag, cmper);
    if (n > 0)
        DeleteOtherIncis(tag, cmper, 0, static_cast<int16_t>(n));
}

int AppendOtherCmperIncidents(int16_t fromTag, uint16_t from, int16_t toTag, uint16_t to) {
    const int n = CountOtherIncis(fromTag, from);
    if (n <= 0)
        return 0;
    // All incidents are held in memory before the first append, so the source is not being read
    // while the target grows.
    std::vector<int16_t> incidents(static_cast<size_t>(n * kOtherInciWords), 0);
    const int read = LoadOtherIncis(fromTag, from, 0, static_cast<int16_t>(n), incidents.data());
    if (read <= 0)
        return 0;
    AppendOtherIncis(toTag, to, static_cast<int16_t>(read), incidents.data());
    return read;
}

uint16_t OldDisplayBits(uint16_t flags) {
    // Bit 6 counts only when bit 7 is set as well: 0x1263 masks to 0x60 and gives 0x20, just as
    // 0x20 does. The default takes 0xA0, 0xC0 and 0xE0. The caller must merge the result into its
    // flags, as no other bit is passed through.
    switch (flags & 0x00E0) {
    case 0x00:
    case 0x40:
        return 0x10;
    case 0x20:
    case 0x60:
        return 0x20;
    case 0x80:
        return 0x40;
    default:
        return 0x50;
    }
}

int32_t OptionLong(const int16_t* words) {
    // The casts to uint16_t stop sign extension: words 1 and -1 give 0x0001FFFF, whereas a
    // sign-extended low word would overwrite the high half.
    return static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(words[0])) << 16) |
                                static_cast<uint16_t>(words[1]));
}

void SetOptionLong(int16_t* words, int32_t value) {
    words[0] = static_cast<int16_t>(static_cast<uint32_t>(value) >> 16);
    words[1] = static_cast<int16_t>(static_cast<uint32_t>(value) & 0xFFFF);
}

// The list is complete before it is returned, so a caller may save or delete records while going
// through it.
std::vector<uint16_t> OtherCmpersOf(int16_t tag) {
    std::vector<uint16_t> cmpers;
    eOtherKey key;
    key.tag = kNoTag;
    key.cmper = 0;
    while (NextOtherInci(key, tag))
        if (key.inci == 0)
            cmpers.push_back(static_cast<uint16_t>(key.cmper));
    return cmpers;
}

int LoadOtherWords(int16_t tag, uint16_t cmper, int16_t* words, int count) {
    std::memset(words, 0, sizeof(int16_t) * static_cast<size_t>(count));
    // The store counts in bytes here and the callers in words, hence the factor 2 on the way in
    // and out.
    const int read = LoadOtherMultiInci(tag, cmper, 0, words, count * 2);
    return read > 0 ? read / 2 : 0;
}

void SaveOtherWords(int16_t tag, uint16_t cmper, const int16_t* words, int count) {
    // Whole incidents: the words past count in the last one and the incidents after it stay as they are.
    const int n = (count + kOtherInciWords - 1) / kOtherInciWords;
    std::vector<int16_t> incidents(static_cast<size_t>(n * kOtherInciWords), 0);
    LoadOtherIncis(tag, cmper, 0, static_cast<int16_t>(n), incidents.data());
    std::copy(words, words + count, incidents.begin());
    SaveOtherIncis(tag, cmper, 0, static_cast<int16_t>(n), incidents.data());
}

namespace {

// Whether a rewrite of the record must go through a delete and an append to leave what a new record holds.
bool RecordHasPartLists(int16_t tag, uint16_t c1, uint16_t c2) {
    // While a part is current, every record takes the delete-and-append way, whatever its manager.
    if (GetCurrentPartId() != 0)
        return true;
    const auto* partial = dynamic_cast<const DetailCmperMapPartialSharedMgr*>(GetDetailRecMgr(tag));
    if (!partial)
        return false;
    const auto* unit = partial->Map().Find(DetailRecordFamily::Packed(c1, c2));
    // More than one list, or masks on the first, means that parts hold something of their own.
    return unit && (unit->GetSize() > 1 || (unit->PairOf(0) && unit->PairOf(0)->masks.GetSize() > 0));
}

} // namespace

void ReplaceDetailRecord(int16_t tag, uint16_t c1, uint16_t c2, int count, const int16_t* words, int n) {
    if (n > 0 && RecordHasPartLists(tag, c1, c2)) {
        DeleteDetailIncis(tag, c1, c2, 0, static_cast<int16_t>(count));
        AppendDetailIncis(tag, c1, c2, static_cast<int16_t>(n), words);
        return;
    }
    // The tail goes first: from 3 incidents to 1, incidents 1 and 2 are deleted and incident 0 is
    // saved over. With n = 0 this deletes the whole record, part lists or not.
    if (n < count)
        DeleteDetailIncis(tag, c1, c2, static_cast<int16_t>(n), static_cast<int16_t>(count - n));
    if (n > 0)
        SaveDetailIncis(tag, c1, c2, 0, static_cast<int16_t>(n), words);
}

void WidenDetailRecords(int16_t tag, const WidenBuild& build) {
    DetailWords old, record;
    eDetailKey key;
    key.tag = kNoTag;
    while (NextDetailInci(key, tag)) {
        const auto c1 = static_cast<uint16_t>(key.cmper1), c2 = static_cast<uint16_t>(key.cmper2);
        const int count = CountDetailIncis(tag, c1, c2);
        // The record is read in full before any build runs, because the replacement overwrites its
        // incidents.
        old.assign(static_cast<size_t>(count) * kDetailInciWords, 0);
        LoadDetailIncis(tag, c1, c2, 0, static_cast<int16_t>(count), old.data());
        record.clear();
        for (int i = 0; i < count; ++i) {
            key.inci = static_cast<int16_t>(i);
            build(key, old.data() + static_cast<size_t>(i) * kDetailInciWords, record);
        }
        // A build must append whole incidents, as the division drops any words left over.
        ReplaceDetailRecord(tag, c1, c2, count, record.data(), static_cast<int>(record.size() / kDetailInciWords));
        // On to the next record: the incidents just written are not read again.
        key.inci = kInciToEnd;
    }
}
