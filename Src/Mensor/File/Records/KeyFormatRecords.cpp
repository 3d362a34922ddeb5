/*
 * Compares and deletes the records stored under a key format's id. Both functions walk the tag
 * lists of the header, so a tag added there is compared and deleted too.
 */
#include "Mensor/File/Records/KeyFormatRecords.h"

#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/OtherAccess.h"

#include <cstring>

// Counts are compared before contents, so a format with extra incidents differs even when the
// shared ones match; records that both lack count as equal.
bool KeyFormatsEqual(uint16_t a, uint16_t b) {
    for (int16_t tag : kKeyFormatOtherTags) {
        const int count = CountOtherIncis(tag, a);
        if (count != CountOtherIncis(tag, b))
            return false;
        for (int16_t i = 0; i < count; ++i) {
            unsigned char x[kOtherInciSize] = {}, y[kOtherInciSize] = {};
            if (!LoadOtherInci(tag, a, i, x) || !LoadOtherInci(tag, b, i, y) || std::memcmp(x, y, sizeof x) != 0)
                return false;
        }
    }
    // The tables are kept per clef slot, so each slot below kKeySigClefSlots is compared on its
    // own. The same octaves under another clef make the formats differ.
    for (int16_t tag : kKeyFormatDetailTags)
        for (uint16_t clef = 0; clef < kKeySigClefSlots; ++clef) {
            const int count = CountDetailIncis(tag, a, clef);
            if (count != CountDetailIncis(tag, b, clef))
                return false;
            for (int16_t i = 0; i < count; ++i) {
                unsigned char x[kDetailInciSize] = {}, y[kDetailInciSize] = {};
                if (!LoadDetailInci(tag, a, clef, i, x) || !LoadDetailInci(tag, b, clef, i, y) ||
                    std::memcmp(x, y, sizeof x) != 0)
                    return false;
            }
        }
    return true;
}

void DeleteKeyFormatRecords(uint16_t id) {
    for (int16_t tag : kKeyFormatOtherTags)
        DeleteOtherRecords(tag, id);
    // Every table of the format, whatever clef slot it names.
    for (int16_t tag : kKeyFormatDetailTags)
        DeleteAllDetailsOfCmp1(tag, id);
}
