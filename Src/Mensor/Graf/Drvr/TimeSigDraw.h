#pragma once
// Time signatures on a staff: numerals, common and cut time, and composite signatures (several numerator groups
// over one denominator, or several fractions added), with the composite records behind them.

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>

// The default font kinds of time signatures and of the plus between composite groups, in the score and in parts.
inline constexpr int32_t kTimeSigFontKind = 3;
inline constexpr int32_t kTimeSigPartsFontKind = 43;
inline constexpr int32_t kCompositePlusFontKind = 26;
inline constexpr int32_t kCompositePlusPartsFontKind = 44;

#pragma pack(push, 1)
struct CompositeUpperElement {
    int32_t value = 0;
    int16_t flags = 0; // bit 0: starts a group
};
struct CompositeLowerElement {
    int16_t value = 0;
    int16_t flags = 0;
};
#pragma pack(pop)
static_assert(sizeof(CompositeUpperElement) == 6);
static_assert(sizeof(CompositeLowerElement) == 4);

class CompositeTimeSig {
public:
    static constexpr int kMaxUpper = 24;
    static constexpr int kMaxLower = 6;
    static constexpr int16_t kGroupStart = 0x0001;

    // The elements the time signature's composite records hold; false when neither part is composite or read.
    bool Load(const TimeSig& ts);
    float DrawUpperGroup(int group, float x, float y, bool draw) const;
    float DrawLowerGroup(int group, float x, float y, bool draw) const;
    bool GetUpperElement(int group, int k, CompositeUpperElement* out) const;
    bool GetLowerElement(int group, int k, CompositeLowerElement* out) const;
    int CountUpperElements(int group) const;
    int CountLowerElements(int group) const;
    bool AddUpperElement(int group, int k, const CompositeUpperElement& element);
    bool AddLowerElement(int group, int k, int16_t value);
    bool SaveUpper(uint16_t id) const;
    bool SaveLower(uint16_t id) const;
    bool Equals(const CompositeTimeSig& other) const;
    void ClearUpper();
    void ClearLower();
    void Clear();
    bool HasIllegalLowerValue() const;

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

// The denominator a beat duration shows and the numerator multiplier of its dots (a dotted quarter: 8 and 3).
int GetTimeSigDenominator(int32_t beatDuration, int* multiplier);
// The duration of the time signature's first beat (a composite beat's first element).
int32_t FirstBeatDuration(const TimeSig& ts);
// A tempo given in hundredths of a second per first beat as the playback's tempo value, against the program's
// playback tempo value (v itself when that is 0); the same from whole seconds.
int32_t TempoValueFromHundredths(const TimeSig& ts, int32_t hundredths, int32_t playbackTempo);
int32_t TempoValueFromSeconds(const TimeSig& ts, int16_t seconds, int32_t playbackTempo);
// Draws the number as time-signature digits from x; x after it.
float DrawTimeSigNumber(int32_t value, float x, float y, bool draw);

// One time signature on a staff whose top line is y (MVPU); x after it including the space after it.
int32_t DrawTimeSignature(const TimeSig& ts, int16_t staff, int16_t measure, bool courtesy, int32_t x, int32_t y,
                          bool boundsOnly, int32_t staffPercent, int32_t lineSpacing, RECT* bounds);
