#pragma once
// The spelling of performed MIDI keys as the transcription writes them: a table of one word per MIDI key, filled
// from the key and updated as the notes of a measure are spelled, so that a chromatic key keeps the spelling it
// was given first and a scale step after it takes its accidental back; the spelling of a chromatic key not yet
// spelled is chosen from its chord, the next entry, the key and the program's spelling options.

#include <array>
#include <cstdint>

class TGRAF;
class KeySigInfo;
struct NoteRec;

inline constexpr int kSpellingTableKeys = 128;
using KeySpellingTable = std::array<uint32_t, kSpellingTableKeys>;

// The bits of a table word.
namespace KeySpellingWord {
inline constexpr uint32_t Diatonic = 0x80000000;
// A chromatic neighbour was spelled through this scale step.
inline constexpr uint32_t ThroughNeighbour = 0x00200000;
inline constexpr uint32_t Lowered = 0x00400000;
inline constexpr uint32_t Accidental = 0x00800000;
inline constexpr uint32_t Shown = 0x01000000;
inline constexpr uint32_t SpelledBits = ThroughNeighbour | Lowered | Accidental | Shown;
inline constexpr uint32_t MustLower = 0x04000000;
inline constexpr uint32_t MustRaise = 0x08000000;
} // namespace KeySpellingWord

// The spelling strategies of the program option.
namespace KeySpellingStrategy {
inline constexpr int ByContext = 0;
inline constexpr int Raised = 1;
inline constexpr int Lowered = 2;
inline constexpr int ByTable = 3;
} // namespace KeySpellingStrategy

// The spelling requests a spelled note carries into its conversion to a tone code.
namespace SpelledNoteFlag {
inline constexpr uint32_t Lowered = 0x01C00000;
inline constexpr uint32_t Raised = 0x01800000;
inline constexpr uint32_t Requests = Lowered;
} // namespace SpelledNoteFlag

// One word per MIDI key from the key: scale steps marked diatonic, the divisions a step left marked as the
// spelling they need.
void FillSpellingTable(KeySpellingTable& table, const KeySigInfo& key);
// Key spelled from the scale step above (lowered) or below (raised): its word takes the choice and the nearest
// scale step that way (searched up to key 127, down to key 0) is marked as spelled through.
void MarkSpellingUp(KeySpellingTable& table, int key);
void MarkSpellingDown(KeySpellingTable& table, int key);

// True when the entry after entry (in frame order) holds a note with the MIDI key; false when none follows.
bool NextEntryHasKey(int entry, const TGRAF& frame, int key);
// The spelling with the smaller alteration in the key: false when both are as large; otherwise true with lowered
// 1 (lowered) or 0 (raised).
bool CompareKeySpellings(int key, uint8_t& lowered, const KeySigInfo& keySig);

// The spelling of note (its tone code a MIDI key that the table has not spelled yet) of entry in the frame: the
// note's requests and the table are updated, the spelling memory keeps the choice. The strategy is the program
// option's unless given.
NoteRec& ChooseKeySpelling(KeySpellingTable& table, const TGRAF& frame, int entry, NoteRec& note, const KeySigInfo& key,
                           int strategy);
NoteRec& ChooseKeySpelling(KeySpellingTable& table, const TGRAF& frame, int entry, NoteRec& note,
                           const KeySigInfo& key);

// Every note of the frame's valid entries (tone codes MIDI keys) gets its spelling requests in the key, in order.
void SpellTranscribedNotes(TGRAF& frame, const KeySigInfo& key);
