// Texts measured on a window's device context and cut to a width with an ellipsis.

#include "Scv/Win/Mfc/DeviceTextHelpers.h"

#include "Platform/Mfc/WindowPaint.h"
#include "support/RecordingUiService.h"

#include "support/CleanState.h"

#include <algorithm>
#include <string>
#include <vector>

// Gives the tests a device context with a known font selected, so that the helpers under test and
// the expected widths measure with the same face and size. Exact pixel comparisons depend on that;
// text should be measured through the Width overloads and not with constants.
class DeviceTextHelpersTest : public CleanStateTest {
protected:
    void SetUp() override {
        CleanStateTest::SetUp();
        SetUiService(&ui);
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = u"ScvTestTextWindow";
        RegisterClassW(&wc);
        window =
            CreateWindowExW(0, u"ScvTestTextWindow", u"", WS_POPUP, 0, 0, 200, 50, nullptr, nullptr, nullptr, nullptr);
        dc = GetDC(window);
        LOGFONTW description{};
        description.lfHeight = -20;
        description.lfWeight = FW_NORMAL;
        // The copy writes no terminator. The zeroed structure supplies it, provided that the last
        // element of the face name stays untouched.
        std::u16string(u"Liberation Sans").copy(description.lfFaceName, LF_FACESIZE - 1);
        font = CreateFontIndirectW(&description);
        SelectObject(dc, font);
    }
    void TearDown() override {
        // The context goes first, because the font is still selected into it and a selected font
        // must not be deleted.
        ReleaseDC(window, dc);
        DestroyWindow(window);
        DeleteObject(font);
        // The recorder is a member of this fixture, so it has to be uninstalled before the fixture
        // is destroyed.
        SetUiService(nullptr);
        CleanStateTest::TearDown();
    }
    int Width(std::u16string_view text) {
        SIZE size{};
        EXPECT_TRUE(TextExtentW(dc, text.data(), static_cast<int>(text.size()), size));
        return size.cx;
    }
    // The last argument, false, has the bytes read as ANSI text and not as UTF-8.
    int Width(std::string_view text) {
        SIZE size{};
        EXPECT_TRUE(TextExtentA(dc, text.data(), static_cast<int>(text.size()), size, false));
        return size.cx;
    }
    // The cut text keeps the longest beginning that fits beside the ellipsis, and then the ellipsis.
    template <class Char>
    void ExpectCut(std::basic_string_view<Char> original, std::basic_string_view<Char> cut,
                   std::basic_string_view<Char> ellipsis, int width) {
        // The lengths are unsigned, so the subtraction on the next line would wrap if the cut text
        // were shorter than its ellipsis. The ASSERT leaves this method only; the calling test
        // goes on.
        ASSERT_GE(cut.size(), ellipsis.size());
        ASSERT_EQ(cut.substr(cut.size() - ellipsis.size()), ellipsis);
        std::basic_string_view<Char> kept = cut.substr(0, cut.size() - ellipsis.size());
        ASSERT_EQ(original.substr(0, kept.size()), kept);
        // One pixel of the width is always kept free, matching the rule that a text fits when its
        // own width is at most width - 1. At a width of 100 and an ellipsis of 15, the kept text
        // may take 84.
        const int room = width - Width(ellipsis) - 1;
        // With a tiny or negative width the room is below zero and nothing can be kept. The
        // ellipsis alone is then the right answer, so an empty beginning is not measured.
        if (!kept.empty()) {
            EXPECT_LE(Width(kept), room);
        }
        // This makes the cut the longest possible one and not merely one that fits. If everything
        // was kept, substr stops at the end of the original and the whole text is measured.
        EXPECT_GT(Width(original.substr(0, kept.size() + 1)), room) << "one more character would not fit";
    }
    RecordingUiService ui;
    HWND window = nullptr;
    HDC dc = nullptr;
    HFONT font = nullptr;
};

