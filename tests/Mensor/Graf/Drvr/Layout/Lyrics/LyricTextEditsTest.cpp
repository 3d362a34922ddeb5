// A lyric's assignments following the edits of its text: removed syllables' assignments go and later ones move
// down, inserted syllables move later ones up, as the two lyric settings ask.
#include "Mensor/Graf/Drvr/Layout/Lyrics/LyricTextEdits.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Lyrics/LyricsModel.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int16_t kEditedVerse = DetailTag::VerseLyricAssign;

class LyricTextEditsTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        builder.Measures(2).Staff(1);
        builder.Layer(1, 1, 0, {Note(QUARTER), Note(QUARTER), Note(QUARTER), Note(QUARTER)});
        builder.Layer(1, 2, 0, {Note(QUARTER), Note(QUARTER), Note(QUARTER), Note(QUARTER)});
        for (int16_t m = 1; m <= 2; ++m) {
            const TGRAF frame = LoadedLayer(1, m, 0);
            for (int i = 0; i < frame.GetEntryCount() && frame.GetEntry(i)->IsValid(); ++i)
                entries.push_back(frame.GetEntry(i)->entnum);
        }
    }
    // Syllables 1-6 on the first six notes.
    void AssignSix() {
        for (int16_t s = 1; s <= 6; ++s) {
            LyricAssign a;
            a.words[0] = 1;
            a.words[1] = s;
            ASSERT_TRUE(AddLyricAssignment(kEditedVerse, entries[static_cast<size_t>(s - 1)], a));
        }
    }
    std::string Syllables() {
        std::string out;
        for (int32_t e : entries) {
            LyricAssign a;
            out += out.empty() ? "" : " ";
            out += FindLyricAssignment(kEditedVerse, e, 1, &a) >= 0 ? std::to_string(AssignmentSyllable(a)) : "-";
        }
        return out;
    }
    ScoreBuilder builder;
    std::vector<int32_t> entries;
};

TEST(LyricSyllableCuts, SyllablesKeepTheirSeparatorsOrLoseTheHyphenPart) {
    const std::u16string text = u"Sing-ing  all day_ long";
    EXPECT_EQ(CutLyricSyllables(text, true, false),
              (std::vector<std::u16string>{u"Sing-", u"ing", u"all", u"day_", u"long"}));
    EXPECT_EQ(CutLyricSyllables(text, true, true),
              (std::vector<std::u16string>{u"Sing", u"ing", u"all", u"day_", u"long"}));
    EXPECT_TRUE(CutLyricSyllables(u"  ", true, false).empty());
}

TEST(LyricSyllableCuts, EachCutTakesOneSyllableFromTheFront) {
    struct Case {
        std::u16string_view text;
        bool smart, dropHyphenPart;
        std::u16string_view syllable, rest;
    };
    const Case cases[] = {
        {u"  Sing-ing all", true, false, u"Sing-", u"ing all"}, {u"Sing-ing all", true, true, u"Sing", u"ing all"},
        {u"day_ long", true, false, u"day_", u"long"},          {u"day_ long", false, false, u"day_", u"long"},
        {u"day_long", false, false, u"day_long", u""},          {u"last -  ", true, false, u"last -", u""},
    };
    for (const Case& c : cases) {
        std::u16string_view text = c.text;
        std::u16string syllable;
        ASSERT_TRUE(CutNextSyllable(text, c.smart, c.dropHyphenPart, syllable));
        EXPECT_EQ(syllable, c.syllable);
        EXPECT_EQ(text, c.rest);
    }
    std::u16string_view blank = u"  - ";
    std::u16string syllable = u"kept";
    EXPECT_FALSE(CutNextSyllable(blank, true, false, syllable));
    EXPECT_EQ(syllable, u"kept") << "nothing is cut from a text without a syllable";
}

TEST_F(LyricTextEditsTest, EditsRenumberTheAssignmentsAsTheSettingsAsk) {
    struct Case {
        const char* name;
        const char16_t* before;
        const char16_t* after;
        bool shiftOnDelete, shiftOnInsert;
        const char* syllables;
    };
    const Case cases[] = {
        // The word of syllables 3 and 4 deleted: their assignments go, the later ones move down by two.
        {"delete a word", u"a b cc-dd e f", u"a b e f", false, true, "1 2 - - 3 4 - -"},
        // With the setting on, the numbers stay (the later syllables show two notes to the left).
        {"delete, shifting", u"a b cc-dd e f", u"a b e f", true, true, "1 2 3 4 5 6 - -"},
        // Two syllables inserted before syllable 3 with the insert setting off: 3 and later move up by two.
        {"insert", u"a b c d e f", u"a b x y c d e f", false, false, "1 2 5 6 7 8 - -"},
        {"insert, default", u"a b c d e f", u"a b x y c d e f", false, true, "1 2 3 4 5 6 - -"},
        // The last syllables removed one by one.
        {"cut the end", u"a b c d e f", u"a b c d", false, true, "1 2 3 4 - - - -"},
        // A changed syllable renumbers nothing.
        {"same count", u"a b c d e f", u"a b z d e f", false, false, "1 2 3 4 5 6 - -"},
    };
    for (const Case& c : cases) {
        for (int32_t e : entries)
            while (RemoveLyricAssignment(kEditedVerse, e, 0)) {
            }
        AssignSix();
        AdjustAssignmentsToTextEdit(kEditedVerse, 1, c.before, c.after, c.shiftOnDelete, c.shiftOnInsert, true);
        EXPECT_EQ(Syllables(), c.syllables) << c.name;
    }
}

} // namespace
