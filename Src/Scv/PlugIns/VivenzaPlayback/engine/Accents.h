#pragma once
// The accent marks of the notes made playable: a louder attack on every instrument and, where a sustaining
// instrument plays its dynamics through a controller, a short swell of the dynamic curve on the accented note.

#include "Scv/PlugIns/VivenzaPlayback/engine/PerformanceScore.h"

namespace vzp {

// Note flags of the accents.
namespace AccentFlag {
inline constexpr uint32_t kStrong = 0x100000;
inline constexpr uint32_t kForte = 0x200000;
inline constexpr uint32_t kForzato = 0x400000;
inline constexpr uint32_t kAny = kStrong | kForte | kForzato;
} // namespace AccentFlag

void PlayAccents(PerformanceScore& score);

} // namespace vzp
