/*
 * Lays out, paints and handles the mouse for the rulers docked in a document frame, and registers
 * a plain window class that draws nothing. SetZero stores where the page begins and recomputes the
 * scale when zoom or unit has changed; Paint then steps through the numbered ticks from that zero
 * in an off-screen bitmap and copies it to the window. Rulers enter a shared list when
 * constructed, which the lookup and repaint functions walk, and leave it when destroyed. In page
 * view mouse messages go to one registered RulerGuides object, which also draws its marks at the
 * end of a painting.
 */
#include "Scv/Win/Shell/Bars/Rulers.h"

#include "Mensor/Graf/Drvr/Layout/Pages/PageArrangement.h"
#include "Mensor/Util/ProgramStringIds.h"
#include "Platform/Gdi/GdiDevice.h"
#include "Platform/Gdi/ResourceImages.h"
#include "Platform/Mfc/WindowPaint.h"
#include "Platform/Win32/GlobalResets.h"
#include "Scv/Dialogs/MeasurementUnits.h"
#include "Scv/Views/PageView.h"
#include "Scv/Win/Mfc/DialogLayer.h"
#include "Scv/Win/Shell/ChildFrm.h"
#include "Scv/Win/Shell/ScorvoView.h"
#include "Scv/Win/Shell/WindowAccessors.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// One unit's choices: a numbered interval is basePoints times a multiplier at 100 percent, its
// label grows by labelStep times the same multiplier, and it has to cover at least minimumSpacing
// pixels. The codes index kScaleCodes.
struct UnitRow {
    double basePoints;
    int32_t labelStep;
    double minimumSpacing;
    std::array<int, 8> codes;
};
// Each row lists its codes by rising multiplier, since the first one wide enough wins. Trailing
// zeros fill the array and name multiplier 1 again, which has proved too narrow by then.
constexpr std::array<UnitRow, 7> kUnitRows{{
    {72.0, 288, 36, {3, 4, 7, 9, 11, 13, 14, 16}},
    {72.0, 1, 24, {0, 5, 8, 10, 12, 15, 17, 0}},
    {28.335, 1, 24, {1, 8, 10, 12, 15, 17, 0, 0}},
    {72.0, 72, 36, {2, 6, 7, 9, 11, 13, 14, 16}},
    {72.0, 6, 24, {2, 6, 7, 9, 11, 13, 14, 16}},
    {72.0, 12, 24, {18, 19, 7, 9, 11, 13, 14, 16}},
    {72.0, 8, 24, {0, 4, 7, 9, 0, 0, 0, 0}},
}};

// A multiplier for the unit's interval, and the index in kPatterns of the way that interval is
// divided.
struct ScaleCode {
    int multiplier;
    int pattern;
};
constexpr std::array<ScaleCode, 20> kScaleCodes{{{1, 1},  {1, 2},  {1, 5},  {1, 6},   {2, 0},  {2, 1},  {2, 6},
                                                 {4, 0},  {5, 3},  {8, 0},  {10, 2},  {12, 6}, {20, 4}, {24, 6},
                                                 {48, 0}, {50, 3}, {96, 1}, {100, 2}, {1, 7},  {2, 8}}};
// Divisors from coarse to fine; 0 ends a pattern.
constexpr std::array<std::array<int, 4>, 10> kPatterns{{{2, 2, 2, 0},
                                                        {2, 2, 2, 2},
                                                        {2, 5, 0, 0},
                                                        {5, 2, 0, 0},
                                                        {2, 2, 5, 0},
                                                        {2, 3, 2, 0},
                                                        {2, 2, 3, 0},
                                                        {3, 4, 2, 0},
                                                        {2, 3, 4, 0},
                                                        {1, 1, 1, 2}}};
// Equals the length of RulerScale::tickLengths. ComputeRulerScale keeps the tick count below it,
// so its indexes into that array stay in range; change the two together.
constexpr int kMostTicks = 32;
constexpr double kPointsPerInch = 72;
constexpr int kScreenDpi = 96;

// The digit glyphs: 0-9 and '-', side by side in one image.
constexpr UINT kHorizontalDigits = 153;
constexpr UINT kVerticalDigits = 154;
constexpr int kMinusGlyph = 10;
constexpr SIZE kHorizontalGlyph{6, 9};
constexpr SIZE kVerticalGlyph{9, 6};
// The frame's ruler bars: their templates and ids.
constexpr UINT kHorizontalTemplate = 193;
constexpr UINT kVerticalTemplate = 202;
constexpr UINT kHorizontalRulerId = 90;
constexpr UINT kVerticalRulerId = 100;
// The pixels left free before the ruler's zero and before a number.
constexpr int kZeroOffset = 2;
constexpr int kNumberOffset = 3;
constexpr COLORREF kFace = 0xC0C0C0;
constexpr COLORREF kLight = 0xFFFFFF;
constexpr COLORREF kShade = 0x808080;
constexpr COLORREF kTicks = 0x000000;

