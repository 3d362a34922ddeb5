// Dialogs from templates: the robot, the controls of a template, keyboard navigation and the modal loop.

#include "WindowTestSupport.h"

#include "Platform/Win32/DialogTemplate.h"
#include "Platform/Win32/Modules.h"

#include <string>
#include <tuple>

namespace {

// The base class sets up first, then the test templates are installed, so that each test can find
// them by number in the program's own module.
class DialogTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        InstallTestDialogs();
    }
};

HINSTANCE Program() {
    return GetModuleHandleW(nullptr);
}

// An integer resource name carries its id in the low 16 bits, hence the cast to WORD.
LPCWSTR Template(int id) {
    return MAKEINTRESOURCEW(static_cast<WORD>(id));
}

// Button clicks are left unhandled here, so a modal dialog with this procedure does not end by OK;
// the robot that uses it calls EndDialog itself.
intptr_t CALLBACK_Default(HWND, UINT message, WPARAM, LPARAM) {
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

// Ends the dialog with the id of any button it is told of.
intptr_t EndOnCommand(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG)
        return TRUE;
    // Just OK and Cancel end the dialog; a click on a check box such as 103 gets FALSE. BN_CLICKED
    // is 0, so the commands the dialog manager makes from Enter and Escape pass the same test as
    // real clicks.
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED &&
        (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

// The buffer holds 255 characters and the terminator; a longer text comes back cut.
std::u16string Text(HWND window) {
    WCHAR buffer[256];
    GetWindowTextW(window, buffer, 256);
    return buffer;
}

// The key is posted, not sent, so that the modal loop fetches it and the dialog manager sees it
// before the control does. The last argument is a repeat count of 1.
void PostKey(HWND window, int vk) {
    PostMessageW(window, WM_KEYDOWN, static_cast<WPARAM>(vk), 1);
}

} // namespace

TEST_F(DialogTest, TheRobotSetsAndReadsItemsAndEndsTheModalDialog) {
    std::u16string label;
    int seenTemplate = 0;
    // The robot runs while DialogBoxParamW is still on the stack, so it may capture the test's
    // locals by reference. What it records there is checked after the call returns.
    WindowCore::SetDialogRobot([&](HWND dialog, int id) {
        seenTemplate = id;
        label = Text(GetDlgItem(dialog, 102));
        SetDlgItemTextW(dialog, 101, u"42");
        BOOL ok = FALSE;
        EXPECT_EQ(GetDlgItemInt(dialog, 101, &ok, TRUE), 42u);
        EXPECT_TRUE(ok);
        // The first two ids bound the group, the third is the one to check; the others in 110 to
        // 112 are cleared.
        CheckRadioButton(dialog, 110, 112, 111);
        EXPECT_EQ(IsDlgButtonChecked(dialog, 111), BST_CHECKED);
        EXPECT_EQ(IsDlgButtonChecked(dialog, 110), BST_UNCHECKED);
        EndDialog(dialog, 77);
    });
    // The value given to EndDialog comes back as the result. 77 is no button id, so it can come
    // from the robot alone.
    EXPECT_EQ(DialogBoxParamW(Program(), Template(200), nullptr, CALLBACK_Default, 0), 77);
    EXPECT_EQ(seenTemplate, 200);
    EXPECT_EQ(label, u"Notes from the string table");
}

TEST_F(DialogTest, EveryControlKeepsItsIdClassStyleAndOrder) {
    HRSRC resource = FindResourceW(Program(), Template(200), MAKEINTRESOURCEW(kResourceTypeDialog));
    ASSERT_TRUE(resource);
    // The resource is text whose length comes from SizeofResource; it is not read as a
    // zero-terminated string.
    std::string text(static_cast<const char*>(LockResource(LoadResource(Program(), resource))),
                     SizeofResource(Program(), resource));
    std::vector<DialogTemplate> templates;
    std::string error;
    ASSERT_TRUE(ParseDialogTemplates(text, templates, error)) << error;
    ASSERT_EQ(templates.size(), 1u);
    HWND dialog = CreateDialogParamW(Program(), Template(200), nullptr, CALLBACK_Default, 0);
    ASSERT_TRUE(dialog);
    // The children are walked in step with the parsed items, so a control that is missing, added
    // or out of order makes the two lists disagree.
    HWND child = GetWindow(dialog, GW_CHILD);
    for (const DialogTemplateItem& item : templates[0].controls) {
        ASSERT_TRUE(child) << "control " << item.id << " is missing";
        EXPECT_EQ(GetDlgCtrlID(child), item.id);
        WCHAR name[64];
        GetClassNameW(child, name, 64);
        EXPECT_EQ(std::u16string(name), item.className);
        // Just the two bits that steer Tab and the arrow keys are compared.
        EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(child, GWL_STYLE)) & (WS_GROUP | WS_TABSTOP),
                  item.style & (WS_GROUP | WS_TABSTOP))
            << "control " << item.id;
        child = GetWindow(child, GW_HWNDNEXT);
    }
    // After the last template item no child may be left over.
    EXPECT_EQ(child, nullptr);
    RECT r;
    GetWindowRect(GetDlgItem(dialog, 1), &r);
    // Button 1 is 50 units wide and a base width spans 4 units: with a base width of 8 pixels it
    // would be 100 pixels wide.
    EXPECT_EQ(r.right - r.left, 50 * WindowCore::DialogBaseUnits().cx / 4) << "dialog units become pixels";
    DestroyWindow(dialog);
}

