/*
 * Checks the lyric functions that read punctuation, measure syllables and keep lyric records.
 * Measured widths are compared with what Width returns for the plain characters, so no font
 * metrics are written into the expectations. The record tests save first and then read back or
 * walk through the stores, so their steps depend on the order they stand in. The last two tests
 * follow the current lyric through saving, loading and resetting.
 */
#include "TextLayoutFixture.h"

#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Nutx/LyricTexts.h"
#include "Mensor/Output/FontState.h"

#include <gtest/gtest.h>

namespace {
// The drawing call returns the advance of the text even with draw off, so it serves as the ruler
// here. It leaves the font it was given as the current one.
float Width(const char16_t* text, const MENSORFONT& font) {
    SetCurrentFont(font);
    TextRunArgs measure;
    measure.draw = false;
    return DrawCharactersW(*CurrentContext(), text, static_cast<int32_t>(std::char_traits<char16_t>::length(text)), 0,
                           0, nullptr, measure);
}
} // namespace

class LyricTextsTest : public TextLayoutTest {};

// The raw getter reports what is stored, here nothing, while the other getter puts the ten default
// characters in place of an empty string.
TEST_F(LyricTextsTest, AnEmptyPunctuationStringMeansTheDefaultSet) {
    ScvUString raw, used;
    GetLyricPunctuationRaw(raw);
    GetLyricPunctuation(used);
    EXPECT_EQ(raw.GetStrLength(), 0);
    EXPECT_EQ(used.GetStrLength(), 10);
    for (char16_t c : std::u16string(u".,;:!?\"'()"))
        EXPECT_TRUE(IsLyricPunctuation(c)) << static_cast<char>(c);
    EXPECT_FALSE(IsLyricPunctuation(u'a'));
    // A string that is set replaces the default set and does not add to it, so the parenthesis
    // stops being punctuation.
    SetLyricPunctuation(ScvUString(u"*"));
    EXPECT_TRUE(IsLyricPunctuation(u'*'));
    EXPECT_FALSE(IsLyricPunctuation(u'('));
    ScvUString text(u"a*b*c");
    // Only the first match is replaced, and the result tells whether a character of the set was
    // found.
    EXPECT_TRUE(ReplaceFirstWithSpace(text, ScvUString(u"*")));
    EXPECT_EQ(std::u16string(text.GetText()), u"a b*c");
    EXPECT_FALSE(ReplaceFirstWithSpace(text, ScvUString(u"#")));
}

TEST_F(LyricTextsTest, SyllablesAreMeasuredWithOrWithoutTheirPunctuation) {
    const MENSORFONT font{1, 12, 0};
    // Starts at -1, which no width can be, so a call that leaves it unwritten shows up.
    float punctuationWidth = -1;
    // The hyphen ends the syllable and is not measured. With the flag on, both parentheses are
    // left out of the width, and the out value receives the width of the opening one alone.
    const float la = MeasureLyricSyllable(u"(la)-", font, true, &punctuationWidth);
    EXPECT_FLOAT_EQ(la, Width(u"la", font));
    EXPECT_FLOAT_EQ(punctuationWidth, Width(u"(", font));
    EXPECT_FLOAT_EQ(MeasureLyricSyllable(u"(la)-", font, false, nullptr), Width(u"(la)", font));
    // Leading spaces and hyphens are passed over, and the space after "sing" ends the measuring,
    // so "next" adds nothing.
    EXPECT_FLOAT_EQ(MeasureLyricSyllable(u"  --sing next", font, false, nullptr), Width(u"sing", font));
    // A command inside the syllable measures the rest in its size.
    EXPECT_FLOAT_EQ(MeasureLyricSyllable(u"ab^size(24)cd", font, false, nullptr),
                    Width(u"ab", font) + Width(u"cd", MENSORFONT{1, 24, 0}));
    // This call moves the caller's pointer: after "Hal-" it stands on "le", ready for the next
    // syllable. Unlike the calls above, the width here includes the hyphen.
    const WCHAR* p = u"Hal-le";
    TextStyle style;
    style.font = font;
    EXPECT_FLOAT_EQ(MeasureSyllable(p, style, 0, true, false, nullptr), Width(u"Hal-", font));
    EXPECT_EQ(std::u16string(p), u"le");
}

