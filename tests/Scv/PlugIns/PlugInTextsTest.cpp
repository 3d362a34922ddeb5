// The text services of plug-ins: syllable steps with the font state carried, one caret command parsed, a lyric
// syllable with its state and width, and a numbered name.

#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/TextStore.h"
#include "Scv/PlugIns/PlugInApi.h"
#include "support/Mensor/Graf/Dyna/ExpressionScores.h"
#include "support/Mensor/ScoreBuilder.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

// Checks the text calls of the plug-in API, most of them in 8-bit and UTF-16 forms, on a score of
// twelve measures and one staff. The syllable steps and the caret parser walk a string the caller
// owns: they return a pointer into it and update a font state that the caller hands on to the next
// call. The other calls look up a stored text or expression by number, so each test stores its
// texts first, and they fill the caller's buffers and answer 1 or 0.
class PlugInTextsTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        ScoreBuilder b;
        b.Measures(12).Staff(1);
    }
    // ASSERT_TRUE returns only from this helper, so a failed save is reported but the calling test
    // goes on. It also requires the helper to return void.
    static void Store(int16_t tag, int16_t number, const char* utf8) {
        ASSERT_TRUE(SaveTextZ(static_cast<uint16_t>(tag), static_cast<uint16_t>(number), utf8));
    }
};

TEST_F(PlugInTextsTest, SyllableStepsCarryTheFontStateThroughTheCommands) {
    const std::u16string text = u"^size(14)Hal-le ^size(9)lu_jah";
    PlugInTextState state{};
    // Zero steps give back the very pointer passed in, still in front of the size command. An
    // empty text has no syllable, so even zero steps answer null.
    EXPECT_EQ(SX_GetSyllable_UTF16(text.c_str(), 0, TextTag::Verse, &state, kPlugInHostVersion), text.c_str());
    EXPECT_EQ(SX_GetSyllable_UTF16(u"", 0, TextTag::Verse, nullptr, kPlugInHostVersion), nullptr);

    state = PlugInTextState{};
    // The first step passes "Hal-" and the second "le ", so a hyphen and a space both end a
    // syllable. The command before "lu" is consumed on the way, which sets the size to 9, and the
    // underscore does not split "lu_jah".
    const char16_t* at = SX_GetSyllable_UTF16(text.c_str(), 2, TextTag::Verse, &state, kPlugInHostVersion);
    ASSERT_NE(at, nullptr);
    EXPECT_EQ(std::u16string(at), u"lu_jah");
    EXPECT_EQ(int64_t{state.size}, 9);
    // Walked on in pieces from the state returned; past the end the answer is null.
    EXPECT_EQ(SX_GetSyllable_UTF16(at, 5, TextTag::Verse, &state, kPlugInHostVersion), nullptr);

    const std::string bytes = "one ^size(12)two three";
    PlugInTextState narrow{};
    // The steps pass "one " and "two ". The size command belongs to a syllable already passed, yet
    // its 12 is still in force at "three".
    const char* next = SX_GetSyllable(bytes.c_str(), 2, TextTag::Verse, &narrow, kPlugInHostVersion);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(std::string(next), "three");
    EXPECT_EQ(int64_t{narrow.size}, 12);
}

TEST_F(PlugInTextsTest, ACaretCommandIsParsedAndADoubledCaretIsALiteral) {
    PlugInTextState state{};
    // Starts at -1, a value neither outcome gives, so both the 1 and the 0 below must come from
    // the parser.
    int16_t literal = -1;
    const std::u16string doubled = u"^^up";
    // Both carets are consumed, which leaves the pointer at "up".
    EXPECT_EQ(SX_ParseCaretCommand_UTF16(doubled.c_str(), &literal, TextTag::Verse, &state, kPlugInHostVersion),
              doubled.c_str() + 2);
    EXPECT_EQ(literal, 1);

    const std::u16string command = u"^size(17)x";
    const char16_t* after =
        SX_ParseCaretCommand_UTF16(command.c_str(), &literal, TextTag::Verse, &state, kPlugInHostVersion);
    EXPECT_EQ(literal, 0);
    ASSERT_NE(after, nullptr);
    // The pointer stands just past the closing parenthesis, at the first unit of plain text.
    EXPECT_EQ(*after, u'x');
    EXPECT_EQ(int64_t{state.size}, 17);

    const std::string bytes = "^nfx(2)b";
    const char* past = SX_ParseCaretCommand(bytes.c_str(), &literal, TextTag::Verse, &state, kPlugInHostVersion);
    ASSERT_NE(past, nullptr);
    EXPECT_EQ(*past, 'b');
    EXPECT_EQ(int64_t{state.effects}, 2);
    EXPECT_EQ(int64_t{state.size}, 17) << "the caller's state is kept";
    // The same bytes were parsed a moment ago, so the missing state is the only reason for the
    // null answer.
    EXPECT_EQ(SX_ParseCaretCommand(bytes.c_str(), &literal, TextTag::Verse, nullptr, kPlugInHostVersion), nullptr);
}

