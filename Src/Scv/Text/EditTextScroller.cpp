#include "Scv/Text/EditTextScroller.h"

#include "Mensor/Nutx/InterfaceFont.h"
#include "Mensor/Output/GState.h"
#include "Platform/Gdi/GdiDevice.h"
#include "Platform/Mfc/WindowPaint.h"
#include "Platform/Win32/UserInterface.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Text/EditTextBlock.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <algorithm>

namespace {

// The text stands this far from the window's left edge; the layout width leaves twice as much.
constexpr int kTextInset = 8;
// MVPU an inch, and the screen's pixels an inch at zoom 100.
constexpr double kMvpuPerInch = 288, kScreenDpi = 96;

// A bracket of drawing on a bitmap of the window's size: the page's origin at (inset, -scroll), page y up from the
// window's top.
class DrawBracket {
public:
    DrawBracket(int width, int height, int zoom, int scroll)
        : bitmap(GdiDC::CreateBitmap(std::max(width, 1), std::max(height, 1))) {
        GState& g = GetGState();
        drawing = bitmap && g.BeginDrawingOn(bitmap.get(), static_cast<float>(zoom), OutputType::Screen, 0);
        if (drawing) {
            g.SetOrigin(kTextInset, -scroll);
            g.SetPageHeight(0);
        }
    }
    ~DrawBracket() {
        if (drawing)
            GetGState().EndDrawing();
    }
    DrawBracket(const DrawBracket&) = delete;
    DrawBracket& operator=(const DrawBracket&) = delete;
    std::unique_ptr<GdiDC> bitmap;
    bool drawing = false;
};

} // namespace

EDIT_TEXT_SCROLLER::EDIT_TEXT_SCROLLER() = default;

EDIT_TEXT_SCROLLER::~EDIT_TEXT_SCROLLER() {
    Close();
}

double EDIT_TEXT_SCROLLER::Scale() const {
    return kScreenDpi * zoom_ / 100.0 / kMvpuPerInch;
}

void EDIT_TEXT_SCROLLER::Attach(HWND dialog, int displayItemId, int styleItemId, HWND displayWindow, HWND scrollBar,
                                bool editable, int menuMode) {
    dialog_ = dialog;
    displayItemId_ = displayItemId;
    styleItemId_ = styleItemId;
    displayWindow_ = displayWindow;
    scrollBar_ = scrollBar;
    editable_ = editable;
    menuMode_ = menuMode;
    OnSize();
}

void EDIT_TEXT_SCROLLER::OnSize() {
    if (displayWindow_)
        GetClientRect(displayWindow_, &client_);
    layoutWidth_ = static_cast<int32_t>(std::max<LONG>(client_.right - 2 * kTextInset, 1) / Scale());
    if (session_) {
        session_->definition.width = static_cast<int16_t>(std::clamp<int32_t>(layoutWidth_, 1, INT16_MAX));
        Layout();
    }
}

void EDIT_TEXT_SCROLLER::LoadEmpty() {
    session_ = std::make_unique<EDIT_TEXT_BLOCK_SESSION>();
    const DrawBracket bracket(1, 1, zoom_, 0);
    session_->BindWideTextForWindow(u"", layoutWidth_, 0, MENSORFONT{InterfaceFontNumber(), 12, 0}, 0, false, true);
    scrollOffset_ = 0;
}

bool EDIT_TEXT_SCROLLER::ReplaceText8(int start, int end, const char* text) {
    if (!session_ || !text)
        return false;
    const int size = session_->GetSize();
    start = std::clamp(start, 0, size);
    end = std::clamp(end, start, size);
    return session_->InsertText(start, end, nullptr, text, nullptr, 0, 0) >= 0;
}

void EDIT_TEXT_SCROLLER::ApplyStyle(int start, int end, const TextStyle& style, const TEXT_STYLE_MASK& mask) {
    if (!session_)
        return;
    const int size = session_->GetSize();
    start = std::clamp(start, 0, size);
    end = std::clamp(end, start, size);
    const DrawBracket bracket(1, 1, zoom_, 0);
    session_->RestyleRange(start, end, style, mask, 0);
}

void EDIT_TEXT_SCROLLER::Layout() {
    if (!session_)
        return;
    const DrawBracket bracket(1, 1, zoom_, 0);
    session_->Layout();
    session_->Place();
    UpdateScrollRange();
}

int EDIT_TEXT_SCROLLER::ContentHeight() {
    if (!session_)
        return 0;
    const RECT bounds = session_->GetBoundsOnPage();
    return static_cast<int>(std::max<LONG>(bounds.top - bounds.bottom, 0) * Scale() + 0.5);
}

