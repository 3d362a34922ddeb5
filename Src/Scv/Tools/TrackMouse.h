#pragma once
// Modal mouse tracking: a drag in the score view captures the mouse and takes the window's messages itself until a
// button goes up, turning every move into distances in device pixels, MVPU and 1/64 MVPU (y upward) for the code
// that drags, which accepts or refuses each move. The loop waits for messages; it ends at a button-up (posted
// again for the window), when the window loses the capture, or at WM_QUIT (posted again for the outer loop).

#include "Platform/Mfc/WinUser.h"

#include <cstdint>
#include <utility>

// Axis modes of a drag: free; always on one axis; on one axis while Shift is held (or, with the constraint key
// reversed, while it is not).
namespace TrackAxis {
inline constexpr int Free = 0;
inline constexpr int Always = 1;
inline constexpr int WithShift = 2;
} // namespace TrackAxis

// The snap page of a tracker: none, or the page under the start point.
inline constexpr uint16_t kNoSnapPage = 0;
inline constexpr uint16_t kSnapPageUnderStart = 0xFFFF;

// A move of device pixels as full-size MVPU (the drawing's zoom undone), y upward, at least one MVPU in the move's
// direction.
std::pair<int32_t, int32_t> DeviceMoveToFullSize(int32_t dx, int32_t dy);

// The program option that reverses the constraint key.
void SetConstraintKeyReversed(bool reversed);
bool IsConstraintKeyReversed();

class ScvTrackMouse {
public:
    // Tracks the score view of the current document window (also for a null window).
    ScvTrackMouse() : ScvTrackMouse(nullptr) {}
    explicit ScvTrackMouse(HWND window);
    virtual ~ScvTrackMouse() = default;

    // Runs the drag from a client point; true when some move was accepted.
    virtual bool Track(POINT start, int axisMode, int unused = 0);
    virtual bool OnBeginTrack() { return true; }
    virtual bool OnEndTrack() { return true; }
    // A move: the fields hold the current point and the distances from the last accepted point; true accepts it.
    virtual bool OnMove() { return false; }
    virtual void Spare() {}

    HWND window = nullptr;
    POINT startPoint{}, lastPoint{}, currentPoint{};
    POINT deviceDelta{}, mvpuDelta{}, fineDelta{};
    RECT clientRect{};
    int16_t moveCount = 0;
    bool moved = false;
    int32_t reserved = -1;
    uint16_t snapPage = kNoSnapPage;
};

// The callback of TrackMouseDrag: (window, last accepted point, current point, device dx, dy, MVPU dx, dy, 1/64
// MVPU dx, dy, client rectangle, user data, move count); true accepts the move.
using TrackMouseCallback = bool (*)(HWND window, POINT& last, POINT current, int32_t dx, int32_t dy, int32_t mvpuDx,
                                    int32_t mvpuDy, int32_t fineDx, int32_t fineDy, const RECT& client, void* userData,
                                    int16_t moveCount);

// The same loop with a callback (null: moves are tracked, none accepted); a null window is the score view. True
// when a move was accepted.
bool TrackMouseDrag(HWND window, POINT start, TrackMouseCallback callback, void* userData, int axisMode);

// Captures the mouse on the window unless it has it already, remembering the previous capture, which
// EndMouseCapture (Scv/Win/Mfc/DialogItems.h) gives back.
void BeginMouseCapture(HWND window, HWND* previous);
