#pragma once
// The class library's millisecond clock and processor-speed probe.

#include <cstdint>

namespace kvLib {

// Milliseconds of the monotonic high-resolution clock.
int64_t GetMilliseconds();

// Processor clock in MHz, measured once against the millisecond clock and cached.
int GetProcessorMHz();

} // namespace kvLib
