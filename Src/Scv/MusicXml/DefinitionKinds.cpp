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

using F = OtherField;
using namespace OtherKindFlag;

// ---- Custom line styles.

constexpr uint32_t kLineTag = 0x534F6C73;
constexpr uint32_t kOlderLineTag = 0x4F066C73;
constexpr int kLineAreaOffset = 2;
constexpr int kLineAreaSize = 14;

namespace LineKind {
constexpr int16_t Solid = 0;
constexpr int16_t Dashed = 1;
constexpr int16_t Characters = 2;
} // namespace LineKind

constexpr OtherCell kLineTail[] = {I16(16, F::CustomLineDefinition_endPointStyleStart),
                                   I16(18, F::CustomLineDefinition_endPointStyleEnd),
                                   I32(20, F::CustomLineDefinition_startPointData),
                                   I32(24, F::CustomLineDefinition_endPointData),
                                   I16(28, F::CustomLineDefinition_flag),
                                   I16(30, F::CustomLineDefinition_leftStartTextID),
                                   I16(32, F::CustomLineDefinition_leftContTextID),
                                   I16(34, F::CustomLineDefinition_rightEndTextID),
                                   I16(36, F::CustomLineDefinition_centerFullTextID),
                                   I16(38, F::CustomLineDefinition_centerAbbrTextID),
                                   I16(40, F::CustomLineDefinition_leftStartTextHoriz),
                                   I16(42, F::CustomLineDefinition_leftStartTextVert),
                                   I16(44, F::CustomLineDefinition_leftContTextHoriz),
                                   I16(46, F::CustomLineDefinition_leftContTextVert),
                                   I16(48, F::CustomLineDefinition_rightEndTextHoriz),
                                   I16(50, F::CustomLineDefinition_rightEndTextVert),
                                   I16(52, F::CustomLineDefinition_centerFullTextHoriz),
                                   I16(54, F::CustomLineDefinition_centerFullTextVert),
                                   I16(56, F::CustomLineDefinition_centerAbbrTextHoriz),
                                   I16(58, F::CustomLineDefinition_centerAbbrTextVert),
                                   I16(60, F::CustomLineDefinition_lineAdjustStartHoriz),
                                   I16(62, F::CustomLineDefinition_lineAdjustStartVert),
                                   I16(64, F::CustomLineDefinition_lineAdjustEndHoriz),
                                   I16(66, F::CustomLineDefinition_lineAdjustEndVert),
                                   I16(68, F::CustomLineDefinition_lineAdjustContinueHoriz)};
constexpr OtherCell kLine[] = {I16(0, F::CustomLineDefinition_lineType)};
// The line kinds' parameters in the area after the kind, and every parameter a load clears first.
constexpr OtherCell kSolidArea[] = {I16(2, F::CustomLineDefinition_lineWidth)};
constexpr OtherCell kDashedArea[] = {I16(2, F::CustomLineDefinition_lineWidth), I16(4, F::CustomLineDefinition_dashOn),
                                     I16(6, F::CustomLineDefinition_dashOff)};
constexpr OtherCell kCharacterArea[] = {I32(2, F::CustomLineDefinition_lineChar), I16(6, F::CustomLineDefinition_font),
                                        I16(8, F::CustomLineDefinition_size), I16(10, F::CustomLineDefinition_efx),
                                        I32(12, F::CustomLineDefinition_baselineShiftEms)};
constexpr OtherCell kClearedArea[] = {
    LoadZero16(F::CustomLineDefinition_lineWidth), LoadZero16(F::CustomLineDefinition_dashOn),
    LoadZero16(F::CustomLineDefinition_dashOff),   LoadZero32(F::CustomLineDefinition_lineChar),
    LoadZero16(F::CustomLineDefinition_font),      LoadZero16(F::CustomLineDefinition_size),
    LoadZero16(F::CustomLineDefinition_efx),       LoadZero32(F::CustomLineDefinition_baselineShiftEms)};
