#pragma once
// Dividing the performed notes of a measure between two staves before they are quantised: at a fixed key, by a
// model of the performer's two hands, or by MIDI channel. The target list is emptied first; markers stay in the
// source and are copied to the target.

#include "Mensor/Play/Quantise.h"

#include <vector>

namespace SplitMethod {
inline constexpr int kAtKey = 1;
inline constexpr int kByHands = 3;
inline constexpr int kByChannel = 6;
} // namespace SplitMethod

inline constexpr int kHandSlots = 12;
inline constexpr int kChordLimit = 12;
inline constexpr int kFullHandKeys = 5;

struct SplitOptions {
    int16_t splitKeyNumber = 60;
    int16_t upperHandPosition = 65;
    int16_t lowerHandPosition = 48;
    int16_t maxHandSpan = 13;
};
SplitOptions& GetSplitOptions();

enum class Hand { Upper, Lower };

void SplitScrbList(int method, int keyOrChannel, ScrbList& source, ScrbList& target, int32_t timeOffset,
                   bool copyChannel);
void SplitAtKey(ScrbList& source, ScrbList& target, int key);
void SplitByChannel(ScrbList& source, ScrbList& target, int channel, bool copyChannel);
void SplitByHands(ScrbList& source, ScrbList& target, int32_t timeOffset);
void ClearHands();
// The keys the hand holds at t, ascending; their count.
int GetHeldKeys(int32_t t, int32_t* out, Hand hand);
int32_t AverageHeldKey(Hand hand, int32_t t);

struct HandChordNote {
    int16_t key;
    uint32_t flags;
    int32_t release;
};
// How many of the chord's lowest notes (sorted by key) go to the lower staff; updates the hand memories.
int ChooseHandSplit(HandChordNote* notes, int n, int32_t attack, int32_t timeOffset);

// The voices of a performance written onto staves of their own (the MIDI import's split by voices): of each group
// of notes with one attack (at most kChordLimit read), the k-th note from the top takes the voice that digit k of
// the eight digits names (1-9), or the voice of the last digit that names one; without digits, the k-th note from
// the top takes voice k + 1. Voices past the staff count take the last staff's. Only the voice numbers change.
void AssignVoices(ScrbList& list, const uint8_t* digits, int staffCount);
// Keeps the notes of the voice in the list and moves all others into the target (emptied first); markers stay and
// are copied.
void MoveOtherVoices(ScrbList& list, ScrbList& target, int voice);
// The notes of a General MIDI drum kit that the feet play (the bass drums and the pedal hi-hat) moved into the
// target (emptied first); markers stay and are copied.
void MoveDrumFeet(ScrbList& list, ScrbList& target);

// What the split by the hands' lines remembers of each hand: the keys it played last, the newest last. It lives as
// long as the performance it follows (a MIDI file's staff set-up record keeps one through all its measures).
struct HandLines {
    std::vector<int16_t> upper, lower;
};
inline constexpr int kHandLineMemory = 4;
// Each chord (the notes of one attack, sorted by key) goes where the hands' lines lead: its g lowest notes to the
// lower staff, for the g at which the notes lie nearest to the keys each hand played last, each hand taking at
// most five notes within the hand span (a hand that has played nothing yet stands at its position of the split
// options); then each hand's line takes its notes. The g chosen.
int ChooseHandLineSplit(const HandChordNote* notes, int n, HandLines& lines);
// The source's notes divided chord by chord as ChooseHandLineSplit says, the lower hand's moved into the target.
void SplitByHandLines(ScrbList& source, ScrbList& target, HandLines& lines);
