// The framework's frames, views, documents and bars over the window core: the command route, the state of menu
// items and toolbar buttons, the layout of bars around the pane, the status bar's message pane, documents with
// their frames, and the application loop's idle work and key translation.

#include "WindowTestSupport.h"

#include "Platform/Mfc/Accelerators.h"
#include "Platform/Mfc/AfxBars.h"
#include "Platform/Mfc/AfxFrame.h"
#include "Platform/Mfc/Menus.h"
#include "Platform/Win32/Registry.h"
#include "support/ScratchFolder.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr UINT kFrameTitle = 120;
constexpr UINT kDocumentType = 121;
constexpr UINT kOpen = 130;
constexpr UINT kSave = 131;
constexpr UINT kZoom = 132;
// No message map here has an entry for this id, so its menu item and button show what happens to a
// command nobody handles.
constexpr UINT kNobody = 133;
constexpr UINT kCapsIndicator = 134;
constexpr UINT kBarTemplate = 290;

// Which target took a command, in the order they took commands.
std::vector<std::string> taken;
// The targets that have a handler for kSave; the first on the route takes it.
struct Owners {
    // The flags stand in the order of the route, so a test can write them as five values from the
    // view to the application. Each class's OnCmdMsg reads its own flag and hides its kSave
    // handler while the flag is off.
    bool view = false, document = false, child = false, main = false, app = false;
} owners;
bool zoomChecked = false;

