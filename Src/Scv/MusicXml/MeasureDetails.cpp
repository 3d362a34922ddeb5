// The copy routines of three details of a staff measure: its text blocks, its floating key and time signature and its
// ossia assignments; fixed layouts of int16 words, reserved words written 0 and not read.

#include "Scv/MusicXml/BridgeHost.h"
#include "Scv/MusicXml/DetailCopies.h"
#include "Scv/MusicXml/JavaCaches.h"
#include "Scv/MusicXml/RecordRoutines.h"

#include <iterator>

namespace xmlbridge {
namespace {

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
constexpr int kMostWords = 10;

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

const WordLayout& LayoutOf(uint32_t tag) {
    return tag == kMeasureTextTag ? kTextLayout : tag == kMeasureFloatTag ? kFloatLayout : kOssiaLayout;
}

void Fill(JNIEnv* env, jobject detail, uint32_t tag, int16_t (&record)[kMostWords]) {
    const WordLayout& layout = LayoutOf(tag);
    const jfieldID* fields = FieldsOf(tag);
    for (size_t i = 0; i < std::size(layout.places) && layout.places[i] != kNoField; ++i)
        record[layout.places[i]] = env->GetShortField(detail, fields[i]);
}

bool Create(JNIEnv* env, jobject detail, const RecordKey& key, uint32_t tag) {
    int16_t record[kMostWords] = {};
    Fill(env, detail, tag, record);
    return CreateDetailRecord(env, detail, tag, DetailKeyFrom(key), record,
                              static_cast<int32_t>(LayoutOf(tag).words * sizeof(int16_t)), kBridgeVersion);
}

bool Save(JNIEnv* env, jobject detail, uint32_t tag) {
    int16_t record[kMostWords] = {};
    Fill(env, detail, tag, record);
    return SaveDetailRecord(env, detail, tag, record, static_cast<int32_t>(LayoutOf(tag).words * sizeof(int16_t)),
                            kBridgeVersion);
}

bool Load(JNIEnv* env, jobject detail, const RecordKey& key, int32_t direction, uint32_t tag) {
    const WordLayout& layout = LayoutOf(tag);
    DetailKey block = DetailKeyFrom(key);
    int16_t record[kMostWords] = {};
    if (!LoadRecordInDirection(tag, &block, direction, record, static_cast<int32_t>(layout.words * sizeof(int16_t)),
                               kBridgeVersion))
        return false;
    const jfieldID* fields = FieldsOf(tag);
    for (size_t i = 0; i < std::size(layout.places) && layout.places[i] != kNoField; ++i)
        env->SetShortField(detail, fields[i], record[layout.places[i]]);
    KeepDetailKey(env, detail, block);
    return true;
}

const RecordRoutinesRegistration kText(RecordFamily::Detail, {kMeasureTextTag, Create, Load, Save, nullptr});
const RecordRoutinesRegistration kFloat(RecordFamily::Detail, {kMeasureFloatTag, Create, Load, Save, nullptr});
const RecordRoutinesRegistration kOssia(RecordFamily::Detail, {kOssiaAssignTag, Create, Load, Save, nullptr});

} // namespace
} // namespace xmlbridge
