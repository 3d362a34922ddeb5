// Entries of a size of their own and noteheads of a resized staff.
#include "PageLayoutFixture.h"

#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Options/MusicCharacters.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/Graf/Drvr/Layout/Entries/EntryGraphics.h"
#include "Mensor/Graf/Drvr/Notation/EntryResize.h"
#include "Mensor/Output/FontState.h"
#include "Mensor/Output/GState.h"

#include <cmath>

// Checks how the size of a single entry and the size of its staff change what is drawn. The
// fixture stores one measure of four quarters, loads it into a frame and gives the second entry 60
// percent. The tests then walk that frame with a resize scope, shift its noteheads for a smaller
// staff, or load a second frame with a beamed group. Font scaling lives in the shared graphics
// state, so the first two tests note its starting value and expect it back at the end.
class EntryResizeTest : public PageLayoutTest {
protected:
    void SetUp() override {
        PageLayoutTest::SetUp();
        ScoreBuilder().Measures(1).Staff(1).Layer(
            1, 1, 0, {Note(QUARTER), Note(QUARTER, {0}, EntryDrawBits::SizeRecord), Note(QUARTER), Note(QUARTER)});
        ASSERT_NE(frame.LoadFrame(1, 1, 0, false, nullptr, false, false, nullptr), 0);
        int16_t words[5] = {0, 60};
        ASSERT_TRUE(SaveEntryDetailInci(DetailTag::EntrySize, frame.GetEntry(1)->entnum, 0, words));
        BeginBitmap(96);
    }
    TGRAF frame;
};

TEST_F(EntryResizeTest, AnEntrysOwnSizeScalesItsFontForItsTurnOnly) {
    GState& g = GetGState();
    const float start = g.fontScaling;
    EXPECT_EQ(GetEntrySizePercent(frame.GetEntry(0)->entnum, frame.GetEntry(0)->ef), 100);
    EXPECT_EQ(GetEntrySizePercent(frame.GetEntry(1)->entnum, frame.GetEntry(1)->ef), 60);
    EXPECT_EQ(GetEntrySizePercent(frame.GetEntry(1)->entnum, 0), 100) << "without the size flag";
    {
        EntryResizeScope scope(frame, 80);
        // Entry 0 has no size of its own, so the scale stays at its starting value; the staff's 80
        // does not come in by itself.
        scope.Apply(0);
        EXPECT_FALSE(scope.IsActive());
        EXPECT_FLOAT_EQ(g.fontScaling, start);
        scope.Apply(1);
        EXPECT_TRUE(scope.IsActive());
        EXPECT_FLOAT_EQ(g.fontScaling, 48) << "the staff's 80 times the entry's 60 percent";
        scope.Apply(0);
        EXPECT_FLOAT_EQ(g.fontScaling, 48) << "a step back changes nothing";
        scope.Apply(2);
        EXPECT_FALSE(scope.IsActive());
        EXPECT_FLOAT_EQ(g.fontScaling, start);
        // Entry 1 would qualify, but the scope has already gone on to entry 2. Indexes must
        // therefore be applied in rising order, and a second walk needs a new scope.
        scope.Apply(1);
        EXPECT_FALSE(scope.IsActive()) << "the walk has passed the entry";
    }
    {
        EntryResizeScope scope(frame, 100);
        // The scope ends while this entry is still active, so the check after the block shows that
        // its end restores the scale, not a later Apply.
        scope.Apply(1);
        EXPECT_FLOAT_EQ(g.fontScaling, 60);
    }
    EXPECT_FLOAT_EQ(g.fontScaling, start) << "the end of the walk puts the scale back";
}

