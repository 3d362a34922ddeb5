// Exercises: the key names and key-text offsets, titles made from the exercise tree without the remarks in
// parentheses, the articulation choices' patterns, the slurs a pattern puts over an exercise's notes, and the key
// name as a page text that follows the key.

#include "ExerciseSlurs.h"
#include "ProgramFixture.h"

#include "Mensor/Graf/Drvr/Layout/SmartShapes/SmartShapeRecords.h"
#include "Mensor/Nutx/TextBlockRecords.h"
#include "Mensor/Nutx/TextStreams.h"
#include "Scv/OpenSave/ScoreFileWorkers.h"
#include "Scv/Wizards/Exercises.h"
#include "support/Mensor/Graf/Drvr/Layout/PageLayoutDocument.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace exercises_test {

// Returns a std::string, so that EXPECT_EQ compares and prints the characters.
std::string Text(const ScvString& text) {
    return text.GetText();
}

// The program started for its string tables.
class ExerciseTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        ASSERT_TRUE(Start());
    }
};

TEST_F(ExerciseTest, KeysAreNamedByTonicAccidentalAndMode) {
    // The low byte is a signed count of sharps (above zero) or flats (below), and a high byte of 1
    // means minor: 0x01FB is minor with 0xFB = -5, five flats, so B flat minor. A plain negative
    // number is a major key although its high byte is 0xFF.
    const struct {
        int16_t key;
        const char* name;
    } cases[] = {{0, "C Major"},      {-3, "E Flat Major"},      {6, "F Sharp Major"},     {-7, "C Flat Major"},
                 {0x0100, "A Minor"}, {0x0104, "C Sharp Minor"}, {0x01FB, "B Flat Minor"}, {0x0107, "A Sharp Minor"},
                 {8, "unchanged"},    {0x0200, "unchanged"}};
    for (const auto& c : cases) {
        SVExercise exercise;
        // Set beforehand to show that SetKey leaves the name alone when the key has none, as with
        // 8 sharps or a high byte of 2. The key itself is stored even then.
        exercise.keyName = "unchanged";
        exercise.SetKey(c.key);
        EXPECT_EQ(exercise.key, c.key);
        EXPECT_EQ(Text(exercise.keyName), c.name) << c.key;
    }
}

TEST_F(ExerciseTest, TheKeyTextMovesLeftWithEachSharpOrFlat) {
    // From -165 each sharp moves the text 33 to the left and each flat 28: two sharps give -165 -
    // 66 = -231, three flats -165 - 84 = -249. The mode does not count, so 0x0103 gives -264 for
    // its three sharps.
    const std::pair<int16_t, int32_t> cases[] = {{0, -165},  {2, -231},  {7, -396},
                                                 {-1, -193}, {-3, -249}, {0x0103, -264}};
    for (const auto& [key, offset] : cases)
        EXPECT_EQ(SVExercise::KeyTextOffset(key), offset) << key;
}

TEST_F(ExerciseTest, ParenthesesAndWhatTheyHoldAreStripped) {
    // A closed pair goes with its contents, a stray closing parenthesis goes alone, and an opening
    // one that is never closed stays with what follows it. In "a(b)c)d" the pair takes the b and
    // the second ")" is dropped, leaving "acd". The space before a removed pair is kept.
    const std::pair<const char*, const char*> cases[] = {{"Scales (Book 1)", "Scales "},
                                                         {"(a)b(c)d", "bd"},
                                                         {"a)b", "ab"},
                                                         {"x(y", "x(y"},
                                                         {"a(b)c)d", "acd"},
                                                         {"", ""}};
    for (const auto& [in, out] : cases) {
        // A fresh copy for each case, because the function changes its argument in place.
        ScvString text = in;
        StripParentheses(text);
        EXPECT_EQ(Text(text), out) << in;
    }
}

