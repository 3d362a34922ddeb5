/*
 * Moves a detail record's key between the Java object's fields and the 8-byte block the host calls
 * work on, and makes those calls. A load or create starts from key numbers the caller passes,
 * while a save reads the key out of the object, so the object must already hold the key of the
 * record to overwrite.
 */
#include "Scv/MusicXml/DetailCopies.h"

#include "Scv/MusicXml/BridgeApi.h"
#include "Scv/MusicXml/JavaCaches.h"

namespace xmlbridge {

DetailKey DetailKeyOf(JNIEnv* env, jobject detail) {
    const DetailMembers& d = Java().detail;
    return {env->GetShortField(detail, d.cmper1), env->GetShortField(detail, d.cmper2),
            env->GetShortField(detail, d.inci)};
}

DetailKey DetailKeyFrom(const RecordKey& key) {
    return {static_cast<int16_t>(key.first), key.second, key.third};
}

void KeepDetailKey(JNIEnv* env, jobject detail, const DetailKey& key) {
    const DetailMembers& d = Java().detail;
    env->SetShortField(detail, d.cmper1, key.cmper1);
    env->SetShortField(detail, d.cmper2, key.cmper2);
    env->SetShortField(detail, d.inci, key.inci);
}

bool LoadRecordInDirection(uint32_t tag, void* key, int32_t direction, void* buffer, int32_t size, uint32_t version) {
    switch (direction) {
    case -1:
        return api::SX_PreviousEData(tag, key, buffer, size, version) != 0;
    case 0:
        // The load call takes the size by address, unlike its two neighbours; it gets the address
        // of this function's own copy, so the caller's size stays as it was.
        return api::SX_LoadEData(tag, key, buffer, &size, version) != 0;
    case 1:
        return api::SX_NextEData(tag, key, buffer, size, version) != 0;
    default:
        return false;
    }
}

bool CreateDetailRecord(JNIEnv* env, jobject detail, uint32_t tag, DetailKey key, const void* buffer, int32_t size,
                        uint32_t version) {
    const bool created = api::SX_CreateEData(tag, &key, buffer, size, version) != 0;
    KeepDetailKey(env, detail, key);
    return created;
}

bool SaveDetailRecord(JNIEnv* env, jobject detail, uint32_t tag, const void* buffer, int32_t size, uint32_t version) {
    DetailKey key = DetailKeyOf(env, detail);
    return api::SX_SaveEData(tag, &key, buffer, size, version) != 0;
}

} // namespace xmlbridge
