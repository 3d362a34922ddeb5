/*
 * Picks the field layout of one stored record from its tag, its index and the data version, and
 * reverses the byte order of the fields that layout names. The two lookup functions return
 * pointers to constant tables, or whatever a details manager supplies, and SwapIncidentFields
 * walks such a table over the record's bytes. Its false result means the table holds no fields to
 * walk because the record kind has a swap routine of its own. The Swap functions with fixed shapes
 * do the same work for callers that already know the shape and need no table.
 */
#include "Mensor/File/Stores/FieldLayout.h"

#include "Mensor/File/Stores/DatabaseClassMgr.h"
#include "Mensor/File/Stores/RecordTags.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>

namespace FieldLayouts {
// The layouts from here to W4B4 that spell out their fields add up to 12 bytes, as in LLWW: 4 + 4
// + 2 + 2. A new one must keep that sum, since each field's offset comes from the widths before
// it.
constexpr FIELDLAYOUT OtherDefault = {6, {kFieldWord, kFieldWord, kFieldWord, kFieldWord, kFieldWord, kFieldWord}};
// A marker rather than a description: its single code makes SwapIncidentFields return false before
// it touches a byte.
constexpr FIELDLAYOUT OtherOwnRoutine = {1, {kFieldOwnRoutine}};
// Text has no byte order, so the list ends at once: the walk stops on the first code, whatever the
// count says, and the 12 bytes stay as they are.
constexpr FIELDLAYOUT OtherString12 = {12, {kFieldEnd}};
constexpr FIELDLAYOUT LLWW = {4, {kFieldLong, kFieldLong, kFieldWord, kFieldWord}};
constexpr FIELDLAYOUT LLL = {3, {kFieldLong, kFieldLong, kFieldLong}};
constexpr FIELDLAYOUT WWWLW = {5, {kFieldWord, kFieldWord, kFieldWord, kFieldLong, kFieldWord}};
constexpr FIELDLAYOUT LWWWW = {5, {kFieldLong, kFieldWord, kFieldWord, kFieldWord, kFieldWord}};
constexpr FIELDLAYOUT WLLW = {4, {kFieldWord, kFieldLong, kFieldLong, kFieldWord}};
// SwapIncidentFields gives this code no width and stops at the first field, so these words keep
// their stored order, while FieldWidth still reports 2 bytes for each.
constexpr FIELDLAYOUT BigEndian6 = {6,
                                    {kFieldWordHighFirst, kFieldWordHighFirst, kFieldWordHighFirst, kFieldWordHighFirst,
                                     kFieldWordHighFirst, kFieldWordHighFirst}};
constexpr FIELDLAYOUT W4L = {5, {kFieldWord, kFieldWord, kFieldWord, kFieldWord, kFieldLong}};
// The last two bytes are stepped over as a pair and not reversed, unlike a word of the same width.
constexpr FIELDLAYOUT W5S2 = {6, {kFieldWord, kFieldWord, kFieldWord, kFieldWord, kFieldWord, kFieldTwoBytes}};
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
// From here on the layouts are for details, whose fields add up to 10 bytes, as in DLWWW: 4 + 2 +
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

// The table has static lifetime, so the pointer stays valid and must not be freed.
const FIELDLAYOUT* DefaultDetailFieldLayout() {
    return &FieldLayouts::DetailDefault;
}

const FIELDLAYOUT* GetDetailFieldLayout(int16_t tag, int16_t index, int32_t version1, int32_t version2) {
    using namespace FieldLayouts;
    // A details manager registered for the tag has the final say, and the tag rules below serve
    // only when the cast gives null.
    if (const auto* manager = dynamic_cast<const DetailsMgr*>(&GetDatabaseClassMgr(tag)))
        return manager->GetFieldLayout(index, version1, version2);
    // Compared as unsigned, so a version with its top bit set counts as a very high one and not as
    // a negative one.
    const uint32_t v = static_cast<uint32_t>(version1);
    const int i = index;
    if (tag < 0) // a tag written with a number sign in old files
        return &DLWWW;
    if ((tag >= DetailTag::ChordBaseline && tag <= DetailTag::TagTB) || tag == DetailTag::TagHH ||
        tag == DetailTag::MidiExpression || (tag >= DetailTag::SystemChordBaseline && tag <= DetailTag::TagTb))
        return &DLWWW;
    switch (tag) {
    case DetailTag::BeamStartList:
        return &DWLWW;
    case DetailTag::ChordLookup:
    case DetailTag::Taggt:
        return &DWB8;
    case DetailTag::KeySymbolList:
    case DetailTag::TagsB:
        return v >= 0x3000000 ? &DB10 : &DetailDefault;
    case DetailTag::TranscriptionEntry:
        return i == 0 || i == 3 ? &DLWWW : i == 1 || i == 2 ? &DLLW : &DetailDefault;
    case DetailTag::Transcription:
        return &DLWL;
    // From this version on, the third incident of each group of three (2, 5, 8 and so on) begins
    // with a long.
    case DetailTag::ChordAssign:
        return v >= 0xF000000 && i % 3 == 2 ? &DLWWW : &DetailDefault;
    default:
        return &DetailDefault;
    }
}

const FIELDLAYOUT* GetOtherFieldLayout(int16_t tag, uint16_t cmper, int16_t index, int32_t version1, int32_t version2) {
    using namespace FieldLayouts;
    const uint32_t v = static_cast<uint32_t>(version1);
    // Measure-number regions have a swap routine of their own since data version 0xF000211; the layout of the
    // versions before it is a field layout.
    if (tag == OtherTag::MeasNumbRegion && v < 0xF000211) {
        if (v < 0x3600104)
            return &OtherDefault;
        return index == 1 ? &W5S2 : index >= 2 && index <= 4 ? &OtherString12 : index == 5 ? &S10W : &OtherDefault;
    }
    // A tag without a row is no error: it goes on to the switch and ends at the six-word default
    // unless a case names it.
    const RecordTagRow* row = FindOtherTagRow(tag);
    if (row && row->layout == FieldLayoutKind::OwnRoutine)
        return &OtherOwnRoutine;
    // The second version matters only to the FretInstrument case; the other cases go by the first.
    const uint32_t r = static_cast<uint32_t>(version2);
    const int i = index;
    // Only incidents 3, 4 and 5 are settled here. For the rest, 6 and 7 included, the layout
    // passed in by the caller is returned.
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
    case OtherTag::OptionBlock77:
    case OtherTag::PageSpec:
        return i == 0 ? &LLWW : &OtherDefault;
    case OtherTag::OssiaBounds:
    case OtherTag::Frame:
    case OtherTag::TempoChange:
        return &LLWW;
    case OtherTag::BeatChart:
        return &LWWWW;
    case OtherTag::FrameAttributes:
    case OtherTag::SystemResize:
    case OtherTag::TagTM:
        return &WWWLW;
    case OtherTag::GraphicFileDesc:
    case OtherTag::MovieFileDesc:
    case OtherTag::Kind2FileDesc:
    case OtherTag::PercMapFileDesc:
        return &W4L;
    case OtherTag::KeyMap:
    case OtherTag::ShapeData:
    case OtherTag::ShapeInstructions:
    case OtherTag::OldShapeData:
    case OtherTag::OldShapeInstructions:
    case OtherTag::VirtualInstrumentGain:
        return &LLL;
    case OtherTag::GraphicFilePath:
    case OtherTag::RepeatStaffListName:
    case OtherTag::TagEN:
    case OtherTag::OldHeaderFooterText:
    case OtherTag::OldStaffFullName:
    case OtherTag::OldStaffAbbrvName:
    case OtherTag::MovieFilePath:
    case OtherTag::Kind2FilePath:
    case OtherTag::CategoryStaffListName:
    case OtherTag::StaffListName:
    case OtherTag::PercMapFilePath:
        return &OtherString12;
    case OtherTag::GraphicFileAlias:
    case OtherTag::TagPR:
    case OtherTag::MovieFileAlias:
    case OtherTag::Kind2FileAlias:
    case OtherTag::PercMapFileAlias:
        return i == 0 ? &WWB8 : &B12;
    case OtherTag::Bookmark:
        return v < 0x1100003F && i <= 3 ? &OtherString12 : &OtherDefault;
    case OtherTag::PercussionMapName:
        return v < 0x11000257 ? &OtherString12 : &OtherDefault;
    case OtherTag::FontName:
        return v < 0x3200208 || i > 0 ? &OtherString12 : &OtherDefault;
    case OtherTag::OptionBlock57:
    case OtherTag::PercussionMidiMap:
        return i > 0 ? &OtherString12 : &OtherDefault;
    // Incidents come in groups of 17: 0, 17, 34 and so on are words, and the 16 after each are
    // text.
    case OtherTag::FretGroup:
        return i % 17 != 0 ? &OtherString12 : &OtherDefault;
    case OtherTag::FretInstrument:
        if (r >= 0xA010303 && i > 4)
            return &B12;
        return i > 0 ? &OtherString12 : &OtherDefault;
    case OtherTag::FretStyle:
        return i > 6 ? &OtherString12 : &OtherDefault;
    case OtherTag::InstrumentUseList:
    case OtherTag::OldInstrumentUseList:
        if (v < 0x3300002)
            return &OtherDefault;
        // Only odd incidents of the newer versions take WLWL; even ones, and both kinds in the
        // versions between, take W4L.
        return v >= 0x5000003 && i % 2 == 1 ? &WLWL : &W4L;
    case OtherTag::ChannelName:
        if (v <= 0x3000305)
            return &BigEndian6;
        return v < 0x1100023C ? &OtherString12 : &OtherDefault;
    case OtherTag::PageOssiaAssign:
        return v < 0xC00020A ? &WLLW : &OtherDefault;
    case OtherTag::RepeatEndingText:
    case OtherTag::TextRepeatText:
        return v < 0x11000239 ? &OtherString12 : &OtherDefault;
    // Here the comparator, not the incident, chooses: 3 to 6 hold text.
    case OtherTag::PartSpecSettings:
        return cmper >= 3 && cmper <= 6 ? &OtherString12 : &OtherDefault;
    case OtherTag::StaffSpec:
        if (v < 0x8000002)
            return &OtherDefault;
        return controlled(i == 6 ? &W4B4 : i == 7 ? &B12 : &OtherDefault);
    case OtherTag::StaffStyle:
        // The version tests run from newest to oldest and each relies on the ones above having
        // failed, so their order matters. Incident 7 shows the difference: single bytes from
        // 0x1100000C, six words from 0xF000217, text from 0x8000002 and also text before that,
        // where text already starts at incident 4.
        if (v >= 0x1100000C)
            return controlled(i == 6 ? &W4B4 : i == 7 ? &B12 : i > 8 ? &OtherString12 : &OtherDefault);
        if (v >= 0xF000217)
            return controlled(i > 7 ? &OtherString12 : &OtherDefault);
        if (v >= 0x8000002)
            return controlled(i >= 7 ? &OtherString12 : &OtherDefault);
        return i > 3 ? &OtherString12 : &OtherDefault;
    case OtherTag::StaffStyleAssign:
        return i % 2 == 1 ? &WLWL : &OtherDefault;
    case OtherTag::ShapeExprDef:
    case OtherTag::TextExprDef:
        if (v < 0x9000000)
            return i > 0 ? &OtherString12 : &OtherDefault;
        return v < 0x11000241 && i >= 3 ? &OtherString12 : &OtherDefault;
    case OtherTag::VirtualInstrumentPreset:
        if (v < 0xC000000)
            return &OtherDefault;
        // From 0xC000000 on, the preset shares the rule of the next case: incident 0 of
        // comparators up to 8 starts with a long, and everything else is single bytes.
        [[fallthrough]];
    case OtherTag::TagAU:
        return i == 0 && cmper <= 8 ? &LB8 : &B12;
    case OtherTag::TagAi:
    case OtherTag::VirtualInstrument:
        return i == 0 ? &LLL : i == 1 ? &LLS2S2 : &OtherString12;
    case OtherTag::MarkingCategoryName:
        return v < 0x11000242 ? &OtherString12 : &OtherDefault;
    default:
        return &OtherDefault;
    }
}

