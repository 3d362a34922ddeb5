#pragma once
// The alternate notation of a staff (slash, rhythmic, measure repeats, blank) as its staff record gives it.

#include <cstdint>

class StaffSpec;

struct AltNotationSettings {
    int32_t style = 0; // AltNotationKind
    int16_t layer = 0; // the layer it applies to (0-3)
};

AltNotationSettings GetAltNotation(const StaffSpec& spec);

// The measure-repeat notation over a staff measure (AltNotationKind::OneBarRepeat or TwoBarRepeat; None without
// one), the layer it stands for and the first measure of the staff-style range that carries it.
int32_t GetMeasureRepeatKind(int16_t staff, int16_t measure, int16_t* layer, int16_t* firstMeasure);