constexpr OtherCell kOlderLine[] = {I16(0, F::CustomLineDefinition_lineType),
                                    I16(2, F::CustomLineDefinition_lineTypeInfo),
                                    I16(4, F::CustomLineDefinition_fontIDLength),
                                    I16(6, F::CustomLineDefinition_fontSizeSpace),
                                    I16(8, F::CustomLineDefinition_efx),
                                    I16(10, F::CustomLineDefinition_baselineAdjustHi),
                                    I16(12, F::CustomLineDefinition_baselineAdjustLo),
                                    I16(14, F::CustomLineDefinition_endPointStyleStart),
                                    I16(16, F::CustomLineDefinition_endPointStyleEnd),
                                    I16(18, F::CustomLineDefinition_startArrowDataLo),
                                    I16(20, F::CustomLineDefinition_startArrowDataHi),
                                    I16(22, F::CustomLineDefinition_endArrowDataLo),
                                    I16(24, F::CustomLineDefinition_endArrowDataHi),
                                    I16(26, F::CustomLineDefinition_flag),
                                    I16(28, F::CustomLineDefinition_leftStartTextID),
                                    I16(30, F::CustomLineDefinition_leftContTextID),
                                    I16(32, F::CustomLineDefinition_rightEndTextID),
                                    I16(34, F::CustomLineDefinition_centerFullTextID),
                                    I16(36, F::CustomLineDefinition_centerAbbrTextID),
                                    I16(38, F::CustomLineDefinition_leftStartTextHoriz),
                                    I16(40, F::CustomLineDefinition_leftStartTextVert),
                                    I16(42, F::CustomLineDefinition_leftContTextHoriz),
                                    I16(44, F::CustomLineDefinition_leftContTextVert),
                                    I16(46, F::CustomLineDefinition_rightEndTextHoriz),
                                    I16(48, F::CustomLineDefinition_rightEndTextVert),
                                    I16(50, F::CustomLineDefinition_centerFullTextHoriz),
                                    I16(52, F::CustomLineDefinition_centerFullTextVert),
                                    I16(54, F::CustomLineDefinition_centerAbbrTextHoriz),
                                    I16(56, F::CustomLineDefinition_centerAbbrTextVert),
                                    I16(58, F::CustomLineDefinition_lineAdjustStartHoriz),
                                    I16(60, F::CustomLineDefinition_lineAdjustStartVert),
                                    I16(62, F::CustomLineDefinition_lineAdjustEndHoriz),
                                    I16(64, F::CustomLineDefinition_lineAdjustEndVert),
                                    I16(66, F::CustomLineDefinition_lineAdjustContinueHoriz)};
SCV_OTHER_CHECK(kLineTail, 72);
SCV_OTHER_CHECK(kCharacterArea, kLineAreaOffset + kLineAreaSize);
SCV_OTHER_CHECK(kOlderLine, 72);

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

bool IsNewerLine(const OtherLayout& layout) {
    return layout.tag == kLineTag;
}

void WriteLineArea(JNIEnv* env, jobject record, const OtherLayout& layout, uint8_t* bytes) {
    if (!IsNewerLine(layout))
        return;
    WriteOtherCells(env, record, AreaOf(env->GetShortField(record, OtherFieldId(F::CustomLineDefinition_lineType))),
                    bytes);
    WriteOtherCells(env, record, kLineTail, bytes);
}

bool ReadLineArea(JNIEnv* env, jobject record, const OtherLayout& layout, OthersKey&, uint8_t* bytes) {
    if (!IsNewerLine(layout))
        return true;
    int16_t lineKind = 0;
    std::memcpy(&lineKind, bytes, sizeof lineKind);
    ReadOtherCells(env, record, kClearedArea, bytes);
    ReadOtherCells(env, record, AreaOf(lineKind), bytes);
    ReadOtherCells(env, record, kLineTail, bytes);
    return true;
}

constexpr OtherHooks kLineHooks{nullptr, WriteLineArea, ReadLineArea, nullptr};
constexpr uint32_t kLineTags[] = {kLineTag, kOlderLineTag};
constexpr OtherLayout kLineLayouts[] = {Layout(kBridgeVersion, kLineTag, kBridgeVersion, 72, kLine),
                                        Layout(0, kOlderLineTag, kVersion8BitText, 72, kOlderLine)};

// ---- Fretted instruments: one record of up to six strings, or one of the tag for up to 12, 18 or more strings.

constexpr uint32_t kFretInstrumentTags[] = {0x4F066649, 0x4F076649, 0x4F086649, 0x4F096649};
constexpr int kStringsPerRecord = 6;
constexpr int kMostStrings = 24;
constexpr int kTuningOffset = 60;
constexpr OtherCell kFretInstrument[] = {I16(0, F::FretInstrument_diatonicStepsLo),
                                         I16(2, F::FretInstrument_diatonicStepsHi),
                                         I16(4, F::FretInstrument_noOfFrets),
                                         I16(6, F::FretInstrument_noOfStrings),
                                         I16(8, F::FretInstrument_speedyClef),
                                         Text8(10, F::FretInstrument_name, 48),
                                         I16s(kTuningOffset, F::FretInstrument_stringTuning, kMostStrings)};
constexpr OtherCell kTuning[] = {I16s(kTuningOffset, F::FretInstrument_stringTuning, kMostStrings)};
SCV_OTHER_CHECK(kFretInstrument, 108);

uint32_t FretTagFor(int16_t strings) {
    const int band = std::clamp((strings - 1) / kStringsPerRecord, 0, 3);
    return kFretInstrumentTags[strings <= kStringsPerRecord ? 0 : band];
}

uint32_t FretWriteTag(JNIEnv* env, jobject record, uint32_t) {
    return FretTagFor(env->GetShortField(record, OtherFieldId(F::FretInstrument_noOfStrings)));
}

