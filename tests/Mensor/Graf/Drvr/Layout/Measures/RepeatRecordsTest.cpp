// The ending and backward-repeat records of a measure: loading both incidents, saving in linked parts (which
// groups of fields a part unlinks), hidden staves under individual positioning, and the walk over measures.
#include "support/Mensor/ScoreBuilder.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherRecMgr.h"
#include "Mensor/Graf/Drvr/Layout/Measures/RepeatRecords.h"
#include "Mensor/Graf/Drvr/Layout/Measures/TextRepeats.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"

#include <gtest/gtest.h>

namespace {

class RepeatRecordsTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        ScoreBuilder().Measures(4).Staff(1).Staff(2).Parts(1);
    }
    // The part's mask of the record's twelve words.
    static std::array<int16_t, SEPARATE_USER::kWords> Mask(int16_t tag, uint16_t part, uint16_t measure) {
        auto* manager = dynamic_cast<OtherCmperMapPartialSharedMgr*>(GetOtherRecMgr(tag));
        std::array<int16_t, SEPARATE_USER::kWords> mask{};
        if (manager)
            manager->LoadOtherIncisMask(measure, static_cast<int16_t>(part), 0, 2, mask.data(), nullptr);
        return mask;
    }
    static uint16_t FirstPart() {
        int32_t part = SCORE_PART_ID;
        EXPECT_TRUE(GetNextPartID(part));
        return static_cast<uint16_t>(part);
    }
};

TEST_F(RepeatRecordsTest, ARecordIsBothIncidentsOrItsDefaults) {
    RepeatEndingStart ending;
    EXPECT_EQ(ending.Flags(), 0x0400) << "pass condition 1";
    ending.pos2() = 300;
    ending.line2() = 96;
    ASSERT_TRUE(ending.Save(2));
    EXPECT_TRUE(RepeatEndingStart::Exists(2));
    RepeatEndingStart loaded(2);
    EXPECT_EQ(loaded.pos2(), 300);
    EXPECT_EQ(loaded.line2(), 96);
    // One incident alone is no record.
    const int16_t half[6] = {0, 0, 0, 0, 0, 5};
    ASSERT_TRUE(SaveOtherInci(OtherTag::RepeatBack, 3, 0, half));
    RepeatBack back;
    back.pos1() = 9;
    EXPECT_FALSE(back.Load(3));
    EXPECT_EQ(back.pos1(), 0);
    EXPECT_EQ(back.Flags(), 0);
    EXPECT_FALSE(RepeatEndingStart().Save(0)) << "measure 0 takes none";
}

// Copying the words of one measure's ending into another's record takes every word, flags and positions alike.
TEST_F(RepeatRecordsTest, CopyWordsTakesAllTwelveWords) {
    RepeatBack from;
    for (int i = 0; i < SEPARATE_USER::kWords; ++i)
        from.words[i] = static_cast<int16_t>(100 + i);
    RepeatBack to(3);
    to.CopyWords(from);
    for (int i = 0; i < SEPARATE_USER::kWords; ++i)
        EXPECT_EQ(to.words[i], 100 + i) << "word " << i;
    ASSERT_TRUE(to.Save(3));
    EXPECT_EQ(RepeatBack(3).target(), 102);
    EXPECT_EQ(RepeatBack(3).Flags(), 105);
}

TEST_F(RepeatRecordsTest, APartUnlinksThePositionGroupOrTheBitItChanged) {
    RepeatEndingStart ending;
    ending.pos2() = 300;
    ASSERT_TRUE(ending.Save(2));
    const uint16_t part = FirstPart();
    SetCurrentPart(part, false);

    // Only pos2 changed: the seven position words unlink together, no flag bit.
    RepeatEndingStart inPart(2);
    inPart.pos2() = 320;
    ASSERT_TRUE(inPart.Save(2));
    auto mask = Mask(OtherTag::RepeatEndingStart, part, 2);
    for (int word : {2, 3, 4, 7, 8, 9, 10})
        EXPECT_EQ(mask[static_cast<size_t>(word)], -1) << word;
    EXPECT_EQ(mask[5], 0);
    EXPECT_EQ(mask[0], 0) << "the show-staff list stays the score's";

    // The hidden bit alone.
    RepeatBack back;
    ASSERT_TRUE(back.Save(3));
    RepeatBack hidden(3);
    hidden.SetHidden(true);
    ASSERT_TRUE(hidden.Save(3));
    mask = Mask(OtherTag::RepeatBack, part, 3);
    EXPECT_EQ(mask[5], 0x4000);
    EXPECT_EQ(mask[3], 0);

    // Individual positioning unlinks its bit and the positions.
    RepeatBack individual(3);
    individual.SetIndividualPositioningFlag(true);
    ASSERT_TRUE(individual.Save(3));
    mask = Mask(OtherTag::RepeatBack, part, 3);
    EXPECT_EQ(mask[5], 0x4001);
    EXPECT_EQ(mask[3], -1);
    EXPECT_FALSE(individual.IsIndividualFlagLinked(3, 0));

    // The score keeps its own values.
    SetCurrentPart(SCORE_PART_ID, false);
    EXPECT_EQ(RepeatEndingStart(2).pos2(), 300);
    EXPECT_FALSE(RepeatBack(3).IsHidden());
}

