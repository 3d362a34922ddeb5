// The caret and the edit feedback over a self-drawn window: shown only as often as hidden, drawn over the window's
// image and never into it, gone with its window; the highlight shows text in the highlight-text colour; input
// methods find the caret and commit their text as characters.

#include "WindowTestSupport.h"

#include "Platform/Mfc/Caret.h"
#include "Platform/Mfc/WindowInternals.h"
#include "Platform/Mfc/WindowPaint.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QVariant>
#include <QWidget>

using CaretTest = WindowTest;

namespace {
// White reads the same in both byte orders, so one constant serves for screen pixels and for
// colours in 0x00BBGGRR form.
constexpr DWORD kWhite = 0xFFFFFF;
// The highlight colour (0x00BBGGRR) as the screen shows it (0x00RRGGBB).
DWORD HighlightOnScreen() {
    const DWORD c = GetSysColor(COLOR_HIGHLIGHT);
    // Swaps the outer bytes and keeps the middle one: 0x00112233 becomes 0x00332211.
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
} // namespace

TEST_F(CaretTest, TheCaretShowsOnlyAfterAsManyShowsAsHidesAndNeverEntersTheImage) {
    HWND w = MakeWindow(0, 0, 100, 80);
    HWND other = MakeWindow(120, 0, 60, 60);
    HDC dc = GetDC(w);
    // A pure white ground makes the inverted caret exactly 0 in the pixel checks below.
    WindowCore::FillSolid(dc, RECT{0, 0, 100, 80}, 0xFFFFFF);
    ReleaseDC(w, dc);
    RECT r{};
    EXPECT_FALSE(ShowCaret(w)) << "no caret yet";
    ASSERT_TRUE(CreateCaret(w, nullptr, 0, 14));
    EXPECT_FALSE(WindowCore::CaretShownOn(w, r)) << "a new caret is hidden";
    EXPECT_TRUE(SetCaretPos(20, 10));
    EXPECT_FALSE(ShowCaret(other)) << "another window does not own the caret";
    // A null window stands for whichever window owns the caret. The new caret is already hidden
    // once, so this makes two; the show on w leaves one and the show on null leaves none, and only
    // then does it appear.
    EXPECT_TRUE(HideCaret(nullptr));
    EXPECT_TRUE(ShowCaret(w));
    EXPECT_FALSE(WindowCore::CaretShownOn(w, r)) << "hidden twice, shown once";
    EXPECT_TRUE(ShowCaret(nullptr));
    ASSERT_TRUE(WindowCore::CaretShownOn(w, r));
    // Position (20, 10) with width 0 and height 14 gives the rectangle 20, 10, 21, 24; right and
    // bottom lie just outside the caret.
    EXPECT_EQ(r.left, 20);
    EXPECT_EQ(r.top, 10);
    EXPECT_EQ(r.right, 21) << "width 0 is one pixel";
    EXPECT_EQ(r.bottom, 24);
    POINT p{};
    ASSERT_TRUE(GetCaretPos(&p));
    EXPECT_EQ(p.x, 20);
    EXPECT_EQ(p.y, 10);

    // ScreenPixel includes what is laid over the window, BackingPixel only the window's own image.
    // Row 15 lies inside the caret's rows 10 to 23, and column 21 is the first one past it.
    EXPECT_EQ(WindowCore::ScreenPixel(w, 20, 15), 0u) << "the caret inverts the white window";
    EXPECT_EQ(WindowCore::ScreenPixel(w, 21, 15), kWhite);
    EXPECT_EQ(WindowCore::BackingPixel(w, 20, 15), kWhite) << "the window's image stays as drawn";

    SetCaretPos(40, 30);
    EXPECT_EQ(WindowCore::ScreenPixel(w, 20, 15), kWhite) << "the caret left its old place";
    EXPECT_EQ(WindowCore::ScreenPixel(w, 40, 35), 0u);

    // The new caret belongs to the other window and starts hidden, so the old one must vanish from
    // w without a HideCaret call.
    EXPECT_TRUE(CreateCaret(other, nullptr, 2, 0)) << "a new caret replaces the old one";
    EXPECT_FALSE(WindowCore::CaretShownOn(w, r));
    EXPECT_EQ(WindowCore::ScreenPixel(w, 40, 35), kWhite);
    DestroyWindow(other);
    EXPECT_FALSE(GetCaretPos(&p)) << "the caret went with its window";
    // Nothing is left to destroy, so the call reports failure.
    EXPECT_FALSE(DestroyCaret());
}

TEST_F(CaretTest, HighlightShowsTextInTheHighlightTextColourAndTheOutlineIsDotted) {
    HWND w = MakeWindow(0, 0, 100, 80);
    HDC dc = GetDC(w);
    // The black square stands in for text. The rest is not filled, as the test counts on a new
    // window starting out white.
    WindowCore::FillSolid(dc, RECT{10, 10, 20, 20}, 0x000000);
    ReleaseDC(w, dc);
    // The rectangle covers both background (5, 5) and text (15, 15); (50, 50) lies outside and
    // must not change.
    WindowCore::SetHighlightRects(w, {RECT{0, 0, 30, 30}});
    EXPECT_EQ(WindowCore::ScreenPixel(w, 5, 5), HighlightOnScreen()) << "the background takes the highlight";
    EXPECT_EQ(WindowCore::ScreenPixel(w, 15, 15), kWhite) << "black text shows white";
    EXPECT_EQ(WindowCore::ScreenPixel(w, 50, 50), kWhite);
    EXPECT_EQ(WindowCore::BackingPixel(w, 5, 5), kWhite);
    // An empty list removes the highlight, and the old pixels return because the image itself was
    // never changed.
    WindowCore::SetHighlightRects(w, {});
    EXPECT_EQ(WindowCore::ScreenPixel(w, 5, 5), kWhite);
    EXPECT_EQ(WindowCore::ScreenPixel(w, 15, 15), 0u);

    const RECT outline{40, 40, 90, 70};
    WindowCore::SetOutlineRect(w, &outline);
    RECT got{};
    ASSERT_TRUE(WindowCore::OutlineRectOf(w, got));
    EXPECT_EQ(got.left, 40);
    int black = 0;
    // Walks the 50 pixels of the top edge. Alternate dots give about 25 black ones, so the bounds
    // reject both a missing line and a solid one without fixing where the dots start.
    for (int x = 40; x < 90; ++x)
        black += WindowCore::ScreenPixel(w, x, 40) == 0;
    EXPECT_GT(black, 10) << "dotted: about every other pixel";
    EXPECT_LT(black, 40);
    WindowCore::SetOutlineRect(w, nullptr);
    EXPECT_FALSE(WindowCore::OutlineRectOf(w, got));
    EXPECT_EQ(WindowCore::ScreenPixel(w, 40, 40), kWhite);
}

TEST_F(CaretTest, InputMethodsFindTheCaretAndCommitCharacters) {
    HWND w = MakeWindow(0, 0, 100, 80);
    // Input methods talk to the Qt widget behind the window, so the test works on that widget
    // directly.
    QWidget* widget = WindowCore::Find(w)->widget;
    ASSERT_TRUE(widget);
    // The attribute follows the caret: off before one exists, on while it is shown, off again once
    // it is destroyed.
    EXPECT_FALSE(widget->testAttribute(Qt::WA_InputMethodEnabled));
    ASSERT_TRUE(CreateCaret(w, nullptr, 1, 12));
    SetCaretPos(7, 9);
    ShowCaret(w);
    EXPECT_TRUE(widget->testAttribute(Qt::WA_InputMethodEnabled));
    const QRect at = widget->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    EXPECT_EQ(at.x(), 7);
    EXPECT_EQ(at.height(), 12);

    QInputMethodEvent commit;
    // The second character lies beyond 0xFFFF and needs two UTF-16 units: 0x1D11E less 0x10000 is
    // 0xD11E, whose upper ten bits, 0x34, give 0xD834 and lower ten, 0x11E, give 0xDD1E. With the
    // first character that makes three WM_CHAR messages.
    commit.setCommitString(QString::fromUtf16(u"\u00e9\U0001D11E"));
    QCoreApplication::sendEvent(widget, &commit);
    // Cleared after the commit and before pumping, so only characters that were posted to the
    // queue are counted; any sent during the event would be lost here.
    received.clear();
    Pump();
    const auto chars = Of(WM_CHAR);
    ASSERT_EQ(chars.size(), 3u) << "one character and a surrogate pair";
    EXPECT_EQ(chars[0].wParam, 0xE9u);
    EXPECT_EQ(chars[1].wParam, 0xD834u);
    EXPECT_EQ(chars[2].wParam, 0xDD1Eu);
    DestroyCaret();
    EXPECT_FALSE(widget->testAttribute(Qt::WA_InputMethodEnabled));
}
