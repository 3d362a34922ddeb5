// Closing upgrade steps of layout records in documents of older layouts: the category show-staff lists of 2009, the
// fretboard positions of chord symbols before 2010b7, expression assignments placed at a distance before 3.0, and
// the frames of builds before 3.8b2 written again.

#include "Mensor/Graf/Drvr/Layout/Upgrade/AssignmentUpgrades.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/ScoreFiles/ScoreFileHeader.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/EntryStore.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "Mensor/Graf/Drvr/Layout/Chords/ChordAssign.h"
#include "Mensor/Graf/Drvr/Layout/Expressions/MeasureExpressions.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasureChartMapping.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Mensor/Graf/Drvr/Layout/Staves/ShowStaffList.h"
#include "Mensor/Util/MensorFile.h"

#include "support/Mensor/File/OlderFiles.h"
#include "support/Mensor/File/ScoreRecords.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// The current document upgraded as a file of these data and build versions.
void UpgradeAsFileOf(uint32_t data, uint32_t build) {
    ASSERT_EQ(OlderFiles::UpgradeCurrentDocumentAs(data, build, build), 0);
}

using ChordWords = std::array<int16_t, ChordAssign::kWords>;

ChordWords ChordOf(uint16_t part) {
    SetCurrentPart(part, false);
    ChordWords w{};
    LoadDetailIncis(DetailTag::ChordAssign, 1, 1, 0, ChordAssign::kIncis, w.data());
    SetCurrentPart(SCORE_PART_ID, false);
    return w;
}

} // namespace

// The fretboard's position (words 6 and 7) becomes relative to the chord's (words 3 and 4): in the score, and in a
// part only where the part keeps the word of its own; a part that follows the score shows the score's result.
TEST_F(ScoreTest, FretboardPositionsOfOlderChordSymbolsBecomeRelativeToTheChord) {
    for (const uint32_t version : {0x0F000206u, 0x0F000207u}) {
        ClearDocumentDatabase();
        ScoreBuilder().Measures(1).Staff(1).Parts(2);
        ScoreRecords b;
        b.Detail(DetailTag::ChordAssign, 1, 1, 0, {0x60E0, 0, 0, 12, 144})
            .Detail(DetailTag::ChordAssign, 1, 1, 1, {0, 40, 200, 0, 0})
            .Detail(DetailTag::ChordAssign, 1, 1, 2, {0, 100, 100, 0, 0})
            // Part 1 keeps word 6 of its own.
            .Part(1)
            .Detail(DetailTag::ChordAssign, 1, 1, 0, {0x60E0, 0, 0, 12, 144})
            .DetailMask(DetailTag::ChordAssign, 1, 1, 1, {0, -1, 0, 0, 0})
            .Detail(DetailTag::ChordAssign, 1, 1, 1, {0, 50, 200, 0, 0})
            .Detail(DetailTag::ChordAssign, 1, 1, 2, {0, 100, 100, 0, 0})
            .Part(SCORE_PART_ID);
        ASSERT_TRUE(b.ok);

        UpgradeAsFileOf(version, version);

        const bool converted = version < 0x0F000207;
        const ChordWords score = {
            0x60E0, 0, 0,   12,  144, 0, int16_t(converted ? 28 : 40), int16_t(converted ? 56 : 200), 0,
            0,      0, 100, 100, 0,   0};
        EXPECT_EQ(ChordOf(SCORE_PART_ID), score) << std::hex << version;
        ChordWords own = score;
        own[6] = static_cast<int16_t>(converted ? 38 : 50);
        EXPECT_EQ(ChordOf(1), own) << std::hex << version;
        EXPECT_EQ(ChordOf(2), score) << std::hex << version;
    }
}

