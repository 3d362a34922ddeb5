#pragma once
// The status-bar progress of a long edit on the user-interface thread, and the polls of the message queue by
// which the user stops it: a click in the score window or Esc.

#include "Mensor/File/Stores/SelectionRegion.h"
#include "Mensor/Util/ScvUString.h"
#include "Platform/Win32/Cursors.h"
#include "Platform/Win32/UiService.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>

// Stop flags of the polls; other bits are ignored and 0 never stops.
namespace StopFlag {
inline constexpr int16_t Click = 0x0001;
inline constexpr int16_t Escape = 0x0004;
} // namespace StopFlag

// Removes one waiting left-button press in the score window (with StopFlag::Click) and then one key press of
// the thread (with StopFlag::Escape); true when either asks to stop (Esc or Ctrl+C). Other keys are consumed.
bool UserWantsToStop(int16_t flags);
bool TakeClickInView();
// Removes every waiting left-button press in the score window; true when there was one.
bool DrainClicksInView();

class MassEditState {
public:
    MassEditState() = default;
    MassEditState(const MassEditState&) = delete;
    MassEditState& operator=(const MassEditState&) = delete;

    // Holds the mouse capture and the wait cursor until End; a region with total 0 makes the total its measures
    // times its staff slots times 4.
    void Begin(const SCVREGION* region, int32_t total);
    // False when the user asked to stop (nothing else happens then).
    bool Step(int16_t stopFlags, int32_t increment, int16_t measure, int32_t number, int32_t index);
    void End(bool success);

    int32_t GetTotal() const { return total; }
    int32_t GetDone() const { return done; }
    int16_t GetAnimationState() const { return animationState; }

private:
    int16_t animationState = 0;
    UiService::StatusBarState savedStatus;
    int32_t total = 0;
    int32_t done = 0;
    HCURSOR savedCursor = nullptr;
    HWND previousCapture = nullptr;
    bool holdsCapture = false;
    uint32_t startTick = 0;
    ScvUString workingFormat;
    ScvUString measureFormat;
    ScvUString numberFormat;
    ScvUString indexFormat;
};