namespace {
// Works byte by byte, so the value need not be aligned; a second call restores it.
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

// Needs 12 bytes and has the effect of OtherDefault on a full record.
void SwapSixWords(void* record) {
    SwapWidths(record, {2, 2, 2, 2, 2, 2});
}

void SwapTwoLongsTwoWords(void* record) {
    SwapWidths(record, {4, 4, 2, 2});
}

// Needs 10 bytes, the size of a detail record, and matches DetailDefault.
void SwapFiveWords(void* record) {
    SwapWidths(record, {2, 2, 2, 2, 2});
}

// Swaps in place the words and longs that fit within size. A null layout leaves the bytes alone
// and counts as done. The mask, when given, must be as long as the bytes: it is swapped at the
// same offsets, so each mask byte still belongs to the same data byte.
bool SwapIncidentFields(const FIELDLAYOUT* layout, int size, unsigned char* bytes, unsigned char* mask) {
    if (!layout)
        return true;
    int offset = 0;
    // The second bound keeps the walk inside the kinds array even if a count were larger.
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
        // A code without a width here ends the walk, and so does a field that would pass the end.
        // With LLWW and size 10, the longs at 0 and 4 and the word at 8 are swapped, and the word
        // at 10 is left out. The result is still true.
        if (width == 0 || offset + width > size)
            break;
        if (code == kFieldWord || code == kFieldLong) {
            auto swap = code == kFieldWord ? SwapInt16 : SwapInt32;
            swap(bytes + offset);
            if (mask)
                swap(mask + offset);
        }
        // Single bytes, byte pairs and ten-byte runs are not swapped but must still be counted, or
        // later fields would be swapped at the wrong place.
        offset += width;
    }
    return true;
}

// Covers two codes that the walk in SwapIncidentFields treats as having no width,
// kFieldWordHighFirst and kFieldHexLong, so the two are not interchangeable. Codes not listed give
// 0, which a caller stepping through a layout must take as a stop.
int FieldWidth(int32_t code) {
    switch (code) {
    case kFieldByte:
        return 1;
    case kFieldWord:
    case kFieldWordHighFirst:
    case kFieldTwoBytes:
        return 2;
    case kFieldLong:
    case kFieldHexLong:
        return 4;
    case kFieldTenBytes:
        return 10;
    default:
        return 0;
    }
}
