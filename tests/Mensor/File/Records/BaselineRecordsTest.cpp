/*
 * Checks how baseline records are keyed, stored, searched and shared between a score and its
 * parts. A save picks its record tag from the baseline type and from whether the first key number
 * is zero; lyric baselines also share one key and are told apart by their lyric number. The
 * fixture stores a definition for part 1, so a test can save in the score, switch the current
 * part, save again and switch back to compare. The current part is state shared by the loads,
 * saves and link queries, so each switch decides whose value the next call sees.
 */
#include "Mensor/File/Records/BaselineRecords.h"
#include "DatabaseFixture.h"
#include "Mensor/File/Stores/RecordTags.h"

#include <vector>

namespace {

// The two numbers differ and are both nonzero, so a lookup that swapped them or dropped one would
// miss the record.
constexpr int16_t kSystem = 4, kStaff = 2;

// The lyric number can stay 0 even for lyric saves, because SaveLyricBaseline takes the number as
// an argument: Offset(-200) saved under number 3 reads back with lyricNumber 3.
BaselineRecord Offset(int32_t offset, int16_t lyricNumber = 0) {
    BaselineRecord r;
    r.offset = offset;
    r.lyricNumber = lyricNumber;
    return r;
}

} // namespace

class BaselineRecordsTest : public DatabaseTest {
protected:
    // The part definition is stored after the base set-up and before each test body, so that the
    // tests can switch to part 1.
    void SetUp() override {
        DatabaseTest::SetUp();
        PutOther(OtherTag::PartDefinition, 1, 0, {1});
    }
    // Several tests end while part 1 is current. Going back to the score first keeps that choice
    // from reaching the base tear-down or the next test.
    void TearDown() override {
        SetCurrentPart(0, false);
        DatabaseTest::TearDown();
    }
    // Reads the mask that part 1 keeps for one incident whose first key number is 0. A set bit
    // marks data that the part owns, a zero bit data that follows the score.
    static Inci10 Mask(int16_t tag, uint16_t c2, int16_t inci) {
        Inci10 mask{};
        // A manager of another class gives a null pointer here and the mask stays zero, which
        // looks the same as a fully linked record.
        if (auto* manager = dynamic_cast<DetailCmperMapPartialSharedMgr*>(GetDetailRecMgr(tag)))
            manager->LoadMaskInci(0, c2, 1, inci, mask.data(), nullptr);
        return mask;
    }
};

TEST_F(BaselineRecordsTest, EveryKindHasAScoreTagAndASystemTag) {
    struct Case {
        int16_t type, scoreTag, systemTag;
    } cases[] = {
        {BaselineType::Chord, DetailTag::ChordBaseline, DetailTag::SystemChordBaseline},
        {BaselineType::ExpressionAbove, DetailTag::ExpressionBaselineAbove, DetailTag::SystemExpressionBaselineAbove},
        {BaselineType::ExpressionBelow, DetailTag::ExpressionBaselineBelow, DetailTag::SystemExpressionBaselineBelow},
        {BaselineType::Fretboard, DetailTag::TagGL, DetailTag::TagGl},
        {BaselineType::Chorus, DetailTag::ChorusBaseline, DetailTag::SystemChorusBaseline},
        {BaselineType::Section, DetailTag::SectionBaseline, DetailTag::SystemSectionBaseline},
        {BaselineType::Verse, DetailTag::VerseBaseline, DetailTag::SystemVerseBaseline},
        {BaselineType::FurtherA, DetailTag::TagTA, DetailTag::TagTa},
        {BaselineType::FurtherB, DetailTag::TagTB, DetailTag::TagTb},
        {1014, kNoTag, kNoTag}, // a score-level tag of a lyric kind is no type
        {1016, kNoTag, kNoTag},
        {1019, kNoTag, kNoTag},
        {1105, kNoTag, kNoTag},
        {0, kNoTag, kNoTag},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(BaselineTag(c.type, 0), c.scoreTag);
        // A nonzero first key number selects the system tag: Chord gives ChordBaseline for 0 and
        // SystemChordBaseline for 4. Numbers that are no type give kNoTag at both levels.
        EXPECT_EQ(BaselineTag(c.type, kSystem), c.systemTag);
        EXPECT_EQ(IsLyricBaselineType(c.type), c.type >= 1106 && c.type <= 1108);
    }
}

