// The plain dialog layer: placement, the shared procedure's rules, the Ctrl chain, owner windows, F1 help, display
// windows, anchors and modeless dialogs.

#include "Scv/Win/Mfc/DialogLayer.h"

#include "Platform/Mfc/Accelerators.h"

#include "Platform/Win32/Modules.h"
#include "support/RecordingUiService.h"

#include "support/CleanState.h"

#include <vector>

void InstallTestDialogs();

namespace {

// A recording user interface whose main window is a real window of the window core.
class WindowedUi : public RecordingUiService {
public:
    // The test that uses this class has to fill it in before the dialog runs; until then
    // MainWindow answers null.
    HWND main = nullptr;
    HWND MainWindow() override { return main; }
};

std::vector<std::pair<HWND, UINT>> seen;
LRESULT MainProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    seen.push_back({h, m});
    return DefWindowProcW(h, m, w, l);
}

// Modal dialogs run their own message loop and would block a test, so each test that opens one
// installs a robot first. The window core calls it with the dialog and its template id, and it
// plays the user: it inspects, posts input or ends the dialog.
class DialogLayerTest : public CleanStateTest {
protected:
    void SetUp() override {
        CleanStateTest::SetUp();
        InstallTestDialogs();
        seen.clear();
        WNDCLASSW wc{};
        wc.lpfnWndProc = MainProc;
        wc.lpszClassName = u"ScvTestMain";
        RegisterClassW(&wc);
        // The window class has to exist before any placeholder is replaced with a display window.
        ASSERT_TRUE(RegisterDispWindowClass(GetModuleHandleW(nullptr)));
    }
    void TearDown() override {
        // The robots capture locals of the test body by reference. Those are gone by now, so the
        // robot must not be called again.
        WindowCore::SetDialogRobot(nullptr);
        // A test may have installed a service that lived on its own stack, which no longer exists
        // at this point.
        SetUiService(nullptr);
        CleanStateTest::TearDown();
    }
    // Takes the edges of the window, as a RECT holds them, and turns them into the width and
    // height that the creation call expects.
    HWND MakeMain(int left, int top, int right, int bottom) {
        return CreateWindowExW(0, u"ScvTestMain", u"main", WS_POPUP | WS_VISIBLE, left, top, right - left, bottom - top,
                               nullptr, nullptr, nullptr, nullptr);
    }
    static HINSTANCE Program() { return GetModuleHandleW(nullptr); }
};

struct Calls {
    std::vector<std::pair<UINT, WPARAM>> messages;
};

// Notes each message and then lets the default callback decide, so the dialog behaves normally
// while it is watched. The data pointer must be a Calls, since it is cast without a check; the
// default callback gets null in its place.
int Recording(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* data) {
    static_cast<Calls*>(data)->messages.push_back({message, wParam});
    return DefaultDialogCallback(dialog, message, wParam, lParam, nullptr);
}

} // namespace

TEST_F(DialogLayerTest, DialogsAreCentredOverTheirOwnerWithXSnappedToEight) {
    // Template 210 is 100 dialog units (150 pixels) wide and 40 high, in pixels as the dialog face gives them.
    const int height = 40 * WindowCore::DialogBaseUnits().cy / 8;
    struct Case {
        int left, right;
        int top, bottom;
        int x, y;
    };
    // An owner 352 wide leaves (352 - 150) / 2 = 101 on the left, which goes to the nearest
    // multiple of eight, 104; 99 goes to 96. In the last case both coordinates come out negative
    // and the dialog is placed at 0, 0.
    const Case cases[] = {
        {0, 352, 0, 265, 104, (265 - height) / 2}, // x = 101
        {0, 348, 0, 265, 96, (265 - height) / 2},  // x = 99
        {-50, 194, -300, 0, 0, 0},                 // x = -3, y negative
    };
    for (const Case& c : cases) {
        HWND owner = MakeMain(c.left, c.top, c.right, c.bottom);
        RECT placed{};
        WindowCore::SetDialogRobot([&](HWND dialog, int) {
            // The position has to be read here, while the dialog still exists; RunModalDialog
            // returns only after it is gone.
            GetWindowRect(dialog, &placed);
            EndDialog(dialog, 5);
        });
        EXPECT_EQ(RunModalDialog(210, nullptr, owner, nullptr, Program()), 5);
        EXPECT_EQ(placed.left, c.x) << c.right;
        EXPECT_EQ(placed.top, c.y) << c.right;
        DestroyWindow(owner);
    }
}