// Not owned: the object must outlive its registration. While this is null, clicks go to the base
// class alone and painting ends with the ticks.
RulerGuides* guides = nullptr;
const GlobalReset guidesReset([] { guides = nullptr; });

// The rulers alive, for the guides to repaint them.
std::vector<SVRuler*> liveRulers;

// The mouse point moved back by the ruler's zero offset along it.
POINT Along(int orientation, POINT p) {
    // Only the coordinate along the ruler moves. PixelsFromPageEdge adds the same offset back, so
    // the two have to stay a pair.
    if (orientation == RulerOrientation::Vertical)
        p.y -= kZeroOffset;
    else
        p.x -= kZeroOffset;
    return p;
}

} // namespace

// Takes the first interval that is wide enough, then divides it as finely as its pixels allow.
// Unit 1 at 100 percent and 96 dpi gives 72 * 1 * 96 / 72 = 96 pixels, above the minimum of 36,
// with a label step of 288. At 25 percent that would be 24 pixels, too narrow, so multiplier 2 is
// taken: 48 pixels and a step of 576.
RulerScale ComputeRulerScale(int unit, double zoomPercent, int dpi, int thickness) {
    const UnitRow& row = kUnitRows[static_cast<size_t>(unit >= 1 && unit <= 7 ? unit - 1 : 0)];
    RulerScale scale;
    int pattern = 0;
    for (int code : row.codes) {
        const ScaleCode& c = kScaleCodes[static_cast<size_t>(code)];
        const double spacing = row.basePoints * c.multiplier * zoomPercent / 100 * dpi / kPointsPerInch;
        if (spacing >= row.minimumSpacing) {
            scale.spacing = spacing;
            scale.labelStep = row.labelStep * c.multiplier;
            pattern = c.pattern;
            break;
        }
    }
    // No multiplier was wide enough at this zoom; the spacing of 0 makes Paint leave out ticks and
    // numbers.
    if (scale.spacing <= 0)
        return scale;
    // The tick count stays below half the interval's pixels, so ticks stand more than 2 pixels
    // apart. For 96 pixels the limit is 32 and the pattern 2, 2, 3 is taken whole: 12 ticks, 8
    // pixels apart. A divisor that would reach the limit ends the loop and drops the finer ones
    // after it.
    const int limit = std::min(static_cast<int>(scale.spacing) / 2, kMostTicks);
    std::array<int, 4> accepted{};
    int count = 0, n = 1;
    for (int divisor : kPatterns[static_cast<size_t>(pattern)]) {
        if (divisor == 0 || divisor * n >= limit)
            break;
        n *= divisor;
        accepted[static_cast<size_t>(count++)] = divisor;
    }
    scale.tickCount = n;
    scale.minorSpacing = scale.spacing / n;
    // Each level adds 2 pixels to the ticks on its step, so ticks of coarser divisions come out
    // longer. With 2, 2, 3 the steps are 6, 3 and 1: tick 6 gets 6 pixels, ticks 3 and 9 get 4,
    // the others 2.
    int product = 1;
    for (int i = 0; i < count; ++i) {
        product *= accepted[static_cast<size_t>(i)];
        const int step = n / product;
        for (int tick = step; tick < n; tick += step)
            scale.tickLengths[static_cast<size_t>(tick)] =
                static_cast<uint8_t>(scale.tickLengths[static_cast<size_t>(tick)] + 2);
    }
    // Tick 0 carries the number and crosses nearly the whole ruler: 15 pixels of a thickness of
    // 17.
    scale.tickLengths[0] = static_cast<uint8_t>(std::max(thickness - 2, 0));
    return scale;
}

RulerGuides* SetRulerGuides(RulerGuides* registered) {
    RulerGuides* previous = guides;
    guides = registered;
    return previous;
}

