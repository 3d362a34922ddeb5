#include "Mensor/File/UpgradeRecordEdits.h"

#include <cstring>

bool LoadOptionRecord(int16_t record, IncidentWords& words) {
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
