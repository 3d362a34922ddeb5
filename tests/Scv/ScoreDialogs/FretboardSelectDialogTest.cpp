// The fretboard select dialog reached from a chord: the chord's fretboard chosen among its group's in one undo step;
// moving, duplicating and removing fretboards with the chords and chord metatools that use them; appending the
// fretboards of another suffix through the chord-suffix dialog's fretboard form, whose button shows a group's
// fretboards in the display form that takes no clicks.

#include "Scv/ScoreDialogs/Selectors/FretboardSelectDialog.h"

#include "Dialogs/ProgramDialogTest.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Chords/ChordAssign.h"
#include "Mensor/Graf/Drvr/Layout/Chords/ChordSuffixes.h"
#include "Mensor/Graf/Drvr/Layout/Chords/Fretboards.h"
#include "Mensor/Graf/Drvr/Layout/Metatools/Metatools.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/UserInterface.h"
#include "Platform/Win32/VirtualKeys.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "support/Mensor/ScoreBuilder.h"
#include "support/RecordingUiService.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kFretboards = static_cast<int>(FretboardSelect::kTemplate);
constexpr int kSuffixes = static_cast<int>(SelectItems::kTemplate);

class FretboardSelectDialogTest : public ScriptedDialogTest<ScoreTest> {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        builder.Measures(1).Staff(1);
        ui = &ResetRecordingUiService();
        for (const int16_t suffix : {1, 2}) {
            ChordSuffix element;
            element.SetCharacter(suffix == 1 ? 'm' : '7');
            element.font = 1;
            ASSERT_GE(AppendSuffixElement(element, suffix), 0);
        }
        // Suffix 1: three fretboards named a, b, c; suffix 2: one named z.
        for (int n = 0; n < 3; ++n)
            AddItem(1, n, static_cast<char16_t>(u'a' + n));
        AddItem(2, 0, u'z');
        for (int n = 0; n < 3; ++n) {
            ChordAssign chord;
            chord.suffix = 1;
            chord.horzEdu = n * 256;
            chord.SetFretboardIndex(n);
            ASSERT_GE(chord.Add(1, 1), 0);
        }
    }
    static void AddItem(int16_t group, int n, char16_t name) {
        FretItem item;
        item.SetName(std::u16string(1, name).c_str());
        item.Diagram(0).AddCell(1, n + 1, 0, SVFretCell::kDot);
        ASSERT_TRUE(item.SaveAs(group, static_cast<int16_t>(n), true));
    }
    static void Command(HWND window, int id) { SendMessageW(window, WM_COMMAND, static_cast<WPARAM>(id), 0); }
    static void Key(HWND window, WPARAM key) { SendMessageW(window, WM_KEYDOWN, key, 0); }
    static void Ok(HWND window) { PostMessageW(window, WM_COMMAND, IDOK, 0); }
    static std::u16string Names(uint16_t group) {
        std::u16string names;
        for (int n = 0; n < CountFretGroupItems(group); ++n) {
            FretItem item;
            item.Load(static_cast<int16_t>(group), static_cast<int16_t>(n), false);
            names += item.record.name[0];
        }
        return names;
    }
    static std::vector<int> ChordIndices() {
        std::vector<int> indices;
        for (const ChordAssign& chord : LoadStaffMeasureChords(1, 1))
            indices.push_back(chord.FretboardIndex());
        return indices;
    }
    static int32_t LastCaption() {
        DocUndoInfo info;
        return GetUndoStepInfo(GetLastUndoStepNumber(), info) ? info.header.type : 0;
    }

    ScoreBuilder builder;
    RecordingUiService* ui = nullptr;
};

} // namespace

TEST_F(FretboardSelectDialogTest, TheChordTakesTheChosenFretboardInOneStep) {
    const uint32_t steps = GetLastUndoStepNumber();
    Script({{kFretboards, [](HWND d) { Key(d, VK_RIGHT), Ok(d); }}});
    ASSERT_TRUE(ChooseChordFretboard(nullptr, 1, 1, 0));
    EXPECT_EQ(ChordIndices(), (std::vector<int>{1, 1, 2})) << "from its own fretboard one to the right";
    EXPECT_EQ(GetLastUndoStepNumber(), steps + 1);
    EXPECT_EQ(LastCaption(), LibraryString::ChooseFretboardCaption);
    Script({});
    EXPECT_FALSE(ChooseChordFretboard(nullptr, 1, 1, 2)) << "cancelled";
    EXPECT_EQ(ChordIndices(), (std::vector<int>{1, 1, 2}));
}

TEST_F(FretboardSelectDialogTest, MovingAFretboardTakesItsChordsAndMetatoolsAlong) {
    ChordAssign metatool;
    metatool.suffix = 1;
    metatool.SetFretboardIndex(0);
    ASSERT_TRUE(METACHORD(metatool).Save('C'));
    const uint32_t steps = GetLastUndoStepNumber();
    // The chord of fretboard a: a moves one later, and OK keeps it the chord's.
    Script({{kFretboards, [](HWND d) { Command(d, SelectItems::kMoveLater), Ok(d); }}});
    ASSERT_TRUE(ChooseChordFretboard(nullptr, 1, 1, 0));
    EXPECT_EQ(Names(1), u"bac");
    EXPECT_EQ(ChordIndices(), (std::vector<int>{1, 0, 2})) << "every chord keeps its diagram";
    METACHORD loaded;
    ASSERT_TRUE(loaded.Load('C'));
    EXPECT_EQ(loaded.chord.FretboardIndex(), 1);
    EXPECT_EQ(GetLastUndoStepNumber(), steps + 2) << "the move, then the choice";
    // The first fretboard cannot move earlier: nothing changes.
    Script({{kFretboards, [](HWND d) { Key(d, VK_HOME), Command(d, SelectItems::kMoveEarlier), Ok(d); }}});
    ASSERT_TRUE(ChooseChordFretboard(nullptr, 1, 1, 0));
    EXPECT_EQ(Names(1), u"bac");
}

