/*
 * Decides which bytes of an incident form 16-bit and 32-bit values and reverses them when the byte
 * order differs. The two lookup functions pick a constant layout from the tag, the incident index
 * and the file version, and for Others records also from the cmper. SwapIncidentFields then walks
 * that layout over the bytes and an optional mask. The layouts are constants returned by pointer,
 * so callers share them and own nothing.
 */
#include "Mensor/File/FieldLayout.h"

#include "Mensor/File/RecordTags.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>

namespace FieldLayouts {
// The layouts from here to W4B4 describe 12-byte incidents; here six words of 2 bytes.
constexpr FIELDLAYOUT OtherDefault = {6, {kFieldWord, kFieldWord, kFieldWord, kFieldWord, kFieldWord, kFieldWord}};
constexpr FIELDLAYOUT OtherOwnRoutine = {1, {kFieldOwnRoutine}};
// The first code is already kFieldEnd, so the swap stops at once and all 12 bytes keep their
// order, despite the count of 12.
constexpr FIELDLAYOUT OtherString12 = {12, {kFieldEnd}};
// In these names L is a 4-byte value, W a 2-byte value, B a single byte and S a run of bytes that
// is not reversed. LLWW covers 4 + 4 + 2 + 2 = 12 bytes.
constexpr FIELDLAYOUT LLWW = {4, {kFieldLong, kFieldLong, kFieldWord, kFieldWord}};
constexpr FIELDLAYOUT LLL = {3, {kFieldLong, kFieldLong, kFieldLong}};
constexpr FIELDLAYOUT WWWLW = {5, {kFieldWord, kFieldWord, kFieldWord, kFieldLong, kFieldWord}};
constexpr FIELDLAYOUT LWWWW = {5, {kFieldLong, kFieldWord, kFieldWord, kFieldWord, kFieldWord}};
constexpr FIELDLAYOUT WLLW = {4, {kFieldWord, kFieldLong, kFieldLong, kFieldWord}};
constexpr FIELDLAYOUT BigEndian6 = {6,
                                    {kFieldWordHighFirst, kFieldWordHighFirst, kFieldWordHighFirst, kFieldWordHighFirst,
                                     kFieldWordHighFirst, kFieldWordHighFirst}};
constexpr FIELDLAYOUT W4L = {5, {kFieldWord, kFieldWord, kFieldWord, kFieldWord, kFieldLong}};
constexpr FIELDLAYOUT W5S2 = {6, {kFieldWord, kFieldWord, kFieldWord, kFieldWord, kFieldWord, kFieldTwoBytes}};
// The ten bytes are passed over, and the word at offset 10 is still reversed.
constexpr FIELDLAYOUT S10W = {2, {kFieldTenBytes, kFieldWord}};
constexpr FIELDLAYOUT WLWL = {4, {kFieldWord, kFieldLong, kFieldWord, kFieldLong}};
constexpr FIELDLAYOUT WWB8 = {10,
                              {kFieldWord, kFieldWord, kFieldByte, kFieldByte, kFieldByte, kFieldByte, kFieldByte,
                               kFieldByte, kFieldByte, kFieldByte}};
constexpr FIELDLAYOUT B12 = {12,
                             {kFieldByte, kFieldByte, kFieldByte, kFieldByte, kFieldByte, kFieldByte, kFieldByte,
                              kFieldByte, kFieldByte, kFieldByte, kFieldByte, kFieldByte}};
constexpr FIELDLAYOUT LLS2S2 = {4, {kFieldLong, kFieldLong, kFieldTwoBytes, kFieldTwoBytes}};
constexpr FIELDLAYOUT LB8 = {
    9, {kFieldLong, kFieldByte, kFieldByte, kFieldByte, kFieldByte, kFieldByte, kFieldByte, kFieldByte, kFieldByte}};
constexpr FIELDLAYOUT W4B4 = {
    8, {kFieldWord, kFieldWord, kFieldWord, kFieldWord, kFieldByte, kFieldByte, kFieldByte, kFieldByte}};
// Details incidents take 10 bytes, so this and the D layouts below add up to 10; DWLWW is 2 + 4 +
// 2 + 2.
constexpr FIELDLAYOUT DetailDefault = {5, {kFieldWord, kFieldWord, kFieldWord, kFieldWord, kFieldWord}};
constexpr FIELDLAYOUT DWLWW = {4, {kFieldWord, kFieldLong, kFieldWord, kFieldWord}};
constexpr FIELDLAYOUT DLWWW = {4, {kFieldLong, kFieldWord, kFieldWord, kFieldWord}};
constexpr FIELDLAYOUT DWB8 = {
    9, {kFieldWord, kFieldByte, kFieldByte, kFieldByte, kFieldByte, kFieldByte, kFieldByte, kFieldByte, kFieldByte}};
constexpr FIELDLAYOUT DB10 = {10,
                              {kFieldByte, kFieldByte, kFieldByte, kFieldByte, kFieldByte, kFieldByte, kFieldByte,
                               kFieldByte, kFieldByte, kFieldByte}};
constexpr FIELDLAYOUT DLWL = {3, {kFieldLong, kFieldWord, kFieldLong}};
constexpr FIELDLAYOUT DLLW = {3, {kFieldLong, kFieldLong, kFieldWord}};
} // namespace FieldLayouts

