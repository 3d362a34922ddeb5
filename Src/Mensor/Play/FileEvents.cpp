/*
 * Puts lyrics into the packet stream of runs that keep their packets. For each entry with lyrics
 * in the range, the syllables are narrowed to those the current repeat pass sings, converted to
 * UTF-8, cut into small packets and scheduled in order. A refused packet ends the work at once,
 * and the false result travels up to the caller.
 */
#include "Mensor/Play/FileEvents.h"

#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Notation/LayerLyrics.h"
#include "Mensor/Play/MidiPlayer.h"
#include "Mensor/Play/PlaybackAbort.h"
#include "Mensor/Play/RepeatPlayOrder.h"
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
        // A five-byte syllable makes two packets: count 3 marked as continuing, then count 2 with
        // value1 at 0. A cut may fall inside a multi-byte character, so the bytes must be joined
        // before they are decoded. An empty syllable makes no packet.
        const size_t n = std::min(kLyricPacketBytes, syllable.size() - at);
        p.count = static_cast<uint8_t>(n);
        int16_t* values[] = {&p.value2, &p.value3, &p.value4};
        // The unsigned cast keeps bytes from 0x80 up at 128 to 255 instead of turning negative.
        for (size_t i = 0; i < n; ++i)
            *values[i] = static_cast<uint8_t>(syllable[at + i]);
        p.value1 = at + n < syllable.size() ? kLyricContinues : int16_t{0};
        packets.push_back(p);
    }
    return packets;
}

std::vector<EntrySyllable> SyllablesOfPass(std::vector<EntrySyllable> syllables, int16_t pass, int16_t passes) {
    if (passes <= 1)
        return syllables;
    const auto verse = [](const EntrySyllable& s) { return s.assignTag == DetailTag::VerseLyricAssign; };
    const bool ownVerse = std::any_of(syllables.begin(), syllables.end(),
                                      [&](const EntrySyllable& s) { return verse(s) && s.number == pass; });
    // Without a verse of its own the pass sings the lowest one again.
    int16_t sung = pass;
    if (!ownVerse)
        for (const EntrySyllable& s : syllables)
            if (verse(s) && (sung == pass || s.number < sung))
                sung = s.number;
    std::erase_if(syllables, [&](const EntrySyllable& s) { return verse(s) && s.number != sung; });
    return syllables;
}

bool QueueEntryLyrics(const TENTRY* entries, int count, const NoteSource& source, int32_t time,
                      const MeasureRange& range, int16_t runType) {
    if (!RunKeepsFileEvents(runType))
        return true;
    int16_t passes = 0;
    for (int e = 0; e < count; ++e) {
        const TENTRY& entry = entries[e];
        if (!(entry.ef & EntryFlag::Lyrics) || !range.Holds(entry.elldur))
            continue;
        // Counted when the first entry with lyrics turns up, as the entries share one measure and
        // many have none.
        if (passes == 0)
            passes = CountMeasurePasses(range.measure);
        const std::vector<EntrySyllable> sung =
            SyllablesOfPass(EntrySyllables(entry.entnum), CurrentPassOf(range.measure), passes);
        for (const EntrySyllable& syllable : sung)
            for (const PLAYPACKET& p :
                 LyricPackets(Utf16ToUtf8(syllable.text), source, time + entry.elldur - range.start))
                if (!SchedulePacketWaiting(p, runType))
                    return false;
    }
    return true;
}
