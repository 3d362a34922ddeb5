#pragma once
// What every copy routine of a detail kind shares: the 6-byte key block read from and written back into the Java
// object's key fields, and the host calls by direction with the record's size and layout version.

#include <jni.h>

#include "Scv/MusicXml/RecordRoutines.h"

#include <cstdint>

namespace xmlbridge {

// The key block is {cmper1, cmper2, inci}; the program's record calls read and write a block of 8 bytes whatever the
// family, so two bytes more (0) stand behind it.
#pragma pack(push, 1)
struct DetailKey {
    int16_t cmper1, cmper2, inci;
    int16_t reserved = 0;
};
#pragma pack(pop)
static_assert(sizeof(DetailKey) == 8);

DetailKey DetailKeyOf(JNIEnv* env, jobject detail);
// The key numbers a generic native passed.
DetailKey DetailKeyFrom(const RecordKey& key);
void KeepDetailKey(JNIEnv* env, jobject detail, const DetailKey& key);

// The record at the key block (direction 0), or the one before (-1) or after (1) it, into the buffer; the block
// becomes the found record's. False for any other direction (without a host call) and when the host finds none.
// Every family's key block passes through here.
bool LoadRecordInDirection(uint32_t tag, void* key, int32_t direction, void* buffer, int32_t size, uint32_t version);
// A create writes the key block the host left back into the object, whatever the host answered.
bool CreateDetailRecord(JNIEnv* env, jobject detail, uint32_t tag, DetailKey key, const void* buffer, int32_t size,
                        uint32_t version);
bool SaveDetailRecord(JNIEnv* env, jobject detail, uint32_t tag, const void* buffer, int32_t size, uint32_t version);

// Where the store of a detail kind that picks its own layout puts the record it made: a new record under newKey
// (create), or the object's own record (save, newKey null).
struct DetailSink {
    JNIEnv* env;
    jobject detail;
    uint32_t tag;
    const DetailKey* newKey;
    bool operator()(const void* record, int32_t size, uint32_t version) const {
        return newKey ? CreateDetailRecord(env, detail, tag, *newKey, record, size, version)
                      : SaveDetailRecord(env, detail, tag, record, size, version);
    }
};

// The create and save routines of such a kind: Store makes the record from the object and hands it to the sink.
template <bool (*Store)(JNIEnv*, jobject, DetailSink&&)> struct StoredDetailRoutines {
    static bool Create(JNIEnv* env, jobject detail, const RecordKey& key, uint32_t tag) {
        const DetailKey block = DetailKeyFrom(key);
        return Store(env, detail, DetailSink{env, detail, tag, &block});
    }
    static bool Save(JNIEnv* env, jobject detail, uint32_t tag) {
        return Store(env, detail, DetailSink{env, detail, tag, nullptr});
    }
};

// A store of a record the object holds whole: Of reads it from the object's fields.
template <class Record, Record (*Of)(JNIEnv*, jobject), uint32_t kVersion>
bool StoreWholeDetail(JNIEnv* env, jobject detail, DetailSink&& sink) {
    const Record record = Of(env, detail);
    return sink(&record, sizeof record, kVersion);
}

// The create, load and save routines of a detail kind whose record the object holds whole: Of reads the record
// from the object's fields, Put writes it into them.
template <class Record, Record (*Of)(JNIEnv*, jobject), void (*Put)(JNIEnv*, jobject, const Record&), uint32_t kVersion>
struct WholeDetailRoutines : StoredDetailRoutines<StoreWholeDetail<Record, Of, kVersion>> {
    static bool Load(JNIEnv* env, jobject detail, const RecordKey& key, int32_t direction, uint32_t tag) {
        DetailKey block = DetailKeyFrom(key);
        Record record{};
        if (!LoadRecordInDirection(tag, &block, direction, &record, sizeof record, kVersion))
            return false;
        Put(env, detail, record);
        KeepDetailKey(env, detail, block);
        return true;
    }
};

// The picture file's path and kind of the measure graphic the object names, into its fields; false for another
// kind, an older layout, or when no string could be made.
bool GetDetailGraphicPath(JNIEnv* env, jobject detail);

} // namespace xmlbridge
