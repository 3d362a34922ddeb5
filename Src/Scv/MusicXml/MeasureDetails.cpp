// The copy routines of the details of a staff measure: its placed graphics (created with their picture file, whose
// path the converter can ask for), text blocks, floating key and time signature and ossia assignments; fixed
// layouts of int16 words, reserved words written 0 and not read.

#include "Scv/MusicXml/BridgeApi.h"
#include "Scv/MusicXml/BridgeHost.h"
#include "Scv/MusicXml/DetailCopies.h"
#include "Scv/MusicXml/GraphicPaths.h"
#include "Scv/MusicXml/JavaCaches.h"
#include "Scv/MusicXml/RecordRoutines.h"

#include <iterator>

namespace xmlbridge {
namespace {

constexpr uint32_t kMeasGraphicTag = 0x44046D67;
constexpr uint32_t kMeasureTextTag = 0x64746D74;
constexpr uint32_t kMeasureFloatTag = 0x4402464C;
constexpr uint32_t kOssiaAssignTag = 0x64744D4D;
// A field's word in the record; -1 ends a layout.
constexpr int kNoField = -1;

// Where each of a kind's fields lies (its word index), the record's size in words, and the kind's field IDs.
struct WordLayout {
    int words;
    int places[6];
};
constexpr WordLayout kTextLayout{5, {0, 1, 2, 4, kNoField}};
constexpr WordLayout kFloatLayout{10, {0, 1, 2, 4, 5, 6}};
constexpr WordLayout kOssiaLayout{5, {0, 1, 2, 3, kNoField}};
constexpr int kMeasureDetailMostWords = 10;

const jfieldID* FieldsOf(uint32_t tag) {
    const JavaCaches& java = Java();
    switch (tag) {
    case kMeasureTextTag:
        return java.measureText.fields;
    case kMeasureFloatTag:
        return java.measureFloat.fields;
    default:
        return java.ossiaAssign.fields;
    }
}

const WordLayout& MeasureDetailLayoutOf(uint32_t tag) {
    return tag == kMeasureTextTag ? kTextLayout : tag == kMeasureFloatTag ? kFloatLayout : kOssiaLayout;
}

void FillMeasureDetail(JNIEnv* env, jobject detail, uint32_t tag, int16_t (&record)[kMeasureDetailMostWords]) {
    const WordLayout& layout = MeasureDetailLayoutOf(tag);
    const jfieldID* fields = FieldsOf(tag);
    for (size_t i = 0; i < std::size(layout.places) && layout.places[i] != kNoField; ++i)
        record[layout.places[i]] = env->GetShortField(detail, fields[i]);
}

bool StoreMeasureDetail(JNIEnv* env, jobject detail, DetailSink&& sink) {
    int16_t record[kMeasureDetailMostWords] = {};
    FillMeasureDetail(env, detail, sink.tag, record);
    return sink(record, static_cast<int32_t>(MeasureDetailLayoutOf(sink.tag).words * sizeof(int16_t)), kBridgeVersion);
}

using MeasureDetailRoutines = StoredDetailRoutines<StoreMeasureDetail>;

bool LoadMeasureDetail(JNIEnv* env, jobject detail, const RecordKey& key, int32_t direction, uint32_t tag) {
    const WordLayout& layout = MeasureDetailLayoutOf(tag);
    DetailKey block = DetailKeyFrom(key);
    int16_t record[kMeasureDetailMostWords] = {};
    if (!LoadRecordInDirection(tag, &block, direction, record, static_cast<int32_t>(layout.words * sizeof(int16_t)),
                               kBridgeVersion))
        return false;
    const jfieldID* fields = FieldsOf(tag);
    for (size_t i = 0; i < std::size(layout.places) && layout.places[i] != kNoField; ++i)
        env->SetShortField(detail, fields[i], record[layout.places[i]]);
    KeepDetailKey(env, detail, block);
    return true;
}

// Placed graphics: the record's words are the object's, in order.
constexpr int32_t kGraphicRecordSize = kGraphicWords * sizeof(int16_t);

// The path form a layout exchanges: none below the older one, UTF-16 from the bridge's own (a negative version
// value is an old one).
enum class PathForm { None, Bytes, Wide };
PathForm PathFormOf(jobject detail, JNIEnv* env) {
    const jint version = env->GetIntField(detail, Java().detail.versionValue);
    if (static_cast<uint32_t>(version) < kVersion2009)
        return PathForm::None;
    return version >= static_cast<jint>(kBridgeVersion) ? PathForm::Wide : PathForm::Bytes;
}

void FillGraphicDetail(JNIEnv* env, jobject detail, int16_t (&record)[kGraphicWords]) {
    const GraphicMembers& g = Java().measGraphic;
    for (int i = 0; i < kGraphicWords; ++i)
        record[i] = env->GetShortField(detail, g.words[i]);
}

bool CreateGraphic(JNIEnv* env, jobject detail, const RecordKey& key, uint32_t tag) {
    int16_t record[kGraphicWords] = {};
    FillGraphicDetail(env, detail, record);
    const PathForm form = PathFormOf(detail, env);
    // An older converter places the record alone; its picture file is not read in.
    if (form == PathForm::None)
        return CreateDetailRecord(env, detail, tag, DetailKeyFrom(key), record, kGraphicRecordSize, kBridgeVersion);
    const GraphicMembers& g = Java().measGraphic;
    GraphicPathBuffer path(form == PathForm::Wide);
    if (!CopyJavaPath(env, static_cast<jstring>(env->GetObjectField(detail, g.filePath)), path))
        return false;
    const auto fileType = static_cast<uint16_t>(env->GetShortField(detail, g.fileType));
    DetailKey block = DetailKeyFrom(key);
    const bool placed = api::SX_CreateGraphic(path.Data(), static_cast<int16_t>(fileType), static_cast<int32_t>(tag),
                                              &block, record, kGraphicRecordSize, path.Version()) != 0;
    KeepDetailKey(env, detail, block);
    return placed;
}

bool LoadGraphic(JNIEnv* env, jobject detail, const RecordKey& key, int32_t direction, uint32_t tag) {
    DetailKey block = DetailKeyFrom(key);
    int16_t record[kGraphicWords] = {};
    if (!LoadRecordInDirection(tag, &block, direction, record, kGraphicRecordSize, kBridgeVersion))
        return false;
    const GraphicMembers& g = Java().measGraphic;
    for (int i = 0; i < kGraphicWords; ++i)
        env->SetShortField(detail, g.words[i], record[i]);
    KeepDetailKey(env, detail, block);
    return true;
}

bool SaveGraphic(JNIEnv* env, jobject detail, uint32_t tag) {
    int16_t record[kGraphicWords] = {};
    FillGraphicDetail(env, detail, record);
    return SaveDetailRecord(env, detail, tag, record, kGraphicRecordSize, kBridgeVersion);
}

const RecordRoutinesRegistration kGraphicDetail(RecordFamily::Detail,
                                                {kMeasGraphicTag, CreateGraphic, LoadGraphic, SaveGraphic, nullptr});
const RecordRoutinesRegistration kText(RecordFamily::Detail, {kMeasureTextTag, MeasureDetailRoutines::Create,
                                                              LoadMeasureDetail, MeasureDetailRoutines::Save, nullptr});
const RecordRoutinesRegistration kFloat(RecordFamily::Detail,
                                        {kMeasureFloatTag, MeasureDetailRoutines::Create, LoadMeasureDetail,
                                         MeasureDetailRoutines::Save, nullptr});
const RecordRoutinesRegistration kOssia(RecordFamily::Detail,
                                        {kOssiaAssignTag, MeasureDetailRoutines::Create, LoadMeasureDetail,
                                         MeasureDetailRoutines::Save, nullptr});

} // namespace

bool GetDetailGraphicPath(JNIEnv* env, jobject detail) {
    if (!detail || static_cast<uint32_t>(env->GetIntField(detail, Java().detail.tagValue)) != kMeasGraphicTag)
        return false;
    const PathForm form = PathFormOf(detail, env);
    if (form == PathForm::None)
        return false;
    GraphicPathBuffer path(form == PathForm::Wide);
    DetailKey block = DetailKeyOf(env, detail);
    int16_t fileType = 0;
    // A graphic the host does not find leaves the buffer empty: the path is then the empty string.
    api::SX_GetGraphicPath(path.Data(), &fileType, &block, kMeasGraphicTag, path.Version());
    const GraphicMembers& g = Java().measGraphic;
    const jstring text = JavaPathOf(env, path);
    env->SetObjectField(detail, g.filePath, text);
    env->SetShortField(detail, g.fileType, fileType);
    if (!text)
        return false;
    env->DeleteLocalRef(text);
    return true;
}

} // namespace xmlbridge