TEST_F(DeviceTextHelpersTest, ExtentsOfEightBitTextFollowTheirEncoding) {
    SIZE ansi{}, utf8{};
    // The same word in two encodings: the ï is one byte in the first and two in the second, hence
    // the counts 5 and 6. Both must be as wide as the UTF-16 form.
    ASSERT_TRUE(TextExtentA(dc, "na\xEFve", 5, ansi, false));
    ASSERT_TRUE(TextExtentA(dc, "na\xC3\xAFve", 6, utf8, true));
    EXPECT_EQ(ansi.cx, Width(std::u16string_view(u"na\u00EFve")));
    EXPECT_EQ(utf8.cx, ansi.cx);
    // A negative count is refused; it does not stand for a terminated string.
    EXPECT_FALSE(TextExtentA(dc, "x", -1, utf8, true));
}

TEST_F(DeviceTextHelpersTest, EveryFormCutsToTheWidthWithItsEllipsis) {
    const std::u16string wideText = u"Allegro ma non troppo";
    const std::string text = "Allegro ma non troppo";
    const int full = Width(std::u16string_view(wideText));
    // The first two widths leave the text whole. A width equal to the text's own already cuts it,
    // because of the spare pixel, and 0 and -5 must still leave the ellipsis.
    for (int width : {full + 1, full + 40, full, full / 2, 30, 1, 0, -5}) {
        SCOPED_TRACE(width);
        const bool fits = full <= width - 1;

        ScvUString u(wideText.c_str());
        TruncateToWidth(dc, u, width);
        std::u16string_view uView(u.GetText(), static_cast<size_t>(u.GetStrLength()));
        // The 21 characters and either ellipsis fit easily into 64 units, so the buffer forms are
        // limited by the width alone and must agree with the string classes.
        WCHAR wideBuffer[64];
        wideText.copy(wideBuffer, wideText.size());
        // The copy leaves the buffer unterminated, and the helper is given the buffer's capacity,
        // not the length of the text.
        wideBuffer[wideText.size()] = 0;
        TruncateToWidth(dc, wideBuffer, 64, width);
        EXPECT_EQ(std::u16string_view(wideBuffer), uView);

        ScvString s(text.c_str());
        TruncateToWidth(dc, s, width);
        std::string_view sView(s.GetText(), static_cast<size_t>(s.GetLength()));
        char buffer[64];
        text.copy(buffer, text.size());
        buffer[text.size()] = 0;
        TruncateToWidth(dc, buffer, 64, width);
        EXPECT_EQ(std::string_view(buffer), sView);

        if (fits) {
            EXPECT_EQ(uView, wideText);
            EXPECT_EQ(sView, text);
        } else {
            // The wide forms end in the single character U+2026, the 8-bit forms in three dots.
            // The two differ in width, so the two cuts may keep different numbers of letters.
            ExpectCut<char16_t>(wideText, uView, u"\u2026", width);
            ExpectCut<char>(text, sView, "...", width);
        }
    }
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(DeviceTextHelpersTest, ASurrogatePairIsCutAsOneCharacter) {
    // A clef sign from outside the basic plane, between letters.
    const std::u16string text = u"ab\U0001D11E\U0001D11E\U0001D11Ecd";
    // Stepping one pixel at a time puts the limit at every position inside each of the three
    // pairs, up to a width where the text fits whole.
    for (int width = 0; width < Width(std::u16string_view(text)) + 2; ++width) {
        ScvUString u(text.c_str());
        TruncateToWidth(dc, u, width);
        std::u16string_view view(u.GetText(), static_cast<size_t>(u.GetStrLength()));
        ASSERT_FALSE(view.empty());
        if (view.size() >= 2 && view.back() == u'\u2026') {
            // The mask leaves the bits that mark a surrogate, and 0xD800 marks the first half of a
            // pair. Such a unit just before the ellipsis would have lost its second half.
            EXPECT_NE(view[view.size() - 2] & 0xFC00, 0xD800) << "width " << width << ": half a pair left";
        }
    }
}

TEST_F(DeviceTextHelpersTest, AnEllipsisThatDoesNotFitTheBufferIsLeftOutAndReported) {
    // The text fills its buffer: the first cuts leave no room for "...".
    const std::string text = "Scherzo";
    bool reported = false;
    for (int width = Width(std::string_view(text)); width > 0 && !reported; --width) {
        SCOPED_TRACE(width);
        // Seven letters and the terminator take all eight bytes.
        char buffer[8];
        text.copy(buffer, text.size());
        buffer[text.size()] = 0;
        TruncateToWidth(dc, buffer, 8, width);
        const std::string_view cut(buffer);
        ASSERT_NE(cut, text);
        ASSERT_EQ(text.substr(0, std::min(cut.size(), text.size())), cut.substr(0, std::min(cut.size(), text.size())));
        if (cut.size() >= 3 && cut.substr(cut.size() - 3) == "...") {
            EXPECT_TRUE(ui.messages.empty());
            continue;
        }
        // Four kept letters, three dots and the terminator make 8 and would fit; five make 9 and
        // do not.
        EXPECT_GT(cut.size() + 3 + 1, sizeof buffer) << "the ellipsis is left out only when it does not fit";
        EXPECT_EQ(ui.messages.size(), 1u);
        reported = true;
    }
    EXPECT_TRUE(reported);

    WCHAR wide[7] = u"Codaaa";
    // The width leaves exactly the room of Cod once the ellipsis and the spare pixel are taken
    // off. Four units and the terminator need 5 of the 7 places, so here the ellipsis is written.
    TruncateToWidth(dc, wide, 7, Width(std::u16string_view(u"Cod")) + Width(std::u16string_view(u"\u2026")) + 1);
    EXPECT_EQ(std::u16string_view(wide), u"Cod\u2026") << "the wide ellipsis is one unit";
}

// The columns and rows of the window that the text inked, as [first, last] pairs; the window is white first.
struct Ink {
    // The value -1 means that no inked pixel was found, which the tests can tell from a text
    // starting at pixel 0.
    int left = -1, right = -1, top = -1, bottom = -1;
};

// Checks drawing by its result: the text goes onto a white window and the pixels are read back,
// either as the bounds of the ink or as a whole picture to compare.
class DrawTextInRectTest : public DeviceTextHelpersTest {
protected:
    Ink Draw(const std::u16string& text, const RECT& box, int horizontal, int vertical, int ellipsis) {
        // Earlier drawings stay in the window, so it has to be wiped before each one or their ink
        // would be counted too.
        WindowCore::FillSolid(dc, RECT{0, 0, 200, 50}, 0xFFFFFF);
        SetTextColor(dc, 0);
        EXPECT_GT(DrawTextInRectW(dc, text.c_str(), static_cast<int>(text.size()), box, horizontal, vertical, ellipsis),
                  0);
        Ink ink;
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 200; ++x)
                if ((WindowCore::BackingPixel(window, x, y) & 0xFF) < 0x80) {
                    // Columns need a minimum and a maximum because every row starts again at the
                    // left. Rows are visited from the top down, so the first inked one is the top
                    // and the latest one is the bottom.
                    ink.left = ink.left < 0 ? x : std::min(ink.left, x);
                    ink.right = std::max(ink.right, x);
                    ink.top = ink.top < 0 ? y : ink.top;
                    ink.bottom = y;
                }
        return ink;
    }
    // The order is row by row over the full 200 by 50 window, so two results are equal only if the
    // entire pictures are.
    std::vector<DWORD> Pixels() const {
        std::vector<DWORD> pixels;
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 200; ++x)
                pixels.push_back(WindowCore::BackingPixel(window, x, y));
        return pixels;
    }
};