TEST_F(DialogLayerTest, SomeTemplatesKeepTheirPlaceAndEveryDialogKnowsItsHelpId) {
    // The owner is there so that centring would be noticed if it were applied.
    HWND owner = MakeMain(0, 0, 400, 300);
    RECT placed{};
    LONG_PTR help = 0;
    WindowCore::SetDialogRobot([&](HWND dialog, int) {
        GetWindowRect(dialog, &placed);
        // The template's own number is kept in the dialog's user slot. The F1 handling is tested
        // against the same kind of number below.
        help = GetWindowLongPtrW(dialog, DWLP_USER);
        EndDialog(dialog, 1);
    });
    RunModalDialog(270, nullptr, owner, nullptr, Program());
    // The template's x of 30 dialog units is turned into pixels by the base width divided by 4,
    // with no centring and no snapping to eight.
    EXPECT_EQ(placed.left, 30 * WindowCore::DialogBaseUnits().cx / 4);
    EXPECT_EQ(help, 270);
}

// The outer dialog opens the inner one from within its own callback, so two modal loops are
// nested. Each callback notes the command that reached it, which gives the order of closing.
TEST_F(DialogLayerTest, CtrlOKClosesNestedDialogsInnermostFirst) {
    // The callbacks are plain function pointers and cannot capture anything, so all that they
    // share has to be static.
    static std::vector<int> ended;
    auto record = [](int id, HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
        // Dialog id and command are packed into one number: OK, which is 1, in dialog 202 is noted
        // as 20201.
        if (message == WM_COMMAND)
            ended.push_back(id * 100 + LOWORD(wParam));
        return DefaultDialogCallback(dialog, message, wParam, lParam, nullptr);
    };
    static int (*inner)(HWND, UINT, WPARAM, LPARAM, void*) = nullptr;
    static decltype(record)* recorder = &record;
    inner = [](HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void*) -> int {
        return (*recorder)(202, dialog, message, wParam, lParam);
    };
    auto outer = [](HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void*) -> int {
        if (message == WM_COMMAND && LOWORD(wParam) == 300) {
            // This call returns only when the inner dialog has closed; the outer one handles
            // nothing further in this callback until then.
            RunModalDialog(202, inner, dialog, nullptr, GetModuleHandleW(nullptr));
            return 1;
        }
        return (*recorder)(201, dialog, message, wParam, lParam);
    };
    struct Case {
        bool ctrl;
        int innerButton;
        int outerResult;
        std::vector<int> ended;
    };
    // With Ctrl held, the button that closes the inner dialog closes the outer one as well, and
    // with the same result.
    const Case cases[] = {
        {true, IDOK, IDOK, {202 * 100 + IDOK, 201 * 100 + IDOK}},
        {true, IDCANCEL, IDCANCEL, {202 * 100 + IDCANCEL, 201 * 100 + IDCANCEL}},
        // Without Ctrl the outer dialog stays open (the robot cancels it once nothing else waits).
        {false, IDOK, IDCANCEL, {202 * 100 + IDOK}},
    };
    for (const Case& c : cases) {
        ended.clear();
        // The key state outlasts a single dialog, so it is set for each case; the last case leaves
        // Ctrl released.
        WindowCore::SetKeyDown(VK_CONTROL, c.ctrl);
        WindowCore::SetDialogRobot([&](HWND dialog, int id) {
            if (id == 201) {
                // The command is posted and not sent, so the robot returns before the inner dialog
                // starts its own loop and the robot is called again for 202.
                PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(300, BN_CLICKED), 0);
                return;
            }
            // Space pressed and released on a button is a click made with the keyboard; the button
            // sends its command only when the key comes up.
            PostMessageW(GetDlgItem(dialog, c.innerButton), WM_KEYDOWN, VK_SPACE, 1);
            PostMessageW(GetDlgItem(dialog, c.innerButton), WM_KEYUP, VK_SPACE, 1);
        });
        EXPECT_EQ(RunModalDialog(201, outer, nullptr, nullptr, Program()), c.outerResult);
        EXPECT_EQ(ended, c.ended) << c.ctrl << " " << c.innerButton;
    }
}

