// Rehearsal-mark numbering: the texts of the six styles, reading them back, and counting marks over measures.

#include "Mensor/Graf/Dyna/RehearsalMarks.h"

#include "Mensor/Graf/Dyna/ScoreExpression.h"
#include "Mensor/Graf/Dyna/TextExpression.h"
#include "Mensor/Nutx/TextInserts.h"
#include "support/Mensor/Graf/Dyna/ExpressionScores.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class RehearsalMarksTest : public ScoreTest {};

// The characters are copied within the same expression, because the string object that owns them
// is a temporary and ends with the statement.
std::u16string Text(int16_t style, int32_t n) {
    return std::u16string(RehearsalMarkText(style, n).GetText());
}

} // namespace

TEST_F(RehearsalMarksTest, EachStyleWritesItsNumber) {
    ScoreBuilder().Measures(2).Staff(1);
    // Style 1 repeats its letter once per round of the alphabet: 27 opens the second round and
    // gives AA. The run stops at five letters, so 135, in the sixth round, still gives EEEEE, and
    // 161, in the seventh, adds a plus sign. Style 2 writes the completed rounds as a number
    // instead: 689 is 26 * 26 + 13, which gives M26. Styles 3 and 4 are the lower-case forms of 1
    // and 2.
    struct Case {
        int16_t style;
        int32_t n;
        std::u16string text;
    } cases[] = {
        {1, 1, u"A"},  {1, 27, u"AA"}, {1, 135, u"EEEEE"}, {1, 161, u"EEEEE+"},  {3, 111, u"ggggg"}, {2, 689, u"M26"},
        {2, 26, u"Z"}, {2, 27, u"A1"}, {4, 28, u"b1"},     {5, 12345, u"12345"}, {6, 17, u"17"},     {7, 3, u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(c.style, c.n), c.text) << c.style << " " << c.n;
    // Number 0 has no mark of its own and yields the style's name. Names are indexed from 0 while
    // styles count from 1, so style 1 matches name 0.
    EXPECT_FALSE(Text(1, 0).empty());
    EXPECT_EQ(Text(1, 0), std::u16string(RehearsalMarkStyleName(0).GetText()));
    // An index past the last style gives an empty name, just as style 7 gives an empty text above.
    EXPECT_TRUE(std::u16string(RehearsalMarkStyleName(7).GetText()).empty());
}

TEST_F(RehearsalMarksTest, AMarkTextReadsBackAsItsNumber) {
    // Reading back ignores case and spaces. BBBB is three full rounds plus the second letter, 3 *
    // 26 + 2 = 80, and D12 is 12 * 26 + 4 = 316. A text that does not fit the style, such as an
    // empty one or a digit under a letter style, falls back to 1.
    struct Case {
        int16_t style;
        std::u16string text;
        int16_t n;
    } cases[] = {
        {1, u"B", 2},   {1, u"c", 3},      {1, u"BBBB", 80}, {2, u"B", 2}, {2, u"c", 3}, {2, u"D12", 316},
        {5, u"12", 12}, {1, u" b b ", 28}, {1, u"", 1},      {6, u"9", 1}, {1, u"7", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RehearsalMarkSequenceFromText(c.style, ScvUString(c.text.c_str())), c.n)
            << c.style << " " << std::string(c.text.begin(), c.text.end());
    // The letter numbers stay within five repeats, where the text still tells the round: 123 is 4
    // * 26 + 19, five times the letter s. Past that the text is cut to five letters and the round
    // can no longer be read from it.
    const struct {
        int16_t style;
        int32_t n;
    } trips[] = {{3, 111}, {3, 123}, {2, 689}, {5, 12345}};
    for (const auto& t : trips)
        EXPECT_EQ(RehearsalMarkSequenceFromText(t.style, RehearsalMarkText(t.style, t.n)), t.n) << t.style;
}

TEST_F(RehearsalMarksTest, MarksCountTheMeasuresThatCarryThemAndRestartAtAnOffset) {
    ScoreBuilder().Measures(20).Staff(1);
    const int16_t mark = AddTextExpression(u"^rehearsal()", 6);
    for (const int16_t measure : {5, 12, 20})
        AssignMeasureExpression(measure, 1, mark);
    // A second copy in measure 12 counts that measure once.
    AssignMeasureExpression(12, 1, mark, 512);
    // The measure asked for is included, so the marks in 5, 12 and 20 number 1, 2 and 3.
    EXPECT_EQ(CountRehearsalSequence(1, 5, mark), 1);
    EXPECT_EQ(CountRehearsalSequence(1, 12, mark), 2);
    EXPECT_EQ(CountRehearsalSequence(1, 20, mark), 3);
    // Before the first mark the count is still 1, while measure 0 gives 0.
    EXPECT_EQ(CountRehearsalSequence(1, 3, mark), 1);
    EXPECT_EQ(CountRehearsalSequence(1, 0, mark), 0);
    // With 6 as the first argument the result is the measure number itself, 12, and not the count
    // of 2 that an argument of 1 gives for the same measure.
    EXPECT_EQ(CountRehearsalSequence(6, 12, mark), 12);
    ScoreExpression at12 = ScoreExpression::Fetch(12, 0);
    // The offset replaces the count at its own measure, and later marks go on from there: measure
    // 12 becomes 5 and measure 20 becomes 6.
    at12.rehearsalMarkOffset = 5;
    at12.Save(12, 0, true);
    EXPECT_EQ(CountRehearsalSequence(1, 12, mark), 5);
    EXPECT_EQ(CountRehearsalSequence(1, 20, mark), 6);
}

TEST_F(RehearsalMarksTest, AMarkLoadedForDrawingCarriesItsStyleAndSequenceToItsText) {
    ScoreBuilder().Measures(12).Staff(1);
    TextExpressionSpec spec;
    spec.text = u"^rehearsal()";
    spec.category = 6;
    spec.rehearsalStyle = 1;
    const int16_t mark = AddTextExpression(spec);
    for (const int16_t measure : {4, 9})
        AssignMeasureExpression(measure, 1, mark);
    TextExpression expression;
    // The measure is passed along with the definition because the sequence depends on it: 9 is the
    // second marked measure after 4, hence the sequence 2 expected below.
    ASSERT_TRUE(expression.LoadForDrawing(mark, 9));
    EXPECT_TRUE(expression.IsRehearsalMark());
    EXPECT_EQ(expression.GetRehearsalMarkStyle(), 1);
    // The settings are packed: read by value.
    const int style = expression.textBlock.blockSettings.rehearsalFirst;
    const int sequence = expression.textBlock.blockSettings.rehearsalSecond;
    EXPECT_EQ(style, 1);
    EXPECT_EQ(sequence, 2);
    std::u16string shown;
    // The insert gets its text from the style and sequence that the loaded text block carries, so
    // style 1 with sequence 2 shows B.
    EXPECT_TRUE(GetTextInsertSources().RehearsalMark(1, 2, shown));
    EXPECT_EQ(shown, u"B");
    // Another category's expression keeps no style.
    const int16_t plain = AddTextExpression(u"rit.", 2);
    TextExpression other(plain);
    // Setting a style on a definition outside the rehearsal category has no effect: it still reads
    // as 0, and the style name is empty.
    other.SetRehearsalMarkStyle(3);
    EXPECT_EQ(other.GetRehearsalMarkStyle(), 0);
    EXPECT_TRUE(std::u16string(RehearsalMarkStyleNameOf(other).GetText()).empty());
    EXPECT_FALSE(std::u16string(RehearsalMarkStyleNameOf(expression).GetText()).empty());
}