const FIELDLAYOUT* GetDetailFieldLayout(int16_t tag, int16_t index, int32_t version1, int32_t) {
    using namespace FieldLayouts;
    // Compared as unsigned, so a version with its top bit set counts as late rather than negative.
    const uint32_t v = static_cast<uint32_t>(version1);
    const int i = index;
    if (tag < 0) // a tag written with a number sign in old files
        return &DLWWW;
    if ((tag >= 1010 && tag <= 1018) || tag == 1045 || tag == 1054 || (tag >= 1091 && tag <= 1099))
        return &DLWWW;
    switch (tag) {
    case 1020:
        return &DWLWW;
    case 1034:
    case 1035:
        return &DWB8;
    case 1046:
    case 1061:
        return v >= 0x3000000 ? &DB10 : &DetailDefault;
    case 1100:
        // Incidents 0 and 3 hold one long, 1 and 2 hold two, and from 4 on there are only words.
        return i == 0 || i == 3 ? &DLWWW : i == 1 || i == 2 ? &DLLW : &DetailDefault;
    case 1101:
        return &DLWL;
    case 1104:
        // From this version on, every third incident (2, 5, 8 and so on) begins with a long.
        return v >= 0xF000000 && i % 3 == 2 ? &DLWWW : &DetailDefault;
    default:
        return &DetailDefault;
    }
}

const FIELDLAYOUT* GetOtherFieldLayout(int16_t tag, uint16_t cmper, int16_t index, int32_t version1, int32_t version2) {
    using namespace FieldLayouts;
    // Tested before the switch, so a tag marked this way in the table gets no layout from the
    // cases below.
    const RecordTagRow* row = FindOtherTagRow(tag);
    if (row && row->layout == FieldLayoutKind::OwnRoutine)
        return &OtherOwnRoutine;
    const uint32_t v = static_cast<uint32_t>(version1);
    const uint32_t r = static_cast<uint32_t>(version2);
    const int i = index;
    // Incidents 3 to 5 are fixed here; the layout passed in applies to all other incidents,
    // including 0 to 2.
    auto controlled = [&](const FIELDLAYOUT* from3) -> const FIELDLAYOUT* {
        // Incidents 3-7 of the staff records and staff styles.
        switch (i) {
        case 3:
            return &LLWW;
        case 4:
        case 5:
            return &LLL;
        default:
            return from3;
        }
    };
    switch (tag) {
    case 91:
    case 187:
        return i == 0 ? &LLWW : &OtherDefault;
    case 118:
    case 146:
    case 240:
        return &LLWW;
    case 122:
        return &LWWWW;
    case 145:
    case 153:
    case 266:
        return &WWWLW;
    case 138:
    case 284:
    case 293:
    case 317:
        return &W4L;
    case 161:
    case 213:
    case 215:
    case 264:
    case 265:
    case 315:
        return &LLL;
    case 139:
    case 225:
    case 249:
    case 254:
    case 257:
    case 271:
    case 285:
    case 294:
    case 303:
    case 308:
    case 318:
        return &OtherString12;
    case 137:
    case 283:
    case 286:
    case 295:
    case 319:
        return i == 0 ? &WWB8 : &B12;
    case 123:
        // In older files only incidents 0 to 3 are raw bytes; incident 4 and later are words there
        // too.
        return v < 0x1100003F && i <= 3 ? &OtherString12 : &OtherDefault;
    case 131:
        return v < 0x11000257 ? &OtherString12 : &OtherDefault;
    case 144:
        return v < 0x3200208 || i > 0 ? &OtherString12 : &OtherDefault;
    case 71:
    case 314:
        return i > 0 ? &OtherString12 : &OtherDefault;
    case 148:
        // Records repeat in groups of 17 incidents: 0, 17, 34 and so on are words, and the 16
        // after each are raw bytes.
        return i % 17 != 0 ? &OtherString12 : &OtherDefault;
    case 149:
        // The one choice that depends on version2. Incidents 1 to 4 stay OtherString12 even when
        // it applies.
        if (r >= 0xA010303 && i > 4)
            return &B12;
        return i > 0 ? &OtherString12 : &OtherDefault;
    case 151:
        return i > 6 ? &OtherString12 : &OtherDefault;
    case 159:
    case 184:
        if (v < 0x3300002)
            return &OtherDefault;
        // From 0x5000003 on, the layouts alternate: even incidents are W4L, odd ones WLWL. Before
        // that, all are W4L.
        return v >= 0x5000003 && i % 2 == 1 ? &WLWL : &W4L;
    case 186:
        if (v <= 0x3000305)
            return &BigEndian6;
        return v < 0x1100023C ? &OtherString12 : &OtherDefault;
    case 189:
        return v < 0xC00020A ? &WLLW : &OtherDefault;
    case 205:
    case 246:
        return v < 0x11000239 ? &OtherString12 : &OtherDefault;
    case 219:
        return cmper >= 3 && cmper <= 6 ? &OtherString12 : &OtherDefault;
    case 231:
        if (v < 0x8000002)
            return &OtherDefault;
        return controlled(i == 6 ? &W4B4 : i == 7 ? &B12 : &OtherDefault);
    case 232:
        // The version tests run from newest to oldest, so the first match wins. Incident 7 shows
        // the difference: B12 from 0x1100000C, words from 0xF000217, and raw bytes from 0x8000002.
        if (v >= 0x1100000C)
            return controlled(i == 6 ? &W4B4 : i == 7 ? &B12 : i > 8 ? &OtherString12 : &OtherDefault);
        if (v >= 0xF000217)
            return controlled(i > 7 ? &OtherString12 : &OtherDefault);
        if (v >= 0x8000002)
            return controlled(i >= 7 ? &OtherString12 : &OtherDefault);
        return i > 3 ? &OtherString12 : &OtherDefault;
    case 233:
        return i % 2 == 1 ? &WLWL : &OtherDefault;
    case 235:
    case 241:
        // The number of leading word incidents grows with the version: one before 0x9000000, three
        // before 0x11000241, and all of them after that.
        if (v < 0x9000000)
            return i > 0 ? &OtherString12 : &OtherDefault;
        return v < 0x11000241 && i >= 3 ? &OtherString12 : &OtherDefault;
    case 276:
        // Later versions of this tag share the layouts of tag 275, hence the fall through.
        if (v < 0xC000000)
            return &OtherDefault;
        [[fallthrough]];
    case 275:
        return i == 0 && cmper <= 8 ? &LB8 : &B12;
    case 277:
    case 278:
        // Incident 0 is three longs, incident 1 two longs and two unreversed byte pairs, and the
        // rest are raw bytes.
        return i == 0 ? &LLL : i == 1 ? &LLS2S2 : &OtherString12;
    case 302:
        return v < 0x11000242 ? &OtherString12 : &OtherDefault;
    default:
        return &OtherDefault;
    }
}

