#include "Tutorio/kvThread.h"

#include "Platform/Win32/ThreadPriority.h"

#include <chrono>

namespace kvLib {

kvThread::~kvThread() {
    StopAndWait(-1);
}

bool kvThread::Start(Body body, void* argument) {
    StopAndWait(-1);
    if (thread.joinable())
        thread.join();
    // A thread let go by Kill keeps the old state; the new run gets its own.
    if (shared.use_count() > 1)
        shared = std::make_shared<Shared>();
    {
        std::lock_guard<std::mutex> hold(shared->lock);
        for (bool& s : shared->signals)
            s = false;
        shared->stopRequested = false;
        shared->running = true;
        shared->threadNumber = 0;
        shared->level = priority;
    }
    started = true;
    try {
        thread = std::thread([state = shared, body, argument] {
            {
                // The level before the body runs, as a thread created suspended gets it (normal too, whatever the
                // starting thread's); a refused raise leaves the thread at the priority it was made with.
                std::lock_guard<std::mutex> hold(state->lock);
                state->threadNumber = CurrentThreadNumber();
                SetThreadPriorityLevel(state->threadNumber, state->level);
            }
            int32_t result = body(argument);
            std::lock_guard<std::mutex> hold(state->lock);
            state->result = result;
            state->running = false;
            state->changed.notify_all();
        });
    } catch (const std::system_error&) {
        std::lock_guard<std::mutex> hold(shared->lock);
        shared->running = false;
        return false;
    }
    return true;
}

bool kvThread::StartWithPriority(Body body, int32_t level, void* argument) {
    SetPriority(level);
    return Start(body, argument);
}

bool kvThread::SetPriority(int32_t level) {
    level = level >= kLowest && level <= kHighest ? level : kNormal;
    bool applied = true;
    {
        std::lock_guard<std::mutex> hold(shared->lock);
        if (shared->running && shared->threadNumber != 0 && shared->level != level)
            applied = SetThreadPriorityLevel(shared->threadNumber, level);
        if (shared->running)
            shared->level = level;
    }
    priority = level;
    return applied;
}

void kvThread::RequestStop() {
    std::lock_guard<std::mutex> hold(shared->lock);
    if (!shared->running)
        return;
    shared->stopRequested = true;
    shared->signals[kStopSignal] = true;
    shared->changed.notify_all();
}

bool kvThread::StopRequested() const {
    if (!started)
        return true;
    std::lock_guard<std::mutex> hold(shared->lock);
    return shared->stopRequested;
}

bool kvThread::IsRunning() const {
    std::lock_guard<std::mutex> hold(shared->lock);
    return shared->running;
}

bool kvThread::Signal(int index) {
    if (!started || index < 0 || index >= kSignalCount)
        return false;
    std::lock_guard<std::mutex> hold(shared->lock);
    if (shared->running) {
        shared->signals[index] = true;
        shared->changed.notify_all();
    }
    return true;
}

bool kvThread::WaitSignal(int32_t milliseconds, int index) {
    if (!started || index < 0 || index >= kSignalCount)
        return false;
    std::unique_lock<std::mutex> hold(shared->lock);
    auto ready = [&] { return shared->signals[index] || !shared->running; };
    bool came = milliseconds < 0 ? (shared->changed.wait(hold, ready), true)
                                 : shared->changed.wait_for(hold, std::chrono::milliseconds(milliseconds), ready);
    if (came && index != kStopSignal)
        shared->signals[index] = false;
    return came;
}

bool kvThread::StopAndWait(int32_t timeoutMs) {
    if (!thread.joinable())
        return true;
    RequestStop();
    {
        std::unique_lock<std::mutex> hold(shared->lock);
        auto ended = [&] { return !shared->running; };
        if (timeoutMs < 0)
            shared->changed.wait(hold, ended);
        else if (!shared->changed.wait_for(hold, std::chrono::milliseconds(timeoutMs), ended))
            return false;
    }
    thread.join();
    return true;
}

void kvThread::Kill() {
    if (!thread.joinable())
        return;
    RequestStop();
    thread.detach();
    std::lock_guard<std::mutex> hold(shared->lock);
    shared->running = false;
    shared->changed.notify_all();
}

int32_t kvThread::Result() const {
    std::lock_guard<std::mutex> hold(shared->lock);
    return shared->result;
}

} // namespace kvLib
