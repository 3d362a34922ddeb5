#pragma once
// One channel of float samples to and from the sample arrays a plug-in exchanges: 32-, 24- (three bytes, low byte
// first) and 16-bit integers, floats and doubles. Samples lie within -1 … 1 (no clamping); integers are truncated
// toward zero. A channel is the first of an array of channel pointers; n ≤ 0 converts nothing. The readers of an
// integer or double array answer the position after the last sample read.
#include <cstdint>

inline constexpr double kInt32FullScale = 2147483647.49999;
inline constexpr double kInt24FullScale = 8388607.49999;
inline constexpr double kInt16FullScale = 32767.49999;

// 32-bit integers stored in a float array's storage, turned into floats in place.
void Int32ToFloatInPlace(float* samples, int n);
void FloatToInt32(float* const* channel, int32_t* out, int n);
void FloatToInt24(float* const* channel, uint8_t* out, int n);
void FloatToInt16(float* const* channel, int16_t* out, int n);
void FloatToFloat(float* const* channel, float* out, int n);
void FloatToDouble(float* const* channel, double* out, int n);
const int32_t* Int32ToFloat(const int32_t* in, float* const* channel, int n);
const uint8_t* Int24ToFloat(const uint8_t* in, float* const* channel, int n);
const int16_t* Int16ToFloat(const int16_t* in, float* const* channel, int n);
void FloatToChannel(const float* in, float* const* channel, int n);
const double* DoubleToFloat(const double* in, float* const* channel, int n);
