// Font objects of the window core and the text extents of its device contexts.

#include "Platform/Mfc/WindowFonts.h"

#include "Platform/Mfc/WindowInternals.h"
#include "Platform/Mfc/WindowPaint.h"
#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/HandleRegistry.h"
#include "Platform/Win32/Utf8Utf16.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace {

// Weights from here up draw bold, since cairo's font call used here has only a normal and a bold
// weight: 500 draws normal, 700 bold.
constexpr LONG kBoldFrom = 600;
// The dialog face at 8 points on a screen of 96 pixels per inch.
constexpr LONG kDefaultHeight = -11;
constexpr char16_t kDefaultFace[] = u"Arial";

using FontRegistry = HandleRegistry<LOGFONTW>;

// The one table behind every font handle here: creating registers a description, deleting frees
// it, and selecting, describing and measuring look it up. A function static, so it exists by the
// first call.
FontRegistry& Fonts() {
    static FontRegistry fonts;
    return fonts;
}

LOGFONTW* DescriptionOf(HFONT font) {
    return Fonts().Get(FontRegistry::FromPointer(font));
}

} // namespace

const LOGFONTW* WindowCore::FontDescriptionOf(HFONT font) {
    return DescriptionOf(font);
}

HFONT GetDefaultFontObject() {
    // Registered once, on the first call. The later calls return the same handle, which
    // DeleteObject relies on to recognise it.
    static const HFONT font = [] {
        LOGFONTW description{};
        // 8 points at 96 pixels per inch are 8 * 96 / 72 = 10.67 pixels, rounded to 11; the minus
        // sign makes it the em height.
        description.lfHeight = kDefaultHeight;
        description.lfWeight = FW_NORMAL;
        // The array's size counts its closing NUL, so the terminator is copied too.
        std::char_traits<char16_t>::copy(description.lfFaceName, kDefaultFace, std::size(kDefaultFace));
        return CreateFontIndirectW(&description);
    }();
    return font;
}

HFONT CreateFontIndirectW(const LOGFONTW* description) {
    if (!description)
        return nullptr;
    LOGFONTW stored = *description;
    // A caller may fill the whole name array without a NUL. SelectCairoFont reads the name up to
    // its NUL, so the stored copy has to end inside the array.
    stored.lfFaceName[LF_FACESIZE - 1] = 0;
    return static_cast<HFONT>(FontRegistry::AsPointer(Fonts().Register(stored)));
}

int GetObjectW(HGDIOBJ object, int size, void* out) {
    if (WindowCore::IsBitmap(object))
        return WindowCore::DescribeBitmap(object, size, out);
    const LOGFONTW* description = WindowCore::FontDescriptionOf(static_cast<HFONT>(object));
    if (!description || !out || size <= 0)
        return 0;
    // A smaller size yields only the leading bytes of the description, and a larger one never
    // reads past it.
    const int n = std::min<int>(size, static_cast<int>(sizeof(LOGFONTW)));
    std::memcpy(out, description, static_cast<size_t>(n));
    return n;
}

BOOL DeleteObject(HGDIOBJ object) {
    // Fonts and bitmaps share one untyped handle type, so the bitmap test comes before the value
    // is looked up as a font.
    if (WindowCore::IsBitmap(object))
        return WindowCore::DeleteBitmap(object) ? TRUE : FALSE;
    auto font = static_cast<HFONT>(object);
    // SelectCairoFont falls back on this font and dereferences its description unchecked, so it
    // must stay registered.
    if (font == GetDefaultFontObject())
        return FALSE;
    return Fonts().Free(FontRegistry::FromPointer(font)) ? TRUE : FALSE;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    if (WindowCore::IsBitmap(object))
        return WindowCore::SelectBitmap(dc, object);
    HFONT* selected = WindowCore::SelectedFontOf(dc);
    auto font = static_cast<HFONT>(object);
    if (!selected || !DescriptionOf(font))
        return nullptr;
    // The pointer leads to the context's own slot: the old handle has to be read before the new
    // one overwrites it.
    HFONT before = *selected;
    *selected = font;
    return before;
}

namespace {

// Sets the cairo font of a context's selected font object; the font's extents.
cairo_font_extents_t SelectCairoFont(HDC dc, cairo_t* cr) {
    // Deleting a font does not clear it from contexts, so the selected handle may no longer have a
    // description.
    const LOGFONTW* found = DescriptionOf(*WindowCore::SelectedFontOf(dc));
    const LOGFONTW& font = found ? *found : *DescriptionOf(GetDefaultFontObject());
    cairo_select_font_face(cr, Utf16ToUtf8(font.lfFaceName).c_str(),
                           font.lfItalic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                           font.lfWeight >= kBoldFrom ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    // A negative height is the character (em) height; a positive one the cell height, ascent plus descent.
    LONG height = font.lfHeight ? font.lfHeight : kDefaultHeight;
    double em = std::abs(static_cast<double>(height));
    cairo_set_font_size(cr, em);
    cairo_font_extents_t metrics;
    cairo_font_extents(cr, &metrics);
    if (height > 0 && metrics.ascent + metrics.descent > 0) {
        // Here em equals the requested cell height, and extents grow roughly in step with the
        // size. With height 20 and a measured cell of 23, 20 * 20 / 23 gives an em of about 17.4,
        // whose cell is about 20.
        em = em * em / (metrics.ascent + metrics.descent);
        cairo_set_font_size(cr, em);
        // Callers place the baseline and compute heights from these extents, so they are read
        // again at the corrected size.
        cairo_font_extents(cr, &metrics);
    }
    return metrics;
}

} // namespace

BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, SIZE* size) {
    cairo_t* cr = WindowCore::CairoOf(dc);
    HFONT* selected = WindowCore::SelectedFontOf(dc);
    if (!cr || !selected || count < 0 || (!text && count > 0) || !size)
        return FALSE;
    // Measuring changes the context's cairo font; the save and restore keep that from its other
    // users.
    cairo_save(cr);
    const cairo_font_extents_t metrics = SelectCairoFont(dc, cr);
    // Stays zero for an empty text, which so measures 0 wide but still one cell high.
    cairo_text_extents_t extents{};
    if (count > 0)
        cairo_text_extents(cr, Utf16ToUtf8(std::u16string_view(text, static_cast<size_t>(count))).c_str(), &extents);
    cairo_restore(cr);
    // The advance, unlike the inked width, counts trailing spaces.
    size->cx = static_cast<LONG>(std::lround(extents.x_advance));
    size->cy = static_cast<LONG>(std::lround(metrics.ascent + metrics.descent));
    return TRUE;
}