int EDIT_TEXT_SCROLLER::ScrollMaximum() const {
    auto* self = const_cast<EDIT_TEXT_SCROLLER*>(this);
    return std::max(0, self->ContentHeight() - static_cast<int>(client_.bottom - client_.top));
}

void EDIT_TEXT_SCROLLER::UpdateScrollRange() {
    const int maximum = ScrollMaximum();
    scrollOffset_ = std::min(scrollOffset_, maximum);
    if (!scrollBar_)
        return;
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_RANGE | SIF_POS | SIF_PAGE;
    info.nMin = 0;
    info.nMax = maximum > 0 ? maximum + static_cast<int>(client_.bottom) - 1 : 0;
    info.nPage = maximum > 0 ? static_cast<UINT>(client_.bottom) : 0;
    info.nPos = scrollOffset_;
    SetScrollInfo(scrollBar_, SB_CTL, &info, TRUE);
    EnableWindow(scrollBar_, maximum > 0);
}

void EDIT_TEXT_SCROLLER::BeginShowing() {
    scrollOffset_ = 0;
    UpdateScrollRange();
    Redraw();
}

void EDIT_TEXT_SCROLLER::Redraw() {
    if (displayWindow_)
        InvalidateRect(displayWindow_, nullptr, TRUE);
}

void EDIT_TEXT_SCROLLER::FinishEditing() {
    if (session_)
        session_->Deactivate();
}

void EDIT_TEXT_SCROLLER::ScrollTo(int position) {
    const int clamped = std::clamp(position, 0, ScrollMaximum());
    if (clamped == scrollOffset_)
        return;
    scrollOffset_ = clamped;
    UpdateScrollRange();
    Redraw();
}

void EDIT_TEXT_SCROLLER::VScroll(int code, int position) {
    const int height = static_cast<int>(client_.bottom - client_.top);
    switch (code) {
    case SB_LINEUP:
    case SB_LINEDOWN: {
        if (!session_)
            return;
        // The line at the top (bottom) edge; the one before (after) it comes fully into view.
        const double scale = Scale();
        const int edge = code == SB_LINEUP ? scrollOffset_ : scrollOffset_ + height - 1;
        int line = session_->LineAtPoint(POINT{0, static_cast<LONG>(-edge / scale)});
        int32_t top = 0, bottom = 0, baseline = 0;
        session_->LineCaretGeometry(line, top, bottom, baseline);
        const int lineTop = static_cast<int>(-top * scale), lineBottom = static_cast<int>(-bottom * scale + 0.5);
        if (code == SB_LINEUP) {
            if (lineTop >= scrollOffset_ && line > 0)
                session_->LineCaretGeometry(line - 1, top, bottom, baseline);
            ScrollTo(static_cast<int>(-top * scale));
        } else {
            if (lineBottom <= scrollOffset_ + height)
                session_->LineCaretGeometry(line + 1, top, bottom, baseline);
            ScrollTo(static_cast<int>(-bottom * scale + 0.5) - height);
        }
        return;
    }
    case SB_PAGEUP:
        ScrollTo(scrollOffset_ - height / 2);
        return;
    case SB_PAGEDOWN:
        ScrollTo(scrollOffset_ + height / 2);
        return;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        ScrollTo(position);
        return;
    default:
        return;
    }
}

void EDIT_TEXT_SCROLLER::Paint(HDC dc) {
    const int width = static_cast<int>(client_.right), height = static_cast<int>(client_.bottom);
    DrawBracket bracket(width, height, zoom_, scrollOffset_);
    if (!bracket.drawing)
        return;
    bracket.bitmap->FillRect(0, 0, width, height, GetSysColor(COLOR_WINDOW));
    if (session_)
        session_->Draw(false, nullptr, 0, 0);
    GetGState().EndDrawing();
    bracket.drawing = false;
    bracket.bitmap->PaintOnto(WindowCore::CairoOf(dc), 0, 0);
}

void EDIT_TEXT_SCROLLER::Close() {
    // The display window keeps the arrow cursor its class gives it: nothing to restore.
    displayWindow_ = nullptr;
    scrollBar_ = nullptr;
}

int EditTextWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, void* data) {
    auto* scroller = static_cast<EDIT_TEXT_SCROLLER*>(data);
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        if (scroller)
            scroller->Paint(dc);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_SIZE:
        if (scroller)
            scroller->OnSize();
        return 0;
    case WM_MOUSEWHEEL:
        if (scroller)
            for (int steps = std::abs(GET_WHEEL_DELTA_WPARAM(wParam)) / WHEEL_DELTA * 3; steps > 0; --steps)
                scroller->VScroll(GET_WHEEL_DELTA_WPARAM(wParam) > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
        return 0;
    default:
        return static_cast<int>(DefWindowProcW(window, message, wParam, lParam));
    }
}
