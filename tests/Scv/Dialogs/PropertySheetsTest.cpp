// Property sheets and pages: the list sheet's keys and title, the last active page and the sizing rules.

#include "Scv/Dialogs/PropertySheets.h"

#include "DialogTestSupport.h"

namespace {

// Drives the sheets from inside their modal loop: a dialog robot sends keys to the running sheet
// and notes what happened, and the checks on the notes follow once DoModal() has returned. Page is
// the smallest page that can refuse to be left, through its refuse flag. The other tests use
// sheets that are never shown, and look at LastActivePageId, a global that outlives the sheets,
// and at the rectangle OnSizing() corrects in place.
class Page : public SVScvPropertyPage {
public:
    Page(UINT captionId) : SVScvPropertyPage(202, captionId) {}
    bool refuse = false;
    BOOL OnKillActive() override { return !refuse; }
};

// The buffer bounds the result: a title of more than 127 characters comes back cut.
std::u16string Title(HWND window) {
    WCHAR text[128];
    GetWindowTextW(window, text, 128);
    return text;
}

} // namespace

using PropertySheetsTest = DialogFrameworkTest;

TEST_F(PropertySheetsTest, TheListSheetWalksItsPagesWithCtrlKeysAndWraps) {
    Page first(110), second(111), third(100);
    SVScvListPropertySheet sheet(0);
    // The indexes in walk are then those of the AddPage order: first 0, second 1, third 2.
    sheet.sorted = false;
    sheet.titlePrefix = u"Options";
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    sheet.AddPage(&third);
    std::vector<int> walk;
    std::u16string title;
    // Starts false, so the test also fails if the robot never reaches the sheet.
    bool refusedKept = false;
    WindowCore::SetDialogRobot([&](HWND h, int id) {
        if (id != CPropertySheet::kSheetTemplateId)
            return;
        // The message carries no modifier state, so Ctrl and Shift are set separately and let go
        // afterwards, or they would still be down for the next key. The key counts as handled even
        // when the page refuses to be left.
        auto key = [&](int vk, bool shift) {
            WindowCore::SetKeyDown(VK_CONTROL, true);
            WindowCore::SetKeyDown(VK_SHIFT, shift);
            MSG msg{h, WM_KEYDOWN, static_cast<WPARAM>(vk), 1, 0, {0, 0}, 0};
            EXPECT_TRUE(sheet.PreTranslateMessage(&msg));
            WindowCore::SetKeyDown(VK_CONTROL, false);
            WindowCore::SetKeyDown(VK_SHIFT, false);
            walk.push_back(sheet.GetActiveIndex());
        };
        key(VK_TAB, true);   // from the first to the last
        key(VK_NEXT, false); // from the last to the first
        key(VK_TAB, false);
        title = Title(h);
        second.refuse = true;
        key(VK_PRIOR, false);
        // Index 1 is the second page, which the sheet has not left.
        refusedKept = SendMessageW(sheet.pageList, LB_GETCURSEL, 0, 0) == 1;
        // The second page is still active, so its refusal is lifted before OK is to close the
        // sheet.
        second.refuse = false;
        // The three pages share template 202, so this shows that a page was noted, not which one.
        EXPECT_EQ(LastActivePageId, 202u);
        // Posted rather than sent, so the sheet closes after the robot has returned.
        PostMessageW(h, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(walk, (std::vector<int>{2, 0, 1, 1}));
    EXPECT_EQ(title, u"Options - Inner");
    EXPECT_TRUE(refusedKept) << "a refused change puts the list selection back";
}

TEST_F(PropertySheetsTest, DestroyingTheProgramsSheetForgetsTheLastActivePage) {
    LastActivePageId = 5;
    { SVWinPropertySheet plain; }
    // The block has already destroyed the plain sheet, which leaves the value alone; the program's
    // sheet below resets it to 0.
    EXPECT_EQ(LastActivePageId, 5u);
    { SVScvPropertySheet program; }
    EXPECT_EQ(LastActivePageId, 0u);
}

TEST_F(PropertySheetsTest, SizingKeepsTheMinimumAtTheDraggedEdge) {
    SVWinPropertySheet sheet;
    RECT r{100, 100, 150, 130};
    sheet.OnSizing(WMSZ_LEFT, reinterpret_cast<LPARAM>(&r));
    EXPECT_EQ(r.left, 100) << "a minimum of 0 changes nothing";
    sheet.minWidth = 200;
    sheet.minHeight = 100;
    sheet.OnSizing(WMSZ_TOPLEFT, reinterpret_cast<LPARAM>(&r));
    // The edge being dragged gives way and the opposite one stays: 150 - 200 = -50 for the left,
    // 130 - 100 = 30 for the top. From the bottom right corner below, the right and bottom edges
    // move instead.
    EXPECT_EQ(r.left, -50);
    EXPECT_EQ(r.top, 30);
    RECT s{0, 0, 10, 10};
    sheet.OnSizing(WMSZ_BOTTOMRIGHT, reinterpret_cast<LPARAM>(&s));
    EXPECT_EQ(s.right, 200);
    EXPECT_EQ(s.bottom, 100);
}
