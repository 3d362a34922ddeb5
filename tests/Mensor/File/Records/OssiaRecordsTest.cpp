/*
 * Checks how ossia assignments for measures and pages are stored for the score, overridden in a
 * part, walked, copied and deleted. The fixture saves one measure record and one page record for
 * the score, and two of the tests then switch to part 1 and save over them. The current part is
 * shared state that decides whose view a save or load works on, so SetCurrentPart has to come
 * before the calls it is meant for. What a part owns is read back from its mask words and its part
 * state.
 */
#include "Mensor/File/Records/OssiaRecords.h"
#include "DatabaseFixture.h"
#include "Mensor/File/Stores/RecordTags.h"

namespace {

constexpr int16_t kOssiaStaff = 3, kOssiaMeasure = 7, kOssiaPage = 2;
// Passed in place of an incident to add a record instead of overwriting one. The save answers the
// incident it used: 0 for the first record under a staff and measure, 1 for the second.
constexpr int kAppendInci = 0x8000;

MeasOssiaAssign Measure(int16_t number, int16_t top, int16_t left, uint16_t flags) {
    MeasOssiaAssign a;
    a.arbnum = number;
    a.topadd = top;
    a.leftadd = left;
    a.flags = flags;
    return a;
}

PageOssiaAssign Page(int16_t number, int16_t top, int16_t left, uint16_t flags) {
    PageOssiaAssign a;
    a.arbnum = number;
    a.topadd = top;
    a.leftadd = left;
    a.mwidth = 400;
    a.flags = flags;
    return a;
}

} // namespace

class OssiaRecordsTest : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        PutOther(OtherTag::PartDefinition, 1, 0, {1});
        ASSERT_EQ(SaveMeasOssiaAssign(Measure(5, 100, 20, 0), kOssiaStaff, kOssiaMeasure, kAppendInci, false), 0);
        ASSERT_EQ(SavePageOssiaAssign(Page(6, 50, 60, 0), kOssiaPage, kAppendInci, false), 0);
    }
    void TearDown() override {
        // Tests may end with part 1 current, so the score is made current again before the base
        // class tears down.
        SetCurrentPart(0, false);
        DatabaseTest::TearDown();
    }
    // The mask words of the measure ossia in part 1.
    static Inci10 MeasureMask() {
        Inci10 mask{};
        auto* manager = dynamic_cast<DetailCmperMapPartialSharedMgr*>(GetDetailRecMgr(DetailTag::MeasOssiaAssign));
        if (manager)
            manager->LoadMaskInci(kOssiaStaff, kOssiaMeasure, 1, 0, mask.data(), nullptr);
        return mask;
    }
};