TEST_F(DrawTextInRectTest, TheTextSitsInItsRectangleAsTheAlignmentsSay) {
    const RECT box{10, 0, 190, 50};
    // Horizontally 0, 1 and 2 stand for left, centre and right; vertically 0 is the top and 2 the
    // centre.
    const Ink left = Draw(u"Flute", box, 0, 0, 0);
    const Ink centred = Draw(u"Flute", box, 1, 2, 0);
    const Ink right = Draw(u"Flute", box, 2, 0, 0);
    ASSERT_GE(left.left, 0);
    EXPECT_LE(left.left, 12);
    EXPECT_GE(right.right, 186);
    // The box runs from 10 to 190, so its middle is 100; half of its height of 50 gives the 25
    // checked below. The tolerances allow for the empty space around the letters.
    EXPECT_NEAR((centred.left + centred.right) / 2.0, 100, 2);
    EXPECT_EQ(right.right - right.left, left.right - left.left) << "the same text, moved";
    EXPECT_LE(left.top, 8) << "from the top";
    EXPECT_NEAR((centred.top + centred.bottom) / 2.0, 25, 4) << "centred on the rectangle";
    // Any other value is the first one.
    const Ink other = Draw(u"Flute", box, 7, 5, 9);
    EXPECT_EQ(other.left, left.left);
    EXPECT_EQ(other.top, left.top);
}