TEST_F(BaselineRecordsTest, EachLevelIsStoredUnderItsOwnKeyAndReadsBack) {
    const int16_t types[] = {BaselineType::Chord,     BaselineType::ExpressionAbove, BaselineType::ExpressionBelow,
                             BaselineType::Fretboard, BaselineType::FurtherA,        BaselineType::FurtherB};
    for (int16_t type : types) {
        SCOPED_TRACE(type);
        BaselineRecord r = Offset(7);
        // A failed load also resets the record: the 7 put in beforehand must come back as 0, so
        // callers can use the offset without testing the result.
        EXPECT_FALSE(LoadBaseline(r, type, 0, 0));
        EXPECT_EQ(r.offset, 0);
        EXPECT_FALSE(BaselineExists(type, kSystem, kStaff));
        // The type's own number serves as the offset, positive in the score record and negative in
        // the system record, so a value read from the wrong type or level shows up.
        ASSERT_TRUE(SaveBaseline(Offset(type), type, 0, 0, false));
        ASSERT_TRUE(SaveBaseline(Offset(-type), type, kSystem, kStaff, false));
        ASSERT_TRUE(SaveBaseline(Offset(30), type, 0, kStaff, false)); // the staff-wide record
        // The low 16 bits of the offset are in word 0 of the incident. For the negative offset
        // below, that word alone is compared.
        EXPECT_EQ(Detail(BaselineTag(type, 0), 0, 0, 0), (Inci10{static_cast<int16_t>(type), 0, 0, 0, 0}));
        EXPECT_EQ(Detail(BaselineTag(type, kSystem), kSystem, kStaff, 0)[0], static_cast<int16_t>(-type));
        ASSERT_TRUE(LoadBaseline(r, type, kSystem, kStaff));
        EXPECT_EQ(r.offset, -type);
        ASSERT_TRUE(LoadBaseline(r, type, 0, kStaff));
        EXPECT_EQ(r.offset, 30);
        EXPECT_TRUE(BaselineExists(type, 0, 0));
        EXPECT_FALSE(BaselineExists(type, kSystem, kStaff + 1));
        // The delete is limited to the key it is given, so the score record at 0, 0 has to survive
        // it.
        DeleteBaselines(type, kSystem, kStaff);
        EXPECT_FALSE(BaselineExists(type, kSystem, kStaff));
        EXPECT_TRUE(BaselineExists(type, 0, 0));
    }
}

