#pragma once
// The copy routines of the record kinds, by family and record tag: the generic record natives read the Java
// object's tag and run the routine of that tag for the operation. A kind's routines are registered with its family
// by the file that copies it; a tag without routines gives false at create, load and save, and a delete without a
// routine of its own deletes the record under its key through the generic delete.

#include <jni.h>

#include <cstdint>

namespace xmlbridge {

enum class RecordFamily { Other, Detail, EntryDetail, Prefs };

// The key block of an Others record as the program's record calls take it: {int16 cmper, int16 inci, 4 bytes 0}.
#pragma pack(push, 1)
struct OthersKey {
    int16_t cmper = 0, inci = 0;
    int32_t reserved = 0;
};
#pragma pack(pop)
static_assert(sizeof(OthersKey) == 8);

// The key numbers a native passes: Others {cmper, inci}, details {cmper1, cmper2, inci}, entry details
// {entry number, inci}, preferences {number}.
struct RecordKey {
    int32_t first = 0;
    int16_t second = 0;
    int16_t third = 0;
};

// load: direction -1 the previous record, 0 the record at the key, 1 the next one.
struct RecordRoutines {
    uint32_t tag;
    bool (*create)(JNIEnv* env, jobject record, const RecordKey& key, uint32_t tag);
    bool (*load)(JNIEnv* env, jobject record, const RecordKey& key, int32_t direction, uint32_t tag);
    bool (*save)(JNIEnv* env, jobject record, uint32_t tag);
    bool (*remove)(JNIEnv* env, jobject record, uint32_t tag); // null: the generic delete
};

// Registers the routines of one tag of a family (a static object of the copying file).
struct RecordRoutinesRegistration {
    RecordRoutinesRegistration(RecordFamily family, const RecordRoutines& routines);
};

// The routines of the tag, null when it has none.
const RecordRoutines* FindRecordRoutines(RecordFamily family, uint32_t tag);

// The Others family's operations on an object under the tag given, as the generic natives run them under the
// object's own tag: false for a null object, a tag without routines or a failure; nothing is thrown.
jboolean CreateOtherAs(JNIEnv* env, jobject record, uint32_t tag, const RecordKey& key);
jboolean LoadOtherAs(JNIEnv* env, jobject record, uint32_t tag, const RecordKey& key, jint direction);
jboolean SaveOtherAs(JNIEnv* env, jobject record, uint32_t tag);
jboolean DeleteOtherAs(JNIEnv* env, jobject record, uint32_t tag);

// The tuplet record's layouts: the newer one from this version on, and the version of the older one.
inline constexpr uint32_t kNewerTupletFrom = 0x0A000000;
inline constexpr uint32_t kOlderTupletVersion = 0x09000000;

} // namespace xmlbridge
