/*
 * Gives the upgrade steps shared helpers over the record store: option records, which are single
 * incidents under one fixed cmper, longer word runs, and the rebuilding of a whole detail tag.
 * Helpers that change records in bulk read what they need before they delete or overwrite.
 */
#include "Mensor/File/UpgradeRecordEdits.h"

#include "Mensor/File/OtherMultiInci.h"

#include <algorithm>
#include <cstring>
#include <vector>

bool LoadOptionRecord(int16_t record, IncidentWords& words) {
    // Clearing first leaves zeros, not stale words, in a reused buffer when the record is missing.
    std::memset(words.w, 0, sizeof words.w);
    return LoadOtherInci(record, kOptionBlockCmper, 0, words.w);
}

void SaveOptionRecord(int16_t record, const IncidentWords& words) {
    SaveOtherInci(record, kOptionBlockCmper, 0, words.w);
}

bool OptionRecordExists(int16_t record) {
    return OtherInciExists(record, kOptionBlockCmper, 0);
}

void DeleteOptionRecord(int16_t record) {
    DeleteOtherCmper(record, kOptionBlockCmper);
}

void DeleteOtherCmper(int16_t tag, uint16_t cmper) {
    const int n = CountOtherIncis(tag, cmper);
    if (n > 0)
        DeleteOtherIncis(tag, cmper, 0, static_cast<int16_t>(n));
}

int32_t OptionLong(const int16_t* words) {
    // The casts to uint16_t stop a negative low word from spreading its sign: 1, 0x8000 gives
    // 98304.
    return static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(words[0])) << 16) |
                                static_cast<uint16_t>(words[1]));
}

void SetOptionLong(int16_t* words, int32_t value) {
    words[0] = static_cast<int16_t>(static_cast<uint32_t>(value) >> 16);
    words[1] = static_cast<int16_t>(static_cast<uint32_t>(value) & 0xFFFF);
}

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
    const int read = LoadOtherMultiInci(tag, cmper, 0, words, count * 2);
    // The store counts bytes, the caller words; a failed read gives 0 and leaves the buffer
    // zeroed.
    return read > 0 ? read / 2 : 0;
}

void SaveOtherWords(int16_t tag, uint16_t cmper, const int16_t* words, int count) {
    // Whole incidents: the words past count in the last one and the incidents after it stay as they are.
    const int n = (count + kOtherInciWords - 1) / kOtherInciWords;
    std::vector<int16_t> incidents(static_cast<size_t>(n * kOtherInciWords), 0);
    // Reading the old incidents first preserves the tail: saving 7 words with six to an incident
    // writes two incidents, and the last five words keep their stored values.
    LoadOtherIncis(tag, cmper, 0, static_cast<int16_t>(n), incidents.data());
    std::copy(words, words + count, incidents.begin());
    SaveOtherIncis(tag, cmper, 0, static_cast<int16_t>(n), incidents.data());
}

void WidenDetailRecords(int16_t tag,
                        const std::function<DetailWords(const eDetailKey& key, const int16_t* old)>& build) {
    struct Old {
        eDetailKey key;
        int16_t words[kDetailInciWords];
    };
    std::vector<Old> old;
    ForEachDetailIncident(tag, [&](const eDetailKey& key, const int16_t* words) {
        Old o{key, {}};
        std::memcpy(o.words, words, sizeof o.words);
        old.push_back(o);
        return false;
    });
    // From here on the old incidents exist only in the vector, so build must rely on the words it
    // is passed and not look them up under this tag.
    DeleteAllDetailsOfTag(tag);
    for (const Old& o : old) {
        const DetailWords record = build(o.key, o.words);
        if (record.empty())
            continue;
        // Every old incident becomes a record of its own under the same key, in the order walked.
        // Only whole incidents are written, so build should return a multiple of kDetailInciWords.
        AppendDetailIncis(tag, static_cast<uint16_t>(o.key.cmper1), static_cast<uint16_t>(o.key.cmper2),
                          static_cast<int16_t>(record.size() / kDetailInciWords), record.data());
    }
}
