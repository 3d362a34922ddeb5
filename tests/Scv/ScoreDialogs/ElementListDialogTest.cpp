// The element list editor: an empty list opens with one new brace; typed numbers outside the list change nothing
// and moving to another element keeps the edits of the one left; Add stops at the capacity; deleting the only
// element leaves no current one and OK an empty list; Cancel leaves the caller's list as it was. The option chooser
// answers the option chosen.

#include "Scv/ScoreDialogs/Selectors/ElementListDialog.h"

#include "Dialogs/ProgramDialogTest.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/MeasurementUnits.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "support/CleanState.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

std::u16string Text(HWND dialog, int id) {
    return DialogItemText(dialog, id, 64);
}

void Type(HWND dialog, int id, const char16_t* text) {
    SetDlgItemTextW(dialog, id, text);
}

void Click(HWND dialog, int id) {
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

bool Enabled(HWND dialog, int id) {
    return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE;
}

class ElementListDialogTest : public MvpuTest<CleanStateTest> {
protected:
    void TearDown() override {
        WindowCore::SetDialogRobot(nullptr);
        MvpuTest::TearDown();
    }
    // Runs the editor over the list with the steps, then ends it with the button.
    bool Run(std::vector<ElementItem>& items, const std::function<void(HWND)>& steps, int button) {
        WindowCore::SetDialogRobot([&, button](HWND dialog, int templateId) {
            EXPECT_EQ(templateId, ElementListDialog::kTemplate);
            steps(dialog);
            PostMessageW(dialog, WM_COMMAND, static_cast<WPARAM>(button), 0);
        });
        return RunElementListDialog(nullptr, items.data(), static_cast<int>(items.size()));
    }
};

TEST_F(ElementListDialogTest, AnEmptyListOpensWithOneNewBrace) {
    std::vector<ElementItem> items(16);
    ASSERT_TRUE(Run(
        items,
        [](HWND dialog) {
            EXPECT_EQ(Text(dialog, ElementListDialog::kNumberField), u"1");
            EXPECT_EQ(IsDlgButtonChecked(dialog, 7), static_cast<UINT>(BST_CHECKED));
            EXPECT_EQ(Text(dialog, ElementListDialog::kSizeField), u"-12");
            EXPECT_TRUE(Enabled(dialog, ElementListDialog::kDelete));
            EXPECT_TRUE(Enabled(dialog, ElementListDialog::kAdd));
        },
        IDOK));
    EXPECT_EQ(items[0], (ElementItem{BracketKind::Piano, kDefaultBracketPos, 0, 0, 0}));
    EXPECT_EQ(items[1].kind, 0);
}

TEST_F(ElementListDialogTest, MovingToAnotherElementKeepsTheEditsOfTheOneLeft) {
    std::vector<ElementItem> items = {{1, 10, 20, 30, 7}, {8, 40, 50, 60, 9}, {0, 0, 0, 0, 0}, {2, 1, 1, 1, 1}};
    ASSERT_TRUE(Run(
        items,
        [](HWND dialog) {
            Click(dialog, 9);
            Type(dialog, ElementListDialog::kHorizontalField, u"-5");
            // 0 and numbers past the list change nothing.
            Type(dialog, ElementListDialog::kNumberField, u"0");
            Type(dialog, ElementListDialog::kNumberField, u"3");
            EXPECT_EQ(Text(dialog, ElementListDialog::kHorizontalField), u"-5");
            Type(dialog, ElementListDialog::kNumberField, u"2");
            EXPECT_EQ(Text(dialog, ElementListDialog::kSizeField), u"40");
            EXPECT_EQ(IsDlgButtonChecked(dialog, 9), static_cast<UINT>(BST_CHECKED));
            // A new element is appended after the last and becomes current.
            Click(dialog, ElementListDialog::kAdd);
            EXPECT_EQ(Text(dialog, ElementListDialog::kNumberField), u"3");
            Click(dialog, 5);
        },
        IDOK));
    EXPECT_EQ(items[0], (ElementItem{BracketKind::Desk, 10, -5, 30, 7}));
    EXPECT_EQ(items[1], (ElementItem{BracketKind::Desk, 40, 50, 60, 9}));
    EXPECT_EQ(items[2], (ElementItem{BracketKind::Plain, kDefaultBracketPos, 0, 0, 0}));
    // The element after the list's end is no element of it.
    EXPECT_EQ(items[3].kind, 0);
}

TEST_F(ElementListDialogTest, AddStopsAtTheCapacity) {
    std::vector<ElementItem> items(16, ElementItem{1, 2, 3, 4, 5});
    ASSERT_TRUE(Run(
        items,
        [](HWND dialog) {
            EXPECT_FALSE(Enabled(dialog, ElementListDialog::kAdd));
            Click(dialog, ElementListDialog::kAdd);
            EXPECT_EQ(Text(dialog, ElementListDialog::kNumberField), u"1");
        },
        IDOK));
    EXPECT_EQ(items, std::vector<ElementItem>(16, ElementItem{1, 2, 3, 4, 5}));
}

TEST_F(ElementListDialogTest, DeletingTheOnlyElementLeavesAnEmptyList) {
    std::vector<ElementItem> items = {{6, 1, 2, 3, 4}, {0, 0, 0, 0, 0}};
    ASSERT_TRUE(Run(
        items,
        [](HWND dialog) {
            Click(dialog, ElementListDialog::kDelete);
            EXPECT_EQ(Text(dialog, ElementListDialog::kNumberField), u"");
            EXPECT_FALSE(Enabled(dialog, ElementListDialog::kDelete));
            EXPECT_FALSE(Enabled(dialog, ElementListDialog::kSizeField));
            EXPECT_TRUE(Enabled(dialog, ElementListDialog::kAdd));
        },
        IDOK));
    EXPECT_EQ(items[0].kind, 0);
}

TEST_F(ElementListDialogTest, CancelLeavesTheList) {
    std::vector<ElementItem> items = {{6, 1, 2, 3, 4}, {0, 0, 0, 0, 0}};
    EXPECT_FALSE(Run(
        items, [](HWND dialog) { Click(dialog, ElementListDialog::kDelete); }, IDCANCEL));
    EXPECT_EQ(items[0], (ElementItem{6, 1, 2, 3, 4}));
}

// The option chooser shows the current choice (brought into 1..9) and answers the option chosen, or 0 for Cancel.
TEST_F(ElementListDialogTest, TheOptionChooserAnswersTheOptionChosen) {
    const struct {
        int current;
        int click; // an option's button, or 0
        int button;
        int shown; // the button checked on opening
        int result;
    } rows[] = {
        {3, 0, IDOK, 7, 3}, {0, 0, IDOK, 5, 1}, {12, 0, IDOK, 13, 9}, {2, 11, IDOK, 6, 7}, {2, 11, IDCANCEL, 6, 0}};
    for (const auto& row : rows) {
        int shown = 0;
        WindowCore::SetDialogRobot([&](HWND dialog, int templateId) {
            EXPECT_EQ(templateId, OptionChooser::kTemplate);
            for (int b = OptionChooser::kFirstOption; b < OptionChooser::kFirstOption + OptionChooser::kOptions; ++b)
                if (IsDlgButtonChecked(dialog, b) == BST_CHECKED)
                    shown = shown == 0 ? b : -1;
            if (row.click != 0) {
                CheckRadioButton(dialog, OptionChooser::kFirstOption,
                                 OptionChooser::kFirstOption + OptionChooser::kOptions - 1, row.click);
                Click(dialog, row.click);
            }
            PostMessageW(dialog, WM_COMMAND, static_cast<WPARAM>(row.button), 0);
        });
        EXPECT_EQ(RunOptionChooser(nullptr, row.current), row.result) << row.current << " " << row.click;
        EXPECT_EQ(shown, row.shown) << row.current;
    }
}

} // namespace