TEST_F(RepeatRecordsTest, IndividualPositioningHidesStaffByStaff) {
    RepeatBack back;
    back.SetHidden(true);
    ASSERT_TRUE(back.Save(2));
    EXPECT_TRUE(back.IsHiddenOnStaff(1, 2));
    back.SetIndividualPositioningFlag(true);
    ASSERT_TRUE(back.Save(2));
    EXPECT_FALSE(back.IsHiddenOnStaff(1, 2)) << "a staff without its own record shows it";
    SEPARATES_RepeatBack staff2;
    staff2.words[0] = 2;
    staff2.words[1] = SEPARATES::kShownBit;
    SeparatesSaveRequest request;
    request.cmper = 2;
    request.owner = &back;
    request.ownerCmper = 2;
    ASSERT_GE(staff2.SaveLinked(request), 0);
    EXPECT_TRUE(back.IsHiddenOnStaff(2, 2));
    EXPECT_FALSE(back.IsHiddenOnStaff(1, 2));
}

// Switching individual positioning on carries a hidden record's state to every staff of the score; a visible
// record writes no per-staff records. Switching it off shows every staff again at offset 0.
TEST_F(RepeatRecordsTest, SwitchingIndividualPositioningCarriesTheHiddenStateStaffByStaff) {
    RepeatEndingStart visible;
    visible.SetIndividualPositioning(true, 2);
    ASSERT_TRUE(visible.Save(2));
    EXPECT_FALSE(OtherInciExists(OtherTag::SeparatesEndingLine, 2, 0)) << "nothing to carry over";

    RepeatBack hidden;
    hidden.SetHidden(true);
    hidden.SetIndividualPositioning(true, 3);
    ASSERT_TRUE(hidden.Save(3));
    EXPECT_EQ(CountOtherIncis(OtherTag::SeparatesRepeatBack, 3), 2) << "one record for each of the two staves";
    EXPECT_TRUE(hidden.IsHiddenOnStaff(1, 3));
    EXPECT_TRUE(hidden.IsHiddenOnStaff(2, 3));

    // A staff moved its bracket and shows it again; switching off zeroes and shows every staff's record.
    hidden.SetHiddenOnStaff(false, 2, 3);
    SEPARATES_RepeatBack staff2;
    const int inci = staff2.FindForStaff(3, 2, -1);
    ASSERT_GE(inci, 0);
    staff2.words[2] = 40;
    ASSERT_GE(staff2.SaveLinked({3, static_cast<int16_t>(inci), &hidden, 3, 0, false, kUnlinkOffsetsAndShown}), 0);
    EXPECT_FALSE(hidden.IsHiddenOnStaff(2, 3));
    hidden.SetIndividualPositioning(false, 3);
    ASSERT_TRUE(hidden.Save(3));
    for (int16_t i = 0; i < 2; ++i) {
        SEPARATES_RepeatBack record;
        ASSERT_TRUE(record.Load(3, i));
        EXPECT_EQ(record.words[1] & SEPARATES::kShownBit, 0) << i;
        EXPECT_EQ(record.words[2], 0) << i;
    }
    EXPECT_TRUE(hidden.IsHiddenOnStaff(1, 3)) << "without per-staff positions the record's own bit counts again";

    RepeatBack::DeleteStaffRecords(3);
    EXPECT_FALSE(OtherInciExists(OtherTag::SeparatesRepeatBack, 3, 0));
}

