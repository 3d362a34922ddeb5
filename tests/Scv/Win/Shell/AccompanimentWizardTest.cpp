// The accompaniment-file wizard's decisions: the pages each file type shows, a score that is itself the solo, the
// check of the assessment parts, and the accompaniment table whose braced, unnamed grand staff is one row.

#include "ProgramFixture.h"

#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffGroup.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Scv/Edits/PracticeFileSettings.h"
#include "Scv/Edits/PracticeParts.h"
#include "Scv/OpenSave/ScoreFileWorkers.h"
#include "Scv/Wizards/AccompanimentWizard.h"
#include "support/Mensor/Graf/Drvr/Layout/PageLayoutDocument.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <vector>

namespace accompaniment_wizard_test {

using P = TKPWizardPage;

class AccompanimentWizardTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        ASSERT_TRUE(Start());
        ASSERT_GT(NewEmptyDocument(true, true), 0);
        SetUpPageLayoutDocument();
    }
    // Staves 1 and 2 a braced treble-over-bass pair, then the other staves.
    static void GrandStaffAnd(std::vector<int16_t> others) {
        ScoreBuilder b;
        b.Measures(1).Staff(1).Staff(2);
        for (int16_t s : others)
            b.Staff(s);
        StaffSpec lower(2);
        lower.clefs[0] = 3;
        ASSERT_TRUE(lower.Save(2));
        GroupSpec group;
        group.startInst = 1;
        group.endInst = 2;
        group.bracket.id = BracketKind::Piano;
        ASSERT_TRUE(group.Save(1, kScoreIUList));
    }
    static void FlagPart(uint16_t part, int16_t instrument) {
        SVPartDefinition definition;
        ASSERT_TRUE(definition.LoadPartDefinition(part));
        definition.record.flags |= PartFlag::Assess;
        definition.record.practiceInstrument = instrument;
        ASSERT_TRUE(definition.SavePartDefinition());
    }
};

TEST(TKPWizardSequenceTest, EachFileTypeHasItsPages) {
    const TKPWizardEligibility none, solo{true, false}, single{true, true};
    const struct {
        int type;
        TKPWizardEligibility eligibility;
        std::vector<P> pages;
    } cases[] = {
        {TKPFileType::kAssessment, single, {P::Solo, P::FileInfo}},
        {TKPFileType::kAssessment, solo, {P::Solo, P::FileInfo}},
        {TKPFileType::kAssessment, none, {P::Parts, P::Accomp, P::FileInfo}},
        {TKPFileType::kIntelligentAccompaniment, single, {P::Solo, P::FileInfo}},
        {TKPFileType::kIntelligentAccompaniment, solo, {P::Solo, P::Accomp, P::FileInfo}},
        {TKPFileType::kAccompanimentOnly, single, {P::Accomp, P::FileInfo}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TKPWizardPageSequence(c.type, c.eligibility), c.pages) << c.type;
}

TEST_F(AccompanimentWizardTest, AOneStaffOrGrandStaffScoreIsItsOwnSolo) {
    ScoreBuilder().Measures(1).Staff(1);
    TKPWizardEligibility e = ComputeTKPWizardEligibility();
    EXPECT_TRUE(e.singleSoloScore);
    EXPECT_TRUE(e.singleStaffScore);

    ASSERT_GT(NewEmptyDocument(true, true), 0);
    SetUpPageLayoutDocument();
    GrandStaffAnd({});
    e = ComputeTKPWizardEligibility();
    EXPECT_TRUE(e.singleSoloScore);
    EXPECT_FALSE(e.singleStaffScore);

    ScoreBuilder().Parts(2);
    e = ComputeTKPWizardEligibility();
    EXPECT_FALSE(e.singleSoloScore) << "two linked parts";
}

TEST_F(AccompanimentWizardTest, TheAssessmentPartsAreCheckedBeforeTheyAreTaken) {
    ScoreBuilder b;
    b.Measures(1).Staff(1).Staff(2).Parts(2);
    for (uint16_t part : {1, 2}) {
        SVPartDefinition definition;
        ASSERT_TRUE(definition.LoadPartDefinition(part));
        definition.record.flags &= static_cast<uint16_t>(~PartFlag::Assess);
        ASSERT_TRUE(definition.SavePartDefinition());
    }
    TKPFileSettings settings;
    EXPECT_EQ(TakeAssessmentParts(settings), TKPWizardMessage::kNoPart);
    FlagPart(1, PracticeInstrument::kNotAssessable);
    EXPECT_EQ(TakeAssessmentParts(settings), TKPWizardMessage::kInstrumentNotAssessable);
    FlagPart(1, PracticeInstrument::kNone);
    EXPECT_EQ(TakeAssessmentParts(settings), TKPWizardMessage::kPartWithoutInstrument);
    FlagPart(1, 12);
    EXPECT_EQ(TakeAssessmentParts(settings), TKPWizardMessage::kNone);
    TKPFileSettings stored;
    ASSERT_TRUE(stored.Load());
    EXPECT_EQ(stored.header.multipleParts, 0);
    EXPECT_EQ(stored.header.soloPartId, 1);
    EXPECT_EQ(stored.header.soloInstrumentId, 12);
    FlagPart(2, PracticeInstrument::kNotAssessable);
    EXPECT_EQ(TakeAssessmentParts(settings), TKPWizardMessage::kNone) << "two parts, whatever their instruments";
    ASSERT_TRUE(stored.Load());
    EXPECT_EQ(stored.header.multipleParts, 1);
    EXPECT_EQ(stored.header.isAssessmentFile, 1);
}

TEST_F(AccompanimentWizardTest, TheGrandStaffIsOneRowAndTheAllRowFollowsTheOthers) {
    GrandStaffAnd({3, 4});
    TKPFileSettings settings;
    settings.Load();
    SCVLIST<short> solo;
    solo.Append(4);
    TKPAccompTable table;
    table.Fill(settings, solo);
    std::vector<int16_t> items;
    for (const auto& row : table.rows) {
        items.push_back(row.item);
        EXPECT_TRUE(row.checked) << "an empty staff list checks every row";
    }
    EXPECT_EQ(items, (std::vector<int16_t>{0, -1, 3})) << "the all row, the group, staff 3; the solo staff left out";

    table.ToggleCheck(2);
    EXPECT_FALSE(table.rows[0].checked) << "one row cleared clears the all row";
    table.Commit(settings);
    TKPFileSettings stored;
    ASSERT_TRUE(stored.Load());
    ASSERT_EQ(stored.staves.GetSize(), 2);
    EXPECT_EQ(stored.staves[0], 1);
    EXPECT_EQ(stored.staves[1], 2) << "the group's staves in slot order";

    table.Fill(stored, solo);
    EXPECT_TRUE(table.rows[1].checked);
    EXPECT_FALSE(table.rows[2].checked);
    table.ToggleCheck(0);
    for (const auto& row : table.rows)
        EXPECT_TRUE(row.checked) << "the all row checks every row";
    table.ToggleCheck(0);
    for (const auto& row : table.rows)
        EXPECT_FALSE(row.checked);
}

} // namespace accompaniment_wizard_test
