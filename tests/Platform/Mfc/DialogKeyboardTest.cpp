// Dialogs driven from the keyboard as the user sees them: focus marks, the default button, mnemonics and the first
// focus.

#include "WindowTestSupport.h"

#include "Platform/Mfc/WindowInternals.h"
#include "Platform/Win32/Modules.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPushButton>

#include <vector>

namespace {

class DialogKeyboardTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        InstallTestDialogs();
        commands.clear();
    }

    static HWND Make(int id, LPARAM param = 0) {
        return CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(static_cast<WORD>(id)), nullptr, Proc,
                                  param);
    }

    // WM_INITDIALOG checks the radio buttons its parameter names: a range for CheckRadioButton (first, last,
    // checked) or one id for CheckDlgButton.
    static intptr_t Proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_INITDIALOG) {
            if (lParam > 0xFFFF)
                CheckRadioButton(dialog, LOWORD(lParam) & 0xFF, LOWORD(lParam) >> 8, HIWORD(lParam));
            else if (lParam)
                CheckDlgButton(dialog, static_cast<int>(lParam), BST_CHECKED);
            return TRUE;
        }
        if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
            commands.push_back(LOWORD(wParam));
            if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)
                EndDialog(dialog, LOWORD(wParam));
            return TRUE;
        }
        return FALSE;
    }

    // A key as the window system gives it to the focused control, then every message through the dialog manager.
    static void Type(HWND dialog, Qt::Key key, const QString& text, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QWidget* widget = WindowCore::Find(GetFocus())->widget;
        QKeyEvent press(QEvent::KeyPress, key, mods, text);
        QCoreApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, key, mods, text);
        QCoreApplication::sendEvent(widget, &release);
        Pump(dialog);
    }

    // Every waiting message through the dialog manager.
    static void Pump(HWND dialog) {
        QCoreApplication::processEvents();
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            if (!IsDialogMessageW(dialog, &msg)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
    }

    static QWidget* Widget(HWND dialog, int id) { return WindowCore::Find(GetDlgItem(dialog, id))->widget; }

    static inline std::vector<int> commands;
};

} // namespace

