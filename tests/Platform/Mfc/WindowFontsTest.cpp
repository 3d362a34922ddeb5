// Font objects selected into the window core's device contexts and the extents of texts in them.

#include "Platform/Mfc/WindowFonts.h"
#include "Platform/Mfc/WindowPaint.h"

#include "WindowTestSupport.h"

#include <string>

namespace {
HFONT MakeFont(const char16_t* face, LONG height, LONG weight = FW_NORMAL) {
    LOGFONTW description{};
    description.lfHeight = height;
    description.lfWeight = weight;
    std::u16string(face).copy(description.lfFaceName, LF_FACESIZE - 1);
    return CreateFontIndirectW(&description);
}

SIZE Extent(HDC dc, const char16_t* text) {
    SIZE size{-1, -1};
    EXPECT_TRUE(GetTextExtentPoint32W(dc, text, static_cast<int>(std::u16string(text).size()), &size));
    return size;
}
} // namespace

class WindowFontsTest : public WindowTest {};

TEST_F(WindowFontsTest, TextsAreMeasuredInTheSelectedFont) {
    HWND w = MakeWindow(0, 0, 100, 100);
    HDC dc = GetDC(w);
    HFONT small = MakeFont(u"Liberation Sans", -10);
    HFONT large = MakeFont(u"Liberation Sans", -40);
    HFONT bold = MakeFont(u"Liberation Sans", -40, FW_BOLD);
    HFONT cell = MakeFont(u"Liberation Sans", 40); // a cell height: a smaller character than -40
    EXPECT_EQ(SelectObject(dc, small), GetDefaultFontObject()) << "a context starts with the default font";
    SIZE s = Extent(dc, u"Wide words");
    EXPECT_EQ(SelectObject(dc, large), small);
    SIZE l = Extent(dc, u"Wide words");
    EXPECT_GT(s.cx, 20);
    EXPECT_NEAR(double(l.cx) / s.cx, 4.0, 0.5);
    EXPECT_NEAR(l.cy, 45, 1) << "ascent plus descent of Liberation Sans at 40 pixels";
    SelectObject(dc, bold);
    EXPECT_GT(Extent(dc, u"Wide words").cx, l.cx);
    SelectObject(dc, cell);
    EXPECT_NEAR(Extent(dc, u"Wide words").cy, 40, 1);
    EXPECT_LT(Extent(dc, u"Wide words").cx, l.cx);
    EXPECT_EQ(Extent(dc, u"").cx, 0);

    // 8-bit text is the ANSI code page: 0xE9 is e acute.
    SIZE a{};
    ASSERT_TRUE(GetTextExtentPoint32A(dc, "caf\xE9", 4, &a));
    EXPECT_EQ(a.cx, Extent(dc, u"caf\u00E9").cx);

    // A deleted font leaves the context measuring in the default one.
    SelectObject(dc, small);
    EXPECT_TRUE(DeleteObject(small));
    HFONT fallback = MakeFont(u"Arial", -11);
    SIZE d = Extent(dc, u"Wide words");
    SelectObject(dc, fallback);
    EXPECT_EQ(Extent(dc, u"Wide words").cx, d.cx);
    for (HFONT f : {large, bold, cell, fallback})
        EXPECT_TRUE(DeleteObject(f));
    ReleaseDC(w, dc);
    DestroyWindow(w);
}

TEST_F(WindowFontsTest, UnknownContextsFontsAndCountsAreRefused) {
    HWND w = MakeWindow(0, 0, 50, 50);
    HDC dc = GetDC(w);
    HFONT font = MakeFont(u"Liberation Sans", -12);
    SIZE size{};
    EXPECT_EQ(CreateFontIndirectW(nullptr), nullptr);
    EXPECT_EQ(SelectObject(dc, nullptr), nullptr);
    EXPECT_EQ(SelectObject(reinterpret_cast<HDC>(8), font), nullptr);
    EXPECT_FALSE(GetTextExtentPoint32W(reinterpret_cast<HDC>(8), u"x", 1, &size));
    EXPECT_FALSE(GetTextExtentPoint32W(dc, u"x", -1, &size));
    EXPECT_FALSE(GetTextExtentPoint32A(dc, nullptr, 3, &size));
    EXPECT_FALSE(DeleteObject(GetDefaultFontObject()));
    EXPECT_TRUE(DeleteObject(font));
    EXPECT_FALSE(DeleteObject(font)) << "deleted once";
    EXPECT_EQ(SelectObject(dc, font), nullptr) << "a deleted font is no longer selected";
    ReleaseDC(w, dc);
    EXPECT_FALSE(GetTextExtentPoint32W(dc, u"x", 1, &size)) << "a released context is unknown";
    DestroyWindow(w);
}