TEST_F(DialogLayerTest, TheDefaultCallbackOpensHelpWithoutEndingAndEndsOnOtherButtons) {
    static int topic = 0;
    // A static keeps its value when the test is repeated in one process, so it is cleared before
    // use.
    topic = 0;
    GetDialogLayerServices().openHelpTopic = [](int t) { topic = t; };
    Calls calls;
    WindowCore::SetDialogRobot([](HWND dialog, int) {
        // SendMessageW returns after the click has been handled, so the visibility check below
        // really looks at the state after help was opened.
        SendMessageW(GetDlgItem(dialog, kHelpCommand), BM_CLICK, 0, 0);
        EXPECT_TRUE(IsWindowVisible(dialog)) << "help leaves the dialog open";
        SendMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    });
    EXPECT_EQ(RunModalDialog(210, Recording, nullptr, &calls, Program()), IDOK);
    // The topic is the number of the dialog's template.
    EXPECT_EQ(topic, 210);
}

TEST_F(DialogLayerTest, AnUnhandledWheelTurnArrivesAsOneLineStep) {
    Calls calls;
    WindowCore::SetDialogRobot([](HWND dialog, int) {
        // The turn is held in the high word as a signed 16-bit number. The cast to WORD keeps its
        // bits, so -120 arrives as 0xFF88 and is read as negative again.
        SendMessageW(dialog, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
        SendMessageW(dialog, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
        EndDialog(dialog, 1);
    });
    RunModalDialog(210, Recording, nullptr, &calls, Program());
    std::vector<WPARAM> scrolls;
    for (auto& [message, wParam] : calls.messages)
        if (message == WM_VSCROLL)
            scrolls.push_back(wParam);
    // A full notch gives exactly one line: turning towards the user scrolls down, and away scrolls
    // up.
    EXPECT_EQ(scrolls, (std::vector<WPARAM>{SB_LINEDOWN, SB_LINEUP}));
}

TEST_F(DialogLayerTest, ModalDialogsDisableTheOwnerWindowsButTheOneTheyOpenOver) {
    ui->hasMainWindow = ui->hasInstrumentListWindow = true;
    // The starting values are the opposite of the expected ones, so the checks also fail if the
    // robot never runs.
    bool mainInside = true, listInside = false;
    int depthInside = 0;
    WindowCore::SetDialogRobot([&](HWND dialog, int) {
        mainInside = ui->mainEnabled;
        listInside = ui->instrumentListEnabled;
        depthInside = ModalDepth;
        EndDialog(dialog, 1);
    });
    RunModalDialog(210, nullptr, RecordingUiService::InstrumentListHandle(), nullptr, Program());
    EXPECT_FALSE(mainInside);
    EXPECT_TRUE(listInside) << "the window it opened over stays enabled";
    EXPECT_EQ(depthInside, 1);
    // The depth counts the open modal dialogs and must return to zero, or later code would believe
    // that one is still open.
    EXPECT_EQ(ModalDepth, 0);
    EXPECT_TRUE(ui->mainEnabled);

    // The state from before the dialog is restored, which is not the same as enabling the window
    // whenever a dialog ends.
    ui->mainEnabled = false;
    RunModalDialog(210, nullptr, nullptr, nullptr, Program());
    EXPECT_FALSE(ui->mainEnabled) << "a main window disabled before stays disabled";
}

TEST_F(DialogLayerTest, ADialogThatCannotBeMadeSaysSoAndGivesZero) {
    EXPECT_EQ(RunModalDialog(999, nullptr, nullptr, nullptr, Program()), 0);
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].text, u"could not create dialog box");
    // The type also carries bits for buttons and other options, so only the icon part is compared.
    EXPECT_EQ(ui->messages[0].type & MB_ICONMASK, MB_ICONEXCLAMATION);
    EXPECT_EQ(CreateModelessDialog(nullptr, 999, nullptr, nullptr, Program()), nullptr);
    // A failed creation must not leave the depth raised.
    EXPECT_EQ(ModalDepth, 0);
}

