#include "Tutorio/kvWorkerThread.h"

#include <chrono>

namespace kvLib {

kvWorkerThread::~kvWorkerThread() {
    Stop();
}

bool kvWorkerThread::Start(Body body, void* argument, int32_t level) {
    priority = level;
    Stop();
    {
        std::lock_guard<std::mutex> hold(shared->lock);
        for (bool& s : shared->signals)
            s = false;
        shared->running = true;
    }
    try {
        thread = std::thread([state = shared, body, argument] {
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

bool kvWorkerThread::Stop() {
    if (!thread.joinable())
        return true;
    Signal(kStopSignal);
    thread.join();
    return true;
}

bool kvWorkerThread::IsRunning() const {
    std::lock_guard<std::mutex> hold(shared->lock);
    return shared->running;
}

bool kvWorkerThread::SetPriority(int32_t level) {
    if (level < -2 || level > 2)
        return false;
    priority = level;
    return true;
}

bool kvWorkerThread::Signal(int index) {
    if (index < 0 || index >= kSignalCount)
        return false;
    std::lock_guard<std::mutex> hold(shared->lock);
    if (shared->running) {
        shared->signals[index] = true;
        shared->changed.notify_all();
    }
    return true;
}

bool kvWorkerThread::WaitSignal(int32_t milliseconds, int index) {
    if (index < 0 || index >= kSignalCount)
        return false;
    std::unique_lock<std::mutex> hold(shared->lock);
    auto ready = [&] { return shared->signals[index] || !shared->running; };
    bool came = milliseconds < 0 ? (shared->changed.wait(hold, ready), true)
                                 : shared->changed.wait_for(hold, std::chrono::milliseconds(milliseconds), ready);
    if (came && index != kStopSignal)
        shared->signals[index] = false;
    return came;
}

int32_t kvWorkerThread::Result() const {
    std::lock_guard<std::mutex> hold(shared->lock);
    return shared->result;
}

} // namespace kvLib
