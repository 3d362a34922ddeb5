// The framework classes over the window core: message maps, dialogs, property sheets, the application loop and
// command updates.

#include "WindowTestSupport.h"

#include "Platform/Mfc/AfxWin.h"
#include "Platform/Mfc/Menus.h"

namespace {

// Fixture for the framework tests. The dialogs and pages name their templates only by number (200
// and 202), so those templates are installed before a test body runs. The modal tests hand a robot
// callback to the window core, which works on the dialog while DoModal is still running; what it
// saw is checked after DoModal returns.
class AfxWinTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        InstallTestDialogs();
    }
};

// Counts what reaches each handler, so a test can tell a routed message from a lost one.
// enableCheck is read at each command update, so flipping it changes nothing until the next update
// runs.
class CheckDialog : public CDialog {
public:
    CheckDialog() : CDialog(200) {}
    int checks = 0;
    int initialised = 0;
    LPARAM userValue = 0;
    bool enableCheck = true;
    BOOL OnInitDialog() override {
        ++initialised;
        return TRUE;
    }
    void OnCheck() { ++checks; }
    LRESULT OnUser(WPARAM, LPARAM l) {
        userValue = l;
        return 99;
    }
    void OnUpdateCheck(CCmdUI* ui) { ui->Enable(enableCheck); }

    DECLARE_MESSAGE_MAP()
};

// Item 103 appears twice, once for its click and once for its command update. Item 110 has no
// entry, and the command update test relies on that.
BEGIN_MESSAGE_MAP(CheckDialog, CDialog)
ON_BN_CLICKED(103, &CheckDialog::OnCheck)
ON_MESSAGE(WM_USER + 5, &CheckDialog::OnUser)
ON_UPDATE_COMMAND_UI(103, &CheckDialog::OnUpdateCheck)
END_MESSAGE_MAP()

class Page : public CPropertyPage {
public:
    explicit Page(UINT id) : CPropertyPage(id) {}
    bool refuseLeave = false;
    int applied = 0;
    // Returning FALSE keeps the page active, so SetActivePage on the sheet fails.
    BOOL OnKillActive() override { return !refuseLeave; }
    BOOL OnApply() override {
        ++applied;
        return TRUE;
    }
};

class App : public CWinApp {
public:
    int idles = 0;
    std::vector<UINT> pretranslated;
    BOOL OnIdle(long count) override {
        ++idles;
        // The base call has to stay: the test expects WM_IDLEUPDATECMDUI at the main window, and
        // this class does not send it itself.
        CWinApp::OnIdle(count);
        PostQuitMessage(3); // the first idle time ends the loop
        return FALSE;
    }
    // TRUE means the message is consumed and never dispatched, so WM_USER + 9 stops here while
    // WM_USER + 8 goes on to the window.
    BOOL PreTranslateMessage(MSG* msg) override {
        pretranslated.push_back(msg->message);
        return msg->message == WM_USER + 9; // taken before dispatch
    }
};

} // namespace

TEST_F(AfxWinTest, MessageMapsRouteCommandsAndMessagesToTheirMembers) {
    CheckDialog dialog;
    LRESULT userResult = 0;
    // The lambda captures locals by reference, which works because DoModal returns before they go
    // out of scope.
    WindowCore::SetDialogRobot([&](HWND h, int) {
        EXPECT_EQ(CWnd::FromHandlePermanent(h), &dialog);
        // The click makes the button notify its parent with BN_CLICKED, which the message map
        // turns into OnCheck before SendMessageW returns.
        SendMessageW(GetDlgItem(h, 103), BM_CLICK, 0, 0);
        userResult = SendMessageW(h, WM_USER + 5, 0, 1234);
        // Posted, not sent: the key has to pass through the modal loop, where Enter is turned into
        // the default button. Sent directly, it would go straight to the control's window
        // procedure.
        PostMessageW(GetDlgItem(h, 101), WM_KEYDOWN, VK_RETURN, 1);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK) << "Enter reaches OnOK through the default button";
    EXPECT_EQ(dialog.initialised, 1);
    EXPECT_EQ(dialog.checks, 1);
    EXPECT_EQ(dialog.userValue, 1234);
    EXPECT_EQ(userResult, 99) << "the handler's result becomes the message's";
    EXPECT_EQ(dialog.m_hWnd, nullptr) << "the object outlives its window";
}

TEST_F(AfxWinTest, CommandUpdatesEnableDialogItemsThroughTheirHandlers) {
    CheckDialog dialog;
    // Created modeless, so no modal loop runs and the test decides when updates happen.
    ASSERT_TRUE(dialog.Create(200));
    dialog.enableCheck = false;
    dialog.UpdateDialogControls(&dialog, FALSE);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog.m_hWnd, 103)));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog.m_hWnd, 110))) << "no handler, left as it is";
    // TRUE disables items without a handler. IDOK stays enabled because CDialog handles that
    // command itself.
    dialog.UpdateDialogControls(&dialog, TRUE);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog.m_hWnd, 110))) << "no handler, disabled on request";
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog.m_hWnd, IDOK)));
    dialog.enableCheck = true;
    dialog.UpdateDialogControls(&dialog, FALSE);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog.m_hWnd, 103)));
}

