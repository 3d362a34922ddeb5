// The definitions the converter exchanges whose records depend on one of their own values: custom line styles
// (whose line kind says what its parameter area holds), fretted instruments (whose number of strings names the
// record that holds their tuning) and the playback definitions of instruments.

#include "Scv/MusicXml/BridgeApi.h"
#include "Scv/MusicXml/JavaStrings.h"
#include "Scv/MusicXml/OtherCopies.h"

#include <algorithm>
#include <cstring>

namespace xmlbridge {
namespace {

using namespace OtherKindFlag;

// ---- Custom line styles.

constexpr uint32_t kLineTag = 0x534F6C73;
// The older record has fixed cells throughout, so it needs none of the kind-dependent handling
// below.
constexpr uint32_t kOlderLineTag = 0x4F066C73;
// The area lies between the kind's word and the tail: 2 + 14 = 16, the offset of the first cell in
// kLineTail.
constexpr int kLineAreaOffset = 2;
constexpr int kLineAreaSize = 14;

namespace LineKind {
// These values are stored in the record's first word, so they can't be renumbered.
constexpr int16_t Solid = 0;
constexpr int16_t Dashed = 1;
constexpr int16_t Characters = 2;
} // namespace LineKind

// The cells that mean the same for all line kinds. They are copied by the hooks, not through the
// layout.
constexpr OtherCell kLineTail[] = {I16(16, Field::CustomLineDefinition::endPointStyleStart),
                                   I16(18, Field::CustomLineDefinition::endPointStyleEnd),
                                   I32(20, Field::CustomLineDefinition::startPointData),
                                   I32(24, Field::CustomLineDefinition::endPointData),
                                   I16(28, Field::CustomLineDefinition::flag),
                                   I16(30, Field::CustomLineDefinition::leftStartTextID),
                                   I16(32, Field::CustomLineDefinition::leftContTextID),
                                   I16(34, Field::CustomLineDefinition::rightEndTextID),
                                   I16(36, Field::CustomLineDefinition::centerFullTextID),
                                   I16(38, Field::CustomLineDefinition::centerAbbrTextID),
                                   I16(40, Field::CustomLineDefinition::leftStartTextHoriz),
                                   I16(42, Field::CustomLineDefinition::leftStartTextVert),
                                   I16(44, Field::CustomLineDefinition::leftContTextHoriz),
                                   I16(46, Field::CustomLineDefinition::leftContTextVert),
                                   I16(48, Field::CustomLineDefinition::rightEndTextHoriz),
                                   I16(50, Field::CustomLineDefinition::rightEndTextVert),
                                   I16(52, Field::CustomLineDefinition::centerFullTextHoriz),
                                   I16(54, Field::CustomLineDefinition::centerFullTextVert),
                                   I16(56, Field::CustomLineDefinition::centerAbbrTextHoriz),
                                   I16(58, Field::CustomLineDefinition::centerAbbrTextVert),
                                   I16(60, Field::CustomLineDefinition::lineAdjustStartHoriz),
                                   I16(62, Field::CustomLineDefinition::lineAdjustStartVert),
                                   I16(64, Field::CustomLineDefinition::lineAdjustEndHoriz),
                                   I16(66, Field::CustomLineDefinition::lineAdjustEndVert),
                                   I16(68, Field::CustomLineDefinition::lineAdjustContinueHoriz)};
// The layout names the kind alone; the hooks copy the area and the tail, because what the area
// holds depends on this value.
constexpr OtherCell kLine[] = {I16(0, Field::CustomLineDefinition::lineType)};
// The line kinds' parameters in the area after the kind, and every parameter a load clears first.
constexpr OtherCell kSolidArea[] = {I16(2, Field::CustomLineDefinition::lineWidth)};
// The width shares its offset with the solid line's; the dash lengths follow it.
constexpr OtherCell kDashedArea[] = {I16(2, Field::CustomLineDefinition::lineWidth),
                                     I16(4, Field::CustomLineDefinition::dashOn),
                                     I16(6, Field::CustomLineDefinition::dashOff)};
// The int32 at 2 covers the bytes that hold the width and the dash length in the other kinds, so
// reading the area with the wrong kind would give nonsense values. The last cell ends at 12 + 4 =
// 16, the area's end.
constexpr OtherCell kCharacterArea[] = {
    I32(2, Field::CustomLineDefinition::lineChar), I16(6, Field::CustomLineDefinition::font),
    I16(8, Field::CustomLineDefinition::size), I16(10, Field::CustomLineDefinition::efx),
    I32(12, Field::CustomLineDefinition::baselineShiftEms)};
// Lists the fields of all three areas; a parameter added to one of them belongs here too, or a
// load could leave an old value in the object.
constexpr OtherCell kClearedArea[] = {
    LoadZero16(Field::CustomLineDefinition::lineWidth), LoadZero16(Field::CustomLineDefinition::dashOn),
    LoadZero16(Field::CustomLineDefinition::dashOff),   LoadZero32(Field::CustomLineDefinition::lineChar),
    LoadZero16(Field::CustomLineDefinition::font),      LoadZero16(Field::CustomLineDefinition::size),
    LoadZero16(Field::CustomLineDefinition::efx),       LoadZero32(Field::CustomLineDefinition::baselineShiftEms)};
// From the end point styles on, the cells sit two bytes lower than in the newer record (14 against
// 16), and each arrow value comes as a low and a high word where the newer record has one int32.
constexpr OtherCell kOlderLine[] = {I16(0, Field::CustomLineDefinition::lineType),
                                    I16(2, Field::CustomLineDefinition::lineTypeInfo),
                                    I16(4, Field::CustomLineDefinition::fontIDLength),
                                    I16(6, Field::CustomLineDefinition::fontSizeSpace),
                                    I16(8, Field::CustomLineDefinition::efx),
                                    I16(10, Field::CustomLineDefinition::baselineAdjustHi),
                                    I16(12, Field::CustomLineDefinition::baselineAdjustLo),
                                    I16(14, Field::CustomLineDefinition::endPointStyleStart),
                                    I16(16, Field::CustomLineDefinition::endPointStyleEnd),
                                    I16(18, Field::CustomLineDefinition::startArrowDataLo),
                                    I16(20, Field::CustomLineDefinition::startArrowDataHi),
                                    I16(22, Field::CustomLineDefinition::endArrowDataLo),
                                    I16(24, Field::CustomLineDefinition::endArrowDataHi),
                                    I16(26, Field::CustomLineDefinition::flag),
                                    I16(28, Field::CustomLineDefinition::leftStartTextID),
                                    I16(30, Field::CustomLineDefinition::leftContTextID),
                                    I16(32, Field::CustomLineDefinition::rightEndTextID),
                                    I16(34, Field::CustomLineDefinition::centerFullTextID),
                                    I16(36, Field::CustomLineDefinition::centerAbbrTextID),
                                    I16(38, Field::CustomLineDefinition::leftStartTextHoriz),
                                    I16(40, Field::CustomLineDefinition::leftStartTextVert),
                                    I16(42, Field::CustomLineDefinition::leftContTextHoriz),
                                    I16(44, Field::CustomLineDefinition::leftContTextVert),
                                    I16(46, Field::CustomLineDefinition::rightEndTextHoriz),
                                    I16(48, Field::CustomLineDefinition::rightEndTextVert),
                                    I16(50, Field::CustomLineDefinition::centerFullTextHoriz),
                                    I16(52, Field::CustomLineDefinition::centerFullTextVert),
                                    I16(54, Field::CustomLineDefinition::centerAbbrTextHoriz),
                                    I16(56, Field::CustomLineDefinition::centerAbbrTextVert),
                                    I16(58, Field::CustomLineDefinition::lineAdjustStartHoriz),
                                    I16(60, Field::CustomLineDefinition::lineAdjustStartVert),
                                    I16(62, Field::CustomLineDefinition::lineAdjustEndHoriz),
                                    I16(64, Field::CustomLineDefinition::lineAdjustEndVert),
                                    I16(66, Field::CustomLineDefinition::lineAdjustContinueHoriz)};
SCV_OTHER_CHECK(kLineTail, 72);
// A limit of 16 bytes, since anything beyond it would run into the tail.
SCV_OTHER_CHECK(kCharacterArea, kLineAreaOffset + kLineAreaSize);
SCV_OTHER_CHECK(kOlderLine, 72);

// An unknown kind gives an empty span, so no area cell is copied for it in either direction.
std::span<const OtherCell> AreaOf(int16_t lineKind) {
    switch (lineKind) {
    case LineKind::Solid:
        return kSolidArea;
    case LineKind::Dashed:
        return kDashedArea;
    case LineKind::Characters:
        return kCharacterArea;
    default:
        return {};
    }
}

// Both layouts share one set of hooks, so each hook has to ask which record it is handling.
bool IsNewerLine(const OtherLayout& layout) {
    return layout.tag == kLineTag;
}

// Takes the kind from the Java object's lineType, the same field that kLine writes at offset 0, so
// the kind and the area agree. For an unknown kind the area's bytes are left as they came, and the
// tail is still written.
void WriteLineArea(JNIEnv* env, jobject record, const OtherLayout& layout, uint8_t* bytes) {
    if (!IsNewerLine(layout))
        return;
    WriteOtherCells(env, record,
                    AreaOf(env->GetShortField(record, OtherFieldId(Field::CustomLineDefinition::lineType))), bytes);
    WriteOtherCells(env, record, kLineTail, bytes);
}

// The counterpart of WriteLineArea, but the kind comes from the loaded bytes rather than from the
// object.
bool ReadLineArea(JNIEnv* env, jobject record, const OtherLayout& layout, OthersKey&, uint8_t* bytes) {
    if (!IsNewerLine(layout))
        return true;
    int16_t lineKind = 0;
    std::memcpy(&lineKind, bytes, sizeof lineKind);
    // Must come before the area is read, or it would wipe the values just loaded. A dashed line,
    // for example, ends with its width and two dash lengths from bytes 2, 4 and 6, and with 0 for
    // the character, font, size, effects and baseline shift.
    ReadOtherCells(env, record, kClearedArea, bytes);
    ReadOtherCells(env, record, AreaOf(lineKind), bytes);
    ReadOtherCells(env, record, kLineTail, bytes);
    return true;
}

// The second slot runs on writing and the third on reading; the fourth would choose the tag, which
// lines don't need.
constexpr OtherHooks kLineHooks{nullptr, WriteLineArea, ReadLineArea, nullptr};
constexpr uint32_t kLineTags[] = {kLineTag, kOlderLineTag};
// The newer layout comes first. Both records are 72 bytes long, so the size can't tell them apart,
// but the tag does.
constexpr OtherLayout kLineLayouts[] = {Layout(kBridgeVersion, kLineTag, kBridgeVersion, 72, kLine),
                                        Layout(0, kOlderLineTag, kVersion8BitText, 72, kOlderLine)};

// ---- Fretted instruments: one record of up to six strings, or one of the tag for up to 12, 18 or more strings.

constexpr uint32_t kFretInstrumentTags[] = {0x4F066649, 0x4F076649, 0x4F086649, 0x4F096649};
// Also the width of a band of string counts: each of the four tags covers six more strings than
// the one before.
constexpr int kStringsPerRecord = 6;
// Four tags of six strings each, and the number of tuning words that a record has room for.
constexpr int kMostStrings = 24;
// The 24 tuning words of 2 bytes run from 60 to 108, the end of the record.
constexpr int kTuningOffset = 60;
// The number of strings at offset 6 is also read straight from the bytes by ReadFretTuning, so the
// two must move together.
constexpr OtherCell kFretInstrument[] = {I16(0, Field::FretInstrument::diatonicStepsLo),
                                         I16(2, Field::FretInstrument::diatonicStepsHi),
                                         I16(4, Field::FretInstrument::noOfFrets),
                                         I16(6, Field::FretInstrument::noOfStrings),
                                         I16(8, Field::FretInstrument::speedyClef),
                                         Text8(10, Field::FretInstrument::name, 48),
                                         I16s(kTuningOffset, Field::FretInstrument::stringTuning, kMostStrings)};
// The tuning by itself, so that the hook can set it again without touching the instrument's other
// fields.
constexpr OtherCell kTuning[] = {I16s(kTuningOffset, Field::FretInstrument::stringTuning, kMostStrings)};
SCV_OTHER_CHECK(kFretInstrument, 108);

// Picks the tag by bands of six: 6 strings give index 0, 7 and 12 give 1, 13 gives 2, 19 and 24
// give 3. The clamp keeps larger counts at the last tag, and a count of 0 or less gets the first.
uint32_t FretTagFor(int16_t strings) {
    const int band = std::clamp((strings - 1) / kStringsPerRecord, 0, 3);
    return kFretInstrumentTags[strings <= kStringsPerRecord ? 0 : band];
}

// The tag passed in is ignored: the record is written under the one for its present number of
// strings, the same rule by which ReadFretTuning finds it.
uint32_t FretWriteTag(JNIEnv* env, jobject record, uint32_t) {
    return FretTagFor(env->GetShortField(record, OtherFieldId(Field::FretInstrument::noOfStrings)));
}

// More strings than the first record holds: their tuning is in the record of their count's tag; the tuning past
// the strings is 0.
bool ReadFretTuning(JNIEnv* env, jobject record, const OtherLayout& layout, OthersKey& key, uint8_t* bytes) {
    // At this point the bytes hold the record of the layout's own tag, which is the first of the
    // four.
    int16_t strings = 0;
    std::memcpy(&strings, bytes + 6, sizeof strings);
    if (strings > kStringsPerRecord) {
        // Handed over by address, so it is a local copy and not the layout's constant.
        int32_t size = layout.size;
        // Loads over the same buffer, under the same key but the tag of the string count. If that
        // record can't be loaded, the whole read fails rather than giving an incomplete tuning.
        if (api::SX_LoadEData(FretTagFor(strings), &key, bytes, &size, layout.version) == 0)
            return false;
        // The buffer now holds another record, so the count is taken again from there.
        std::memcpy(&strings, bytes + 6, sizeof strings);
    }
    // The clamp keeps the clearing below inside the record, whatever count is stored.
    const int kept = std::clamp<int>(strings, 0, kMostStrings);
    // With 7 strings the clearing starts at 60 + 14 = 74 and covers 2 * 17 = 34 bytes, up to 108.
    // With 24 it covers none, and with 0 all 48.
    std::memset(bytes + kTuningOffset + 2 * kept, 0, static_cast<size_t>(2 * (kMostStrings - kept)));
    ReadOtherCells(env, record, kTuning, bytes);
    return true;
}

// No write hook is needed, as the plain cells already cover the whole tuning; what varies on
// writing is the tag.
constexpr OtherHooks kFretHooks{nullptr, nullptr, ReadFretTuning, FretWriteTag};
// One layout serves all four tags, since their records share the same form; it names the first
// tag, and the hooks find the others.
constexpr OtherLayout kFretInstrumentLayouts[] = {Layout(0, 0x4F066649, kVersion2004, 108, kFretInstrument)};

// ---- Instrument playback definitions; a load of the current layout names the percussion map the definition refers
// to by the program's lookup (the cells leave both texts empty for a reference of 0, the older layouts and a
// failed lookup).

constexpr OtherCell kInstrument[] = {I16(0, Field::InstDefinition::virtChannel),
                                     I16(2, Field::InstDefinition::patchAndPatchType),
                                     I16(4, Field::InstDefinition::bankData),
                                     I16(6, Field::InstDefinition::percMapRefID),
                                     LoadZero16(Field::InstDefinition::virtualChanInfo),
                                     LoadEmptyText(Field::InstDefinition::percMapRefXmlFile),
                                     LoadEmptyText(Field::InstDefinition::percMapRefMapName)};
// The same first three words, but no map reference: the field is set to 0, so the object doesn't
// keep one from earlier.
constexpr OtherCell kInstrument2009[] = {I16(0, Field::InstDefinition::virtChannel),
                                         I16(2, Field::InstDefinition::patchAndPatchType),
                                         I16(4, Field::InstDefinition::bankData),
                                         LoadZero16(Field::InstDefinition::percMapRefID),
                                         LoadZero16(Field::InstDefinition::virtualChanInfo),
                                         LoadEmptyText(Field::InstDefinition::percMapRefXmlFile),
                                         LoadEmptyText(Field::InstDefinition::percMapRefMapName)};
// This record gives just the channel info in its first word. The fields that the later layouts
// read are zeroed, as those layouts zero this one.
constexpr OtherCell kInstrument2005[] = {LoadZero16(Field::InstDefinition::virtChannel),
                                         LoadZero16(Field::InstDefinition::patchAndPatchType),
                                         LoadZero16(Field::InstDefinition::bankData),
                                         LoadZero16(Field::InstDefinition::percMapRefID),
                                         I16(0, Field::InstDefinition::virtualChanInfo),
                                         LoadEmptyText(Field::InstDefinition::percMapRefXmlFile),
                                         LoadEmptyText(Field::InstDefinition::percMapRefMapName)};
// The lookups are given no length for the path, so this buffer must not be made smaller than what
// the host writes.
constexpr size_t kPercussionMapPathUnits = 260;
// Passed to the lookups as the capacity of the name buffer, in char16_t units for one call and in
// bytes for the other.
constexpr int16_t kPercussionMapNameUnits = 1024;
// The byte-text lookup is called with this version instead of kBridgeVersion.
constexpr uint32_t kPercussionMapBytesVersion = 0x10000000;

// Asks the host for the file and the name of the map that the definition refers to, and stores
// them as the object's two texts. All its paths return true: a definition whose map can't be found
// still loads, with both texts empty.
bool ReadPercussionMap(JNIEnv* env, jobject record, const OtherLayout& layout, OthersKey&, uint8_t* bytes) {
    int16_t reference = 0;
    // Offset 6 is percMapRefID in the current layout; with an older layout the value is dropped by
    // the check below.
    std::memcpy(&reference, bytes + 6, sizeof reference);
    const uint32_t version = VersionValueOf(env, record);
    // The layout is recognised by its version because all three share one tag. The object's own
    // version must also be at least kVersion2010, and it then decides which lookup is used.
    if (layout.version != kBridgeVersion || reference == 0 || version < kVersion2010)
        return true;
    jstring file = nullptr, name = nullptr;
    // From kBridgeVersion on the texts come as UTF-16; objects from kVersion2010 up to that point
    // use the byte lookup.
    if (version >= kBridgeVersion) {
        char16_t path[kPercussionMapPathUnits] = {};
        char16_t text[kPercussionMapNameUnits] = {};
        if (api::SX_GetPercMapRefData_UTF16(reference, path, text, kPercussionMapNameUnits, kBridgeVersion) != 0) {
            file = NewJavaStringFromUtf16(env, path, kPercussionMapPathUnits);
            name = NewJavaStringFromUtf16(env, text, kPercussionMapNameUnits);
        }
    } else {
        char path[kPercussionMapPathUnits] = {};
        char text[kPercussionMapNameUnits] = {};
        if (api::SX_GetPercMapRefData(reference, path, text, kPercussionMapNameUnits, kPercussionMapBytesVersion) !=
            0) {
            // The path and the name are converted differently: the path goes through
            // NewJavaString, while the name is given its encoding explicitly.
            file = NewJavaString(env, path, kPercussionMapPathUnits);
            // The name comes as UTF-8; it is decoded as such, whatever its bytes.
            const jstring utf8 = env->NewStringUTF("UTF-8");
            name = NewJavaStringEncoded(env, text, kPercussionMapNameUnits, utf8);
            if (utf8)
                env->DeleteLocalRef(utf8);
        }
    }
    // Both or neither: if one string could not be made, the object keeps two empty texts and not
    // half a reference.
    if (file && name) {
        env->SetObjectField(record, OtherFieldId(Field::InstDefinition::percMapRefXmlFile), file);
        env->SetObjectField(record, OtherFieldId(Field::InstDefinition::percMapRefMapName), name);
    }
    // Covers the case where just one string was made, which the block above leaves unused.
    for (jstring made : {file, name})
        if (made)
            env->DeleteLocalRef(made);
    return true;
}

// Writing needs no hook: the reference goes out as a plain cell, and the two texts have no place
// in the record.
constexpr OtherHooks kInstrumentHooks{nullptr, nullptr, ReadPercussionMap, nullptr};
constexpr uint32_t kInstrumentTags[] = {0x6F744F43};
// Ordered from the newest to the oldest, with one tag and one size of 12 bytes, so just the
// version separates them. The first has kBridgeVersion as its record version, which is the value
// ReadPercussionMap tests for.
constexpr OtherLayout kInstrumentLayouts[] = {Layout(kVersion2010, 0x6F744F43, kBridgeVersion, 12, kInstrument),
                                              Layout(kVersion2006, 0x6F744F43, kVersion2009, 12, kInstrument2009),
                                              Layout(0, 0x6F744F43, kVersion2005, 12, kInstrument2005)};

// Ties each kind's tags, layouts and hooks together; a hook takes effect through its place in this
// table.
constexpr OtherKind kDefinitionKinds[] = {
    {kLineTags, kLineLayouts, OwnDelete, &kLineHooks},
    {kFretInstrumentTags, kFretInstrumentLayouts, 0, &kFretHooks},
    {kInstrumentTags, kInstrumentLayouts, 0, &kInstrumentHooks},
};

// A namespace-scope object, so the kinds are registered by its constructor with no call from
// elsewhere. The table above is constexpr, so it is ready before that constructor runs.
const OtherKindsRegistration kDefinitionRegistration(kDefinitionKinds);

} // namespace
} // namespace xmlbridge