TEST_F(DialogLayerTest, FOneAsksTheMainWindowForHelpAtTheDialogsTemplate) {
    WindowedUi windowed;
    // The help request is posted to the main window, so it must be a real window with a queue that
    // can be looked into.
    windowed.main = MakeMain(0, 0, 400, 300);
    SetUiService(&windowed);
    InstallMessageFilterHook();
    LPARAM asked = 0;
    WindowCore::SetDialogRobot([&](HWND dialog, int) {
        // Both messages are posted, so the dialog's loop takes them in order: F1 passes the filter
        // hook before OK closes the dialog.
        PostMessageW(GetDlgItem(dialog, 401), WM_KEYDOWN, VK_F1, 1);
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    RunModalDialog(210, nullptr, nullptr, nullptr, Program());
    MSG msg;
    // The request waits in the queue of the main window until after the dialog has ended, and the
    // filter picks out this message alone.
    ASSERT_TRUE(PeekMessageW(&msg, windowed.main, kHelpRequestMessage, kHelpRequestMessage, PM_REMOVE));
    asked = msg.lParam;
    EXPECT_EQ(asked, 210);
    EXPECT_EQ(msg.wParam, 0u);
    EXPECT_TRUE(HelpFromDialog);

    // Without a help id the key is swallowed and nothing is posted.
    MSG key{windowed.main, WM_KEYDOWN, VK_F1, 1, 0, {0, 0}, 0};
    // The result 1 marks the key as handled, which keeps it from the window. The message names the
    // main window, which has no dialog around it to supply an id.
    EXPECT_EQ(MessageFilterHookProc(MSGF_DIALOGBOX, 0, reinterpret_cast<LPARAM>(&key)), 1);
    EXPECT_FALSE(PeekMessageW(&msg, windowed.main, kHelpRequestMessage, kHelpRequestMessage, PM_REMOVE));
    // An active property page's help id comes first.
    LastActivePageId = 6001;
    EXPECT_EQ(MessageFilterHookProc(MSGF_DIALOGBOX, 0, reinterpret_cast<LPARAM>(&key)), 1);
    ASSERT_TRUE(PeekMessageW(&msg, windowed.main, kHelpRequestMessage, kHelpRequestMessage, PM_REMOVE));
    EXPECT_EQ(msg.lParam, 6001);
    // F1 in a menu asks for context help.
    EXPECT_EQ(MessageFilterHookProc(MSGF_MENU, 0, reinterpret_cast<LPARAM>(&key)), 1);
    ASSERT_TRUE(PeekMessageW(&msg, windowed.main, kHelpRequestMessage, kHelpRequestMessage, PM_REMOVE));
    // The wParam tells the two kinds of request apart: 0 came with a dialog's help id, 2 comes
    // from a menu.
    EXPECT_EQ(msg.wParam, 2u);
    RemoveMessageFilterHook();
}

TEST_F(DialogLayerTest, DisplayWindowsReplaceTheirPlaceholderAndCallTheCallback) {
    static std::vector<UINT> dispMessages;
    dispMessages.clear();
    int data = 7;
    HWND dialog = CreateModelessDialog(nullptr, 210, nullptr, nullptr, Program());
    ASSERT_TRUE(dialog);
    RECT before;
    // The rectangle is taken first because the placeholder is gone after the replacement.
    GetWindowRect(GetDlgItem(dialog, 400), &before);
    // The callback has no captures, so its messages go to a static vector, while the data pointer
    // handed over with it comes back as the last argument of each call.
    HWND disp = ReplaceDlgItemWithDispWindow(
        &dialog, 400,
        [](HWND, UINT m, WPARAM, LPARAM, void* d) -> int {
            dispMessages.push_back(m);
            return *static_cast<int*>(d) == 7 ? 0 : 1;
        },
        &data);
    ASSERT_TRUE(disp);
    // The new window takes over the id, so code that looks the item up by number goes on working.
    EXPECT_EQ(GetDlgItem(dialog, 400), disp);
    RECT after;
    GetWindowRect(disp, &after);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.right, before.right);
    EXPECT_TRUE(GetWindowLongW(disp, GWL_STYLE) & WS_BORDER) << "a gray frame placeholder gives a border";
    EXPECT_EQ(GetDispWindowUserData(disp), &data);
    // Sending is synchronous, so this message must be the last one recorded when the call returns.
    SendMessageW(disp, WM_USER, 0, 0);
    EXPECT_EQ(dispMessages.back(), WM_USER);
    // The dialog was created with null data; the display window's own pointer is not mistaken for
    // it.
    EXPECT_EQ(FindDialogUserData(dialog), nullptr);
    CloseModelessWindow(dialog);
    EXPECT_FALSE(IsWindow(dialog));
}

TEST_F(DialogLayerTest, AnchoredItemsFollowTheEdgesTheyAreAnchoredTo) {
    int data = 0;
    HWND dialog = CreateModelessDialog(nullptr, 210, CommandCatcherCallback, &data, Program());
    ASSERT_TRUE(dialog);
    EXPECT_EQ(FindDialogUserData(dialog), &data);
    // The anchors are set while the dialog still has its first size, before the edges whose
    // movement the items are to follow are moved.
    SetDlgItemAnchor(dialog, IDOK, kAnchorRight);
    SetDlgItemAnchor(dialog, 401, kAnchorLeft | kAnchorRight);
    RECT d, ok, edit, okAfter, editAfter;
    GetWindowRect(dialog, &d);
    GetWindowRect(GetDlgItem(dialog, IDOK), &ok);
    GetWindowRect(GetDlgItem(dialog, 401), &edit);
    // Only the width grows, by 30. OK is tied to the right edge alone, so both of its sides move
    // by 30, while the edit field keeps its left side and becomes 30 wider.
    MoveWindow(dialog, d.left, d.top, d.right - d.left + 30, d.bottom - d.top, TRUE);
    GetWindowRect(GetDlgItem(dialog, IDOK), &okAfter);
    GetWindowRect(GetDlgItem(dialog, 401), &editAfter);
    EXPECT_EQ(okAfter.left, ok.left + 30) << "anchored right: moves, keeping its width";
    EXPECT_EQ(okAfter.right - okAfter.left, ok.right - ok.left);
    EXPECT_EQ(editAfter.left, edit.left) << "anchored left and right: stretches";
    EXPECT_EQ(editAfter.right, edit.right + 30);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(1234, 0), 0);
    EXPECT_EQ(data, 1234) << "the command catcher keeps the id";
    // A modeless dialog has no loop of its own, so the program's loop has to offer it each
    // message. A Tab aimed at one of its controls must be taken.
    MSG tab{GetDlgItem(dialog, 401), WM_KEYDOWN, VK_TAB, 1, 0, {0, 0}, 0};
    EXPECT_TRUE(IsModelessDialogMessage(&tab));
    CloseModelessWindow(dialog);
    // The link between window and data ends with the dialog, and a lookup with the old handle
    // finds nothing.
    EXPECT_EQ(FindDialogUserData(dialog), nullptr);
}

