#pragma once
// Text on device contexts: extents in the selected font, and texts cut to a pixel width with an ellipsis.

#include "Mensor/Util/ScvString.h"
#include "Mensor/Util/ScvUString.h"
#include "Platform/Mfc/WindowFonts.h"

bool TextExtentW(HDC dc, const WCHAR* text, int count, SIZE& size);
// count bytes of 8-bit text in the ANSI code page, or, fromUtf8, UTF-8 measured as UTF-16.
bool TextExtentA(HDC dc, const char* text, int count, SIZE& size, bool fromUtf8);

// One line of text in the rectangle: horizontal 1 centred, 2 right-aligned, else left; vertical 2 centred, else
// from the top (window contexts draw text from its top, where the system's baseline-aligned text lands once the
// rectangle's top has moved down by the font's ascent); ellipsis 1 cuts the end, 2 the path (the end is kept),
// else nothing. The result is DrawTextW's.
int DrawTextInRectW(HDC dc, const WCHAR* text, int count, const RECT& rect, int horizontal, int vertical, int ellipsis);
// count bytes of 8-bit text in the ANSI code page, or, fromUtf8, UTF-8 drawn as UTF-16.
int DrawTextInRectA(HDC dc, const char* text, int count, const RECT& rect, int horizontal, int vertical, int ellipsis,
                    bool fromUtf8);
int DrawUStringInRect(HDC dc, const ScvUString& text, const RECT& rect, int horizontal, int vertical, int ellipsis);
// Deletes a GDI object; null when the object was null or is deleted, the object itself when it could not be.
HGDIOBJ DeleteGdiObject(HGDIOBJ object);

// A text wider than width - 1 loses characters from its end until, with the ellipsis after it, it fits; it then
// always ends with the ellipsis ("..." for 8-bit text, U+2026 for UTF-16), even when no other character is left.
// The buffer forms take the NUL-terminated text in a buffer of size units; an ellipsis that would not fit it
// raises the buffer-overrun report and is left out.
void TruncateToWidth(HDC dc, char* buffer, int size, int width);
void TruncateToWidth(HDC dc, WCHAR* buffer, int size, int width);
void TruncateToWidth(HDC dc, ScvUString& text, int width);
void TruncateToWidth(HDC dc, ScvString& text, int width);