class TestDoc : public CDocument {
public:
    DECLARE_DYNCREATE(TestDoc)
    void OnSave() { taken.push_back("document"); }
    // Returning FALSE sends kSave on along the route. This holds for every code, so a document
    // that is not an owner does not keep a menu item enabled either.
    BOOL OnCmdMsg(UINT id, int code, void* extra) override {
        if (id == kSave && !owners.document)
            return FALSE;
        return CDocument::OnCmdMsg(id, code, extra);
    }
    // Logs each question, so that tests can tell both whether a document was asked and when. The
    // answer comes from allowClose; FALSE stops the closing.
    BOOL SaveModified() override {
        taken.push_back("save question");
        return allowClose;
    }
    // A path that names an existing file opens; any other is refused.
    BOOL OnOpenDocument(LPCWSTR path) override {
        // A null path is refused too, before it is made into a string.
        return path && std::filesystem::exists(std::filesystem::path(std::u16string(path)));
    }
    // Static because the framework creates the documents from their runtime class; a test can set
    // the answer without having the object. SetUp puts it back to true.
    static inline bool allowClose = true;
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(TestDoc)
BEGIN_MESSAGE_MAP(TestDoc, CDocument)
ON_COMMAND(kSave, &TestDoc::OnSave)
END_MESSAGE_MAP()

class TestView : public CView {
public:
    DECLARE_DYNCREATE(TestView)
    void OnDraw(HDC) override { ++draws; }
    void OnSave() { taken.push_back("view"); }
    void OnZoom() { taken.push_back("zoom"); }
    // Sets the mark both ways, so a later update also takes an old check away.
    void OnUpdateZoom(CCmdUI* ui) { ui->SetCheck(zoomChecked); }
    void OnInitialUpdate() override {
        ++initialUpdates;
        CView::OnInitialUpdate();
    }
    // Without ownership of kSave the view asks its document directly and never looks in its own
    // map. With no document the answer is FALSE and the route goes on to the frame.
    BOOL OnCmdMsg(UINT id, int code, void* extra) override {
        if (id == kSave && !owners.view) {
            // Not this target's: the route goes on.
            CDocument* document = GetDocument();
            return document && document->OnCmdMsg(id, code, extra);
        }
        return CView::OnCmdMsg(id, code, extra);
    }
    int draws = 0;
    int initialUpdates = 0;
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(TestView)
BEGIN_MESSAGE_MAP(TestView, CView)
ON_COMMAND(kSave, &TestView::OnSave)
ON_COMMAND(kZoom, &TestView::OnZoom)
ON_UPDATE_COMMAND_UI(kZoom, &TestView::OnUpdateZoom)
END_MESSAGE_MAP()

class TestChild : public CMDIChildWnd {
public:
    DECLARE_DYNCREATE(TestChild)
    void OnSave() { taken.push_back("child"); }
    BOOL OnCmdMsg(UINT id, int code, void* extra) override {
        if (id == kSave && !owners.child) {
            // Skips only its own map: the view before it and the main frame after it still see the command.
            if (CView* view = GetActiveView(); view && view->OnCmdMsg(id, code, extra))
                return TRUE;
            CFrameWnd* parent = GetParentFrame();
            // The qualified call looks only in the main frame's own map. The virtual call would
            // begin the main frame's route, which leads back to this active child and would never
            // end.
            if (parent && parent->CWnd::OnCmdMsg(id, code, extra))
                return TRUE;
            // The application is the last target; its answer is the answer for the whole route.
            return AfxGetApp()->OnCmdMsg(id, code, extra);
        }
        return CMDIChildWnd::OnCmdMsg(id, code, extra);
    }
    int OnCreate(CREATESTRUCTW* cs) override {
        // The frame's own creation has to come first, as the bar needs this window for its parent.
        // Returning -1 makes the creation of the frame fail.
        if (CMDIChildWnd::OnCreate(cs) == -1 || !bar.Create(this, kBarTemplate, WS_VISIBLE | CBRS_BOTTOM, 201))
            return -1;
        return 0;
    }
    CDialogBar bar;
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(TestChild)
BEGIN_MESSAGE_MAP(TestChild, CMDIChildWnd)
ON_COMMAND(kSave, &TestChild::OnSave)
END_MESSAGE_MAP()

class TestMain : public CMDIFrameWnd {
public:
    // Has no entry in the message map; TestMainWithSave calls it when owners.main is set.
    void OnSave() { taken.push_back("main"); }
    void OnOpen() { taken.push_back("open"); }
    BOOL OnCmdMsg(UINT id, int code, void* extra) override { return CMDIFrameWnd::OnCmdMsg(id, code, extra); }
    int OnCreate(CREATESTRUCTW* cs) override {
        // The frame window must exist before its bars can be created in it, and any failure
        // abandons the frame.
        if (CMDIFrameWnd::OnCreate(cs) == -1 || !toolBar.Create(this) || !statusBar.Create(this))
            return -1;
        // The separator takes a place among the buttons but has no command, which is why tests
        // find a button through CommandToIndex and not by counting.
        const UINT buttons[] = {kOpen, ID_SEPARATOR, kSave, kZoom, kNobody};
        toolBar.SetButtons(buttons, 5);
        // The separator at index 0 becomes the pane for messages, and the indicator is pane 1. The
        // tests use these two numbers.
        const UINT panes[] = {ID_SEPARATOR, kCapsIndicator};
        statusBar.SetIndicators(panes, 2);
        return 0;
    }
    // Whether the pane counts as enabled is what IsPaneEnabled reports after the next idle update.
    void OnUpdateCaps(CCmdUI* ui) { ui->Enable(capsOn); }
    CToolBar toolBar;
    CStatusBar statusBar;
    bool capsOn = false;
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(TestMain, CMDIFrameWnd)
ON_COMMAND(kOpen, &TestMain::OnOpen)
ON_UPDATE_COMMAND_UI(kCapsIndicator, &TestMain::OnUpdateCaps)
END_MESSAGE_MAP()

// The main frame's own handler of kSave exists only while owners.main is set.
class TestMainWithSave : public TestMain {
public:
    // The main frame takes kSave itself only if no target before it wants it. With a document
    // frame open and the view, document or child set as owner, the call falls through to the
    // normal route. Without a document frame those three flags do not matter, since the targets do
    // not exist. Update queries are left to the normal route.
    BOOL OnCmdMsg(UINT id, int code, void* extra) override {
        if (id == kSave && code != CN_UPDATE_COMMAND_UI && owners.main && !(active() && anyBefore())) {
            // Other codes are answered as handled, but only the command itself is logged.
            if (code == CN_COMMAND)
                OnSave();
            return TRUE;
        }
        return TestMain::OnCmdMsg(id, code, extra);
    }
    bool active() const { return MDIGetActive() != nullptr; }
    static bool anyBefore() { return owners.view || owners.document || owners.child; }
};

class TestApp : public CWinApp {
public:
    void OnSave() { taken.push_back("app"); }
    BOOL OnCmdMsg(UINT id, int code, void* extra) override {
        // As the last target, a FALSE here means that nobody took the command.
        if (id == kSave && !owners.app)
            return FALSE;
        return CWinApp::OnCmdMsg(id, code, extra);
    }
    // Counts the call and runs the test's hook, if one is set, before the framework's own idle
    // work. The hook is moved out of the member first, so it is not called from there.
    BOOL OnIdle(long count) override {
        ++idles;
        if (auto work = std::move(onFirstIdle))
            work();
        return CWinApp::OnIdle(count);
    }
    int idles = 0;
    std::function<void()> onFirstIdle;
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(TestApp, CWinApp)
ON_COMMAND(kSave, &TestApp::OnSave)
END_MESSAGE_MAP()

class AfxFrameTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        InstallTestDialogs();
        // These variables are global and outlive a test, so each test has to start by resetting
        // them.
        taken.clear();
        owners = {};
        zoomChecked = false;
        TestDoc::allowClose = true;
        // The application comes before the main frame, because creating frames and routing
        // commands both rely on it.
        app = std::make_unique<TestApp>();
        // Not held by a smart pointer, and nothing in the fixture deletes it; TearDown destroys
        // its window.
        main = new TestMainWithSave;
        ASSERT_TRUE(main->LoadFrame(kFrameTitle, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
        app->m_pMainWnd = main;
        ::SetWindowPos(main->m_hWnd, nullptr, 0, 0, 640, 480, SWP_NOZORDER);
        ::ShowWindow(main->m_hWnd, SW_SHOW);
        app->AddDocTemplate(new CMultiDocTemplate(kDocumentType, RUNTIME_CLASS(TestDoc), RUNTIME_CLASS(TestChild),
                                                  RUNTIME_CLASS(TestView)));
    }
    void TearDown() override {
        // A test that closed the main frame has left m_pMainWnd null, and there is nothing more to
        // destroy. The pointer main must not be used for this check, as it is not cleared.
        if (app->m_pMainWnd)
            app->m_pMainWnd->DestroyWindow();
        // Messages still in the queue are handled while the application exists; only then is it
        // destroyed.
        Pump();
        app.reset();
        WindowTest::TearDown();
    }
    // A null path asks for a new, untitled document in a frame of its own.
    TestDoc* OpenNew() { return static_cast<TestDoc*>(app->OpenDocumentFile(nullptr)); }
    // The document must have at least one view. With several, this is the first in its list, so
    // after a frame is closed the same call may give another view.
    TestView* ViewOf(CDocument* document) { return static_cast<TestView*>(document->Views().front()); }
    // Narrows unit by unit, which suits ASCII titles; the buffer takes at most 127 units.
    std::string TitleOf(HWND window) {
        WCHAR buffer[128];
        int n = ::GetWindowTextW(window, buffer, 128);
        return std::string(buffer, buffer + n);
    }
    // The message is sent and not posted, so the handlers have run and taken is filled when this
    // returns.
    void Command(UINT id) { ::SendMessageW(main->m_hWnd, WM_COMMAND, id, 0); }

    std::unique_ptr<TestApp> app;
    TestMainWithSave* main = nullptr;
};

TEST_F(AfxFrameTest, ACommandGoesToTheFirstTargetOnTheRouteThatHasAHandler) {
    OpenNew();
    struct Case {
        Owners owners;
        const char* taker;
    } cases[] = {
        {{true, true, true, true, true}, "view"},    {{false, true, true, true, true}, "document"},
        {{false, false, true, true, true}, "child"}, {{false, false, false, true, true}, "main"},
        {{false, false, false, false, true}, "app"}, {{false, false, false, false, false}, nullptr},
    };
    // Each case takes away the foremost remaining owner, so the command must move exactly one
    // target further. In the third, view and document pass it on and the child's own map takes it,
    // although main and app would too. In the last nobody does and the log stays empty.
    for (const Case& c : cases) {
        taken.clear();
        owners = c.owners;
        Command(kSave);
        if (c.taker)
            EXPECT_EQ(taken, std::vector<std::string>{c.taker}) << c.taker;
        else
            EXPECT_TRUE(taken.empty());
    }
}

TEST_F(AfxFrameTest, WithoutADocumentFrameTheMainFrameAndTheApplicationTakeCommands) {
    // View, document and child are marked as owners, but no document is open, so those targets do
    // not exist. With main off, the command goes through to the application.
    owners = {true, true, true, false, true};
    Command(kSave);
    EXPECT_EQ(taken, std::vector<std::string>{"app"});
    taken.clear();
    owners.main = true;
    Command(kSave);
    EXPECT_EQ(taken, std::vector<std::string>{"main"});
    taken.clear();
    Command(kOpen);
    EXPECT_EQ(taken, std::vector<std::string>{"open"});
}

TEST_F(AfxFrameTest, MenuItemsTakeTheirStateFromTheRoute) {
    OpenNew();
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, kOpen, u"Open");
    AppendMenuW(menu, MF_STRING, kZoom, u"Zoom");
    AppendMenuW(menu, MF_STRING, kNobody, u"Nobody");
    owners.app = true;
    AppendMenuW(menu, MF_STRING, kSave, u"Save");
    // Set before the menu opens: the item states are worked out when WM_INITMENUPOPUP arrives.
    zoomChecked = true;
    ::SendMessageW(main->m_hWnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
    EXPECT_FALSE(GetMenuState(menu, kOpen, MF_BYCOMMAND) & MF_GRAYED) << "a command handler keeps it enabled";
    EXPECT_TRUE(GetMenuState(menu, kZoom, MF_BYCOMMAND) & MF_CHECKED) << "the view's update handler checks it";
    EXPECT_TRUE(GetMenuState(menu, kNobody, MF_BYCOMMAND) & MF_GRAYED) << "no handler anywhere grays it";
    EXPECT_FALSE(GetMenuState(menu, kSave, MF_BYCOMMAND) & MF_GRAYED) << "the application's handler counts";
    // With automatic enabling off, an item without a handler is left as it is. It has to be
    // enabled by hand first, because the pass above has already grayed it.
    main->m_bAutoMenuEnable = FALSE;
    EnableMenuItem(menu, kNobody, MF_BYCOMMAND | MF_ENABLED);
    ::SendMessageW(main->m_hWnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
    EXPECT_FALSE(GetMenuState(menu, kNobody, MF_BYCOMMAND) & MF_GRAYED);
    // The menu was never attached to a window, so nothing else would destroy it.
    DestroyMenu(menu);
}

TEST_F(AfxFrameTest, IdleTimeUpdatesToolbarButtonsAndIndicatorPanes) {
    TestDoc* document = OpenNew();
    ASSERT_TRUE(document);
    zoomChecked = true;
    main->capsOn = true;
    // Called directly with count 0, the first idle call, in place of running the message loop; the
    // updates are done on return.
    app->OnIdle(0);
    CToolBar& bar = main->toolBar;
    EXPECT_FALSE(bar.GetButtonStyle(bar.CommandToIndex(kOpen)) & TBBS_DISABLED);
    EXPECT_TRUE(bar.GetButtonStyle(bar.CommandToIndex(kZoom)) & TBBS_CHECKED);
    EXPECT_TRUE(bar.GetButtonStyle(bar.CommandToIndex(kNobody)) & TBBS_DISABLED);
    EXPECT_TRUE(main->statusBar.IsPaneEnabled(1));
    zoomChecked = false;
    main->capsOn = false;
    // A second pass with both states off shows that updates also clear what an earlier pass set.
    app->OnIdle(0);
    EXPECT_FALSE(bar.GetButtonStyle(bar.CommandToIndex(kZoom)) & TBBS_CHECKED);
    EXPECT_FALSE(main->statusBar.IsPaneEnabled(1));

    // Without an update handler the key indicators follow their keys.
    const UINT panes[] = {ID_SEPARATOR, ID_INDICATOR_CAPS};
    // Replaces the test's own indicator with the standard one, for which no class here has an
    // update handler. Pane 1 now follows the key state alone.
    main->statusBar.SetIndicators(panes, 2);
    app->OnIdle(0);
    EXPECT_FALSE(main->statusBar.IsPaneEnabled(1));
    WindowCore::SetKeyDown(VK_CAPITAL, true);
    app->OnIdle(0);
    EXPECT_TRUE(main->statusBar.IsPaneEnabled(1));
    // The key state is shared by the whole window core, so the held key must not be left for other
    // tests.
    WindowCore::ResetKeyState();
}

TEST_F(AfxFrameTest, AClickOnAToolbarButtonSendsItsCommandToTheFrame) {
    OpenNew();
    RECT r;
    CToolBar& bar = main->toolBar;
    bar.GetItemRect(bar.CommandToIndex(kZoom), &r);
    // A point two pixels inside the button, in the toolbar's own client coordinates, as mouse
    // messages carry them.
    const LPARAM at = MAKELPARAM(static_cast<WORD>(r.left + 2), static_cast<WORD>(r.top + 2));
    ::SendMessageW(bar.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::SendMessageW(bar.m_hWnd, WM_LBUTTONUP, 0, at);
    // Handles anything the click has posted before the log is read.
    Pump();
    EXPECT_EQ(taken, std::vector<std::string>{"zoom"});
}

TEST_F(AfxFrameTest, BarsSitAroundThePaneAndADialogBarsButtonsSpeakToTheFrame) {
    TestDoc* document = OpenNew();
    TestView* view = ViewOf(document);
    RECT client, toolBar, statusBar, mdi;
    ::GetClientRect(main->m_hWnd, &client);
    ::GetWindowRect(main->toolBar.m_hWnd, &toolBar);
    ::GetWindowRect(main->statusBar.m_hWnd, &statusBar);
    ::GetWindowRect(main->m_hWndMDIClient, &mdi);
    // Window rectangles are in screen coordinates, so the top left of the client area is converted
    // to compare with them.
    POINT origin{0, 0};
    ::ClientToScreen(main->m_hWnd, &origin);
    // From top to bottom the client area holds toolbar, pane and status bar, each starting where
    // the one before ends, with no gap or overlap.
    EXPECT_EQ(toolBar.top, origin.y);
    EXPECT_EQ(mdi.top, toolBar.bottom);
    EXPECT_EQ(mdi.bottom, statusBar.top);
    EXPECT_EQ(statusBar.bottom, origin.y + client.bottom);

    auto* child = static_cast<TestChild*>(view->GetParentFrame());
    RECT viewRect, barRect;
    ::GetWindowRect(view->m_hWnd, &viewRect);
    ::GetWindowRect(child->bar.m_hWnd, &barRect);
    // A newly opened frame is maximised, so the view begins at the very top of the pane, with no
    // border or caption above it.
    EXPECT_EQ(viewRect.top, mdi.top);
    EXPECT_EQ(viewRect.bottom, barRect.top) << "the view ends where the bottom bar starts";
    EXPECT_EQ(barRect.bottom, mdi.bottom);

    // A press on the dialog bar's button reaches the bar as WM_COMMAND. The log shows that the bar
    // hands it to the frame it stands in, where the route finds the child.
    owners.child = true;
    ::SendMessageW(child->bar.m_hWnd, WM_COMMAND, MAKEWPARAM(kSave, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(child->bar.m_hWnd, static_cast<int>(kSave))));
    EXPECT_EQ(taken, std::vector<std::string>{"child"});

    // The last argument asks for no delay, so the layout is finished on return and the rectangle
    // can be read at once.
    main->ShowControlBar(&main->toolBar, FALSE, FALSE);
    ::GetWindowRect(main->m_hWndMDIClient, &mdi);
    EXPECT_EQ(mdi.top, origin.y) << "a hidden bar gives its room to the pane";
}

TEST_F(AfxFrameTest, TheMessagePaneShowsPromptsTextsAndTheIdleMessage) {
    ::SendMessageW(main->m_hWnd, WM_SETMESSAGESTRING, kOpen, 0);
    // With an id in wParam the text comes from the string of that id.
    EXPECT_EQ(main->statusBar.GetPaneText(0), CString(u"Open"));
    ::SendMessageW(main->m_hWnd, WM_SETMESSAGESTRING, 0, reinterpret_cast<LPARAM>(u"Laying out page 3"));
    EXPECT_EQ(main->statusBar.GetPaneText(0), CString(u"Laying out page 3"));
    // A text given through lParam, with id 0, belongs to no string, and the frame remembers 0 as
    // the message shown.
    EXPECT_EQ(main->MessageId(), 0u);
    ::SendMessageW(main->m_hWnd, WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE, 0);
    EXPECT_EQ(main->MessageId(), AFX_IDS_IDLEMESSAGE);
}

TEST_F(AfxFrameTest, RestoredFramesStandInACascadeAndAClickBringsTheOneBehindForward) {
    auto* first = static_cast<CMDIChildWnd*>(ViewOf(OpenNew())->GetParentFrame());
    auto* second = static_cast<CMDIChildWnd*>(ViewOf(OpenNew())->GetParentFrame());
    BOOL maximized = FALSE;
    // Opening a document activates its frame, and the first frames come up maximised.
    EXPECT_EQ(main->MDIGetActive(&maximized), second);
    EXPECT_TRUE(maximized);
    EXPECT_FALSE(::IsWindowVisible(first->m_hWnd)) << "the maximised frame hides the one behind";

    second->MDIRestore();
    EXPECT_EQ(main->MDIGetActive(&maximized), second);
    EXPECT_FALSE(maximized);
    RECT client, one, two;
    ::GetClientRect(main->m_hWndMDIClient, &client);
    ::GetWindowRect(first->m_hWnd, &one);
    ::GetWindowRect(second->m_hWnd, &two);
    EXPECT_TRUE(::IsWindowVisible(first->m_hWnd) && ::IsWindowVisible(second->m_hWnd));
    // A restored frame takes three quarters of the pane each way, in whole pixels because of the
    // integer division.
    EXPECT_EQ(one.right - one.left, client.right * 3 / 4);
    EXPECT_EQ(one.bottom - one.top, client.bottom * 3 / 4);
    EXPECT_EQ(two.left - one.left, 24) << "the second steps down and right of the first";
    EXPECT_EQ(two.top - one.top, 24);
    // GW_CHILD gives the window at the top of the stacking order, so this checks what is drawn in
    // front and not only which frame is called active.
    EXPECT_EQ(::GetWindow(main->m_hWndMDIClient, GW_CHILD), second->m_hWnd) << "the active one in front";

    // A click where only the first frame shows: the window system finds its view and the frame comes forward.
    ASSERT_TRUE(WindowCore::SendSystemMouse(first->GetActiveView()->m_hWnd, WM_LBUTTONDOWN, POINT{5, 5}, 0));
    ASSERT_TRUE(WindowCore::SendSystemMouse(first->GetActiveView()->m_hWnd, WM_LBUTTONUP, POINT{5, 5}, 0));
    Pump();
    EXPECT_EQ(main->MDIGetActive(), first);
    EXPECT_EQ(::GetWindow(main->m_hWndMDIClient, GW_CHILD), first->m_hWnd);
    // Activation changes the stacking order, not this list; the window menu and the stepping keys
    // depend on a steady order.
    EXPECT_EQ(main->Children(), (std::vector<CMDIChildWnd*>{first, second})) << "the lists keep the order made";
    ::GetWindowRect(second->m_hWnd, &two);
    // The first frame's rectangle is still the one read before the click, and the second's is read
    // anew.
    EXPECT_EQ(two.left - one.left, 24) << "each keeps its place";

    // Maximising one frame hides the other again, though both were restored.
    first->MDIMaximize();
    EXPECT_EQ(main->MDIGetActive(&maximized), first);
    EXPECT_TRUE(maximized);
    ::GetWindowRect(first->m_hWnd, &one);
    EXPECT_EQ(one.right - one.left, client.right);
    EXPECT_EQ(one.bottom - one.top, client.bottom);
    EXPECT_FALSE(::IsWindowVisible(second->m_hWnd));
}

// A restored frame is moved by its caption and sized by its border and corners, as the window system hands it the
// presses (the pointer given in the main frame's client); its view stands inside them; a double click on the
// caption maximises it.
TEST_F(AfxFrameTest, ARestoredFrameMovesByItsCaptionAndSizesByItsBorder) {
    auto* frame = static_cast<CMDIChildWnd*>(ViewOf(OpenNew())->GetParentFrame());
    frame->MDIRestore();
    // Gives the frame's rectangle in the coordinates of the pane. A RECT is laid out as two
    // points, so both corners are converted in one call.
    const auto place = [&] {
        RECT r{};
        ::GetWindowRect(frame->m_hWnd, &r);
        ::MapWindowPoints(nullptr, main->m_hWndMDIClient, reinterpret_cast<POINT*>(&r), 2);
        return r;
    };
    // The pointer at a point of the client of the document frames, handed to the frame where it then stands.
    const auto mouse = [&](UINT message, POINT at) {
        ::MapWindowPoints(main->m_hWndMDIClient, frame->m_hWnd, &at, 1);
        // The point was converted just before from the pane to the frame as it stands now; during
        // a drag the frame itself moves, so an earlier conversion would be out of date. A failed
        // assertion leaves only this lambda, not the test.
        ASSERT_TRUE(WindowCore::SendSystemMouse(frame->m_hWnd, message, at, 0)) << message;
        Pump();
    };
    const RECT before = place();
    RECT view{};
    ::GetWindowRect(frame->GetActiveView()->m_hWnd, &view);
    ::MapWindowPoints(nullptr, frame->m_hWnd, reinterpret_cast<POINT*>(&view), 2);
    // The view is inset by the border at the sides and by border and caption at the top.
    EXPECT_EQ(view.left, CMDIChildWnd::kBorder);
    EXPECT_EQ(view.top, CMDIChildWnd::kBorder + CMDIChildWnd::kCaptionHeight) << "the view below the caption";
    EXPECT_EQ(view.right, before.right - before.left - CMDIChildWnd::kBorder);

    // The caption held and moved 30 right and 40 down.
    const POINT caption{before.left + 60, before.top + CMDIChildWnd::kBorder + 5};
    mouse(WM_LBUTTONDOWN, caption);
    // A step on the way. The result below is 30 and 40, not 40 and 50, so each position is
    // measured from the press and not added to the last.
    mouse(WM_MOUSEMOVE, POINT{caption.x + 10, caption.y + 10});
    mouse(WM_LBUTTONUP, POINT{caption.x + 30, caption.y + 40});
    const RECT moved = place();
    EXPECT_EQ(moved.left - before.left, 30);
    EXPECT_EQ(moved.top - before.top, 40);
    EXPECT_EQ(moved.right - moved.left, before.right - before.left) << "a move keeps the size";

    // The bottom right corner dragged 50 right and 20 up; the left edge dragged past the right one stops at the
    // smallest width.
    const POINT corner{moved.right - 2, moved.bottom - 2};
    // Two pixels inside both edges is within the border, where the corner takes hold of width and
    // height together.
    mouse(WM_LBUTTONDOWN, corner);
    mouse(WM_LBUTTONUP, POINT{corner.x + 50, corner.y - 20});
    const RECT sized = place();
    // Dragging the bottom right corner moves only the right and bottom edges; the top left stays.
    EXPECT_EQ(sized.left, moved.left);
    EXPECT_EQ(sized.top, moved.top);
    EXPECT_EQ(sized.right - moved.right, 50);
    EXPECT_EQ(sized.bottom - moved.bottom, -20);
    // Held 60 below the top, well away from the corner, so only the left edge moves. The 5000
    // pixels would carry it far past the right edge; the width stops at the smallest allowed and
    // the left edge ends that far from the unmoved right one.
    mouse(WM_LBUTTONDOWN, POINT{sized.left + 2, sized.top + 60});
    mouse(WM_LBUTTONUP, POINT{sized.left + 5000, sized.top + 60});
    EXPECT_EQ(place().right - place().left, CMDIChildWnd::kSmallestWidth);
    EXPECT_EQ(place().right, sized.right) << "the right edge stays where it was";

    // The frame keeps its place when the frames are arranged again, and the view's own area takes no hold.
    main->ArrangeFrames();
    const RECT kept = place();
    EXPECT_EQ(kept.right, sized.right);
    // A press below border and caption falls in the view's area. Dragging from there must neither
    // move nor size the frame.
    mouse(WM_LBUTTONDOWN, POINT{kept.left + 40, kept.top + CMDIChildWnd::kBorder + CMDIChildWnd::kCaptionHeight + 20});
    mouse(WM_LBUTTONUP, POINT{kept.left + 140, kept.top + 200});
    EXPECT_EQ(place().left, kept.left);
    EXPECT_EQ(place().top, kept.top);

    // Two clicks on the caption, the second a double click.
    const POINT title{kept.left + 40, kept.top + CMDIChildWnd::kBorder + 5};
    // A double click arrives as press, release, double-click message, release; the first press
    // also takes hold of the caption and must let go again without moving the frame.
    mouse(WM_LBUTTONDOWN, title);
    mouse(WM_LBUTTONUP, title);
    mouse(WM_LBUTTONDBLCLK, title);
    mouse(WM_LBUTTONUP, title);
    BOOL maximized = FALSE;
    EXPECT_EQ(main->MDIGetActive(&maximized), frame);
    EXPECT_TRUE(maximized);
    ::GetWindowRect(frame->GetActiveView()->m_hWnd, &view);
    ::MapWindowPoints(nullptr, frame->m_hWnd, reinterpret_cast<POINT*>(&view), 2);
    EXPECT_EQ(view.top, 0) << "maximised, the frame draws no caption";
}

TEST_F(AfxFrameTest, DocumentsOpenInFramesWhoseTitlesNameThem) {
    TestDoc* first = OpenNew();
    TestDoc* second = OpenNew();
    ASSERT_TRUE(first && second);
    // New documents are numbered in the order they are opened, after the name of their type.
    EXPECT_EQ(first->GetTitle(), CString(u"Score1"));
    EXPECT_EQ(second->GetTitle(), CString(u"Score2"));
    // The initial update runs once for each view, when its frame is first shown.
    EXPECT_EQ(ViewOf(first)->initialUpdates, 1);
    EXPECT_EQ(main->MDIGetActive(), ViewOf(second)->GetParentFrame());
    // The active frame is maximised: its title follows the program's in brackets.
    EXPECT_EQ(TitleOf(main->m_hWnd), "Test Program - [Score2]");
    // Activating another frame must rewrite the main title as well, since the title names the
    // active document.
    main->MDIActivate(ViewOf(first)->GetParentFrame());
    EXPECT_EQ(TitleOf(main->m_hWnd), "Test Program - [Score1]");
    EXPECT_EQ(main->GetActiveDocument(), nullptr) << "the main frame's own view: none";
    EXPECT_EQ(main->GetActiveFrame()->GetActiveDocument(), first);

    // A second frame on the first document numbers both.
    CFrameWnd* more = first->GetDocTemplate()->CreateNewFrame(first, nullptr);
    ASSERT_TRUE(more);
    // CreateNewFrame only builds the frame and its view; this call does the first update, after
    // which the titles are right.
    first->GetDocTemplate()->InitialUpdateFrame(more, first);
    EXPECT_EQ(first->Views().size(), 2u);
    // The number after the colon counts the frames of one document. It appears only when there is
    // more than one, so the older frame gains ":1" at the same moment.
    EXPECT_EQ(TitleOf(more->m_hWnd), "Score1:2");
    EXPECT_EQ(TitleOf(ViewOf(first)->GetParentFrame()->m_hWnd), "Score1:1");

    // A third; closing the middle one numbers the others again from 1, and a frame left alone loses its number.
    CFrameWnd* third = first->GetDocTemplate()->CreateNewFrame(first, nullptr);
    ASSERT_TRUE(third);
    first->GetDocTemplate()->InitialUpdateFrame(third, first);
    EXPECT_EQ(TitleOf(third->m_hWnd), "Score1:3");
    ::SendMessageW(more->m_hWnd, WM_CLOSE, 0, 0);
    // Closing a frame takes its view out of the document. Two remain, and the frame that was ":3"
    // becomes ":2".
    EXPECT_EQ(first->Views().size(), 2u);
    EXPECT_EQ(TitleOf(ViewOf(first)->GetParentFrame()->m_hWnd), "Score1:1");
    EXPECT_EQ(TitleOf(third->m_hWnd), "Score1:2");

    // Closing one of two frames keeps the document; closing the last closes it after the save question.
    ::SendMessageW(third->m_hWnd, WM_CLOSE, 0, 0);
    EXPECT_EQ(first->Views().size(), 1u);
    EXPECT_EQ(TitleOf(ViewOf(first)->GetParentFrame()->m_hWnd), "Score1");
    // No save question yet: the document still has a frame and stays open.
    EXPECT_TRUE(taken.empty());
    ::SendMessageW(ViewOf(first)->GetParentFrame()->m_hWnd, WM_CLOSE, 0, 0);
    EXPECT_EQ(taken, std::vector<std::string>{"save question"});
    // Only the second document is left in the template's list, so first must not be used from here
    // on.
    ASSERT_EQ(app->DocTemplates().front()->Documents().size(), 1u);
    EXPECT_EQ(main->MDIGetActive(), ViewOf(second)->GetParentFrame()) << "the other frame becomes active";
}

TEST_F(AfxFrameTest, TheWindowMenuListsTheDocumentFramesAndTheClientKeysStepThroughThem) {
    TestDoc* first = OpenNew();
    OpenNew();
    TestDoc* third = OpenNew();
    // The window menu is recognised by holding this command. The other menu lacks it, so it gets
    // no list.
    main->m_nWindowMenuCommand = kOpen;
    HMENU windows = CreatePopupMenu();
    AppendMenuW(windows, MF_STRING, kOpen, u"New Window");
    HMENU other = CreatePopupMenu();
    AppendMenuW(other, MF_STRING, kZoom, u"Zoom");
    // Turns a menu into comparable texts: a separator becomes "-", and a checked item gets " *"
    // after it.
    auto items = [](HMENU menu) {
        std::vector<std::string> texts;
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            WCHAR text[64] = {};
            const int n = GetMenuStringW(menu, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
            const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
            texts.push_back((state & MF_SEPARATOR) ? "-"
                                                   : std::string(text, text + n) + (state & MF_CHECKED ? " *" : ""));
        }
        return texts;
    };
    auto open = [&](HMENU menu) { ::SendMessageW(main->m_hWnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0); };
    open(windows);
    open(other);
    EXPECT_EQ(items(windows), (std::vector<std::string>{"New Window", "-", "&1 Score1", "&2 Score2", "&3 Score3 *"}));
    EXPECT_EQ(items(other), std::vector<std::string>{"Zoom"}) << "only the window menu lists them";
    // Position 2 is the first document, after "New Window" and the separator. Its id is read from
    // the menu, so the test does not depend on how ids are given out.
    Command(GetMenuItemID(windows, 2));
    EXPECT_EQ(main->MDIGetActive(), ViewOf(first)->GetParentFrame());
    open(windows);
    EXPECT_EQ(items(windows), (std::vector<std::string>{"New Window", "-", "&1 Score1 *", "&2 Score2", "&3 Score3"}))
        << "the list is made again, not added to";

    // Holds Ctrl, and Shift if asked, in the shared key state while the active view's key message
    // is offered for translation, then lets both go. The result tells whether the main frame used
    // the key. The local taken hides the global log inside this lambda.
    auto key = [&](UINT vk, bool shift) {
        WindowCore::SetKeyDown(VK_CONTROL, true);
        WindowCore::SetKeyDown(VK_SHIFT, shift);
        MSG msg{};
        msg.hwnd = main->MDIGetActive()->GetActiveView()->m_hWnd;
        msg.message = WM_KEYDOWN;
        msg.wParam = vk;
        const BOOL taken = main->PreTranslateMessage(&msg);
        WindowCore::SetKeyDown(VK_SHIFT, false);
        WindowCore::SetKeyDown(VK_CONTROL, false);
        return taken;
    };
    // Starting from Score1: Ctrl+F6 goes to Score2, Shift+Tab twice goes back over Score1 to
    // Score3, Tab goes on to Score1, and Shift+F6 returns to Score3. Ctrl+F4 then closes Score3.
    EXPECT_TRUE(key(VK_F6, false));
    EXPECT_EQ(main->MDIGetActive()->GetActiveDocument()->GetTitle(), CString(u"Score2"));
    EXPECT_TRUE(key(VK_TAB, true));
    EXPECT_TRUE(key(VK_TAB, true));
    EXPECT_EQ(main->MDIGetActive()->GetActiveDocument(), third) << "before the first comes the last";
    EXPECT_TRUE(key(VK_TAB, false));
    EXPECT_EQ(main->MDIGetActive()->GetActiveDocument()->GetTitle(), CString(u"Score1")) << "after the last the first";
    EXPECT_TRUE(key(VK_F6, true));
    EXPECT_EQ(main->MDIGetActive()->GetActiveDocument(), third);
    EXPECT_TRUE(key(VK_F4, false));
    // Runs the messages the key left in the queue, so that the closing is over before the log is
    // read.
    Pump();
    EXPECT_EQ(taken, std::vector<std::string>{"save question"}) << "Ctrl+F4 closes the active window as its close box";
    open(windows);
    // Four items: "New Window", the separator and the two documents still open.
    EXPECT_EQ(items(windows).size(), 4u) << "two windows left";
    DestroyMenu(windows);
    DestroyMenu(other);
}

TEST_F(AfxFrameTest, ARefusedSaveQuestionKeepsTheDocumentAndTheMainFrame) {
    OpenNew();
    // Closing the main frame asks each open document first. One refusal keeps the document and the
    // main window.
    TestDoc::allowClose = false;
    ::SendMessageW(main->m_hWnd, WM_CLOSE, 0, 0);
    EXPECT_EQ(app->DocTemplates().front()->Documents().size(), 1u);
    EXPECT_TRUE(::IsWindow(main->m_hWnd));
    TestDoc::allowClose = true;
    ::SendMessageW(main->m_hWnd, WM_CLOSE, 0, 0);
    EXPECT_TRUE(app->DocTemplates().front()->Documents().empty());
    EXPECT_EQ(app->m_pMainWnd, nullptr) << "the main frame went";
    MSG msg;
    // Closing the main frame posts WM_QUIT to end the loop. No loop runs here, so the message is
    // checked and also removed, and cannot end a later one.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
}

TEST_F(AfxFrameTest, TheLoopDoesIdleWorkTranslatesAcceleratorsAndEndsWithTheMainFrame) {
    OpenNew();
    const ACCEL keys[] = {{FVIRTKEY | FCONTROL, 'S', static_cast<WORD>(kSave)}};
    main->m_hAccelTable = CreateAcceleratorTableW(keys, 1);
    // Makes the view the taker, so the log shows that the key became a command and travelled the
    // route.
    owners.view = true;
    // Translation reads the key state and not the message, so Ctrl has to be down for as long as
    // the loop runs.
    WindowCore::SetKeyDown(VK_CONTROL, true);
    // Taken before the loop starts; the hook only needs the handle.
    HWND view = main->MDIGetActive()->GetActiveView()->m_hWnd;
    // The input comes once the loop is idle.
    app->onFirstIdle = [&] {
        ::PostMessageW(view, WM_KEYDOWN, 'S', 1);
        ::PostMessageW(main->m_hWnd, WM_CLOSE, 0, 0);
    };
    // Returns once WM_QUIT is taken from the queue. The key is posted before the close, which
    // gives the order of the log below.
    EXPECT_EQ(app->Run(), 0);
    WindowCore::SetKeyDown(VK_CONTROL, false);
    EXPECT_EQ(taken, (std::vector<std::string>{"view", "save question"}));
    EXPECT_GT(app->idles, 0);
    EXPECT_EQ(app->m_pMainWnd, nullptr);
}

// The control is a child of the status bar's window, so its rectangle is in the bar's client
// coordinates.
TEST_F(AfxFrameTest, AProgressControlLivesInTheStatusBar) {
    CProgressCtrl progress;
    ASSERT_TRUE(progress.Create(WS_CHILD | WS_VISIBLE, RECT{100, 2, 200, 18}, &main->statusBar, 1));
    progress.SetRange32(0, 40);
    progress.SetPos(10);
    EXPECT_EQ(progress.GetPos(), 10);
    EXPECT_EQ(::GetParent(progress.m_hWnd), main->statusBar.m_hWnd);
}

TEST_F(AfxFrameTest, TheProfileKeepsBarStatesAndRecentFilesUnderTheApplicationsKey) {
    ScratchFolder scratch;
    // The profile is written to a file in a folder of the test's own, so this has to come before
    // the first use of the profile.
    SetRegistryFile(scratch.WideFile("profile.reg").c_str());
    app->SetRegistryKey(u"Tester");
    app->m_strAppName = u"Program";
    // The given default comes back while the value is missing; once 3 is written, the same call no
    // longer uses it.
    EXPECT_EQ(app->GetProfileIntW(u"Settings", u"Count", 7), 7u);
    ASSERT_TRUE(app->WriteProfileInt(u"Settings", u"Count", 3));
    EXPECT_EQ(app->GetProfileIntW(u"Settings", u"Count", 7), 3u);
    ASSERT_TRUE(app->WriteProfileStringW(u"Settings", u"Name", u"Minuet"));
    EXPECT_EQ(app->GetProfileStringW(u"Settings", u"Name"), CString(u"Minuet"));

    main->ShowControlBar(&main->toolBar, FALSE, FALSE);
    // The old alignment bits are cleared before the new one is set; otherwise both sides would be
    // marked.
    main->statusBar.m_dwStyle = (main->statusBar.m_dwStyle & ~CBRS_ALIGN_ANY) | CBRS_ALIGN_TOP;
    main->SaveBarState(u"Bars");
    // Sets both bars to the opposite of what was saved, so the checks below can pass only if
    // loading really changes them.
    main->ShowControlBar(&main->toolBar, TRUE, FALSE);
    main->statusBar.m_dwStyle = (main->statusBar.m_dwStyle & ~CBRS_ALIGN_ANY) | CBRS_ALIGN_BOTTOM;
    main->LoadBarState(u"Bars");
    EXPECT_FALSE(main->toolBar.IsVisible());
    EXPECT_EQ(main->statusBar.m_dwStyle & CBRS_ALIGN_ANY, CBRS_ALIGN_TOP);

    app->LoadStdProfileSettings(2);
    // With room for two: /a, then /b /a; adding /a again moves it to the front, /a /b; adding /c
    // pushes out /b and leaves /c /a.
    for (const char16_t* path : {u"/a.mus", u"/b.mus", u"/a.mus", u"/c.mus"})
        app->AddToRecentFileList(path);
    // Loads the list from the profile again, to check what was kept there.
    app->LoadStdProfileSettings(2);
    EXPECT_EQ(app->RecentFiles(), (std::vector<CString>{u"/c.mus", u"/a.mus"})) << "newest first, at most two";
    SetRegistryFile(u"");
}

// The recent files stand in a menu where its recent-file item stood, each opened by its command; a file that no
// longer opens leaves the list, and with none left the item comes back greyed.
TEST_F(AfxFrameTest, AMenuListsTheRecentFilesInPlaceOfItsRecentFileItem) {
    ScratchFolder scratch;
    SetRegistryFile(scratch.WideFile("profile.reg").c_str());
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, kSave, u"&Save");
    AppendMenuW(menu, MF_STRING, kRecentFileCommand, u"Recent File");
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    // Reads the texts by position and marks greyed items. A separator has no text and shows as an
    // empty string.
    auto items = [menu] {
        std::vector<std::u16string> texts;
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            WCHAR text[64] = {};
            GetMenuStringW(menu, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
            const bool greyed = (GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_GRAYED) != 0;
            texts.push_back(std::u16string(text) + (greyed ? u" (greyed)" : u""));
        }
        return texts;
    };
    app->LoadStdProfileSettings(4);
    app->ListRecentFiles(menu);
    // With no recent files the item stays in its place, greyed.
    EXPECT_EQ(items(), (std::vector<std::u16string>{u"&Save", u"Recent File (greyed)", u""}));

    const std::u16string kept = scratch.WideFile("kept.mus");
    // The stream is a temporary and closes at the end of the statement, so the file is complete on
    // disk before anything opens it.
    std::ofstream(std::filesystem::path(kept)) << "score";
    app->AddToRecentFileList(u"gone.mus");
    ASSERT_EQ(app->RecentFiles().size(), 1u);
    EXPECT_EQ(app->RecentFiles()[0], CString((std::filesystem::current_path() / "gone.mus").u16string().c_str()))
        << "a relative path is kept whole";
    app->AddToRecentFileList(kept.c_str());
    app->ListRecentFiles(menu);
    // Listing twice must give the same menu: the second call replaces the entries of the first and
    // does not add to them.
    app->ListRecentFiles(menu);
    EXPECT_EQ(items(), (std::vector<std::u16string>{u"&Save", u"&1 kept.mus", u"&2 gone.mus", u""}));
    // The entries have consecutive commands from kRecentFileCommand on, so the second file has the
    // first id plus one.
    EXPECT_EQ(GetMenuItemID(menu, 2), kRecentFileCommand + 1);

    EXPECT_TRUE(app->OnCmdMsg(kRecentFileCommand, CN_COMMAND, nullptr));
    ASSERT_NE(main->MDIGetActive(), nullptr) << "the first file opened";
    // The command counts as handled although the file does not exist; TestDoc refuses the path,
    // and the entry is dropped from the list.
    EXPECT_TRUE(app->OnCmdMsg(kRecentFileCommand + 1, CN_COMMAND, nullptr));
    EXPECT_EQ(app->RecentFiles(), (std::vector<CString>{kept.c_str()})) << "the file that did not open left";
    // One file is left, so the second command now belongs to none and is not taken.
    EXPECT_FALSE(app->OnCmdMsg(kRecentFileCommand + 1, CN_COMMAND, nullptr));
    std::filesystem::remove(std::filesystem::path(kept));
    // The document is closed first, because a file that is still open would be brought forward and
    // not opened again.
    app->CloseAllDocuments(FALSE);
    app->OnCmdMsg(kRecentFileCommand, CN_COMMAND, nullptr);
    // Reads the profile once more; an empty list shows that the removal was written there too.
    app->LoadStdProfileSettings(4);
    EXPECT_TRUE(app->RecentFiles().empty()) << "the profile keeps the list as it now is";
    app->ListRecentFiles(menu);
    EXPECT_EQ(items(), (std::vector<std::u16string>{u"&Save", u"Recent File (greyed)", u""}));
    DestroyMenu(menu);
    SetRegistryFile(u"");
}

} // namespace
