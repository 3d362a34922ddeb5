/*
 * Measures, draws and shortens text on a device context. Byte text can be converted to UTF-16
 * first and then takes the wide path, so both forms share the format choices in DrawTextInRectW.
 * The TruncateToWidth forms let KeptLength find how much text stays, then cut it and add an
 * ellipsis; they differ in whether the text sits in a fixed buffer or in a string object.
 */
#include "Scv/Win/Mfc/DeviceTextHelpers.h"

#include "Mensor/Util/Alerts.h"
#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/Utf8Utf16.h"

#include <cstring>
#include <string>
#include <string_view>

namespace {

constexpr char kEllipsis[] = "...";
constexpr WCHAR kWideEllipsis[] = u"\u2026";

// A failed measurement counts as width 0, which the callers take as text that fits.
int Width(HDC dc, std::string_view text) {
    SIZE size{};
    return TextExtentA(dc, text.data(), static_cast<int>(text.size()), size, false) ? size.cx : 0;
}
int Width(HDC dc, std::u16string_view text) {
    SIZE size{};
    return TextExtentW(dc, text.data(), static_cast<int>(text.size()), size) ? size.cx : 0;
}

// The start of the character that ends before position n: a surrogate pair is one character.
size_t PreviousCharacter(std::string_view, size_t n) {
    return n - 1;
}
size_t PreviousCharacter(std::u16string_view text, size_t n) {
    bool pair = n >= 2 && IsLowSurrogate(text[n - 1]) && IsHighSurrogate(text[n - 2]);
    return n - (pair ? 2 : 1);
}

// How much of the text stays before the ellipsis; the whole length when the text fits as it is.
template <class View> size_t KeptLength(HDC dc, View text, View ellipsis, int width) {
    // One unit stays free: at width 100, text of 99 fits and text of 100 is shortened.
    if (Width(dc, text) <= width - 1)
        return text.size();
    const int room = width - Width(dc, ellipsis) - 1;
    size_t n = text.size();
    // Drops at least one character, then goes on until the rest fits beside the ellipsis. With
    // characters and ellipsis 10 wide and a width of 45, room is 34, so five characters shrink to
    // three. At 0 just the ellipsis is left.
    do
        n = PreviousCharacter(text, n);
    while (n > 0 && Width(dc, text.substr(0, n)) > room);
    return n;
}

// The buffer must end in a zero; size counts characters, including that zero.
template <class Char>
void TruncateBuffer(HDC dc, Char* buffer, int size, int width, std::basic_string_view<Char> ellipsis) {
    if (!buffer || size <= 0)
        return;
    std::basic_string_view<Char> text(buffer);
    size_t kept = KeptLength(dc, text, ellipsis, width);
    if (kept == text.size())
        return;
    // Cut before the size check, so the buffer holds valid, shortened text even when the ellipsis
    // has no room.
    buffer[kept] = 0;
    // Keeping 6 characters plus "..." and the zero needs a size of 10; 9 is reported as an
    // overrun.
    if (kept + ellipsis.size() + 1 > static_cast<size_t>(size)) {
        ReportBufferOverrun(size);
        return;
    }
    ellipsis.copy(buffer + kept, ellipsis.size());
    buffer[kept + ellipsis.size()] = 0;
}

} // namespace

bool TextExtentW(HDC dc, const WCHAR* text, int count, SIZE& size) {
    return GetTextExtentPoint32W(dc, text, count, &size) != FALSE;
}

bool TextExtentA(HDC dc, const char* text, int count, SIZE& size, bool fromUtf8) {
    if (!fromUtf8)
        return GetTextExtentPoint32A(dc, text, count, &size) != FALSE;
    // Refused here because the cast to size_t below would turn a negative count into a huge
    // length.
    if (count < 0 || (!text && count > 0))
        return false;
    std::u16string wide;
    if (count > 0 && !MultiByteToWideText(CP_UTF8, 0, std::string_view(text, static_cast<size_t>(count)), wide))
        return false;
    return TextExtentW(dc, wide.c_str(), static_cast<int>(wide.size()), size);
}

int DrawTextInRectW(HDC dc, const WCHAR* text, int count, const RECT& rect, int horizontal, int vertical,
                    int ellipsis) {
    // DT_VCENTER takes effect only together with DT_SINGLELINE. Values not tested below leave the
    // text at the left, at the top or without an ellipsis.
    UINT format = DT_SINGLELINE;
    if (vertical == 2)
        format |= DT_VCENTER;
    if (horizontal == 1)
        format |= DT_CENTER;
    else if (horizontal == 2)
        format |= DT_RIGHT;
    if (ellipsis == 1)
        format |= DT_END_ELLIPSIS;
    else if (ellipsis == 2)
        format |= DT_PATH_ELLIPSIS;
    // DrawTextW takes a rectangle it may change, so it gets a copy.
    RECT box = rect;
    return DrawTextW(dc, text, count, &box, format);
}

int DrawTextInRectA(HDC dc, const char* text, int count, const RECT& rect, int horizontal, int vertical, int ellipsis,
                    bool fromUtf8) {
    if (!text)
        return 0;
    // A negative count means the text ends at its zero.
    const size_t length = count < 0 ? std::strlen(text) : static_cast<size_t>(count);
    std::u16string wide;
    if (length > 0 && !MultiByteToWideText(fromUtf8 ? CP_UTF8 : CP_ACP, 0, std::string_view(text, length), wide))
        return 0;
    return DrawTextInRectW(dc, wide.c_str(), static_cast<int>(wide.size()), rect, horizontal, vertical, ellipsis);
}

int DrawUStringInRect(HDC dc, const ScvUString& text, const RECT& rect, int horizontal, int vertical, int ellipsis) {
    return DrawTextInRectW(dc, text.GetText(), text.GetStrLength(), rect, horizontal, vertical, ellipsis);
}

// Returns what the caller should keep: null once the object is gone, or the same handle when
// deletion failed.
HGDIOBJ DeleteGdiObject(HGDIOBJ object) {
    return !object || DeleteObject(object) ? nullptr : object;
}

void TruncateToWidth(HDC dc, char* buffer, int size, int width) {
    TruncateBuffer<char>(dc, buffer, size, width, kEllipsis);
}

void TruncateToWidth(HDC dc, WCHAR* buffer, int size, int width) {
    TruncateBuffer<WCHAR>(dc, buffer, size, width, kWideEllipsis);
}

void TruncateToWidth(HDC dc, ScvUString& text, int width) {
    std::u16string_view view(text.GetText(), static_cast<size_t>(text.GetStrLength()));
    size_t kept = KeptLength(dc, view, std::u16string_view(kWideEllipsis), width);
    // The view points into the text's own storage, so it is last used here, before Truncate
    // changes that storage.
    if (kept == view.size())
        return;
    text.Truncate(static_cast<int>(kept));
    text += kWideEllipsis;
}

// Needs no size check, unlike the buffer form, because the string object manages its own storage.
void TruncateToWidth(HDC dc, ScvString& text, int width) {
    std::string_view view(text.GetText(), static_cast<size_t>(text.GetLength()));
    size_t kept = KeptLength(dc, view, std::string_view(kEllipsis), width);
    if (kept == view.size())
        return;
    text.Truncate(static_cast<int>(kept));
    text += kEllipsis;
}
