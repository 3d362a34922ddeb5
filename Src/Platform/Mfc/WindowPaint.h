#pragma once
// Painting of self-drawn windows. Each such window keeps a persistent backing image (cairo, 32-bit premultiplied
// ARGB) of its client size: everything drawn into it through a window's device context stays there, inside
// WM_PAINT or outside it, and the window on the screen only ever copies it.

#include "Platform/Mfc/WinUser.h"

#include <cstdint>
#include <vector>

struct _cairo;

HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);
HWND WindowFromDC(HDC dc);
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;
// The colour DrawTextW draws in; the colour before.
COLORREF SetTextColor(HDC dc, COLORREF colour);
// Saves the context's font, text colour and clip; the level saved (0 on failure).
int SaveDC(HDC dc);
// Back to a saved level (negative: counted from the last); FALSE for a level not saved.
BOOL RestoreDC(HDC dc, int saved);

// The outline of a rectangle, one pixel wide in black (the contexts' only brush is the null brush).
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
// Frame controls: only the scroll bar's drop-down arrow button, flat or raised.
constexpr UINT DFC_SCROLL = 3;
constexpr UINT DFCS_SCROLLCOMBOBOX = 0x0005;
constexpr UINT DFCS_FLAT = 0x4000;
BOOL DrawFrameControl(HDC dc, RECT* rect, UINT type, UINT state);

// Icons are the image resources (Platform/Win32/ImageResource.h) of a module; null when there is none.
HICON LoadIconW(HINSTANCE module, LPCWSTR name);
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
BOOL DestroyIcon(HICON icon);

// Image lists: icons of one size, numbered from 0 in the order they were added; the list keeps its own copy of
// each icon.
struct ImageListTag;
using HIMAGELIST = ImageListTag*;
constexpr UINT ILC_COLOR32 = 0x0020;
HIMAGELIST ImageList_Create(int width, int height, UINT flags, int initial, int grow);
// The new image's index; -1 for no list or no icon.
int ImageList_AddIcon(HIMAGELIST list, HICON icon);
int ImageList_GetImageCount(HIMAGELIST list);
BOOL ImageList_Destroy(HIMAGELIST list);
namespace WindowCore {
// An image of the list as premultiplied 32-bit ARGB pixels, row by row; false for no such image.
bool ImageListPixels(HIMAGELIST list, int index, int& width, int& height, std::vector<uint32_t>& pixels);
} // namespace WindowCore

// Bitmaps are a module's image resources as well, objects that SelectObject, GetObjectW (a BITMAP, no pixels) and
// DeleteObject (not while selected) take as they take fonts. A memory context made compatible with another context
// draws into the bitmap selected into it; the window core's contexts know only the text mapping mode, one logical
// unit a pixel.
struct BITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    void* bmBits;
};
HBITMAP LoadBitmapW(HINSTANCE module, LPCWSTR name);
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
constexpr int MM_TEXT = 1;
int GetMapMode(HDC dc);
// Only the text mapping mode is taken; the mode before, 0 on failure.
int SetMapMode(HDC dc, int mode);
BOOL DPtoLP(HDC dc, POINT* points, int count);
constexpr DWORD SRCCOPY = 0x00CC0020;
// Copies a block of the source context's pixels (only SRCCOPY); FALSE for an unknown context or operation.
BOOL BitBlt(HDC dc, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD operation);

namespace WindowCore {
// The cairo context of a window's device context, drawing into the window's backing image (clipped to the
// invalid area while painting); null for an unknown context.
_cairo* CairoOf(HDC dc);
// The colour of the backing image at a client point as 0x00RRGGBB; 0 outside it or without an image.
DWORD BackingPixel(HWND window, int x, int y);
// Copies a changed backing image to the screen now.
void FlushWindow(HWND window);
// The bitmap side of SelectObject, GetObjectW and DeleteObject: whether the object is a bitmap; the bitmap selected
// before (null the first time, and for a context that is no memory context); the bytes of its description copied;
// whether it went.
bool IsBitmap(const void* object);
void* SelectBitmap(HDC dc, void* bitmap);
int DescribeBitmap(const void* bitmap, int size, void* out);
bool DeleteBitmap(void* bitmap);

// The few drawing operations that the window core's own self-drawn controls need, until the device contexts
// of the drawing layer serve these windows. Colours are 0x00BBGGRR.
void FillSolid(HDC dc, const RECT& rect, COLORREF colour);
// Inverts every pixel of the area (the pressed look of a button).
void InvertArea(HDC dc, const RECT& rect);
// A dotted rectangle one pixel wide (the focus frame).
void DottedFrame(HDC dc, const RECT& rect);
// A solid line between two pixel points.
void SolidLine(HDC dc, POINT from, POINT to, int width, COLORREF colour);
// Text in a face at a pixel height: its advance width and height (ascent) measured, or drawn with its baseline at y.
SIZE MeasureText(HDC dc, const char* utf8, const char* face, double height);
void DrawText(HDC dc, int x, int y, const char* utf8, const char* face, double height, COLORREF colour);
} // namespace WindowCore
