#include "Mensor/Play/MeasureEvents.h"

#include "Mensor/File/DetailAccess.h"
#include "Mensor/File/OtherAccess.h"
#include "Mensor/File/RecordTags.h"
#include "Mensor/MidiDriver/MidiDriver.h"
#include "Mensor/Play/PlayPacket.h"
#include "Mensor/Play/PlaybackAbort.h"

namespace {

// The PlaySpec entry of MIDI data is its layer key; the pitch wheel takes 14 bits.
constexpr uint16_t kMidiDataLayerKey = 5;
constexpr int kPitchWheelBits = 0x3FFF;

PLAYPACKET MeasurePacket(int32_t time, uint8_t kind, uint8_t count) {
    PLAYPACKET p;
    p.time = time;
    p.layerKey = kUnfilteredLayer;
    p.kind = kind;
    p.count = count;
    return p;
}

} // namespace

bool QueueMeasureMarker(int16_t pass, int16_t runType, const MeasureRange& range, int32_t time) {
    PLAYPACKET p = MeasurePacket(time, PlayPacketKind::PP_MEASURE, 1);
    p.value1 = range.measure;
    p.SetLong16(range.start);
    p.value4 = pass == 0 ? int16_t{1} : pass;
    return SchedulePacketWaiting(p, runType);
}

bool QueueCountOffBeats(int32_t measureLength, const MeasureRange& range, int32_t time, int32_t beatLength,
                        int16_t runType) {
    if (beatLength <= 0)
        return true;
    int16_t beat = 1;
    for (int32_t position = 0; position < measureLength; position += beatLength, ++beat) {
        if (!range.Holds(position))
            continue;
        PLAYPACKET p = MeasurePacket(time + position - range.start, PlayPacketKind::PP_CALLBACK, 0);
        p.value1 = beat;
        p.SetLong16(beatLength);
        if (!SchedulePacketWaiting(p, runType))
            return false;
    }
    return true;
}

bool QueueTempoChanges(int32_t time, int16_t runType, const MeasureRange& range) {
    const int count = CountOtherIncis(OtherTag::TempoChange, static_cast<uint16_t>(range.measure));
    for (int i = 0; i < count; ++i) {
        TempoChangeRecord change;
        if (!LoadOtherInci(OtherTag::TempoChange, static_cast<uint16_t>(range.measure), static_cast<int16_t>(i),
                           &change) ||
            !range.Holds(change.position))
            continue;
        const bool relative = (change.flags & TempoChangeRecord::kRelative) != 0;
        int32_t tempo = change.tempo;
        if (!relative && change.resolution != 0 && change.resolution != ScvResoMIDI())
            tempo = static_cast<int32_t>(static_cast<int64_t>(tempo) * change.resolution / kDriverClockResolution);
        PLAYPACKET p = MeasurePacket(time + change.position - range.start, PlayPacketKind::PP_TEMPOCHANGE, 2);
        p.route = 0;
        p.SetLong14(tempo);
        p.flags = relative ? PlayPacketFlag::kPerMille : PlayPacketFlag::kAbsolute;
        if (!SchedulePacketWaiting(p, runType))
            return false;
    }
    return true;
}

bool PlayMeasureMidiExprs(const MeasureRange& range, int16_t runType, int16_t staffIndex, int16_t staff, int32_t time,
                          int16_t route) {
    if (route < 0)
        return true;
    const auto c1 = static_cast<uint16_t>(staff), c2 = static_cast<uint16_t>(range.measure);
    const int count = CountDetailIncis(DetailTag::MidiExpression, c1, c2);
    for (int i = 0; i < count; ++i) {
        MidiExprs datum;
        if (!LoadDetailInci(DetailTag::MidiExpression, c1, c2, static_cast<int16_t>(i), &datum) ||
            !range.Holds(datum.position))
            continue;
        PLAYPACKET p = MeasurePacket(time + datum.position - range.start, static_cast<uint8_t>(datum.status), 2);
        p.staff = staffIndex;
        p.sourceKey = staff;
        p.layerKey = kMidiDataLayerKey;
        p.route = route;
        p.flags = PlayPacketFlag::kAbsolute;
        if (p.kind == PlayPacketKind::PP_PITCHWHEEL) {
            p.count = 1;
            p.value1 = static_cast<int16_t>(((datum.data2 * 128) & kPitchWheelBits) | (datum.data1 & 0x7F));
        } else {
            p.value1 = datum.data1;
            p.value2 = datum.data2;
        }
        if (!SchedulePacketWaiting(p, runType))
            return false;
    }
    return true;
}
