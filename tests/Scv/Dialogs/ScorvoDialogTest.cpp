// The program's dialog bases: placement over the main window, the Ctrl chain and the typed item operations.

#include "Scv/Dialogs/ScorvoDialog.h"

#include "Mensor/Util/ScvUString.h"

#include "DialogTestSupport.h"

#include <memory>

namespace {

// Runs real modal dialogs over a main window of known size and reads back where they land and how
// they end. SizedDialog gives itself a size of the test's choosing and can open a second
// SizedDialog inside itself on command 300, which makes the nested pair that the Ctrl test needs.
// The fixture supplies the application object and its main window; robots then act in each dialog
// as it opens, and the results are read after DoModal() returns.
class SizedDialog : public SVScorvoDialog {
public:
    SizedDialog(UINT id, CWnd* parent, bool notify, int width, int height)
        : SVScorvoDialog(id, parent, notify), width_(width), height_(height) {}
    // The size is set before the base class initialises the dialog, so the placement is worked out
    // from it and not from the template's size.
    BOOL OnInitDialog() override {
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, width_, height_, SWP_NOMOVE | SWP_NOZORDER);
        return SVScorvoDialog::OnInitDialog();
    }
    // Kept after its DoModal() has returned, so the test can still read its CtrlResult().
    std::unique_ptr<SizedDialog> inner;
    // Returns only once the inner dialog is closed; until then the outer one's command handler is
    // still running.
    void OpenInner() {
        inner = std::make_unique<SizedDialog>(202, this, innerNotifies, 100, 50);
        inner->DoModal();
    }
    bool innerNotifies = true;
    DECLARE_MESSAGE_MAP()

private:
    int width_, height_;
};

BEGIN_MESSAGE_MAP(SizedDialog, SVScorvoDialog)
ON_COMMAND(300, &SizedDialog::OpenInner)
END_MESSAGE_MAP()

class App : public CWinApp {};

class ScorvoDialogTest : public DialogFrameworkTest {
protected:
    void SetUp() override {
        DialogFrameworkTest::SetUp();
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = u"ScvTestFrame";
        RegisterClassW(&wc);
        // At the origin and 1000 by 800, the figures the expected positions are worked out from.
        main.Attach(CreateWindowExW(0, u"ScvTestFrame", u"", WS_POPUP | WS_VISIBLE, 0, 0, 1000, 800, nullptr, nullptr,
                                    nullptr, nullptr));
        app.m_pMainWnd = &main;
    }
    void TearDown() override {
        // The robots capture local variables of the test by reference, so none may stay installed
        // once the test body is over.
        WindowCore::SetDialogRobot(nullptr);
        app.m_pMainWnd = nullptr;
        main.DestroyWindow();
        DialogFrameworkTest::TearDown();
    }
    App app;
    CWnd main;
};

} // namespace

TEST_F(ScorvoDialogTest, DialogsArePlacedOverTheMainWindowWithXSnappedToEight) {
    struct Case {
        int width, height, x, y;
    };
    // A width of 300 centres at (1000 - 300) / 2 = 350, which becomes 352, the nearest multiple of
    // 8; a height of 200 centres at 300 and is not snapped. A dialog larger than the main window
    // would start at -5 or -50 and is put at 0 instead.
    for (Case c : {Case{300, 200, 352, 300}, Case{1010, 200, 0, 300}, Case{300, 900, 352, 0}}) {
        SizedDialog dialog(201, nullptr, true, c.width, c.height);
        RECT placed{};
        LONG_PTR help = 0;
        WindowCore::SetDialogRobot([&](HWND h, int) {
            GetWindowRect(h, &placed);
            // The dialog's user data holds its template id.
            help = GetWindowLongPtrW(h, DWLP_USER);
            EndDialog(h, IDOK);
        });
        dialog.DoModal();
        EXPECT_EQ(placed.left, c.x) << c.width;
        EXPECT_EQ(placed.top, c.y) << c.height;
        EXPECT_EQ(help, 201);
    }
}

