/*
 * Holds the current abort hook and a latched stop flag, both atomic. CheckPlaybackAbort polls the
 * hook until it first reports a stop, then answers from the flag until ClearPlaybackAbort lowers
 * it. The two scope classes swap the hook and put the previous one back, so nested scopes must end
 * in reverse order.
 */
#include "Mensor/Play/PlaybackAbort.h"

#include "Mensor/Play/MidiPlayer.h"
#include "Mensor/Play/ViewFollowing.h"
#include "Platform/Win32/GlobalResets.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

std::atomic<PlaybackAbortHook> abortHook{nullptr};
std::atomic<bool> stopped{false};
const GlobalReset abortReset([] {
    abortHook = nullptr;
    stopped = false;
});
RenderStopHooks renderStop;

} // namespace

void SetPlaybackAbortHook(PlaybackAbortHook hook) {
    abortHook = hook;
}

void SetRenderStopHooks(const RenderStopHooks& hooks) {
    renderStop = hooks;
}

AbortHookSetAside::AbortHookSetAside() : previous_(abortHook.exchange(nullptr)) {}

AbortHookSetAside::~AbortHookSetAside() {
    abortHook = previous_;
}

RenderStopScope::RenderStopScope() : previous_(abortHook.load()) {
    if (renderStop.begin)
        renderStop.begin();
    SetPlaybackAbortHook(renderStop.clicked);
}

RenderStopScope::~RenderStopScope() {
    // The hook of whoever started the rendering comes back.
    SetPlaybackAbortHook(previous_);
    if (renderStop.end)
        renderStop.end();
}

bool CheckPlaybackAbort() {
    if (stopped)
        return true;
    UpdateViewFollowing(false);
    // One copy serves both the null test and the call, so a hook cleared in between cannot be
    // called as null.
    const PlaybackAbortHook hook = abortHook;
    if (hook && hook())
        stopped = true;
    return stopped;
}

void ClearPlaybackAbort() {
    stopped = false;
}

void PlaybackWaitStep() {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

bool SchedulePacketWaiting(const PLAYPACKET& packet, int16_t runType) {
    return ScheduleWaiting([&] { return SchedulePlayPacket(packet, runType != RunType::kPlay); });
}
