// The bars of a document window: the measure bar moves the scroll view by measures, the page bar the page view by
// pages, their fields take typed numbers, and the vertical scroll bar keeps a 32-bit range; each window keeps its
// own positions and view lists.

#include "ProgramFixture.h"

#include "CppUnitLiteFramework/Test.h"
#include "CppUnitLiteFramework/TestResult.h"
#include "CppUnitLiteFramework/UnitTestRunner.h"
#include "Mensor/Nutx/MeasureNumberTexts.h"
#include "Mensor/Util/CommandIds.h"
#include "Scv/Views/ViewLists.h"
#include "Scv/Win/Shell/Bars/DocumentBars.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Reads the field by its dialog item ID, so it works for the measure bar and the page bar alike.
// The buffer starts zeroed: a bar without the field gives an empty string, and text past 63
// characters is cut.
std::string BarFieldText(HWND bar) {
    WCHAR text[64] = {};
    ::GetWindowTextW(::GetDlgItem(bar, kBarFieldItem), text, 64);
    return Narrow(CString(text));
}

// Builds the message a scroll bar control sends its parent: the code in the low word, the
// control's handle in lParam. The high word, the thumb position, is always 0, so this suits line,
// top and bottom codes but not a thumb drag.
void Scroll(HWND bar, UINT message, WORD code, int itemId) {
    ::SendMessageW(bar, message, MAKEWPARAM(code, 0), reinterpret_cast<LPARAM>(::GetDlgItem(bar, itemId)));
}

// Types the characters into a bar's field, replacing what it held, then presses the key.
void Type(HWND bar, const char* text, int key) {
    HWND field = ::GetDlgItem(bar, kBarFieldItem);
    ::SetWindowTextW(field, u"");
    // Each character goes straight to the field's window procedure and is handled before the next,
    // so the field's own filter sees every one. The cast suits ASCII only; a negative char would
    // widen to a huge value.
    for (const char* c = text; *c; ++c)
        ::SendMessageW(field, WM_CHAR, static_cast<WPARAM>(*c), 0);
    // A key of 0 leaves the text typed but not entered, which lets a test look at the field before
    // anything moves.
    if (key)
        ::SendMessageW(field, WM_KEYDOWN, static_cast<WPARAM>(key), 0);
}

} // namespace

// Holds the document's first window. The helpers keep reading that window's bars and view even
// after another window becomes active, whereas the GetCurrent functions follow the active one.
class DocumentBarsTest : public SongDocumentTest {
protected:
    void SetUp() override {
        SongDocumentTest::SetUp();
        frame = Frame(document);
        // A fatal failure here makes gtest skip the test body, so the tests use the frame without
        // checking it.
        ASSERT_NE(frame, nullptr);
    }
    HWND MeasureBar() const { return frame->MeasureBar().m_hWnd; }
    HWND PageBar() const { return frame->PageBar().m_hWnd; }
    const ScoreView& View() const { return frame->GetWindowState()->view; }

    CScorvoChildFrame* frame = nullptr;
};

TEST_F(DocumentBarsTest, EachWindowHasItsThreeBarsAndTheBottomBarOfItsViewMode) {
    EXPECT_EQ(frame->GetControlBar(kMeasureBarId), &frame->MeasureBar());
    EXPECT_EQ(frame->GetControlBar(kVerticalBarId), &frame->VerticalBar());
    EXPECT_EQ(frame->GetControlBar(kPageBarId), &frame->PageBar());
    EXPECT_TRUE(frame->PageBar().IsVisible());
    EXPECT_FALSE(frame->MeasureBar().IsVisible());
    EXPECT_EQ(BarFieldText(PageBar()), "1");
    // Changing the view mode swaps the bottom bar: the page bar hides and the measure bar shows,
    // while the vertical bar stays.
    Command(kCmdViewScrollView);
    EXPECT_FALSE(frame->PageBar().IsVisible());
    EXPECT_TRUE(frame->MeasureBar().IsVisible());
    EXPECT_TRUE(frame->VerticalBar().IsVisible());
    EXPECT_EQ(BarFieldText(MeasureBar()), "1");
    int16_t first = 0, last = 0;
    frame->MeasureBar().GetMeasureRange(first, last);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 8) << "one position a measure";
}

