#pragma once
// What the built-in self-checks drive on their document: a click of the expression tool with a metatool key held,
// in the middle of a drawn measure of staff 1, and measure 1 of staff 1 filled with Simple Entry.

#include <cstdint>

// The expression tool chosen and given the click; its answer, false (no tool chosen) when the measure of staff 1 is
// not drawn. The tool's pass over the drawn reports runs after it.
bool SimulateExpressionToolClick(int16_t measure, int32_t key);
// As many entries of the duration (MDUR) as a whole note holds added to layer 1 of staff 1, measure 1, by Simple
// Entry's add-entry step; the palette as it was afterwards and the window redrawn. A duration above a whole note adds
// nothing.
void FillMeasureWithNotes(int32_t duration);
// Simple Entry's fill of that measure, which it registers at start-up; without it the measure stays as it is.
using MeasureFillProc = void (*)(int32_t duration);
void RegisterMeasureFill(MeasureFillProc proc);
struct MeasureFillRegistration {
    explicit MeasureFillRegistration(MeasureFillProc proc) { RegisterMeasureFill(proc); }
};