// The unit may lie outside 1 to 7 here: ComputeRulerScale then uses the first row, and the next
// SetZero stores 1 in its place.
SVRuler::SVRuler(int orientation, bool negate)
    : orientation_(orientation), negate_(negate), unit_(CurrentMeasurementUnit), zoom_(GetCurrentZoom()) {
    digits_ = LoadResourceImage(AfxGetResourceHandle(),
                                orientation == RulerOrientation::Vertical ? kVerticalDigits : kHorizontalDigits);
    ComputeScale();
    liveRulers.push_back(this);
}

// The list holds bare pointers, so a ruler left in it would be used after its end by the next
// lookup or repaint.
SVRuler::~SVRuler() {
    liveRulers.erase(std::remove(liveRulers.begin(), liveRulers.end(), this), liveRulers.end());
}

int SVRuler::PageEdge() const {
    return zero_ - kZeroOffset;
}

// Takes back the shift made by Along. After SetZero with pixel 40, zero_ is 42 and the page edge
// 40; a click at 100 is handed on as 98, and 98 + 2 - 40 gives 60 pixels.
int SVRuler::PixelsFromPageEdge(POINT handedOn) const {
    return (orientation_ == RulerOrientation::Vertical ? handedOn.y : handedOn.x) + kZeroOffset - PageEdge();
}

// The test of the handle keeps null from matching a ruler that has no window yet, whose m_hWnd is
// null too.
SVRuler* RulerOfWindow(HWND window) {
    for (SVRuler* ruler : liveRulers)
        if (window && ruler->m_hWnd == window)
            return ruler;
    return nullptr;
}

// A ruler matches when the current view's window lies inside the frame it is docked in. Failing
// that, the last one constructed that has a window is returned, as the list keeps the order of
// construction.
SVRuler* FindRuler(int orientation) {
    const ScoreView* view = GetCurrentViewState();
    SVRuler* last = nullptr;
    for (SVRuler* ruler : liveRulers) {
        if (ruler->Orientation() != orientation || !ruler->m_hWnd)
            continue;
        last = ruler;
        const CFrameWnd* frame = ruler->GetDockingFrame();
        if (view && view->window && frame && ::IsChild(frame->m_hWnd, view->window))
            return ruler;
    }
    return last;
}

// Rulers without a window are passed over, because InvalidateRect with a null handle would repaint
// all windows on the screen. Nothing needs erasing, since Paint covers the whole client area.
void RepaintRulers() {
    for (SVRuler* ruler : liveRulers)
        if (ruler->m_hWnd)
            ::InvalidateRect(ruler->m_hWnd, nullptr, FALSE);
}

// Both orientations come to 17 pixels: their glyphs measure 9 across the ruler, plus the margin of
// 8.
int SVRuler::Thickness() const {
    constexpr int kMargin = 8;
    constexpr int kThinnest = 16;
    const LONG across = orientation_ == RulerOrientation::Vertical ? kVerticalGlyph.cx : kHorizontalGlyph.cy;
    return std::max(static_cast<int>(across) + kMargin, kThinnest);
}

// Has to follow each change of unit_ or zoom_, or Paint goes on with the old ticks. The resolution
// is fixed at 96 dpi, not asked of the screen.
void SVRuler::ComputeScale() {
    scale_ = ComputeRulerScale(unit_, zoom_, kScreenDpi, Thickness());
}

bool SVRuler::CreateBar(CFrameWnd* parent) {
    const bool vertical = orientation_ == RulerOrientation::Vertical;
    const DWORD style = WS_CHILD | WS_VISIBLE | (vertical ? CBRS_ALIGN_LEFT : CBRS_ALIGN_TOP | CBRS_BORDER_RIGHT);
    if (!Create(parent, vertical ? kVerticalTemplate : kHorizontalTemplate, style,
                vertical ? kVerticalRulerId : kHorizontalRulerId))
        return false;
    // The ruler is as thick as its digits need, whatever its template says.
    (vertical ? m_sizeDefault.cx : m_sizeDefault.cy) = Thickness();
    ComputeScale();
    return true;
}

