/*
 * Turns the 16-byte records of older files into incidents of the current layout, one per Store
 * call. Store sends each record to the Others or Details path chosen at construction; there it is
 * checked for the end and for a missing tag, brought to native byte order and numeric tags,
 * filtered, and appended. Once the end record is seen, further calls accept records without
 * storing them.
 */
#include "Mensor/File/Transport/OlderRecords.h"

#include "Mensor/File/Stores/DetailTransfer.h"
#include "Mensor/File/Stores/OtherBlocks.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Util/MensorErrors.h"

#include <algorithm>
#include <cstring>

namespace {

// Tags whose older records are not kept: the scratch and file-only records of those layouts.
bool IsSkippedOlderOtherTag(int16_t tag) {
    constexpr int16_t kLastSkippedLowTag = 14;
    constexpr int16_t kSkipped[] = {157, 287, 296, 320};
    // There is no lower bound, so zero and negative tags are skipped as well.
    return tag <= kLastSkippedLowTag || std::find(std::begin(kSkipped), std::end(kSkipped), tag) != std::end(kSkipped);
}
bool IsSkippedOlderDetailTag(int16_t tag) {
    constexpr int16_t kLastSkippedDetailTag = 1006;
    return tag == kNoTag || (tag >= kFirstDetailTag && tag <= kLastSkippedDetailTag);
}

// A Details tag word with its top bit set is no code: bits 13-12 choose the baseline tag and the low 12 bits are
// the incident's word 2; bits 13-12 both set make the record empty.
constexpr uint16_t kPackedTagBit = 0x8000;
constexpr int kPackedValueWord = 2;
int16_t PackedDetailTag(uint16_t word) {
    switch ((word >> 12) & 3) {
    case 0:
        return DetailTag::VerseBaseline;
    case 1:
        return DetailTag::ChorusBaseline;
    case 2:
        return DetailTag::SectionBaseline;
    default:
        return kNoTag;
    }
}

constexpr int16_t kEndMarker = -1;

int16_t Swapped(int16_t v) {
    return static_cast<int16_t>(__builtin_bswap16(static_cast<uint16_t>(v)));
}

} // namespace

OlderRecordStorer::OlderRecordStorer(bool details, bool swap, uint32_t version, bool stopAtEnd)
    : details(details), swap(swap), version(version), stopAtEnd(stopAtEnd) {
    // The incident positions that the swap counts restart with every section.
    ResetOtherSwapMemory();
    // Both families are reset whichever one this storer handles, so a storer should be made at the
    // start of its section and not midway through one.
    ResetDetailSwapMemory();
}

int OlderRecordStorer::Store(const uint8_t* record) {
    if (ended)
        return 0;
    return details ? StoreDetail(record) : StoreOther(record);
}

int OlderRecordStorer::StoreOther(const uint8_t* bytes) {
    OtherRecPre2007 record;
    std::memcpy(&record, bytes, sizeof record);
    // Tested before any swapping, which works because -1, like the 0 tested next, reads the same
    // in either byte order.
    if (stopAtEnd && record.cmper == kEndMarker && record.tag == kEndMarker) {
        ended = true;
        return 0;
    }
    if (record.tag == 0)
        return kOlderRecordUntagged;
    if (swap)
        SwapOlderOtherRecord(record, static_cast<int32_t>(version), static_cast<int32_t>(version));
    else
        record.tag = OldToNewOtherTag(record.tag);
    // Compares numeric tags, so it has to follow the conversion. A skipped record answers 0, the
    // same as a stored one.
    if (IsSkippedOlderOtherTag(record.tag))
        return 0;
    return AppendOtherInciRecord(record, static_cast<int32_t>(version)) < 0 ? MensorError::RecordRefused : 0;
}

int OlderRecordStorer::StoreDetail(const uint8_t* bytes) {
    DetailRecPre2007 record;
    std::memcpy(&record, bytes, sizeof record);
    if (stopAtEnd && record.cmper1 == kEndMarker && record.cmper2 == kEndMarker && record.tag == kEndMarker) {
        ended = true;
        return 0;
    }
    if (record.tag == 0)
        return kOlderRecordUntagged;
    // The packed bit must be tested in native order; in a foreign-order file it sits in the other
    // byte of the word.
    const uint16_t word = static_cast<uint16_t>(swap ? Swapped(record.tag) : record.tag);
    // Example: 0x9005 has the top bit set and bits 13-12 equal to 1, so it becomes a
    // ChorusBaseline record with 5 in word 2. 0xFFFF has both bits set and is dropped.
    if (word & kPackedTagBit) {
        if (swap) {
            record.cmper1 = Swapped(record.cmper1);
            record.cmper2 = Swapped(record.cmper2);
            for (int16_t& w : record.inci)
                w = Swapped(w);
        }
        record.tag = PackedDetailTag(word);
        if (record.tag == kNoTag)
            return 0;
        // Set after the swap loop, because word is already in native order and would be turned
        // round again.
        record.inci[kPackedValueWord] = static_cast<int16_t>(word & 0x0FFF);
    } else if (swap) {
        SwapOlderDetailRecord(record, static_cast<int32_t>(version), static_cast<int32_t>(version));
    } else {
        record.tag = OldToNewDetailTag(record.tag);
    }
    if (IsSkippedOlderDetailTag(record.tag))
        return 0;
    return AppendDetailInciRecord(record, static_cast<int32_t>(version)) < 0 ? MensorError::RecordRefused : 0;
}
