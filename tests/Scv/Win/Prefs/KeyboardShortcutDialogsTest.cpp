// The keyboard-shortcut dialogs, driven by the dialog robot over a shortcut file in a scratch folder: the tables
// and lines shown, shortcuts added, moved between commands and deleted with their questions, tables copied and
// deleted, and the key field's capture.

#include "PrefsTest.h"

#include "Dialogs/ProgramDialogTest.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Mensor/Util/ScvString.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/UiService.h"
#include "Platform/Win32/UserInterface.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/DlgListHelpers.h"
#include "Scv/Win/Prefs/Folders.h"
#include "Scv/Win/Prefs/KeyboardShortcutDialogs.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

using namespace KeyboardShortcuts;

namespace {

// Runs the shortcut dialogs without a user. SetUp installs a robot that is called for a dialog as
// it opens: it fills a define dialog from the queue answers, or runs the test's script inside the
// shortcuts dialog and then closes it with OK or Cancel as ok says. A test therefore sets script,
// ok and the message box replies in ui->answers before Run(). Dialogs nest: Press(kAdd) in a
// script opens a define dialog, and the robot handles it before Press returns.
constexpr int32_t kKeyDown = 0x10000;

class KeyboardShortcutDialogsTest : public ProgramDialogTest<PrefsTest> {
protected:
    void SetUp() override {
        ProgramDialogTest::SetUp();
        InitUserDataFolders();
        // The category outlives the dialog, so it is set back for a test to start from the first
        // one.
        CurrentShortcutCategory() = kFirstCategory;
        WindowCore::SetDialogRobot([this](HWND dialog, int templateId) {
            if (templateId == static_cast<int>(kDefineTemplate)) {
                ++defines;
                ASSERT_FALSE(answers.empty()) << "an unexpected define dialog";
                Define answer = answers.front();
                answers.pop_front();
                if (!answer.command) {
                    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
                    return;
                }
                // The popup is selected by position, so the command's index in the catalogue is
                // looked up first. This relies on the popup listing the first category in
                // catalogue order.
                for (int i = 0; i < GetCommandCount(kFirstCategory); ++i) {
                    ShortcutCommandInfo info{};
                    GetCommandInfo(info, i, kFirstCategory);
                    if (info.command == answer.command)
                        SendDlgItemMessageW(dialog, kCommandPopup, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
                }
                SendDlgItemMessageW(dialog, kKeyEdit, WM_KEYDOWN, static_cast<WPARAM>(answer.key), 0);
                CheckDlgButton(dialog, kCtrlBox, answer.ctrl ? BST_CHECKED : BST_UNCHECKED);
                // Posted, not sent, so that the dialog closes only after the robot has returned.
                PostMessageW(dialog, WM_COMMAND, IDOK, 0);
            } else if (templateId == static_cast<int>(kShortsTemplate)) {
                shorts = dialog;
                if (script)
                    script(dialog);
                PostMessageW(dialog, WM_COMMAND, ok ? IDOK : IDCANCEL, 0);
            }
        });
    }
    // One planned reply to a define dialog. A command of 0 means that the dialog is cancelled, and
    // key and ctrl are then not read.
    struct Define {
        int32_t command;
        int key;
        bool ctrl;
    };
    static void Press(HWND dialog, int item) {
        // Sent, not posted: the button's whole effect, including dialogs opened by it, is over
        // when Press returns, so a script can check the result on its next line.
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(item, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, item)));
    }
    static std::vector<std::string> Lines(HWND dialog) {
        std::vector<std::string> lines;
        for (int i = 0; i < GetDlgListCount(dialog, kList); ++i) {
            char text[200] = {};
            GetDlgListItemText(dialog, kList, static_cast<int16_t>(i), text, sizeof(text));
            lines.emplace_back(text);
        }
        return lines;
    }
    static SVKeyboardShortsDialog& Dialog(HWND dialog) {
        // The cast is unchecked, so this may be given only the window of the shortcuts dialog, and
        // only while its C++ object is attached.
        return *static_cast<SVKeyboardShortsDialog*>(CWnd::FromHandlePermanent(dialog));
    }
    // The command that the current table binds to a key in the first category, 0 when none.
    static int32_t CommandOf(HWND dialog, int key, bool ctrl = false) {
        // Shortcuts store the virtual key together with kKeyDown: 'K', 0x4B, becomes 0x1004B.
        // Without that bit the search would not match a stored key. The command starts at 0 and is
        // filled in by a successful search.
        SVCommandShortcut s{0, key | kKeyDown, ctrl, false, false};
        SVKeyboardShortsDialog& d = Dialog(dialog);
        return d.Tables()[d.SelectedTable()].FindCommandForKey(s, kFirstCategory) ? s.command : 0;
    }
    static void Run() { RunKeyboardShortcutsDialog(nullptr); }
    static ShortcutCommandInfo Catalogue(int index) {
        ShortcutCommandInfo info{};
        GetCommandInfo(info, index, kFirstCategory);
        return info;
    }

