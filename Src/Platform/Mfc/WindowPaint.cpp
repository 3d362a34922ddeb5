// Invalid areas, WM_PAINT and device contexts on the backing images of self-drawn windows.

#include "Platform/Mfc/WindowPaint.h"

#include "Platform/Mfc/WindowFonts.h"
#include "Platform/Mfc/WindowInternals.h"
#include "Platform/Win32/HandleRegistry.h"
#include "Platform/Win32/ImageResource.h"
#include "Platform/Win32/Modules.h"

#include <cairo.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace WindowCore {
namespace {

// The part of a context's state that cairo does not keep itself. The clip is saved by cairo_save,
// so SaveDC and RestoreDC have to work both stacks in step.
struct SavedState {
    HFONT font;
    COLORREF textColour;
};

// What an HDC stands for. The context owns cr, and FreeContext destroys it. For a window's context
// cr draws into the backing image; for a memory context it draws into a one-pixel image or the
// selected bitmap, and window is null.
struct DeviceContext {
    HWND window;
    cairo_t* cr;
    HFONT font;
    COLORREF textColour = 0;
    std::vector<SavedState> saved;
    bool memory = false;
    void* bitmap = nullptr; // a memory context's selected bitmap
};

using ContextRegistry = HandleRegistry<DeviceContext>;

ContextRegistry& Contexts() {
    static ContextRegistry contexts;
    return contexts;
}

// An HDC is a registry handle in pointer form, not an address, so it is looked up again on each
// use. The public functions test the result for null before they touch the context.
DeviceContext* Context(HDC dc) {
    return Contexts().Get(ContextRegistry::FromPointer(dc));
}

bool SelfDrawn(const Window& w) {
    // Decides whether InvalidateRect records an invalid area and asks for WM_PAINT, or just
    // repaints the widget. List views and buttons count only in their owner-drawn styles. The
    // button type is a number within BS_TYPEMASK, not a flag, so it is compared after masking.
    Kind k = w.cls->kind;
    return k == Kind::Custom || k == Kind::Dialog || k == Kind::UpDown || k == Kind::MenuPopup || k == Kind::Tab ||
           k == Kind::Header || k == Kind::Toolbar || (k == Kind::ListView && (w.style & LVS_OWNERDRAWFIXED)) ||
           (k == Kind::Button && (w.style & BS_TYPEMASK) == BS_OWNERDRAW);
}

// The smallest rectangle around both, including whatever lies between them: {0,0,10,10} and
// {50,50,60,60} give {0,0,60,60}. One rectangle per window is therefore enough to hold the pending
// area.
RECT Union(const RECT& a, const RECT& b) {
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

// The backing image at the client size; a new size keeps what was drawn, top-left.
cairo_surface_t* Backing(Window& w) {
    const RECT client = ClientRect(w);
    // A client area of no width or height still gets a one-pixel image, so that there is a surface
    // to draw into.
    int width = std::max<int>(1, client.right);
    int height = std::max<int>(1, client.bottom);
    auto* s = reinterpret_cast<cairo_surface_t*>(w.backing);
    if (s && cairo_image_surface_get_width(s) == width && cairo_image_surface_get_height(s) == height)
        return s;
    cairo_surface_t* fresh = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(fresh);
    // A new ARGB image starts transparent. White is painted first, so the parts that a larger size
    // adds are opaque before the old picture is laid over them.
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    if (s) {
        cairo_set_source_surface(cr, s, 0, 0);
        cairo_paint(cr);
        // Drops the window's own reference, and only after the copy, since the old image is the
        // source of the paint above.
        cairo_surface_destroy(s);
    }
    cairo_destroy(cr);
    w.backing = reinterpret_cast<_cairo_surface*>(fresh);
    return fresh;
}

// Opens a context on the backing image, resizing that image first if the client size has changed.
// BeginPaint passes the area to paint as the clip; GetDC passes null and may draw everywhere.
HDC NewContext(Window& w, const RECT* clip) {
    cairo_t* cr = cairo_create(Backing(w));
    if (clip) {
        cairo_rectangle(cr, clip->left, clip->top, clip->right - clip->left, clip->bottom - clip->top);
        cairo_clip(cr);
    }
    const ContextRegistry::Handle dc = Contexts().Register(DeviceContext{w.handle, cr, GetDefaultFontObject(), 0, {}});
    // Without a handle nothing would own the cairo context, so it is destroyed here.
    if (!dc)
        cairo_destroy(cr);
    return static_cast<HDC>(ContextRegistry::AsPointer(dc));
}

void FreeContext(HDC dc) {
    // Free takes the entry out of the registry and hands it over. A handle that is not registered
    // ends here, before anything is destroyed.
    const std::optional<DeviceContext> freed = Contexts().Free(ContextRegistry::FromPointer(dc));
    if (!freed)
        return;
    cairo_destroy(freed->cr);
    HWND window = freed->window;
    // The context stores the window's handle and not a pointer, because the window may have gone
    // while the context was open. A window that still exists is repainted, which is how finished
    // drawing gets from the backing image to the screen.
    if (Window* w = Find(window))
        RepaintWidget(*w);
}

// Expects a valid context, as the result of Context is used unchecked; EraseWithClassBackground
// tests it beforehand.
void FillBackground(Window& w, HDC dc) {
    cairo_t* cr = Context(dc)->cr;
    uintptr_t brush = reinterpret_cast<uintptr_t>(w.cls->background);
    // A class background from 1 to 32 is a system colour index plus one, the Win32 convention:
    // COLOR_WINDOW + 1 is 6, which reads system colour 5. Null and larger values, such as real
    // brush handles, fall back to the button face colour.
    DWORD colour = (brush > 0 && brush <= 32) ? GetSysColor(static_cast<int>(brush - 1)) : GetSysColor(COLOR_BTNFACE);
    cairo_set_source_rgb(cr, (colour & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0, ((colour >> 16) & 0xFF) / 255.0);
    // Paints the whole clip, so during WM_PAINT only the area being painted is erased.
    cairo_paint(cr);
}

} // namespace

cairo_t* CairoOf(HDC dc) {
    // The drawing functions below get their context here and do nothing, or report failure, when
    // it is null. SelectBitmap replaces a memory context's cr, so the pointer must not be kept
    // across that call.
    DeviceContext* c = Context(dc);
    return c ? c->cr : nullptr;
}

HFONT* SelectedFontOf(HDC dc) {
    DeviceContext* c = Context(dc);
    return c ? &c->font : nullptr;
}

COLORREF* TextColourOf(HDC dc) {
    // An unknown context yields this shared placeholder, so callers can read and write through the
    // result without a null check.
    static COLORREF none = 0;
    DeviceContext* c = Context(dc);
    return c ? &c->textColour : &none;
}

DWORD BackingPixel(HWND window, int x, int y) {
    Window* w = Find(window);
    if (!w || !w->backing)
        return 0;
    auto* s = reinterpret_cast<cairo_surface_t*>(w->backing);
    // Cairo may hold drawing back; the flush completes it before the pixels are read directly from
    // memory.
    cairo_surface_flush(s);
    if (x < 0 || y < 0 || x >= cairo_image_surface_get_width(s) || y >= cairo_image_surface_get_height(s))
        return 0;
    // Rows are stride bytes apart, which may be more than width * 4, so the row is found in bytes
    // before x counts in pixels.
    auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) +
                                                  static_cast<ptrdiff_t>(y) * cairo_image_surface_get_stride(s));
    return row[x] & 0xFFFFFF;
}

