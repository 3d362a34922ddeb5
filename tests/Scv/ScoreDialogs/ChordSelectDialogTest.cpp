// The chord-suffix select dialog as the chord typing's suffix picker: it starts on the suffix asked for (else the
// first), a key moves the choice, and ":0" after a root or a confirmed unknown suffix takes the chosen suffix.

#include "Scv/ScoreDialogs/LibrarySelectDialogs.h"

#include "Mensor/Graf/Drvr/Layout/Chords/ChordAssign.h"
#include "Mensor/Graf/Drvr/Layout/Chords/ChordSpelling.h"
#include "Mensor/Graf/Drvr/Layout/Chords/ChordSuffixes.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/VirtualKeys.h"
#include "Platform/Win32/WinMessages.h"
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