// Records of the older layouts: an ending whose next ending was never set gets jump mode 3 and its right hook from
// its line; a backward repeat with a target keeps it with the mode its older bits name; the older flag words of the
// parts' layout map their field 3 to stop (-1).
TEST_F(RepeatRecordsTest, OlderLayoutsAndFlagsConvertAsTheRecordsAreRead) {
    const int16_t ending[12] = {0, -1, 0, 0, 0, 0x0400, 0, 0, 0, 0, 36, 0};
    ASSERT_TRUE(SaveOtherIncis(OtherTag::RepeatEndingStart, 2, 0, 2, ending));
    RepeatEndingStart old;
    ASSERT_TRUE(old.LoadOldLayout(2));
    EXPECT_EQ(old.nextEnd(), 0);
    EXPECT_EQ(old.GetMode(), 3);
    EXPECT_EQ(old.endLine(), 36) << "the right hook ends at the line";
    EXPECT_FALSE(old.LoadOldLayout(3));
    EXPECT_EQ(old.Flags(), 0x0400) << "a measure without the record gives the defaults";

    const int16_t back[12] = {0, 2, 5, 0, 0, 0x0100, 0, 0, 0, 0, 0, 0};
    ASSERT_TRUE(SaveOtherIncis(OtherTag::RepeatBack, 3, 0, 2, back));
    RepeatBack relative;
    ASSERT_TRUE(relative.LoadOldLayout(3));
    EXPECT_EQ(relative.GetMode(), 2) << "older bit 8: a relative target";
    EXPECT_EQ(relative.target(), 5);

    RepeatEndingStart flags;
    flags.words[RepeatEndingStart::kFlagWord] = static_cast<int16_t>(0x0C00 | 0x0002);
    flags.staffList() = 4;
    EXPECT_TRUE(flags.ConvertOldFlags());
    EXPECT_EQ(flags.GetMode(), 4);
    EXPECT_EQ(flags.nextEnd(), -1);
    EXPECT_EQ(flags.GetPassCondition(), 1);
    EXPECT_FALSE(flags.IsTopStaffOnly());
    EXPECT_EQ(flags.staffList(), 0);
}

TEST_F(RepeatRecordsTest, TheModeAndPassConditionKeepTheOtherFlagBits) {
    RepeatBack back;
    back.SetHidden(true);
    back.SetMode(4);
    back.SetPassCondition(2);
    EXPECT_EQ(back.GetMode(), 4);
    EXPECT_EQ(back.GetPassCondition(), 2);
    EXPECT_TRUE(back.IsHidden());
    EXPECT_EQ(back.Flags(), 0x4000 | 0x0040 | 0x0800);
}

TEST_F(RepeatRecordsTest, TheWalkFindsEveryMeasureWithARecord) {
    for (uint16_t m : {1, 3, 4})
        ASSERT_TRUE(RepeatBack().Save(m));
    std::vector<uint16_t> found;
    for (uint16_t m = 0; RepeatBack::NextMeasure(m);)
        found.push_back(m);
    EXPECT_EQ(found, (std::vector<uint16_t>{1, 3, 4}));
    uint16_t m = 4;
    ASSERT_TRUE(RepeatBack::PreviousMeasure(m));
    EXPECT_EQ(m, 3);
    ASSERT_TRUE(RepeatBack::Move(3, 2));
    EXPECT_FALSE(RepeatBack::Exists(3));
    EXPECT_TRUE(RepeatBack::Exists(2));
    ASSERT_TRUE(RepeatBack::Delete(2));
    EXPECT_FALSE(RepeatBack::Exists(2));
}

TEST_F(RepeatRecordsTest, TextRepeatAssignmentsAreIncidentPairsOfTheirMeasure) {
    TextRepeatAssign assign;
    EXPECT_EQ(assign.Append(2), -1) << "no definition";
    for (int16_t definition : {1, 2, 3}) {
        assign.repnum() = definition;
        EXPECT_EQ(assign.Append(2), definition - 1);
    }
    EXPECT_EQ(CountOtherIncis(OtherTag::TextRepeatAssign, 2), 6);
    EXPECT_EQ(TextRepeatAssign::Count(2), 3);
    EXPECT_EQ(TextRepeatAssign(2, 1).repnum(), 2);
    ASSERT_TRUE(TextRepeatAssign::Delete(2, 1));
    EXPECT_EQ(TextRepeatAssign::Count(2), 2);
    EXPECT_EQ(TextRepeatAssign(2, 1).repnum(), 3);
    // A lone first incident is an assignment whose second half reads as zeros.
    const int16_t half[6] = {10, 0, 0, 4, 20, 0};
    ASSERT_TRUE(SaveOtherInci(OtherTag::TextRepeatAssign, 3, 0, half));
    TextRepeatAssign lone;
    EXPECT_TRUE(lone.Load(3, 0));
    EXPECT_EQ(lone.repnum(), 4);
    EXPECT_EQ(lone.GetStaffList(), 0);
    EXPECT_FALSE(lone.Load(3, 1));
    lone.repnum() = 0;
    EXPECT_FALSE(lone.Save(3, 0)) << "an assignment without a definition is not saved";
}