    std::deque<Define> answers;
    std::function<void(HWND)> script;
    // Set to false, the shortcuts dialog is closed with Cancel and its changes are not written.
    bool ok = true;
    // Counts the define dialogs opened, cancelled ones included.
    int defines = 0;
    HWND shorts = nullptr;
};

TEST_F(KeyboardShortcutDialogsTest, AnEmptyShortcutFileOpensOneDefaultTableThatOKWrites) {
    SVCommandTable defaults;
    ResetToDefaultTable(defaults);
    script = [&](HWND dialog) {
        EXPECT_EQ(SendDlgItemMessageW(dialog, kTableCombo, CB_GETCOUNT, 0, 0), 1);
        const auto lines = Lines(dialog);
        ASSERT_EQ(static_cast<int>(lines.size()), defaults.CountShortcuts(kFirstCategory));
        SVCommandShortcut first;
        defaults.GetShortcut(first, 0, kFirstCategory);
        ScvString key;
        first.GetText(key);
        // A line is the command's name padded with blanks, then ": " and the key. The key is read
        // from two characters after the colon, and the name is recovered by searching back from
        // the colon for the last character that is not a blank.
        const size_t colon = lines[0].find(": ");
        ASSERT_NE(colon, std::string::npos);
        EXPECT_GT(colon, static_cast<size_t>(kNameColumn)) << "names are padded past the column";
        EXPECT_EQ(lines[0].substr(colon + 2), key.GetText());
        EXPECT_EQ(lines[0].substr(0, lines[0].find_last_not_of(' ', colon - 1) + 1), "Choose Double Whole Note");
        SendDlgItemMessageW(dialog, kCategoryPopup, CB_SETCURSEL, 1, 0);
        // CB_SETCURSEL does not notify the parent, so the change message is sent by hand;
        // otherwise the list would keep showing the first category.
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(kCategoryPopup, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, kCategoryPopup)));
        EXPECT_EQ(static_cast<int>(Lines(dialog).size()), defaults.CountShortcuts(kSecondCategory));
    };
    Run();
    EXPECT_EQ(CurrentShortcutCategory(), kSecondCategory) << "the category is kept for the next opening";
    SVCommandTable written;
    bool created = true;
    // Read back from the file, not from the dialog, to show that OK stored the table. The count
    // covers both categories although the dialog was closed while showing the second.
    ASSERT_TRUE(LoadTable(written, 1, false, created));
    EXPECT_STREQ(written.GetName(), "Default");
    EXPECT_EQ(written.CountShortcuts(), defaults.CountShortcuts());
    EXPECT_EQ(CurrentShortcutTableNumber(), 1);
}

// Every command that a key can be bound to has a name of its own, the same in both categories.
TEST_F(KeyboardShortcutDialogsTest, EveryCommandOfTheCataloguesHasItsOwnName) {
    for (const int32_t category : {kFirstCategory, kSecondCategory}) {
        // A new set for each category: a command may appear in both, and only a repeat within one
        // is an error.
        std::set<std::string> names;
        for (int i = 0; i < GetCommandCount(category); ++i) {
            ShortcutCommandInfo info{};
            ASSERT_TRUE(GetCommandInfo(info, i, category));
            char text[kStringResourceBufferLength] = {};
            LoadStringResourceA(static_cast<UINT>(info.nameId), text, kStringResourceBufferLength);
            EXPECT_NE(text[0], 0) << "command " << info.command;
            EXPECT_TRUE(names.insert(text).second) << text << " names two commands";
            // 0 means that the first category does not have this command. If it does, the name's
            // id has to be the same one.
            const int32_t first = GetCommandNameId(info.command, kFirstCategory);
            EXPECT_TRUE(first == 0 || first == info.nameId) << "command " << info.command;
        }
    }
}

TEST_F(KeyboardShortcutDialogsTest, AKeyOfAnotherCommandMovesToTheNewOneOnlyAfterYes) {
    const ShortcutCommandInfo a = Catalogue(0), b = Catalogue(1);
    int key = 0;
    // Replies for the two questions about a key already in use: No at the second Add, Yes at the
    // third.
    ui->answers = {IDNO, IDYES};
    script = [&](HWND dialog) {
        // A key with Ctrl that the default table leaves free.
        for (int vk : {0x7A, 0x7B, 0x2D, 0x24, 0x23, 0x21, 0x22})
            if (!key && CommandOf(dialog, vk, true) == 0)
                key = vk;
        ASSERT_NE(key, 0);
        // The first Add binds the key to a. The second tries b, gets No, opens another define
        // dialog and is cancelled there, which makes three. The third tries b again and gets Yes.
        // The key is free at first, so the first Add asks nothing.
        answers = {{a.command, key, true}, {b.command, key, true}, {0, 0, false}, {b.command, key, true}};
        Press(dialog, kAdd);
        EXPECT_EQ(CommandOf(dialog, key, true), a.command);
        Press(dialog, kAdd);
        EXPECT_EQ(defines, 3) << "No asked for another key; the user cancelled";
        EXPECT_EQ(CommandOf(dialog, key, true), a.command);
        Press(dialog, kAdd);
        EXPECT_EQ(CommandOf(dialog, key, true), b.command) << "Yes moved the key";
        SVKeyboardShortsDialog& d = Dialog(dialog);
        // A moved key must not stay behind at its old command, so the first category is searched
        // for all uses of it and one is expected.
        int uses = 0;
        const SVCommandTable& table = d.Tables()[d.SelectedTable()];
        for (int i = 0; i < table.CountShortcuts(kFirstCategory); ++i) {
            SVCommandShortcut s;
            table.GetShortcut(s, i, kFirstCategory);
            uses += s.key == (key | kKeyDown) && s.ctrl;
        }
        EXPECT_EQ(uses, 1);
        const int selected = GetDlgListSelection(dialog, kList);
        EXPECT_NE(Lines(dialog)[static_cast<size_t>(selected)].find("Ctrl+"), std::string::npos)
            << "the new shortcut's line is selected";
    };
    ok = false;
    Run();
    EXPECT_EQ(ui->messages.size(), 2u);
    SVCommandTable written;
    bool created = false;
    EXPECT_FALSE(LoadTable(written, 1, false, created)) << "Cancel wrote nothing";
}