// More strings than the first record holds: their tuning is in the record of their count's tag; the tuning past
// the strings is 0.
bool ReadFretTuning(JNIEnv* env, jobject record, const OtherLayout& layout, OthersKey& key, uint8_t* bytes) {
    int16_t strings = 0;
    std::memcpy(&strings, bytes + 6, sizeof strings);
    if (strings > kStringsPerRecord) {
        int32_t size = layout.size;
        if (api::SX_LoadEData(FretTagFor(strings), &key, bytes, &size, layout.version) == 0)
            return false;
        std::memcpy(&strings, bytes + 6, sizeof strings);
    }
    const int kept = std::clamp<int>(strings, 0, kMostStrings);
    std::memset(bytes + kTuningOffset + 2 * kept, 0, static_cast<size_t>(2 * (kMostStrings - kept)));
    ReadOtherCells(env, record, kTuning, bytes);
    return true;
}

constexpr OtherHooks kFretHooks{nullptr, nullptr, ReadFretTuning, FretWriteTag};
constexpr OtherLayout kFretInstrumentLayouts[] = {Layout(0, 0x4F066649, kVersion2004, 108, kFretInstrument)};

// ---- Instrument playback definitions; a load of the current layout names the percussion map the definition refers
// to by the program's lookup (the cells leave both texts empty for a reference of 0, the older layouts and a
// failed lookup).

constexpr OtherCell kInstrument[] = {I16(0, F::InstDefinition_virtChannel),
                                     I16(2, F::InstDefinition_patchAndPatchType),
                                     I16(4, F::InstDefinition_bankData),
                                     I16(6, F::InstDefinition_percMapRefID),
                                     LoadZero16(F::InstDefinition_virtualChanInfo),
                                     LoadEmptyText(F::InstDefinition_percMapRefXmlFile),
                                     LoadEmptyText(F::InstDefinition_percMapRefMapName)};
constexpr OtherCell kInstrument2009[] = {I16(0, F::InstDefinition_virtChannel),
                                         I16(2, F::InstDefinition_patchAndPatchType),
                                         I16(4, F::InstDefinition_bankData),
                                         LoadZero16(F::InstDefinition_percMapRefID),
                                         LoadZero16(F::InstDefinition_virtualChanInfo),
                                         LoadEmptyText(F::InstDefinition_percMapRefXmlFile),
                                         LoadEmptyText(F::InstDefinition_percMapRefMapName)};
constexpr OtherCell kInstrument2005[] = {LoadZero16(F::InstDefinition_virtChannel),
                                         LoadZero16(F::InstDefinition_patchAndPatchType),
                                         LoadZero16(F::InstDefinition_bankData),
                                         LoadZero16(F::InstDefinition_percMapRefID),
                                         I16(0, F::InstDefinition_virtualChanInfo),
                                         LoadEmptyText(F::InstDefinition_percMapRefXmlFile),
                                         LoadEmptyText(F::InstDefinition_percMapRefMapName)};
constexpr size_t kPercussionMapPathUnits = 260;
constexpr int16_t kPercussionMapNameUnits = 1024;
constexpr uint32_t kPercussionMapBytesVersion = 0x10000000;

bool ReadPercussionMap(JNIEnv* env, jobject record, const OtherLayout& layout, OthersKey&, uint8_t* bytes) {
    int16_t reference = 0;
    std::memcpy(&reference, bytes + 6, sizeof reference);
    const uint32_t version = VersionValueOf(env, record);
    if (layout.version != kBridgeVersion || reference == 0 || version < kVersion2010)
        return true;
    jstring file = nullptr, name = nullptr;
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
            file = NewJavaString(env, path, kPercussionMapPathUnits);
            // The name comes as UTF-8; it is decoded as such, whatever its bytes.
            const jstring utf8 = env->NewStringUTF("UTF-8");
            name = NewJavaStringEncoded(env, text, kPercussionMapNameUnits, utf8);
            if (utf8)
                env->DeleteLocalRef(utf8);
        }
    }
    if (file && name) {
        env->SetObjectField(record, OtherFieldId(F::InstDefinition_percMapRefXmlFile), file);
        env->SetObjectField(record, OtherFieldId(F::InstDefinition_percMapRefMapName), name);
    }
    for (jstring made : {file, name})
        if (made)
            env->DeleteLocalRef(made);
    return true;
}

constexpr OtherHooks kInstrumentHooks{nullptr, nullptr, ReadPercussionMap, nullptr};
constexpr uint32_t kInstrumentTags[] = {0x6F744F43};
constexpr OtherLayout kInstrumentLayouts[] = {Layout(kVersion2010, 0x6F744F43, kBridgeVersion, 12, kInstrument),
                                              Layout(kVersion2006, 0x6F744F43, kVersion2009, 12, kInstrument2009),
                                              Layout(0, 0x6F744F43, kVersion2005, 12, kInstrument2005)};

constexpr OtherKind kDefinitionKinds[] = {
    {kLineTags, kLineLayouts, OwnDelete, &kLineHooks},
    {kFretInstrumentTags, kFretInstrumentLayouts, 0, &kFretHooks},
    {kInstrumentTags, kInstrumentLayouts, 0, &kInstrumentHooks},
};

const OtherKindsRegistration kDefinitionRegistration(kDefinitionKinds);

} // namespace
} // namespace xmlbridge