TEST_F(BaselineRecordsTest, LyricNumbersKeepSeparateIncidentsUnderOneKey) {
    // The elements of a braced list in a range-for must have one type, so the zero is written as
    // int16_t to match kSystem.
    for (int16_t cmp1 : {int16_t{0}, kSystem}) {
        SCOPED_TRACE(cmp1);
        ASSERT_TRUE(SaveLyricBaseline(Offset(-144), BaselineType::Verse, cmp1, kStaff, 1, false));
        ASSERT_TRUE(SaveLyricBaseline(Offset(-200), BaselineType::Verse, cmp1, kStaff, 3, false));
        // Number 1 already has an incident, so -150 replaces -144 there. Had the save appended
        // instead, number 1 would be found with its old value.
        ASSERT_TRUE(SaveLyricBaseline(Offset(-150), BaselineType::Verse, cmp1, kStaff, 1, false)); // in place
        // The same number 3 under another lyric type goes to another tag, and must outlive the
        // deletion of a Verse record below.
        ASSERT_TRUE(SaveLyricBaseline(Offset(-99), BaselineType::Chorus, cmp1, kStaff, 3, false));
        BaselineRecord r;
        // The result is the incident's position under the key, or -1 when the number is absent.
        // Position and lyric number are separate things: number 3 sits at position 1.
        EXPECT_EQ(FindLyricBaseline(r, BaselineType::Verse, cmp1, kStaff, 1), 0);
        EXPECT_EQ(r.offset, -150);
        EXPECT_EQ(FindLyricBaseline(r, BaselineType::Verse, cmp1, kStaff, 3), 1);
        EXPECT_EQ(r.offset, -200);
        EXPECT_EQ(r.lyricNumber, 3);
        EXPECT_EQ(FindLyricBaseline(r, BaselineType::Verse, cmp1, kStaff, 2), -1);
        EXPECT_FALSE(LyricBaselineExists(BaselineType::Section, cmp1, kStaff, 3));
        // Deleting one number leaves the other, found by its number at its new position.
        EXPECT_TRUE(DeleteLyricBaseline(BaselineType::Verse, cmp1, kStaff, 1));
        EXPECT_FALSE(DeleteLyricBaseline(BaselineType::Verse, cmp1, kStaff, 1));
        EXPECT_FALSE(LyricBaselineExists(BaselineType::Verse, cmp1, kStaff, 1));
        // With the incident of number 1 gone, the one of number 3 has moved from position 1 to 0,
        // so a position kept from before a delete is stale.
        EXPECT_EQ(FindLyricBaseline(r, BaselineType::Verse, cmp1, kStaff, 3), 0);
        EXPECT_EQ(r.offset, -200);
        EXPECT_TRUE(LyricBaselineExists(BaselineType::Chorus, cmp1, kStaff, 3));
    }
}

TEST_F(BaselineRecordsTest, PerSystemRecordsAreNeverLinked) {
    ASSERT_TRUE(SaveBaseline(Offset(10), BaselineType::Chord, kSystem, kStaff, false));
    ASSERT_TRUE(SaveBaseline(Offset(10), BaselineType::Chord, 0, 0, false));
    // The link states seen in these tests are 0 for the part's own value, 2 for linked, and 3
    // where linking does not apply, as for a per-system record or a key without a record.
    EXPECT_EQ(GetBaselineLinkState(BaselineType::Chord, kSystem, kStaff, 0), 3);
    EXPECT_EQ(GetBaselineLinkState(BaselineType::Chord, 0, kStaff, 0), 3); // no record
    SetCurrentPart(1, false);
    EXPECT_EQ(GetBaselineLinkState(BaselineType::Chord, kSystem, kStaff, 0), 3);
    EXPECT_EQ(GetBaselineLinkState(BaselineType::Chord, 0, 0, 0), 2);
    // A part's per-system records are its own: the score does not see them.
    BaselineRecord r;
    EXPECT_FALSE(LoadBaseline(r, BaselineType::Chord, kSystem, kStaff));
    ASSERT_TRUE(SaveBaseline(Offset(25), BaselineType::Chord, kSystem, kStaff, false));
    SetCurrentPart(0, false);
    // The part has just saved 25 under the same key, yet the score still reads its own 10.
    ASSERT_TRUE(LoadBaseline(r, BaselineType::Chord, kSystem, kStaff));
    EXPECT_EQ(r.offset, 10);
}