namespace {
void SwapInt32(void* p) {
    auto* b = static_cast<unsigned char*>(p);
    std::swap(b[0], b[3]);
    std::swap(b[1], b[2]);
}
// Reverses consecutive values of the given widths in bytes.
void SwapWidths(void* record, std::initializer_list<int> widths) {
    auto* at = static_cast<unsigned char*>(record);
    for (int width : widths) {
        std::reverse(at, at + width);
        at += width;
    }
}
} // namespace

void SwapSixWords(void* record) {
    SwapWidths(record, {2, 2, 2, 2, 2, 2});
}

void SwapTwoLongsTwoWords(void* record) {
    SwapWidths(record, {4, 4, 2, 2});
}

void SwapFiveWords(void* record) {
    SwapWidths(record, {2, 2, 2, 2, 2});
}

// Returns false only when the layout calls for the record's own routine, which the caller must
// then run. A null layout counts as done, with nothing changed.
bool SwapIncidentFields(const FIELDLAYOUT* layout, int size, unsigned char* bytes, unsigned char* mask) {
    if (!layout)
        return true;
    int offset = 0;
    for (int k = 0; k < layout->count && k < static_cast<int>(std::size(layout->kinds)); ++k) {
        int32_t code = layout->kinds[k];
        if (code == kFieldOwnRoutine)
            return false;
        int width = code == kFieldByte       ? 1
                    : code == kFieldWord     ? 2
                    : code == kFieldLong     ? 4
                    : code == kFieldTwoBytes ? 2
                    : code == kFieldTenBytes ? 10
                                             : 0;
        // An end code, or a field that would cross the incident's end, stops the walk. Six words
        // over a size of 10 swap five and stop at 10 + 2 > 10.
        if (width == 0 || offset + width > size)
            break;
        if (code == kFieldWord || code == kFieldLong) {
            auto swap = code == kFieldWord ? SwapInt16 : SwapInt32;
            swap(bytes + offset);
            // The mask bytes move exactly as the value bytes do, so each still covers the same
            // part of its value.
            if (mask)
                swap(mask + offset);
        }
        // Fields that are not reversed still advance the offset, which keeps later words and longs
        // in place.
        offset += width;
    }
    return true;
}