// Steps 1 to 2, jumps to 8, stays at 8 on a further step, then returns to 1. Scroll positions
// count from 1 here, as measures do.
TEST_F(DocumentBarsTest, TheMeasureBarsScrollBarMovesTheScrollView) {
    Command(kCmdViewScrollView);
    Scroll(MeasureBar(), WM_HSCROLL, SB_LINEDOWN, kBarScrollItem);
    EXPECT_EQ(GetCurrentMeasure(), 2);
    EXPECT_EQ(View().scroll.x, 2) << "the view starts at the bar's measure";
    EXPECT_EQ(BarFieldText(MeasureBar()), "2");
    Scroll(MeasureBar(), WM_HSCROLL, SB_BOTTOM, kBarScrollItem);
    EXPECT_EQ(GetCurrentMeasure(), 8);
    Scroll(MeasureBar(), WM_HSCROLL, SB_LINEDOWN, kBarScrollItem);
    EXPECT_EQ(GetCurrentMeasure(), 8) << "the range ends at the last measure";
    Scroll(MeasureBar(), WM_HSCROLL, SB_TOP, kBarScrollItem);
    EXPECT_EQ(View().scroll.x, 1);
}

TEST_F(DocumentBarsTest, TheMeasureFieldTakesDigitsAndGoesOnEnter) {
    Command(kCmdViewScrollView);
    // This setting decides whether the field filters letters, so it is switched off again before
    // the plain number cases.
    SetUseDisplayNumbers(true);
    Type(MeasureBar(), "x5y", 0);
    EXPECT_EQ(BarFieldText(MeasureBar()), "x5y") << "any character while measures show as the score displays them";
    SetUseDisplayNumbers(false);
    Type(MeasureBar(), "x5y", 0);
    EXPECT_EQ(BarFieldText(MeasureBar()), "5") << "letters are dropped while plain numbers show";
    EXPECT_EQ(GetCurrentMeasure(), 1) << "typing alone does not move the view";
    Type(MeasureBar(), "5", VK_RETURN);
    EXPECT_EQ(GetCurrentMeasure(), 5);
    EXPECT_EQ(View().scroll.x, 5);

    // End, Home, Up and Down change only the field.
    HWND field = ::GetDlgItem(MeasureBar(), kBarFieldItem);
    ::SendMessageW(field, WM_KEYDOWN, VK_END, 0);
    EXPECT_EQ(BarFieldText(MeasureBar()), "8");
    EXPECT_EQ(GetCurrentMeasure(), 5);
    ::SendMessageW(field, WM_KEYDOWN, VK_HOME, 0);
    EXPECT_EQ(BarFieldText(MeasureBar()), "1");
    ::SendMessageW(field, WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(BarFieldText(MeasureBar()), "1") << "down stops at 1";
    ::SendMessageW(field, WM_KEYDOWN, VK_ADD, 0);
    // The plus key steps the field up from 1 to 2. That 2 is never entered; the next typing
    // replaces it.
    EXPECT_EQ(BarFieldText(MeasureBar()), "2");

    // A measure beyond the range goes to the last one; Tab goes as Enter does.
    Type(MeasureBar(), "20", VK_TAB);
    EXPECT_EQ(GetCurrentMeasure(), 8);
}

TEST_F(DocumentBarsTest, ThePageBarGoesToTypedPagesAndItsButtonsStepPages) {
    Command(kCmdDocumentNextPage);
    EXPECT_EQ(GetCurrentPage(), 2);
    EXPECT_EQ(View().currentPage, 2) << "the view shows the bar's page";
    EXPECT_EQ(BarFieldText(PageBar()), "2");
    Command(kCmdDocumentNextPage);
    EXPECT_EQ(GetCurrentPage(), 2) << "no page after the last";
    Command(kCmdDocumentPreviousPage);
    EXPECT_EQ(GetCurrentPage(), 1);

    // The cases run in order, each from the page the one before left, beginning at page 1. Out of
    // range numbers clamp to the two pages: 0 gives 1 and 9 gives 2. Unlike in the measure field,
    // End, Home and Up turn the page at once, without Enter.
    const struct {
        const char* typed;
        int key;
        int16_t page;
    } cases[] = {{"2", VK_RETURN, 2},   {"0", VK_RETURN, 1}, {"", VK_RETURN, 1}, {"9", VK_TAB, 2},
                 {"a1b", VK_RETURN, 1}, {"", VK_END, 2},     {"", VK_HOME, 1},   {"1", VK_UP, 2}};
    for (const auto& c : cases) {
        Type(PageBar(), c.typed, c.key);
        EXPECT_EQ(GetCurrentPage(), c.page) << "typed \"" << c.typed << "\" then key " << c.key;
        EXPECT_EQ(View().currentPage, c.page);
    }
}

TEST_F(DocumentBarsTest, TheVerticalScrollBarKeepsA32BitRange) {
    ::Test* check = nullptr;
    // Looks the check up by part of its name in the CppUnitLite registry. The leading :: matters,
    // since inside a gtest fixture plain Test means gtest's own class.
    for (::Test* test = GetTestRegistry().head; test; test = test->GetNext())
        if (std::string(test->GetName().GetText()).find("VertScrollBarRange") != std::string::npos)
            check = test;
    ASSERT_NE(check, nullptr);
    frame->VerticalBar().SetVerticalPos(0, false);
    TestResult result{kvLib::CharString()};
    // The flag is on only while the check runs, so the rest of the test sees normal behaviour.
    SetUnitTestsRunning(true);
    check->Run(result);
    SetUnitTestsRunning(false);
    EXPECT_EQ(result.GetFailureCount(), 0);

    // The range the check set is gone again; a range that ends at 0 leaves nothing to scroll.
    int32_t minimum = -1, maximum = -1, page = -1;
    frame->VerticalBar().GetScrollRange(minimum, maximum, page);
    EXPECT_LT(maximum, 100000);
    frame->VerticalBar().SetScrollRange(0, 0, 10);
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(frame->VerticalBar().m_hWnd, kVerticalScrollItem)));
    frame->VerticalBar().SetScrollRange(0, 500, 10);
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(frame->VerticalBar().m_hWnd, kVerticalScrollItem)));
    EXPECT_FALSE(frame->VerticalBar().SetVerticalPos(0, false)) << "no change";
    // The result tells whether the position changed: 0 to 0 gives false, while 900 is cut to 500
    // and still counts as a move from 0.
    EXPECT_TRUE(frame->VerticalBar().SetVerticalPos(900, false));
    EXPECT_EQ(frame->VerticalBar().GetVerticalPos(), 500) << "kept inside the range";
}

