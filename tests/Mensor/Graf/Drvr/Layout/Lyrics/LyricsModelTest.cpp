// The lyrics model on the entries: separators, the current lyric, assignments with the entry's lyric flag, steps
// along the chain and the renumbering of syllables.
#include "Mensor/Graf/Drvr/Layout/Lyrics/LyricsModel.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/EntryStore.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

namespace {

// Exercises the lyrics model on a small score whose entry numbers are gathered in chain order, so
// the tests can name notes by index. Assignments are added to those entries as lyric number plus
// syllable and then read back by searching, by walking the chain or through the entry's lyric
// flag. Renumbering and stepping work on the same stored assignments, and clamping also depends on
// the verse text the fixture stores. The current lyric is shared state that the chain jumps rely
// on, so they use the verse 1 that is current at the start of a test.
constexpr int16_t kVerse = DetailTag::VerseLyricAssign;

class LyricsModelTest : public ScoreTest {
protected:
    // Leaves six entries: indexes 0 to 3 lie in measure 1, with the rest at index 2, and 4 and 5
    // in measure 2. The tests rely on these indexes, so another note here shifts their expected
    // results.
    void SetUp() override {
        ScoreTest::SetUp();
        builder.Measures(2).Staff(1);
        builder.Layer(1, 1, 0, {Note(QUARTER), Note(QUARTER), Rest(QUARTER), Note(QUARTER)});
        builder.Layer(1, 2, 0, {Note(HALF), Note(HALF)});
        for (int m = 1; m <= 2; ++m) {
            const TGRAF frame = LoadedLayer(1, static_cast<int16_t>(m), 0);
            // The frame is read up to its first invalid entry, which keeps the list to entries
            // that exist, in playing order.
            for (int i = 0; i < frame.GetEntryCount() && frame.GetEntry(i)->IsValid(); ++i)
                entries.push_back(frame.GetEntry(i)->entnum);
        }
        // The hyphen separates as a space does, so this text has five syllables. That count is the
        // upper limit when the renumbering test asks for clamping.
        builder.Text(TextTag::Verse, 1, "one two-three four five");
    }
    // Word 0 holds the lyric number and word 1 the syllable, the same two values that
    // AssignmentLyricNumber and AssignmentSyllable give back.
    static LyricAssign Syllable(int16_t number, int16_t syllable) {
        LyricAssign a;
        a.words[0] = number;
        a.words[1] = syllable;
        return a;
    }
    // Loads the entry anew, so the answer is the stored flag and not a copy held by the test. An
    // entry that can't be loaded counts as unflagged.
    static bool Flagged(int32_t entry) {
        ENTRYREC record;
        return LoadEntry(entry, record) && (record.flags & EntryFlag::Lyrics);
    }
    // Collects the syllables in entry order. Entries without an assignment of this lyric are left
    // out, so the result can be shorter than the entry list and doesn't tell which entry was
    // passed over.
    std::vector<int16_t> Syllables(int16_t number) {
        std::vector<int16_t> out;
        for (int32_t e : entries) {
            LyricAssign a;
            if (FindLyricAssignment(kVerse, e, number, &a) >= 0)
                out.push_back(AssignmentSyllable(a));
        }
        return out;
    }
    ScoreBuilder builder;
    std::vector<int32_t> entries;
};

TEST(LyricSeparators, SpacesHyphensAndSmartUnderscoresSeparate) {
    // These separate even with the smart setting off; the character with code 1 counts along with
    // the blanks and the hyphen.
    for (uint32_t c : {uint32_t{' '}, uint32_t{'\t'}, uint32_t{'\n'}, uint32_t{1}, uint32_t{'-'}})
        EXPECT_TRUE(IsLyricSeparator(c, false)) << c;
    // The underscore is the one character here whose answer depends on the second argument.
    EXPECT_TRUE(IsLyricSeparator('_', true));
    EXPECT_FALSE(IsLyricSeparator('_', false));
    // Non-breaking spaces and hyphens join syllables.
    for (uint32_t c : {uint32_t{0xA0}, uint32_t{0x2011}, uint32_t{'a'}, uint32_t{'^'}})
        EXPECT_FALSE(IsLyricSeparator(c, true)) << c;
}

TEST_F(LyricsModelTest, TheCurrentLyricKeepsItsKind) {
    // The state before anything is chosen: verse 1 at syllable 1.
    EXPECT_EQ(CurrentLyricTag(), kVerse);
    EXPECT_EQ(CurrentLyricNumber(), 1);
    EXPECT_EQ(CurrentSyllable(), 1);
    SetCurrentLyric(2, DetailTag::ChorusLyricAssign);
    EXPECT_EQ(CurrentLyricTag(), DetailTag::ChorusLyricAssign);
    EXPECT_EQ(CurrentLyricTextTag(), TextTag::Chorus);
    EXPECT_EQ(CurrentLyricNumber(), 2);
    // Changing only the kind keeps the number, so chorus 2 becomes section 2.
    SetCurrentLyricTag(DetailTag::SectionLyricAssign);
    EXPECT_EQ(CurrentLyricTextTag(), TextTag::Section);
    EXPECT_EQ(CurrentLyricNumber(), 2);
    SetCurrentLyricNumber(3);
    SetCurrentSyllable(4);
    EXPECT_EQ(CurrentLyricNumber(), 3);
    EXPECT_EQ(CurrentSyllable(), 4);
    EXPECT_EQ(LyricFontSlot(DetailTag::SectionLyricAssign), 11);
    EXPECT_EQ(LyricTextTagOf(DetailTag::ChorusLyricAssign), TextTag::Chorus);
}

// The walk over one tag's assignments: forwards from an entry, its own assignments first, entries without the lyric
// flag passed by; backwards by the previous links; another tag's assignments not met.
TEST_F(LyricsModelTest, TheAssignmentsOfATagAlongTheChain) {
    // Entry 0 carries two verses and entry 1 only a chorus, while entries 2 and 4 carry nothing.
    // The walks below must therefore pass over both a foreign tag and bare entries.
    ASSERT_TRUE(AddLyricAssignment(kVerse, entries[0], Syllable(1, 1)));
    ASSERT_TRUE(AddLyricAssignment(kVerse, entries[0], Syllable(2, 1)));
    ASSERT_TRUE(AddLyricAssignment(DetailTag::ChorusLyricAssign, entries[1], Syllable(1, 1)));
    ASSERT_TRUE(AddLyricAssignment(kVerse, entries[3], Syllable(1, 2)));
    ASSERT_TRUE(AddLyricAssignment(kVerse, entries[5], Syllable(1, 3)));
    // Each find is packed as lyric number times ten plus syllable, so verse 2 at syllable 1 reads
    // 21. The iterator keeps its place between calls, and only the starting entry and the
    // direction are set beforehand.
    const auto walk = [](int32_t from, bool backwards) {
        std::vector<std::pair<int32_t, int16_t>> out;
        LyricEntryIterator it;
        it.entry = from;
        it.backwards = backwards;
        while (NextLyricEntry(it, kVerse))
            out.emplace_back(it.entry, AssignmentLyricNumber(it.record) * 10 + AssignmentSyllable(it.record));
        return out;
    };
    using Found = std::vector<std::pair<int32_t, int16_t>>;
    EXPECT_EQ(walk(entries[0], false), (Found{{entries[0], 11}, {entries[0], 21}, {entries[3], 12}, {entries[5], 13}}));
    EXPECT_EQ(walk(entries[1], false), (Found{{entries[3], 12}, {entries[5], 13}})) << "into the next measure";
    // Going backwards reverses the entries but not the assignments on one entry: entry 0 still
    // gives 11 before 21.
    EXPECT_EQ(walk(entries[4], true), (Found{{entries[3], 12}, {entries[0], 11}, {entries[0], 21}}));
    // Entry number 0 stands for no entry, so the walk ends at once.
    EXPECT_EQ(walk(0, false), Found{});
}

TEST_F(LyricsModelTest, TheLyricFlagFollowsTheAssignmentsOfEveryKind) {
    const int32_t e = entries[0];
    EXPECT_FALSE(HasAnyLyricAssignment(kVerse));
    ASSERT_TRUE(AddLyricAssignment(kVerse, e, Syllable(1, 1)));
    ASSERT_TRUE(AddLyricAssignment(DetailTag::ChorusLyricAssign, e, Syllable(1, 1)));
    EXPECT_TRUE(Flagged(e));
    EXPECT_TRUE(HasAnyLyricAssignment(kVerse));
    // Index 0 is the verse's only assignment on this entry. The chorus still hangs there, so the
    // flag has to survive until the next removal; clearing it here would hide the chorus from
    // walks that pass by unflagged entries.
    ASSERT_TRUE(RemoveLyricAssignment(kVerse, e, 0));
    EXPECT_TRUE(Flagged(e));
    ASSERT_TRUE(RemoveLyricAssignment(DetailTag::ChorusLyricAssign, e, 0));
    EXPECT_FALSE(Flagged(e));
    // No entry has this number, so there is nothing to attach to and the call reports failure.
    EXPECT_FALSE(AddLyricAssignment(kVerse, 99999, Syllable(1, 1)));
}

TEST_F(LyricsModelTest, RenumberingMovesOnlyTheLyricFromTheSyllableOn) {
    for (int16_t s = 1; s <= 4; ++s)
        AddLyricAssignment(kVerse, entries[static_cast<size_t>(s - 1)], Syllable(1, s));
    // A second verse at syllable 3 on the same entry as verse 1's first. It lies within the
    // renumbered syllables, so only the lyric number keeps it from moving.
    AddLyricAssignment(kVerse, entries[0], Syllable(2, 3));
    // From syllable 3 on, 3 and 4 become 4 and 5, while 1 and 2 lie before the start and stay.
    EXPECT_TRUE(RenumberLyricSyllables(kVerse, 1, 3, kRenumberUp, false));
    EXPECT_EQ(Syllables(1), (std::vector<int16_t>{1, 2, 4, 5}));
    EXPECT_EQ(Syllables(2), (std::vector<int16_t>{3}));
    // Clamped to the lyric's five syllables, and never below 1.
    EXPECT_TRUE(RenumberLyricSyllables(kVerse, 1, 4, kRenumberUp, true));
    // The 4 moves up to 5, but the 5 is already at the text's last syllable and stays, so two
    // notes now share a number.
    EXPECT_EQ(Syllables(1), (std::vector<int16_t>{1, 2, 5, 5}));
    EXPECT_TRUE(RenumberLyricSyllables(kVerse, 1, 1, kRenumberDown, true));
    // Moving down from syllable 1 turns 2 into 1 and both 5s into 4, while the 1 is held at the
    // lower limit.
    EXPECT_EQ(Syllables(1), (std::vector<int16_t>{1, 1, 4, 4}));
    // Verse 7 has no assignments, so nothing changes and the result is false.
    EXPECT_FALSE(RenumberLyricSyllables(kVerse, 7, 1, kRenumberUp, false));
}

TEST_F(LyricsModelTest, StepsFollowTheChainAcrossMeasuresRestsIncluded) {
    // The position is updated by the steps along with the returned entry, so its measure has to
    // follow when a step crosses a barline.
    LyricPosition at{1, 1, 0};
    EXPECT_EQ(StepLyricEntry(at, 1, entries[1]), entries[2]);
    EXPECT_EQ(at.measure, 1);
    EXPECT_EQ(StepLyricEntry(at, 1, entries[3]), entries[4]);
    EXPECT_EQ(at.measure, 2);
    EXPECT_EQ(StepLyricEntry(at, -1, entries[4]), entries[3]);
    EXPECT_EQ(at.measure, 1);
    // Before the first entry there is nothing to step to, and 0 is returned.
    EXPECT_EQ(StepLyricEntry(at, -1, entries[0]), 0);
    // The jumps to the current lyric's last and first syllables.
    AddLyricAssignment(kVerse, entries[1], Syllable(1, 1));
    AddLyricAssignment(kVerse, entries[4], Syllable(1, 5));
    at = LyricPosition{1, 1, 0};
    // A step of 2 isn't two entries ahead, which would be entry 2: it goes straight to the note
    // with the highest assigned syllable. Likewise -2 below goes to the first assigned one,
    // wherever the step starts.
    EXPECT_EQ(StepLyricEntry(at, 2, entries[0]), entries[4]);
    EXPECT_EQ(at.measure, 2);
    EXPECT_EQ(StepLyricEntry(at, -2, entries[5]), entries[1]);
    EXPECT_EQ(at.measure, 1);
}

} // namespace