TEST_F(ExerciseTest, ATreeLeafGivesTitleFileKeyAndPattern) {
    SVExerciseTreeList tree;
    // Root() gives a const item. The cast allows a tree to be put together by hand, without a
    // folder on disk, and is allowed because the list itself is not const.
    SVExerciseTreeItem& root = const_cast<SVExerciseTreeItem&>(tree.Root());
    SVExerciseTreeItem& scales = root.AddChild("Scales (Book 1)", "", ExerciseItemFlag::Folder);
    SVExerciseTreeItem& major = scales.AddChild("Major", "", ExerciseItemFlag::Folder);
    // This reference is used after another child is added to the same parent, so AddChild must not
    // move the items it has already handed out.
    const SVExerciseTreeItem& plain = major.AddChild("Two Octaves", "Scales/Major/Two Octaves", 0);
    const SVExerciseTreeItem& minor =
        major.AddChild("Harmonic", "Scales/Major/Harmonic",
                       ExerciseItemFlag::Minor | ExerciseItemFlag::AlternateSet | ExerciseItemFlag::FixedKey);
    SVExercise exercise;
    exercise.FillFromTreeItem(plain);
    // The names from below the root down to the leaf are joined with " - ", without "(Book 1)" and
    // with a single space before the dash. The file name comes from the leaf alone.
    EXPECT_EQ(Text(exercise.titleText), "Scales - Major - Two Octaves");
    EXPECT_EQ(Text(exercise.fileName), "Scales/Major/Two Octaves");
    EXPECT_EQ(exercise.flags, ExerciseFlag::KeyChoosable);
    EXPECT_EQ(exercise.slurPattern, 0);
    EXPECT_EQ(exercise.articulationButton, 1);
    EXPECT_EQ(Text(exercise.keyName), "C Major");

    // Fills the same object again, so the check also shows that nothing of the earlier exercise
    // remains: KeyChoosable is gone and the key has changed.
    exercise.FillFromTreeItem(minor);
    EXPECT_EQ(exercise.flags, ExerciseFlag::Minor | ExerciseFlag::AlternateSet | ExerciseFlag::FixedKey);
    // The alternate set starts on button 2 rather than 1, and choice 2 of that set is pattern 10.
    EXPECT_EQ(exercise.slurPattern, 10);
    EXPECT_EQ(exercise.articulationButton, 2);
    EXPECT_EQ(exercise.key, 0x0100);
    EXPECT_EQ(Text(exercise.keyName), "A Minor");

    SVExercise copy;
    copy.Copy(exercise);
    EXPECT_EQ(Text(copy.titleText), Text(exercise.titleText));
    EXPECT_EQ(copy.key, exercise.key);
}

TEST_F(ExerciseTest, EachArticulationChoiceHasItsPatternInEitherSet) {
    const int32_t plain[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    // Differs from the plain set at choices 2-4 and 7-9 only; choice 8, for example, is pattern 14
    // here and 7 there.
    const int32_t alternate[] = {0, 10, 11, 12, 4, 5, 13, 14, 15, 9};
    for (int choice = 1; choice <= 10; ++choice) {
        EXPECT_EQ(SlurPatternForChoice(choice, false), plain[choice - 1]) << choice;
        EXPECT_EQ(SlurPatternForChoice(choice, true), alternate[choice - 1]) << choice;
    }
    // A choice past the tenth falls back to pattern 0, which puts no slurs.
    EXPECT_EQ(SlurPatternForChoice(11, false), 0);
}

TEST_F(ExerciseTest, TheExercisesFolderBuildsATreeOfFoldersAndExerciseFiles) {
    ScratchFolder folder;
    std::filesystem::create_directories(folder.Path() / "Scales (major)");
    // The files are empty, so all that the tree knows of an exercise has to come from its path.
    // "C" is written before "A" but must be listed after it.
    folder.Write("Scales (major)/C [alt].mus", "");
    folder.Write("Scales (major)/A [minor] [fixed].mus", "");
    folder.Write("Scales (major)/notes.txt", "");
    folder.Write("Study.mus", "");
    SVExerciseTreeList tree;
    tree.Build(Utf8ToUtf16(folder.Path().string()));
    const SVExerciseTreeItem& root = tree.Root();
    EXPECT_EQ(Text(root.name), "ROOT");
    ASSERT_EQ(root.children.size(), 2u);
    const SVExerciseTreeItem& scales = *root.children[0];
    EXPECT_TRUE(scales.IsFolder());
    // Two and not three: "notes.txt" is left out because it is no exercise file.
    ASSERT_EQ(scales.children.size(), 2u);
    EXPECT_EQ(Text(scales.children[0]->name), "A");
    EXPECT_EQ(scales.children[0]->flags, ExerciseItemFlag::Minor | ExerciseItemFlag::FixedKey);
    // The shown name loses the bracketed words, which become flags, but the file name keeps them
    // along with the folder, since it has to lead back to the file. Only the extension is dropped.
    EXPECT_EQ(Text(scales.children[0]->fileName), "Scales (major)/A [minor] [fixed]");
    EXPECT_EQ(Text(scales.children[1]->name), "C");
    EXPECT_EQ(scales.children[1]->flags, ExerciseItemFlag::AlternateSet);
    EXPECT_EQ(Text(root.children[1]->name), "Study");
    SVExercise exercise;
    exercise.FillFromTreeItem(*scales.children[1]);
    EXPECT_EQ(Text(exercise.titleText), "Scales - C");
}

class ExerciseDocumentTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        ASSERT_TRUE(Start());
        ASSERT_GT(NewEmptyDocument(true, true), 0);
        SetUpPageLayoutDocument();
    }
};

