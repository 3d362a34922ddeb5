/*
 * Runs a modal mouse drag: ScvTrackMouse::Track and TrackMouseDrag both capture the mouse and hand
 * RunDragLoop a function that judges each move. The loop takes the messages itself, lets
 * AxisConstraint drop or flatten a move, converts the distances, and advances the last point when
 * the function accepts. A refused move is not lost: the next distance is still measured from the
 * last accepted point. Drags share the reversed constraint key, which a global reset clears and a
 * program option is bound to. Edited text blocks reach the same loop through a function registered
 * during static initialization.
 */
#include "Scv/Tools/TrackMouse.h"

#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Output/GState.h"
#include "Platform/Win32/GlobalResets.h"
#include "Scv/Text/EditTextBlock.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Tools/ToolProcedures.h"
#include "Scv/Tools/ViewInput.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Prefs/ProgramOptions.h"

#include <cmath>
#include <cstdlib>
#include <functional>

namespace {

bool constraintKeyReversed = false;
const GlobalReset constraintReset([] { constraintKeyReversed = false; });
const GlobalReset constraintBound(
    [] { BindProgramOption(OptionSlot::ConstrainDragWithoutShift, OptionEncoding::Flag, &constraintKeyReversed); },
    ResetRound::StartUp);

// Distance from the constraint's origin that decides the axis.
constexpr int kAxisThreshold = 3;

HWND TrackedWindow(HWND window) {
    if (window)
        return window;
    ToolHost* host = GetToolHost();
    return host ? host->ActiveScoreView() : nullptr;
}

// The pointer's distances of one move, after the axis constraint.
struct Move {
    POINT last{}, current{};
    POINT device{}, mvpu{}, fine{};
};

// Device y grows downward and the other units upward, so y changes sign before conversion: from y
// 100 to y 90, device.y is -10 and the converters get 10. Must run after the constraint, which may
// have changed current.
void ComputeDistances(Move& m) {
    m.device = POINT{m.current.x - m.last.x, m.current.y - m.last.y};
    const GState& g = GetGState();
    m.mvpu = POINT{g.DeviceToMVPUX(m.device.x), g.DeviceToMVPUY(-m.device.y)};
    m.fine = POINT{g.DeviceToHiResX(m.device.x), g.DeviceToHiResY(-m.device.y)};
}

// The one-axis constraint: an origin where it began, then the axis that the first move of three pixels decides.
class AxisConstraint {
public:
    explicit AxisConstraint(int mode) : mode_(mode) {}

    // False when the move is to be ignored; else the move with the axis applied.
    bool Apply(Move& m) {
        // Asked again on every move, so pressing or releasing Shift in mid-drag starts or ends the
        // constraint. Ending it forgets the axis, and the next start takes a new origin.
        if (!Wanted()) {
            active_ = false;
            return true;
        }
        if (!active_) {
            active_ = true;
            decided_ = false;
            origin_ = m.current;
            return false;
        }
        if (!decided_) {
            // Measured from the origin, not the last accepted point, so slow moves add up. With
            // origin (50, 50), (52, 51) is ignored and (52, 54) gives 2 and 4, hence vertical; a
            // tie such as 3 and 3 gives horizontal.
            const int dx = std::abs(m.current.x - origin_.x), dy = std::abs(m.current.y - origin_.y);
            if (dx < kAxisThreshold && dy < kAxisThreshold)
                return false;
            decided_ = true;
            vertical_ = dy > dx;
        }
        // Putting the blocked coordinate back to its last value makes every distance computed from
        // it zero, and keeps the accepted point on the axis.
        if (vertical_) {
            m.current.x = m.last.x;
            m.device.x = 0;
        } else {
            m.current.y = m.last.y;
            m.device.y = 0;
        }
        return true;
    }

private:
    bool Wanted() const {
        if (mode_ == TrackAxis::Always)
            return true;
        if (mode_ != TrackAxis::WithShift)
            return false;
        return QueryKeyState(KeyStateKind::Shift) != constraintKeyReversed;
    }

    int mode_;
    bool active_ = false, decided_ = false, vertical_ = false;
    POINT origin_{};
};

bool IsButtonUp(UINT message) {
    return message == WM_LBUTTONUP || message == WM_RBUTTONUP || message == WM_MBUTTONUP;
}

// The loop of both forms: every mouse move goes to onMove with the last accepted point; the answer accepts it.
// Returns after a button-up (posted again), a lost capture or WM_QUIT (posted again).
void RunDragLoop(HWND window, POINT& last, int axisMode, const std::function<bool(Move&)>& onMove) {
    AxisConstraint constraint(axisMode);
    MSG msg{};
    while (GetCapture() == window) {
        if (!GetMessageW(&msg, nullptr, 0, 0)) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        // System keys are dropped without dispatch, so Alt combinations do nothing during a drag.
        if (msg.message == WM_SYSKEYDOWN || msg.message == WM_SYSKEYUP)
            continue;
        if (IsButtonUp(msg.message)) {
            // The loop has already taken this message from the queue; without the new post the
            // window would miss the release, on which DispatchViewInput ends a temporary tool.
            PostMessageW(window, msg.message, msg.wParam, msg.lParam);
            return;
        }
        if (msg.message != WM_MOUSEMOVE) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
            continue;
        }
        Move m;
        m.last = last;
        // The signed macros matter: a captured pointer left of or above the client area has
        // negative coordinates.
        m.current = POINT{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
        m.device = POINT{m.current.x - last.x, m.current.y - last.y};
        if (!constraint.Apply(m))
            continue;
        ComputeDistances(m);
        // This assignment has the last word on the accepted point. A callback that changes its
        // last parameter changes m.last, which is kept here even when it refuses the move.
        last = onMove(m) ? m.current : m.last;
    }
}

} // namespace