TEST_F(RepeatRecordsTest, ADefinitionKeepsItsPassNumbersAfterItsStyle) {
    TextRepeatDef def;
    def.font = 3, def.flag = 2;
    ASSERT_TRUE(def.Save(5));
    const std::vector<int16_t> passes{1, 2, 3, 4, 5, 6, 7};
    ASSERT_TRUE(TextRepeatDef::SavePassNumbers(5, passes));
    EXPECT_EQ(TextRepeatDef::LoadPassNumbers(5), passes);
    EXPECT_EQ(TextRepeatDef(5).font, 3) << "incident 0 stays the style";
    EXPECT_EQ(TextRepeatDef(5).GetJustification(), 2);
    ASSERT_TRUE(TextRepeatDef::SavePassNumbers(5, {2}));
    EXPECT_EQ(TextRepeatDef::LoadPassNumbers(5), std::vector<int16_t>{2});
}

// An assignment at the measure whose target is a measure (relative in jump mode 2, a stop in mode 4).
void TargetAt(int16_t measure, int16_t target, int mode) {
    TextRepeatAssign assign;
    assign.repnum() = 1;
    assign.target() = target;
    assign.SetFlags(static_cast<uint16_t>(TextRepeatAssign::kTargetIsMeasure | mode << TextRepeatAssign::kModeShift));
    ASSERT_GE(assign.Append(static_cast<uint16_t>(measure)), 0);
    MSPEC spec(measure);
    spec.meflag |= MeasureRepeatFlag::TextRepeats;
    ASSERT_TRUE(spec.Save());
}

TEST_F(RepeatRecordsTest, MeasureTargetsFollowDeletedAndInsertedMeasures) {
    struct Case {
        const char* what;
        bool insert;
        int16_t first, count;
        int16_t measure, target;
        int mode;
        int16_t expected;
    } cases[] = {
        // Measures 5-7 deleted: the assignment's measure is its number after the deletion.
        {"a target in the deleted range becomes the own measure", false, 5, 3, 7, 6, 1, 7},
        {"a later target moves down", false, 5, 3, 7, 9, 1, 6},
        {"an earlier target stays", false, 5, 3, 7, 4, 1, 4},
        {"a relative target into the deleted range points at itself", false, 5, 3, 4, 2, 2, 0},
        {"a stop never changes", false, 5, 3, 7, 9, 4, 9},
        // Two measures inserted before measure 3.
        {"an absolute target at the insertion moves up", true, 3, 2, 1, 3, 1, 5},
        {"a relative target keeps its distance", true, 3, 2, 6, -1, 2, -1},
        {"the last measure's assignments follow too", true, 3, 2, 12, 3, 1, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        ScoreBuilder().Measures(12);
        TargetAt(c.measure, c.target, c.mode);
        // A stop is not treated at all.
        EXPECT_EQ(c.insert ? RenumberTargetsAfterInsert(c.first, c.count)
                           : RenumberTargetsAfterDelete(c.first, c.count),
                  c.mode != 4);
        EXPECT_EQ(TextRepeatAssign(static_cast<uint16_t>(c.measure), 0).target(), c.expected);
    }
}

TEST_F(RepeatRecordsTest, OlderOneIncidentAssignmentsBecomePairsInTheirOrder) {
    for (int16_t definition : {4, 0, 5, 6}) {
        const int16_t old[6] = {10, 0, 0, definition, 20, static_cast<int16_t>(definition == 5 ? 0x0042 : 0)};
        ASSERT_GE(AppendOtherInci(OtherTag::TextRepeatAssign, 3, old), 0);
    }
    ConvertOldTextRepeats();
    ASSERT_EQ(TextRepeatAssign::Count(3), 3) << "the one without a definition is dropped";
    EXPECT_EQ(TextRepeatAssign(3, 0).repnum(), 4);
    const TextRepeatAssign second(3, 1);
    EXPECT_EQ(second.repnum(), 5);
    EXPECT_EQ(second.Flags() & 0x0006, TextRepeatAssign::kPlaybackFlag) << "old bit 6 copied to bit 2, bit 1 cleared";
    EXPECT_EQ(TextRepeatAssign(3, 2).repnum(), 6);
    EXPECT_EQ(TextRepeatAssign(3, 2).words[6], 0);
}

} // namespace