TEST_F(ScorvoDialogTest, OKWithCtrlClosesTheEnclosingDialogsToo) {
    struct Case {
        bool notify;
        int button;
        intptr_t outerResult;
        int innerCtrl, outerCtrl;
    };
    // The inner dialog's Ctrl result is 1 for OK and 2 for Cancel. With notify set the outer
    // dialog takes over both that and the way of closing; without it the outer result stays 0.
    const Case cases[] = {
        {true, IDOK, IDOK, 1, 1},
        {true, IDCANCEL, IDCANCEL, 2, 2},
        {false, IDCANCEL, IDCANCEL, 2, 0}, // the parent stays open; the robot cancels it when idle
    };
    for (const Case& c : cases) {
        SizedDialog outer(201, nullptr, true, 300, 200);
        outer.innerNotifies = c.notify;
        WindowCore::SetDialogRobot([&](HWND h, int id) {
            if (id == 201) {
                // Posted, so that the robot returns before OpenInner() starts the nested loop.
                PostMessageW(h, WM_COMMAND, MAKEWPARAM(300, BN_CLICKED), 0);
            } else {
                WindowCore::SetKeyDown(VK_CONTROL, true);
                // Sent, so the click is handled while Ctrl is still down.
                SendMessageW(GetDlgItem(h, c.button), BM_CLICK, 0, 0);
                WindowCore::SetKeyDown(VK_CONTROL, false);
            }
        });
        EXPECT_EQ(outer.DoModal(), c.outerResult);
        // Stays null if command 300 never arrived, and is dereferenced next.
        ASSERT_TRUE(outer.inner);
        EXPECT_EQ(outer.inner->CtrlResult(), c.innerCtrl);
        EXPECT_EQ(outer.CtrlResult(), c.outerCtrl);
    }
}

TEST_F(ScorvoDialogTest, TypedItemOperationsClampAndForward) {
    SizedDialog dialog(200, nullptr, true, 300, 200);
    ASSERT_TRUE(dialog.Create(200));
    struct Case {
        const char16_t* text;
        uint16_t u16;
        int16_t i16;
    };
    // Values out of range stop at the limit and do not wrap: 70000 cut to 16 bits would read as
    // 4464, and 40000 as a signed value would be negative.
    for (Case c : {Case{u"-5", 0, -5}, Case{u"70000", 65535, 32767}, Case{u"40000", 40000, 32767}}) {
        dialog.SetItemTextWDirect(kEdit, c.text);
        EXPECT_EQ(dialog.GetItemUInt16(kEdit), c.u16);
        EXPECT_EQ(dialog.GetItemInt16(kEdit), c.i16);
    }
    dialog.SetItemTextWLen(kEdit, u"keep", 0);
    // A length of 0 wrote the whole text above, while -1 writes nothing, so "keep" is still there.
    dialog.SetItemTextWLen(kEdit, u"lost", -1);
    ScvUString text;
    dialog.GetItemScvUString(kEdit, text, 0);
    EXPECT_EQ(std::u16string(text.GetText()), u"keep");
    dialog.SetItemUnits(kEdit, 576, 2);
    EXPECT_EQ(dialog.GetItemUnits(kEdit, 2), 576);
    dialog.LimitItemText(102, 1);
    dialog.SetItemTextWDirect(102, u"static text stays whole");
    EXPECT_EQ(dialog.GetItemTextLength(102), 23) << "a static item has no limit";
    // An item that does not exist gives 0.
    EXPECT_EQ(dialog.ShowItem(9999, true), 0);
    EXPECT_EQ(dialog.HideAndDisableItem(kEdit), 1);
    EXPECT_FALSE(IsWindowVisible(dialog.GetItem(kEdit)));
    EXPECT_TRUE(dialog.EnableItemOnly(kEdit) == false);
    icu::UnicodeString u;
    dialog.SetItemUnicodeString(kEdit, icu::UnicodeString(u"\u00e9t\u00e9"));
    EXPECT_EQ(dialog.GetItemUnicodeString(kEdit, u, 0), 3);
    EXPECT_EQ(dialog.GetItemChar(kEdit), 0xE9u);
    dialog.CheckItem(103);
    EXPECT_TRUE(dialog.IsItemChecked(103));
    EXPECT_EQ(dialog.GetItemCheckState(103), 1);
    // The field holds a word by now, and text that is no number reads as 0.
    EXPECT_EQ(GetDlgItemShortOf(dialog.m_hWnd, kEdit), 0);
}
