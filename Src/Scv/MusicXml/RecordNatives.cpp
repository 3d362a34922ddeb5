// The generic record natives of the Others, detail, entry-detail and preference families: dispatch by the record
// tag the Java object carries, and the generic delete under the key read from the object's key fields.

#include "Scv/MusicXml/BridgeApi.h"
#include "Scv/MusicXml/DetailCopies.h"
#include "Scv/MusicXml/EntryDetailCopies.h"
#include "Scv/MusicXml/JavaCaches.h"
#include "Scv/MusicXml/Natives.h"
#include "Scv/MusicXml/OtherCopies.h"
#include "Scv/MusicXml/RecordRoutines.h"

#include <cstring>
#include <map>

namespace xmlbridge {
namespace {

std::map<uint32_t, RecordRoutines>& Table(RecordFamily family) {
    static std::map<uint32_t, RecordRoutines> tables[4];
    return tables[static_cast<int>(family)];
}

jfieldID TagField(RecordFamily family) {
    const JavaCaches& java = Java();
    switch (family) {
    case RecordFamily::Other:
        return java.other.tagValue;
    case RecordFamily::Detail:
        return java.detail.tagValue;
    case RecordFamily::EntryDetail:
        return java.entryDetail.tagValue;
    case RecordFamily::Prefs:
        return java.prefs.tagValue;
    }
    return nullptr;
}

uint32_t TagOf(JNIEnv* env, jobject record, RecordFamily family) {
    return static_cast<uint32_t>(env->GetIntField(record, TagField(family)));
}

// The routines of the object's tag; null for a null object or a tag without routines.
const RecordRoutines* RoutinesOf(JNIEnv* env, jobject record, RecordFamily family, uint32_t& tag) {
    if (!record)
        return nullptr;
    tag = TagOf(env, record, family);
    return FindRecordRoutines(family, tag);
}

bool CreateAs(JNIEnv* env, jobject record, RecordFamily family, uint32_t tag, const RecordKey& key) {
    const RecordRoutines* routines = record ? FindRecordRoutines(family, tag) : nullptr;
    return routines && routines->create && routines->create(env, record, key, tag);
}

bool LoadAs(JNIEnv* env, jobject record, RecordFamily family, uint32_t tag, const RecordKey& key, jint direction) {
    const RecordRoutines* routines = record ? FindRecordRoutines(family, tag) : nullptr;
    return routines && routines->load && routines->load(env, record, key, direction, tag);
}

bool SaveAs(JNIEnv* env, jobject record, RecordFamily family, uint32_t tag) {
    const RecordRoutines* routines = record ? FindRecordRoutines(family, tag) : nullptr;
    return routines && routines->save && routines->save(env, record, tag);
}

jboolean Create(JNIEnv* env, jobject record, RecordFamily family, const RecordKey& key) {
    return Guarded<jboolean>(JNI_FALSE, [&]() -> jboolean {
        uint32_t tag = 0;
        return RoutinesOf(env, record, family, tag) && CreateAs(env, record, family, tag, key);
    });
}

jboolean Load(JNIEnv* env, jobject record, RecordFamily family, const RecordKey& key, jint direction) {
    return Guarded<jboolean>(JNI_FALSE, [&]() -> jboolean {
        uint32_t tag = 0;
        return RoutinesOf(env, record, family, tag) && LoadAs(env, record, family, tag, key, direction);
    });
}

jboolean Save(JNIEnv* env, jobject record, RecordFamily family) {
    return Guarded<jboolean>(JNI_FALSE, [&]() -> jboolean {
        uint32_t tag = 0;
        return RoutinesOf(env, record, family, tag) && SaveAs(env, record, family, tag);
    });
}

// The key blocks of the generic delete: Others 8 bytes {cmper, inci, 0}, details {cmper1, cmper2, inci}
// (DetailCopies.h), entry details {entry number, inci} (EntryDetailCopies.h).

bool GenericDelete(JNIEnv* env, jobject record, RecordFamily family, uint32_t tag) {
    const JavaCaches& java = Java();
    switch (family) {
    case RecordFamily::Other: {
        OthersKey key{env->GetShortField(record, java.other.cmper), env->GetShortField(record, java.other.inci), 0};
        return api::SX_DeleteEData(tag, &key, kBridgeVersion) != 0;
    }
    case RecordFamily::Detail: {
        DetailKey key = DetailKeyOf(env, record);
        return api::SX_DeleteEData(tag, &key, kBridgeVersion) != 0;
    }
    case RecordFamily::EntryDetail:
        return DeleteEntryDetailRecord(env, record, tag, kBridgeVersion);
    case RecordFamily::Prefs:
        return false;
    }
    return false;
}

bool DeleteAs(JNIEnv* env, jobject record, RecordFamily family, uint32_t tag) {
    if (!record)
        return false;
    const RecordRoutines* routines = FindRecordRoutines(family, tag);
    if (routines && routines->remove)
        return routines->remove(env, record, tag);
    return GenericDelete(env, record, family, tag);
}

jboolean Delete(JNIEnv* env, jobject record, RecordFamily family) {
    return Guarded<jboolean>(
        JNI_FALSE, [&]() -> jboolean { return record && DeleteAs(env, record, family, TagOf(env, record, family)); });
}

jboolean JNICALL createOther(JNIEnv* env, jclass, jobject record, jshort cmper, jshort inci) {
    return Create(env, record, RecordFamily::Other, {cmper, inci, 0});
}
jboolean JNICALL loadOther(JNIEnv* env, jclass, jobject record, jshort cmper, jshort inci, jint direction) {
    return Load(env, record, RecordFamily::Other, {cmper, inci, 0}, direction);
}
jboolean JNICALL saveOther(JNIEnv* env, jclass, jobject record) {
    return Save(env, record, RecordFamily::Other);
}
jboolean JNICALL deleteOther(JNIEnv* env, jclass, jobject record) {
    return Delete(env, record, RecordFamily::Other);
}
jboolean JNICALL createDetail(JNIEnv* env, jclass, jobject record, jshort cmper1, jshort cmper2, jshort inci) {
    return Create(env, record, RecordFamily::Detail, {cmper1, cmper2, inci});
}
jboolean JNICALL loadDetail(JNIEnv* env, jclass, jobject record, jshort cmper1, jshort cmper2, jshort inci,
                            jint direction) {
    return Load(env, record, RecordFamily::Detail, {cmper1, cmper2, inci}, direction);
}
jboolean JNICALL saveDetail(JNIEnv* env, jclass, jobject record) {
    return Save(env, record, RecordFamily::Detail);
}
jboolean JNICALL deleteDetail(JNIEnv* env, jclass, jobject record) {
    return Delete(env, record, RecordFamily::Detail);
}
jboolean JNICALL getDetailGraphicPath(JNIEnv* env, jclass, jobject record) {
    return Guarded<jboolean>(JNI_FALSE, [&]() -> jboolean { return GetDetailGraphicPath(env, record); });
}
jboolean JNICALL createEntryDetail(JNIEnv* env, jclass, jobject record, jint entry, jshort inci) {
    return Create(env, record, RecordFamily::EntryDetail, {entry, inci, 0});
}
jboolean JNICALL loadEntryDetail(JNIEnv* env, jclass, jobject record, jint entry, jshort inci, jint direction) {
    return Load(env, record, RecordFamily::EntryDetail, {entry, inci, 0}, direction);
}
jboolean JNICALL saveEntryDetail(JNIEnv* env, jclass, jobject record) {
    return Save(env, record, RecordFamily::EntryDetail);
}
jboolean JNICALL deleteEntryDetail(JNIEnv* env, jclass, jobject record) {
    return Delete(env, record, RecordFamily::EntryDetail);
}
jboolean JNICALL loadPrefs(JNIEnv* env, jclass, jobject record, jshort number) {
    return Load(env, record, RecordFamily::Prefs, {number, 0, 0}, 0);
}
jboolean JNICALL savePrefs(JNIEnv* env, jclass, jobject record) {
    return Save(env, record, RecordFamily::Prefs);
}

} // namespace

jboolean CreateOtherAs(JNIEnv* env, jobject record, uint32_t tag, const RecordKey& key) {
    return Guarded<jboolean>(JNI_FALSE,
                             [&]() -> jboolean { return CreateAs(env, record, RecordFamily::Other, tag, key); });
}

jboolean LoadOtherAs(JNIEnv* env, jobject record, uint32_t tag, const RecordKey& key, jint direction) {
    return Guarded<jboolean>(
        JNI_FALSE, [&]() -> jboolean { return LoadAs(env, record, RecordFamily::Other, tag, key, direction); });
}

jboolean SaveOtherAs(JNIEnv* env, jobject record, uint32_t tag) {
    return Guarded<jboolean>(JNI_FALSE, [&]() -> jboolean { return SaveAs(env, record, RecordFamily::Other, tag); });
}

jboolean DeleteOtherAs(JNIEnv* env, jobject record, uint32_t tag) {
    return Guarded<jboolean>(JNI_FALSE, [&]() -> jboolean { return DeleteAs(env, record, RecordFamily::Other, tag); });
}

RecordRoutinesRegistration::RecordRoutinesRegistration(RecordFamily family, const RecordRoutines& routines) {
    Table(family)[routines.tag] = routines;
}

const RecordRoutines* FindRecordRoutines(RecordFamily family, uint32_t tag) {
    const auto& table = Table(family);
    const auto found = table.find(tag);
    return found == table.end() ? nullptr : &found->second;
}

std::vector<JNINativeMethod> RecordNatives() {
    return {
        Native("createOther", "(Lcom/velmora/scorvotools/Other;SS)Z", createOther),
        Native("loadOther", "(Lcom/velmora/scorvotools/Other;SSI)Z", loadOther),
        Native("saveOther", "(Lcom/velmora/scorvotools/Other;)Z", saveOther),
        Native("deleteOther", "(Lcom/velmora/scorvotools/Other;)Z", deleteOther),
        Native("loadCurrentStaffSpec", "(Lcom/velmora/scorvotools/Other;SSI)Z", loadCurrentStaffSpec),
        Native("createDetail", "(Lcom/velmora/scorvotools/Detail;SSS)Z", createDetail),
        Native("loadDetail", "(Lcom/velmora/scorvotools/Detail;SSSI)Z", loadDetail),
        Native("saveDetail", "(Lcom/velmora/scorvotools/Detail;)Z", saveDetail),
        Native("deleteDetail", "(Lcom/velmora/scorvotools/Detail;)Z", deleteDetail),
        Native("getDetailGraphicPath", "(Lcom/velmora/scorvotools/Detail;)Z", getDetailGraphicPath),
        Native("createEntryDetail", "(Lcom/velmora/scorvotools/EntryDetail;IS)Z", createEntryDetail),
        Native("loadEntryDetail", "(Lcom/velmora/scorvotools/EntryDetail;ISI)Z", loadEntryDetail),
        Native("saveEntryDetail", "(Lcom/velmora/scorvotools/EntryDetail;)Z", saveEntryDetail),
        Native("deleteEntryDetail", "(Lcom/velmora/scorvotools/EntryDetail;)Z", deleteEntryDetail),
        Native("loadPrefs", "(Lcom/velmora/scorvotools/Prefs;S)Z", loadPrefs),
        Native("savePrefs", "(Lcom/velmora/scorvotools/Prefs;)Z", savePrefs),
    };
}

} // namespace xmlbridge