TEST_F(DialogLayerTest, LimitDlgItemTextLimitsEditsAndComboBoxesOnly) {
    HWND dialog = CreateModelessDialog(nullptr, 210, nullptr, nullptr, Program());
    LimitDlgItemText(dialog, 401, 3);
    // The characters are typed one by one because an edit field's limit holds back typing, not
    // text set by the program. The field is emptied first so that all three places are free.
    SetDlgItemTextW(dialog, 401, u"");
    for (char16_t c : std::u16string(u"abcdef"))
        SendMessageW(GetDlgItem(dialog, 401), WM_CHAR, c, 0);
    WCHAR text[16];
    GetDlgItemTextW(dialog, 401, text, 16);
    EXPECT_EQ(std::u16string(text), u"abc");
    LimitDlgItemText(dialog, IDOK, 1); // a button: nothing happens
    CloseModelessWindow(dialog);
}

TEST_F(DialogLayerTest, KeysOfAModalDialogGoThroughTheAcceleratorTableItGives) {
    static HACCEL table = nullptr;
    // Ctrl+K is to become command 777.
    ACCEL keys[] = {{FVIRTKEY | FCONTROL, 'K', 777}};
    table = CreateAcceleratorTableW(keys, 1);
    static std::vector<WORD> commands;
    commands.clear();
    auto callback = [](HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void*) -> int {
        // The filter hook asks the dialog for its accelerator table with the same message that
        // requests help from the main window. The handle travels in the result slot, and the
        // return value 1 only says that the slot was filled.
        if (message == kHelpRequestMessage) {
            // A dialog procedure answers with its result word, as for any message of its own.
            SetWindowLongPtrW(dialog, DWLP_MSGRESULT, reinterpret_cast<LONG_PTR>(table));
            return 1;
        }
        if (message == WM_COMMAND)
            commands.push_back(LOWORD(wParam));
        return DefaultDialogCallback(dialog, message, wParam, lParam, nullptr);
    };
    InstallMessageFilterHook();
    WindowCore::SetDialogRobot([](HWND dialog, int) {
        // The message is built by hand and given straight to the hook, so its answer can be
        // checked: 0 lets the key go on to the dialog, 1 means it was turned into a command.
        MSG key{GetDlgItem(dialog, 401), WM_KEYDOWN, 'K', 1, 0, {0, 0}, 0};
        EXPECT_EQ(MessageFilterHookProc(MSGF_DIALOGBOX, 0, reinterpret_cast<LPARAM>(&key)), 0) << "K alone";
        EXPECT_TRUE(commands.empty());
        WindowCore::SetKeyDown(VK_CONTROL, true);
        EXPECT_EQ(MessageFilterHookProc(MSGF_DIALOGBOX, 0, reinterpret_cast<LPARAM>(&key)), 1);
        // The key state belongs to the window core and not to this dialog, so Ctrl must be let go
        // again.
        WindowCore::SetKeyDown(VK_CONTROL, false);
    });
    RunModalDialog(210, callback, nullptr, nullptr, Program());
    ASSERT_FALSE(commands.empty());
    // Only the first command is compared, so commands that arrive while the dialog closes do not
    // matter.
    EXPECT_EQ(commands.front(), 777) << "Ctrl+K became its command";
    // The table may go only now that no dialog can hand it out any more.
    EXPECT_TRUE(DestroyAcceleratorTable(table));
    RemoveMessageFilterHook();
}

