#include "Mensor/Play/FileEvents.h"

#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/Graf/Drvr/Notation/LayerLyrics.h"
#include "Mensor/Play/MidiPlayer.h"
#include "Mensor/Play/PlaybackAbort.h"
#include "Platform/Win32/Utf8Utf16.h"

#include <algorithm>

namespace {

constexpr size_t kLyricPacketBytes = 3;

} // namespace

bool RunKeepsFileEvents(int16_t runType) {
    return runType != RunType::kPlay;
}

std::vector<PLAYPACKET> LyricPackets(std::string_view syllable, const NoteSource& source, int32_t time) {
    std::vector<PLAYPACKET> packets;
    for (size_t at = 0; at < syllable.size(); at += kLyricPacketBytes) {
        PLAYPACKET p;
        p.time = time;
        p.staff = source.staffIndex;
        p.sourceKey = source.staff;
        p.layerKey = source.layerKey;
        p.route = source.route;
        p.kind = PlayPacketKind::PP_LYRIC;
        // Delivered late, a syllable's packets keep their order among the packets of their time.
        p.flags = PlayPacketFlag::kLateDelivery;
        const size_t n = std::min(kLyricPacketBytes, syllable.size() - at);
        p.count = static_cast<uint8_t>(n);
        int16_t* values[] = {&p.value2, &p.value3, &p.value4};
        for (size_t i = 0; i < n; ++i)
            *values[i] = static_cast<uint8_t>(syllable[at + i]);
        p.value1 = at + n < syllable.size() ? kLyricContinues : int16_t{0};
        packets.push_back(p);
    }
    return packets;
}

bool QueueEntryLyrics(const TENTRY* entries, int count, const NoteSource& source, int32_t time,
                      const MeasureRange& range, int16_t runType) {
    if (!RunKeepsFileEvents(runType))
        return true;
    for (int e = 0; e < count; ++e) {
        const TENTRY& entry = entries[e];
        if (!(entry.ef & EntryFlag::Lyrics) || !range.Holds(entry.elldur))
            continue;
        for (const std::u16string& text : EntrySyllableTexts(entry.entnum))
            for (const PLAYPACKET& p : LyricPackets(Utf16ToUtf8(text), source, time + entry.elldur - range.start))
                if (!SchedulePacketWaiting(p, runType))
                    return false;
    }
    return true;
}
