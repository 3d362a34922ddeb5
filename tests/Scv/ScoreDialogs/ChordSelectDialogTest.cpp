// The chord-suffix select dialog as the chord typing's suffix picker: it starts on the suffix asked for (else the
// first), a key moves the choice, and ":0" after a root or a confirmed unknown suffix takes the chosen suffix.

#include "Scv/ScoreDialogs/Selectors/LibrarySelectDialogs.h"

#include "Mensor/Graf/Drvr/Layout/Chords/ChordAssign.h"
#include "Mensor/Graf/Drvr/Layout/Chords/ChordSpelling.h"
#include "Mensor/Graf/Drvr/Layout/Chords/ChordSuffixes.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/VirtualKeys.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/ScoreDialogs/Selectors/LibraryItemRemoval.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

class ChordSelectDialogTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        for (const auto& [id, text] : {std::pair<int16_t, char>{1, 'm'}, {2, '+'}}) {
            ChordSuffix element;
            element.SetCharacter(static_cast<unsigned char>(text));
            element.font = 1;
            ASSERT_GE(AppendSuffixElement(element, id), 0);
        }
        before_ = SetChordSuffixPicker(PickChordSuffix);
    }
    void TearDown() override {
        WindowCore::SetDialogRobot(nullptr);
        SetChordSuffixPicker(before_);
        ScoreTest::TearDown();
    }
    // The grid dialog answered: moved right `steps` times, then OK (or Cancel for a negative count).
    void Answer(int steps) {
        WindowCore::SetDialogRobot([steps](HWND dialog, int templateId) {
            if (templateId != static_cast<int>(SelectItems::kTemplate))
                return;
            for (int i = 0; i < steps; ++i)
                SendMessageW(dialog, WM_KEYDOWN, VK_RIGHT, 0);
            PostMessageW(dialog, WM_COMMAND, steps < 0 ? IDCANCEL : IDOK, 0);
        });
    }

private:
    ChordSuffixPicker before_ = nullptr;
};

} // namespace

TEST_F(ChordSelectDialogTest, ThePickerStartsOnTheAskedSuffixAndAKeyMovesOn) {
    int16_t suffix = 0;
    Answer(1);
    ASSERT_TRUE(PickChordSuffix(nullptr, suffix));
    EXPECT_EQ(suffix, 2) << "from the first suffix one to the right";
    suffix = 2;
    Answer(0);
    ASSERT_TRUE(PickChordSuffix(nullptr, suffix));
    EXPECT_EQ(suffix, 2);
    Answer(-1);
    EXPECT_FALSE(PickChordSuffix(nullptr, suffix));
}

TEST_F(ChordSelectDialogTest, ColonZeroAfterARootTakesThePickedSuffix) {
    const KeySigInfo key(0);
    ChordAssign chord;
    Answer(1);
    EXPECT_EQ(chord.ParseText(nullptr, "C:0", key, nullptr, nullptr, false), 1);
    EXPECT_NE(chord.showPlay & ChordAssign::kShowSuffix, 0);
    EXPECT_EQ(chord.suffix, 2);
    Answer(-1);
    ChordAssign cancelled;
    cancelled.ParseText(nullptr, "D:0", key, nullptr, nullptr, false);
    EXPECT_EQ(cancelled.showPlay & ChordAssign::kShowSuffix, 0) << "nothing picked: no suffix";
}

namespace {

// The library's upkeep in the dialog: a chord of the second suffix follows it when it moves and when the first
// goes; a suffix in use goes only as the in-use dialog says.
class ChordSuffixUpkeepTest : public ChordSelectDialogTest {
protected:
    void SetUp() override {
        ChordSelectDialogTest::SetUp();
        builder.Measures(1).Staff(1);
        ChordAssign chord;
        chord.suffix = 2;
        ASSERT_GE(chord.Add(1, 1), 0);
    }
    static void Run(std::function<void(HWND)> script) {
        WindowCore::SetDialogRobot([script](HWND dialog, int templateId) {
            if (templateId == static_cast<int>(SelectItems::kTemplate))
                script(dialog);
            else if (templateId == ItemInUseDialog::kTemplate) {
                SendMessageW(dialog, WM_COMMAND, ItemInUseDialog::kRemoveUsages, 0);
                PostMessageW(dialog, WM_COMMAND, IDOK, 0);
            }
        });
        uint16_t number = 1;
        RunChordSelectDialog(nullptr, number, nullptr, true);
    }
    static void Press(HWND dialog, int id) { SendMessageW(dialog, WM_COMMAND, static_cast<WPARAM>(id), 0); }
    static char FirstCharacter(int16_t suffix) {
        ChordSuffix element;
        return LoadSuffixElement(element, suffix, 0) ? static_cast<char>(element.Character()) : '\0';
    }
    static int16_t ChordSuffixOfChord() { return LoadStaffMeasureChords(1, 1).at(0).suffix; }
    ScoreBuilder builder;
};

} // namespace

TEST_F(ChordSuffixUpkeepTest, MoveDuplicateAndRemoveKeepTheChordsOnTheirSuffix) {
    Run([](HWND d) { Press(d, SelectItems::kMoveLater), PostMessageW(d, WM_COMMAND, IDOK, 0); });
    EXPECT_EQ(FirstCharacter(1), '+');
    EXPECT_EQ(FirstCharacter(2), 'm');
    EXPECT_EQ(ChordSuffixOfChord(), 1) << "the chord's suffix moved to 1";
    Run([](HWND d) { Press(d, SelectItems::kDuplicate), PostMessageW(d, WM_COMMAND, IDOK, 0); });
    EXPECT_EQ(FirstCharacter(3), '+') << "a copy of the first under the next number";
    // Suffix 2 (unused) removed: the copy moves down to 2.
    Run([](HWND d) {
        SendMessageW(d, WM_KEYDOWN, VK_RIGHT, 0), Press(d, SelectItems::kRemove),
            PostMessageW(d, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(FirstCharacter(2), '+');
    EXPECT_FALSE(SuffixExists(3));
    // The chord's suffix removed with its usages: the chord shows none.
    Run([](HWND d) { Press(d, SelectItems::kRemove), PostMessageW(d, WM_COMMAND, IDCANCEL, 0); });
    EXPECT_EQ(ChordSuffixOfChord(), 0);
    EXPECT_EQ(FirstCharacter(1), '+') << "the copy moved down";
}