TEST_F(AfxWinTest, CommandUpdatesReachMenuItems) {
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, 103, u"Check");
    CheckDialog dialog;
    dialog.enableCheck = false;
    // Filled in by hand as a menu update would do it: m_nID selects the handler, m_pMenu and
    // m_nIndex the item that Enable changes. The dialog has no window here; routing needs only the
    // object.
    CCmdUI ui;
    ui.m_nID = 103;
    ui.m_pMenu = menu;
    ui.m_nIndex = 0;
    EXPECT_TRUE(ui.DoUpdate(&dialog));
    EXPECT_EQ(GetMenuState(menu, 103, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
    DestroyMenu(menu);
}

TEST_F(AfxWinTest, TheApplicationLoopIdlesPreTranslatesAndEndsWithTheQuitCode) {
    App app;
    HWND main = MakeWindow(0, 0, 100, 100);
    CWnd mainWnd;
    mainWnd.Attach(main);
    app.m_pMainWnd = &mainWnd;
    // Delivers what creating the window left in the queue, so the messages recorded below come
    // from Run alone.
    Pump();
    received.clear();
    // Both messages are queued before the loop starts. Run takes 9, then 8, finds the queue empty
    // and idles once; that idle posts quit code 3, which Run returns.
    PostMessageW(main, WM_USER + 9, 0, 0);
    PostMessageW(main, WM_USER + 8, 0, 0);
    EXPECT_EQ(app.Run(), 3);
    EXPECT_EQ(app.idles, 1) << "idle time comes once the queue is empty";
    EXPECT_TRUE(Of(WM_USER + 9).empty()) << "taken by PreTranslateMessage";
    EXPECT_EQ(Of(WM_USER + 8).size(), 1u);
    EXPECT_FALSE(Of(WM_IDLEUPDATECMDUI).empty()) << "idle time updates the main window's commands";
    // The wrapper gives up the handle first, so the window is destroyed by its handle and not
    // through the local CWnd.
    mainWnd.Detach();
    DestroyWindow(main);
}

TEST_F(AfxWinTest, PropertySheetsSwitchPagesUnlessThePageRefusesAndApplyOnOK) {
    // Declared before the sheet, so the pages outlive the sheet that is given their addresses.
    Page first(202), second(202);
    CPropertySheet sheet;
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    bool switched = false, refused = true;
    WindowCore::SetDialogRobot([&](HWND h, int id) {
        // Only the sheet's own template is acted on; a call for another dialog leaves everything
        // alone.
        if (id != CPropertySheet::kSheetTemplateId)
            return;
        EXPECT_EQ(sheet.GetActiveIndex(), 0);
        EXPECT_TRUE(IsWindowVisible(first.m_hWnd));
        switched = sheet.SetActivePage(1);
        EXPECT_FALSE(IsWindowVisible(first.m_hWnd));
        second.refuseLeave = true;
        refused = !sheet.SetActivePage(0);
        EXPECT_EQ(sheet.GetActiveIndex(), 1);
        // The refusal is lifted before OK is posted, so no page objects when the sheet closes.
        second.refuseLeave = false;
        PostMessageW(h, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_TRUE(switched);
    EXPECT_TRUE(refused);
    // OK applies both pages, including the first, which is hidden by then.
    EXPECT_EQ(first.applied, 1);
    EXPECT_EQ(second.applied, 1);
}

TEST_F(AfxWinTest, MenusKeepTheirItemsAndPopupsReturnTheRobotsChoice) {
    HMENU menu = CreatePopupMenu();
    HMENU sub = CreatePopupMenu();
    AppendMenuW(sub, MF_STRING, 20, u"Inner");
    AppendMenuW(menu, MF_STRING, 10, u"&First\tCtrl+F");
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    // With MF_POPUP the id argument carries the sub-menu's handle. From here on the parent owns
    // it, so only the parent is destroyed at the end.
    AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), u"More");
    // For an owner-drawn item the text argument is a plain value, not a string, and comes back as
    // dwItemData.
    AppendMenuW(menu, MF_OWNERDRAW | MF_MENUBREAK, 30, reinterpret_cast<LPCWSTR>(static_cast<uintptr_t>(0x55)));
    EXPECT_EQ(GetMenuItemCount(menu), 4);
    EXPECT_EQ(GetSubMenu(menu, 2), sub);
    // The result is the previous state, so 0 means the item was unchecked before.
    EXPECT_EQ(CheckMenuItem(menu, 20, MF_BYCOMMAND | MF_CHECKED), 0u) << "found inside the sub-menu";
    EXPECT_EQ(GetMenuState(sub, 0, MF_BYPOSITION) & MF_CHECKED, MF_CHECKED);
    MENUITEMINFOW info{};
    info.fMask = MIIM_DATA | MIIM_FTYPE;
    ASSERT_TRUE(GetMenuItemInfoW(menu, 30, FALSE, &info));
    EXPECT_EQ(info.dwItemData, 0x55u);
    EXPECT_EQ(info.fType, MF_OWNERDRAW | MF_MENUBREAK);
    WCHAR text[32];
    // The ampersand and the tab count too: 1 + 5 + 1 + 6 = 13.
    EXPECT_EQ(GetMenuStringW(menu, 10, text, 32, MF_BYCOMMAND), 13);
    WindowCore::SetMenuRobot([&](HMENU shown) { return shown == menu ? 20u : 0u; });
    HWND owner = MakeWindow(0, 0, 10, 10);
    received.clear();
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 5, 5, 0, owner, nullptr), 20);
    EXPECT_EQ(Of(WM_INITMENUPOPUP).size(), 1u);
    EXPECT_TRUE(Of(WM_COMMAND).empty()) << "TPM_RETURNCMD posts nothing";
    // Without TPM_RETURNCMD the result only reports success and the choice is posted to the owner,
    // so the queue must be pumped before WM_COMMAND shows up.
    EXPECT_TRUE(TrackPopupMenu(menu, 0, 5, 5, 0, owner, nullptr));
    Pump();
    ASSERT_EQ(Of(WM_COMMAND).size(), 1u);
    EXPECT_EQ(Of(WM_COMMAND)[0].wParam, 20u);
    EXPECT_TRUE(DestroyMenu(menu));
    EXPECT_FALSE(IsMenu(sub)) << "sub-menus go with their menu";
}