TEST_F(DialogTest, TabFollowsTheTemplateOrderSkippingDisabledItems) {
    HWND dialog = CreateDialogParamW(Program(), Template(200), nullptr, CALLBACK_Default, 0);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 101)) << "WM_INITDIALOG returning TRUE focuses the first tab stop";
    EnableWindow(GetDlgItem(dialog, 103), FALSE);
    std::vector<int> order;
    // Seven steps make a full round from 101 back to 101. The disabled 103 is passed over, and the
    // radio group is entered at 110 without stops at 111 and 112.
    for (int i = 0; i < 7; ++i) {
        // The message goes straight to the dialog manager without the queue, and is built anew
        // each time because it has to name the window that has the focus now.
        MSG msg{GetFocus(), WM_KEYDOWN, VK_TAB, 1, 0, {0, 0}, 0};
        EXPECT_TRUE(IsDialogMessageW(dialog, &msg));
        order.push_back(GetDlgCtrlID(GetFocus()));
    }
    EXPECT_EQ(order, (std::vector<int>{110, 120, 121, 125, 1, 2, 101}));
    // The dialog manager learns of Shift from the key state, not from the message. Going back from
    // 101, the first stop, wraps to 2, the last.
    WindowCore::SetKeyDown(VK_SHIFT, true);
    MSG back{GetFocus(), WM_KEYDOWN, VK_TAB, 1, 0, {0, 0}, 0};
    IsDialogMessageW(dialog, &back);
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), 2);
    DestroyWindow(dialog);
}

TEST_F(DialogTest, ArrowKeysWalkTheRadioGroupInZOrderAndStayInsideIt) {
    HWND dialog = CreateDialogParamW(Program(), Template(200), nullptr, CALLBACK_Default, 0);
    ASSERT_TRUE(dialog);
    SetFocus(GetDlgItem(dialog, 110));
    std::vector<int> walk;
    // Three steps from 110 come round to it again through 111 and 112; the fourth shows that the
    // walk goes on in the group and does not leave for 120.
    for (int i = 0; i < 4; ++i) {
        MSG msg{GetFocus(), WM_KEYDOWN, VK_DOWN, 1, 0, {0, 0}, 0};
        IsDialogMessageW(dialog, &msg);
        walk.push_back(GetDlgCtrlID(GetFocus()));
    }
    EXPECT_EQ(walk, (std::vector<int>{111, 112, 110, 111})) << "the group ends before the next WS_GROUP item";
    EXPECT_EQ(IsDlgButtonChecked(dialog, 111), BST_CHECKED) << "moving onto an auto radio button checks it";
    EXPECT_EQ(IsDlgButtonChecked(dialog, 110), BST_UNCHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 112), BST_UNCHECKED);
    // The walk ended on 111, so one step up gives 110.
    MSG up{GetFocus(), WM_KEYDOWN, VK_UP, 1, 0, {0, 0}, 0};
    IsDialogMessageW(dialog, &up);
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), 110);
    DestroyWindow(dialog);
}