TEST_F(FretboardSelectDialogTest, DuplicateAppendsACopyAndRemoveAsksForAFretboardInUse) {
    Script({{kFretboards, [](HWND d) { Command(d, SelectItems::kDuplicate), Ok(d); }}});
    ASSERT_TRUE(ChooseChordFretboard(nullptr, 1, 1, 1));
    EXPECT_EQ(Names(1), u"abcb");
    EXPECT_EQ(ChordIndices(), (std::vector<int>{0, 3, 2})) << "the copy is the choice";
    // The copy (used by the second chord now) removed: the question answered no keeps it, yes removes it.
    ChordAssign chord;
    chord.suffix = 1;
    for (const int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer);
        ui->answers = {answer};
        ui->messages.clear();
        Script({{kFretboards, [](HWND d) { Key(d, VK_END), Command(d, SelectItems::kRemove), Ok(d); }}});
        uint16_t number = 1;
        RunFretboardSelectDialog(nullptr, FretboardSelect::kChooseTitle, number, nullptr, true, &chord, 0);
        EXPECT_EQ(ui->messages.size(), 1u);
        EXPECT_EQ(Names(1), answer == IDNO ? u"abcb" : u"abc");
    }
    EXPECT_EQ(ChordIndices(), (std::vector<int>{0, 0, 2})) << "the chord of a removed fretboard takes the first";
}

TEST_F(FretboardSelectDialogTest, AppendTakesCopiesOfTheFretboardsOfTheSuffixChosenInTheFretboardForm) {
    // The suffix dialog's fretboard form lists the suffixes with fretboards (1 and 2; the groups of chords without a
    // suffix hold none); one to the right is suffix 2.
    bool edited = false;
    Script({{kFretboards, [](HWND d) { Command(d, FretboardSelect::kAppend), Ok(d); }},
            {kSuffixes, [](HWND d) { Key(d, VK_RIGHT), Ok(d); }}});
    ChordAssign chord;
    chord.suffix = 1;
    uint16_t number = 1;
    ASSERT_TRUE(RunFretboardSelectDialog(nullptr, FretboardSelect::kChooseTitle, number, &edited, true, &chord, 0));
    EXPECT_TRUE(edited);
    EXPECT_EQ(Names(1), u"abcz");
    EXPECT_EQ(Names(2), u"z") << "the other suffix keeps its own";
    EXPECT_EQ(LastCaption(), LibraryString::AppendFretGroupCaption);
    // Cancelled: nothing appended.
    Script({{kFretboards, [](HWND d) { Command(d, FretboardSelect::kAppend), Ok(d); }}});
    ASSERT_TRUE(RunFretboardSelectDialog(nullptr, FretboardSelect::kChooseTitle, number, &edited, true, &chord, 0));
    EXPECT_EQ(Names(1), u"abcz");
}

TEST_F(FretboardSelectDialogTest, TheFretboardFormListsGroupsWithFretboardsAndShowsThemWithoutChoosing) {
    // The group of uppercase chords without a suffix gets a fretboard: it comes first.
    AddItem(ChordAssign::kUppercaseGroup, 0, u'u');
    ChordAssign chord;
    chord.suffix = 1;
    uint16_t suffix = 0;
    Script({{kSuffixes, [](HWND d) { Ok(d); }}});
    ASSERT_TRUE(RunChordSuffixForFretboard(nullptr, suffix, nullptr, chord, 0, true));
    EXPECT_EQ(suffix, ChordAssign::kUppercaseGroup);
    Script({{kSuffixes, [](HWND d) { Key(d, VK_END), Ok(d); }}});
    ASSERT_TRUE(RunChordSuffixForFretboard(nullptr, suffix, nullptr, chord, 0, true));
    EXPECT_EQ(suffix, 2);
    // Its fretboards button opens the display form of the highlighted group: a key moves nothing there, and it
    // closes with its one button.
    uint16_t shown = 0;
    bool cancelShown = true;
    Script({{kSuffixes,
             [](HWND d) {
                 EXPECT_TRUE(IsDlgItemEnabled(d, SelectItems::kEdit));
                 Command(d, SelectItems::kEdit), Ok(d);
             }},
            {kFretboards, [&](HWND d) {
                 cancelShown = GetDlgItem(d, IDCANCEL) != nullptr;
                 Key(d, VK_RIGHT);
                 shown = static_cast<uint16_t>(IsDlgItemEnabled(d, IDOK) ? 1 : 0);
                 Ok(d);
             }}});
    ASSERT_TRUE(RunChordSuffixForFretboard(nullptr, suffix, nullptr, chord, 0, true));
    EXPECT_FALSE(cancelShown);
    EXPECT_EQ(shown, 1) << "Close is enabled without a choice";
    uint16_t number = 2;
    Script({{kFretboards, [](HWND d) { Key(d, VK_RIGHT), Ok(d); }}});
    ASSERT_TRUE(RunFretboardSelectDialog(nullptr, FretboardSelect::kShowTitle, number, nullptr, true, &chord, 0));
    EXPECT_EQ(number, 2) << "the display form keeps its item";
}
