// The lyric hyphens and word extensions that the updater keeps as smart shapes: made where the lyric text asks for
// them, kept when they are still wanted, deleted when they are not.
#include "Mensor/Graf/Drvr/Layout/Lyrics/LyricShapeUpdater.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Records/BaselineRecords.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Lyrics/LyricLines.h"
#include "Mensor/Graf/Drvr/Layout/Lyrics/LyricsModel.h"
#include "Mensor/Graf/Drvr/Layout/SmartShapes/SmartShapeRecords.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>
#include <string>

namespace {

constexpr int16_t kUpdaterVerse = DetailTag::VerseLyricAssign;

class LyricShapeUpdaterTest : public ScoreTest {
protected:
    // Six entries in two measures; syllables of verse 1 on the entries named (by index), in order.
    void Score(const char* text, std::vector<EntrySpec> first, std::vector<EntrySpec> second,
               std::initializer_list<int> syllableEntries) {
        builder.Measures(2).Staff(1);
        builder.Layer(1, 1, 0, first);
        builder.Layer(1, 2, 0, second);
        for (int16_t m = 1; m <= 2; ++m) {
            const TGRAF frame = LoadedLayer(1, m, 0);
            for (int i = 0; i < frame.GetEntryCount() && frame.GetEntry(i)->IsValid(); ++i)
                entries.push_back(frame.GetEntry(i)->entnum);
        }
        builder.Text(TextTag::Verse, 1, text);
        int16_t syllable = 1;
        for (int at : syllableEntries) {
            LyricAssign a;
            a.words[0] = 1;
            a.words[1] = syllable++;
            ASSERT_TRUE(AddLyricAssignment(kUpdaterVerse, entries[static_cast<size_t>(at)], a));
        }
    }
    // Each lyric shape as "H from-to" or "E from-to" in entry indexes (an end number -2 marks a one-entry end).
    std::string Shapes() {
        std::string out;
        for (int16_t id = 0; SmartShape::GetNextId(id);) {
            SmartShape s;
            if (!s.Load(id) || !s.IsLyricType())
                continue;
            const auto index = [&](int32_t e) {
                return std::to_string(std::find(entries.begin(), entries.end(), e) - entries.begin());
            };
            out += (s.shapeType == SmartShapeType::LyricHyphen ? "H" : "E") + index(s.startTerm.entryOrPos) + "-" +
                   index(s.endTerm.entryOrPos) + (s.endLyricNumber == -2 ? "*" : "") + " ";
        }
        return out;
    }
    static void CloseWithBackwardRepeat(int16_t measure) {
        MSPEC spec(measure);
        spec.SetBackwardRepeat(true);
        ASSERT_TRUE(spec.Save());
    }
    static std::vector<EntrySpec> Quarters(int n) {
        return std::vector<EntrySpec>(static_cast<size_t>(n), Note(QUARTER));
    }
    ScoreBuilder builder;
    std::vector<int32_t> entries;
};

TEST_F(LyricShapeUpdaterTest, AWordGetsItsHyphenAndAnotherRunKeepsIt) {
    Score("hap-py day", Quarters(4), Quarters(4), {0, 1, 2});
    EXPECT_TRUE(UpdateLyricsAfterEdit(true, true, 0, false));
    // The hyphen of "hap-py"; "py" and "day" end their words on the next note or at their own note.
    EXPECT_EQ(Shapes(), "H0-1 E1-1* E2-7 ");
    int16_t first = 0;
    SmartShape::GetNextId(first);
    EXPECT_FALSE(UpdateLyricsAfterEdit(true, true, 0, false)) << "everything is still wanted";
    int16_t again = 0;
    SmartShape::GetNextId(again);
    EXPECT_EQ(again, first);
    // The extension flags the syllable it starts from.
    LyricAssign a;
    ASSERT_GE(FindLyricAssignment(kUpdaterVerse, entries[2], 1, &a), 0);
    EXPECT_EQ(a.words[kWordExtensionWord], 1);
}

TEST_F(LyricShapeUpdaterTest, AnExtensionRunsToTheLastNoteBeforeTheNextSyllableOrARest) {
    Score("sing on", Quarters(4), {Note(QUARTER), Rest(QUARTER), Note(QUARTER), Note(QUARTER)}, {0, 6});
    UpdateLyricsAfterEdit(true, true, 0, true);
    EXPECT_EQ(Shapes(), "E0-4 E6-7 ");
}

TEST_F(LyricShapeUpdaterTest, AFrameSavedByAnEditThatAsksForItPlacesTheShapesAgain) {
    Score("sing on", Quarters(4), Quarters(4), {0, 6});
    UpdateLyricsAfterEdit(true, true, 0, true);
    ASSERT_EQ(Shapes(), "E0-5 E6-7 ");
    TGRAF frame = LoadedLayer(1, 2, 0);
    TENTRY& first = *frame.GetEntry(0);
    first.ef = EntryFlag::Valid | EntryFlag::FloatingRest;
    first.numNotes = 0;
    frame.SaveFrame(1, 2, 0, nullptr, 0, false, false, 0);
    EXPECT_EQ(Shapes(), "E0-5 E6-7 ") << "a save that does not ask leaves them";
    frame = LoadedLayer(1, 2, 0);
    frame.GetEntry(1)->ef = EntryFlag::Valid | EntryFlag::FloatingRest;
    frame.GetEntry(1)->numNotes = 0;
    frame.SaveFrame(1, 2, 0, nullptr, 0, false, true, 0);
    // The extension of "sing" is made again to end before the rests.
    EXPECT_EQ(Shapes(), "E6-7 E0-3 ");
}

TEST_F(LyricShapeUpdaterTest, UnderscoresAloneAskForExtensionsWhenTheOptionSaysSo) {
    Score("long_ word", Quarters(4), Quarters(4), {0, 3});
    GetDocOptions().underscoreExtensionsOnly = true;
    UpdateLyricsAfterEdit(true, true, 0, true);
    EXPECT_EQ(Shapes(), "E0-2 ");
    bool extensions = false, hyphens = true;
    CheckLyricShapes(extensions, hyphens, false);
    EXPECT_TRUE(extensions);
    EXPECT_FALSE(hyphens);
}

TEST_F(LyricShapeUpdaterTest, ShapesGoWithTheOptionsOrTheLastAssignment) {
    Score("hap-py", Quarters(4), Quarters(4), {0, 1});
    UpdateLyricsAfterEdit(true, true, 0, true);
    ASSERT_NE(Shapes(), "");
    GetDocOptions().smartHyphens = false;
    EXPECT_TRUE(UpdateLyricsAfterEdit(false, true, 0, true));
    EXPECT_EQ(Shapes().find('H'), std::string::npos);
    GetDocOptions().smartHyphens = true;
    RemoveLyricAssignment(kUpdaterVerse, entries[0], 0);
    RemoveLyricAssignment(kUpdaterVerse, entries[1], 0);
    EXPECT_TRUE(UpdateLyricsAfterEdit(true, true, 0, true));
    EXPECT_EQ(Shapes(), "");
    // Without the preference nothing runs unless forced.
    SetLyricAutoUpdate(false);
    EXPECT_FALSE(UpdateLyricsAfterEdit(true, true, 0, false));
}

TEST_F(LyricShapeUpdaterTest, ASyllableWhoseExtensionGoesCarriesNoneAndOneReMadeKeepsIt) {
    Score("sing on", Quarters(4), Quarters(4), {0, 6});
    UpdateLyricsAfterEdit(true, true, 0, true);
    ASSERT_EQ(Shapes(), "E0-5 E6-7 ");
    const auto flag = [&] {
        LyricAssign a;
        EXPECT_GE(FindLyricAssignment(kUpdaterVerse, entries[0], 1, &a), 0);
        return a.words[kWordExtensionWord];
    };
    ASSERT_EQ(flag(), 1);
    // A rest cuts the extension short: it is made again and its syllable still carries it.
    TGRAF frame = LoadedLayer(1, 1, 0);
    frame.GetEntry(3)->ef = EntryFlag::Valid | EntryFlag::FloatingRest;
    frame.GetEntry(3)->numNotes = 0;
    frame.SaveFrame(1, 1, 0, nullptr, 0, false, false, 0);
    UpdateLyricsAfterEdit(true, true, 0, true);
    ASSERT_EQ(Shapes(), "E6-7 E0-2 ");
    EXPECT_EQ(flag(), 1);
    // A hyphen after the syllable takes the extension's place.
    builder.Text(TextTag::Verse, 1, "sing- on");
    UpdateLyricsAfterEdit(true, true, 0, true);
    EXPECT_EQ(Shapes(), "E6-7 H0-6 ");
    EXPECT_EQ(flag(), 0) << "the syllable no longer carries an extension";
}

TEST_F(LyricShapeUpdaterTest, TheDocumentsLastEntryEndsAnExtensionEvenAsAGraceNote) {
    std::vector<EntrySpec> second = Quarters(3);
    second.push_back(Note(QUARTER, {0}, EntryFlag::Grace));
    Score("long", Quarters(4), second, {0});
    UpdateLyricsAfterEdit(true, true, 0, true);
    EXPECT_EQ(Shapes(), "E0-7 ");
}

TEST_F(LyricShapeUpdaterTest, AGraceNoteInsideTheRunNeverEndsIt) {
    std::vector<EntrySpec> second = Quarters(2);
    second.push_back(Note(QUARTER, {0}, EntryFlag::Grace));
    second.push_back(Rest(QUARTER));
    Score("long", Quarters(4), second, {0});
    UpdateLyricsAfterEdit(true, true, 0, true);
    EXPECT_EQ(Shapes(), "E0-5 ");
}

// The music goes back at a backward repeat: an extension ends on the last note before it, even a grace note.
TEST_F(LyricShapeUpdaterTest, AnExtensionEndsAtTheMeasureThatClosesWithABackwardRepeat) {
    std::vector<EntrySpec> first = Quarters(3);
    first.push_back(Note(QUARTER, {0}, EntryFlag::Grace));
    Score("long", first, Quarters(4), {0});
    CloseWithBackwardRepeat(1);
    UpdateLyricsAfterEdit(true, true, 0, true);
    EXPECT_EQ(Shapes(), "E0-3 ");
}

// A syllable on the last note before a backward repeat keeps its extension on that note.
TEST_F(LyricShapeUpdaterTest, ASyllableOnTheLastNoteBeforeABackwardRepeatExtendsNoFurther) {
    Score("a long", Quarters(4), Quarters(4), {0, 3});
    CloseWithBackwardRepeat(1);
    UpdateLyricsAfterEdit(true, true, 0, true);
    EXPECT_EQ(Shapes(), "E0-2 E3-3* ");
}

// A word may go on in another kind of lyric standing on the same line at the same height: the hyphen ends on that
// syllable; raised by hand it stands on another line and the hyphen goes. Without a baseline of its own the chorus
// stands under the verse line, so only the chorus's record puts it on the verse line.
TEST_F(LyricShapeUpdaterTest, AHyphenEndsOnASyllableOfAnotherKindOnTheSameLine) {
    Score("hap-", Quarters(4), Quarters(4), {0});
    builder.Text(TextTag::Chorus, 1, "py");
    LyricAssign a;
    a.words[0] = 1;
    a.words[1] = 1;
    ASSERT_TRUE(AddLyricAssignment(DetailTag::ChorusLyricAssign, entries[1], a));
    UpdateLyricsAfterEdit(false, true, 0, true);
    EXPECT_EQ(Shapes(), "") << "the chorus on its own line";
    BaselineRecord line;
    line.offset = kDefaultLyricBaseline;
    ASSERT_TRUE(SaveLyricBaseline(line, BaselineType::Chorus, 0, 0, 1, false));
    UpdateLyricsAfterEdit(false, true, 0, true);
    EXPECT_EQ(Shapes(), "H0-1 ");
    int16_t id = 0;
    ASSERT_TRUE(SmartShape::GetNextId(id));
    SmartShape hyphen;
    ASSERT_TRUE(hyphen.Load(id));
    EXPECT_EQ(hyphen.endLyricTag, DetailTag::ChorusLyricAssign) << "the end names the chorus syllable";
    a.vertOff() = 12;
    ASSERT_TRUE(SaveLyricAssignment(DetailTag::ChorusLyricAssign, entries[1], 0, a));
    UpdateLyricsAfterEdit(false, true, 0, true);
    EXPECT_EQ(Shapes(), "");
}

// A word extension whose start names no lyric (-1) is the user's: every run keeps it and makes the lyric's own.
TEST_F(LyricShapeUpdaterTest, AWordExtensionWithoutALyricAtItsStartIsKept) {
    Score("long", Quarters(4), Quarters(4), {0});
    const SmartShapeLyricPos from{1, 1, entries[2], -1, kUpdaterVerse, 0};
    const SmartShapeLyricPos to{1, 1, entries[3], 0, 0, 0};
    ASSERT_GT(SmartShape::CreateWordExtension(from, to, 0), 0);
    UpdateLyricsAfterEdit(true, true, 0, true);
    EXPECT_EQ(Shapes(), "E2-3 E0-7 ");
    UpdateLyricsAfterEdit(true, true, 0, true);
    EXPECT_EQ(Shapes(), "E2-3 E0-7 ") << "kept again, nothing made twice";
}

TEST_F(LyricShapeUpdaterTest, AnAssignmentPastTheTextsLastSyllableTakesNoShape) {
    Score("sing", Quarters(4), Quarters(4), {0, 6});
    UpdateLyricsAfterEdit(true, true, 0, true);
    EXPECT_EQ(Shapes(), "E0-5 ");
}

} // namespace
