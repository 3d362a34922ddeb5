// The syllables of a lyric text and the writing of a typed syllable into it.
#include "Mensor/Graf/Drvr/Layout/Lyrics/LyricSyllableText.h"

#include <gtest/gtest.h>

namespace {

// Runs the whole path of a typed syllable: find the spans, choose the slot, cut the typed text and
// write it. The text is taken by value, so each call starts afresh.
std::u16string Write(std::u16string text, int syllable, bool exists, std::u16string_view typed, char16_t terminator,
                     bool smart = true) {
    const std::vector<LyricSyllableSpan> spans = FindLyricSyllables(text, smart);
    LyricSyllableSlot slot;
    slot.exists = exists;
    // Syllables count from 1. A number in range takes that span even when exists is false, which
    // means inserting in front of it: syllable 2 of "one three" gives offset 4.
    if (syllable >= 1 && syllable <= static_cast<int>(spans.size())) {
        slot.span = spans[static_cast<size_t>(syllable - 1)];
        slot.offset = slot.span.start;
    } else {
        // A number past the last syllable appends at the end of the text.
        slot.offset = static_cast<int>(text.size());
    }
    WriteSyllableIntoLyric(text, slot, FirstTypedSyllable(typed, smart), terminator, smart);
    return text;
}

TEST(LyricSyllableTextTest, SyllablesSkipCommandsBetweenThemAndKeepThoseInside) {
    const std::u16string text = u"^size(12)Hap-py ^nfx(1)birth^nfx(0)day";
    const std::vector<LyricSyllableSpan> spans = FindLyricSyllables(text, true);
    ASSERT_EQ(spans.size(), 3u);
    EXPECT_EQ(text.substr(spans[0].start, spans[0].end - spans[0].start), u"Hap");
    EXPECT_EQ(text.substr(spans[1].start, spans[1].end - spans[1].start), u"py");
    EXPECT_EQ(text.substr(spans[2].start, spans[2].end - spans[2].start), u"birth^nfx(0)day");
    // The underscore parts syllables only when the smart argument is true.
    EXPECT_EQ(FindLyricSyllables(u"a_b", false).size(), 1u);
    EXPECT_EQ(FindLyricSyllables(u"a_b", true).size(), 2u);
}

TEST(LyricSyllableTextTest, ATypedTextIsCutAtItsFirstSeparator) {
    EXPECT_EQ(FirstTypedSyllable(u"sing-ing", true), u"sing");
    // The doubled caret stays inside the syllable; the cut comes at the space.
    EXPECT_EQ(FirstTypedSyllable(u"a^^b c", true), u"a^^b");
    EXPECT_EQ(FirstTypedSyllable(u"day_", false), u"day_");
}

TEST(LyricSyllableTextTest, NewSyllablesAreAppendedWithTheirTerminator) {
    EXPECT_EQ(Write(u"^size(12)", 1, false, u"Sing", u'-'), u"^size(12)Sing-");
    EXPECT_EQ(Write(u"^size(12)Sing-", 2, false, u"ing", u' '), u"^size(12)Sing-ing ");
    EXPECT_EQ(Write(u"Sing-ing ", 3, false, u"day", u'_'), u"Sing-ing day_");
    // A zero terminator adds no separator, so the new text joins the syllable before it.
    EXPECT_EQ(Write(u"Sing", 2, false, u"x", 0), u"Singx");
}

TEST(LyricSyllableTextTest, ANewSyllableInFrontOfAnotherIsFollowedByASpace) {
    EXPECT_EQ(Write(u"one three", 2, false, u"two", u' '), u"one two three");
    // Even without a terminator a space is put in, or "two" would run into "three".
    EXPECT_EQ(Write(u"one three", 2, false, u"two", 0), u"one two three");
    EXPECT_EQ(Write(u"one three", 2, false, u"two", u'-'), u"one two-three");
}

TEST(LyricSyllableTextTest, TheTerminatorChangesTheSeparatorAfterAnExistingSyllable) {
    EXPECT_EQ(Write(u"hap py", 1, true, u"hap", u'-'), u"hap-py");
    EXPECT_EQ(Write(u"hap-py", 1, true, u"hap", u' '), u"hap py");
    // An underscore typed over a hyphen leaves a space, not an underscore.
    EXPECT_EQ(Write(u"hap-py", 1, true, u"hap", u'_'), u"hap py");
    EXPECT_EQ(Write(u"hap-py", 1, true, u"hap", 0), u"hap-py");
    // At the end of the text there is no separator to replace, so the hyphen is added with a space
    // after it, while a space is added alone.
    EXPECT_EQ(Write(u"hap", 1, true, u"hop", u'-'), u"hop- ");
    EXPECT_EQ(Write(u"hap", 1, true, u"hop", u' '), u"hop ");
}

TEST(LyricSyllableTextTest, AnEmptySyllableRemovesTheOldOneWithTheCharacterAfterIt) {
    EXPECT_EQ(Write(u"one two three", 2, true, u"", u' '), u"one three");
    // The last syllable has no character after it, so the space before it stays.
    EXPECT_EQ(Write(u"one two", 2, true, u"", u' '), u"one ");
    EXPECT_EQ(Write(u"one", 2, false, u"", u' '), u"one");
}

} // namespace
