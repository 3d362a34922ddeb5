/*
 * Repacks words 9 and 10 of staff-group records in two steps, each loading a group whole, changing
 * it in memory and saving it back. The flag step moves bits from word 9 into word 10; the field
 * step then rearranges word 10 and derives the low bits of word 9 from it.
 */
#include "Mensor/File/UpgradeGroupRecords.h"

#include "Mensor/File/UpgradeDriver.h"
#include "Mensor/File/UpgradeRecordEdits.h"

namespace {

constexpr int kGroupWords = 20;
constexpr int kGroupIncis = kGroupWords / kDetailInciWords;

// Every group record (of one instrument-use list, or of all with list -1), changed and saved whole.
template <typename Change> void ForEachGroup(int32_t list, Change&& change) {
    eDetailKey key;
    key.tag = kNoTag;
    while (NextDetailInci(key, DetailTag::StaffGroup)) {
        if (key.inci != 0 || (list >= 0 && key.cmper1 != list))
            continue;
        const auto c1 = static_cast<uint16_t>(key.cmper1), c2 = static_cast<uint16_t>(key.cmper2);
        int16_t w[kGroupWords] = {};
        const int n = LoadDetailIncis(DetailTag::StaffGroup, c1, c2, 0, kGroupIncis, w);
        if (n <= 0)
            continue;
        change(w);
        // Saves as many incidents as were loaded, so a short record is not lengthened and changes
        // to words beyond its end are lost.
        SaveDetailIncis(DetailTag::StaffGroup, c1, c2, 0, static_cast<int16_t>(n), w);
    }
}

// A three-bit field as two bits: 0, 1, and 2 for 2 or 3; larger values leave the bits as they are.
uint16_t WithTwoBitField(uint16_t word, int shift, int value) {
    if (value > 3)
        return word;
    const int two = value >= 2 ? 2 : value;
    return static_cast<uint16_t>((word & ~(3u << shift)) | (two << shift));
}

} // namespace

void UpgradeGroupFlagWords(int16_t& word9, int16_t& word10) {
    auto w9 = static_cast<uint16_t>(word9);
    // Word 10 is built from word 9 alone and its former content is discarded, so running this
    // after UpgradeGroupFieldWords would wipe that result. Example: word 9 = 0x2A gives word 10 =
    // 0x1120 and leaves word 9 at 0.
    uint16_t w10 = (w9 & 6) == 2 ? 0x100 : (w9 & 6) == 4 ? 0x200 : 0;
    w9 &= static_cast<uint16_t>(~6u);
    if (w9 & 0x8) {
        w10 |= 0x1000;
        w9 &= static_cast<uint16_t>(~0x8u);
    }
    w10 |= w9 & 0xF0;
    w9 &= static_cast<uint16_t>(~0xF0u);
    word9 = static_cast<int16_t>(w9);
    word10 = static_cast<int16_t>(w10);
}

void UpgradeGroupFieldWords(int16_t& word9, int16_t& word10) {
    const auto a = static_cast<uint16_t>(word10);
    // Bits 4-9 move up by two and bits 12-15 stay: 0x1120 becomes 0x1480.
    const auto w10 = static_cast<uint16_t>(((a & 0x3F0) << 2) | (((a >> 2) & 3) << 1) | (a & 0xF000) | (a & 3));
    auto w9 = static_cast<uint16_t>(word9);
    w9 = WithTwoBitField(w9, 0, w10 & 7);
    w9 = WithTwoBitField(w9, 2, (w10 >> 3) & 7);
    word9 = static_cast<int16_t>(w9);
    word10 = static_cast<int16_t>(w10);
}

void UpgradeGroupSpecFlags() {
    AdvanceUpgradeProgress();
    ForEachGroup(0, [](int16_t* w) { UpgradeGroupFlagWords(w[9], w[10]); });
}

void UpgradeGroupSpecFields() {
    AdvanceUpgradeProgress();
    ForEachGroup(-1, [](int16_t* w) {
        w[14] = 0;
        UpgradeGroupFieldWords(w[9], w[10]);
    });
}
