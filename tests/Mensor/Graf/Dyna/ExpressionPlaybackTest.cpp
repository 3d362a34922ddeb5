// Which changes of expression definitions and assignments drop the cached playback data, and how assignments are
// kept in linked parts.

#include "Mensor/Graf/Dyna/ScoreExpression.h"
#include "Mensor/Graf/Dyna/StaffExpression.h"
#include "Mensor/Graf/Dyna/TextExpression.h"

#include "Mensor/File/Stores/PlaybackServices.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "support/Mensor/Graf/Dyna/ExpressionScores.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Takes the place of the playback subsystem and counts the calls that would drop cached data.
class CountingPlayback : public PlaybackServices {
public:
    void InvalidatePlaybackData(bool, bool) override { ++invalidations; }
    int invalidations = 0;
};

class ExpressionPlaybackTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        ScoreBuilder().Measures(3).Staff(1).Parts(1);
        // Registering returns the service that was there before. TearDown puts it back before the
        // base class cleans up, so that the member playback is not left registered once the test
        // object is gone.
        previous = RegisterSubsystem<PlaybackServices>(&playback);
    }
    void TearDown() override {
        RegisterSubsystem<PlaybackServices>(previous);
        ScoreTest::TearDown();
    }
    // Whether the step dropped the playback data.
    bool Invalidates(const std::function<void()>& step) {
        // The count starts from 0 for each step, so calls made while preparing a test do not
        // matter.
        playback.invalidations = 0;
        step();
        return playback.invalidations > 0;
    }
    static int16_t Definition(int kind) {
        TextExpressionSpec spec;
        spec.text = u"x";
        spec.playbackKind = kind;
        return AddTextExpression(spec);
    }

    CountingPlayback playback;
    PlaybackServices* previous = nullptr;
};

} // namespace

// In these tests kinds 1, 7 and 10 affect playback, while 2 and 3 do not.
TEST_F(ExpressionPlaybackTest, DefinitionsOfPlayingKindsDropThePlaybackDataWhenSaved) {
    EXPECT_FALSE(Invalidates([] { Definition(2); }));
    EXPECT_TRUE(Invalidates([] { Definition(7); }));
    TextExpression changed;
    changed.SetPlaybackKind(1);
    // Leaving a playing kind counts as a change of playback too, so 1 to 2 drops the data. From 2
    // to 3 nothing audible changes.
    EXPECT_TRUE(Invalidates([&] { changed.SetPlaybackKind(2); }));
    EXPECT_FALSE(Invalidates([&] { changed.SetPlaybackKind(3); }));
}

TEST_F(ExpressionPlaybackTest, MovingAPlayingAssignmentDropsTheDataOnlyInPlaybackStartModesThatUseTheMove) {
    const int16_t plays = Definition(1), silent = Definition(2);
    ScoreExpression assignment;
    assignment.dynumber = plays;
    EXPECT_TRUE(Invalidates([&] { assignment.Append(1); }));
    struct Case {
        int mode;
        bool mdur, mvpu;
    } cases[] = {{0, false, false}, {1, true, false}, {2, true, true}};
    for (const Case& c : cases) {
        // Clears the mode left by the previous case before the next one is set.
        assignment.flag = 0;
        assignment.SetPlaybackStart(c.mode);
        // The new values are computed from the current ones so that each call is a real change.
        EXPECT_EQ(Invalidates([&] { assignment.SetHorzMDUROffset(assignment.GetPosition() + 256); }), c.mdur) << c.mode;
        EXPECT_EQ(Invalidates([&] { assignment.SetHorzMvpuOffset(static_cast<int16_t>(assignment.horzMvpuOff + 5)); }),
                  c.mvpu)
            << c.mode;
        EXPECT_FALSE(Invalidates([&] { assignment.vertOff = 30; }));
    }
    // The old definition played and the new one does not; losing a playing definition is enough to
    // drop the data.
    EXPECT_TRUE(Invalidates([&] { assignment.SetDefinitionId(silent); }));
    // Delete works on the stored record, so the silent definition has to be saved first. Otherwise
    // the record in measure 1 would still name the playing one.
    assignment.Save(1, 0, true);
    EXPECT_FALSE(Invalidates([&] { ScoreExpression::Delete(1, 0); }));
    assignment.dynumber = plays;
    assignment.Append(2);
    EXPECT_TRUE(Invalidates([] { ScoreExpression::Delete(2, 0); }));
}

