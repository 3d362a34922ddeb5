/*
 * Runs the user interface around a long edit: progress in the status bar, a wait cursor, a way to
 * stop, and a closing sound. Begin saves the cursor, mouse capture and status bar, Step is called
 * as work proceeds and returns false when the user wants to stop, and End restores what Begin
 * saved. Stopping is detected by taking clicks and keys straight from the message queue. The same
 * click test is registered as a hook for stopping a performance that is being rendered.
 */
#include "Scv/Edits/MassEditState.h"

#include "Mensor/File/Stores/ApplicationServices.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasureNumberText.h"
#include "Mensor/Play/PlaybackAbort.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Mfc/WinUser.h"
#include "Platform/Win32/Cursors.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/UserInterface.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Edits/SpinWaitCursor.h"

#include <algorithm>

namespace {

constexpr WPARAM kEscape = 27;
constexpr WPARAM kControlC = 3;
constexpr int kSlotsFactor = 4;
constexpr size_t kMaxStatusText = 255;
// A successful run shorter than this ends without a sound.
constexpr uint32_t kQuietRunTicks = 5000;
constexpr const char* kSettingsSection = "Settings";

ScvUString LoadText(UINT id) {
    WCHAR buffer[256] = {};
    LoadStringResource(id, buffer, 256);
    return ScvUString(buffer);
}

// PM_REMOVE takes the message off the queue, so a click or key used as a stop signal is not acted
// on again by its window.
bool TakeMessage(HWND window, UINT first, UINT last, MSG& msg) {
    return PeekMessageW(&msg, window, first, last, PM_REMOVE) != FALSE;
}

} // namespace

bool TakeClickInView() {
    HWND view = GetUiService().ScoreWindow();
    MSG msg;
    // The view is tested first because PeekMessageW with a null window would accept clicks meant
    // for any window of the thread.
    return view && TakeMessage(view, WM_LBUTTONDOWN, WM_LBUTTONDOWN, msg);
}

namespace {

// While a performance is rendered the score view holds the mouse, so that a click anywhere lands there.
HWND renderCaptureBefore = nullptr;
// Kept apart from the saved window, which may rightly be null when nothing had the capture before.
bool renderCaptureHeld = false;

void HoldMouseForRendering() {
    HWND view = GetUiService().ScoreWindow();
    renderCaptureBefore = GetCapture();
    renderCaptureHeld = view != nullptr;
    if (renderCaptureHeld)
        SetCapture(view);
}

void ReleaseMouseAfterRendering() {
    if (!renderCaptureHeld)
        return;
    renderCaptureHeld = false;
    if (renderCaptureBefore)
        SetCapture(renderCaptureBefore);
    else
        ReleaseCapture();
}

const GlobalReset renderStopRegistered(
    [] {
        SetRenderStopHooks({HoldMouseForRendering, TakeClickInView, ReleaseMouseAfterRendering});
    },
    ResetRound::StartUp);

} // namespace

bool DrainClicksInView() {
    bool any = false;
    while (TakeClickInView())
        any = true;
    return any;
}

bool UserWantsToStop(int16_t flags) {
    if ((flags & StopFlag::Click) && TakeClickInView())
        return true;
    MSG msg;
    // One key message is taken per call; a key other than these two is dropped and the work goes
    // on.
    if ((flags & StopFlag::Escape) && TakeMessage(nullptr, WM_KEYDOWN, WM_KEYDOWN, msg))
        return msg.wParam == kEscape || msg.wParam == kControlC;
    return false;
}

void MassEditState::Begin(const SCVREGION* region, int32_t work) {
    animationState = 0;
    HWND view = GetUiService().ScoreWindow();
    previousCapture = GetCapture();
    holdsCapture = view != nullptr;
    if (holdsCapture)
        SetCapture(view);
    savedCursor = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    total = work;
    done = 0;
    startTick = GetTickCount();
    workingFormat = LoadText(LibraryString::ProgressWorking);
    measureFormat = LoadText(LibraryString::ProgressMeasureFormat);
    numberFormat = LoadText(LibraryString::ProgressItemFormat);
    indexFormat = LoadText(LibraryString::ProgressIndexFormat);
    savedStatus = GetUiService().GetStatusBar();
    // Without a given amount of work, the total is estimated from the region: measures 3 to 6 on
    // slots 1 to 2 give 4 * 2 * 4 = 32. With neither, the total stays 0 and no progress range is
    // set.
    if (region && total == 0)
        total = (region->end.meas - region->start.meas + 1) * (region->end.iuSlot - region->start.iuSlot + 1) *
                kSlotsFactor;
    if (total > 0) {
        UiService::StatusBarState status = savedStatus;
        status.progressRange = total;
        status.progressPosition = 0;
        status.text.clear();
        status.idle = true;
        GetUiService().SetStatusBar(status);
    }
}

// A stop returns before anything is updated, and the caller still has to call End. Measure 0,
// number 0 and a negative index each leave their part out of the text; the index counts from 0 and
// is shown from 1.
bool MassEditState::Step(int16_t stopFlags, int32_t increment, int16_t measure, int32_t number, int32_t index) {
    if (UserWantsToStop(stopFlags))
        return false;
    animationState = SpinWaitCursor(animationState);
    done += increment;
    UiService::StatusBarState status = GetUiService().GetStatusBar();
    if (increment != 0 && total > 0)
        status.progressPosition = done;
    ScvUString text;
    if (measure != 0)
        text += ScvUString::Format(measureFormat.GetText(), GetMeasureNumberText(measure).GetText());
    if (number != 0)
        text += ScvUString::Format(numberFormat.GetText(), static_cast<int>(number));
    if (index >= 0)
        text += ScvUString::Format(indexFormat.GetText(), static_cast<int>(index + 1));
    if (text.GetStrLength() > 0) {
        status.text.assign(text.GetText(), std::min<size_t>(static_cast<size_t>(text.GetStrLength()), kMaxStatusText));
        status.idle = false;
    }
    GetUiService().SetStatusBar(status);
    return true;
}

void MassEditState::End(bool success) {
    SetCursor(savedCursor);
    if (holdsCapture) {
        if (previousCapture)
            SetCapture(previousCapture);
        else
            ReleaseCapture();
        // Cleared so that a second End cannot take the capture away from a later holder.
        holdsCapture = false;
    }
    GetUiService().SetStatusBar(savedStatus);
    if (Subsystem<ApplicationServices>().ReadSettingInt(kSettingsSection, "TaskDoneChime", 1) == 0)
        return;
    // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFF00 to 0x100 gives
    // 512.
    uint32_t elapsed = GetTickCount() - startTick;
    // A failed or stopped run sounds however short it was.
    if (success && elapsed <= kQuietRunTicks)
        return;
    MessageBeep(success ? MB_ICONINFORMATION : MB_ICONWARNING);
}
