#pragma once
// The short pass that CI makes of every benchmark program (tools/build bench-smoke sets SCV_BENCH_SMOKE): each
// program runs its own side once, on music small enough for the sanitized test build and without the yardsticks
// (MuseScore 3, FluidSynth), so that a benchmark cannot break unseen. Its figures mean nothing there: a program
// fails the pass only when its own side did not run.

#include <cstdlib>
#include <filesystem>

inline bool SmokePass() {
    static const bool on = std::getenv("SCV_BENCH_SMOKE") != nullptr;
    return on;
}

// A size of the music measured: the full one, or the short pass's.
template <typename T> T SmokeOr(T full, T smoke) {
    return SmokePass() ? smoke : full;
}

// The General MIDI SoundFont the audio library renders with: the yardstick's own (tools/packages-bench.txt) where
// installed, else in the short pass the smaller one that tools/packages.txt installs. Empty when there is none.
inline const char* BenchSoundFont(const char* wanted) {
    static const char* const kSmall = "/usr/share/sounds/sf2/TimGM6mb.sf2";
    if (std::filesystem::exists(wanted))
        return wanted;
    return SmokePass() && std::filesystem::exists(kSmall) ? kSmall : "";
}
