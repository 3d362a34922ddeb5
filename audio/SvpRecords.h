#pragma once
// The output records of the outside pitch-analysis library, shared by the library and the analyzers that
// read them.

#include <cstdint>

struct F0Info {
    int32_t invalid = 0;
    int32_t reserved = 0;
    double time = 0.0; // seconds since the estimator was created
    float f0 = 0.0f;   // Hz, 0 when none
    float confidence = 0.0f;
    float amplitude = 0.0f;
    float coefficient = 0.0f;
};
static_assert(sizeof(F0Info) == 32, "F0Info is 32 bytes");

struct TransientInfo {
    int32_t invalid = 0;
    uint8_t reserved[12] = {};
    double time = 0.0; // seconds since the detector started
    uint8_t reserved2[8] = {};
    float confidence = 0.0f;
    float strength = 0.0f;
};
static_assert(sizeof(TransientInfo) == 40, "TransientInfo is 40 bytes");
