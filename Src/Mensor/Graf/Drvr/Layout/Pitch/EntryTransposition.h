#pragma once
// Transposition of the notes of an entry or of a frame's entries, diatonic or chromatic, optionally keeping the
// untransposed notes as copies, with the record of respelled notes that lets a move back restore a spelling; and
// chord symbols held at their pitch when the key changes under them.

#include "Mensor/Edit/Entr/TGraf.h"

#include <cstdint>

class KeySigInfo;
struct NotePitchContext;

// Record modes: which notes were respelled before the move is recorded, or not.
inline constexpr int kTransposeRecordRespellings = 0;
inline constexpr int kTransposeWithoutRecord = 1;

class EntryTransposition {
public:
    // The notes move by the steps read in the entry's context of the key. keepCopies leaves every untransposed note
    // as a copy at the end of the chord (unisons then removed); restore brings back a recorded spelling when the
    // move lands on it. True when a note's stored respelling was taken off.
    static bool TransposeDiatonic(TENTRY& entry, int steps, const KeySigInfo& key, int recordMode, bool keepCopies,
                                  bool restore);
    // The same with a chromatic interval: steps plus an alteration of the major or perfect interval.
    static void TransposeChromatic(TENTRY& entry, int steps, int alteration, bool keepCopies, const KeySigInfo& key,
                                   int recordMode, bool restore);
    // Every entry whose position lies in [start, end], up to the first invalid one (copies not kept).
    static bool TransposeDiatonic(TGRAF& graph, int32_t start, int32_t end, int steps, const KeySigInfo& key,
                                  int recordMode, bool restore);
    static void TransposeChromatic(TGRAF& graph, int32_t start, int32_t end, int steps, int alteration, bool keepCopies,
                                   const KeySigInfo& key, int recordMode, bool restore);
    // Later notes showing the same tone code as an earlier one go; the first stays.
    static void RemoveUnisons(TENTRY& entry, const KeySigInfo& key);

    // The key number spelled in the key.
    static NoteRec SpellMidiKey(const KeySigInfo& key, int keyNumber);
};

// A chord symbol's root and bass: bits 0-4 the scale step, bits 8-11 a signed alteration, other bits kept.
struct ChordRootBass {
    uint16_t root = 0;
    uint16_t bass = 0;

    void RootBassToNotes(NoteRec& rootNote, NoteRec& bassNote) const;
    // The steps as degrees of the key; the bass step.
    int RootBassFromNotes(const KeySigInfo& key, const NoteRec& rootNote, const NoteRec& bassNote);
    // Modes 2 (keep the sounding pitch) and 5 (respell from the pitch) move root and bass from the old key to the
    // new one; other modes leave them.
    void HoldPitchesForKeyChange(int mode, uint16_t newKey, uint16_t oldKey);
};

// Every chord symbol of the staff measure.
void HoldChordPitchesForKeyChange(int16_t staff, int16_t measure, int mode, uint16_t newKey, uint16_t oldKey);
