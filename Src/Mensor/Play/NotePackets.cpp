#include "Mensor/Play/NotePackets.h"

#include "Mensor/Graf/Drvr/Layout/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Layout/NoteCode.h"
#include "Mensor/Graf/Drvr/Layout/PercMidiMaps.h"
#include "Mensor/Graf/Drvr/Layout/PercussionMapMode.h"
#include "Mensor/Graf/Drvr/Layout/ToneCode.h"
#include "Mensor/Play/MidiPlayer.h"
#include "Mensor/Play/PlayQueue.h"
#include "Mensor/Play/PlaybackRoute.h"

#include <algorithm>

namespace {

constexpr int16_t kFullVelocityPercent = 100;
constexpr uint8_t kNoteOnValues = 4;
constexpr int kHighestRoute = kRouteCount - 1;

PLAYPACKET NotePacket(const NoteSource& source, int32_t time, uint8_t kind, uint8_t count, int16_t key) {
    PLAYPACKET p;
    p.time = time;
    p.staff = source.staffIndex;
    p.sourceKey = source.staff;
    p.layerKey = source.layerKey;
    p.route = static_cast<int16_t>(std::min<int>(source.route, kHighestRoute));
    p.kind = kind;
    p.count = count;
    p.value1 = key;
    p.flags = PlayPacketFlag::kLateDelivery;
    return p;
}

// The tone code keeps its displacement (on a percussion staff: the staff position) above bit 4.
constexpr int kToneCodeStepShift = 4;
constexpr uint8_t kHighestKey = 127;

// A percussion note plays the key its note type has in the percussion MIDI map: the type kept with the note, else
// the type the staff's percussion map places where the note stands. -1 when the map has no key for it.
int PercussionNoteKey(const NoteRec& note, int32_t entry, int32_t map) {
    uint16_t type = entry != 0 ? NoteCodeRec(entry, static_cast<int16_t>(note.GetNoteID())).noteType : 0;
    if (type == 0)
        type = GetPercussionNoteTypeAtPosition(static_cast<int16_t>(note.GetToneCode() >> kToneCodeStepShift));
    if (type == 0)
        return -1;
    const uint8_t key = GetKeyOfTypeForRef(map, type);
    return key <= kHighestKey ? key : -1;
}

bool Schedule(const PLAYPACKET& p, int16_t runType) {
    return SchedulePlayPacket(p, runType != RunType::kPlay);
}

} // namespace

bool ScheduleEntryNotes(const TENTRY* entries, int count, const PLAYDELTA* deltas, const NoteSource& source,
                        int32_t time, NoteResume& resume, int16_t runType, const MeasureRange& range,
                        const KeySigInfo& key) {
    const bool resuming = resume.pending;
    int e = resuming ? resume.entry : 0;
    resume.pending = false;
    for (; e < count && entries[e].IsValid(); ++e) {
        const TENTRY& entry = entries[e];
        if (!entry.IsNote())
            continue;
        const NotePitchContext context(&key, entry.ef, entry.entnum);
        const int32_t start = entry.elldur;
        const int notes = std::min(entry.NoteCount(), kMaxEntryNotes);
        int n = resuming && e == resume.entry ? resume.note : 0;
        for (; n < notes; ++n) {
            const NoteRec& note = entry.notes[n];
            const PLAYDELTA& delta = deltas[e * kMaxEntryNotes + n];
            const int midiKey = delta.percussionMap >= 0
                                    ? PercussionNoteKey(note, entry.entnum, delta.percussionMap)
                                    : key.NoteToMidi(note, context, -1, entry.entnum) + delta.keyOffset;
            if (midiKey < 0 || midiKey > 127)
                continue;
            const auto k = static_cast<int16_t>(midiKey);
            const bool onDone = resuming && e == resume.entry && n == resume.note && resume.noteOnDone;
            const int32_t onPosition = start + delta.startOffset;
            bool continues = false;
            if (!onDone && (note.flags & NoteFlag::TiedPrevious)) {
                const int32_t at = time + start - range.start;
                const auto route = static_cast<uint8_t>(source.route);
                continues = (runType == RunType::kPlay
                                 ? RemoveMatchingPlayPacket(at, PlayPacketKind::PP_NOTEOFF, 0, route, 1, k, 0, 0, 0)
                                 : RemoveMatchingCapturedPacket(at, PlayPacketKind::PP_NOTEOFF, route, 1, k)) >= 0;
            }
            if (!onDone && !continues && range.Holds(onPosition)) {
                PLAYPACKET on =
                    NotePacket(source, time + onPosition - range.start, PlayPacketKind::PP_NOTEON, kNoteOnValues, k);
                on.value2 = delta.velocityOffset;
                on.value4 = static_cast<int16_t>(kFullVelocityPercent + delta.velocityPercentOffset);
                if (!Schedule(on, runType)) {
                    resume = NoteResume{true, e, n, false};
                    return false;
                }
            }
            int32_t offPosition = start + entry.actdur;
            if (!(note.flags & NoteFlag::TiedNext)) {
                offPosition += delta.endOffset;
                if (delta.endOffset == 0 && runType != kFileCaptureRunType)
                    --offPosition;
                offPosition = std::max(offPosition, onPosition + kShortestNote);
            }
            if (offPosition >= range.start && offPosition - 1 < range.end) {
                const PLAYPACKET off =
                    NotePacket(source, time + offPosition - range.start, PlayPacketKind::PP_NOTEOFF, 1, k);
                if (!Schedule(off, runType)) {
                    resume = NoteResume{true, e, n, true};
                    return false;
                }
            }
        }
    }
    return true;
}
