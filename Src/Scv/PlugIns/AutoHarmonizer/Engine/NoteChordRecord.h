#pragma once
// The record through which the harmonizer's dialog and its engine exchange a key section of a melody with its chords
// and key, and through which the harmony comes back: the run fills the entries from the score, the engine writes
// MIDI notes, voice tags and spellings into the note entries.

#include <cstdint>
#include <vector>

namespace harm {

// Kinds of an entry.
inline constexpr int16_t kpCHORD_TYPE = 0;
inline constexpr int16_t kpNOTE_TYPE = 1;
inline constexpr int16_t kpKEY_TIME_SIG_TYPE = 2;
// Tie state of a note entry.
inline constexpr int16_t kpSTART_TIE = 1;
inline constexpr int16_t kpEND_TIE = -1;
inline constexpr int16_t kpNO_TIE = 0;
// The key word of a key entry: low byte sharps (negative flats), high byte major or minor.
inline constexpr uint16_t kpKEY_MAJ_MIN_MASK = 0xFF00;
inline constexpr uint16_t kpKEY_IS_MAJOR = 0x0000;
inline constexpr uint16_t kpKEY_IS_MINOR = 0x0100;

inline constexpr int kEntrySlots = 16;
inline constexpr int kHarmonyPairs = 8;
inline constexpr int16_t kEmptyPitch = 256;   // an empty harmony pair, and the end of a chord's tones
inline constexpr int32_t kBarDuration = 4096; // MDUR a bar of the engine's timeline
inline constexpr int32_t kZeroDurationNote = 256;
inline constexpr int kSuffixCharacters = 31;
// Tie codes of the voices.
inline constexpr uint8_t kTieUnset = 0;
inline constexpr uint8_t kTieNone = 125;
inline constexpr uint8_t kTieForward = 126;
inline constexpr uint8_t kTiedFromPrevious = 127;

struct NoteChordEntry {
    int16_t bar = 0;
    int16_t measure = 0;
    int32_t entryNumber = 0;
    int32_t tick = 0;
    int32_t position = 0;
    int32_t duration = 0;
    int32_t afterChord = 0;
    int16_t kind = kpNOTE_TYPE;
    int16_t slot = 0;
    int16_t layer = 0;
    int16_t rootOrPitch = 0; // chord: root degree; note: displacement; key entry: the key word
    int16_t rootOrPitchAlteration = 0;
    int16_t bass = 0;
    int16_t bassAlteration = 0;
    int16_t tie = kpNO_TIE;
    int32_t tieLink = 0;
    uint8_t tieCodes[kEntrySlots] = {};
    int16_t noteId = 0;
    int32_t noteFlags = 0;
    uint8_t suffix[kSuffixCharacters + 1] = {}; // length byte, then the characters
    int16_t tonesOrPitches[kEntrySlots] = {};   // chord: tones ended by 256; note: 8 pairs (displacement, alteration)
    uint8_t midiNotes[kEntrySlots] = {};
    uint8_t voiceTags[kEntrySlots] = {};
    int8_t spelling[kEntrySlots] = {};

    int16_t PairDisplacement(int v) const { return tonesOrPitches[2 * v]; }
    int16_t PairAlteration(int v) const { return tonesOrPitches[2 * v + 1]; }
    void SetPair(int v, int16_t displacement, int16_t alteration) {
        tonesOrPitches[2 * v] = displacement;
        tonesOrPitches[2 * v + 1] = alteration;
    }
    bool PairEmpty(int v) const { return PairDisplacement(v) == kEmptyPitch && PairAlteration(v) == kEmptyPitch; }
};

struct NoteChordRecordType {
    int32_t count = 0;                   // entries of the key section handed to the engine
    int32_t voices = 0;                  // harmony voices of the selected preset (1-5)
    int32_t capacity = 0;                // entries counted for the whole selection, plus 1
    std::vector<NoteChordEntry> entries; // capacity + 2 entries
};

NoteChordRecordType& NoteChordRecord();

} // namespace harm
