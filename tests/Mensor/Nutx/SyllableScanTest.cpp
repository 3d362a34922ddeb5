/*
 * Tests how lyric text with caret commands is cut into syllables, first by the stepping functions
 * on plain strings, then through scratch slots filled from the text store. Stepping moves a
 * pointer over the text while applying the commands it passes to a style, so a syllable is known
 * by both its position and the style in force there. A slot obtained for a syllable stays borrowed
 * until it is released, and it remembers how far it stepped so that later requests can go on from
 * there.
 */
#include "CaretTestText.h"
#include "DatabaseFixture.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/Nutx/SyllableScan.h"
#include "Mensor/Nutx/TextScratch.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The syllables of a caret text as NextSyllable cuts them, with '-' or '_' for the flags.
template <class Unit> std::vector<std::string> Cut(const std::string& text, bool stopAtCommand = false) {
    std::basic_string<Unit> units = CaretUnits<Unit>(text);
    std::vector<std::string> out;
    TextStyle style;
    int32_t counter = 0;
    // Leading blanks and commands belong to no syllable; they are passed first, with the commands
    // applied to the style.
    const Unit* p = SkipToSyllable(units.c_str(), &style, stopAtCommand, counter);
    while (*p) {
        SyllableEnd end;
        const Unit* next = NextSyllable(p, &style, stopAtCommand, counter, &end);
        // The piece runs up to the start of the next syllable, so it includes its separator and
        // any blanks or commands after it.
        std::string syllable = CaretBytes(std::basic_string<Unit>(p, next));
        out.push_back(syllable + (end.hyphen ? "|-" : end.underscore ? "|_" : ""));
        p = next;
    }
    return out;
}

using Syllables = std::vector<std::string>;

// Each test of this suite runs once per unit type in CaretWidths, so the cutting has to agree for
// all of them.
template <class Unit> class SyllableWidthsTest : public CleanStateTest {};
TYPED_TEST_SUITE(SyllableWidthsTest, CaretWidths);

TYPED_TEST(SyllableWidthsTest, SeparatorsCutSyllablesAndCommandsAreApplied) {
    EXPECT_EQ(Cut<TypeParam>("Hal-le lu_jah"), (Syllables{"Hal-|-", "le ", "lu_|_", "jah"}));
    // A doubled caret is a literal character and starts a syllable, whereas the size command
    // before it is skipped.
    EXPECT_EQ(Cut<TypeParam>("  ^size(9)  ^^up"), (Syllables{"^^up"}));
    EXPECT_EQ(Cut<TypeParam>("^size(9) ^nfx(1) "), Syllables{});
    // Without this option an underscore is an ordinary character and no longer cuts the word.
    GetDocOptions().smartWordExtensions = false;
    EXPECT_EQ(Cut<TypeParam>("lu_jah"), (Syllables{"lu_jah"}));
}

TYPED_TEST(SyllableWidthsTest, AnAccidentalShowsAsTextDoes) {
    // A figured bass's figures: a flat starts its syllable, a sharp alone is one; a size command is no syllable.
    EXPECT_EQ(Cut<TypeParam>("^flat()7 ^sharp() ^size(9) 6"), (Syllables{"^flat()7 ", "^sharp() ^size(9) ", "6"}));
}

TYPED_TEST(SyllableWidthsTest, CommandsInsideASyllableChangeTheStyleOnTheWay) {
    std::basic_string<TypeParam> text = CaretUnits<TypeParam>("a^size(14)b c");
    TextStyle style;
    int32_t counter = 0;
    const TypeParam* p = NextSyllable(text.c_str(), &style, false, counter);
    EXPECT_EQ(int{style.font.size}, 14);
    // The pointer counts units: 1 for a, 9 for the command, 2 for b and the space, which makes 12.
    // The counter takes the command as a single step.
    EXPECT_EQ(p - text.c_str(), 12);
    EXPECT_EQ(counter, 4); // a, the command, b and the space
}

TEST(SyllableScan, StopAtCommandReadsTheCaretAsText) {
    EXPECT_EQ(Cut<WCHAR>("^size(9)ab cd", true), (Syllables{"^size(9)ab ", "cd"}));
    TextStyle style;
    int32_t counter = 0;
    std::u16string text = u"  ^size(9)x";
    // Stops on the caret right after the two blanks, and the command is not applied, so the size
    // is still 0.
    EXPECT_EQ(SkipToSyllable(text.c_str(), &style, true, counter), text.c_str() + 2);
    EXPECT_EQ(int{style.font.size}, 0);
}