TEST_F(KeyboardShortcutDialogsTest, TheLastShortcutAndTheLastTableStayAndACopysNameKeepsToTheLimit) {
    script = [&](HWND dialog) {
        SVKeyboardShortsDialog& d = Dialog(dialog);
        SVCommandTable& table = d.Tables()[0];
        table.Clear();
        // At 45 characters the name leaves no room for " Copy", which would make 50. The copy has
        // to shorten the name and still keep the ending whole.
        table.SetName("A table name that is exactly forty-five chars");
        ASSERT_EQ(std::string(table.GetName()).size(), 45u);
        table.AddShortcut({Catalogue(0).command, 'Z' | kKeyDown, false, false, false}, kFirstCategory);
        // The table was changed behind the dialog's back, so the list is filled again before a
        // line is selected.
        d.FillList();
        SetDlgListSelection(dialog, kList, 0);
        // 0x2E is the Delete key. With one shortcut left it only raises a message.
        SendDlgItemMessageW(dialog, kList, WM_KEYDOWN, 0x2E, 0);
        EXPECT_EQ(Lines(dialog).size(), 1u) << "the only shortcut is kept";
        Press(dialog, kDeleteTable);
        EXPECT_EQ(d.Tables().GetSize(), 1);

        Press(dialog, kCopyTable);
        ASSERT_EQ(d.Tables().GetSize(), 2);
        EXPECT_EQ(d.SelectedTable(), 1);
        const std::string copied = d.Tables()[1].GetName();
        EXPECT_LE(copied.size(), 45u);
        EXPECT_EQ(copied.substr(copied.size() - 5), " Copy");
        Press(dialog, kDeleteTable);
        EXPECT_EQ(d.Tables().GetSize(), 1) << "Yes deleted the copy";
    };
    // In order: the notice that the last shortcut stays, the notice that the last table stays, and
    // the question before the copy is deleted.
    ui->answers = {IDOK, IDOK, IDYES};
    Run();
    ASSERT_EQ(ui->messages.size(), 3u);
}

TEST_F(KeyboardShortcutDialogsTest, TheKeyFieldCapturesNamedAndTypedKeysButNotF1OrF10) {
    // The refused codes are F1, F10, Escape and Shift. F2, Enter, a letter, a numeric keypad
    // digit, a punctuation key and F12 are captured.
    struct Case {
        int key;
        bool captured;
    } cases[] = {{0x70, false}, {0x79, false}, {0x1B, false}, {0x10, false}, {0x71, true},
                 {0x0D, true},  {'A', true},   {0x60, true},  {0xBA, true},  {0x7B, true}};
    for (const Case& c : cases)
        EXPECT_EQ(SVKeyEditCntl::CapturesKey(c.key), c.captured) << c.key;

    // Replaces the fixture's robot, because the define dialog is opened here directly and not from
    // the queue of answers.
    WindowCore::SetDialogRobot([](HWND dialog, int) {
        SendDlgItemMessageW(dialog, kKeyEdit, WM_KEYDOWN, 0x70, 0);
        EXPECT_EQ(GetWindowTextLengthW(GetDlgItem(dialog, kKeyEdit)), 0);
        SendDlgItemMessageW(dialog, kKeyEdit, WM_KEYDOWN, 'K', 0);
        // A real key press brings both messages. If the field let the character through as well,
        // the text would be more than the one name "K".
        SendDlgItemMessageW(dialog, kKeyEdit, WM_CHAR, 'k', 0);
        WCHAR text[20] = {};
        GetDlgItemTextW(dialog, kKeyEdit, text, 20);
        EXPECT_EQ(std::u16string(text), u"K") << "the key's name, not the typed character";
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    SVShortcutDefineDialog define(nullptr);
    define.enabled = true;
    ASSERT_EQ(define.DoModal(), IDOK);
    // Only the key was entered, so the command comes from the dialog's own starting choice, the
    // first entry of the catalogue.
    EXPECT_EQ(define.shortcut.key, 'K' | kKeyDown);
    EXPECT_EQ(define.shortcut.command, Catalogue(0).command) << "the first command when none was given";
}

} // namespace
