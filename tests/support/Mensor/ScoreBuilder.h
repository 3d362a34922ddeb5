#pragma once
// The score builder with frames: measures appended through the measure-record store, and entries written through a
// frame graph and saved, one call per staff, measure and layer; frames stored as records (to test reading, damaged
// records included), and text dumps of frame graphs and of entry records. Staves, staff styles and part
// definitions are the layout's records: their steps are defined by the layout's level of the builder
// (support/Mensor/Graf/Drvr/Layout/ScoreStaves.cpp), which a test program above layout links.

#include "Mensor/Edit/Entr/TGraf.h"
#include "support/Mensor/File/ScoreRecords.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

// One entry: a duration, its notes as tone codes (none: a rest), and flags added to the valid (and note) flags.
struct EntrySpec {
    int16_t dura = QUARTER;
    std::vector<int16_t> notes;
    uint32_t flags = 0;
    uint16_t xflags = 0;
    // Note flags added to the notes, by the index in notes (ties, say).
    std::vector<uint32_t> noteFlags;
};
EntrySpec Note(int16_t dura, std::initializer_list<int16_t> tones = {0}, uint32_t flags = 0);
EntrySpec Rest(int16_t dura, uint32_t flags = 0);
// The entry with the note flags added to its notes of those tone codes (every note when none are named).
EntrySpec WithNoteFlags(EntrySpec spec, uint32_t noteFlags, std::initializer_list<int16_t> tones = {});

class ScoreBuilder : public ScoreRecordsT<ScoreBuilder> {
public:
    // Appends n measures of the time signature.
    ScoreBuilder& Measures(int n, int16_t beats = 4, int16_t beatDuration = QUARTER);
    // Adds a staff to the score's instrument-use list, with a default staff record when it has none.
    ScoreBuilder& Staff(int16_t staff);
    // Assigns the style to the staff over the measures (whole measures) in the current part.
    ScoreBuilder& StyleOver(int16_t staff, int16_t style, int16_t firstMeasure, int16_t lastMeasure);
    ScoreBuilder& Pickup(int32_t value);
    // The score's part definition and n linked parts after it.
    ScoreBuilder& Parts(int linked);
    // Saves the entries as the layer (0-3) of the staff and measure through a frame graph.
    ScoreBuilder& Layer(int16_t staff, int16_t measure, int layer, const std::vector<EntrySpec>& entries);
};

// A frame graph of the entries, not yet stored.
TGRAF MakeGraph(const std::vector<EntrySpec>& entries);
// The layer loaded as the tools load it.
TGRAF LoadedLayer(int16_t staff, int16_t measure, int layer);
// The ties of the layer's entries: per entry n or r, then ^ when a note is tied from the previous entry and ~ when
// tied to the next; the notes of a chord each after a bar.
std::string TieMarks(int16_t staff, int16_t measure, int layer = 0);
// Assigns syllables first, first + 1, ... of the verse to the first count entries of the layer, in order; false when
// an assignment was not stored.
bool AssignSyllables(int16_t staff, int16_t measure, int layer, int count, int16_t verse = 1, int16_t first = 1);
// One staff of two measures of quarters; verse 1, "One two three four", under the notes of measure 1. False when
// a syllable's assignment was not stored. Of the layout's level (its staves).
bool BuildOneVerseScore();

// Writes the entries as a linked run of new entry records; their numbers.
std::vector<int32_t> StoreEntryRun(const std::vector<EntrySpec>& entries);
// Stores a frame record naming the run (after a start incident when start > 0) and the layer's slot of the holder
// of (staff, measure); the frame number.
int16_t StoreFrame(int16_t staff, int16_t measure, int layer, const std::vector<int32_t>& run, int32_t start = 0);
// Both at once.
int16_t StoreLayer(int16_t staff, int16_t measure, int layer, const std::vector<EntrySpec>& entries, int32_t start = 0);

// One line per entry and per tuplet of a frame graph.
std::string DumpFrame(const TGRAF& graph);
// The ties of a graph's notes, entries apart: per note - none, ~ tied to the next, ^ tied from the previous, x both.
std::string TieMarks(const TGRAF& graph);
// The beam breaks of a graph's valid entries: 1 for a break before the entry, 0 for none.
std::string BeamBreakMarks(const TGRAF& graph);
// Every entry of the store with its links and notes, every frame record and frame holder of the document.
std::string DumpEntryRecords();
