#pragma once
// What every copy routine of an entry detail shares: the 8-byte entry key block read from and written back into the
// Java object's key fields, the host calls of create, save and delete under it, and the field IDs of the kinds'
// classes, looked up once when the Java VM starts.

#include <jni.h>

#include "Scv/MusicXml/RecordRoutines.h"

#include <cstdint>

namespace xmlbridge {

// {int32 entry number, int16 inci, 2 bytes the host does not read}.
#pragma pack(push, 1)
struct EntryDetailKey {
    int32_t entry = 0;
    int16_t inci = 0;
    int16_t reserved = 0;
};
#pragma pack(pop)
static_assert(sizeof(EntryDetailKey) == 8);

EntryDetailKey EntryDetailKeyOf(JNIEnv* env, jobject detail);
// The key numbers a generic native passed.
EntryDetailKey EntryDetailKeyFrom(const RecordKey& key);
void KeepEntryDetailKey(JNIEnv* env, jobject detail, const EntryDetailKey& key);
// The object's record-layout version, compared unsigned with the layouts' thresholds.
uint32_t EntryDetailVersionOf(JNIEnv* env, jobject detail);

// A create writes the key block the host left back into the object, whatever the host answered.
bool CreateEntryDetailRecord(JNIEnv* env, jobject detail, uint32_t tag, EntryDetailKey key, const void* buffer,
                             int32_t size, uint32_t version);
bool SaveEntryDetailRecord(JNIEnv* env, jobject detail, uint32_t tag, const void* buffer, int32_t size,
                           uint32_t version);
bool DeleteEntryDetailRecord(JNIEnv* env, jobject detail, uint32_t tag, uint32_t version);

// The converter's classes of the entry-detail kinds, in the order their fields are looked up.
enum class EntryDetailClass {
    AccidentalMods,
    Alter,
    ArticulationDetail,
    BeamMods,
    BeamExtMods,
    BrokenBeamMods,
    Chord,
    CrossStaff,
    DotMods,
    NoteheadMods,
    PercNoteCode,
    PerformanceData,
    SecondaryBeamBreakMods,
    SmartShapeEntMark,
    SmartShapeLyrMark,
    StaffExpression,
    CustomStemMods,
    StemModsBase,
    TablatureMods,
    TieMods,
    Tuplet,
    Lyric,
    LyricEntryInfo,
    Count
};

// The kinds' classes and fields; false at the first class or field the converter lacks.
bool CacheEntryDetailFields(JNIEnv* env);
void ReleaseEntryDetailClasses(JNIEnv* env);
// A field of the class by its place in the class's list of looked-up fields (null before the cache is filled).
jfieldID EntryDetailField(EntryDetailClass cls, int place);
// The place of a field of the class by its name, -1 when the class has none of that name.
int EntryDetailFieldPlace(EntryDetailClass cls, const char* name);

} // namespace xmlbridge
