#pragma once
// A benchmark's figure against its target, printed as one line that tools/build bench gathers into the summary it
// prints at its end: "target: FIGURE = VALUE, at most TARGET: met" (or "missed"). A missed target is a figure to
// report, not a failure: a benchmark's exit status says only whether it ran.

#include <cstdio>
#include <string>

enum class TargetSide { AtMost, AtLeast };

inline bool Target(const std::string& figure, double value, double target, TargetSide side = TargetSide::AtMost,
                   const char* unit = "") {
    const bool met = side == TargetSide::AtMost ? value <= target : value >= target;
    std::printf("target: %s = %.4g%s, %s %.4g%s: %s\n", figure.c_str(), value, unit,
                side == TargetSide::AtMost ? "at most" : "at least", target, unit, met ? "met" : "missed");
    std::fflush(stdout);
    return met;
}
