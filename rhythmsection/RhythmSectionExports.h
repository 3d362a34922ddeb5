#pragma once
// The two exports of the rhythm-section library, as its callers bind them by name.

#include "rhythmsection/RhythmRequest.h"

#include <cstdint>

#define RHYTHMSECTION_EXPORT __attribute__((visibility("default")))

inline constexpr char kRhythmSectionLibrary[] = "rhythmsection";
inline constexpr char kGenerateEntryName[] = "DI";
inline constexpr char kVersionEntryName[] = "GV";

// Runs one generation and returns 0, also when nothing was generated.
using RhythmGenerateProc = int32_t (*)(const rhythm::TRhySectionRequest* request);
// Returns its argument.
using RhythmVersionProc = int32_t (*)(int32_t version);

extern "C" {
RHYTHMSECTION_EXPORT int32_t DI(const rhythm::TRhySectionRequest* request);
RHYTHMSECTION_EXPORT int32_t GV(int32_t version);
}