TEST_F(BaselineRecordsTest, APartOwnsAScoreBaselineOnceItsOffsetDiffers) {
    // Ownership covers the whole record here: the mask has either all bits set in all five words
    // or none.
    const Inci10 own{-1, -1, -1, -1, -1}, linked{};
    struct Case {
        int32_t offset;
        bool keepLinks;
        int32_t partSees, scoreSees;
        Inci10 mask;
        int linkState;
    } cases[] = {
        {144, false, 144, 144, linked, 2}, // the score's value: still linked
        {144, true, 144, 144, linked, 2},
        {180, true, 180, 180, linked, 2}, // keeping links writes through to the score
        {200, false, 200, 144, own, 0},   // differs: the part's own, the score keeps its value
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        SetCurrentPart(0, false);
        // Each row starts from a score value of 144. Without this reset the 180 that the third row
        // writes into the score would be what the fourth row is compared with.
        DeleteBaselines(BaselineType::ExpressionAbove, 0, 0);
        ASSERT_TRUE(SaveBaseline(Offset(144), BaselineType::ExpressionAbove, 0, 0, false));
        SetCurrentPart(1, false);
        // The part's save compares its offset with the score's. Saving 200 against 144 makes the
        // record the part's own when keepLinks is false, while 180 with keepLinks true changes the
        // score as well.
        ASSERT_TRUE(SaveBaseline(Offset(c.offset), BaselineType::ExpressionAbove, 0, 0, c.keepLinks));
        BaselineRecord r;
        ASSERT_TRUE(LoadBaseline(r, BaselineType::ExpressionAbove, 0, 0));
        EXPECT_EQ(r.offset, c.partSees);
        EXPECT_EQ(Mask(DetailTag::ExpressionBaselineAbove, 0, 0), c.mask);
        EXPECT_EQ(GetBaselineLinkState(BaselineType::ExpressionAbove, 0, 0, 0), c.linkState);
        SetCurrentPart(0, false);
        ASSERT_TRUE(LoadBaseline(r, BaselineType::ExpressionAbove, 0, 0));
        EXPECT_EQ(r.offset, c.scoreSees);
    }
    // Dragging back to the score's value keeps the part's mask.
    SetCurrentPart(1, false);
    // The part owns 200 from the last row. Saving 144, equal to the score's value again, does not
    // link it back, so the score's later change to 100 stays hidden from the part.
    ASSERT_TRUE(SaveBaseline(Offset(144), BaselineType::ExpressionAbove, 0, 0, false));
    EXPECT_EQ(Mask(DetailTag::ExpressionBaselineAbove, 0, 0), own);
    SetCurrentPart(0, false);
    ASSERT_TRUE(SaveBaseline(Offset(100), BaselineType::ExpressionAbove, 0, 0, false));
    SetCurrentPart(1, false);
    BaselineRecord r;
    ASSERT_TRUE(LoadBaseline(r, BaselineType::ExpressionAbove, 0, 0));
    EXPECT_EQ(r.offset, 144);
}

// A score-level baseline first made in a part needs an incident in the score to attach to. That
// incident is filled with zeros, so the score shows offset 0 while the part shows 60.
TEST_F(BaselineRecordsTest, APartsFirstScoreBaselineMakesAZeroScoreEntry) {
    SetCurrentPart(1, false);
    ASSERT_TRUE(SaveBaseline(Offset(60), BaselineType::Chord, 0, 0, false));
    ASSERT_TRUE(SaveLyricBaseline(Offset(-170), BaselineType::Verse, 0, 0, 2, false));
    BaselineRecord r;
    ASSERT_TRUE(LoadBaseline(r, BaselineType::Chord, 0, 0));
    EXPECT_EQ(r.offset, 60);
    EXPECT_EQ(FindLyricBaseline(r, BaselineType::Verse, 0, 0, 2), 0);
    EXPECT_EQ(r.offset, -170);
    EXPECT_EQ(GetBaselineLinkState(BaselineType::Verse, 0, 0, 0), 0);
    SetCurrentPart(0, false);
    ASSERT_TRUE(LoadBaseline(r, BaselineType::Chord, 0, 0));
    EXPECT_EQ(r.offset, 0);
    // The score's incident has lyric number 0 along with its zero offset, so a search for number 2
    // does not match it.
    EXPECT_EQ(FindLyricBaseline(r, BaselineType::Verse, 0, 0, 2), -1);
    EXPECT_EQ(Detail(DetailTag::VerseBaseline, 0, 0, 0), Inci10{});
}