// Files before 2009b: every category list loses its name and keeps its staves, and the eight lists a document has
// are there afterwards, the new ones empty.
TEST_F(ScoreTest, CategoryStaffListsOfOlderFilesLoseTheirNamesAndAreCompleted) {
    for (const uint32_t version : {0x0E010244u, 0x0E010245u}) {
        ClearDocumentDatabase();
        ScoreBuilder().Measures(1).Staff(1).Staff(2);
        ShowStaffList winds(SL_TYPE_CATEGORY);
        winds.SetName("Winds");
        winds.lists[ShowStaffList::kScoreList].Append(2);
        ASSERT_EQ(winds.Save(3), 3);

        UpgradeAsFileOf(version, version);

        const bool upgraded = version < 0x0E010245;
        const ShowStaffList after(SL_TYPE_CATEGORY, 3, true);
        EXPECT_EQ(after.name.IsEmpty(), upgraded) << std::hex << version;
        ASSERT_EQ(after.lists[ShowStaffList::kScoreList].GetSize(), 1);
        EXPECT_EQ(after.lists[ShowStaffList::kScoreList][0], 2);
        for (int n = 1; n <= 8; ++n)
            EXPECT_EQ(ShowStaffList::ExistShowStaffList(SL_TYPE_CATEGORY, n), upgraded || n == 3) << n;
        const ShowStaffList made(SL_TYPE_CATEGORY, 1, true);
        EXPECT_TRUE(made.IsEmpty());
        EXPECT_TRUE(made.name.IsEmpty());
    }
}

// An assignment without the duration flag placed at a distance into the measure takes the duration there; one
// at the start, before it, or flagged as a duration keeps its position.
TEST_F(ScoreTest, ExpressionsPlacedAtADistanceTakeTheDurationThere) {
    ScoreBuilder().Measures(1).Staff(1);
    const int32_t x = MeasureMDURToX(1, 1, 2048, 1, 0, 0);
    ASSERT_GT(x, 0);
    const struct {
        int32_t position;
        uint16_t flag;
        int32_t after;
    } cases[] = {{x, 0x0200, 2048}, {x, 0x8000, x}, {0, 0x0200, 0}, {-24, 0x0200, -24}};
    for (const auto& c : cases) {
        ScoreExpressionRecord a{};
        a.dynumber = 1;
        a.staffAssign = 1;
        a.flag = c.flag;
        a.horzMdurOffLo = static_cast<uint16_t>(c.position & 0xFFFF);
        a.horzMdurOffHi = static_cast<int16_t>(c.position >> 16);
        ASSERT_GE(AppendMeasureExpression(1, a), 0);
    }

    ConvertExpressionOffsetsToMDUR();

    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        ScoreExpressionRecord a;
        ASSERT_TRUE(LoadMeasureExpression(1, i, a));
        EXPECT_EQ(a.GetPosition(), cases[i].after) << i;
        EXPECT_EQ(a.flag, cases[i].flag) << i;
    }
}

// Files of builds before 3.8b2 have every frame loaded and saved again: what loading settles (here the mark that
// asks for the accidentals to be worked out) is written back.
TEST_F(ScoreTest, FramesOfOlderBuildsAreWrittenAgain) {
    for (const uint32_t build : {0x03800201u, 0x03800202u}) {
        ClearDocumentDatabase();
        EntrySpec marked = Note(HALF, {2});
        marked.xflags = ExtraFlag::RecomputeAccidentals;
        ScoreBuilder()
            .Measures(2)
            .Staff(1)
            .Staff(2)
            .Layer(1, 1, 0, {marked, marked})
            .Layer(2, 2, 1, {Note(WHOLE), marked});

        UpgradeAsFileOf(kCurrentLayoutVersion, build);

        int marks = 0;
        for (int32_t e = GetNextEntryNumber(0); e != 0; e = GetNextEntryNumber(e)) {
            ENTRYREC record;
            ASSERT_TRUE(LoadEntry(e, record));
            marks += (record.wordC & ExtraFlag::RecomputeAccidentals) != 0;
        }
        EXPECT_EQ(marks, build < 0x03800202 ? 0 : 3) << std::hex << build;
    }
}
