#include "Mensor/Play/MeasureEvents.h"

#include "Mensor/File/OtherAccess.h"
#include "Mensor/File/RecordTags.h"
#include "Mensor/MidiDriver/MidiDriver.h"
#include "Mensor/Play/PlayPacket.h"
#include "Mensor/Play/PlaybackAbort.h"

namespace {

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