TEST_F(LyricTextsTest, LeadingPunctuationIsSkipped) {
    TextStyle style;
    // Held in a variable because the result points into the text passed in and is compared by
    // address: two characters, the quote and the parenthesis, are skipped.
    const std::u16string text = u"\"(word";
    EXPECT_EQ(SkipLeadingPunctuation(text.c_str(), style), text.c_str() + 2);
    // Null means that no word starts here: the text begins with a space or a hyphen, or it ends
    // before a letter follows the punctuation.
    EXPECT_EQ(SkipLeadingPunctuation(u" word", style), nullptr);
    EXPECT_EQ(SkipLeadingPunctuation(u"-word", style), nullptr);
    EXPECT_EQ(SkipLeadingPunctuation(u"((", style), nullptr);
}

TEST_F(LyricTextsTest, EntrySettingsKeepJustificationAndAlignmentInTheirBits) {
    LyricEntryInfo info;
    // Loading tells whether a record exists. The entry number needs more than 16 bits, so a store
    // that kept only the low half would confuse it with entry 5.
    EXPECT_FALSE(LoadLyricEntryInfo(info, 0x00010005));
    SetLyricJustification(info, 2);
    SetLyricAlignment(info, 3);
    // The two settings share one field: justification in the low byte and alignment from bit 8, so
    // 2 and 3 give 3 * 256 + 2 = 0x0302. Setting one must leave the other's bits alone.
    EXPECT_EQ(info.fields[4], 0x0302);
    EXPECT_EQ(GetLyricJustification(info), 2);
    EXPECT_EQ(GetLyricAlignment(info), 3);
    ASSERT_TRUE(SaveLyricEntryInfo(info, 0x00010005, true));
    ASSERT_TRUE(SaveLyricEntryInfo(info, 7, true));
    // Zero starts the walk, and the entry is set back to zero when the walk ends. Entry 7 was
    // saved last but comes first, since the order is that of entry numbers.
    int32_t entry = 0;
    EXPECT_TRUE(NextLyricEntryInfo(entry));
    EXPECT_EQ(entry, 7);
    EXPECT_TRUE(NextLyricEntryInfo(entry));
    EXPECT_EQ(entry, 0x00010005);
    EXPECT_FALSE(NextLyricEntryInfo(entry));
    EXPECT_EQ(entry, 0);
    ASSERT_TRUE(SaveLyricEntryInfo(LyricEntryInfo(), 7, true)); // empty: deleted
    EXPECT_FALSE(LoadLyricEntryInfo(info, 7));
}

