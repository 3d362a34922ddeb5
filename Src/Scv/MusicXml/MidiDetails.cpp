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

void PutMidiExpression(JNIEnv* env, jobject detail, const MidiExpressionRecord& record) {
    const MidiExpressionMembers& m = Java().midiExpression;
    env->SetIntField(detail, m.eldur, record.eldur);
    env->SetShortField(detail, m.status, record.status);
    env->SetShortField(detail, m.data1, record.data1);
    env->SetShortField(detail, m.data2, record.data2);
}

PercussionNoteRecord PercussionNoteOf(JNIEnv* env, jobject detail) {
    const PercussionNoteDefMembers& p = Java().percussionNoteDef;
    return {env->GetShortField(detail, p.midiNote), env->GetShortField(detail, p.staffPos),
            env->GetShortField(detail, p.closedNotehead), env->GetShortField(detail, p.openNotehead), 0};
}

void PutPercussionNote(JNIEnv* env, jobject detail, const PercussionNoteRecord& record) {
    const PercussionNoteDefMembers& p = Java().percussionNoteDef;
    env->SetShortField(detail, p.midiNote, record.midiNote);
    env->SetShortField(detail, p.staffPos, record.staffPos);
    env->SetShortField(detail, p.closedNotehead, record.closedNotehead);
    env->SetShortField(detail, p.openNotehead, record.openNotehead);
}

using MidiExpressionRoutines =
    WholeDetailRoutines<MidiExpressionRecord, MidiExpressionOf, PutMidiExpression, kBridgeVersion>;
using PercussionNoteRoutines =
    WholeDetailRoutines<PercussionNoteRecord, PercussionNoteOf, PutPercussionNote, kPercussionNoteVersion>;

const RecordRoutinesRegistration kMidiExpression(RecordFamily::Detail,
                                                 {kMidiExpressionTag, MidiExpressionRoutines::Create,
                                                  MidiExpressionRoutines::Load, MidiExpressionRoutines::Save, nullptr});
const RecordRoutinesRegistration kPercussionNote(RecordFamily::Detail,
                                                 {kPercussionNoteTag, PercussionNoteRoutines::Create,
                                                  PercussionNoteRoutines::Load, PercussionNoteRoutines::Save, nullptr});

} // namespace
} // namespace xmlbridge
