// Duplicate markings merged: a definition equal to an older one gives way to it, its usages and metatools follow,
// and the definitions after it close up; a library load merges only what it added.
#include "Mensor/Graf/Dyna/MarkingMerge.h"
#include "Mensor/File/Records/ArticDef.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Measures/TextRepeats.h"
#include "Mensor/Graf/Drvr/Layout/Metatools/Metatools.h"
#include "Mensor/Graf/Drvr/Notation/Expressions/ShapeExpressionDrawing.h"
#include "Mensor/Graf/Dyna/ScoreExpression.h"
#include "Mensor/Graf/Dyna/ShapeExpression.h"
#include "Mensor/Graf/Dyna/StaffExpression.h"
#include "Mensor/Graf/Dyna/TextExpression.h"
#include "support/Mensor/Graf/Dyna/ExpressionScores.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace marking_merge_test {

// Saves equal and unequal definitions, ties assignments and metatools to them by number, runs a
// merge and then reads which numbers those records name. Two changes of number are followed: users
// of a merged duplicate take the number of the kept definition, and users of later definitions
// move down with them. The count object reports the last number before the merge and how many
// definitions went. Definitions have to be saved before the records that name them, and all of it
// before the merge.
constexpr int16_t kKeyOne = '1', kKeyTwo = '2';

class MarkingMergeTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        ScoreBuilder().Measures(4).Staff(1);
    }
    // The text definitions in order, as their texts (with the font commands they begin with).
    static std::vector<std::u16string> Texts() {
        std::vector<std::u16string> texts;
        int16_t id = 0;
        // GetNextId moves id on to the next stored definition, so the loop starts from 0 and has
        // no step of its own.
        while (TextExprDef::GetNextId(id)) {
            const ScvUString text = TextExpression(id).GetText();
            texts.emplace_back(text.GetText(), text.GetText() + text.GetStrLength());
        }
        return texts;
    }
    // The index n counts the expressions of the measure from 0.
    static int16_t AssignedDefinition(int16_t measure, int n) { return ScoreExpression::Fetch(measure, n).dynumber; }
    static void SaveTextMetatool(int16_t key, int16_t definition) {
        ASSERT_TRUE(METADYNAM(definition, METADYNAM::kTextExpression).Save(key));
    }
    static int16_t MetatoolDefinition(int16_t key) {
        METADYNAM meta;
        // Definition numbers start at 1, so -1 cannot be mistaken for one.
        return meta.Load(key) ? meta.expression : int16_t{-1};
    }
};

TEST_F(MarkingMergeTest, ADuplicateGivesWayToTheOlderDefinitionAndTheLaterOnesCloseUp) {
    // The definitions get the numbers 1 to 4 in this order, so 3 repeats 1, and 4 is the one that
    // has to close up.
    for (const char16_t* text : {u"p", u"mf", u"p", u"f"})
        AddTextExpression(text);
    AssignMeasureExpression(1, 1, 3);
    AssignMeasureExpression(2, 1, 4);
    const int32_t entry = StoreEntryRun({Note(QUARTER)})[0];
    StaffExpression note;
    note.dynumber = 4;
    note.flag = StaffExpressionFlag::Text;
    ASSERT_GE(note.Append(entry), 0);
    // The stored texts begin with font commands, so the expected lists are built from texts read
    // before the merge and not from the literals above.
    const std::vector<std::u16string> before = Texts();

    MarkingMergeCount count;
    MergeDuplicateTextExpressions(count, 1, false);

    EXPECT_EQ(count.lastBefore, 4);
    EXPECT_EQ(count.merged, 1);
    EXPECT_EQ(Texts(), (std::vector<std::u16string>{before[0], before[1], before[3]}));
    EXPECT_EQ(AssignedDefinition(1, 0), 1) << "the duplicate's assignment takes the kept definition";
    EXPECT_EQ(AssignedDefinition(2, 0), 3) << "a later definition's assignment follows it down";
    // The note expression is loaded again from the entry, because the object still holds the 4 it
    // was saved with.
    ASSERT_TRUE(note.Load(entry, 0));
    EXPECT_EQ(note.dynumber, 3) << "so does its note expression";
}

TEST_F(MarkingMergeTest, OnlyCandidatesFromTheFirstOneOnAreMerged) {
    for (const char16_t* text : {u"p", u"p", u"p"})
        AddTextExpression(text);
    const std::vector<std::u16string> before = Texts();
    MarkingMergeCount count;
    // The 3 is the first candidate: definition 3 is compared with the older ones and merged into
    // 1. Definitions 1 and 2 are equal as well but lie below the candidate, so both stay.
    MergeDuplicateTextExpressions(count, 3, false);
    EXPECT_EQ(count.merged, 1);
    EXPECT_EQ(Texts(), (std::vector<std::u16string>{before[0], before[1]})) << "the two older equal definitions stay";
}

TEST_F(MarkingMergeTest, TheNumberingEndsAtTheFirstGap) {
    for (const char16_t* text : {u"p", u"p", u"mf", u"p"})
        AddTextExpression(text);
    // Leaves 1, 2 and 4, so the numbering ends at 2. Definition 2 merges into 1, while 4 keeps its
    // number and does not move down.
    TextExpression::DeleteById(3);
    AssignMeasureExpression(1, 1, 4);
    MarkingMergeCount count;
    MergeDuplicateTextExpressions(count, 1, false);
    EXPECT_EQ(count.lastBefore, 2);
    EXPECT_EQ(count.merged, 1);
    EXPECT_TRUE(TextExprDef().Load(4)) << "a definition after the gap is not compared";
    EXPECT_EQ(AssignedDefinition(1, 0), 4) << "and its usages keep naming it";
}