// What a part owns after one save there: offsets together, the hidden bit alone, never the ossia's number.
TEST_F(OssiaRecordsTest, APartOwnsOnlyTheFieldsItChanged) {
    // Mask words 1 and 2 cover the two offsets, and word 3 the flags, where the hidden bit is
    // marked alone. Moving only leftadd from 20 to 44 still marks both offset words with -1.
    struct Case {
        MeasOssiaAssign saved;
        Inci10 mask;
        OssiaPartState state;
    } const cases[] = {
        {Measure(5, 100, 20, 0), {0, 0, 0, 0, 0}, OssiaPartState::FollowsScore},      // same values
        {Measure(5, 100, 44, 0), {0, -1, -1, 0, 0}, OssiaPartState::PartsOwn},        // moved
        {Measure(5, 100, 20, 1), {0, 0, 0, 1, 0}, OssiaPartState::PartsOwn},          // hidden
        {Measure(9, 100, 20, 0), {0, 0, 0, 0, 0}, OssiaPartState::FollowsScore},      // another ossia
        {Measure(5, 100, 20, 0x0100), {0, 0, 0, 0, 0}, OssiaPartState::FollowsScore}, // a flag of the score's
    };
    for (const Case& c : cases) {
        // Gives the five cases distinct trace numbers: 2005, 4405, 2006, 2009 and 2261.
        SCOPED_TRACE(c.saved.leftadd * 100 + c.saved.flags + c.saved.arbnum);
        SetCurrentPart(1, false);
        ASSERT_EQ(SaveMeasOssiaAssign(c.saved, kOssiaStaff, kOssiaMeasure, 0, false), 0);
        EXPECT_EQ(MeasureMask(), c.mask);
        EXPECT_EQ(GetMeasOssiaPartState(kOssiaStaff, kOssiaMeasure, 0), c.state);
        // Back to a fresh part for the next case.
        auto* manager = dynamic_cast<DetailCmperMapPartialSharedMgr*>(GetDetailRecMgr(DetailTag::MeasOssiaAssign));
        ASSERT_NE(manager, nullptr);
        const Inci10 none{};
        // Saving the score's values again would not clear the mask, so zeros are written to it
        // directly. Otherwise the -1 words of the moved case would still be there for the hidden
        // one.
        manager->SaveMaskInci(eDetailKey(DetailTag::MeasOssiaAssign, kOssiaStaff, kOssiaMeasure, 1, 0), none.data(),
                              manager->GetUndoTarget());
        SetCurrentPart(0, false);
        ASSERT_EQ(SaveMeasOssiaAssign(Measure(5, 100, 20, 0), kOssiaStaff, kOssiaMeasure, 0, false), 0);
    }
}

TEST_F(OssiaRecordsTest, APartKeepsItsOwnOffsetsWhileTheScoreMovesAndMasksNeverNarrow) {
    SetCurrentPart(1, false);
    ASSERT_EQ(SaveMeasOssiaAssign(Measure(5, 100, 44, 0), kOssiaStaff, kOssiaMeasure, 0, false), 0);
    // Saving the score's own values again in the part gives nothing back.
    ASSERT_EQ(SaveMeasOssiaAssign(Measure(5, 100, 20, 0), kOssiaStaff, kOssiaMeasure, 0, false), 0);
    EXPECT_EQ(MeasureMask(), (Inci10{0, -1, -1, 0, 0}));
    SetCurrentPart(0, false);
    // Every field gets a new value, so the load below shows which ones the part takes from the
    // score and which it keeps.
    ASSERT_EQ(SaveMeasOssiaAssign(Measure(8, 10, 300, 1), kOssiaStaff, kOssiaMeasure, 0, false), 0);
    SetCurrentPart(1, false);
    MeasOssiaAssign seen;
    ASSERT_TRUE(LoadMeasOssiaAssign(seen, kOssiaStaff, kOssiaMeasure, 0));
    EXPECT_EQ(seen.arbnum, 8);    // follows the score
    EXPECT_EQ(seen.leftadd, 20);  // its own
    EXPECT_EQ(seen.flags & 1, 1); // follows the score
    // A propagating save takes no fields: its values reach the score, which the part goes on following.
    ASSERT_EQ(SavePageOssiaAssign(Page(6, 70, 60, 1), kOssiaPage, 0, true), 0);
    EXPECT_EQ(GetPageOssiaPartState(kOssiaPage, 0), OssiaPartState::FollowsScore);
    SetCurrentPart(0, false);
    PageOssiaAssign score;
    ASSERT_TRUE(score.Load(kOssiaPage, 0));
    EXPECT_EQ(score.topadd, 70);
    SetCurrentPart(1, false);
    ASSERT_EQ(SavePageOssiaAssign(Page(6, 70, 60, 1), kOssiaPage, 0, false), 0);
    EXPECT_EQ(GetPageOssiaPartState(kOssiaPage, 0), OssiaPartState::FollowsScore);
    // The score now holds 70, 60 and 1, so saving 50, 90 and 0 without propagation gives the part
    // fields of its own.
    ASSERT_EQ(SavePageOssiaAssign(Page(6, 50, 90, 0), kOssiaPage, 0, false), 0);
    EXPECT_EQ(GetPageOssiaPartState(kOssiaPage, 0), OssiaPartState::PartsOwn);
    // Only incident 0 was saved for this page, so incident 1 has nothing in the score to follow.
    EXPECT_EQ(GetPageOssiaPartState(kOssiaPage, 1), OssiaPartState::NoScoreRecord);
}