TEST_F(PlugInTextsTest, ALyricSyllableComesWithItsLengthStateAndWidth) {
    // The verse has three syllables, counted from 1: "one", "tw^size(13)o" and "three". The second
    // has its command in the middle of the word.
    Store(TextTag::Verse, 1, "^size(11)one tw^size(13)o three");
    Store(TextTag::Chorus, 1, "la");
    char16_t text[16] = {};
    int16_t length = 0, flag = -1;
    int32_t one = 0, three = 0;
    PlugInTextState state{};
    ASSERT_EQ(SX_SyllableInfo_UTF16(DetailTag::VerseLyricAssign, 1, 1, text, 16, &length, &state, &flag, &one,
                                    kPlugInHostVersion),
              1);
    EXPECT_EQ(std::u16string(text), u"one");
    // The leading ^size(11) reaches the state but is not counted in the length.
    EXPECT_EQ(length, 3);
    EXPECT_EQ(int64_t{state.size}, 11);
    EXPECT_EQ(flag, 0);

    // A command inside the syllable is resolved in the UTF-16 text, not in the length.
    ASSERT_EQ(SX_SyllableInfo_UTF16(DetailTag::VerseLyricAssign, 1, 2, text, 16, &length, nullptr, nullptr, nullptr,
                                    kPlugInHostVersion),
              1);
    EXPECT_EQ(std::u16string(text), u"two");
    // The length covers the raw text: 2 for "tw", 9 for "^size(13)" and 1 for "o" make 12, while
    // the copied text has 3 letters.
    EXPECT_EQ(length, 12);
    // The old number of the verse kind is accepted from a current caller as well, and outputs that
    // are not wanted may be null.
    ASSERT_EQ(SX_SyllableInfo_UTF16(NewDetailTagToOld(DetailTag::VerseLyricAssign), 1, 3, text, 16, nullptr, nullptr,
                                    nullptr, &three, kPlugInHostVersion),
              1);
    EXPECT_EQ(std::u16string(text), u"three");
    // The widths are compared, not fixed: "three" has more letters than "one" and comes after the
    // larger size command.
    EXPECT_GT(one, 0);
    EXPECT_GT(three, one);

    // The older kinds of older callers, a cut 8-bit copy, and the syllables and kinds that do not exist.
    char bytes[3] = {};
    ASSERT_EQ(SX_SyllableInfo(NewDetailTagToOld(DetailTag::OldChorusLyricAssign), 1, 1, bytes, 3, nullptr, nullptr,
                              nullptr, nullptr, 0x0F000000),
              1);
    EXPECT_EQ(std::string(bytes), "la");
    // Room for 3 bytes means two letters and the terminator. "la" fitted exactly; "three" is cut
    // to "th" and the call still answers 1.
    ASSERT_EQ(SX_SyllableInfo(DetailTag::VerseLyricAssign, 1, 3, bytes, 3, nullptr, nullptr, nullptr, nullptr,
                              kPlugInHostVersion),
              1);
    EXPECT_EQ(std::string(bytes), "th");
    // The three refusals have different causes: the verse ends at syllable 3, the test stores no
    // section text, and a tuplet definition is not a kind of lyric.
    EXPECT_EQ(SX_SyllableInfo(DetailTag::VerseLyricAssign, 1, 4, bytes, 3, nullptr, nullptr, nullptr, nullptr,
                              kPlugInHostVersion),
              0);
    EXPECT_EQ(SX_SyllableInfo(DetailTag::SectionLyricAssign, 1, 1, bytes, 3, nullptr, nullptr, nullptr, nullptr,
                              kPlugInHostVersion),
              0);
    EXPECT_EQ(
        SX_SyllableInfo(DetailTag::TupletDef, 1, 1, bytes, 3, nullptr, nullptr, nullptr, nullptr, kPlugInHostVersion),
        0);
}