TEST_F(DialogTest, EnterPressesTheDefaultButtonAndEscapeCancels) {
    struct Case {
        int key;
        intptr_t result;
    };
    for (Case c : {Case{VK_RETURN, IDOK}, Case{VK_ESCAPE, IDCANCEL}}) {
        // The key goes to the edit 101, not to a button: OK and Cancel must come from the dialog
        // manager. The dialog runs and ends within the loop pass, so the captured case outlives
        // the robot.
        WindowCore::SetDialogRobot([&](HWND dialog, int) { PostKey(GetDlgItem(dialog, 101), c.key); });
        EXPECT_EQ(DialogBoxParamW(Program(), Template(200), nullptr, EndOnCommand, 0), c.result) << c.key;
    }
}

TEST_F(DialogTest, AQueuedClickOnAButtonReachesItAtDispatch) {
    WindowCore::SetDialogRobot([&](HWND dialog, int) {
        HWND cancel = GetDlgItem(dialog, IDCANCEL);
        // Posting only queues the press and the release. The robot returns first, and the modal
        // loop then dispatches both, which makes the click that ends the dialog.
        PostMessageW(cancel, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
        PostMessageW(cancel, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
    });
    EXPECT_EQ(DialogBoxParamW(Program(), Template(200), nullptr, EndOnCommand, 0), IDCANCEL);
}

TEST_F(DialogTest, ARobotThatLeavesTheDialogWaitingCancelsIt) {
    // This robot neither ends the dialog nor queues any input. The dialog must then end with
    // IDCANCEL, or a forgotten step in a robot would hang the test run.
    WindowCore::SetDialogRobot([](HWND, int) {});
    EXPECT_EQ(DialogBoxParamW(Program(), Template(200), nullptr, EndOnCommand, 0), IDCANCEL);
}

TEST_F(DialogTest, TheOwnerIsDisabledWhileTheModalDialogRunsAndEnabledAfter) {
    HWND owner = MakeWindow(0, 0, 400, 300);
    // It starts as true so that the test fails if the robot never runs.
    bool ownerEnabledInside = true;
    WindowCore::SetDialogRobot([&](HWND dialog, int) {
        // The state is read inside the robot because the owner is enabled again by the time the
        // call returns.
        ownerEnabledInside = IsWindowEnabled(owner);
        EXPECT_EQ(GetParent(dialog), owner);
        EndDialog(dialog, IDOK);
    });
    EXPECT_EQ(DialogBoxParamW(Program(), Template(202), owner, EndOnCommand, 0), IDOK);
    EXPECT_FALSE(ownerEnabledInside);
    EXPECT_TRUE(IsWindowEnabled(owner));
}

// Keys typed after a dialog closes go where they went before it opened, as in a view that opened it by a key.
TEST_F(DialogTest, TheWindowThatHadTheFocusHasItAgainAfterTheModalDialog) {
    HWND owner = MakeWindow(0, 0, 400, 300);
    HWND view = MakeWindow(10, 10, 200, 100, owner, 7);
    SetFocus(view);
    HWND focusInside = nullptr;
    WindowCore::SetDialogRobot([&](HWND dialog, int) {
        focusInside = GetFocus();
        EndDialog(dialog, IDOK);
    });
    // The view, a child window, is passed as the owner here, and it is also the window that has
    // the focus.
    EXPECT_EQ(DialogBoxParamW(Program(), Template(202), view, EndOnCommand, 0), IDOK);
    // This shows that the focus really left the view; otherwise the next check would prove
    // nothing.
    EXPECT_NE(focusInside, view);
    EXPECT_EQ(GetFocus(), view);
}

// A modal call reports failure as -1, which no button id can be, and a modeless one as a null
// handle. The window count of 0 shows that a dialog given up at an unknown control leaves no
// half-made windows behind.
TEST_F(DialogTest, TemplatesThatCannotBeMadeFailWithoutADialog) {
    EXPECT_EQ(DialogBoxParamW(Program(), Template(203), nullptr, EndOnCommand, 0), -1) << "unknown control class";
    EXPECT_EQ(DialogBoxParamW(Program(), Template(999), nullptr, EndOnCommand, 0), -1) << "no such template";
    EXPECT_EQ(CreateDialogParamW(Program(), Template(999), nullptr, EndOnCommand, 0), nullptr);
    EXPECT_EQ(WindowCore::WindowCount(), 0);
}

TEST_F(DialogTest, GetDlgItemIntReadsSignedAndUnsignedNumbers) {
    HWND dialog = CreateDialogParamW(Program(), Template(200), nullptr, CALLBACK_Default, 0);
    struct Case {
        const char16_t* text;
        BOOL isSigned;
        UINT value;
        BOOL translated;
    };
    // The limits are those of 32 bits: 70000 needs more than 16, 4294967295 is the largest
    // unsigned value, and 2147483648 is one too many for a signed read. Blanks around a number are
    // accepted, but trailing letters, an empty text or a minus sign in an unsigned read fail with
    // the value 0.
    const Case cases[] = {
        {u"70000", TRUE, 70000, TRUE},   {u" -5 ", TRUE, static_cast<UINT>(-5), TRUE},
        {u"-5", FALSE, 0, FALSE},        {u"12a", TRUE, 0, FALSE},
        {u"", TRUE, 0, FALSE},           {u"4294967295", FALSE, 0xFFFFFFFF, TRUE},
        {u"2147483648", TRUE, 0, FALSE},
    };
    for (const Case& c : cases) {
        SetDlgItemTextW(dialog, 101, c.text);
        // 2 is neither TRUE nor FALSE, so the check below also shows that the call wrote the flag.
        BOOL translated = 2;
        EXPECT_EQ(GetDlgItemInt(dialog, 101, &translated, c.isSigned), c.value);
        EXPECT_EQ(translated, c.translated);
    }
    DestroyWindow(dialog);
}

// The parser and the formatter work on text alone, so these tests need no window fixture.
TEST(DialogTemplateText, ParsesFormatsAndRefusesDamagedTemplates) {
    std::vector<DialogTemplate> dialogs;
    std::string error;
    ASSERT_TRUE(ParseDialogTemplates("dialog 5 1 2 30 40 WS_POPUP \"T\\\"x\"\n"
                                     "  7 Button 1 2 3 4 BS_AUTOCHECKBOX|~WS_VISIBLE #4000\nend\n",
                                     dialogs, error))
        << error;
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].dialog.text, u"T\"x");
    // A control starts with WS_CHILD and WS_VISIBLE; the names joined by | add to that and a ~
    // takes away. Here WS_VISIBLE goes and BS_AUTOCHECKBOX comes.
    EXPECT_EQ(dialogs[0].controls[0].style, WS_CHILD | BS_AUTOCHECKBOX);
    // A number after # names a string resource in place of a quoted text.
    EXPECT_EQ(dialogs[0].controls[0].textStringId, 4000u);
    std::vector<DialogTemplate> again;
    ASSERT_TRUE(ParseDialogTemplates(FormatDialogTemplate(dialogs[0]), again, error)) << error;
    EXPECT_EQ(FormatDialogTemplate(again[0]), FormatDialogTemplate(dialogs[0]));
    const char* damaged[] = {
        "dialog 5 1 2 3 4 0 \"x\"\n",                               // no end
        "dialog 5 1 2 3 4 0 \"x\"\n 1 Button 1 2 3 0 \"a\"\nend\n", // too few fields
        "dialog 5 1 2 3 4 NO_SUCH_STYLE \"x\"\nend\n",              // unknown style
        "dialog 5 1 2 3 4 0 \"x\nend\n",                            // open text
        "dialog 5 1 2 99999 4 0 \"x\"\nend\n",                      // size out of range
        "end\n",                                                    // end without dialog
        "dialog 0 1 2 3 4 0 \"x\"\nend\n",                          // dialog id 0
        "dialog 5 1 2 3 4 0 #0\nend\n",                             // string id 0
        "dialog 5 1 2 3 4 0 \"x\"\n 1 \"\" 1 2 3 4 0 \"a\"\nend\n", // quoted class
    };
    // A refusal has to come with a message as well as the false result.
    for (const char* text : damaged) {
        std::vector<DialogTemplate> out;
        EXPECT_FALSE(ParseDialogTemplates(text, out, error)) << text;
        EXPECT_FALSE(error.empty());
    }
}

