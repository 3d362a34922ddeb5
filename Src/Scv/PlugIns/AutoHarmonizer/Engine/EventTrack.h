#pragma once
// The harmonizer engine's timeline: MIDI-like events of 120 ticks a quarter note, every measure four beats long and
// measure 1 starting at tick 960, held in 19 numbered tracks of up to six blocks of 5000 events. Blocks beyond the
// first are allocated on first access and never move, so a track never reallocates its events.

#include <array>
#include <cstdint>
#include <memory>

namespace harm {

#pragma pack(push, 1)
struct BigEvent {
    int32_t time;
    uint8_t status; // 0x90-0x9F note-on, 0xC0-0xCF program change, 0x70-0x7F lyric
    uint8_t data1;
    uint8_t data2;
    uint8_t tag; // voice tag of a harmony note
    uint16_t duration;
    uint16_t flags; // bit 0 deleted; on a run's melody and harmony tracks the index of the entry of the note
};
#pragma pack(pop)
static_assert(sizeof(BigEvent) == 12);

inline constexpr int kTrackCount = 19;
inline constexpr int kTrackBlocks = 6;
inline constexpr uint16_t kBlockEvents = 5000;
inline constexpr int kMelodyTrack = 5;         // MELX
inline constexpr int kSecondMelodyTrack = 6;   // never filled by the plug-in
inline constexpr int kScratchTrack = 8;        // CopyMelodyToMelTrack's
inline constexpr int kHarmonyTrack = 9;        // what the harmonize pass writes
inline constexpr int kAccompanimentTracks = 5; // tracks 0-4
inline constexpr uint16_t kEventDeleted = 0x0001;
inline constexpr int32_t kExhaustedTime = 0xFFFFF;

struct TEventTrack {
    std::array<std::unique_ptr<BigEvent[]>, kTrackBlocks> blocks;
    std::unique_ptr<int16_t[]> noteTable; // 128 x 2, all -1 after clearing; read by nothing here
    uint16_t capacity = kBlockEvents;
    uint16_t count = 0;
    uint16_t writePosition = 0;
    uint16_t overflowWord = 0;
    uint8_t number = 0;
    uint8_t composing = 0;
    uint8_t setByte = 0;
    uint8_t overflow = 0;
    uint8_t channel = 0;
    uint8_t patch = 0;
};

// The engine's tracks; null before start-up and after the end of a run.
std::array<std::unique_ptr<TEventTrack>, kTrackCount>& Tracks();
TEventTrack& Track(int number);
// A new track of that number: block 0 and the note table zero-filled, channel and patch of the number, cleared.
std::unique_ptr<TEventTrack> CreateTrack(int number);

void GetEvent(TEventTrack& track, int index, BigEvent& event);
void PutEvent(TEventTrack& track, const BigEvent& event, int index);
void AppendEvent(TEventTrack& track, const BigEvent& event);
void AddTrackEvent(TEventTrack& track, int32_t time, uint8_t status, uint8_t data1, uint8_t data2, uint16_t duration,
                   uint16_t flags);
void MarkTrackFull(TEventTrack& track);
void ClearTrack(TEventTrack& track);
void CommitTrack(TEventTrack& track);

// The exported track operations, tracks given by number.
int32_t EvStamp(int track, int index);
bool IsLyric(const BigEvent& event);
bool IsMIDINote(const BigEvent& event);
bool AnyTracksAreFull();
void PrepareAllTracksToCompose();
void MarkEventDeleted(BigEvent& event);
void MarkEventNotDeleted(BigEvent& event);
bool IsEventDeleted(const BigEvent& event);
void MarkDeletedTrackTimes(int track, int32_t from, int32_t to);
void FreeMemoryOFTrack(int track);
void CopyTrack(int source, int destination);
void CopyTrackWithFilter(int source, int destination, const uint8_t channels[16]);
void OffsetTrackTimes(int track, int32_t ticks);
void ReChannelTrack(int track, int channel);
void MergeTracks(int first, int second, int destination, bool skipDeleted);
int FirstPosAfterTick(int track, int32_t tick);
void EraseMelody(int track, int32_t from, int32_t to);
void CopyMelodyToMelTrack(int track, int32_t from, int32_t to, bool eraseFirst, int32_t destination);
void MakeEv(BigEvent& event, int32_t time, uint8_t status, uint8_t data1, uint8_t data2, uint8_t tag, uint16_t duration,
            uint16_t flags);
int ChasePatch(int track, int32_t tick);
int32_t MaxAvail();
int32_t LongMul(int32_t a, int32_t b);

} // namespace harm
