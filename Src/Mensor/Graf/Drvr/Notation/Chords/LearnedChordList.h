#pragma once
// A list of learned chords being built from chords played on a MIDI keyboard: at most 256 chords, the current one,
// and the key the played chords are read in. Learning either appends the chord played or finds the one of the same
// root, bass and intervals; the document keeps the list as its learned chords.

#include "Mensor/Graf/Drvr/Layout/Chords/ChordAssign.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"

#include <cstdint>
#include <vector>

inline constexpr int kMaxLearnedChords = 256;

// What learning does with the chord played: command 50 learns it (asking before it replaces one of the same key and
// intervals), command 60 finds it (asking before it adds one the list lacks).
namespace LearnChordCommand {
inline constexpr int kLearn = 50;
inline constexpr int kFind = 60;
} // namespace LearnChordCommand

struct LearnedChordList {
    std::vector<LearnedChord> chords;
    int current = -1;
    KeySigInfo key = KeySigInfo(0);
};

// A yes/no question of learning: the replace question (learn, found) or the add question (find, not found).
enum class LearnQuestion { kReplace, kAdd };
using LearnQuestionAsker = bool (*)(LearnQuestion question, void* data);

// The learned chord of the played pitches (0 ends the list) in the list's key; false when none was played.
bool LearnedChordOfPitches(const LearnedChordList& list, const int16_t* pitches, int size, LearnedChord& out);
// Puts the chord into the list as the command says; true when the current chord changed.
bool LearnChordIntoList(LearnedChordList& list, const LearnedChord& chord, int command, LearnQuestionAsker ask,
                        void* data);

// The document's learned chords, in the order of their keys and then as stored.
void LoadLearnedChordList(LearnedChordList& list);
// Replaces the document's learned chords by the list's.
void StoreLearnedChordList(const LearnedChordList& list);