TEST_F(DialogLayerTest, ATwoSizeDialogShowsTheButtonOfTheOtherSizeAndOnlyTheItemsItShows) {
    using namespace ExpandedDialog;
    HWND dialog = CreateModelessDialog(nullptr, 212, nullptr, nullptr, Program());
    ASSERT_TRUE(dialog);
    // A control counts as visible only if its parents are too, so the visibility checks below need
    // the dialog itself to be shown.
    ShowWindow(dialog, SW_SHOW);
    const auto client = [dialog] {
        RECT r{};
        GetClientRect(dialog, &r);
        return r;
    };
    // The upper left corner of a marker gives the client size of the dialog in that state. The
    // rectangle is in screen coordinates and is converted as two points, so that it can be
    // compared with the client area.
    const auto markerCorner = [dialog](int id) {
        RECT r{};
        GetWindowRect(GetDlgItem(dialog, id), &r);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
        return POINT{r.left, r.top};
    };
    HWND expand = GetDlgItem(dialog, kExpandButton), shrink = GetDlgItem(dialog, kShrinkButton);
    HWND edit = GetDlgItem(dialog, 402);
    // The id says which button was pressed, and the result says whether the dialog is now large.
    EXPECT_FALSE(ToggleDialogExpansion(dialog, kShrinkButton, true));
    EXPECT_EQ(client().right, markerCorner(kSmallMarker).x);
    EXPECT_EQ(client().bottom, markerCorner(kSmallMarker).y);
    EXPECT_TRUE(IsWindowVisible(expand));
    EXPECT_FALSE(IsWindowVisible(shrink));
    EXPECT_TRUE(IsWindowEnabled(expand));
    EXPECT_FALSE(IsWindowEnabled(shrink)) << "the pressed button, hidden";
    // Disabling keeps an item beyond the visible edge from being reached with the keyboard.
    EXPECT_FALSE(IsWindowEnabled(edit)) << "outside the small size";
    EXPECT_TRUE(ToggleDialogExpansion(dialog, kExpandButton, true));
    EXPECT_EQ(client().right, markerCorner(kLargeMarker).x);
    EXPECT_TRUE(IsWindowEnabled(edit));
    EXPECT_TRUE(IsWindowVisible(shrink));
    EXPECT_FALSE(IsWindowVisible(expand));
    // The button shown in the pressed one's place takes its focus.
    SetFocus(shrink);
    // The pressed button is about to be hidden and disabled, so the focus must pass to its
    // counterpart or the keyboard would be left on a control that cannot be used.
    ToggleDialogExpansion(dialog, kShrinkButton, true);
    EXPECT_EQ(GetFocus(), expand);
    CloseModelessWindow(dialog);
}