TEST(SyllableScan, HyphenStartsAndCommandSteps) {
    TextStyle style;
    // Blanks and commands before the hyphen are passed, and the commands take effect on the style.
    EXPECT_TRUE(StartsWithHyphen(u"  ^size(9) -la", &style));
    EXPECT_EQ(int{style.font.size}, 9);
    // The doubled caret is a character of its own, so the hyphen after it is not the first one.
    EXPECT_FALSE(StartsWithHyphen(u" ^^-", &style));
    EXPECT_FALSE(StartsWithHyphen(u"   ", &style));
    std::u16string text = u"ab^^c^nfx(2)d";
    // Returns the place after the command: 5 units for ab^^c, where the doubled caret is no
    // command, plus 7 for ^nfx(2).
    EXPECT_EQ(ApplyNextCommand(text.c_str(), &style), text.c_str() + 12);
    EXPECT_EQ(int{style.font.efx}, 2);
    // Without a command the walk ends on the terminator.
    EXPECT_EQ(*ApplyNextCommand(u"plain", &style), 0);
}

TEST(SyllableScan, PositionsAndRangesOfSyllables) {
    // The syllables start at 0, 4 and 8. A separator counts with the syllable before it, so 3 is
    // still in the first and 7 in the second.
    const std::u16string text = u"one two-three";
    const struct {
        int32_t position;
        int32_t syllable;
    } cases[] = {{0, 1}, {3, 1}, {4, 2}, {7, 2}, {8, 3}, {12, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(SyllableAtPosition(text.c_str(), c.position), c.syllable) << c.position;
    // Numbers start at 1, even for an empty text and a position beyond it.
    EXPECT_EQ(SyllableAtPosition(u"", 5), 1);
    int32_t first = -1, last = -1;
    // The range of syllable 2 ends where the next one starts, at 8, so it includes the hyphen.
    // Syllable 0 gives an empty range at 0.
    CurrentSyllableRange(text.c_str(), 2, first, last);
    EXPECT_EQ(first, 4);
    EXPECT_EQ(last, 8);
    CurrentSyllableRange(text.c_str(), 0, first, last);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 0);
}

class TextScratchTest : public DatabaseTest {
protected:
    static void Store(int16_t tag, int16_t number, const char* utf8) {
        ASSERT_TRUE(SaveTextZ(static_cast<uint16_t>(tag), static_cast<uint16_t>(number), utf8));
    }
    // Gives the text from syllable k to its end, not just the one syllable. The string is copied
    // before the slot is released, as a released slot can be handed out again with other content.
    static std::string At(int16_t tag, int16_t number, int32_t k, int32_t* startIndex = nullptr) {
        TextScratch* slot = GetLyricSyllable(tag, number, k);
        if (!slot)
            return "<none>";
        if (startIndex)
            *startIndex = slot->syllableIndex;
        std::string out = CaretBytes(std::u16string(slot->syllable));
        ReleaseTextScratch(slot);
        return out;
    }
};

TEST_F(TextScratchTest, SyllablesAreFoundWithTheStyleInForce) {
    Store(TextTag::Verse, 1, "^size(11)one two ^size(13)three four");
    TextScratch* slot = GetLyricSyllable(TextTag::Verse, 1, 3);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(CaretBytes(std::u16string(slot->syllable)), "three four");
    // The size command before the third syllable has been passed, so it shows in the style and not
    // in the text.
    EXPECT_EQ(int{slot->style.font.size}, 13);
    ReleaseTextScratch(slot);
    // Syllable 0 is the whole text with its commands still in place.
    EXPECT_EQ(At(TextTag::Verse, 1, 0), "^size(11)one two ^size(13)three four");
    EXPECT_EQ(At(TextTag::Verse, 1, 5), "<none>");
    EXPECT_EQ(At(TextTag::Verse, 2, 1), "<none>");
    EXPECT_EQ(CountSyllables(TextTag::Verse, 1), 4);
    EXPECT_EQ(CountSyllables(TextTag::Verse, 9), 0);
}

TEST_F(TextScratchTest, LaterSyllablesContinueFromTheCachedOne) {
    Store(TextTag::Verse, 1, "a b c d e f");
    EXPECT_EQ(At(TextTag::Verse, 1, 3), "c d e f");
    TextScratch* slot = AcquireTextScratch(TextTag::Verse, 1, 5);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->syllableIndex, 3); // the cached position serves
    EXPECT_EQ(At(TextTag::Verse, 1, 5), "e f");
    // The slots reached so far stand at later syllables and stepping only goes forward, so none of
    // them can serve.
    slot = AcquireTextScratch(TextTag::Verse, 1, 2);
    EXPECT_EQ(slot->syllableIndex, 0); // an earlier syllable steps from the start again
    EXPECT_EQ(At(TextTag::Verse, 1, 2), "b c d e f");
    // Syllable 2, just reached, could serve a request for 4; once forgotten, stepping has to begin
    // at 0.
    ForgetTextScratch(TextTag::Verse, 1);
    EXPECT_EQ(AcquireTextScratch(TextTag::Verse, 1, 4)->syllableIndex, 0);
}