TEST_F(ExerciseDocumentTest, APatternSlursTheNotesOfEachGroup) {
    const std::vector<EntrySpec> eighths(8, Note(EIGHTH, {2}));
    const std::vector<EntrySpec> quarters = {Note(QUARTER, {0}), Note(QUARTER, {1}), Note(QUARTER, {2}),
                                             Note(QUARTER, {3})};
    const struct {
        // Patterns differ in how they meet the bar line. Pattern 9 pairs notes from the second one
        // on and runs across it (1.4-2.1), leaving the last note without a partner. Pattern 11
        // starts its threes anew in each measure: eight eighths fall into 3 + 3 + 2, and the next
        // slur is 2.1-2.2.
        int32_t pattern;
        std::vector<EntrySpec> first, second; // none: four quarters
        std::vector<std::string> slurs;
    } cases[] = {
        {7, {}, {}, {"1.1-1.4", "2.1-2.4"}},
        {9, {}, {}, {"1.2-1.3", "1.4-2.1", "2.2-2.3"}},
        {8, {}, {}, {"1.1-1.4", "2.1-2.4"}},
        {1, {}, {}, {"1.1-1.2", "2.1-2.2"}},
        {0, {}, {}, {}},
        {10, {}, {}, {}},
        // A rest ends the slur on the note before it.
        {7, {}, {Note(QUARTER, {0}), Note(QUARTER, {1}), Rest(QUARTER), Note(QUARTER, {3})}, {"1.1-1.4", "2.1-2.2"}},
        // Eighths in threes, the first two slurred.
        {11, eighths, eighths, {"1.1-1.2", "1.4-1.5", "1.7-1.8", "2.1-2.2", "2.4-2.5", "2.7-2.8"}},
        // A half note counts as two positions of the group: it takes positions 1-2 and the next note is 3.
        {5, {Note(HALF, {0}), Note(QUARTER, {1}), Note(QUARTER, {2})}, {}, {"1.1-1.2", "2.1-2.3"}},
    };
    for (const auto& c : cases) {
        // A new document for each case, because SlursOfStaffOne reads back whatever slurs the
        // document holds and would count those of the case before.
        ASSERT_GT(NewEmptyDocument(true, true), 0);
        SetUpPageLayoutDocument();
        ScoreBuilder b;
        b.Measures(2).Staff(1);
        b.Layer(1, 1, 0, c.first.empty() ? quarters : c.first);
        b.Layer(1, 2, 0, c.second.empty() ? quarters : c.second);
        SVExercise exercise;
        exercise.SetPattern(c.pattern);
        exercise.ApplyPattern(1, 2, 1);
        // Compares the whole list, so a slur too many or in another order fails as surely as a
        // missing one.
        EXPECT_EQ(SlursOfStaffOne(2), c.slurs) << "pattern " << c.pattern;
    }
}

TEST_F(ExerciseDocumentTest, TheKeyTextIsAPageTextAtTheKeysOffsetAndFollowsTheKey) {
    ScoreBuilder b;
    b.Measures(1).Staff(1);
    SVExercise exercise;
    exercise.SetKey(-3);
    ASSERT_TRUE(exercise.CreateKeyText(1));
    EXPECT_GT(exercise.keyTextId, 0);
    EXPECT_EQ(exercise.keyTextOffset, -249);
    // Finds the page text by its block number and reads it from the stored records at each call,
    // so it shows where the text really is and not what the exercise's own fields say.
    auto placed = [&] {
        int16_t page = 0, index = -1;
        PageTextAssign text;
        while (text.LoadNext(page, index))
            if (text.block == exercise.keyTextId)
                return std::to_string(page) + ":" + std::to_string(text.xdisp) + "," + std::to_string(text.ydisp);
        return std::string("none");
    };
    EXPECT_EQ(placed(), "1:-249,125");
    RAW_TEXT_STREAM stream;
    stream.LoadBlockText(static_cast<uint16_t>(exercise.keyTextId));
    char buffer[64] = {};
    stream.GetText8(buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer), "E Flat Major");
    // Four sharps give -165 - 4 * 33 = -297. Only the horizontal place changes; the page and the
    // 125 stay as they were.
    exercise.MoveKeyText(4);
    EXPECT_EQ(placed(), "1:-297,125");
    EXPECT_EQ(exercise.keyTextOffset, -297);
}

} // namespace exercises_test