namespace {
void SetColour(cairo_t* cr, COLORREF c) {
    // A COLORREF has red in its lowest byte: 0x000000FF is pure red and becomes (1, 0, 0).
    cairo_set_source_rgb(cr, (c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, ((c >> 16) & 0xFF) / 255.0);
}
} // namespace

void FillSolid(HDC dc, const RECT& r, COLORREF colour) {
    if (cairo_t* cr = CairoOf(dc)) {
        // The colour stays the cairo source after the call, as there is no save here. Code that
        // draws later has to set its own source.
        SetColour(cr, colour);
        cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
        cairo_fill(cr);
    }
}

void InvertArea(HDC dc, const RECT& r) {
    if (cairo_t* cr = CairoOf(dc)) {
        cairo_save(cr);
        // The difference with white is 1 - c for each channel: 0xFF becomes 0 and 0x40 becomes
        // 0xBF. Inverting the same opaque area twice brings the first picture back. The save and
        // restore keep this operator from leaking into later drawing.
        cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
        cairo_fill(cr);
        cairo_restore(cr);
    }
}

void SolidLine(HDC dc, POINT from, POINT to, int width, COLORREF colour) {
    if (cairo_t* cr = CairoOf(dc)) {
        cairo_save(cr);
        SetColour(cr, colour);
        cairo_set_line_width(cr, width);
        // Cairo coordinates lie on the edges between pixels. Half a pixel more puts the line in a
        // pixel's middle: at y = 5 a line of width 1 is centred on 5.5 and fills row 5 alone,
        // instead of half of rows 4 and 5.
        cairo_move_to(cr, from.x + 0.5, from.y + 0.5);
        cairo_line_to(cr, to.x + 0.5, to.y + 0.5);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
}

void DottedFrame(HDC dc, const RECT& r) {
    if (cairo_t* cr = CairoOf(dc)) {
        cairo_save(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_set_line_width(cr, 1);
        double dash = 1;
        // A single dash length serves for both the dots and the gaps, so one pixel is drawn and
        // the next left out.
        cairo_set_dash(cr, &dash, 1, 0);
        // Right and bottom are exclusive. From 10 to 20 the path runs from 10.5 to 19.5, so the
        // last column drawn is 19 and the frame stays inside the rectangle.
        cairo_rectangle(cr, r.left + 0.5, r.top + 0.5, r.right - r.left - 1, r.bottom - r.top - 1);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
}

SIZE MeasureText(HDC dc, const char* utf8, const char* face, double height) {
    cairo_t* cr = CairoOf(dc);
    if (!cr || !utf8)
        return SIZE{0, 0};
    cairo_select_font_face(cr, face, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, height);
    cairo_text_extents_t e;
    cairo_text_extents(cr, utf8, &e);
    // Both values are rounded to whole pixels, so an advance of 41.6 gives 42. The height is how
    // far this very text rises above the baseline, so it differs between strings of the same font.
    return SIZE{static_cast<LONG>(e.x_advance + 0.5), static_cast<LONG>(-e.y_bearing + 0.5)};
}

void DrawText(HDC dc, int x, int y, const char* utf8, const char* face, double height, COLORREF colour) {
    cairo_t* cr = CairoOf(dc);
    if (!cr || !utf8)
        return;
    cairo_select_font_face(cr, face, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, height);
    SetColour(cr, colour);
    // The y given is the baseline, not the top of the text. To place text by its top, add the
    // height from MeasureText.
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, utf8);
}

void FlushWindow(HWND window) {
    if (Window* w = Find(window); w && w->widget)
        w->widget->repaint();
}

} // namespace WindowCore

using namespace WindowCore;

BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
    Window* w = Find(window);
    if (!w)
        return FALSE;
    // Other windows are drawn by their widgets, so no area is recorded for them and no WM_PAINT is
    // requested.
    if (!SelfDrawn(*w)) {
        RepaintWidget(*w);
        return TRUE;
    }
    RECT client;
    GetClientRect(window, &client);
    RECT r = rect ? *rect : client;
    // The stored rectangle means something only while invalid is set; after a paint it still holds
    // the old area, which must not be merged in.
    w->invalidRect = w->invalid ? Union(w->invalidRect, r) : r;
    w->invalid = true;
    // Once asked for, erasing stays pending: a later call with erase FALSE does not cancel it.
    // BeginPaint or ValidateRect clears it.
    w->erase = w->erase || erase;
    RequestPaint(window);
    return TRUE;
}

BOOL ValidateRect(HWND window, const RECT*) {
    Window* w = Find(window);
    if (!w)
        return FALSE;
    // The whole pending area is dropped whatever rectangle is given, together with the pending
    // erase.
    w->invalid = false;
    w->erase = false;
    return TRUE;
}

BOOL GetUpdateRect(HWND window, RECT* rect, BOOL) {
    Window* w = Find(window);
    if (!w)
        return FALSE;
    if (rect)
        *rect = w->invalid ? w->invalidRect : RECT{0, 0, 0, 0};
    return w->invalid;
}

BOOL UpdateWindow(HWND window) {
    Window* w = Find(window);
    if (!w)
        return FALSE;
    // A hidden window (or one of a hidden parent) is painted when it is shown.
    if (!IsWindowVisible(window))
        return TRUE;
    // Sent, not posted, so the window procedure has painted by the time the call returns.
    if (w->invalid)
        SendMessageW(window, WM_PAINT, 0, 0);
    // The handler may have destroyed the window, so the handle is looked up again. If the window
    // is still invalid, for example because its procedure never called BeginPaint, it is validated
    // here so that it does not stay pending.
    if ((w = Find(window)) != nullptr && w->invalid)
        ValidateRect(window, nullptr);
    // The list is copied because painting a child can create or destroy windows. A copied handle
    // that has gone by its turn is refused by the Find at the top.
    std::vector<HWND> children = w ? w->children : std::vector<HWND>();
    for (HWND child : children)
        UpdateWindow(child);
    return TRUE;
}

HDC BeginPaint(HWND window, PAINTSTRUCT* paint) {
    Window* w = Find(window);
    if (!w || !paint)
        return nullptr;
    RECT client;
    GetClientRect(window, &client);
    // With nothing invalid, as when WM_PAINT is sent directly, the whole client area is painted.
    // This has to be read before invalid is cleared.
    paint->rcPaint = w->invalid ? w->invalidRect : client;
    paint->fErase = w->erase;
    // Cleared before any message goes out, so an InvalidateRect made while painting starts a new
    // area and is not lost.
    w->invalid = false;
    paint->hdc = NewContext(*w, &paint->rcPaint);
    if (w->erase) {
        // Cleared before the message for the same reason. A handler that returns 0 has not erased,
        // and fErase then tells the painter to do so itself.
        w->erase = false;
        if (!SendMessageW(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(paint->hdc), 0))
            paint->fErase = TRUE;
        else
            paint->fErase = FALSE;
    }
    return paint->hdc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* paint) {
    // Freeing the context also repaints the widget, so the painted picture gets to the screen
    // here.
    if (paint)
        FreeContext(paint->hdc);
    return TRUE;
}

HDC GetDC(HWND window) {
    Window* w = Find(window);
    return w ? NewContext(*w, nullptr) : nullptr;
}

int ReleaseDC(HWND, HDC dc) {
    FreeContext(dc);
    return 1;
}

COLORREF SetTextColor(HDC dc, COLORREF colour) {
    DeviceContext* c = Context(dc);
    if (!c)
        return CLR_INVALID;
    return std::exchange(c->textColour, colour);
}

int SaveDC(HDC dc) {
    DeviceContext* c = Context(dc);
    if (!c)
        return 0;
    // Each level is pushed on cairo's stack and on saved together, and the new depth is the level
    // returned: the first save gives 1.
    cairo_save(c->cr);
    c->saved.push_back(SavedState{c->font, c->textColour});
    return static_cast<int>(c->saved.size());
}

BOOL RestoreDC(HDC dc, int saved) {
    DeviceContext* found = Context(dc);
    if (!found)
        return FALSE;
    DeviceContext& c = *found;
    const int count = static_cast<int>(c.saved.size());
    // With three levels saved, -1 becomes 3, -3 becomes 1, and -4 becomes 0, which is refused like
    // a saved of 0.
    const int level = saved < 0 ? count + 1 + saved : saved;
    if (level < 1 || level > count)
        return FALSE;
    // The wanted level is popped too, along with those above it: restoring 2 of 3 undoes levels 3
    // and 2 and leaves one. Its values are applied last and so are the ones that remain.
    while (static_cast<int>(c.saved.size()) >= level) {
        c.font = c.saved.back().font;
        c.textColour = c.saved.back().textColour;
        c.saved.pop_back();
        cairo_restore(c.cr);
    }
    return TRUE;
}

namespace {

using IconRegistry = HandleRegistry<cairo_surface_t*>;

IconRegistry& Icons() {
    static IconRegistry icons;
    return icons;
}

uint32_t ReadLittle32(const unsigned char* p) {
    // Puts the value together byte by byte, so neither the alignment of p nor the machine's byte
    // order matters: 78 56 34 12 gives 0x12345678.
    return p[0] | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

// The image of an image resource block; null for a damaged one.
cairo_surface_t* DecodeIcon(const unsigned char* data, size_t size) {
    // The size is tested before the first bytes are read. The sides are then limited before they
    // are cast to int or multiplied.
    if (!data || size < kImageResourceHeader || std::memcmp(data, kImageResourceMagic, 4) != 0)
        return nullptr;
    const uint32_t width = ReadLittle32(data + 4), height = ReadLittle32(data + 8);
    if (width == 0 || height == 0 || width > kMaxImageResourceSide || height > kMaxImageResourceSide)
        return nullptr;
    cairo_surface_t* image =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(width), static_cast<int>(height));
    // Cairo requires a flush before its pixels are written directly, and mark_dirty afterwards, so
    // that it does not go on using an older state of the image.
    cairo_surface_flush(image);
    unsigned char* pixels = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    const size_t total = size_t{width} * height;
    size_t at = 0;
    // The pixels come as runs: a 16-bit count, then one ARGB value repeated that many times, left
    // to right and on into the following rows. An incomplete run at the end of the data is not
    // read.
    for (size_t offset = kImageResourceHeader; offset + kImageResourceRun <= size && at < total;
         offset += kImageResourceRun) {
        const size_t count = data[offset] | (size_t{data[offset + 1]} << 8);
        const uint32_t argb = ReadLittle32(data + offset + 2);
        const uint32_t alpha = argb >> 24;
        // Cairo keeps premultiplied pixels.
        auto scale = [alpha](uint32_t c) { return (c * alpha + 127) / 255; };
        // Colours are scaled by alpha with rounding: 200 at alpha 128 is (25600 + 127) / 255 =
        // 100. At alpha 255 they stay as they were.
        const uint32_t pixel =
            (alpha << 24) | (scale((argb >> 16) & 0xFF) << 16) | (scale((argb >> 8) & 0xFF) << 8) | scale(argb & 0xFF);
        // A run may cross rows: in an image 16 wide, pixel 35 is row 2, column 3. Testing at as
        // well keeps a count that is too large from writing past the image.
        for (size_t i = 0; i < count && at < total; ++i, ++at)
            reinterpret_cast<uint32_t*>(pixels + (at / width) * static_cast<size_t>(stride))[at % width] = pixel;
    }
    cairo_surface_mark_dirty(image);
    // Runs that do not fill the whole image mean damaged data, so the half-filled image is given
    // up.
    if (at < total) {
        cairo_surface_destroy(image);
        return nullptr;
    }
    return image;
}

} // namespace

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
    cairo_t* cr = CairoOf(dc);
    if (!cr)
        return FALSE;
    cairo_save(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 1);
    // As in DottedFrame, the half pixel and the size less one keep the outline inside the
    // exclusive right and bottom edges.
    cairo_rectangle(cr, left + 0.5, top + 0.5, right - left - 1, bottom - top - 1);
    cairo_stroke(cr);
    cairo_restore(cr);
    return TRUE;
}