int DrawTextW(HDC dc, LPCWSTR text, int count, RECT* rect, UINT format) {
    cairo_t* cr = WindowCore::CairoOf(dc);
    if (!cr || !rect || !text)
        return 0;
    // A negative count means the text runs to its NUL.
    std::u16string line(text, count < 0 ? std::char_traits<char16_t>::length(text) : static_cast<size_t>(count));
    SIZE size{};
    GetTextExtentPoint32W(dc, line.c_str(), static_cast<int>(line.size()), &size);
    const int width = rect->right - rect->left;
    // The word and end flags take precedence over this one.
    if ((format & DT_PATH_ELLIPSIS) && !(format & (DT_WORD_ELLIPSIS | DT_END_ELLIPSIS)) && size.cx > width) {
        // The end of the text is kept while it fits after the ellipsis; a surrogate pair goes as one character.
        std::u16string kept = line;
        for (;;) {
            kept.erase(0, kept.size() >= 2 && IsHighSurrogate(kept[0]) && IsLowSurrogate(kept[1]) ? 2 : 1);
            const std::u16string shown = u"..." + kept;
            GetTextExtentPoint32W(dc, shown.c_str(), static_cast<int>(shown.size()), &size);
            // The bare ellipsis is accepted even when too wide, which ends the loop; the clip then
            // cuts it.
            if (size.cx <= width || kept.empty()) {
                line = shown;
                break;
            }
        }
    }
    if ((format & (DT_WORD_ELLIPSIS | DT_END_ELLIPSIS)) && size.cx > width) {
        // Whole words (or characters) are kept while they fit with the ellipsis after them.
        std::u16string kept = line;
        for (;;) {
            // "one two three" is tried as "one two...", then "one...", then "...". A text without
            // a space goes straight to "...".
            const size_t space = kept.find_last_of(u' ');
            if (format & DT_WORD_ELLIPSIS)
                kept.resize(space == std::u16string::npos ? 0 : space);
            else
                kept.pop_back();
            const std::u16string shown = kept + u"...";
            // Size is measured anew for each candidate, so it ends up describing the line that is
            // drawn, and the alignment below can use it.
            GetTextExtentPoint32W(dc, shown.c_str(), static_cast<int>(shown.size()), &size);
            if (size.cx <= width || kept.empty()) {
                line = shown;
                break;
            }
        }
    }
    // Comes after the shortening, so the rectangle gets the width of the shortened line.
    if (format & DT_CALCRECT) {
        rect->right = rect->left + size.cx;
        rect->bottom = rect->top + size.cy;
        return size.cy;
    }
    int x = rect->left, y = rect->top;
    if (format & DT_CENTER)
        x = (rect->left + rect->right - size.cx) / 2;
    else if (format & DT_RIGHT)
        x = rect->right - size.cx;
    // Vertical placement needs DT_SINGLELINE; without it the text stays at the top.
    if ((format & DT_SINGLELINE) && (format & DT_BOTTOM))
        y = rect->bottom - size.cy;
    else if ((format & DT_SINGLELINE) && (format & DT_VCENTER))
        y = (rect->top + rect->bottom - size.cy) / 2;
    cairo_save(cr);
    cairo_rectangle(cr, rect->left, rect->top, width, rect->bottom - rect->top);
    cairo_clip(cr);
    const cairo_font_extents_t metrics = SelectCairoFont(dc, cr);
    const COLORREF colour = *WindowCore::TextColourOf(dc);
    // A COLORREF holds red in its lowest byte, then green, then blue: 0x0000FF is pure red.
    cairo_set_source_rgb(cr, (colour & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0, ((colour >> 16) & 0xFF) / 255.0);
    // Cairo draws from the baseline, so the ascent is added to the top of the cell.
    cairo_move_to(cr, x, y + metrics.ascent);
    cairo_show_text(cr, Utf16ToUtf8(line).c_str());
    cairo_restore(cr);
    return size.cy;
}

BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int count, SIZE* size) {
    if (count < 0 || (!text && count > 0))
        return FALSE;
    std::u16string wide = count > 0 ? AnsiToWide(std::string_view(text, static_cast<size_t>(count))) : u"";
    // The converted length is passed on, as several bytes of a multi-byte code page can become one
    // UTF-16 unit.
    return GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), size);
}
