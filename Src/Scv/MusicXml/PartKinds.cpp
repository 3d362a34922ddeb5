// The ossia music and page assignments, the placed page and shape graphics (made with their picture file, whose
// path the converter can ask for), part definitions, the playback records of patches, routing and settings, tone
// centres and the virtual instruments (read only) that the converter exchanges.

#include "Scv/MusicXml/BridgeApi.h"
#include "Scv/MusicXml/GraphicPaths.h"
#include "Scv/MusicXml/JavaStrings.h"
#include "Scv/MusicXml/Natives.h"
#include "Scv/MusicXml/OtherCopies.h"

namespace xmlbridge {
namespace {

using namespace OtherKindFlag;

constexpr uint32_t kPageGraphicTag = 0x4F037067;
constexpr uint32_t kShapeGraphicTag = 0x4F037367;

constexpr OtherCell kOssiaMusic[] = {I16(0, Field::OssiaMusic::percent),  I16(2, Field::OssiaMusic::bounds),
                                     I16(4, Field::OssiaMusic::header),   I16(6, Field::OssiaMusic::qinst),
                                     I16(8, Field::OssiaMusic::qmeasure), I16(10, Field::OssiaMusic::flag)};
constexpr OtherCell kPageOssia[] = {I16(0, Field::PageOssiaAssign::arbnum), I16(2, Field::PageOssiaAssign::topadd),
                                    I16(4, Field::PageOssiaAssign::leftadd), I16(6, Field::PageOssiaAssign::mwidth),
                                    I16(8, Field::PageOssiaAssign::flags)};
constexpr OtherCell kPatch[] = {I16(0, Field::ScvPatch::patchAndPatchType1), I16(2, Field::ScvPatch::bankData1),
                                I16(4, Field::ScvPatch::patchAndPatchType2), I16(6, Field::ScvPatch::bankData2),
                                I16(8, Field::ScvPatch::patchAndPatchType3), I16(10, Field::ScvPatch::bankData3)};
constexpr OtherCell kPartDef[] = {I16(0, Field::PartDef::nameID), I16(2, Field::PartDef::partOrder),
                                  I16(4, Field::PartDef::copies), I16(6, Field::PartDef::flags)};
constexpr OtherCell kPlaybackPrefs[] = {
    I16(4, Field::PlaybackDataPrefs::useFile), I16(6, Field::PlaybackDataPrefs::expression),
    I16(8, Field::PlaybackDataPrefs::display), I16(10, Field::PlaybackDataPrefs::flag)};
constexpr OtherCell kToneCenter[] = {I16s(0, Field::ToneCenter::tcent, 6)};

SCV_OTHER_ONE_LAYOUT(kOssiaMusic, 0x6F74414D, 12);
SCV_OTHER_ONE_LAYOUT(kPageOssia, 0x6F74504D, 12);
SCV_OTHER_ONE_LAYOUT(kPatch, 0x6F744D50, 12);
SCV_OTHER_ONE_LAYOUT(kPartDef, 0x6F747044, 12);
SCV_OTHER_ONE_LAYOUT(kPlaybackPrefs, 0x6F747064, 12);
SCV_OTHER_ONE_LAYOUT(kToneCenter, 0x6F745470, 12);

// A virtual instrument's name: the text after 20 bytes the converter is not given, at most 512 bytes; a name that
// cannot be made into a Java text leaves the one the object holds.
constexpr uint32_t kVirtualInstrumentTag = 0x4F2D5669;
constexpr uint16_t kInstrumentNameAt = 20, kInstrumentNameBytes = 512;
constexpr uint32_t kVirtualInstrumentTags[] = {kVirtualInstrumentTag};
constexpr OtherLayout kVirtualInstrumentLayouts[] = {
    Layout(0, kVirtualInstrumentTag, kBridgeVersion, kInstrumentNameAt + kInstrumentNameBytes, {})};

bool ReadInstrumentName(JNIEnv* env, jobject record, const OtherLayout&, OthersKey&, uint8_t* bytes) {
    // The record's buffer is larger than the record and zero past it: the name always ends in a zero byte.
    static_assert(kLargestOtherRecord > kInstrumentNameAt + kInstrumentNameBytes);
    const jstring name = NewJavaText(env, reinterpret_cast<const char*>(bytes + kInstrumentNameAt));
    if (!name)
        return true;
    env->SetObjectField(record, OtherFieldId(Field::VirtualInstrument::name), name);
    env->DeleteLocalRef(name);
    return true;
}
constexpr OtherHooks kVirtualInstrumentHooks{nullptr, nullptr, ReadInstrumentName, nullptr};

// Routing and play flags: six groups of {route, 4 bytes, flags} in the newer record (chords and expressions first),
// the routes and one set of flags in the older.
constexpr OtherCell kPlayInst[] = {
    I16(0, Field::PlayInstData::outputRouteChords),      I16(6, Field::PlayInstData::playFlagsChords),
    I16(8, Field::PlayInstData::outputRouteExpressions), I16(14, Field::PlayInstData::playFlagsExpressions),
    I16(16, Field::PlayInstData::outputRouteLayer1),     I16(22, Field::PlayInstData::playFlagsLayer1),
    I16(24, Field::PlayInstData::outputRouteLayer2),     I16(30, Field::PlayInstData::playFlagsLayer2),
    I16(32, Field::PlayInstData::outputRouteLayer3),     I16(38, Field::PlayInstData::playFlagsLayer3),
    I16(40, Field::PlayInstData::outputRouteLayer4),     I16(46, Field::PlayInstData::playFlagsLayer4)};
constexpr OtherCell kPlayInst2005[] = {
    I16(0, Field::PlayInstData::outputRouteLayer1), I16(2, Field::PlayInstData::outputRouteLayer2),
    I16(4, Field::PlayInstData::outputRouteLayer3), I16(6, Field::PlayInstData::outputRouteLayer4),
    I16(8, Field::PlayInstData::outputRouteChords), I16(10, Field::PlayInstData::outputRouteExpressions),
    I16(12, Field::PlayInstData::playFlags)};
SCV_OTHER_CHECK(kPlayInst, 48);
SCV_OTHER_CHECK(kPlayInst2005, 24);
constexpr uint32_t kPlayInstTags[] = {0x4F02504C, 0x4F04504C, 0x4F047350};
constexpr OtherLayout kPlayInstLayouts[] = {Layout(kVersion2006, 0, kBridgeVersion, 48, kPlayInst),
                                            Layout(0, 0x4F02504C, kVersion2005, 24, kPlayInst2005)};

// ---- Page and shape graphics: the record alone for an older converter, else placed with its picture file.

constexpr OtherCell kGraphicCells[] = {I16(0, Field::OtherGraphic::tgraphicVersion),
                                       I16(2, Field::OtherGraphic::left),
                                       I16(4, Field::OtherGraphic::bottom),
                                       I16(6, Field::OtherGraphic::width),
                                       I16(8, Field::OtherGraphic::height),
                                       I16(10, Field::OtherGraphic::fDescID),
                                       I16(12, Field::OtherGraphic::angle),
                                       I16(14, Field::OtherGraphic::displayFlags),
                                       I16(16, Field::OtherGraphic::alignFlags),
                                       I16(18, Field::OtherGraphic::start),
                                       I16(20, Field::OtherGraphic::end),
                                       I16(22, Field::OtherGraphic::savedRecord),
                                       I16(24, Field::OtherGraphic::origWidth),
                                       I16(26, Field::OtherGraphic::origHeight),
                                       I16(28, Field::OtherGraphic::rightPgAlignFlags),
                                       I16(30, Field::OtherGraphic::rightPgLeft),
                                       I16(32, Field::OtherGraphic::rightPgBottom),
                                       I16(34, Field::OtherGraphic::graphicCmper)};
SCV_OTHER_CHECK(kGraphicCells, 36);
constexpr uint32_t kGraphicTags[] = {kPageGraphicTag, kShapeGraphicTag};
constexpr OtherLayout kGraphicLayouts[] = {Layout(0, 0, kBridgeVersion, 36, kGraphicCells)};

// The path travels in UTF-16 with the bridge's version from this converter version on, in 8-bit text with the
// older version before; below the older version no path travels at all.
constexpr uint32_t kWideGraphicPathFrom = kVersion2010;

bool CreateWithPicture(JNIEnv* env, jobject record, const uint8_t* bytes, const OtherLayout& layout, uint32_t tag,
                       OthersKey& key, bool& created) {
    const uint32_t version = VersionValueOf(env, record);
    if (version < kVersion2009)
        return false;
    GraphicPathBuffer path(version >= kWideGraphicPathFrom);
    const auto text = static_cast<jstring>(env->GetObjectField(record, OtherFieldId(Field::OtherGraphic::filePath)));
    const bool copied = CopyJavaPath(env, text, path);
    if (text)
        env->DeleteLocalRef(text);
    created = false;
    if (!copied)
        return true;
    const auto fileType = env->GetShortField(record, OtherFieldId(Field::OtherGraphic::fileType));
    created = api::SX_CreateGraphic(path.Data(), fileType, static_cast<int32_t>(tag), &key, bytes, layout.size,
                                    path.Version()) != 0;
    KeepOthersKey(env, record, key);
    return true;
}
constexpr OtherHooks kGraphicHooks{CreateWithPicture, nullptr, nullptr, nullptr};

jboolean JNICALL GetOtherGraphicPath(JNIEnv* env, jclass, jobject record) {
    return Guarded<jboolean>(JNI_FALSE, [&]() -> jboolean {
        if (!record)
            return JNI_FALSE;
        const auto tag = static_cast<uint32_t>(env->GetIntField(record, OtherFieldId(Field::Other::tagValue)));
        const uint32_t version = VersionValueOf(env, record);
        if ((tag != kPageGraphicTag && tag != kShapeGraphicTag) || version < kVersion2009)
            return JNI_FALSE;
        GraphicPathBuffer path(version >= kWideGraphicPathFrom);
        OthersKey key{env->GetShortField(record, OtherFieldId(Field::Other::cmper)),
                      env->GetShortField(record, OtherFieldId(Field::Other::inci)), 0};
        int16_t fileType = 0;
        // A graphic the host does not find leaves the buffer empty: the path is then the empty string.
        api::SX_GetGraphicPath(path.Data(), &fileType, &key, tag, path.Version());
        const jstring text = JavaPathOf(env, path);
        env->SetObjectField(record, OtherFieldId(Field::OtherGraphic::filePath), text);
        env->SetShortField(record, OtherFieldId(Field::OtherGraphic::fileType), fileType);
        if (!text)
            return JNI_FALSE;
        env->DeleteLocalRef(text);
        return JNI_TRUE;
    });
}

constexpr OtherKind kPartKinds[] = {
    {kOssiaMusicTags, kOssiaMusicLayouts, 0},
    {kPageOssiaTags, kPageOssiaLayouts, 0},
    {kPatchTags, kPatchLayouts, KeepsPassedKey},
    {kPartDefTags, kPartDefLayouts, 0},
    {kPlaybackPrefsTags, kPlaybackPrefsLayouts, 0},
    {kToneCenterTags, kToneCenterLayouts, 0},
    {kVirtualInstrumentTags, kVirtualInstrumentLayouts, NoCreate | NoSave, &kVirtualInstrumentHooks},
    {kPlayInstTags, kPlayInstLayouts, OwnDelete},
    {kGraphicTags, kGraphicLayouts, 0, &kGraphicHooks},
};

const OtherKindsRegistration kPartRegistration(kPartKinds);

} // namespace

std::vector<JNINativeMethod> OtherGraphicNatives() {
    return {Native("getOtherGraphicPath", "(Lcom/velmora/scorvotools/Other;)Z", GetOtherGraphicPath)};
}

} // namespace xmlbridge