TEST_F(ExpressionPlaybackTest, NoteExpressionsOfPlayingDefinitionsDropTheData) {
    const int16_t plays = Definition(10);
    StaffExpression note;
    note.dynumber = plays;
    note.flag = StaffExpressionFlag::Text;
    // An expression must belong to an entry, and entry number 0 is refused.
    EXPECT_EQ(note.Append(0), -1);
    // The entry number is above 16 bits, so a truncated key would show up in the lookups below.
    EXPECT_TRUE(Invalidates([&] { EXPECT_EQ(note.Append(0x10005), 0); }));
    EXPECT_TRUE(EntryHasPlaybackExpressions(0x10005));
    EXPECT_FALSE(Invalidates([&] { note.SetPosAdd(40); }));
    // Moving the expression matters for playback only once it plays at its offset: the same call
    // with 40 did not drop the data, and with 50 it does.
    note.SetPlaysAtOffset(true);
    EXPECT_TRUE(Invalidates([&] { note.SetPosAdd(50); }));
    int32_t entry = 0;
    int i = 0;
    ASSERT_TRUE(StaffExpression::GetNext(entry, i));
    EXPECT_EQ(entry, 0x10005);
    EXPECT_EQ(i, 0);
    // At the end of the walk GetNext returns false and sets entry back to 0, ready for another
    // walk.
    EXPECT_FALSE(StaffExpression::GetNext(entry, i));
    EXPECT_EQ(entry, 0);
    EXPECT_TRUE(ReassignNoteExpressionDefs(plays, 7));
    // The reassignment changes the stored record, not the object note, so the record is loaded
    // again.
    StaffExpression reread;
    ASSERT_TRUE(reread.Load(0x10005, 0));
    EXPECT_EQ(reread.dynumber, 7);
    EXPECT_TRUE(Invalidates([] { StaffExpression::DeleteAll(0x10005); }));
}

// In a linked part, position and vertical offset become the part's own values, while the
// definition number stays shared with the score.
TEST_F(ExpressionPlaybackTest, AMoveInALinkedPartStaysThePartsAndATextChangeReachesTheScore) {
    const int16_t first = Definition(2), second = Definition(2);
    MeasureExpressionSpec spec;
    spec.measure = 2, spec.definition = first, spec.position = 512, spec.vertOff = 24;
    AssignMeasureExpression(spec);
    SetCurrentPart(1, false);
    ScoreExpression inPart = ScoreExpression::Fetch(2, 0);
    EXPECT_EQ(inPart.GetPosition(), 512);
    inPart.SetHorzMDUROffset(1024);
    inPart.vertOff = 60;
    // The move is saved on its own first, then the change of definition, so the second save must
    // not carry the part's position over to the score.
    inPart.Save(2, 0, false);
    inPart.dynumber = second;
    inPart.Save(2, 0, false);
    EXPECT_EQ(ScoreExpression::Fetch(2, 0).GetPosition(), 1024);
    SetCurrentPart(SCORE_PART_ID, false);
    const ScoreExpression inScore = ScoreExpression::Fetch(2, 0);
    // The score keeps 512 and 24 although the part now has 1024 and 60, but it takes the second
    // definition.
    EXPECT_EQ(inScore.GetPosition(), 512);
    EXPECT_EQ(inScore.vertOff, 24);
    EXPECT_EQ(inScore.dynumber, second);
}
