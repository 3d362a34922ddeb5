#pragma once
// The shared way tests build a score in memory: a fresh document, entries as short descriptions, frames stored
// as records (to test reading, damaged records included), and text dumps of frame graphs and records to compare
// with expected files kept beside the tests.

#include "Mensor/Edit/Entr/TGraf.h"
#include "support/CleanState.h"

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
};
EntrySpec Note(int16_t dura, std::initializer_list<int16_t> tones = {0}, uint32_t flags = 0);
EntrySpec Rest(int16_t dura, uint32_t flags = 0);

// A test with a fresh current document.
class ScoreTest : public CleanStateTest {
protected:
    void SetUp() override;
    int16_t document = 0;
};

// Writes the entries as a linked run of new entry records; their numbers.
std::vector<int32_t> StoreEntryRun(const std::vector<EntrySpec>& entries);
// Stores a frame record naming the run (after a start incident when start > 0) and the layer's slot of the holder
// of (staff, measure); the frame number.
int16_t StoreFrame(int16_t staff, int16_t measure, int layer, const std::vector<int32_t>& run, int32_t start = 0);
// Both at once.
int16_t StoreLayer(int16_t staff, int16_t measure, int layer, const std::vector<EntrySpec>& entries, int32_t start = 0);

// One line per entry and per tuplet of a frame graph.
std::string DumpFrame(const TGRAF& graph);
// Every entry of the store with its links and notes, every frame record and frame holder of the document.
std::string DumpEntryRecords();

// Compares text with the expected file (a path below tests/); with SCV_WRITE_EXPECTED set, writes it instead.
void ExpectMatchesFile(const std::string& text, const std::string& path);
