#pragma once
// The note builder: the notes of a layer's entries become note-on and note-off packets. A tied-over note
// continues the note it is tied from (its pending note-off is withdrawn) instead of sounding again. The builder
// stops when the queue is full, keeps its place in the resume record and goes on from there when called again.

#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/Play/MeasureEvents.h"
#include "Mensor/Play/PlayPacket.h"

#include <cstdint>

class KeySigInfo;
struct ChordAssign;
struct ExpressionPlayback;

// The playback adjustments of one note (twelve per entry: element 12 e + n of the list).
#pragma pack(push, 1)
struct PLAYDELTA {
    int16_t startOffset = 0;
    int16_t endOffset = 0;
    int32_t percussionMap = -1;
    int16_t velocityOffset = 0;
    int16_t velocityPercentOffset = 0;
    int16_t keyOffset = 0;
};
#pragma pack(pop)
static_assert(sizeof(PLAYDELTA) == 14);

// Where a builder stopped.
struct NoteResume {
    bool pending = false;
    int entry = 0;
    int note = 0;
    bool noteOnDone = false;
};

// The staff and layer the packets come from and the route they play on.
struct NoteSource {
    int16_t staffIndex = 0;
    int16_t staff = 0;
    uint16_t layerKey = 0;
    int16_t route = 0;
};

// Run type 3 (the MIDI-file capture) keeps note-offs on the following note's start.
inline constexpr int16_t kFileCaptureRunType = 3;
// The shortest sounding note, MDUR.
inline constexpr int32_t kShortestNote = 32;

// Schedules the notes of the entries at time + their positions (positions in the measure); false when the queue
// was full (resume records where to go on).
bool ScheduleEntryNotes(const TENTRY* entries, int count, const PLAYDELTA* deltas, const NoteSource& source,
                        int32_t time, NoteResume& resume, int16_t runType, const MeasureRange& range,
                        const KeySigInfo& key);

// The keys a chord symbol sounds (at most maximum, each 0-127): its root, its alternate bass, the playback keys of
// its suffix (or the major or minor triad) above the root, with forceSuffix even when the chord does not play them,
// then the keys of its fretboard diagram when it plays it.
// 0 for a no-chord symbol or a root the key has no pitch for.
int ChordKeys(const ChordAssign& chord, uint8_t* keys, int maximum, bool forceSuffix, const KeySigInfo& key);
// Schedules the keys from start to end (positions in the measure at time) on the source's chords entry.
bool ScheduleChordSymbol(const NoteSource& source, const uint8_t* keys, int count, int32_t time, int32_t start,
                         int32_t end, NoteResume& resume, int16_t runType, const MeasureRange& range);

// The packet an expression makes (kind, count and values, absolute) from its definition and, for raw MIDI, its
// playback record; false for an expression that makes no packet.
bool ExpressionPacketValues(const ExpressionPlayback& playback, const int16_t* playbackRecord, PLAYPACKET& packet);
// The packet of one step of an executable shape's sweep: the expression's packet with the change as its value,
// relative to the state (value mode 2); false for kinds whose value is no level (tempo, patch, raw MIDI and those
// that make no packet).
bool SweepPacketValues(const ExpressionPlayback& playback, int32_t change, PLAYPACKET& packet);
