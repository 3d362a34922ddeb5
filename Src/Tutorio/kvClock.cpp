#include "Tutorio/kvClock.h"

#include <atomic>
#include <chrono>
#include <thread>

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

namespace kvLib {

int64_t GetMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int64_t MeasureSleep(int64_t milliseconds) {
    const int64_t start = GetMilliseconds();
    if (milliseconds > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    return GetMilliseconds() - start;
}

namespace {

int MeasureProcessorMHz() {
#if defined(__x86_64__) || defined(__i386__)
    using namespace std::chrono;
    // The answer only sorts processors below 300 MHz, to 800 MHz and faster: a few short passes tell them apart, and
    // the best of them stands for a pass the system did not interrupt. Every start of the synthesizer waits for it.
    double best = 0.0;
    for (int pass = 0; pass < 4; ++pass) {
        auto t0 = steady_clock::now();
        uint64_t c0 = __rdtsc();
        auto t1 = t0;
        while ((t1 = steady_clock::now()) - t0 < microseconds(250)) {
        }
        uint64_t c1 = __rdtsc();
        double us = double(duration_cast<nanoseconds>(t1 - t0).count()) / 1000.0;
        if (us > 0.0 && double(c1 - c0) / us > best)
            best = double(c1 - c0) / us;
    }
    return best > 0.0 ? int(best + 0.5) : 1000;
#else
    return 1000; // no cycle counter to compare with: count as a fast processor
#endif
}

} // namespace

int GetProcessorMHz() {
    static std::atomic<int> cached{0};
    int mhz = cached.load(std::memory_order_relaxed);
    if (mhz == 0) {
        mhz = MeasureProcessorMHz();
        cached.store(mhz, std::memory_order_relaxed);
    }
    return mhz;
}

} // namespace kvLib