// An existing ruler learns of a new zoom or unit only through this call. Page 0 names no page, and
// Paint then measures the view's current one.
void SVRuler::SetZero(int zeroPixel, int16_t page, bool repaint) {
    zero_ = zeroPixel + kZeroOffset;
    page_ = page;
    const double zoom = GetCurrentZoom();
    const int unit = CurrentMeasurementUnit >= 1 && CurrentMeasurementUnit <= 7 ? CurrentMeasurementUnit : 1;
    if (zoom != zoom_ || unit != unit_) {
        zoom_ = zoom;
        unit_ = unit;
        ComputeScale();
    }
    if (repaint && m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void SVRuler::DrawNumber(void* cairo, int32_t value, int position) const {
    if (!digits_)
        return;
    const std::string text = std::to_string(negate_ ? -value : value);
    const bool vertical = orientation_ == RulerOrientation::Vertical;
    const SIZE glyph = vertical ? kVerticalGlyph : kHorizontalGlyph;
    for (size_t i = 0; i < text.size(); ++i) {
        const int index = text[i] == '-' ? kMinusGlyph : text[i] - '0';
        // The number stands just past its tick: for 12 at position 100, the 1 has its bottom at
        // 100 + 12 + 2 = 114 and the 2 at 108.
        if (vertical) {
            // Read from bottom to top: the first glyph lowest.
            const int bottom =
                position + static_cast<int>(text.size() * glyph.cy) + kZeroOffset - static_cast<int>(i * glyph.cy);
            digits_->PaintPartOnto(cairo, kZeroOffset, bottom - glyph.cy, index * glyph.cx, 0, glyph.cx, glyph.cy);
        } else {
            // For 12 at position 100 the digits start at x = 103 and 109, right of the tick.
            digits_->PaintPartOnto(cairo, position + kNumberOffset + static_cast<int>(i * glyph.cx), kZeroOffset,
                                   index * glyph.cx, 0, glyph.cx, glyph.cy);
        }
    }
}

// The picture is finished in a bitmap and reaches the window in one copy, so no half-drawn state
// shows. Each way out after BeginPaint has to pass EndPaint, the early return included.
void SVRuler::Paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(m_hWnd, &ps);
    RECT client;
    GetClientRect(&client);
    auto memory = GdiDC::CreateBitmap(std::max<LONG>(client.right, 1), std::max<LONG>(client.bottom, 1));
    if (!memory) {
        EndPaint(m_hWnd, &ps);
        return;
    }
    const bool vertical = orientation_ == RulerOrientation::Vertical;
    const int along = vertical ? client.bottom : client.right;
    memory->FillRect(0, 0, client.right, client.bottom, kFace);
    if (vertical) {
        memory->FillRect(0, 0, 2, client.bottom, kLight);
        memory->FillRect(client.right - 2, 0, client.right, client.bottom, kShade);
    } else {
        memory->FillRect(0, 0, client.right, 2, kLight);
        memory->FillRect(0, client.bottom - 2, client.right, client.bottom, kShade);
    }
    // In page view with several pages or facing pages the ruler ends with its page.
    int end = vertical ? ps.rcPaint.bottom : ps.rcPaint.right;
    bool limited = false;
    const uint16_t display = GetPageDisplayFlags();
    if (GetCurrentViewMode() == ViewMode::Page &&
        ((display & PageDisplay::ModeMask) != 0 || (display & PageDisplay::FacingPages)))
        if (DocWindowState* state = GetDocWindowState(nullptr)) {
            RECT page{};
            if (GetPageDeviceRectInView(state->view, page_ != 0 ? page_ : state->view.currentPage, page)) {
                // Replaces the end of the update region by the end of the page: with zero_ at 42
                // and a page 800 pixels long, 842.
                end = zero_ + (vertical ? page.bottom - page.top : page.right - page.left);
                limited = true;
            }
        }
    const double spacing = scale_.spacing;
    if (spacing > 0) {
        const int start = vertical ? ps.rcPaint.top : ps.rcPaint.left;
        // Starts at a numbered tick at or before the update region. The cast cuts towards zero, so
        // left of the zero one more interval is taken off: with start 0, zero_ 42 and spacing 96,
        // -0.44 becomes 0 and then -1, so g is -54 and the value is minus one label step.
        auto k = static_cast<int64_t>((start - zero_) / spacing);
        if (start < zero_)
            --k;
        double g = zero_ + static_cast<double>(k) * spacing;
        auto value = static_cast<int32_t>(k * scale_.labelStep);
        // Needed besides the test on g, as the last numbered interval can begin before the end and
        // its minor ticks run past it.
        const int limit = limited ? end : along;
        GdiPen pen;
        pen.color = kTicks;
        for (; g <= end; g += spacing, value += scale_.labelStep) {
            for (int i = 0; i < scale_.tickCount; ++i) {
                const auto p = static_cast<int>(std::lround(g + i * scale_.minorSpacing));
                if (p > limit)
                    break;
                const int length = scale_.tickLengths[static_cast<size_t>(i)];
                memory->NewPath();
                if (vertical) {
                    // Pixel centres lie at half coordinates, so the added 0.5 keeps a thin line on
                    // one row of pixels.
                    memory->MoveTo(client.right - 1, p + 0.5);
                    memory->LineTo(client.right - 1 - length, p + 0.5);
                } else {
                    memory->MoveTo(p + 0.5, client.bottom - 1);
                    memory->LineTo(p + 0.5, client.bottom - 1 - length);
                }
                memory->StrokePath(pen);
            }
            DrawNumber(memory->CairoContext(), value, static_cast<int>(std::lround(g)));
        }
    }
    // After the ticks, so the marks lie over them, and before the copy, or they would not reach
    // the window.
    if (guides)
        guides->DrawMarks(*memory, *this);
    memory->PaintOnto(WindowCore::CairoOf(dc), 0, 0);
    EndPaint(m_hWnd, &ps);
}

POINT SVRuler::BackAlong(LPARAM lParam) const {
    return Along(orientation_, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
}

// Painting and a context menu handed to the guides end here. Clicks go to the guides first and
// then still reach the base class.
BOOL SVRuler::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const bool pageView = GetCurrentViewMode() == ViewMode::Page;
    // Holds for mouse messages only; WM_CONTEXTMENU carries a window handle in wParam, and its
    // case does not use this flag.
    const bool ctrl = (wParam & MK_CONTROL) != 0;
    switch (message) {
    case WM_PAINT:
        Paint();
        *result = 0;
        return TRUE;
    case WM_LBUTTONDOWN:
        if (pageView && guides)
            guides->Click(m_hWnd, BackAlong(lParam), orientation_, ctrl);
        break;
    case WM_LBUTTONDBLCLK:
        if (pageView && guides)
            guides->DoubleClick(BackAlong(lParam), orientation_, ctrl);
        break;
    case WM_CONTEXTMENU:
        if (pageView && guides) {
            // The point arrives in screen coordinates, is brought into the frame's client area and
            // then moved back by the bar's size across the ruler. The guides' ContextMenu reverses
            // both steps, so the two must change together.
            POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            if (CFrameWnd* frame = GetDockingFrame())
                ::ScreenToClient(frame->m_hWnd, &p);
            RECT own;
            GetClientRect(&own);
            if (orientation_ == RulerOrientation::Vertical)
                p.x -= own.right;
            else
                p.y -= own.bottom;
            guides->ContextMenu(m_hWnd, p, orientation_);
            *result = 0;
            return TRUE;
        }
        break;
    default:
        break;
    }
    return CDialogBar::OnWndMsg(message, wParam, lParam, result);
}

// ---------------------------------------------------------------------------------------------------------------
// The plain ruler window class

namespace {

// Handles the windows of the plain class, which keep no state; mouse clicks are swallowed before
// DefWindowProcW sees them.
LRESULT RulerClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SETCURSOR:
        ::SetCursor(LoadCursorW(nullptr, IDC_ARROW));
        return TRUE;
    // Marks the window as painted without drawing. Left invalid, it would be sent WM_PAINT again
    // and again.
    case WM_PAINT:
        ::ValidateRect(window, nullptr);
        return 0;
    case WM_DESTROY:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

} // namespace

// Succeeds too when the class exists already, as a second RegisterClassW under the same name would
// fail.
bool RegisterRulerClass(HINSTANCE instance) {
    static std::u16string name;
    name = LoadWideString(ProgramString::RulerWindowClass);
    WNDCLASSW wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = RulerClassProc;
    wc.cbWndExtra = 4;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = name.c_str();
    WNDCLASSW existing{};
    return GetClassInfoW(instance, name.c_str(), &existing) || RegisterClassW(&wc) != 0;
}

// Windows refuses this while a window of the class still exists, so destroy those first.
void UnregisterRulerClass(HINSTANCE instance) {
    UnregisterClassW(LoadWideString(ProgramString::RulerWindowClass).c_str(), instance);
}

// The plain class draws nothing, so unit, zoom and zero have no effect on its windows, here and in
// the two functions below. The docked rulers get theirs through SVRuler::SetZero.
void SetRulerUnit(HWND, int, bool) {}

void SetRulerZoom(HWND, int, bool) {}

void SetRulerZero(HWND, int, bool) {}

// UpdateWindow sends WM_PAINT at once instead of waiting for the message queue. The handle must
// name a window, since null would invalidate all windows.
void RepaintRuler(HWND ruler) {
    ::InvalidateRect(ruler, nullptr, TRUE);
    ::UpdateWindow(ruler);
}
