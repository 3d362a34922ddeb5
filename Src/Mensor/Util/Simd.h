#pragma once
// Whether the SSE2 fast paths are built (SCV_SIMD 1): on processors that have SSE2, unless the build asks for the
// plain paths only (SCV_NO_SIMD; the test build also compiles the text engine so, and runs its text tests on it).

#if defined(__SSE2__) && !defined(SCV_NO_SIMD)
#define SCV_SIMD 1
#include <emmintrin.h>
#else
#define SCV_SIMD 0
#endif
