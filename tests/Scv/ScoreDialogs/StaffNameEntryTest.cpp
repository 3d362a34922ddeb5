// The staff-style chooser lists the styles by name without regard to case, selects the style chosen the time before
// when none is preselected, answers the chosen id on OK (a double-click too) and 0 on Cancel or without styles; the
// name entry points make name blocks and read staff and group names back.

#include "Scv/ScoreDialogs/Staves/StaffNameEntry.h"

#include "Dialogs/ProgramDialogTest.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffGroup.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffStyle.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/WinMessages.h"
#include "support/Mensor/File/ScoreRecords.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class StaffNameEntryTest : public DialogRobotTest<ScoreTest> {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        ASSERT_EQ(LoadResourceLibrary(), 0);
    }
    static void MakeStyle(int16_t id, const char16_t* name) {
        StaffStyle style;
        style.SetName(name);
        ASSERT_TRUE(style.Save(id));
    }
    // Runs the chooser, noting the list's names and the selection, then ends with the command (after selecting
    // the item given, from 0, unless it is negative).
    int16_t Run(int command, int select, std::vector<std::u16string>* names = nullptr, int* selected = nullptr) {
        WindowCore::SetDialogRobot([=](HWND dialog, int) {
            const auto count =
                static_cast<int>(SendDlgItemMessageW(dialog, StaffStyleChooser::kList, LB_GETCOUNT, 0, 0));
            for (int i = 0; names && i < count; ++i) {
                WCHAR text[64] = {};
                SendDlgItemMessageW(dialog, StaffStyleChooser::kList, LB_GETTEXT, static_cast<WPARAM>(i),
                                    reinterpret_cast<LPARAM>(text));
                names->push_back(text);
            }
            if (selected)
                *selected = static_cast<int>(SendDlgItemMessageW(dialog, StaffStyleChooser::kList, LB_GETCURSEL, 0, 0));
            if (select >= 0)
                SendDlgItemMessageW(dialog, StaffStyleChooser::kList, LB_SETCURSEL, static_cast<WPARAM>(select), 0);
            PostMessageW(dialog, WM_COMMAND, static_cast<WPARAM>(command), 0);
        });
        return ChooseStaffStyle(nullptr, 0, true);
    }
};

TEST_F(StaffNameEntryTest, TheChooserListsByNameAndRemembersTheChoice) {
    EXPECT_EQ(Run(IDOK, -1), 0) << "no style: no dialog";
    MakeStyle(1, u"b");
    MakeStyle(2, u"A");
    MakeStyle(3, u"c");
    std::vector<std::u16string> names;
    int selected = -2;
    EXPECT_EQ(Run(IDOK, 2, &names, &selected), 3);
    EXPECT_EQ(names, (std::vector<std::u16string>{u"A", u"b", u"c"}));
    EXPECT_EQ(selected, 0) << "nothing preselected or chosen before: the first";
    EXPECT_EQ(Run(IDOK, -1, nullptr, &selected), 3);
    EXPECT_EQ(selected, 2) << "the style chosen the time before";
    EXPECT_EQ(Run(IDCANCEL, 0), 0);
    WindowCore::SetDialogRobot([](HWND dialog, int) {
        SendDlgItemMessageW(dialog, StaffStyleChooser::kList, LB_SETCURSEL, 1, 0);
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(StaffStyleChooser::kList, LBN_DBLCLK), 0);
    });
    EXPECT_EQ(ChooseStaffStyle(nullptr, 0, false), 1) << "a double-click chooses";
}

TEST_F(StaffNameEntryTest, NameBlocksAreMadeAndReadBack) {
    ScoreBuilder b;
    b.Measures(1).Staff(1).Staff(2);
    EXPECT_EQ(CreateStaffNameText(u"", true), 0);
    GroupSpec group;
    group.startInst = 1, group.endInst = 2;
    group.fullNameID = CreateGroupNameText(u"Strings", true);
    ASSERT_NE(group.fullNameID, 0);
    ASSERT_TRUE(group.Save(1, 0));
    WCHAR text[32] = {};
    EXPECT_EQ(GetGroupNameText(1, text, 32, true, false), 7);
    EXPECT_EQ(std::u16string(text), u"Strings");
    EXPECT_EQ(GetGroupNameText(5, text, 32, true, false), 0) << "no such group";
}

} // namespace