TEST_F(OssiaRecordsTest, WalksVisitEveryAssignmentInOrder) {
    ASSERT_EQ(SaveMeasOssiaAssign(Measure(6, 0, 0, 0), kOssiaStaff, kOssiaMeasure, kAppendInci, false), 1);
    // Saved after the records of staff 3 but expected before them: the walks go by staff, measure
    // and incident, not by the order of saving.
    ASSERT_EQ(SaveMeasOssiaAssign(Measure(7, 0, 0, 0), 1, kOssiaMeasure, kAppendInci, false), 0);
    ASSERT_EQ(SaveMeasOssiaAssign(Measure(8, 0, 0, 0), 1, kOssiaMeasure + 1, kAppendInci, false), 0);
    ASSERT_EQ(SavePageOssiaAssign(Page(9, 0, 0, 0), 1, kAppendInci, false), 0);

    std::vector<std::array<int16_t, 2>> inMeasure;
    // The walk advances its arguments in place; -1 for staff and incident stands before the first
    // record.
    for (int16_t staff = -1, incident = -1; NextMeasOssiaAssignInMeasure(staff, kOssiaMeasure, incident);)
        inMeasure.push_back({staff, incident});
    EXPECT_EQ(inMeasure, (std::vector<std::array<int16_t, 2>>{{1, 0}, {kOssiaStaff, 0}, {kOssiaStaff, 1}}));

    std::vector<int16_t> numbers;
    MeasOssiaAssign a;
    for (int16_t staff = 0, measure = 0, incident = -1; NextMeasOssiaAssign(staff, measure, incident);)
        numbers.push_back(LoadMeasOssiaAssign(a, staff, measure, incident) ? a.arbnum : -1);
    EXPECT_EQ(numbers, (std::vector<int16_t>{7, 8, 5, 6}));

    std::vector<int16_t> pages;
    for (int16_t page = 0, incident = -1; NextPageOssiaAssign(page, incident);)
        pages.push_back(page);
    EXPECT_EQ(pages, (std::vector<int16_t>{1, kOssiaPage}));

    EXPECT_TRUE(DeletePageOssiaAssigns(kOssiaPage));
    EXPECT_FALSE(PageOssiaAssignExists(kOssiaPage, 0));
    // Ossia 6 is incident 1 of the source, so finding it at incident 1 of the target shows that
    // the copy goes past the first record and keeps the incidents.
    EXPECT_TRUE(CopyMeasOssiasReplace(kOssiaStaff, kOssiaMeasure, 2, 1));
    EXPECT_TRUE(LoadMeasOssiaAssign(a, 2, 1, 1));
    EXPECT_EQ(a.arbnum, 6);
}

TEST_F(OssiaRecordsTest, ModeAndStartLineBitsKeepTheRestOfTheirWord) {
    OssiaMusic music;
    music.flag = 0xFFFF;
    // Mode 0 clears bits 5 to 7 and nothing else, taking 0xFFFF to 0xFF1F; the next mode puts 0xA0
    // into those bits, giving 0xFFBF.
    SetModeBits(music, 0);
    EXPECT_EQ(music.flag, 0xFF1F);
    SetModeBits(music, OssiaFlag::ModeOfSourceMeasure);
    EXPECT_EQ(music.flag, 0xFFBF);
    OssiaHeader header;
    header.flag = 0x0F3F;
    // The old 0x30 is replaced, not merged, which would give 0x70. The getter answers the bits in
    // place, as 0x50 and not 5.
    SetOssiaHeaderBits4to7(header, 0x50);
    EXPECT_EQ(header.flag, 0x0F5F);
    EXPECT_EQ(GetOssiaHeaderBits4to7(header), 0x50);
}
