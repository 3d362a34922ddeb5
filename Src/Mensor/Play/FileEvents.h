#pragma once
// What a MIDI file keeps beside the music: each syllable of the lyrics where its note starts, on the route of its
// staff's layer, and a marker for each text expression that plays nothing and for each rehearsal mark. Only runs
// whose packets are kept (captures, not a live performance, which has no use for them) make them.

#include "Mensor/Graf/Drvr/Notation/LayerLyrics.h"
#include "Mensor/Play/MeasureEvents.h"
#include "Mensor/Play/NotePackets.h"
#include "Mensor/Play/PlayPacket.h"

#include <cstdint>
#include <string_view>
#include <vector>

class TENTRY;

// Marker codes of the expressions that carry no marker code of their own: a rehearsal mark, another text.
inline constexpr int16_t kRehearsalMarkMarker = 14;
inline constexpr int16_t kTextExpressionMarker = 20;
// A lyric packet whose value1 is this is followed by the next bytes of the same syllable.
inline constexpr int16_t kLyricContinues = 1;

bool RunKeepsFileEvents(int16_t runType);
// The packets of one syllable (its UTF-8 bytes, three to a packet in values 2-4) at the time, for the source.
std::vector<PLAYPACKET> LyricPackets(std::string_view syllable, const NoteSource& source, int32_t time);
// The syllables a pass of a measure sings: every one when the measure plays once; in a measure the repeats play
// again, the verse of the pass's number (the lowest verse where the entry has none of that number) with the
// choruses and sections.
std::vector<EntrySyllable> SyllablesOfPass(std::vector<EntrySyllable> syllables, int16_t pass, int16_t passes);
// The syllables of the entries that start in the range (positions in the measure at time); false when stopped.
bool QueueEntryLyrics(const TENTRY* entries, int count, const NoteSource& source, int32_t time,
                      const MeasureRange& range, int16_t runType);
