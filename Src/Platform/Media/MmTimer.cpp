/*
 * Runs one-shot timer events on a single worker thread and tells the time from the steady clock or
 * from an installed one. The time and event functions share one static TimerThread, whose mutex
 * guards the event list, the ids and a generation counter. Each change to the events or the clock
 * raises the generation and wakes the worker, which runs what is due with the mutex released and
 * then sleeps again. Advance moves a manual clock first and then waits until the worker has caught
 * up.
 */
#include "MmTimer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

class SteadyClock : public MmClock {
public:
    int64_t NowMicroseconds() override {
        return std::chrono::duration_cast<std::chrono::microseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
};

class TimerThread {
public:
    ~TimerThread() {
        {
            // Set under the mutex, so the worker cannot test its wait condition just before the
            // change and then miss the wake.
            std::lock_guard lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        if (worker.joinable())
            worker.join();
    }

    // Needs no mutex, as the pointer is atomic. The installed clock is not owned and must stay
    // alive while it is in use.
    int64_t Now() {
        MmClock* c = clock.load();
        return c ? c->NowMicroseconds() : steady.NowMicroseconds();
    }

    UINT Arm(int64_t dueMicroseconds, LPTIMECALLBACK callback, DWORD_PTR user) {
        std::lock_guard lock(mutex);
        if (!worker.joinable())
            worker = std::thread([this] { Run(); });
        // Id 0 means failure to callers and "nothing running" to Kill, so the counter skips it
        // when it wraps.
        UINT id = ++lastId == 0 ? ++lastId : lastId;
        events.push_back({id, dueMicroseconds, callback, user});
        ++generation;
        wake.notify_all();
        return id;
    }

    MMRESULT Kill(UINT id) {
        std::unique_lock lock(mutex);
        auto found = std::find_if(events.begin(), events.end(), [id](const Event& e) { return e.id == id; });
        if (found != events.end()) {
            events.erase(found);
            ++generation;
            return TIMERR_NOERROR;
        }
        if (running != id || id == 0)
            return TIMERR_NOCANDO;
        // A callback of this event is running: from inside it, the event is simply gone; elsewhere wait for it.
        if (std::this_thread::get_id() != worker.get_id())
            finished.wait(lock, [&] { return running != id; });
        return TIMERR_NOERROR;
    }

    void ClockChanged(MmClock* c) {
        {
            std::lock_guard lock(mutex);
            clock.store(c);
            ++generation;
        }
        wake.notify_all();
    }

    // Runs every event due at the installed manual clock's time, then returns.
    void RunDueNow() {
        std::unique_lock lock(mutex);
        // The worker publishes a generation as settled only once nothing is due, so this wait also
        // covers due events that callbacks arm meanwhile. The timer thread must not call this: it
        // would wait for itself.
        ++generation;
        const uint64_t mine = generation;
        wake.notify_all();
        if (!worker.joinable())
            return;
        settled.wait(lock, [&] { return settledGeneration >= mine || stopping; });
    }

private:
    struct Event {
        UINT id;
        int64_t due;
        LPTIMECALLBACK callback;
        DWORD_PTR user;
    };

    void Run() {
        std::unique_lock lock(mutex);
        while (!stopping) {
            const uint64_t seen = generation;
            // Among equal due times the event armed first runs first: min_element returns the
            // first and erase keeps the order.
            auto earliest = std::min_element(events.begin(), events.end(),
                                             [](const Event& a, const Event& b) { return a.due < b.due; });
            const int64_t now = Now();
            if (earliest != events.end() && earliest->due <= now) {
                // Off the list before the mutex is released, so the callback can arm and kill
                // events; a Kill of this id then goes by running.
                Event e = *earliest;
                events.erase(earliest);
                running = e.id;
                lock.unlock();
                e.callback(e.id, 0, e.user, 0, 0);
                lock.lock();
                running = 0;
                finished.notify_all();
                continue;
            }
            settledGeneration = seen;
            settled.notify_all();
            auto changed = [&] { return stopping || generation != seen; };
            // An installed clock gives no real time to sleep until, so the worker then waits for a
            // change alone.
            if (earliest == events.end() || clock.load())
                wake.wait(lock, changed);
            else
                wake.wait_until(lock, std::chrono::steady_clock::time_point(std::chrono::microseconds(earliest->due)),
                                changed);
        }
        settled.notify_all();
    }

    std::mutex mutex;
    std::condition_variable wake, finished, settled;
    std::vector<Event> events;
    std::thread worker;
    std::atomic<MmClock*> clock{nullptr};
    SteadyClock steady;
    UINT lastId = 0;
    UINT running = 0;
    bool stopping = false;
    uint64_t generation = 0;
    uint64_t settledGeneration = 0;
};

TimerThread& Timer() {
    static TimerThread timer;
    return timer;
}

} // namespace

DWORD timeGetTime() {
    return static_cast<DWORD>(static_cast<uint64_t>(Timer().Now() / 1000));
}

int64_t MillisecondClock() {
    return Timer().Now() / 1000;
}

MMRESULT timeGetDevCaps(TIMECAPS* caps, UINT size) {
    if (!caps || size < sizeof(TIMECAPS))
        return TIMERR_NOCANDO;
    caps->wPeriodMin = kMmTimerPeriodMin;
    caps->wPeriodMax = kMmTimerPeriodMax;
    return TIMERR_NOERROR;
}

MMRESULT timeBeginPeriod(UINT period) {
    return period >= kMmTimerPeriodMin && period <= kMmTimerPeriodMax ? TIMERR_NOERROR : TIMERR_NOCANDO;
}

MMRESULT timeEndPeriod(UINT period) {
    return timeBeginPeriod(period);
}

UINT timeSetEvent(UINT delay, UINT, LPTIMECALLBACK callback, DWORD_PTR user, UINT flags) {
    if (!callback || (flags & TIME_PERIODIC))
        return 0;
    TimerThread& timer = Timer();
    // Due on the millisecond tick of timeGetTime, `delay` ticks on: a delay the caller counted in whole
    // milliseconds of that time then lands on its due millisecond, not up to one later.
    const int64_t now = timer.Now();
    // With now at 12345 and a delay of 5, the tick is 12000 and the event is due at 17000, just as
    // timeGetTime turns to 17.
    const int64_t tick = now - now % 1000;
    return timer.Arm(tick + int64_t(delay) * 1000, callback, user);
}

MMRESULT timeKillEvent(UINT timerId) {
    return Timer().Kill(timerId);
}

void SetMmClock(MmClock* clock) {
    Timer().ClockChanged(clock);
}

int64_t ManualMmClock::NowMicroseconds() {
    // The timer thread may read the field while another thread advances it, hence the atomic
    // access.
    return std::atomic_ref<int64_t>(now).load();
}

void ManualMmClock::Advance(int64_t milliseconds) {
    std::atomic_ref<int64_t>(now).fetch_add(milliseconds * 1000);
    Timer().RunDueNow();
}
