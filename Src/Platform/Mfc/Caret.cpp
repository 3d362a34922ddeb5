// The caret and the edit feedback over self-drawn windows.

#include "Platform/Mfc/Caret.h"

#include "Platform/Mfc/WindowInternals.h"
#include "Platform/Win32/Synchronization.h"

#include <QGuiApplication>
#include <QImage>
#include <QInputMethod>
#include <QPainter>
#include <QPen>
#include <QTimer>

#include <map>

namespace WindowCore {
namespace {

constexpr UINT kDefaultBlinkTime = 530;

// One instance serves the whole program. A null window means that no caret exists, whatever the
// other fields hold.
struct CaretState {
    HWND window = nullptr;
    RECT rect{}; // client coordinates
    // Counts the hides still outstanding: the caret shows only at 0. CreateCaret starts it at 1,
    // so one ShowCaret reveals it; two HideCaret calls after that need two ShowCaret calls.
    int hidden = 1;
    bool on = true; // the blink phase
    UINT blinkTime = kDefaultBlinkTime;
    QTimer* timer = nullptr;
};

struct Feedback {
    std::vector<RECT> highlight;
    bool outlined = false;
    RECT outline{};
};

CaretState& Caret() {
    static CaretState caret;
    return caret;
}

std::map<HWND, Feedback>& Feedbacks() {
    static std::map<HWND, Feedback> feedbacks;
    return feedbacks;
}

// RECT excludes its right and bottom edges, so plain differences give the size. The caller passes
// the menu bar's height as top, because the widget's coordinates begin above the client area: {10,
// 5, 12, 21} with top 20 becomes a 2 by 16 rectangle at (10, 25).
QRect ToQRect(const RECT& r, int top) {
    return QRect(r.left, r.top + top, r.right - r.left, r.bottom - r.top);
}

void Update(HWND window, const RECT& r) {
    Window* w = Find(window);
    if (w && w->widget)
        w->widget->update(ToQRect(r, MenuBarHeight(*w)).adjusted(-1, -1, 1, 1));
}

void UpdateWhole(HWND window) {
    if (Window* w = Find(window))
        RepaintWidget(*w);
}

bool Visible(const CaretState& c) {
    return c.window && c.hidden == 0;
}

// Input methods ask for the caret again after it moved or was shown.
void TellInputMethod() {
    // The input method exists only with a GUI application; with none, or a plain QCoreApplication,
    // the cast gives null and nothing is told.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle);
}

void Blink() {
    CaretState& c = Caret();
    if (!Visible(c))
        return;
    c.on = !c.on;
    Update(c.window, c.rect);
}

// Starts a fresh blink period in the on phase, or stops the timer when the caret is hidden or its
// time is INFINITE. Call it after the hide count or the blink time has changed, since it decides
// from both.
void RestartBlinking() {
    CaretState& c = Caret();
    c.on = true;
    // With no timer and nothing to show there is nothing to stop, so setting the blink time early
    // creates neither an application nor a timer.
    if (!c.timer && !Visible(c))
        return;
    if (!c.timer) {
        EnsureApplication();
        c.timer = new QTimer;
        QObject::connect(c.timer, &QTimer::timeout, &Blink);
    }
    if (Visible(c) && c.blinkTime != INFINITE)
        c.timer->start(static_cast<int>(c.blinkTime));
    else
        c.timer->stop();
}

void EnableInputMethod(HWND window, bool on) {
    Window* w = Find(window);
    if (w && w->widget)
        w->widget->setAttribute(Qt::WA_InputMethodEnabled, on);
}

} // namespace

void ResetCaret() {
    DestroyCaret();
    Feedbacks().clear();
    Caret().blinkTime = kDefaultBlinkTime;
}

// Unlike DestroyCaret this asks for no repaint and leaves the widget's input method setting alone.
// The hide count may stay as it is, because CreateCaret sets it again.
void ForgetEditFeedbackOf(HWND window) {
    Feedbacks().erase(window);
    CaretState& c = Caret();
    if (c.window == window) {
        c.window = nullptr;
        if (c.timer)
            c.timer->stop();
    }
}

void PaintEditFeedback(HWND window, QPainter& painter, int top) {
    if (auto it = Feedbacks().find(window); it != Feedbacks().end()) {
        const Feedback& f = it->second;
        const DWORD h = GetSysColor(COLOR_HIGHLIGHT);
        // A system colour holds red in its lowest byte and blue in its third.
        const QColor highlight(h & 0xFF, (h >> 8) & 0xFF, (h >> 16) & 0xFF);
        for (const RECT& r : f.highlight) {
            // Difference with white turns each channel v into 255 - v, and Screen then adds the
            // highlight colour. White paper becomes black and then the highlight colour; black
            // text becomes white, which Screen leaves white.
            painter.setCompositionMode(QPainter::CompositionMode_Difference);
            painter.fillRect(ToQRect(r, top), Qt::white);
            painter.setCompositionMode(QPainter::CompositionMode_Screen);
            painter.fillRect(ToQRect(r, top), highlight);
        }
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        if (f.outlined) {
            QPen pen(Qt::black, 1, Qt::DotLine);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            // A one-pixel pen draws one pixel past the rectangle's width and height, so both
            // shrink by 1 to keep the frame inside the outline.
            painter.drawRect(ToQRect(f.outline, top).adjusted(0, 0, -1, -1));
        }
    }
    const CaretState& c = Caret();
    // Drawn after the highlight, so the caret inverts what the selection shows. The mode goes back
    // to SourceOver so that the caller's later painting is not affected.
    if (c.window == window && Visible(c) && c.on) {
        painter.setCompositionMode(QPainter::CompositionMode_Difference);
        painter.fillRect(ToQRect(c.rect, top), Qt::white);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
}

// Answers in widget coordinates, and for a hidden caret too, unlike CaretShownOn.
QRect CaretRectFor(HWND window) {
    const CaretState& c = Caret();
    Window* w = Find(window);
    if (c.window != window || !w)
        return {};
    return ToQRect(c.rect, MenuBarHeight(*w));
}

void SetHighlightRects(HWND window, const std::vector<RECT>& rects) {
    if (!Find(window))
        return;
    Feedback& f = Feedbacks()[window];
    // The old rectangles are invalidated before they are replaced; otherwise their highlight would
    // stay on the screen where the new ones don't cover it.
    for (const RECT& r : f.highlight)
        Update(window, r);
    f.highlight = rects;
    for (const RECT& r : f.highlight)
        Update(window, r);
}

std::vector<RECT> HighlightRectsOf(HWND window) {
    auto it = Feedbacks().find(window);
    return it == Feedbacks().end() ? std::vector<RECT>{} : it->second.highlight;
}

void SetOutlineRect(HWND window, const RECT* rect) {
    if (!Find(window))
        return;
    Feedback& f = Feedbacks()[window];
    f.outlined = rect != nullptr;
    if (rect)
        f.outline = *rect;
    UpdateWhole(window);
}

bool OutlineRectOf(HWND window, RECT& rect) {
    auto it = Feedbacks().find(window);
    if (it == Feedbacks().end() || !it->second.outlined)
        return false;
    rect = it->second.outline;
    return true;
}

bool CaretShownOn(HWND window, RECT& rect) {
    const CaretState& c = Caret();
    if (c.window != window || !Visible(c))
        return false;
    rect = c.rect;
    return true;
}

DWORD ScreenPixel(HWND window, int x, int y) {
    Window* w = Find(window);
    if (!w || !w->widget)
        return 0;
    CaretState& c = Caret();
    const bool phase = c.on;
    // The grab paints the widget at once through the current state, so the on phase is forced for
    // it and then put back, leaving the blinking undisturbed.
    c.on = true;
    const QImage image = w->widget->grab().toImage();
    c.on = phase;
    const QPoint p(x, y + MenuBarHeight(*w));
    return image.rect().contains(p) ? image.pixel(p) & 0xFFFFFF : 0;
}

} // namespace WindowCore

using namespace WindowCore;

BOOL CreateCaret(HWND window, HBITMAP, int width, int height) {
    if (!Find(window))
        return FALSE;
    // There is one caret at a time: the previous one goes first, even when it belongs to another
    // window. The new one starts hidden at (0, 0).
    DestroyCaret();
    CaretState& c = Caret();
    c.window = window;
    c.rect = RECT{0, 0, width > 0 ? width : 1, height > 0 ? height : 16};
    c.hidden = 1;
    EnableInputMethod(window, true);
    return TRUE;
}

BOOL DestroyCaret() {
    CaretState& c = Caret();
    if (!c.window)
        return FALSE;
    // Window and visibility are read before the state is cleared, because Visible depends on both
    // and the repaint still needs the window.
    const HWND window = c.window;
    const bool wasVisible = Visible(c);
    c.window = nullptr;
    c.hidden = 1;
    if (c.timer)
        c.timer->stop();
    if (wasVisible)
        Update(window, c.rect);
    EnableInputMethod(window, false);
    return TRUE;
}

BOOL ShowCaret(HWND window) {
    CaretState& c = Caret();
    if (!c.window || (window && window != c.window) || c.hidden == 0)
        return FALSE;
    // Only the step from 1 to 0 changes the screen. A caret already at 0 was refused above, so the
    // count can't go negative and surplus calls can't be saved up.
    if (--c.hidden == 0) {
        RestartBlinking();
        Update(c.window, c.rect);
        TellInputMethod();
    }
    return TRUE;
}

BOOL HideCaret(HWND window) {
    CaretState& c = Caret();
    if (!c.window || (window && window != c.window))
        return FALSE;
    // Only the first hide repaints. The count is already 1 when RestartBlinking runs, so that call
    // stops the timer.
    if (c.hidden++ == 0) {
        RestartBlinking();
        Update(c.window, c.rect);
    }
    return TRUE;
}

BOOL SetCaretPos(int x, int y) {
    CaretState& c = Caret();
    if (!c.window)
        return FALSE;
    // Only the position changes: a 2 by 16 caret moved to (30, 40) becomes {30, 40, 32, 56}. Both
    // places are repainted, and restarting the blink keeps the caret lit while it moves.
    const RECT old = c.rect;
    c.rect = RECT{x, y, x + (old.right - old.left), y + (old.bottom - old.top)};
    if (Visible(c)) {
        Update(c.window, old);
        RestartBlinking();
        Update(c.window, c.rect);
        TellInputMethod();
    }
    return TRUE;
}

BOOL GetCaretPos(POINT* point) {
    const CaretState& c = Caret();
    if (!point || !c.window)
        return FALSE;
    *point = POINT{c.rect.left, c.rect.top};
    return TRUE;
}

UINT GetCaretBlinkTime() {
    return Caret().blinkTime;
}

BOOL SetCaretBlinkTime(UINT milliseconds) {
    if (milliseconds == 0)
        return FALSE;
    // A new time applies at once to a visible caret and otherwise at the next show. INFINITE stops
    // the timer with the caret in its on phase.
    Caret().blinkTime = milliseconds;
    RestartBlinking();
    return TRUE;
}
