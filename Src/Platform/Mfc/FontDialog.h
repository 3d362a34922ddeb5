#pragma once
// The font dialog as ChooseFontW runs it: a dialog of the caller's template with the face, style and size boxes,
// a sample drawn in the chosen font, and the caller's hook procedure, which sees every message first. The faces
// listed come from the font source the drawing layer registers (its font configuration).

#include "Platform/Mfc/WinUser.h"
#include "Platform/Win32/FontTypes.h"

#include <functional>
#include <string>
#include <vector>

using LPCFHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

struct CHOOSEFONTW {
    DWORD lStructSize;
    HWND hwndOwner;
    HDC hDC;
    LOGFONTW* lpLogFont;
    INT iPointSize; // tenths of a point
    DWORD Flags;
    COLORREF rgbColors;
    LPARAM lCustData;
    LPCFHOOKPROC lpfnHook;
    LPCWSTR lpTemplateName;
    HINSTANCE hInstance;
    LPWSTR lpszStyle;
    WORD nFontType;
    INT nSizeMin;
    INT nSizeMax;
};

constexpr DWORD CF_SCREENFONTS = 0x00000001;
constexpr DWORD CF_PRINTERFONTS = 0x00000002;
constexpr DWORD CF_ENABLEHOOK = 0x00000008;
constexpr DWORD CF_ENABLETEMPLATE = 0x00000010;
constexpr DWORD CF_INITTOLOGFONTSTRUCT = 0x00000040;
constexpr DWORD CF_EFFECTS = 0x00000100;
constexpr DWORD CF_NOFACESEL = 0x00080000;
constexpr DWORD CF_NOSTYLESEL = 0x00100000;
constexpr DWORD CF_NOSIZESEL = 0x00200000;
constexpr DWORD CF_NOSCRIPTSEL = 0x00800000;

// The controls of a font dialog template.
namespace FontDialogItem {
inline constexpr int Sample = 1092;
inline constexpr int Description = 1093;
inline constexpr int Face = 1136;
inline constexpr int Style = 1137;
inline constexpr int Size = 1138;
inline constexpr int Strikeout = 1040;
inline constexpr int Underline = 1041;
} // namespace FontDialogItem

// The styles of the style box, in its order.
inline constexpr const char16_t* kFontDialogStyles[] = {u"Regular", u"Italic", u"Bold", u"Bold Italic"};

// TRUE on OK. The face, weight, italic, underline and strikeout go back into the LOGFONT and the size into
// iPointSize; a box the user left empty keeps its CF_NO...SEL flag, one chosen clears it.
BOOL ChooseFontW(CHOOSEFONTW* choose);

namespace WindowCore {
using FontFaceSource = std::function<std::vector<std::u16string>()>;
void SetFontFaceSource(FontFaceSource source);
} // namespace WindowCore
