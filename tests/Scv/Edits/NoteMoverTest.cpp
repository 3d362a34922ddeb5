// The note mover on two staves: copy and move replacing the destination layer, merged into it at the notes' own
// positions, before its music or after it, deleted; the notes taken from the selection handles or the whole layer;
// the cross-staff mode; each as one undo step.
#include "Scv/Edits/NoteMover.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"

#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Entries/NoteDetailCopy.h"
#include "Mensor/Graf/Drvr/Layout/Expressions/MeasureExpressions.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SelectionHandles.h"
#include "Mensor/Play/Quantise.h"
#include "Mensor/Play/ScrbNotation.h"
#include "Scv/Edits/FrameNoteLists.h"
#include "Scv/Edits/RegionEdits.h"
#include "support/Mensor/ScoreBuilder.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

constexpr int32_t kMoverCaption = 4100;
// White keys as tone codes: C, D, E, F, G (displacements 0-4).
constexpr int16_t kToneC = 0, kToneD = 16, kToneE = 32, kToneF = 48, kToneG = 64;

// The attacks of a layer (notes not tied from before) as "position:tone code", sorted.
std::string MoverAttacks(int16_t staff, int16_t measure) {
    const TGRAF frame = LoadedLayer(staff, measure, 0);
    std::vector<std::string> out;
    for (int i = 0; i < frame.GetEntryCount(); ++i) {
        const TENTRY& e = frame.entries[i];
        for (int n = 0; e.IsValid() && e.IsNote() && n < e.NoteCount(); ++n)
            if (!(e.notes[n].flags & NoteFlag::TiedPrevious))
                out.push_back(std::to_string(e.elldur) + ":" + std::to_string(e.notes[n].tcd));
    }
    std::sort(out.begin(), out.end(), [](const std::string& a, const std::string& b) {
        return std::stoi(a) != std::stoi(b) ? std::stoi(a) < std::stoi(b) : a < b;
    });
    std::string joined;
    for (const std::string& s : out)
        joined += (joined.empty() ? "" : " ") + s;
    return joined;
}

SCVMUSICPOINT MoverPoint(int16_t slot, int16_t measure) {
    return {kScoreIUList, slot, measure, 0};
}

class NoteMoverTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        ScoreBuilder()
            .Measures(2)
            .Staff(1)
            .Staff(2)
            .Layer(1, 1, 0, {Note(QUARTER, {kToneC, kToneE}), Note(QUARTER, {kToneD}), Rest(HALF)})
            .Layer(2, 1, 0, {Note(HALF, {kToneF}), Rest(HALF)});
        SetHandleList(&handles);
    }
    void TearDown() override {
        SetHandleList(nullptr);
        ScoreTest::TearDown();
    }
    // Handles on every note of staff 1, measure 1: kToneE of the first entry and the kToneD selected.
    void SelectEAndD(bool reversed = false) {
        const TGRAF frame = LoadedLayer(1, 1, 0);
        PutNoteHandles(handles, frame, [](const TENTRY& e, int n) { return e.notes[n].tcd != kToneC; });
        if (reversed) {
            SelectionHandleList backwards;
            for (int i = handles.GetCount() - 1; i >= 0; --i)
                if (handles[i].kind != 0)
                    backwards.InsertHandle(-1, handles[i]);
            handles = backwards;
        }
    }
    SelectionHandleList handles;
};

