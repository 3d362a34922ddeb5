#pragma once
// While alive, the calling thread's floating-point unit flushes subnormal results and inputs to zero: decaying
// filter and reverb states would otherwise reach subnormal numbers, which cost many times a normal operation.
// The thread's previous mode comes back at the end of the scope.

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

class DenormalGuard {
public:
#if defined(__SSE__)
    // Flush to zero (bit 15) and denormals are zero (bit 6) of MXCSR.
    static constexpr unsigned kFlushBits = 0x8040;
    DenormalGuard() : saved(_mm_getcsr()) {
        _mm_setcsr(saved | kFlushBits);
    }
    ~DenormalGuard() {
        _mm_setcsr(saved);
    }

private:
    unsigned saved;
#endif

public:
    DenormalGuard(const DenormalGuard&) = delete;
    DenormalGuard& operator=(const DenormalGuard&) = delete;
};
