// The notation services of the plug-in API on a region: measures of every staff deleted (for plug-ins from layout 11
// on), the rebar and rebeam of the program run on the region a plug-in names, and whole layers copied from one
// staff-measure to another by the note mover, or only the notes a plug-in picked.

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Scv/PlugIns/PlugInApi.h"
#include "Scv/PlugIns/PlugInRecords.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class PlugInNotationTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        ScoreBuilder b;
        b.Measures(4).Staff(1).Staff(2);
        for (int16_t m = 1; m <= 4; ++m) {
            b.Layer(1, m, 0, {Note(HALF, {0}), Note(HALF, {2})});
            b.Layer(2, m, 0, {Note(WHOLE, {-7})});
        }
    }
    static PlugInRegion Measures(int16_t first, int16_t last) {
        PlugInRegion region{};
        region.start.iuSlot = 1;
        region.start.meas = first;
        region.end.iuSlot = 2;
        region.end.meas = last;
        region.end.duraPos = 0x7FFFFFFF;
        return region;
    }
};

TEST_F(PlugInNotationTest, DeletedMeasuresGoFromEveryStaffAndOlderPlugInsAreRefused) {
    EXPECT_EQ(SX_DeleteMeasures(2, 2, 1, 0x0A000000), 0) << "layout 10 plug-ins may not delete measures";
    EXPECT_EQ(MSPEC::CountMeasures(), 4);
    EXPECT_EQ(SX_DeleteMeasures(2, 2, 1, kPlugInHostVersion), 1);
    EXPECT_EQ(MSPEC::CountMeasures(), 2);
    EXPECT_EQ(SX_DeleteMeasures(5, 1, 1, kPlugInHostVersion), 0) << "past the last measure";
}

TEST_F(PlugInNotationTest, RebarAndRebeamRunOnTheNamedRegion) {
    const PlugInRegion region = Measures(1, 4);
    EXPECT_EQ(SX_RebeamRegion(&region, nullptr, kPlugInHostVersion), 1);
    const PlugInBeamPattern pattern{2, 2048, 0};
    EXPECT_EQ(SX_RebeamRegion(&region, &pattern, kPlugInHostVersion), 1);
    EXPECT_EQ(SX_RebarRegion(&region, 0, 0, 0, 1, kPlugInHostVersion), 1);
    EXPECT_EQ(MSPEC::CountMeasures(), 4) << "music that fits its measures keeps them";
    EXPECT_EQ(SX_RebeamRegion(nullptr, nullptr, kPlugInHostVersion), 0);
}

// The tone codes of the layer's entries, note by note.
std::vector<int16_t> Tones(int16_t staff, int16_t measure, int layer) {
    std::vector<int16_t> tones;
    const TGRAF frame = LoadedLayer(staff, measure, layer);
    for (int i = 0; i < frame.GetEntryCount() && frame.entries[i].IsValid(); ++i)
        for (int n = 0; frame.entries[i].IsNote() && n < frame.entries[i].NoteCount(); ++n)
            tones.push_back(frame.entries[i].notes[n].tcd);
    return tones;
}

TEST_F(PlugInNotationTest, TheNoteMoverCopiesWholeLayersOfTheFlaggedLayers) {
    const std::vector<int16_t> melody = Tones(1, 2, 0), bass = Tones(2, 2, 0);
    ASSERT_EQ(melody.size(), 2u);
    const PlugInMusicPoint source{0, 1, 2, 0}, target{0, 2, 2, 0}, nowhere{0, 3, 2, 0};
    // No staff in slot 3, only layer 2 flagged (it is empty), no whole layer asked: nothing changes.
    SX_NoteMover(&source, &nowhere, 1, static_cast<int16_t>(0x8000), 1, kPlugInHostVersion);
    SX_NoteMover(&source, &target, 1, 2, 1, kPlugInHostVersion);
    SX_NoteMover(&source, &target, 1, static_cast<int16_t>(0x8000), 0, kPlugInHostVersion);
    EXPECT_EQ(Tones(2, 2, 0), bass);
    SX_NoteMover(&source, &target, 1, 0, 1, kPlugInHostVersion);
    EXPECT_EQ(Tones(2, 2, 0), melody) << "the copy replaces the target's layer";
    EXPECT_EQ(Tones(1, 2, 0), melody) << "a copy leaves the source";
    EXPECT_EQ(Tones(2, 3, 0), bass) << "other measures stay";
}

// The plug-in's record of the frame entry at the index, with its first note.
EXENTRY PluginEntry(int16_t staff, int16_t measure, int index) {
    const TGRAF frame = LoadedLayer(staff, measure, 0);
    EXENTRY entry{};
    entry.entryNumber = frame.entries[index].entnum;
    entry.noteCount = 1;
    entry.notes[0].noteId = static_cast<int16_t>(frame.entries[index].notes[0].GetNoteID());
    return entry;
}

TEST_F(PlugInNotationTest, OnlyThePickedNotesMoveWhenNotAllAreAsked) {
    const std::vector<int16_t> melody = Tones(1, 2, 0), bass = Tones(2, 2, 0);
    const PlugInMusicPoint source{0, 1, 2, 0}, target{0, 2, 2, 0}, later{0, 2, 3, 0};
    const EXENTRY second = PluginEntry(1, 2, 1);
    EXENTRY fresh = second;
    fresh.entryNumber = 0;
    struct Picks {
        const char* what;
        std::vector<std::pair<const EXENTRY*, int16_t>> calls;
    };
    const Picks nothing[] = {
        {"picks forgotten by a null entry", {{&second, 0}, {nullptr, 0}}},
        {"an entry not in the document", {{&fresh, -1}}},
        {"an index past the entry's notes", {{&second, 1}}},
    };
    for (const Picks& picks : nothing) {
        for (const auto& [entry, note] : picks.calls)
            SX_SelectNote(entry, note, kPlugInHostVersion);
        SX_NoteMover(&source, &target, 1, 0, 0, kPlugInHostVersion);
        EXPECT_EQ(Tones(2, 2, 0), bass) << picks.what;
    }
    SX_SelectNote(&second, -1, kPlugInHostVersion);
    SX_NoteMover(&source, &target, 1, 0, 0, kPlugInHostVersion);
    EXPECT_EQ(Tones(2, 2, 0), std::vector<int16_t>{melody[1]}) << "the unpicked first half becomes a rest";
    EXPECT_EQ(Tones(1, 2, 0), melody);
    SX_NoteMover(&source, &later, 1, 0, 0, kPlugInHostVersion);
    EXPECT_EQ(Tones(2, 3, 0), bass) << "the picks are gone after a run";
}

} // namespace