TEST_F(MarkingMergeTest, MetatoolsPassToTheKeptDefinitionOrKeepThePairApart) {
    struct Case {
        const char* name;
        // The kept key belongs to definition 1 and the duplicate key to definition 2; 0 means that
        // the definition has no metatool.
        int16_t keptKey, duplicateKey;
        bool keepConflicts;
        int16_t merged;
        // The definitions the two keys hold afterwards (-1: the key holds none).
        int16_t keyOne, keyTwo;
    };
    // When both have a metatool, the flag decides. Without it the pair merges and key two ends up
    // empty; with it nothing merges, so the keys go on naming 1 and 2.
    const Case cases[] = {
        {"only the duplicate has one", 0, kKeyTwo, false, 1, -1, 1},
        {"both, a conflict dropped", kKeyOne, kKeyTwo, false, 1, 1, -1},
        {"both, a conflict kept", kKeyOne, kKeyTwo, true, 0, 1, 2},
        {"the kept one alone", kKeyOne, 0, true, 1, 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row needs its own pair of equal definitions, as the merge before may have removed
        // one.
        SetUp();
        AddTextExpression(u"p");
        AddTextExpression(u"p");
        if (c.keptKey)
            SaveTextMetatool(c.keptKey, 1);
        if (c.duplicateKey)
            SaveTextMetatool(c.duplicateKey, 2);
        MarkingMergeCount count;
        MergeDuplicateTextExpressions(count, 1, c.keepConflicts);
        EXPECT_EQ(count.merged, c.merged);
        EXPECT_EQ(MetatoolDefinition(kKeyOne), c.keyOne);
        EXPECT_EQ(MetatoolDefinition(kKeyTwo), c.keyTwo);
    }
}

TEST_F(MarkingMergeTest, ShapeExpressionsMergeOnlyWhenOfferedInTheSelection) {
    // The two definitions are equal in both rounds; the flag alone decides whether the second one
    // goes.
    for (const uint16_t flag : {uint16_t{0}, ShapeExprFlag::OfferedInSelection}) {
        SCOPED_TRACE(flag);
        SetUp();
        for (int16_t n = 1; n <= 2; ++n) {
            ShapeExpression e;
            e.shapedef = 1;
            e.flag = flag;
            e.ShapeExprDef::Save(n);
        }
        MarkingMergeCounts counts;
        MergeDuplicateMarkings(counts, false, false, true, false);
        EXPECT_EQ(counts.shapeExpressions.merged, flag ? 1 : 0);
        EXPECT_EQ(ShapeExprDef::Exists(2), flag == 0);
    }
}

TEST_F(MarkingMergeTest, AnArticulationsAssignmentFollowsItsDefinition) {
    // The accent is saved under 1 and again under 3, with the staccato between them, so 3 is the
    // duplicate.
    ArticDef accent, staccato;
    accent.SetMainChar('>');
    staccato.SetMainChar('.');
    ASSERT_TRUE(accent.Save(1));
    ASSERT_TRUE(staccato.Save(2));
    ASSERT_TRUE(accent.Save(3));
    ASSERT_TRUE(METAARTIC(3).Save(kKeyOne));
    const int32_t entry = StoreEntryRun({Note(QUARTER)})[0];
    ArticAssign assign;
    assign.def = 3;
    ASSERT_GE(AppendArticulationAssign(entry, assign), 0);

    MarkingMergeCounts counts;
    MergeDuplicateMarkings(counts, false, true, true, true);

    EXPECT_EQ(counts.articulations.lastBefore, 3);
    EXPECT_EQ(counts.articulations.merged, 1);
    EXPECT_FALSE(ArticDefExists(3));
    // Loaded over the object that held 3, so the 1 expected next comes from the stored assignment.
    ASSERT_TRUE(LoadArticulationAssign(assign, entry, 0));
    EXPECT_EQ(assign.def, 1);
    METAARTIC meta;
    ASSERT_TRUE(meta.Load(kKeyOne));
    EXPECT_EQ(meta.articulation, 1) << "the duplicate's metatool passed to the kept definition";
}

TEST_F(MarkingMergeTest, TextRepeatsMergeWhenTheirTextsAndPassesAreEqual) {
    const struct {
        // The text is the same three times, and only the pass numbers set the second definition
        // apart. The third equals the first in both, so it is the one that merges.
        const char16_t* text;
        std::vector<int16_t> passes;
    } definitions[] = {{u"D.C. al Fine", {1}}, {u"D.C. al Fine", {2}}, {u"D.C. al Fine", {1}}};
    int16_t number = 1;
    for (const auto& d : definitions) {
        TextRepeatDef definition;
        definition.font = 1;
        definition.size = 12;
        ASSERT_TRUE(definition.Save(number));
        ASSERT_TRUE(TextRepeatDef::SaveText(number, ScvUString(d.text)));
        ASSERT_TRUE(TextRepeatDef::SavePassNumbers(number, d.passes));
        ++number;
    }
    ASSERT_TRUE(METAREPEAT(3).Save(kKeyOne));

    MarkingMergeCount count;
    MergeDuplicateTextRepeats(count, 1, false);

    EXPECT_EQ(count.merged, 1) << "other pass numbers make another definition";
    EXPECT_FALSE(TextRepeatDef::Exists(3));
    // Definition 2 lies before the removed one, so it keeps its number along with its own pass
    // numbers.
    EXPECT_EQ(TextRepeatDef::LoadPassNumbers(2), std::vector<int16_t>{2});
    METAREPEAT meta;
    ASSERT_TRUE(meta.Load(kKeyOne));
    // The metatool named definition 3 and now names 1, the older of the equal pair.
    EXPECT_EQ(meta.element, 1);
}

} // namespace marking_merge_test
