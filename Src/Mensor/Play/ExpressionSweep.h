#pragma once
// The sweep of an expression that plays an executable shape: its effect changes continuously from the expression's
// time on, following the level curve of the shape's path (or the executable shape's own list of samples), sampled
// in steps. Each step sends the change of level since the step before, relative to the state the expression met.
//
// The executable shape's fields read as: time and level scales, high byte over low byte (0 = 1:1); samples per
// staff space of the path's width (0 = 1); how many times the curve runs; its flags. One staff space (24 MVPU) of
// the path's width lasts an eighth (512 MDUR) at 1:1, and one MVPU of its height is one step of the value.

#include "Mensor/File/Records/ExecShapes.h"
#include "Mensor/File/Records/ShapePath.h"

#include <cstdint>
#include <vector>

struct ExpressionSweep {
    struct Step {
        // MDUR after the expression's time.
        int32_t time = 0;
        // The value above the value at the expression's time.
        int32_t level = 0;
    };
    std::vector<Step> steps;
    // A step whose level equals the one before it is still sent.
    bool sendsUnchanged = false;
};

// Executable-shape flags: a step is sent even when its level is unchanged; the curve runs once (its repeat count
// aside).
inline constexpr int16_t kSweepSendsUnchanged = 0x0800;
inline constexpr int16_t kSweepRunsOnce = 0x0200;

// The executable shape with the values playback gives its unset scales and sample rate.
EXECSHAPEREC WithSweepDefaults(EXECSHAPEREC record);
// The steps of the record over the path, or over the samples when some are given (one sample a step).
ExpressionSweep MakeExpressionSweep(const EXECSHAPEREC& record, const std::vector<ShapeSegment>& path,
                                    const std::vector<int16_t>& samples);
// The sweep of executable shape n: its record, its shape's path and, when it has one, its sample list (up to six
// samples, ended by a 0); false when the record is missing or gives no steps.
bool LoadExpressionSweep(uint16_t number, ExpressionSweep& sweep);
