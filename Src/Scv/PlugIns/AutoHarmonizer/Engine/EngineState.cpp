/*
 * Owns the engine's single shared objects and handles their set-up, harmony loading and release.
 * Accessor functions hand out references to static objects, while the large blocks inside the
 * globals exist only between HPInit and the teardown. Set-up creates the blocks first, then the
 * tracks and built-in tables, and reads the harmony file last, because each later step writes into
 * what the earlier ones made.
 */
#include "Scv/PlugIns/AutoHarmonizer/Engine/EngineState.h"

#include "Scv/PlugIns/AutoHarmonizer/Engine/EventTrack.h"
#include "Scv/PlugIns/AutoHarmonizer/Engine/GuitarVoicings.h"
#include "Scv/PlugIns/AutoHarmonizer/Engine/HarmonyTables.h"
#include "Scv/PlugIns/AutoHarmonizer/Engine/NoteChordRecord.h"

#include <algorithm>
#include <cstring>

namespace harm {
namespace {

constexpr char kMissingCaption[] = "Harmonies File Missing";
constexpr char kClosingSentence[] = ". This file should be in the same folder with the main program files.";

// Lies outside the engine globals, so teardown does not reset it. ResetRandom repeats the same
// literal, and the two must stay equal.
uint32_t randomState = 0x2545F491u;

void Report(const std::string& caption, const std::string& text) {
    if (EngineMessageBox())
        EngineMessageBox()(caption, text);
}

} // namespace

EngineGlobals& Engine() {
    static EngineGlobals globals;
    return globals;
}

std::string& HarmonyFileFolder() {
    static std::string folder;
    return folder;
}

std::function<void(const std::string&, const std::string&)>& EngineMessageBox() {
    static std::function<void(const std::string&, const std::string&)> box;
    return box;
}

// Scales the upper 24 bits of the state to the range: with n = 6, a draw of 0x800000 gives 8388608
// * 6 >> 24 = 3.
int Random(int n) {
    if (n < 1)
        return 0;
    // A 32-bit linear congruential generator; its high bits make the draw.
    randomState = randomState * 1664525u + 1013904223u;
    return static_cast<int>((static_cast<uint64_t>(randomState >> 8) * static_cast<uint64_t>(n)) >> 24);
}

void ResetRandom() {
    randomState = 0x2545F491u;
}

void CopyHarmony(THarmony& place, int number) {
    place = Harmony()[static_cast<size_t>(number & 0xFF)];
}

// Needs the settings and work blocks. A failed read is reported and leaves the working copies as
// they were; after a good one both are renewed, since they would otherwise still hold the table's
// earlier contents.
bool LoadHarmonyFile(const std::string& path) {
    const HarmonyFileResult result = ReadHarmonyFile(path);
    if (result != HarmonyFileResult::Loaded) {
        const char* what = result == HarmonyFileResult::Missing ? "Cannot find " : "Error loading ";
        Report(kMissingCaption,
               std::string("No Harmonies will be available. ") + what + "\"" + path + "\"" + kClosingSentence);
        return false;
    }
    EngineGlobals& e = Engine();
    CopyHarmony(e.Shared->harmonyCopy[1], e.TTWI->harmony[1]);
    CopyHarmony(e.Shared->harmonyCopy[0], e.TTWI->harmony[0]);
    return true;
}

bool InitHarmonies() {
    AssignGuitarChordsForChordMelodies();
    AssignTheStartAndEndIndexes();
    AssignAllTheHarmonies();
    EngineWork& work = *Engine().Shared;
    work.harmonyCopy[1] = THarmony{};
    std::memset(work.held, 0, sizeof work.held);
    BlankHarmony();
    return true;
}

void HPGetVariablesFromScorvo() {}

// Blocks, tables and file are set up only while HPInittedAlready is false, and the caller sets
// that flag. Each call, first or not, empties the grids, recreates the tracks and clears the
// voices in the record.
void HPInit() {
    EngineGlobals& e = Engine();
    const bool first = !e.HPInittedAlready;
    if (first) {
        e.Shared = std::make_unique<EngineWork>();
        e.grids = std::make_unique<ChordGrids>();
        e.NewVar = std::make_unique<TNewVar>();
    }
    *e.grids = ChordGrids{};
    if (first) {
        e.TTWI = std::make_unique<EngineSettings>();
        e.TTWI->harmony[0] = 1;
    }
    for (int n = 0; n < kTrackCount; ++n)
        Tracks()[static_cast<size_t>(n)] = CreateTrack(n);
    if (first)
        InitHarmonies();
    // Harmony 0 would make the harmonize pass return at once.
    if (e.TTWI->harmony[0] == 0)
        e.TTWI->harmony[0] = 1;
    if (first) {
        std::string folder = HarmonyFileFolder();
        // An empty folder stays empty, so the bare file name is then used as a relative path.
        if (!folder.empty() && folder.back() != '/')
            folder += '/';
        e.Shared->harmonyFilePath = folder + kHarmonyFileName;
        LoadHarmonyFile(e.Shared->harmonyFilePath);
        // Runs whether or not the file loaded, so the copy matches the table in both cases.
        CopyHarmony(e.Shared->harmonyCopy[0], e.TTWI->harmony[0]);
    }
    e.Shared->defaultBeats = StyleBeats;
    e.Shared->beats.fill(StyleBeats);
    std::fill(std::begin(e.Shared->measureLimits), std::end(e.Shared->measureLimits), int16_t{kMeasureLimit});
    e.TTWI->startedOnce = 1;
    // Clears the last run's voices; the write-back takes a zero note as a free slot.
    for (NoteChordEntry& entry : NoteChordRecord().entries) {
        std::memset(entry.midiNotes, 0, sizeof entry.midiNotes);
        std::memset(entry.voiceTags, 0, sizeof entry.voiceTags);
        std::memset(entry.spelling, 0, sizeof entry.spelling);
    }
}

// Afterwards the block pointers are null until the next HPInit, which the cleared flag makes a
// full one.
void FreeUpTrackMemoryAndOtherPointersAtEndOfProgram() {
    for (auto& track : Tracks())
        track.reset();
    EngineGlobals& e = Engine();
    e.Shared.reset();
    e.grids.reset();
    e.NewVar.reset();
    e.TTWI.reset();
    FreeHarmonyVoicings();
    FreeGuitarVoicings();
    e.HPInittedAlready = false;
}

NoteChordRecordType& NoteChordRecord() {
    static NoteChordRecordType record;
    return record;
}

} // namespace harm