TEST_F(DrawTextInRectTest, AnEllipsisKeepsTheBeginningOrTheEndOfATextTooWide) {
    const std::u16string path = u"/home/user/scores/Quartet.mus";
    const RECT narrow{0, 0, 90, 50};
    // The text an ellipsis showed: the beginning or end of the path with "..." that draws the same pixels.
    auto shown = [&](int ellipsis) {
        // The drawn string cannot be read back, so it is found by trial: each possible beginning
        // or end is joined to the dots, drawn without any ellipsis mode and compared pixel by
        // pixel. The reference picture must be taken before the first trial overwrites it.
        Draw(path, narrow, 0, 0, ellipsis);
        const std::vector<DWORD> cut = Pixels();
        for (size_t n = 0; n <= path.size(); ++n) {
            const std::u16string text =
                ellipsis == 1 ? path.substr(0, n) + u"..." : u"..." + path.substr(path.size() - n);
            Draw(text, narrow, 0, 0, 0);
            if (Pixels() == cut)
                return text;
        }
        // This answer is longer than three characters, so it passes the length checks but fails
        // the comparisons with "/h" and ".mus".
        return std::u16string(u"(none)");
    };
    const std::u16string end = shown(1), start = shown(2);
    ASSERT_GT(end.size(), 3u);
    ASSERT_GT(start.size(), 3u);
    EXPECT_EQ(end.substr(0, 2), u"/h") << "the end cut keeps the beginning";
    EXPECT_EQ(start.substr(start.size() - 4), u".mus") << "the path cut keeps the end";
    for (const std::u16string& text : {end, start}) {
        SIZE size{};
        ASSERT_TRUE(TextExtentW(dc, text.c_str(), static_cast<int>(text.size()), size));
        EXPECT_LE(size.cx, 90);
    }
    // The 8-bit form from UTF-8 draws as the wide one.
    Draw(path, narrow, 0, 0, 2);
    const std::vector<DWORD> wide = Pixels();
    // The 8-bit call does not go through Draw, so the window has to be whitened here; the black
    // text colour is still set from the Draw before.
    WindowCore::FillSolid(dc, RECT{0, 0, 200, 50}, 0xFFFFFF);
    const std::string utf8 = "/home/user/scores/Quartet.mus";
    EXPECT_GT(DrawTextInRectA(dc, utf8.c_str(), static_cast<int>(utf8.size()), narrow, 0, 0, 2, true), 0);
    EXPECT_EQ(Pixels(), wide);
}

TEST_F(DrawTextInRectTest, DeletingAGdiObjectAnswersNullOnceItIsGone) {
    LOGFONTW description{};
    description.lfHeight = -12;
    HFONT made = CreateFontIndirectW(&description);
    ASSERT_NE(made, nullptr);
    // Null means that the object is gone, so the answer can be stored over the old handle. A null
    // handle gives null as well.
    EXPECT_EQ(DeleteGdiObject(made), nullptr);
    EXPECT_EQ(DeleteGdiObject(nullptr), nullptr);
}
