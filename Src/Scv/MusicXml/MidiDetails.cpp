// The copy routines of two playback details: the MIDI expression (a duration and a MIDI status with its two data
// bytes) and the percussion note definition (its MIDI note, staff position and closed and open noteheads).

#include "Scv/MusicXml/BridgeHost.h"
#include "Scv/MusicXml/DetailCopies.h"
#include "Scv/MusicXml/JavaCaches.h"
#include "Scv/MusicXml/RecordRoutines.h"

namespace xmlbridge {
namespace {

constexpr uint32_t kMidiExpressionTag = 0x64744D45;
constexpr uint32_t kPercussionNoteTag = 0x64744446;
// The percussion note definition keeps the layout of its 2009 form.
constexpr uint32_t kPercussionNoteVersion = 0x0E000000;

#pragma pack(push, 1)
struct MidiExpressionRecord {
    int32_t eldur;
    int16_t status, data1, data2;
};
struct PercussionNoteRecord {
    int16_t midiNote, staffPos, closedNotehead, openNotehead, reserved;
};
#pragma pack(pop)
static_assert(sizeof(MidiExpressionRecord) == 10 && sizeof(PercussionNoteRecord) == 10);

MidiExpressionRecord MidiExpressionOf(JNIEnv* env, jobject detail) {
    const MidiExpressionMembers& m = Java().midiExpression;
    return {env->GetIntField(detail, m.eldur), env->GetShortField(detail, m.status),
            env->GetShortField(detail, m.data1), env->GetShortField(detail, m.data2)};
}

bool CreateMidiExpression(JNIEnv* env, jobject detail, const RecordKey& key, uint32_t tag) {
    const MidiExpressionRecord record = MidiExpressionOf(env, detail);
    return CreateDetailRecord(env, detail, tag, DetailKeyFrom(key), &record, sizeof record, kBridgeVersion);
}

bool SaveMidiExpression(JNIEnv* env, jobject detail, uint32_t tag) {
    const MidiExpressionRecord record = MidiExpressionOf(env, detail);
    return SaveDetailRecord(env, detail, tag, &record, sizeof record, kBridgeVersion);
}

bool LoadMidiExpression(JNIEnv* env, jobject detail, const RecordKey& key, int32_t direction, uint32_t tag) {
    DetailKey block = DetailKeyFrom(key);
    MidiExpressionRecord record{};
    if (!LoadRecordInDirection(tag, &block, direction, &record, sizeof record, kBridgeVersion))
        return false;
    const MidiExpressionMembers& m = Java().midiExpression;
    env->SetIntField(detail, m.eldur, record.eldur);
    env->SetShortField(detail, m.status, record.status);
    env->SetShortField(detail, m.data1, record.data1);
    env->SetShortField(detail, m.data2, record.data2);
    KeepDetailKey(env, detail, block);
    return true;
}

PercussionNoteRecord PercussionNoteOf(JNIEnv* env, jobject detail) {
    const PercussionNoteDefMembers& p = Java().percussionNoteDef;
    return {env->GetShortField(detail, p.midiNote), env->GetShortField(detail, p.staffPos),
            env->GetShortField(detail, p.closedNotehead), env->GetShortField(detail, p.openNotehead), 0};
}

bool CreatePercussionNoteDef(JNIEnv* env, jobject detail, const RecordKey& key, uint32_t tag) {
    const PercussionNoteRecord record = PercussionNoteOf(env, detail);
    return CreateDetailRecord(env, detail, tag, DetailKeyFrom(key), &record, sizeof record, kPercussionNoteVersion);
}

bool SavePercussionNoteDef(JNIEnv* env, jobject detail, uint32_t tag) {
    const PercussionNoteRecord record = PercussionNoteOf(env, detail);
    return SaveDetailRecord(env, detail, tag, &record, sizeof record, kPercussionNoteVersion);
}

bool LoadPercussionNoteDef(JNIEnv* env, jobject detail, const RecordKey& key, int32_t direction, uint32_t tag) {
    DetailKey block = DetailKeyFrom(key);
    PercussionNoteRecord record{};
    if (!LoadRecordInDirection(tag, &block, direction, &record, sizeof record, kPercussionNoteVersion))
        return false;
    const PercussionNoteDefMembers& p = Java().percussionNoteDef;
    env->SetShortField(detail, p.midiNote, record.midiNote);
    env->SetShortField(detail, p.staffPos, record.staffPos);
    env->SetShortField(detail, p.closedNotehead, record.closedNotehead);
    env->SetShortField(detail, p.openNotehead, record.openNotehead);
    KeepDetailKey(env, detail, block);
    return true;
}

const RecordRoutinesRegistration kMidiExpression(RecordFamily::Detail,
                                                 {kMidiExpressionTag, CreateMidiExpression, LoadMidiExpression,
                                                  SaveMidiExpression, nullptr});
const RecordRoutinesRegistration kPercussionNote(RecordFamily::Detail,
                                                 {kPercussionNoteTag, CreatePercussionNoteDef, LoadPercussionNoteDef,
                                                  SavePercussionNoteDef, nullptr});

} // namespace
} // namespace xmlbridge
