#pragma once
// The class library's millisecond clock and processor-speed probe.

#include <cstdint>

namespace kvLib {

// Milliseconds of the monotonic high-resolution clock.
int64_t GetMilliseconds();
// Sleeps that long (nothing for 0 or less) and answers the milliseconds the clock saw pass.
int64_t MeasureSleep(int64_t milliseconds);

// Processor clock in MHz, measured once against the millisecond clock and cached.
int GetProcessorMHz();

} // namespace kvLib