BOOL DrawFrameControl(HDC dc, RECT* rect, UINT type, UINT state) {
    cairo_t* cr = CairoOf(dc);
    // The low byte of state names the control and the higher bits are flags, so DFCS_FLAT does not
    // disturb the comparison.
    if (!cr || !rect || type != DFC_SCROLL || (state & 0xFF) != DFCS_SCROLLCOMBOBOX)
        return FALSE;
    const RECT r = *rect;
    FillSolid(dc, r, GetSysColor(COLOR_BTNFACE));
    if (!(state & DFCS_FLAT)) {
        cairo_save(cr);
        SetColour(cr, GetSysColor(COLOR_BTNSHADOW));
        cairo_set_line_width(cr, 1);
        cairo_rectangle(cr, r.left + 0.5, r.top + 0.5, r.right - r.left - 1, r.bottom - r.top - 1);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
    // The down arrow: a triangle in the middle, a third of the width wide.
    const double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
    // Half the arrow's width, and also its full height: a button 18 wide gives 3, an arrow 6 wide
    // and 3 high. Below 12 the minimum of 2 keeps it visible.
    const double half = std::max(2.0, (r.right - r.left) / 6.0);
    cairo_save(cr);
    SetColour(cr, GetSysColor(COLOR_BTNTEXT));
    cairo_move_to(cr, cx - half, cy - half / 2);
    cairo_line_to(cr, cx + half, cy - half / 2);
    cairo_line_to(cr, cx, cy + half / 2);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_restore(cr);
    return TRUE;
}

namespace {

// The picture of a module's bitmap resource, null when there is none or it cannot be read.
cairo_surface_t* DecodeBitmapResource(HINSTANCE module, LPCWSTR name) {
    // Icons and bitmaps both come from this one resource type; they differ only in the registry
    // that then holds the image.
    HRSRC found = FindResourceW(module, name, MAKEINTRESOURCEW(kResourceTypeBitmap));
    if (!found)
        return nullptr;
    const auto* data = static_cast<const unsigned char*>(LockResource(LoadResource(module, found)));
    return DecodeIcon(data, SizeofResource(module, found));
}

} // namespace

HICON LoadIconW(HINSTANCE module, LPCWSTR name) {
    cairo_surface_t* image = DecodeBitmapResource(module, name);
    if (!image)
        return nullptr;
    // The registry entry now owns the image. Each load decodes a new one, so each handle needs its
    // own DestroyIcon.
    const IconRegistry::Handle icon = Icons().Register(image);
    if (!icon)
        cairo_surface_destroy(image);
    return static_cast<HICON>(IconRegistry::AsPointer(icon));
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
    const std::optional<cairo_surface_t*> found = Icons().Find(IconRegistry::FromPointer(icon));
    cairo_t* cr = CairoOf(dc);
    if (!found || !cr)
        return FALSE;
    cairo_save(cr);
    // Drawn at its own size with x, y as the top left corner. Transparent pixels of the icon leave
    // the background as it is.
    cairo_set_source_surface(cr, *found, x, y);
    cairo_paint(cr);
    cairo_restore(cr);
    return TRUE;
}

BOOL DestroyIcon(HICON icon) {
    const std::optional<cairo_surface_t*> found = Icons().Free(IconRegistry::FromPointer(icon));
    if (!found)
        return FALSE;
    // Releases the icon's reference only. An image list that took the icon still holds its own, so
    // its entry stays valid.
    cairo_surface_destroy(*found);
    return TRUE;
}

namespace {

struct ImageList {
    int width = 0, height = 0;
    // Each entry holds one cairo reference, taken in ImageList_AddIcon and released in
    // ImageList_Destroy.
    std::vector<cairo_surface_t*> images;
};
using ImageListRegistry = HandleRegistry<ImageList>;

ImageListRegistry& ImageLists() {
    static ImageListRegistry lists;
    return lists;
}

} // namespace

HIMAGELIST ImageList_Create(int width, int height, UINT, int initial, int) {
    if (width <= 0 || height <= 0)
        return nullptr;
    ImageList list{width, height, {}};
    // The initial count only reserves room; the list still starts empty. A negative count is
    // raised to 0, as it would otherwise become a huge size_t.
    list.images.reserve(static_cast<size_t>(std::max(initial, 0)));
    return static_cast<HIMAGELIST>(ImageListRegistry::AsPointer(ImageLists().Register(std::move(list))));
}

int ImageList_AddIcon(HIMAGELIST list, HICON icon) {
    const std::optional<cairo_surface_t*> image = Icons().Find(IconRegistry::FromPointer(icon));
    int index = -1;
    if (image)
        ImageLists().Use(ImageListRegistry::FromPointer(list), [&](ImageList& l) {
            // The list shares the icon's pixels through a further reference instead of copying
            // them. Adding the same icon twice makes two entries with separate indexes.
            l.images.push_back(cairo_surface_reference(*image));
            index = static_cast<int>(l.images.size()) - 1;
        });
    return index;
}

int ImageList_GetImageCount(HIMAGELIST list) {
    const ImageList* l = ImageLists().Get(ImageListRegistry::FromPointer(list));
    return l ? static_cast<int>(l->images.size()) : 0;
}

BOOL ImageList_Destroy(HIMAGELIST list) {
    const std::optional<ImageList> freed = ImageLists().Free(ImageListRegistry::FromPointer(list));
    if (!freed)
        return FALSE;
    for (cairo_surface_t* image : freed->images)
        cairo_surface_destroy(image);
    return TRUE;
}

namespace WindowCore {
bool ImageListPixels(HIMAGELIST list, int index, int& width, int& height, std::vector<uint32_t>& pixels) {
    const ImageList* l = ImageLists().Get(ImageListRegistry::FromPointer(list));
    if (!l || index < 0 || index >= static_cast<int>(l->images.size()))
        return false;
    cairo_surface_t* image = l->images[static_cast<size_t>(index)];
    cairo_surface_flush(image);
    // The size is that of the image itself, not the one the list was made with. Both are written
    // before the last check, so callers may use them only when the result is true.
    width = cairo_image_surface_get_width(image);
    height = cairo_image_surface_get_height(image);
    const int stride = cairo_image_surface_get_stride(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    if (!data || width <= 0 || height <= 0)
        return false;
    pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    // Copied row by row to leave out any padding at the end of cairo's rows; the result is tightly
    // packed, with pixel (x, y) at y * width + x.
    for (int y = 0; y < height; ++y)
        std::memcpy(&pixels[static_cast<size_t>(y) * static_cast<size_t>(width)], data + y * stride,
                    static_cast<size_t>(width) * sizeof(uint32_t));
    return true;
}
} // namespace WindowCore

HWND WindowFromDC(HDC dc) {
    const DeviceContext* c = Context(dc);
    // Null for a memory context too, as it belongs to no window.
    return c ? c->window : nullptr;
}

namespace WindowCore {
void EraseWithClassBackground(HWND window, HDC dc) {
    if (Window* w = Find(window); w && Context(dc))
        FillBackground(*w, dc);
}
} // namespace WindowCore

namespace {

// The object behind an HBITMAP, which owns one reference to its image. SelectBitmap and DeleteDC
// keep the count of selections that DeleteBitmap relies on.
struct BitmapObject {
    cairo_surface_t* image;
    int selections; // memory contexts holding it
};
using BitmapRegistry = HandleRegistry<BitmapObject>;

BitmapRegistry& Bitmaps() {
    static BitmapRegistry bitmaps;
    return bitmaps;
}

BitmapObject* BitmapOf(const void* bitmap) {
    return Bitmaps().Get(BitmapRegistry::FromPointer(bitmap));
}

} // namespace

HBITMAP LoadBitmapW(HINSTANCE module, LPCWSTR name) {
    cairo_surface_t* image = DecodeBitmapResource(module, name);
    if (!image)
        return nullptr;
    const BitmapRegistry::Handle bitmap = Bitmaps().Register(BitmapObject{image, 0});
    if (!bitmap)
        cairo_surface_destroy(image);
    return static_cast<HBITMAP>(BitmapRegistry::AsPointer(bitmap));
}

HDC CreateCompatibleDC(HDC) {
    // Until a bitmap is selected the context draws into one pixel of its own, as a new memory context does.
    cairo_surface_t* blank = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* cr = cairo_create(blank);
    // The cairo context keeps its own reference to its target, so the pixel lives exactly as long
    // as something draws into it.
    cairo_surface_destroy(blank);
    DeviceContext context{nullptr, cr, GetDefaultFontObject(), 0, {}};
    context.memory = true;
    const ContextRegistry::Handle dc = Contexts().Register(std::move(context));
    if (!dc)
        cairo_destroy(cr);
    return static_cast<HDC>(ContextRegistry::AsPointer(dc));
}

BOOL DeleteDC(HDC dc) {
    const DeviceContext* c = Context(dc);
    // Only memory contexts are deleted here; those from GetDC or BeginPaint are refused.
    if (!c || !c->memory)
        return FALSE;
    // The selection has to be given back before FreeContext removes the entry that names the
    // bitmap. Otherwise its count would never return to 0 and DeleteBitmap would go on refusing
    // it.
    if (BitmapObject* b = BitmapOf(c->bitmap))
        --b->selections;
    FreeContext(dc);
    return TRUE;
}

int GetMapMode(HDC dc) {
    return Context(dc) ? MM_TEXT : 0;
}

int SetMapMode(HDC dc, int mode) {
    return Context(dc) && mode == MM_TEXT ? MM_TEXT : 0;
}

BOOL DPtoLP(HDC dc, POINT* points, int count) {
    // Logical units are pixels, so the points are already right and stay untouched; only the
    // arguments are checked. A null array is accepted with a count of 0.
    return Context(dc) && (points || count == 0) && count >= 0;
}

BOOL BitBlt(HDC dc, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD operation) {
    cairo_t* cr = CairoOf(dc);
    cairo_t* from = CairoOf(source);
    if (!cr || !from || operation != SRCCOPY || width < 0 || height < 0)
        return FALSE;
    cairo_surface_t* pixels = cairo_get_target(from);
    cairo_surface_flush(pixels);
    cairo_save(cr);
    // Replaces the target pixels, alpha included, instead of blending over them.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    // The offset puts the source's origin where the wanted block meets the target: for x = 100 and
    // sourceX = 16 it lies at 84, so source column 16 falls on column 100.
    cairo_set_source_surface(cr, pixels, x - sourceX, y - sourceY);
    cairo_rectangle(cr, x, y, width, height);
    cairo_fill(cr);
    cairo_restore(cr);
    return TRUE;
}

namespace WindowCore {

bool IsBitmap(const void* object) {
    return BitmapOf(object) != nullptr;
}

void* SelectBitmap(HDC dc, void* bitmap) {
    DeviceContext* c = Context(dc);
    BitmapObject* b = BitmapOf(bitmap);
    if (!c || !c->memory || !b)
        return nullptr;
    cairo_destroy(c->cr);
    c->cr = cairo_create(b->image);
    // The new cairo context has no saved states, so the levels kept here must go too, or RestoreDC
    // would restore states cairo never saved. Font and text colour carry over.
    c->saved.clear();
    // The new bitmap is counted before the old one is released. Selecting the same bitmap again
    // goes from 1 to 2 and back to 1.
    ++b->selections;
    if (BitmapObject* before = BitmapOf(c->bitmap))
        --before->selections;
    return std::exchange(c->bitmap, bitmap);
}

int DescribeBitmap(const void* bitmap, int size, void* out) {
    const BitmapObject* b = BitmapOf(bitmap);
    if (!b || !out || size <= 0)
        return 0;
    constexpr WORD kBitsPerPixel = 32;
    const BITMAP description{0,
                             cairo_image_surface_get_width(b->image),
                             cairo_image_surface_get_height(b->image),
                             cairo_image_surface_get_stride(b->image),
                             1,
                             kBitsPerPixel,
                             nullptr};
    // Copies no more than the caller has room for, so a smaller buffer receives only the first
    // fields.
    const int n = std::min<int>(size, static_cast<int>(sizeof description));
    std::memcpy(out, &description, static_cast<size_t>(n));
    return n;
}

bool DeleteBitmap(void* bitmap) {
    const BitmapObject* b = BitmapOf(bitmap);
    // A selected bitmap is kept, since a memory context still names it and draws into its image.
    if (!b || b->selections > 0)
        return false;
    const std::optional<BitmapObject> freed = Bitmaps().Free(BitmapRegistry::FromPointer(bitmap));
    if (freed)
        cairo_surface_destroy(freed->image);
    return freed.has_value();
}

} // namespace WindowCore