TEST_F(LyricTextsTest, AssignmentsWalkInEntryOrder) {
    const int16_t tag = DetailTag::VerseLyricAssign;
    LyricAssign a;
    // Words 2, 3 and 5 start at -1 and not at zero; the check of word 5 after the clearing below
    // relies on this.
    InitLyricAssignment(a, 0);
    EXPECT_EQ(a.words[2], -1);
    EXPECT_EQ(a.words[3], -1);
    EXPECT_EQ(a.words[5], -1);
    EXPECT_EQ(a.words[0], 0);
    for (int32_t entry : {3, 9})
        for (int k = 0; k < 2; ++k) {
            // Word 0 carries entry * 10 + k, so the values collected by the walk show both the
            // entry and the position: entry 9, second assignment, gives 91.
            a.words[0] = static_cast<int16_t>(entry * 10 + k);
            // One assignment takes two incidents, the second starting at word 5. Both must be
            // saved in this order, so four saves for an entry count as two assignments.
            ASSERT_GE(SaveLyricIncident(a.words, tag, entry, static_cast<int16_t>(0x8000)), 0);
            ASSERT_GE(SaveLyricIncident(a.words + 5, tag, entry, static_cast<int16_t>(0x8000)), 0);
        }
    EXPECT_EQ(CountLyricAssignments(tag, 3), 2);
    std::vector<int> seen;
    int32_t entry = 0;
    int16_t k = 0;
    while (NextLyricAssignment(tag, entry, k)) {
        LyricAssign loaded;
        int16_t pairs = 0;
        ASSERT_TRUE(LoadLyricAssignment(tag, entry, k, loaded, &pairs));
        EXPECT_EQ(pairs, 2);
        seen.push_back(loaded.words[0]);
    }
    EXPECT_EQ(seen, (std::vector<int>{30, 31, 90, 91}));
    // From entry 0 the backward walk begins at the end: the last entry, 9, and its second
    // assignment, index 1.
    entry = 0, k = 0;
    ASSERT_TRUE(PreviousLyricAssignment(tag, entry, k));
    EXPECT_EQ(entry, 9);
    EXPECT_EQ(k, 1);
    // Turns word 5 from -1 to 0. The check reads the second assignment, so clearing only the first
    // would fail.
    ClearEntryAutoOffsets(3);
    LyricAssign cleared;
    ASSERT_TRUE(LoadLyricAssignment(tag, 3, 1, cleared, nullptr));
    EXPECT_EQ(cleared.words[5], 0);
    EXPECT_TRUE(DeleteLyricAssignment(tag, 3, 0));
    EXPECT_EQ(CountLyricAssignments(tag, 3), 1);
}

TEST_F(LyricTextsTest, TheCurrentLyricStartsAsTheFirstVerse) {
    // No current lyric has been saved yet, and loading still succeeds with verse 1.
    CurrentLyricRecord record;
    ASSERT_TRUE(LoadCurrentLyric(record));
    EXPECT_EQ(record.tag, DetailTag::VerseLyricAssign);
    EXPECT_EQ(CurrentLyricNumber(record), 1);
    record.tag = DetailTag::ChorusLyricAssign;
    record.number = 3;
    ASSERT_TRUE(SaveCurrentLyric(record));
    CurrentLyricRecord loaded;
    ASSERT_TRUE(LoadCurrentLyric(loaded));
    EXPECT_EQ(loaded.number, 3);
    // A chorus is a valid kind, so the reset returns its tag as it is.
    EXPECT_EQ(ResetCurrentLyric(loaded), DetailTag::ChorusLyricAssign);
}

TEST_F(LyricTextsTest, OnlyACurrentLyricOfNoKindFallsBackToTheFirstVerse) {
    // The tag stored, the tag expected after the reset, and the number expected with it. The
    // stored number is 3 in each case, so a 1 shows that the fallback replaces the number together
    // with the tag.
    const struct {
        int16_t stored, read, number;
    } cases[] = {{DetailTag::VerseLyricAssign, DetailTag::VerseLyricAssign, 3},
                 {DetailTag::ChorusLyricAssign, DetailTag::ChorusLyricAssign, 3},
                 {DetailTag::SectionLyricAssign, DetailTag::SectionLyricAssign, 3},
                 {DetailTag::ActiveLyric, DetailTag::VerseLyricAssign, 1},
                 {0, DetailTag::VerseLyricAssign, 1}};
    for (const auto& c : cases) {
        ASSERT_TRUE(SaveCurrentLyric(CurrentLyricRecord{c.stored, 3, 2, {}}));
        CurrentLyricRecord loaded;
        ASSERT_TRUE(LoadCurrentLyric(loaded));
        EXPECT_EQ(ResetCurrentLyric(loaded), c.read) << c.stored;
        // Loaded afresh, so the outcome must show in the store's record and not only in the struct
        // that the reset was given.
        ASSERT_TRUE(LoadCurrentLyric(loaded));
        EXPECT_EQ(loaded.tag, c.read) << c.stored;
        EXPECT_EQ(loaded.number, c.number) << c.stored;
    }
}
