#pragma once
// Layout's half of the frame graph and of its entries (TGRAF and TENTRY, Edit/Entr/TGraf.h): what reads the staff
// records, the keys and clefs in effect, tablature and percussion records or the layer and frame attributes. Each
// operation keeps the name it has on the graph or the entry and takes the graph or entry first.

#include "Mensor/Edit/Entr/TGraf.h"

#include <climits>
#include <cstdint>

class GFHOLD;
class KeySigInfo;
class StaffSpec;
class StaffSystemLayout;
struct LayerAttributes;
struct NotePitchContext;
struct TablatureContext;
struct TimeSig;

class EntryLayout {
public:
    // A rest becomes a note entry with one note at the staff's reference step in the clef in effect at the point;
    // a note entry is left as it is.
    static void MakeNote(TENTRY& entry, int16_t staff, int16_t measure, int32_t position, const KeySigInfo* key);
    // The index of the first current note on the step as the context reads it; -1 when none or for a rest.
    static int FindNoteByStep(const TENTRY& entry, int step, const NotePitchContext& context);
    // Tablature: the index of the current note that the entry's first string assignment on the string names, -1
    // when none; and a note re-pitched from its tablature position.
    static int FindNoteByTabString(const TENTRY& entry, int string);
    static bool SetNoteFromTab(TENTRY& entry, int index, const TablatureContext& context, bool addValueTens = false);
    // Percussion: the first current (or stored) note whose note code names the note type, with its index; null
    // (index -1) when none or for a rest.
    static const NoteRec* FindNoteByNoteCode(const TENTRY& entry, uint16_t noteType,
                                             TENTRY::NoteCopy copy = TENTRY::NoteCopy::Current, int* index = nullptr);
    // Sorts the notes by pitch in the entry's context (or read as stored), gives them ids and marks the notes on
    // neighbouring steps.
    static void SortNotesAndMarkSteps(TENTRY& entry, const KeySigInfo* key, bool useEntryContext);
    // With an entry number, the cache of every note made afresh from the note details that entry keeps for the
    // source's notes (note code, string, alteration); without one, a copy of the source's cache.
    static void FillNoteDetailCache(TENTRY& entry, int32_t number, const TENTRY& source);
    // The layout flags the staff's display options give every entry.
    static void ApplyStaffSpecFlags(TENTRY& entry, const StaffSpec& spec);
    // A hidden entry is not drawn, or drawn dimmed when the dim-entries display option is on.
    static void ApplyHiddenDisplay(TENTRY& entry);
};

class GrafLayout {
public:
    // The hidden entries of the range take the hidden display.
    static void ApplyHiddenDisplayInRange(TGRAF& graph, int32_t from, int32_t to);
    // The staff's music font for the entries of the range.
    static void SetFontFromSpec(TGRAF& graph, const StaffSpec& spec, int32_t from, int32_t to);
    // The stem settings of the layer's attribute record for the entries of the range (see EntryRangeSettings.cpp).
    static void ApplyLayerAttributes(TGRAF& graph, int layer, int32_t from, int32_t to, const GFHOLD& holder,
                                     const LayerAttributes* attributes, bool callerFlag);

    // The layout passes the staff-measure drawing runs on a loaded graph. Each entry of [from, to] is laid out with
    // the staff record as its staff styles make it at the entry. The top line (MVPU) drawn from the vertical base
    // and the clef's stem-reversal step.
    static void UpdateEntryStaffPositions(TGRAF& graph, int16_t measure, const StaffSpec& spec, int32_t base,
                                          int32_t from, int32_t to);
    // Note positions from the base with their values and staff-position codes, the width unit, the staff's layout
    // flags and values, and the hidden display of rests the staff hides and of entries tied over. left and system
    // place the staff measure (system: for notes written on other staves; none outside system drawing).
    static void CalcEntryLayout(TGRAF& graph, int32_t left, const StaffSystemLayout* system, int16_t staff,
                                int16_t measure, const StaffSpec& spec, int32_t base, int32_t from, int32_t to);
    // The same after UpdateEntryStaffPositions, entry by entry.
    static void CalcEntryLayoutWithPositions(TGRAF& graph, int32_t left, const StaffSystemLayout* system, int16_t staff,
                                             int16_t measure, const StaffSpec& spec, int32_t base, int32_t from,
                                             int32_t to);
    // The entries of the range that the staff writes in tablature (as its styles make it at each): tablature mode,
    // its font, and the string and fret of every note.
    static void ApplyTablatureLayout(TGRAF& graph, const StaffSpec& spec, const KeySigInfo* key, int16_t measure,
                                     int32_t from, int32_t to);
    // The frame's attribute record: its note filter, its entry changes and transposition, and the accidentals that
    // follow. callerFlag: only a transposition the record asks for in any case.
    static void ApplyFrameAttributes(TGRAF& graph, int16_t frame, int16_t staff, int16_t measure,
                                     const TimeSig& timeSig, const KeySigInfo* key, bool callerFlag);
    // The operations are bits of the attribute record's flag word (FrameFilterRec, FrameFilter.h): keep only the
    // entry flags of flagMask; fix every stem (up or down); transpose diatonically by the interval, or
    // chromatically (its low byte steps, its high byte the alteration). The accidentals are recomputed after a
    // chromatic move or when a respelling was taken off. Drawing passes restore, which leaves the stored
    // respellings alone.
    static void ApplyEntryChanges(TGRAF& graph, int16_t staff, int16_t measure, uint32_t flagMask, int16_t interval,
                                  uint16_t operations, const KeySigInfo* key, bool restore);

    // The notes of the entries of the range moved by the interval: diatonic steps, or with chromatic set steps in
    // its low byte and an alteration of the major or perfect interval in its high byte, spelled in the key (C major
    // without one), both taken the other way when going down. True only for a chromatic move; an interval of 0
    // moves nothing.
    static bool TransposeRange(TGRAF& graph, int32_t from, int32_t to, int16_t interval, bool chromatic, bool down,
                               const KeySigInfo* key = nullptr);
    static bool TransposeAll(TGRAF& graph, int16_t interval, bool chromatic, bool down,
                             const KeySigInfo* key = nullptr) {
        return TransposeRange(graph, 0, kEndOfMeasure, interval, chromatic, down, key);
    }
    // The notes of the valid entries, held in chromatic form, spelled in the key; then every entry finished.
    static void SpellChromaticNotes(TGRAF& graph, const KeySigInfo& key);
    // The transcription's speller: the notes hold MIDI keys, each one spelled in the key from the scale step the key
    // suggests for it.
    static void AssignPitchesFromMidiKeys(TGRAF& graph, const KeySigInfo& key);
    // The last note of the earlier measure's line and the first of the later one's, spelled again as the line reads
    // where it moves a semitone across the barline between them; which of the two graphs changed (the bits below).
    static constexpr int kEarlierRespelled = 1, kLaterRespelled = 2;
    static int RespellAcrossBarline(TGRAF& earlier, const KeySigInfo& earlierKey, TGRAF& later,
                                    const KeySigInfo& laterKey);
    // Recomputes which notes show an accidental from the notes before them in the measure; without a key, the key
    // in effect for the staff and measure.
    static void UpdateAccidentalFlags(TGRAF& graph, int16_t staff, int16_t measure, bool keepShown,
                                      const KeySigInfo* key, bool useEntryContext);
    static void SortNotesAndMarkSteps(TGRAF& graph, const KeySigInfo* key);
    // Every entry but the end marker: notes sorted by pitch, unique note ids, adjacent-step marks.
    static void FinishRespelledEntries(TGRAF& graph, const KeySigInfo& key);
};