TEST_F(EntryResizeTest, NoteheadsOfAResizedStaffStayCentred) {
    GState& g = GetGState();
    const float start = g.fontScaling;
    // The width is measured at 100 percent, and the old scale is put back before centring, so the
    // last check compares against an untouched start.
    g.SetFontScale(100, false);
    SetCurrentFontByKind(24);
    const float full = GetCharWidth(*CurrentContext(), GetMusicCharacters()[symQuartHead], 1);
    ASSERT_GT(full, 10);
    g.SetFontScale(start, false);
    for (int i = 0; i < 4; ++i)
        frame.GetEntry(i)->xpos = static_cast<int16_t>(100 * i);
    CentreEntriesForStaffSize(frame, 100, 100);
    EXPECT_EQ(frame.GetEntry(2)->xpos, 200) << "the same scale moves nothing";
    CentreEntriesForStaffSize(frame, 100, 50);
    const int shift = frame.GetEntry(2)->xpos - 200;
    // At 50 percent a notehead of width w loses w/2, and centring moves it by half of that, w/4.
    // The tolerance of 1 allows for whole-number positions.
    EXPECT_NEAR(shift, full / 4, 1) << "half of the half width that the smaller notehead gives up";
    EXPECT_EQ(frame.GetEntry(0)->xpos, shift);
    EXPECT_EQ(frame.GetEntry(3)->xpos, 300 + shift);
    EXPECT_FLOAT_EQ(g.fontScaling, start);
}

// The size of an entry as drawn comes from the first entry of its beamed group; a grace note is further reduced by
// the document's grace note size.
TEST_F(EntryResizeTest, AnEntryTakesTheSizeOfItsBeamedGroupsFirstEntry) {
    ScoreBuilder().Layer(1, 1, 0,
                         {Note(EIGHTH, {0}, EntryDrawBits::SizeRecord), Note(EIGHTH), Rest(EIGHTH), Note(EIGHTH),
                          Note(QUARTER), Note(EIGHTH, {0}, EntryFlag::Grace)});
    TGRAF group;
    ASSERT_NE(group.LoadFrame(1, 1, 0, false, nullptr, false, false, nullptr), 0);
    int16_t words[5] = {0, 60};
    ASSERT_TRUE(SaveEntryDetailInci(DetailTag::EntrySize, group.GetEntry(0)->entnum, 0, words));
    // The notes drawn beamed, as the layout marks them.
    for (int i : {0, 1, 3, 5}) {
        // The rest at 2 and the quarter at 4 stay unmarked, yet the rest still belongs to the
        // group because beamed notes stand on both sides of it.
        group.GetEntry(i)->display |= EntryDrawFlag::BeamMember;
        group.GetEntry(i)->layout.flags |= SecondFlag::MayBeam;
    }
    GetDocOptions().graceNoteSizePercent = 50;
    struct Case {
        const char* what;
        bool breakBeforeFourth;
        int index;
        int start;
        float size;
    } cases[] = {
        {"the group's first", false, 0, 0, 60},          {"a note of the group", false, 1, 0, 60},
        {"a rest inside the group", false, 2, 0, 60},    {"the group's last", false, 3, 0, 60},
        {"a quarter, in no group", false, 4, 4, 100},    {"a grace note alone", false, 5, 5, 50},
        {"a note behind a beam break", true, 3, 3, 100}, {"a rest that ends no group", true, 2, 2, 100},
        {"a note before the break", true, 1, 0, 60},
    };
    for (const Case& c : cases) {
        // The flag is set or cleared for each case, so no case depends on the one before. With the
        // break, entry 3 starts its own group at 100 percent, and the rest at 2 no longer has a
        // following note of its group, so it stands alone.
        if (c.breakBeforeFourth)
            group.GetEntry(3)->ef |= EntryDrawBits::BeamStart;
        else
            group.GetEntry(3)->ef &= ~EntryDrawBits::BeamStart;
        EXPECT_EQ(BeamGroupStartOf(group, c.index), c.start) << c.what;
        EXPECT_FLOAT_EQ(GetEntrySizePercent(group, c.index), c.size) << c.what;
    }
}