TEST_F(TextScratchTest, AChangedTextIsSteppedAfresh) {
    Store(TextTag::Verse, 1, "aaaaaaaaaaaaaa bbbbbbbbbbbbbbbbbbb c");
    EXPECT_EQ(At(TextTag::Verse, 1, 3), "c");
    // The place remembered for the old text lies far beyond the 7 units of this one, so reusing it
    // would read outside the new text.
    Store(TextTag::Verse, 1, "x y z w");
    EXPECT_EQ(At(TextTag::Verse, 1, 4), "w");
}

// The syllable's characters up to its separator.
std::string Head(const WCHAR* p) {
    std::u16string out;
    // A slot's text goes on to the end of the lyric, hence the cut at the first separator or
    // command.
    while (*p && *p != u'-' && *p != u' ' && *p != u'^')
        out += *p++;
    return CaretBytes(out);
}

// A long text with a size change every 50 syllables: syllable k (1-based) is "s<k>", set at size 10 + (k-1)/50.
std::string SizedSyllables(int count, const char* prefix) {
    std::string text;
    for (int k = 1; k <= count; ++k) {
        // The division is whole: syllables 1 to 50 have size 10, 51 has 11, and 250 has 10 + 249 /
        // 50 = 14.
        if ((k - 1) % 50 == 0)
            text += "^size(" + std::to_string(10 + (k - 1) / 50) + ")";
        text += prefix + std::to_string(k) + (k % 3 == 0 ? " " : "-");
    }
    return text;
}

TEST_F(TextScratchTest, EarlierSyllablesOfALongTextStepOnFromAPassedOne) {
    Store(TextTag::Verse, 1, SizedSyllables(300, "s").c_str());
    // Forward and backward, alternating far apart as two staves of one lyric line ask, and a syllable asked again
    // while the slot of the one before it is still borrowed (a hyphen looking for its next syllable).
    for (int32_t k : {250, 7, 251, 8, 299, 1, 100, 64, 65, 33, 32, 31, 96, 300}) {
        TextScratch* slot = GetLyricSyllable(TextTag::Verse, 1, k);
        ASSERT_NE(slot, nullptr) << k;
        EXPECT_EQ(Head(slot->syllable), "s" + std::to_string(k));
        EXPECT_EQ(int{slot->style.font.size}, 10 + (k - 1) / 50) << k;
        if (k < 300) {
            // Borrowed while the first slot is still held. For k = 250 the next syllable follows a
            // size command and must show 15 while the first slot keeps 14.
            TextScratch* next = GetLyricSyllable(TextTag::Verse, 1, k + 1);
            ASSERT_NE(next, nullptr) << k;
            EXPECT_EQ(int{next->style.font.size}, 10 + k / 50) << k;
            ReleaseTextScratch(next);
        }
        ReleaseTextScratch(slot);
    }
    EXPECT_EQ(At(TextTag::Verse, 1, 301), "<none>");
    // A changed text is not stepped through the marks of the old one.
    Store(TextTag::Verse, 1, SizedSyllables(120, "t").c_str());
    EXPECT_EQ(At(TextTag::Verse, 1, 110).substr(0, 5), "t110-");
    TextScratch* slot = GetLyricSyllable(TextTag::Verse, 1, 70);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(Head(slot->syllable), "t70");
    // 10 + 69 / 50 = 11.
    EXPECT_EQ(int{slot->style.font.size}, 11);
    ReleaseTextScratch(slot);
}

TEST_F(TextScratchTest, NineBorrowedSlotsAreOneTooMany) {
    Store(TextTag::Verse, 1, "a b");
    std::vector<TextScratch*> borrowed;
    for (int i = 0; i < kTextScratchSlots; ++i) {
        borrowed.push_back(GetLyricSyllable(TextTag::Verse, 1, 1));
        ASSERT_NE(borrowed.back(), nullptr);
    }
    // With every slot borrowed the request yields null instead of taking over one in use.
    EXPECT_EQ(GetLyricSyllable(TextTag::Verse, 1, 1), nullptr);
    ReleaseTextScratch(borrowed[3]);
    // The only free slot is handed out again. It is borrowed once more here, so the loop below
    // releases each slot exactly once.
    EXPECT_EQ(GetLyricSyllable(TextTag::Verse, 1, 1), borrowed[3]);
    for (TextScratch* slot : borrowed)
        ReleaseTextScratch(slot);
}

TEST_F(TextScratchTest, TheTextStoreCountsSyllablesThroughTheEngine) {
    Store(TextTag::Verse, 2, "Hal-le");
    // The 11 bytes are 9 for the command and 2 for lu. The stored text gains a blank before lu and
    // loses the command, which leaves the 3 syllables Hal-, le and lu.
    EXPECT_EQ(AppendTextBytes(TextTag::Verse, 2, "^size(12)lu", 11), 3);
    ScvString text;
    LoadText(TextTag::Verse, 2, text);
    EXPECT_STREQ(text.GetText(), "Hal-le lu");
}

} // namespace
