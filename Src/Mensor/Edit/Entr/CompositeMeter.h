#pragma once
// The records behind a composite time signature: numerator elements (Others CompositeTimeUpper, two 6-byte
// elements per incident) and beat durations (Others CompositeTimeLower, three 4-byte elements per incident),
// grouped by their group-start flags; group i of the numerator goes with group i of the beat durations.

#include "Mensor/Edit/Entr/TimeSig.h"

#include <cstdint>

#pragma pack(push, 1)
// Beats in the low word; a fractional extra beat in the high word (numerator x 256 + denominator), which counts
// only when both bytes are not 0.
struct CompositeUpperElement {
    int32_t value = 0;
    int16_t flags = 0; // bit 0: starts a group

    int32_t Whole() const { return value & 0xFFFF; }
    int32_t Numerator() const { return (value >> 24) & 0xFF; }
    int32_t Denominator() const { return (value >> 16) & 0xFF; }
    bool HasFraction() const { return Numerator() != 0 && Denominator() != 0; }
};
struct CompositeLowerElement {
    int16_t value = 0;
    int16_t flags = 0;
};
#pragma pack(pop)
static_assert(sizeof(CompositeUpperElement) == 6);
static_assert(sizeof(CompositeLowerElement) == 4);

class CompositeMeter {
public:
    static constexpr int kMaxUpper = 24;
    static constexpr int kMaxLower = 6;
    static constexpr int16_t kGroupStart = 0x0001;

    // The elements the time signature's composite records hold; false when neither part is composite or read.
    // A plain half stands as one group of one element.
    bool Load(const TimeSig& ts);
    bool GetUpperElement(int group, int k, CompositeUpperElement* out) const;
    bool GetLowerElement(int group, int k, CompositeLowerElement* out) const;
    int CountUpperElements(int group) const;
    int CountLowerElements(int group) const;
    bool AddUpperElement(int group, int k, const CompositeUpperElement& element);
    bool AddLowerElement(int group, int k, int16_t value);
    bool SaveUpper(uint16_t id) const;
    bool SaveLower(uint16_t id) const;
    bool Equals(const CompositeMeter& other) const;
    void ClearUpper();
    void ClearLower();
    void Clear();
    bool HasIllegalLowerValue() const;

    // The groups that pair a numerator with beat durations.
    int CountGroups() const;
    // The sum of the group's beat durations (0 without any).
    int32_t GroupBeatSum(int group) const;

    int upperCount = 0, lowerCount = 0;
    int upperGroups = 0, lowerGroups = 0;
    int multiplier[kMaxUpper] = {};
    int upperStarts[kMaxUpper + 1] = {};
    int lowerStarts[kMaxLower + 1] = {};
    CompositeUpperElement upper[kMaxUpper];
    CompositeLowerElement lower[kMaxLower];

private:
    void BuildUpperStarts();
    void BuildLowerStarts();
    void BuildMultipliers();
};

uint16_t NewCompositeUpperId();
uint16_t NewCompositeLowerId();
void DeleteCompositeUpper(uint16_t id);
void DeleteCompositeLower(uint16_t id);
