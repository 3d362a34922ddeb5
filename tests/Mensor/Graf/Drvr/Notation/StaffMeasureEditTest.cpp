// One staff-measure laid out for an editing tool: what the entry-editing engine is handed, and what is saved.
#include "Mensor/Graf/Drvr/Notation/Measures/StaffMeasureEdit.h"
#include "PageLayoutFixture.h"

#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeyInEffect.h"
#include "Mensor/Graf/Drvr/Layout/Staves/AltNotation.h"
#include "Mensor/Graf/Drvr/Notation/Measures/MeasureItems.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"

#include <optional>

namespace staff_measure_edit_test {

// Moves the first note a step up when it may edit; remembers what it was handed.
class StepUpEngine : public EntryEditEngine {
public:
    // Returning true reports an edit, and the tests expect the layer to be saved only then. What
    // was handed over is recorded before the mode is looked at, so a tracking call leaves its
    // findings behind as well.
    bool Track(int16_t staff, int16_t measure, uint16_t, TGRAF& frame, int32_t musicWidth,
               const MeasureDrawOptions& options, const KeySigInfo&, const TimeSig&, GFHOLD&) override {
        ++calls;
        seenStaff = staff;
        seenMeasure = measure;
        seenWidth = musicWidth;
        // With no first entry, or a rest there, the call ends here: the count, staff, measure and
        // width are already updated, while the later fields keep what an earlier call gave them.
        TENTRY* e = frame.GetEntry(0);
        if (!e || !e->IsNote())
            return false;
        // Read before the note is changed, so this is the displacement as handed over, not the
        // result of the edit.
        seenDisplacement = e->notes[0].DecodeToneCode(e->entnum, nullptr);
        seenFirstShown = (e->display & AltNotationDisplay::Visible) != 0;
        seenLastX = frame.GetEntry(frame.GetEntryCount() - 1)->xpos;
        if (options.mode != MeasureDrawMode::Edit)
            return false;
        // One step above the value just read, with no alteration: a note handed over at 2 leaves
        // at 3.
        e->notes[0].SetToneCode(*seenDisplacement + 1, 0, false, nullptr);
        return true;
    }
    int calls = 0;
    int16_t seenStaff = 0, seenMeasure = 0;
    int32_t seenWidth = 0;
    // Empty until a call finds a note. An empty optional equals no number, so comparing it with an
    // expected displacement fails if the engine was never reached.
    std::optional<int> seenDisplacement;
    bool seenFirstShown = false;
    int32_t seenLastX = 0;
};

class StaffMeasureEditTest : public PageLayoutTest {
protected:
    void SetUp() override {
        PageLayoutTest::SetUp();
        ScoreBuilder b;
        b.Measures(4).Staff(1).Staff(2);
        // Only the first note's pitch matters to the tests: it starts at displacement 2, and the
        // saved results are measured from there.
        b.Layer(1, 1, 0,
                {Note(QUARTER, {NoteRec::PackToneCode(2, 0, false, nullptr)}), Note(QUARTER), Note(QUARTER),
                 Note(QUARTER)});
        // The score has two staves but the system lists only staff 1, which makes staff 2 the case
        // of a staff that the system does not show.
        INSTUSED used;
        used.inst = 1;
        ASSERT_TRUE(system.iuList.AppendStaff(used));
        SetEntryEditEngine(&engine);
    }
    // Measure 1 and its width stay fixed, so calls differ only in staff, mode and whatever a test
    // changed in the system or the saved records beforehand.
    bool Edit(int16_t staff, int32_t mode) {
        MeasureDrawOptions options;
        options.mode = mode;
        const MSPEC spec(1);
        const MeasureReport report{1, 0, kMeasureWidth, 0};
        return system.EditStaffMeasure(staff, 1, 0, 0, spec, report, false, options);
    }
    // Loads the layer into a new frame, so it shows what was stored and not what the engine did to
    // its own frame. A load that yields nothing gives -100, which matches no expected
    // displacement.
    static int SavedFirstDisplacement() {
        TGRAF frame;
        if (frame.LoadFrame(1, 1, 0, false, nullptr, false, false, nullptr) == 0)
            return -100;
        return frame.GetEntry(0)->notes[0].DecodeToneCode(frame.GetEntry(0)->entnum, nullptr);
    }
    static constexpr int32_t kMeasureWidth = 600;
    StaffSystemInfo system;
    StepUpEngine engine;
};

TEST_F(StaffMeasureEditTest, TheEngineEditsTheLaidOutLayerAndOnlyAnEditIsSaved) {
    // Tracking comes first, while the stored note is still 2; after the edit below, an unchanged 2
    // could no longer be shown.
    EXPECT_FALSE(Edit(1, MeasureDrawMode::Track));
    EXPECT_EQ(engine.calls, 1);
    EXPECT_EQ(engine.seenStaff, 1);
    EXPECT_EQ(engine.seenMeasure, 1);
    EXPECT_GT(engine.seenWidth, 0);
    EXPECT_GT(engine.seenLastX, 0) << "the entries are placed across the music width";
    EXPECT_EQ(SavedFirstDisplacement(), 2) << "following the pointer saves nothing";
    EXPECT_TRUE(Edit(1, MeasureDrawMode::Edit));
    EXPECT_EQ(SavedFirstDisplacement(), 3);
}

// A staff at a percentage of its size is laid out as it is drawn: over the music width at its size, the entries
// placed at full size and brought to it.
TEST_F(StaffMeasureEditTest, AStaffAtItsOwnSizeIsLaidOutAtThatSize) {
    BeginBitmapOfTop(72, 100);
    EXPECT_FALSE(Edit(1, MeasureDrawMode::Track));
    // Copied now because the next call overwrites both fields.
    const int32_t fullWidth = engine.seenWidth, fullLastX = engine.seenLastX;
    system.spec.number = 1;
    system.spec.SetStaffPercent(1, 50);
    EXPECT_FALSE(Edit(1, MeasureDrawMode::Track));
    // At 50 percent, twice as many full-size units fit into the same measure width.
    EXPECT_EQ(engine.seenWidth, 2 * fullWidth);
    // Kept centred on the noteheads, which are half as wide.
    EXPECT_GT(engine.seenLastX, 2 * fullLastX);
    // If the last entry stood at 400 at full size, 801 to 820 would pass here.
    EXPECT_LE(engine.seenLastX, 2 * fullLastX + 20);
    EXPECT_EQ(GetGState().uniformZoom, 100) << "the zoom is put back";
}

TEST_F(StaffMeasureEditTest, NothingIsHandedOverWhereTheStaffMeasureCannotBeEdited) {
    struct Case {
        const char* name;
        // Lambdas without captures convert to this plain pointer, so a case changes the score
        // through saved records and not through the fixture.
        void (*prepare)();
        int16_t staff;
    } cases[] = {
        {"a staff the system does not show", [] {}, 2},
        {"a mirrored staff-measure",
         [] {
             GFHOLD holder(1, 1);
             holder.data.flag |= HolderFlag::Mirror;
             holder.Save(1, 1);
         },
         1},
        {"a staff hidden throughout the measure",
         [] {
             StaffSpec spec(1);
             spec.SetHideMode(kHideAlways);
             spec.Save(1);
         },
         1},
    };
    for (const Case& c : cases) {
        c.prepare();
        EXPECT_FALSE(Edit(c.staff, MeasureDrawMode::Edit)) << c.name;
        // The count is not reset between cases, so it must stay at 0 through the whole loop.
        EXPECT_EQ(engine.calls, 0) << c.name;
    }
}

TEST_F(StaffMeasureEditTest, AMeasureUnderARepeatIsTrackedAsShownButNotEdited) {
    ScoreBuilder b;
    NotationStyle(1, AltNotationKind::OneBarRepeat, 1, 1, b);
    EXPECT_FALSE(Edit(1, MeasureDrawMode::Track));
    EXPECT_EQ(engine.calls, 1);
    EXPECT_FALSE(engine.seenFirstShown) << "the repeat hides the layer it stands for";
    EXPECT_FALSE(Edit(1, MeasureDrawMode::Edit));
    // Still 1 from the tracking call: the edit is refused before the engine is called.
    EXPECT_EQ(engine.calls, 1) << "its entries are another measure's music";
    EXPECT_EQ(SavedFirstDisplacement(), 2);
}

TEST_F(StaffMeasureEditTest, ATransposingStaffIsEditedAsShownAndSavedAtConcertPitch) {
    const bool saved = IsDisplayTransposed();
    SetDisplayTransposed(true);
    StaffSpec spec(1);
    // The interval of 7 steps turns the stored 2 into a shown 9. The engine raises that to 10, and
    // taking the 7 off again on saving leaves 3.
    spec.transposition = StaffTransposition::DisplayBit | (7 << TranspositionWord::IntervalShift);
    ASSERT_TRUE(spec.Save(1));
    EXPECT_TRUE(Edit(1, MeasureDrawMode::Edit));
    EXPECT_EQ(engine.seenDisplacement, 9) << "shown an octave up";
    EXPECT_EQ(SavedFirstDisplacement(), 3) << "the step up is kept at concert pitch";
    SetDisplayTransposed(saved);
}

} // namespace staff_measure_edit_test
