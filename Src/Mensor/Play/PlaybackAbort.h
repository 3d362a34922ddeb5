#pragma once
// Stopping a performance and waiting for the driver: the abort hook that the play command installs (it pumps the
// program's messages and reports a click that stops the music), and the scheduling of a packet that waits while
// the play-packet queue is full.

#include "Mensor/Play/MidiPlayer.h"
#include "Mensor/Play/PlayPacket.h"

#include <cstdint>

using PlaybackAbortHook = bool (*)();
// Null: nothing stops a performance but its end.
void SetPlaybackAbortHook(PlaybackAbortHook hook);
// What stops a rendering of the performance into a file: the program registers a check that takes a click in the
// score view, and the holding of the mouse by that view around the rendering (none registered: nothing stops it).
struct RenderStopHooks {
    void (*begin)() = nullptr;
    bool (*clicked)() = nullptr;
    void (*end)() = nullptr;
};
void SetRenderStopHooks(const RenderStopHooks& hooks);
// The rendering's abort hook and mouse holding, for the scope's life.
class RenderStopScope {
public:
    RenderStopScope();
    ~RenderStopScope();
    RenderStopScope(const RenderStopScope&) = delete;
    RenderStopScope& operator=(const RenderStopScope&) = delete;

private:
    PlaybackAbortHook previous_;
};
// Silent walks that only time the music are never cut short by the abort hook (which pumps the program's
// messages): the hook is set aside for the scope's life.
class AbortHookSetAside {
public:
    AbortHookSetAside();
    ~AbortHookSetAside();
    AbortHookSetAside(const AbortHookSetAside&) = delete;
    AbortHookSetAside& operator=(const AbortHookSetAside&) = delete;

private:
    PlaybackAbortHook previous_;
};
// True when the performance must stop; once true, it stays true until the next run is prepared.
bool CheckPlaybackAbort();
void ClearPlaybackAbort();
// One short sleep of a wait on the driver, so that waits never spin.
void PlaybackWaitStep();
// Runs a resumable schedule (true once all is placed) until done, letting the player advance and checking for a
// stop while the queue is full; false only when stopped.
template <class Schedule> bool ScheduleWaiting(Schedule&& schedule) {
    while (!schedule()) {
        AdvancePlayer(false, false, 0);
        if (CheckPlaybackAbort())
            return false;
        PlaybackWaitStep();
    }
    return true;
}
// Schedules the packet for the run type (0: the play-packet queue) through ScheduleWaiting.
bool SchedulePacketWaiting(const PLAYPACKET& packet, int16_t runType);