TEST_F(BaselineRecordsTest, TheWalkVisitsEveryIncidentOfTheChosenTag) {
    ASSERT_TRUE(SaveLyricBaseline(Offset(-144), BaselineType::Verse, 0, 0, 1, false));
    ASSERT_TRUE(SaveLyricBaseline(Offset(-170), BaselineType::Verse, 0, 0, 2, false));
    ASSERT_TRUE(SaveLyricBaseline(Offset(5), BaselineType::Verse, 0, kStaff, 1, false));
    ASSERT_TRUE(SaveLyricBaseline(Offset(8), BaselineType::Verse, kSystem, kStaff, 1, false));
    ASSERT_TRUE(SaveLyricBaseline(Offset(9), BaselineType::Verse, kSystem + 1, 1, 1, false));
    ASSERT_TRUE(SaveLyricBaseline(Offset(1), BaselineType::Chorus, 0, 0, 1, false));
    // NextBaseline moves all three key variables forward, and the lambda works on its own copy of
    // cmp1. The starting value also picks the tag: 0 walks the score records, 1 walks the system
    // records from system 1 upward.
    auto walk = [](int16_t cmp1) {
        std::vector<std::array<int16_t, 3>> keys;
        // Incident -1 is the place just before the first one, so that incident 0 is visited too.
        int16_t c2 = 0, inci = -1;
        while (NextBaseline(BaselineType::Verse, cmp1, c2, inci))
            keys.push_back({cmp1, c2, inci});
        return keys;
    };
    using Keys = std::vector<std::array<int16_t, 3>>;
    EXPECT_EQ(walk(0), (Keys{{0, 0, 0}, {0, 0, 1}, {0, kStaff, 0}}));
    // No record exists for system 1, so the walk goes on to systems 4 and 5. The score-level Verse
    // records and the Chorus record belong to other tags and are not visited.
    EXPECT_EQ(walk(1), (Keys{{kSystem, kStaff, 0}, {kSystem + 1, 1, 0}}));
}

TEST_F(BaselineRecordsTest, LevelCaptions) {
    const std::pair<int, int> cases[] = {
        {0, 10704}, {1, 10706}, {-2, 10705}, {-3, 10707}, {-1, 0}, {2, 0},
    };
    // A level that has no caption, such as -1 or 2, gives 0.
    for (auto [level, id] : cases)
        EXPECT_EQ(BaselineLevelCaption(level), id) << level;
}

TEST_F(BaselineRecordsTest, APartUnlinksAndRelinksItsScoreBaseline) {
    ASSERT_TRUE(SaveBaseline(Offset(144), BaselineType::Chord, 0, 0, false));
    EXPECT_FALSE(SetBaselineLinked(BaselineType::Chord, 0, 0, false)) << "nothing to unlink in the score";
    SetCurrentPart(1, false);
    EXPECT_FALSE(SetBaselineLinked(BaselineType::Chord, 0, 1, false)) << "no such incident";
    ASSERT_TRUE(SetBaselineLinked(BaselineType::Chord, 0, 0, false));
    EXPECT_FALSE(SetBaselineLinked(BaselineType::Chord, 0, 0, false)) << "unlinked already";
    EXPECT_EQ(GetBaselineLinkState(BaselineType::Chord, 0, 0, 0), 0);
    SetCurrentPart(0, false);
    // The score changes after the part was unlinked. This separates a part that kept its own 144
    // from one that still follows the score.
    ASSERT_TRUE(SaveBaseline(Offset(100), BaselineType::Chord, 0, 0, false));
    SetCurrentPart(1, false);
    BaselineRecord r;
    ASSERT_TRUE(LoadBaseline(r, BaselineType::Chord, 0, 0));
    EXPECT_EQ(r.offset, 144) << "the unlinked part keeps what it showed";
    // Linking again drops the part's own value; the 144 is not carried back into the score, which
    // stays at 100.
    ASSERT_TRUE(SetBaselineLinked(BaselineType::Chord, 0, 0, true));
    EXPECT_EQ(GetBaselineLinkState(BaselineType::Chord, 0, 0, 0), 2);
    ASSERT_TRUE(LoadBaseline(r, BaselineType::Chord, 0, 0));
    EXPECT_EQ(r.offset, 100) << "linked again, it shows the score's value";
}
