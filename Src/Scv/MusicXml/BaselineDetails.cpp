// The copy routines of the baselines (one offset under eight tags), the lyric baselines (an offset and a lyric
// number under nine tags, in three record generations; the oldest carries the lyric number in its tag) and the
// smart-shape centres (two break adjustments and a control-point adjustment).

#include "Scv/MusicXml/BridgeApi.h"
#include "Scv/MusicXml/BridgeHost.h"
#include "Scv/MusicXml/DetailCopies.h"
#include "Scv/MusicXml/JavaCaches.h"
#include "Scv/MusicXml/RecordRoutines.h"

#include <cstring>

namespace xmlbridge {
namespace {

constexpr uint32_t kBaselineTags[] = {0x6474434C, 0x6474436C, 0x6474474C, 0x6474476C,
                                      0x64745841, 0x64745842, 0x64745861, 0x64745862};
constexpr uint32_t kLyricBaselineTags[] = {0x64744253, 0x64744263, 0x64744273, 0x64744276, 0x64746263,
                                           0x64746276, 0x64748000, 0x64749000, 0x6474A000};
constexpr uint32_t kCenterShapeTag = 0x44034378;
// A baseline's delete names the layout it was written in.
constexpr uint32_t kNewerBaselineFrom = 0x0C000000;
constexpr uint32_t kNewerBaselineDeleteVersion = 0x0C000000;
constexpr uint32_t kOlderBaselineDeleteVersion = 0x05000005;
constexpr uint32_t kPairedLyricBaselineFrom = 0x0B000000;
constexpr uint32_t kPairedLyricBaselineVersion = 0x0B000000;
constexpr uint32_t kNumberedLyricBaselineVersion = 0x0A000000;
constexpr int32_t kCenterShapeSize = 30;

#pragma pack(push, 1)
// Packing matters because the record goes to the host as raw bytes with its sizeof: natural
// alignment would pad these 10 bytes to 12. lyricNumber stays 0 for plain baselines and for lyric
// baselines whose number is in the tag.
struct BaselineRecord {
    int32_t offset = 0;
    int16_t lyricNumber = 0;
    int16_t reserved[2] = {};
};
#pragma pack(pop)
static_assert(sizeof(BaselineRecord) == 10);

// Java has no unsigned int, so the cast makes the threshold comparisons below unsigned.
uint32_t VersionOf(JNIEnv* env, jobject detail) {
    return static_cast<uint32_t>(env->GetIntField(detail, Java().detail.versionValue));
}

BaselineRecord BaselineOf(JNIEnv* env, jobject detail) {
    BaselineRecord record;
    record.offset = env->GetIntField(detail, Java().baselines.offset);
    return record;
}

void PutBaseline(JNIEnv* env, jobject detail, const BaselineRecord& record) {
    env->SetIntField(detail, Java().baselines.offset, record.offset);
}

using BaselineRoutines = WholeDetailRoutines<BaselineRecord, BaselineOf, PutBaseline, kBridgeVersion>;

// Unlike the other three baseline routines, which use kBridgeVersion, the delete picks its version
// from the detail: one holding 0x0B000000 is deleted with 0x05000005, one holding 0x0C000000 or
// more with 0x0C000000.
bool DeleteBaseline(JNIEnv* env, jobject detail, uint32_t tag) {
    DetailKey block = DetailKeyOf(env, detail);
    const uint32_t version =
        VersionOf(env, detail) >= kNewerBaselineFrom ? kNewerBaselineDeleteVersion : kOlderBaselineDeleteVersion;
    return api::SX_DeleteEData(tag, &block, version) != 0;
}

// A lyric baseline's generation: the version passed, and whether the lyric number stands in the tag (the oldest,
// whose key block then has inci 0).
struct Generation {
    uint32_t version;
    bool numberedTag;
};

// Tests run from newest to oldest, so each threshold only has to be a lower bound. A value of
// 0x0B000000 gives the paired layout under its own version, while 0x0A000000, or a detail whose
// version is still 0, falls through to the numbered tags.
Generation GenerationOf(JNIEnv* env, jobject detail) {
    const uint32_t value = VersionOf(env, detail);
    if (value >= kNewerBaselineFrom)
        return {kBridgeVersion, false};
    if (value >= kPairedLyricBaselineFrom)
        return {kPairedLyricBaselineVersion, false};
    return {kNumberedLyricBaselineVersion, true};
}

// In the oldest generation inci counts from 0 and lyric numbers from 1, so tag 0x64748000 with
// inci 2 becomes 0x64748003. The inci must be the one from before KeyFor clears it, or every lyric
// number would land on the first tag.
uint32_t TagFor(const Generation& generation, uint32_t tag, int16_t inci) {
    return generation.numberedTag ? tag + static_cast<uint32_t>(inci + 1) : tag;
}

// Takes the key by value, so the caller's copy keeps the inci that TagFor needs.
DetailKey KeyFor(const Generation& generation, DetailKey key) {
    if (generation.numberedTag)
        key.inci = 0;
    return key;
}

// With a numbered tag the record's lyricNumber is left at 0, since the tag already says it.
BaselineRecord LyricBaselineOf(JNIEnv* env, jobject detail, const Generation& generation) {
    BaselineRecord record = BaselineOf(env, detail);
    if (!generation.numberedTag)
        record.lyricNumber = env->GetShortField(detail, Java().baselines.lyricNumber);
    return record;
}

// The key numbers a lyric baseline keeps: all three, or only the two of its oldest generation.
void KeepLyricBaselineKey(JNIEnv* env, jobject detail, const Generation& generation, const DetailKey& key) {
    // For numbered tags KeyFor has set the block's inci to 0. Writing that back would overwrite
    // the detail's inci, from which a later save or delete works out the tag, so only the two
    // cmper fields are stored.
    if (!generation.numberedTag) {
        KeepDetailKey(env, detail, key);
        return;
    }
    const DetailMembers& d = Java().detail;
    env->SetShortField(detail, d.cmper1, key.cmper1);
    env->SetShortField(detail, d.cmper2, key.cmper2);
}

bool CreateLyricBaseline(JNIEnv* env, jobject detail, const RecordKey& key, uint32_t tag) {
    const Generation generation = GenerationOf(env, detail);
    const BaselineRecord record = LyricBaselineOf(env, detail, generation);
    const DetailKey given = DetailKeyFrom(key);
    DetailKey block = KeyFor(generation, given);
    const bool created = api::SX_CreateEData(TagFor(generation, tag, given.inci), &block, &record, sizeof record,
                                             generation.version) != 0;
    // The key is stored whether or not the record was created, and it comes from the block as the
    // call left it, not from the given key.
    KeepLyricBaselineKey(env, detail, generation, block);
    return created;
}

// The key comes from the detail itself, so the detail must already hold the inci of its lyric
// number when its generation uses numbered tags.
bool SaveLyricBaseline(JNIEnv* env, jobject detail, uint32_t tag) {
    const Generation generation = GenerationOf(env, detail);
    const BaselineRecord record = LyricBaselineOf(env, detail, generation);
    const DetailKey own = DetailKeyOf(env, detail);
    DetailKey block = KeyFor(generation, own);
    return api::SX_SaveEData(TagFor(generation, tag, own.inci), &block, &record, sizeof record, generation.version) !=
           0;
}

// The detail's version must be set beforehand, because it decides which tag, key block and layout
// are asked for. When nothing is found the detail's fields stay as they were.
bool LoadLyricBaseline(JNIEnv* env, jobject detail, const RecordKey& key, int32_t direction, uint32_t tag) {
    const Generation generation = GenerationOf(env, detail);
    const DetailKey given = DetailKeyFrom(key);
    DetailKey block = KeyFor(generation, given);
    BaselineRecord record;
    if (!LoadRecordInDirection(TagFor(generation, tag, given.inci), &block, direction, &record, sizeof record,
                               generation.version))
        return false;
    env->SetIntField(detail, Java().baselines.offset, record.offset);
    // For a numbered tag the record does not supply the number, so it is rebuilt with the same
    // inci + 1 that TagFor adds: inci 2 gives lyric 3. Otherwise the record's own word is used.
    env->SetShortField(detail, Java().baselines.lyricNumber,
                       generation.numberedTag ? static_cast<int16_t>(given.inci + 1) : record.lyricNumber);
    KeepLyricBaselineKey(env, detail, generation, block);
    return true;
}

bool DeleteLyricBaseline(JNIEnv* env, jobject detail, uint32_t tag) {
    const Generation generation = GenerationOf(env, detail);
    const DetailKey own = DetailKeyOf(env, detail);
    DetailKey block = KeyFor(generation, own);
    return api::SX_DeleteEData(TagFor(generation, tag, own.inci), &block, generation.version) != 0;
}

// The centre's words: break adjustment 1 and 2 (x, y, flag), then the control-point adjustment (x1, y1, x2, y2,
// flag); bytes 22 to 29 reserved.
#pragma pack(push, 1)
struct CenterShapeRecord {
    // Eleven words take 22 bytes and the four reserved ones 8, which makes the 30 that the
    // assertion checks.
    int16_t words[11] = {};
    int16_t reserved[4] = {};
};
#pragma pack(pop)
static_assert(sizeof(CenterShapeRecord) == kCenterShapeSize);

constexpr int kEndPointWords = 3;
constexpr int kControlPointWords = 5;

// The fields of the three sub-objects in the order of the record's words.
struct SubObject {
    // A pointer to member stands here instead of a field ID, because IDs are known only at run
    // time while this table is constexpr.
    jfieldID CenterShapeMembers::*field;
    int first;
    int count;
};
// The three ranges must cover the words without gap or overlap: 0 to 2, 3 to 5 and 6 to 10.
constexpr SubObject kSubObjects[] = {{&CenterShapeMembers::breakAdj1, 0, kEndPointWords},
                                     {&CenterShapeMembers::breakAdj2, kEndPointWords, kEndPointWords},
                                     {&CenterShapeMembers::ctlPtAdj, 2 * kEndPointWords, kControlPointWords}};

// The word count doubles as the type of the sub-object, so the two counts must stay different. For
// ctlPtAdj, i = 2 picks x2offset, which is word 8 of the record. i must be below sub.count.
jfieldID WordField(const SubObject& sub, int i) {
    const ShapeAdjustMembers& a = Java().shapeAdjust;
    if (sub.count == kEndPointWords) {
        const jfieldID fields[] = {a.xoffset, a.yoffset, a.flag};
        return fields[i];
    }
    const jfieldID fields[] = {a.x1offset, a.y1offset, a.x2offset, a.y2offset, a.controlFlag};
    return fields[i];
}

// Reads (or, with `write`, fills) the sub-objects; false when one is missing.
bool ExchangeCenter(JNIEnv* env, jobject detail, CenterShapeRecord& record, bool write) {
    for (const SubObject& sub : kSubObjects) {
        jobject object = env->GetObjectField(detail, Java().centerShape.*sub.field);
        if (!object)
            return false;
        for (int i = 0; i < sub.count; ++i) {
            if (write)
                env->SetShortField(object, WordField(sub, i), record.words[sub.first + i]);
            else
                record.words[sub.first + i] = env->GetShortField(object, WordField(sub, i));
        }
        // Releasing the reference on each pass keeps local references from piling up until the
        // native call returns to Java.
        env->DeleteLocalRef(object);
    }
    return true;
}

// When a sub-object is missing nothing is sent to the host, yet the detail still takes the key it
// was given.
bool CreateCenterShape(JNIEnv* env, jobject detail, const RecordKey& key, uint32_t tag) {
    CenterShapeRecord record;
    if (!ExchangeCenter(env, detail, record, false)) {
        KeepDetailKey(env, detail, DetailKeyFrom(key));
        return false;
    }
    return CreateDetailRecord(env, detail, tag, DetailKeyFrom(key), &record, sizeof record, kBridgeVersion);
}

// The && stops before the save when a sub-object is missing, so a half-filled record is never
// written.
bool SaveCenterShape(JNIEnv* env, jobject detail, uint32_t tag) {
    CenterShapeRecord record;
    return ExchangeCenter(env, detail, record, false) &&
           SaveDetailRecord(env, detail, tag, &record, sizeof record, kBridgeVersion);
}

bool LoadCenterShape(JNIEnv* env, jobject detail, const RecordKey& key, int32_t direction, uint32_t tag) {
    DetailKey block = DetailKeyFrom(key);
    CenterShapeRecord record;
    if (!LoadRecordInDirection(tag, &block, direction, &record, sizeof record, kBridgeVersion))
        return false;
    // The sub-objects must already exist in the Java detail, since loading fills them and does not
    // create them. The found key is stored only once all three are filled.
    if (!ExchangeCenter(env, detail, record, true))
        return false;
    KeepDetailKey(env, detail, block);
    return true;
}

// The constructor does the registering, pairing each tag with its create, load, save and delete
// routines in that order. Plain baselines share the template's routines except for the delete, and
// the centre shape passes nullptr as its delete.
struct BaselineRegistrations {
    BaselineRegistrations() {
        for (uint32_t tag : kBaselineTags)
            RecordRoutinesRegistration(RecordFamily::Detail, {tag, BaselineRoutines::Create, BaselineRoutines::Load,
                                                              BaselineRoutines::Save, DeleteBaseline});
        for (uint32_t tag : kLyricBaselineTags)
            RecordRoutinesRegistration(RecordFamily::Detail, {tag, CreateLyricBaseline, LoadLyricBaseline,
                                                              SaveLyricBaseline, DeleteLyricBaseline});
        RecordRoutinesRegistration(RecordFamily::Detail,
                                   {kCenterShapeTag, CreateCenterShape, LoadCenterShape, SaveCenterShape, nullptr});
    }
};
// Exists only so that its constructor runs during static initialisation; nothing reads it
// afterwards.
const BaselineRegistrations kBaselineRegistrations;

} // namespace
} // namespace xmlbridge