TEST_F(PlugInTextsTest, ANumberedNameTakesItsNumberAtItsPlaceholder) {
    // A doubled # stands for one literal #, and the single # is the placeholder, so number 2 gives
    // "Horn # 2".
    Store(TextTag::Block, 4, "^size(12)Horn ## #");
    char16_t name[32] = {u'x'};
    EXPECT_EQ(SX_AutoNumberedName_UTF16(0, 2, name, 32, 0, kPlugInHostVersion), 0);
    EXPECT_EQ(name[0], 0);
    ASSERT_EQ(SX_AutoNumberedName_UTF16(4, 2, name, 32, 0, kPlugInHostVersion), 1);
    EXPECT_EQ(std::u16string(name), u"Horn # 2");
    // The flag before the version decides about caret commands: 0 strips them from the name, 1
    // keeps them.
    ASSERT_EQ(SX_AutoNumberedName_UTF16(4, 3, name, 32, 1, kPlugInHostVersion), 1);
    EXPECT_EQ(std::u16string(name), u"^size(12)Horn # 3");
    ASSERT_EQ(SX_AutoNumberedName_UTF16(4, 0, name, 32, 0, kPlugInHostVersion), 1);
    EXPECT_EQ(std::u16string(name), u"Horn ## #") << "no number, no placeholder filled";
    // "Horn # 2" needs 8 units and a terminator. Unlike the syllable copy, the name is not cut to
    // fit: the call fails and leaves it empty.
    EXPECT_EQ(SX_AutoNumberedName_UTF16(4, 2, name, 5, 0, kPlugInHostVersion), 0) << "too small a buffer";
    EXPECT_EQ(name[0], 0);
    EXPECT_EQ(SX_AutoNumberedName_UTF16(9, 2, name, 32, 0, kPlugInHostVersion), 0);
}

TEST_F(PlugInTextsTest, ARehearsalMarksTextFollowsItsNumbering) {
    TextExpressionSpec spec;
    spec.text = u"^rehearsal()";
    spec.category = 6;
    spec.rehearsalStyle = 1;
    const int16_t mark = AddTextExpression(spec);
    // One mark is placed in two measures, so its text depends on the place: "A" at measure 4, the
    // first, and "B" at measure 9, the second.
    for (const int16_t measure : {4, 9})
        AssignMeasureExpression(measure, 1, mark);
    char text[8] = {};
    ASSERT_EQ(SX_AutoRehearsalInsert(mark, 9, 0, text, 8, kPlugInHostVersion), 1);
    EXPECT_EQ(std::string(text), "B");
    // A number other than 0 replaces the count taken from the score: 3 gives "C" at the measure
    // that otherwise gives "B".
    ASSERT_EQ(SX_AutoRehearsalInsert(mark, 9, 3, text, 8, kPlugInHostVersion), 1);
    EXPECT_EQ(std::string(text), "C");
    char16_t wide[8] = {};
    ASSERT_EQ(SX_AutoRehearsalInsert_UTF16(mark, 4, 0, wide, 8, kPlugInHostVersion), 1);
    EXPECT_EQ(std::u16string(wide), u"A");

    const int16_t plain = AddTextExpression(u"dolce");
    // The buffer is filled first to show that an expression without a rehearsal command leaves it
    // as it was, whereas a refused numbered name is emptied.
    std::strcpy(text, "kept");
    EXPECT_EQ(SX_AutoRehearsalInsert(plain, 4, 0, text, 8, kPlugInHostVersion), 0);
    EXPECT_EQ(std::string(text), "kept");
    EXPECT_EQ(SX_AutoRehearsalInsert(999, 4, 0, text, 8, kPlugInHostVersion), 0);
}

} // namespace