// Whatever reads is written so that it reads again as the same dialog, as the resource compiler stores it.
TEST(DialogTemplateText, WhatParsesIsWrittenAsTextThatParsesToTheSameDialog) {
    // The style is what parsing must yield, defaults included. ~WS_CHILD alone leaves WS_VISIBLE,
    // and the number 0x10000 is the same bit as WS_TABSTOP. The last case also brings negative
    // positions, a class name with punctuation, and escaped tab, backslash and quotes.
    const struct {
        const char* control;
        DWORD style;
    } cases[] = {
        {"1 Button 0 0 1 1 0 \"a\"", WS_CHILD | WS_VISIBLE},
        {"1 Button 0 0 1 1 ~WS_CHILD \"a\"", WS_VISIBLE},
        {"1 Button 0 0 1 1 ~WS_CHILD|~WS_VISIBLE|WS_TABSTOP \"a\"", WS_TABSTOP},
        {"-1 Static 0 0 1 1 ~WS_VISIBLE #12", WS_CHILD},
        {"2 my.class#1 -5 -6 7 8 0x10000 \"tab\\there\\\\ \\\"q\\\"\"", WS_CHILD | WS_VISIBLE | WS_TABSTOP},
    };
    for (const auto& c : cases) {
        const std::string text = std::string("dialog 5 0 0 10 10 WS_POPUP \"x\"\n    ") + c.control + "\nend\n";
        std::vector<DialogTemplate> first, second;
        std::string error;
        ASSERT_TRUE(ParseDialogTemplates(text, first, error)) << error << "\n" << text;
        ASSERT_EQ(first.size(), 1u);
        EXPECT_EQ(first[0].controls[0].style, c.style) << text;
        // The round trip goes from text to first, to written, to second. The input itself is not
        // compared with the written text, since one style can be spelt in several ways.
        const std::string written = FormatDialogTemplate(first[0]);
        ASSERT_TRUE(ParseDialogTemplates(written, second, error)) << error << "\n" << written;
        ASSERT_EQ(second.size(), 1u);
        const DialogTemplateItem &a = first[0].controls[0], &b = second[0].controls[0];
        EXPECT_EQ(b.style, a.style) << written;
        EXPECT_EQ(b.className, a.className);
        EXPECT_EQ(b.text, a.text);
        EXPECT_EQ(b.textStringId, a.textStringId);
        EXPECT_EQ(std::tie(b.id, b.x, b.y, b.cx, b.cy), std::tie(a.id, a.x, a.y, a.cx, a.cy));
        // Writing the second dialog must give the same text again, so the written form is stable.
        EXPECT_EQ(FormatDialogTemplate(second[0]), written);
    }
}