std::pair<int32_t, int32_t> DeviceMoveToFullSize(int32_t dx, int32_t dy) {
    const auto [mx, my] = DeviceMoveToReportUnits(dx, dy);
    const float zoom = GetCurrentReportTable().drawZoom;
    // At zoom 400 the scale is 0.25, so 1 unit rounds to 0 and is raised to 1, and -1 likewise
    // stays -1. A zoom of zero or less leaves the units unscaled.
    const double scale = zoom > 0 ? 100.0 / zoom : 1.0;
    auto full = [scale](int32_t v) {
        const auto scaled = static_cast<int32_t>(std::lround(v * scale));
        return scaled == 0 && v != 0 ? (v > 0 ? 1 : -1) : scaled;
    };
    return {dx != 0 ? full(mx) : 0, dy != 0 ? full(my) : 0};
}

void SetConstraintKeyReversed(bool reversed) {
    constraintKeyReversed = reversed;
}

bool IsConstraintKeyReversed() {
    return constraintKeyReversed;
}

void BeginMouseCapture(HWND window, HWND* previous) {
    *previous = GetCapture();
    if (*previous != window)
        SetCapture(window);
}

ScvTrackMouse::ScvTrackMouse(HWND trackedWindow) : window(TrackedWindow(trackedWindow)) {}

bool ScvTrackMouse::Track(POINT start, int axisMode, int) {
    startPoint = lastPoint = currentPoint = start;
    moveCount = 0;
    deviceDelta = mvpuDelta = fineDelta = POINT{};
    moved = false;
    // A refusal here comes before the capture, so there is nothing to give back and OnEndTrack is
    // not called.
    if (!OnBeginTrack())
        return false;
    ToolHost* host = GetToolHost();
    // Snapping works in view mode 0 only. The page is settled before the drag, so the end point
    // snaps to that page's grid wherever the pointer finishes.
    const bool pageView = host && host->CurrentViewMode() == 0;
    uint16_t page = kNoSnapPage;
    if (pageView)
        page = snapPage == kSnapPageUnderStart ? static_cast<uint16_t>(GetPageAtPoint(start)) : snapPage;
    HWND previous = nullptr;
    BeginMouseCapture(window, &previous);
    GetClientRect(window, &clientRect);
    // The fields show each move to OnMove; an accepted move becomes the last accepted point.
    auto offer = [this](Move& m) {
        currentPoint = m.current;
        deviceDelta = m.device;
        mvpuDelta = m.mvpu;
        fineDelta = m.fine;
        const bool accepted = OnMove();
        if (accepted)
            moved = true;
        // Counted after OnMove, which therefore sees 0 on the first move; refused moves count too.
        ++moveCount;
        return accepted;
    };
    RunDragLoop(window, lastPoint, axisMode, offer);
    // The last point offered, accepted or not, is snapped and offered as one more move, unless it
    // already lies on the grid. Without any mouse move this is the start point.
    POINT snapped = currentPoint;
    if (page != kNoSnapPage && SnapPointToGrid(snapped, page) &&
        (snapped.x != currentPoint.x || snapped.y != currentPoint.y)) {
        Move m;
        m.last = lastPoint;
        m.current = snapped;
        ComputeDistances(m);
        if (offer(m))
            lastPoint = snapped;
    }
    // The capture goes back first, so OnEndTrack runs without it.
    EndMouseCapture(previous);
    OnEndTrack();
    return moved;
}

bool TrackMouseDrag(HWND window, POINT start, TrackMouseCallback callback, void* userData, int axisMode) {
    window = TrackedWindow(window);
    HWND previous = nullptr;
    BeginMouseCapture(window, &previous);
    RECT client{};
    GetClientRect(window, &client);
    POINT last = start;
    int16_t count = 0;
    bool moved = false;
    RunDragLoop(window, last, axisMode, [&](Move& m) {
        bool accepted = false;
        if (callback)
            accepted = callback(window, m.last, m.current, m.device.x, m.device.y, m.mvpu.x, m.mvpu.y, m.fine.x,
                                m.fine.y, client, userData, count);
        moved = moved || accepted;
        ++count;
        return accepted;
    });
    EndMouseCapture(previous);
    return moved;
}

namespace {

// An edited text block's drags run this loop.
struct TextDrag {
    TextDragMoved moved;
    void* data;
};

bool TrackTextDrag(HWND, POINT&, POINT current, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, const RECT&,
                   void* data, int16_t) {
    const auto& drag = *static_cast<const TextDrag*>(data);
    drag.moved(current, drag.data);
    return true;
}

// The drag record can live on the stack because TrackMouseDrag returns only after the loop has
// ended.
void RunTextDrag(HWND window, POINT start, TextDragMoved moved, void* data) {
    TextDrag drag{moved, data};
    TrackMouseDrag(window, start, &TrackTextDrag, &drag, TrackAxis::Free);
}

[[maybe_unused]] const bool kTextDragRegistered = (SetTextDragLoop(&RunTextDrag), true);

} // namespace