TEST_F(DocumentBarsTest, EachWindowKeepsItsMeasurePageAndViewLists) {
    CScorvoChildFrame* first = frame;
    Command(kCmdViewScrollView);
    Type(MeasureBar(), "4", VK_RETURN);
    // Sets the list of the active window, still the first one. The 7 differs from the default, so
    // a leak into the second window would show.
    SetScrollViewList(7);
    Command(kCmdWindowNewWindow);
    CScorvoChildFrame* second = Frame(document, 1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GetCurrentViewMode(), ViewMode::Page);
    EXPECT_EQ(GetScrollViewList(), kDefaultScrollViewList) << "a new window starts from the default lists";
    Command(kCmdDocumentNextPage);
    EXPECT_EQ(GetCurrentPage(), 2);

    Main()->MDIActivate(first);
    // Lets the messages queued by the activation run before the current window's values are read.
    Pump();
    EXPECT_EQ(GetCurrentViewMode(), ViewMode::Scroll);
    EXPECT_EQ(GetCurrentMeasure(), 4);
    EXPECT_EQ(GetScrollViewList(), 7);
    // The view mode's list follows the active window's mode: the scroll view list, 7, here, and 0
    // for the second window in page view.
    EXPECT_EQ(GetViewModeList(), 7);
    Main()->MDIActivate(second);
    Pump();
    EXPECT_EQ(GetCurrentPage(), 2);
    EXPECT_EQ(GetViewModeList(), 0);
    EXPECT_EQ(GetThirdViewList(), kDefaultThirdViewList);
    Command(kCmdViewPageView);
    EXPECT_EQ(GetCurrentPage(), 2) << "page view again keeps the page";
    ::SendMessageW(second->m_hWnd, WM_CLOSE, 0, 0);
    Pump();
}
