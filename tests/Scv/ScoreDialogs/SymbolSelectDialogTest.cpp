// The symbol dialog over the select-item grid: the zoom range a font size allows, the characters listed for an
// 8-bit and a Unicode face, the grid's size, selection by click, keys and double click, and what OK and Cancel give.

#include "Scv/ScoreDialogs/Selectors/SymbolSelectDialog.h"

#include "Dialogs/ProgramDialogTest.h"
#include "Mensor/Nutx/TextFontNames.h"
#include "Mensor/Output/FontNames.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/VirtualKeys.h"
#include "Platform/Win32/WinMessages.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// Runs the symbol dialog with a robot that plays the user, and reads the grid through the dialog
// object while the window is open. SetUp puts two faces in the font table, and the first number of
// each MENSORFONT picks one of them. Some tests build the dialog themselves to see its rows,
// columns and character list; others call the RunCharSelectDialog and RunSymbolSelectDialog
// wrappers to check what reaches the caller's variable.
class SymbolSelectDialogTest : public DialogRobotTest<ScoreTest> {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        const char* names[] = {DefaultMusicFontName, "Times New Roman"};
        const uint16_t encodings[] = {0x2002, 0x2000};
        // The tests name the fonts by index, so each must land on its own number: the music font
        // on 0, Times New Roman on 1.
        for (int16_t font = 0; font < 2; ++font)
            ASSERT_EQ(TextFontNames::FindOrAddFontName(encodings[font], names[font], font), font);
    }
    // Runs the dialog on the character with the robot's script; the dialog as it was when the script ran is kept.
    bool Run(SymbolSelectDialog& dialog, std::function<void(HWND)> script) {
        // Unlike a robot that presses a button itself, this one leaves closing to the script,
        // which must post OK or Cancel or double-click a cell; otherwise DoModal goes on waiting.
        WindowCore::SetDialogRobot([&](HWND window, int templateId) {
            EXPECT_EQ(templateId, static_cast<int>(SymbolSelect::kTemplate));
            script(window);
        });
        return dialog.DoModal();
    }
    static void ClickCell(const SymbolSelectDialog& dialog, int row, int column, UINT message = WM_LBUTTONDOWN) {
        RECT client;
        GetClientRect(dialog.Grid(), &client);
        // Cell sizes are whole pixels, so a 330 pixel wide grid of 16 columns has cells of 20, and
        // column 1 is hit at x = 23. The 3 keeps the point off the cell's edge.
        const int x = column * (client.right / dialog.Columns()) + 3;
        const int y = row * (client.bottom / dialog.Rows()) + 3;
        SendMessageW(dialog.Grid(), message, 0, MAKELPARAM(x, y));
    }
};

TEST_F(SymbolSelectDialogTest, TheZoomRangeKeepsTheShownSizeBetween8And80Points) {
    struct Case {
        double points;
        int32_t minimum, maximum;
    } cases[] = {{40, -1, 3}, {24, -2, 2}, {80, 0, 7}, {8, -9, 0}};
    for (const Case& c : cases) {
        // 99 is no expected limit, so an argument left unwritten fails the checks.
        int32_t minimum = 99, maximum = 99;
        SymbolSelectDialog::ZoomRange(c.points, minimum, maximum);
        EXPECT_EQ(minimum, c.minimum) << c.points;
        EXPECT_EQ(maximum, c.maximum) << c.points;
    }
    // Negative zooms enlarge and positive ones reduce: 40 points at -1 are shown at 80, the upper
    // limit, and at 3 they are shown at 10.
    EXPECT_DOUBLE_EQ(SymbolSelectDialog::ZoomScale(-1), 2.0);
    EXPECT_DOUBLE_EQ(SymbolSelectDialog::ZoomScale(3), 0.25);
}

TEST_F(SymbolSelectDialogTest, AnEightBitFaceListsItsByteCodesAndTheGridHoldsThemWithAtMostOneSpareColumn) {
    uint8_t character = 'A';
    int cells = 0, count = 0, rows = 0;
    WindowCore::SetDialogRobot([&](HWND window, int) {
        SendMessageW(window, WM_KEYDOWN, VK_DOWN, 0);
        PostMessageW(window, WM_COMMAND, IDOK, 0);
    });
    EXPECT_TRUE(RunCharSelectDialog(nullptr, character, MENSORFONT{0, 24, 0}));
    // Only the direction is checked, since the step equals the number of columns, which depends on
    // the grid's layout.
    EXPECT_GT(character, 'A') << "the key moved the choice one row down";

    SymbolSelectDialog dialog(nullptr, nullptr, MENSORFONT{0, 24, 0}, true, 'A');
    dialog.eightBit = true;
    Run(dialog, [&](HWND window) {
        count = dialog.GetItemCount();
        cells = dialog.Rows() * dialog.Columns();
        rows = dialog.Rows();
        PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(count, 256);
    // One spare column adds one cell per row: 256 characters in 10 rows may take 26 columns, 260
    // cells, but not 27, since 270 is more than 266.
    EXPECT_LE(cells, count + rows) << "no more than one spare column";
}

TEST_F(SymbolSelectDialogTest, AUnicodeFaceListsTheByteCodesThenItsOtherCharacters) {
    SymbolSelectDialog dialog(nullptr, nullptr, MENSORFONT{1, 12, 0}, true, 0x20AC);
    int current = -1;
    Run(dialog, [&](HWND window) {
        current = dialog.CurrentIndex();
        PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
    });
    ASSERT_GT(dialog.characters.size(), 256u);
    for (int32_t c = 0; c < 256; ++c)
        ASSERT_EQ(dialog.characters[static_cast<size_t>(c)], c);
    EXPECT_TRUE(std::is_sorted(dialog.characters.begin() + 256, dialog.characters.end()));
    // With the sorted order checked above, a first entry over 255 proves that no byte code is
    // listed a second time.
    EXPECT_GT(dialog.characters[256], 255);
    // A search that found nothing could leave a negative index, so this must stop the test before
    // the index is cast to size_t.
    ASSERT_GE(current, 256) << "the dialog opens on the caller's character";
    EXPECT_EQ(dialog.characters[static_cast<size_t>(current)], 0x20AC);
}

TEST_F(SymbolSelectDialogTest, AClickChoosesByPositionAndADoubleClickClosesWithThatCharacter) {
    int32_t character = 0;
    SymbolSelectDialog dialog(nullptr, nullptr, MENSORFONT{0, 24, 0}, true, 0);
    bool okEnabled = false;
    EXPECT_TRUE(Run(dialog, [&](HWND window) {
        okEnabled = IsWindowEnabled(GetDlgItem(window, IDOK)) != FALSE;
        ClickCell(dialog, 0, 1);
        // No button is posted here: the double click itself has to end the dialog with success.
        // The list starts with the byte codes, so row 0, column 1 is character 1.
        ClickCell(dialog, 0, 1, WM_LBUTTONDBLCLK);
    }));
    EXPECT_TRUE(okEnabled);
    character = dialog.character;
    EXPECT_EQ(character, 1);

    int32_t kept = 'x';
    WindowCore::SetDialogRobot([](HWND window, int) {
        // End moves the choice away from the x, so that Cancel has a change to throw away.
        SendMessageW(window, WM_KEYDOWN, VK_END, 0);
        PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_FALSE(RunSymbolSelectDialog(nullptr, kept, MENSORFONT{1, 12, 0}));
    EXPECT_EQ(kept, 'x') << "Cancel keeps the caller's character";
}

} // namespace