TEST_F(NoteMoverTest, EachModeMovesCopiesOrDeletesTheSelectedNotesAsOneUndoStep) {
    struct Case {
        const char* name;
        int mode;
        int16_t toMeasure;
        const char* source;
        const char* destination;
    };
    const Case cases[] = {
        {"copy: the selected notes replace the destination layer", NoteMoverMode::Copy, 1, "0:0 0:32 1024:16",
         "0:32 1024:16"},
        {"copy and merge: both at their positions", NoteMoverMode::CopyMerge, 1, "0:0 0:32 1024:16",
         "0:32 0:48 1024:16"},
        {"copy and merge without a destination frame: a copy", NoteMoverMode::CopyMerge, 2, "0:0 0:32 1024:16",
         "0:32 1024:16"},
        {"move: the source keeps the rest", NoteMoverMode::Move, 1, "0:0", "0:32 1024:16"},
        {"move and merge", NoteMoverMode::MoveMerge, 1, "0:0", "0:32 0:48 1024:16"},
        {"move and merge without a destination frame: a move", NoteMoverMode::MoveMerge, 2, "0:0", "0:32 1024:16"},
        {"copy before the destination's music", NoteMoverMode::CopyBefore, 1, "0:0 0:32 1024:16",
         "0:32 1024:16 2048:48"},
        {"copy after the destination's last note, its rests gone", NoteMoverMode::CopyAfter, 1, "0:0 0:32 1024:16",
         "0:48 2048:32 3072:16"},
        {"delete: only the source changes", NoteMoverMode::Delete, 1, "0:0", "0:48"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        SelectEAndD();
        const std::string before = ScoreBuilder::Dump();
        const uint32_t step = GetLastUndoStepNumber();
        ASSERT_TRUE(RunMassEdit(kMoverCaption, [&] {
            EXPECT_TRUE(MoveNotes(MoverPoint(1, 1), MoverPoint(2, c.toMeasure), c.mode, false, 0));
        }));
        EXPECT_EQ(MoverAttacks(1, 1), c.source);
        EXPECT_EQ(MoverAttacks(2, c.toMeasure), c.destination);
        ASSERT_TRUE(UndoToStep(step));
        EXPECT_EQ(ScoreBuilder::Dump(), before) << "one undo step takes it all back";
    }
}

TEST_F(NoteMoverTest, ANoteAlignedExpressionOfAMovedNoteGoesWithIt) {
    // Both assignments have a definition number without a stored definition: placed by the note at their position.
    auto expression = [](int16_t staff, int32_t position) {
        ScoreExpressionRecord record;
        record.dynumber = 1;
        record.staffAssign = staff;
        record.horzMdurOffLo = static_cast<uint16_t>(position);
        return AppendMeasureExpression(1, record);
    };
    const int atD = expression(1, 1024), atC = expression(1, 0), onOther = expression(2, 1024);
    ASSERT_GE(atD, 0);
    ASSERT_GE(atC, 0);
    ASSERT_GE(onOther, 0);
    SelectEAndD();
    // Only the first entry's E is selected there; the C at 0 stays behind, but its entry moves a note: the
    // expression at 0 goes too.
    EXPECT_TRUE(MoveNotes(MoverPoint(1, 1), MoverPoint(2, 1), NoteMoverMode::Move, false, 0));
    auto staffOf = [](int index) {
        ScoreExpressionRecord record;
        EXPECT_TRUE(LoadMeasureExpression(1, index, record));
        return record.staffAssign;
    };
    EXPECT_EQ(staffOf(atD), 2);
    EXPECT_EQ(staffOf(atC), 2);
    EXPECT_EQ(staffOf(onOther), 2) << "the destination's own stays";
    SetUp();
    const int atRest = expression(1, 2048);
    SelectEAndD();
    EXPECT_TRUE(MoveNotes(MoverPoint(1, 1), MoverPoint(2, 1), NoteMoverMode::Move, false, 0));
    EXPECT_EQ(staffOf(atRest), 1) << "no moved note at its place";
}

TEST_F(NoteMoverTest, TheWholeLayerIsMovedAndDeletedWithoutHandles) {
    EXPECT_TRUE(MoveNotes(MoverPoint(1, 1), MoverPoint(2, 2), NoteMoverMode::Move, true, 0));
    EXPECT_EQ(MoverAttacks(2, 2), "0:0 0:32 1024:16");
    EXPECT_EQ(LoadedLayer(1, 1, 0).GetEntryCount(), 0) << "a whole-layer move leaves nothing behind";
    EXPECT_TRUE(MoveNotes(MoverPoint(2, 2), MoverPoint(2, 2), NoteMoverMode::Delete, true, 0));
    EXPECT_EQ(LoadedLayer(2, 2, 0).GetEntryCount(), 0) << "a whole-layer delete empties the layer";
}

TEST_F(NoteMoverTest, AHandleBeforeThePreviousHandlesEntryIsFound) {
    SelectEAndD(true);
    EXPECT_TRUE(MoveNotes(MoverPoint(1, 1), MoverPoint(2, 1), NoteMoverMode::Delete, false, 0));
    EXPECT_EQ(MoverAttacks(1, 1), "0:0") << "both selected notes are removed, whatever the handles' order";
}

TEST_F(NoteMoverTest, MissingStavesAndFramesChangeNothing) {
    SelectEAndD();
    const std::string before = ScoreBuilder::Dump();
    EXPECT_FALSE(MoveNotes(MoverPoint(3, 1), MoverPoint(2, 1), NoteMoverMode::Copy, false, 0))
        << "no staff in the slot";
    EXPECT_TRUE(MoveNotes(MoverPoint(1, 1), MoverPoint(3, 1), NoteMoverMode::Copy, false, 0)) << "no destination staff";
    EXPECT_TRUE(MoveNotes(MoverPoint(1, 2), MoverPoint(2, 1), NoteMoverMode::Copy, false, 0))
        << "an empty source layer";
    EXPECT_EQ(ScoreBuilder::Dump(), before);
}

TEST_F(NoteMoverTest, SelectedNotesAreDrawnOnAnotherStaffAndBackOnTheirOwn) {
    SelectEAndD();
    ASSERT_TRUE(SetCrossStaffNotes(MoverPoint(1, 1), MoverPoint(2, 1), 0));
    TGRAF frame = LoadedLayer(1, 1, 0);
    EXPECT_TRUE(frame.entries[0].ef & EntryFlag::CrossStaff);
    int16_t detail[5] = {};
    const int eIndex = frame.entries[0].notes[0].tcd == kToneE ? 0 : 1;
    EXPECT_FALSE(frame.entries[0].notes[1 - eIndex].flags & NoteFlag::CrossStaff) << "kToneC was not selected";
    ASSERT_TRUE(frame.entries[0].notes[eIndex].flags & NoteFlag::CrossStaff);
    ASSERT_GE(LoadCrossStaffRecord(detail, frame.entries[0].entnum,
                                   static_cast<int16_t>(frame.entries[0].notes[eIndex].GetNoteID())),
              0);
    EXPECT_EQ(detail[1], 2) << "drawn on staff 2";

    SelectEAndD();
    ASSERT_TRUE(SetCrossStaffNotes(MoverPoint(1, 1), MoverPoint(1, 1), 0)) << "the source's own slot takes them back";
    frame = LoadedLayer(1, 1, 0);
    EXPECT_FALSE(frame.entries[0].notes[eIndex].flags & NoteFlag::CrossStaff);
    EXPECT_LT(LoadCrossStaffRecord(detail, frame.entries[0].entnum,
                                   static_cast<int16_t>(frame.entries[0].notes[eIndex].GetNoteID())),
              0);
    EXPECT_TRUE(frame.entries[0].ef & EntryFlag::CrossStaff) << "the entry flag stays";
}

// The merge modes' beat grid: a row per beat, the measure's end of endless length, then the grid's end.
TEST(NoteMoverBeatGrid, ARowPerBeatThenTheMeasuresEnd) {
    struct Case {
        const char* name;
        int16_t beats, beatDuration;
        std::vector<int32_t> starts;
    };
    const Case cases[] = {
        {"3/4", 3, QUARTER, {0, 1024, 2048, 3072}},
        {"6/8 in two beats", 2, DOTTED_QUARTER, {0, 1536, 3072}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InitQuantiseMaps();
        TimeSig timeSig;
        timeSig.Set(c.beats, c.beatDuration, false, false);
        FillBeatGrid(timeSig, timeSig.GetMeasureDuration());
        const FQ_BEATS* grid = BeatMap();
        for (size_t r = 0; r < c.starts.size(); ++r) {
            EXPECT_EQ(grid[r].start, c.starts[r]) << "row " << r;
            EXPECT_EQ(grid[r].subdivision, 0);
        }
        EXPECT_EQ(grid[0].length, c.starts[1] - c.starts[0]);
        EXPECT_EQ(grid[c.starts.size() - 1].length, INT_MAX) << "the measure's end";
        EXPECT_EQ(grid[c.starts.size()].start, kNoTime);
        ResetQuantiseMaps();
    }
}

// Events notated anew into a frame: one that reaches past the measure's end is cut there, one that starts at the
// end or later ends the list.
TEST_F(NoteMoverTest, RequantisingCutsTheEventsAtTheMeasuresEnd) {
    KeySigInfo key;
    key.LoadForMeasure(1, 1);
    const TimeSig timeSig = MSPEC(1).GetTimeSig();
    const int32_t end = timeSig.GetMeasureDuration();
    ScrbList events;
    AppendFrameEvents(LoadedLayer(1, 1, 0), key, events);
    AppendFrameEvents(LoadedLayer(2, 1, 0), key, events, end - 1024);
    AppendFrameEvents(LoadedLayer(2, 1, 0), key, events, end);
    EndNoteList(events);
    events.SortByTime(0);
    TGRAF frame;
    ASSERT_TRUE(RequantiseIntoFrame(1, 1, events, frame, 0, end, key, timeSig));
    std::vector<int32_t> attacks;
    for (int i = 0; i < frame.GetEntryCount(); ++i)
        if (frame.entries[i].IsValid() && frame.entries[i].IsNote())
            attacks.push_back(frame.entries[i].elldur);
    EXPECT_EQ(attacks, (std::vector<int32_t>{0, 1024, end - 1024})) << "nothing from the measure's end on";
    EXPECT_EQ(frame.GetDuration(), end) << "the half note cut to a quarter";
}

// A layer written anew by the beats: a syncopated half from the second beat and the notes on the beats stay, and
// so does a quarter half a beat late on the first beat while the syncopated figures are allowed; without them that
// quarter becomes two tied eighths; without a beat grid nothing changes.
TEST_F(NoteMoverTest, ALayerIsWrittenAnewByTheBeatsOfTheGrid) {
    ScoreBuilder()
        .Layer(1, 2, 0, {Note(QUARTER, {kToneC}), Note(HALF, {kToneD}), Note(QUARTER, {kToneE})})
        .Layer(2, 2, 0,
               {Note(EIGHTH, {kToneC}), Note(QUARTER, {kToneD}), Note(EIGHTH, {kToneE}), Note(HALF, {kToneF})});
    const std::string syncopated = DumpFrame(LoadedLayer(1, 2, 0));
    const std::string offBeat = DumpFrame(LoadedLayer(2, 2, 0));
    const TimeSig timeSig = MSPEC(2).GetTimeSig();
    InitQuantiseMaps();
    BeatMap()[0].start = kNoTime;
    EXPECT_FALSE(RenotateLayer(2, 2, 0)) << "no beat grid";
    EXPECT_EQ(DumpFrame(LoadedLayer(2, 2, 0)), offBeat);

    FillBeatGrid(timeSig, timeSig.GetMeasureDuration());
    EXPECT_FALSE(RenotateLayer(1, 2, 0));
    EXPECT_EQ(DumpFrame(LoadedLayer(1, 2, 0)), syncopated);
    EXPECT_FALSE(RenotateLayer(2, 2, 0)) << "a syncopated quarter";
    EXPECT_EQ(DumpFrame(LoadedLayer(2, 2, 0)), offBeat);
    GetNotationOptions().softEbeats = false;
    EXPECT_TRUE(RenotateLayer(2, 2, 0));
    ResetQuantiseMaps();
    const TGRAF frame = LoadedLayer(2, 2, 0);
    std::vector<std::pair<int32_t, int32_t>> written;
    for (int i = 0; i < frame.GetEntryCount() && frame.entries[i].IsValid(); ++i)
        written.emplace_back(frame.entries[i].elldur, frame.entries[i].dura);
    EXPECT_EQ(written, (std::vector<std::pair<int32_t, int32_t>>{
                           {0, EIGHTH}, {512, EIGHTH}, {1024, EIGHTH}, {1536, EIGHTH}, {2048, HALF}}));
    ASSERT_GE(frame.GetEntryCount(), 3);
    EXPECT_TRUE(frame.entries[1].notes[0].flags & NoteFlag::TiedNext) << "the quarter's halves are tied";
    EXPECT_TRUE(frame.entries[2].notes[0].flags & NoteFlag::TiedPrevious);
    EXPECT_EQ(MoverAttacks(2, 2), "0:0 512:16 1536:32 2048:48") << "the same notes sound";
}

} // namespace

namespace {

SCVREGION MoverRegion(int16_t firstSlot, int16_t lastSlot, int16_t firstMeasure, int16_t lastMeasure) {
    SCVREGION region;
    region.start = MoverPoint(firstSlot, firstMeasure);
    region.end = MoverPoint(lastSlot, lastMeasure);
    return region;
}

} // namespace

// A region's layer gathered into one staff: copied over the destination from the first staff with the others merged
// in, or the others merged into the first staff; a region without staves does nothing.
TEST_F(NoteMoverTest, ARegionsLayerIsGatheredIntoOneStaffMeasureByMeasure) {
    ASSERT_TRUE(WalkRegionFrames(MoverRegion(1, 2, 1, 1), MoverPoint(2, 2), NoteMoverMode::Copy, 0));
    EXPECT_EQ(MoverAttacks(2, 2), "0:0 0:32 0:48 1024:16");
    EXPECT_EQ(MoverAttacks(1, 1), "0:0 0:32 1024:16") << "the source stays";
    EXPECT_EQ(MoverAttacks(2, 1), "0:48");

    // Merging keeps the destination's measure and takes the region's first staff.
    ASSERT_TRUE(WalkRegionFrames(MoverRegion(1, 2, 1, 2), MoverPoint(2, 1), NoteMoverMode::CopyMerge, 0));
    EXPECT_EQ(MoverAttacks(1, 1), "0:0 0:32 0:48 1024:16");
    EXPECT_EQ(MoverAttacks(1, 2), "0:0 0:32 0:48 1024:16") << "measure 2 of staff 2 merged into staff 1";
    EXPECT_EQ(MoverAttacks(2, 1), "0:48") << "the merged staff keeps its own";

    EXPECT_FALSE(WalkRegionFrames(SCVREGION{}, MoverPoint(2, 2), NoteMoverMode::Copy, 0));
    EXPECT_FALSE(WalkRegionFrames(MoverRegion(1, 2, 1, 1), MoverPoint(2, 2), NoteMoverMode::Move, 0));
}