TEST_F(DialogKeyboardTest, TabShowsTheFocusMarkOfEveryControlItReaches) {
    HWND dialog = Make(200);
    ASSERT_TRUE(dialog);
    ShowWindow(dialog, SW_SHOW);
    WindowCore::Find(dialog)->widget->activateWindow();
    WindowCore::ProcessPlatformEvents();
    ASSERT_EQ(GetFocus(), GetDlgItem(dialog, 101));
    // A list marks its current entry.
    SendDlgItemMessageW(dialog, 121, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Flute"));
    SendDlgItemMessageW(dialog, 121, LB_SETCURSEL, 0, 0);
    // The default button OK is drawn the same with and without the focus, as in any Qt dialog: Cancel stands for
    // the push buttons.
    EnableWindow(GetDlgItem(dialog, IDOK), FALSE);
    const int order[] = {103, 110, 120, 121, 125, 2};
    std::vector<QImage> unfocused;
    for (int id : order)
        unfocused.push_back(Widget(dialog, id)->grab().toImage());
    for (size_t i = 0; i < std::size(order); ++i) {
        MSG tab{GetFocus(), WM_KEYDOWN, VK_TAB, 1, 0, {0, 0}, 0};
        IsDialogMessageW(dialog, &tab);
        ASSERT_EQ(GetDlgCtrlID(GetFocus()), order[i]);
        QWidget* widget = Widget(dialog, order[i]);
        EXPECT_TRUE(widget->hasFocus()) << order[i];
        EXPECT_NE(widget->grab().toImage(), unfocused[i]) << "control " << order[i] << " shows no focus mark";
    }
    DestroyWindow(dialog);
}

TEST_F(DialogKeyboardTest, TheTemplatesDefaultButtonShowsAsDefaultFromTheStartAndEnterPressesIt) {
    HWND dialog = Make(200);
    ASSERT_TRUE(dialog);
    auto* ok = qobject_cast<QPushButton*>(Widget(dialog, IDOK));
    auto* cancel = qobject_cast<QPushButton*>(Widget(dialog, IDCANCEL));
    ASSERT_TRUE(ok && cancel);
    EXPECT_TRUE(ok->isDefault());
    EXPECT_FALSE(cancel->isDefault());
    SendMessageW(dialog, DM_SETDEFID, IDCANCEL, 0);
    EXPECT_FALSE(ok->isDefault());
    EXPECT_TRUE(cancel->isDefault());
    SendMessageW(dialog, DM_SETDEFID, IDOK, 0);
    SetFocus(GetDlgItem(dialog, 103));
    Type(dialog, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(commands, std::vector<int>{IDOK});
    EXPECT_FALSE(IsWindowVisible(dialog)) << "the dialog ended";
    DestroyWindow(dialog);
}

TEST_F(DialogKeyboardTest, AnUnderlinedLetterMovesTheFocusAndPressesOrTogglesItsControl) {
    struct Case {
        const char* what;
        Qt::Key key;
        QString text;
        Qt::KeyboardModifiers mods;
        int focusFirst;
        int focusAfter;
        std::vector<int> checked;
        std::vector<int> commands;
    };
    const Case cases[] = {
        {"a label gives the focus to the control after it", Qt::Key_N, "n", Qt::AltModifier, 11, 10, {}, {}},
        {"a check box takes the focus and toggles", Qt::Key_L, "l", Qt::AltModifier, 10, 11, {11}, {11}},
        {"a radio button takes the focus and is chosen", Qt::Key_D, "d", Qt::AltModifier, 10, 13, {13}, {13}},
        {"a group box gives the focus to its first control", Qt::Key_V, "v", Qt::AltModifier, 10, 12, {}, {}},
        {"a push button is pressed where the focus is",
         Qt::Key_A,
         "A",
         Qt::AltModifier | Qt::ShiftModifier,
         10,
         10,
         {},
         {14}},
        {"Alt with a letter the keyboard gives no text for", Qt::Key_L, "", Qt::AltModifier, 10, 11, {11}, {11}},
        {"a plain letter where the focus takes no characters", Qt::Key_L, "l", Qt::NoModifier, 14, 11, {11}, {11}},
        {"a plain letter in an edit is typed", Qt::Key_L, "l", Qt::NoModifier, 10, 10, {}, {}},
        {"a label without prefix has no mnemonic", Qt::Key_R, "r", Qt::AltModifier, 11, 11, {}, {}},
    };
    for (const Case& c : cases) {
        commands.clear();
        HWND dialog = Make(204);
        ASSERT_TRUE(dialog);
        SetFocus(GetDlgItem(dialog, c.focusFirst));
        Type(dialog, c.key, c.text, c.mods);
        EXPECT_EQ(GetDlgCtrlID(GetFocus()), c.focusAfter) << c.what;
        std::vector<int> checked;
        for (int id : {11, 12, 13})
            if (IsDlgButtonChecked(dialog, id) == BST_CHECKED)
                checked.push_back(id);
        EXPECT_EQ(checked, c.checked) << c.what;
        EXPECT_EQ(commands, c.commands) << c.what;
        DestroyWindow(dialog);
    }
}

TEST_F(DialogKeyboardTest, TheFirstFocusIsTheCheckedRadioButtonOfTheGroup) {
    struct Case {
        const char* what;
        LPARAM param;
        int focus;
    };
    const Case cases[] = {
        {"CheckRadioButton in WM_INITDIALOG", MAKELPARAM(5 | (7 << 8), 7), 7},
        {"CheckDlgButton in WM_INITDIALOG", 6, 6},
        {"none checked", 0, 5},
    };
    for (const Case& c : cases) {
        HWND dialog = Make(206, c.param);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(GetDlgCtrlID(GetFocus()), c.focus) << c.what;
        DestroyWindow(dialog);
    }
}

// Text typed into a field replaces the whole text once Ctrl+A or a triple click has selected it; a double click
// selects the word under the pointer.
TEST_F(DialogKeyboardTest, CtrlAOrATripleClickSelectsTheWholeTextOfAnEdit) {
    struct Case {
        const char* what;
        int clicks;
        bool ctrlA;
        std::u16string after;
    };
    const Case cases[] = {
        {"Ctrl+A, then 3", 0, true, u"3"},
        {"a triple click, then 3", 3, false, u"3"},
        {"a double click on the first word, then 3", 2, false, u"3 48"},
        {"a click, then 3 where the click put the caret", 1, false, u"3916 48"},
    };
    for (const Case& c : cases) {
        HWND dialog = Make(204);
        ASSERT_TRUE(dialog);
        HWND edit = GetDlgItem(dialog, 10);
        SetWindowTextW(edit, u"916 48");
        SetFocus(edit);
        for (int i = 0; i < c.clicks; ++i) {
            // The edit's class takes no double clicks: the window system gives each press as a button-down.
            SendMessageW(edit, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 4));
            SendMessageW(edit, WM_LBUTTONUP, 0, MAKELPARAM(1, 4));
        }
        if (c.ctrlA)
            Type(dialog, Qt::Key_A, QString(QChar(1)), Qt::ControlModifier);
        Type(dialog, Qt::Key_3, "3");
        WCHAR text[32] = {};
        GetWindowTextW(edit, text, 32);
        EXPECT_EQ(std::u16string(text), c.after) << c.what;
        DestroyWindow(dialog);
    }
}

// A dialog the desktop made active while the focus stayed in the window it disables (a modal dialog shown as the
// main window came up) takes the keys itself: Escape cancels it.
TEST_F(DialogKeyboardTest, AnActiveDialogTakesTheKeysWhileTheFocusStaysInTheWindowItDisables) {
    commands.clear();
    HWND main = MakeWindow(0, 0, 300, 200);
    HWND child = MakeWindow(10, 10, 100, 50, main, 7);
    EnableWindow(main, FALSE);
    HWND dialog = Make(204);
    ASSERT_TRUE(dialog);
    // The main window, activated after the dialog was made, gives the focus back to its child.
    SetFocus(child);
    ASSERT_EQ(GetFocus(), child);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(WindowCore::Find(dialog)->widget, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(WindowCore::Find(dialog)->widget, &release);
    Pump(dialog);
    EXPECT_EQ(commands, std::vector<int>{IDCANCEL});
    DestroyWindow(dialog);
    EnableWindow(main, TRUE);
    DestroyWindow(main);
}
