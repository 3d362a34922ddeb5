#pragma once
// Font objects and text extents on the window core's device contexts. A font object is made from a font
// description and selected into a device context; texts are measured in the selected font with cairo's fonts, as
// the window core draws its own controls. A context starts with the default font object selected.

#include "Platform/Mfc/WinUser.h"
#include "Platform/Win32/FontTypes.h"

using HGDIOBJ = void*;

// Null without a description.
HFONT CreateFontIndirectW(const LOGFONTW* description);
// Deletes a font object; FALSE for an unknown one and for the default font object. A context that still has it
// selected measures in the default font.
// (Bitmaps, Platform/Mfc/WindowPaint.h, go through these three as well.)
BOOL DeleteObject(HGDIOBJ object);
// Selects a font object into a device context and answers the one selected before; null for an unknown context
// or object.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// Copies a font object's description (size bytes at most); the bytes copied, 0 for an unknown object.
int GetObjectW(HGDIOBJ object, int size, void* out);
// Whether the system offers a font family of that face name (as the font choosers list them).
BOOL IsFontFamilyInstalled(LPCWSTR face);
// The default font object (the dialog face at 8 points).
HFONT GetDefaultFontObject();
// Advance width and cell height (ascent plus descent) of count units in the selected font; FALSE for an unknown
// context, a negative count or no text.
BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, SIZE* size);
// count bytes of the ANSI code page.
BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int count, SIZE* size);

constexpr UINT DT_CENTER = 0x0001;
constexpr UINT DT_RIGHT = 0x0002;
constexpr UINT DT_VCENTER = 0x0004;
constexpr UINT DT_BOTTOM = 0x0008;
constexpr UINT DT_SINGLELINE = 0x0020;
constexpr UINT DT_CALCRECT = 0x0400;
constexpr UINT DT_PATH_ELLIPSIS = 0x4000;
constexpr UINT DT_END_ELLIPSIS = 0x8000;
constexpr UINT DT_WORD_ELLIPSIS = 0x40000;
// One line of text in the selected font and the text colour, clipped to the rectangle; a text too wide for it
// with DT_WORD_ELLIPSIS keeps its whole words that fit before "...", with DT_END_ELLIPSIS the characters, with
// DT_PATH_ELLIPSIS the characters of its end after "..." (a path keeps its file name). DT_CALCRECT
// only measures, setting the rectangle's right and bottom. The text's height.
int DrawTextW(HDC dc, LPCWSTR text, int count, RECT* rect, UINT format);
