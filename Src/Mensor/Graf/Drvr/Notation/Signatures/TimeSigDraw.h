#pragma once
// Time signatures on a staff: numerals, common and cut time, and composite signatures (several numerator groups
// over one denominator, or several fractions added), with the composite records behind them.

#include "Mensor/Edit/Entr/CompositeMeter.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>

// The default font kinds of time signatures and of the plus between composite groups, in the score and in parts.
inline constexpr int32_t kTimeSigFontKind = 3;
inline constexpr int32_t kTimeSigPartsFontKind = 43;
inline constexpr int32_t kCompositePlusFontKind = 26;
inline constexpr int32_t kCompositePlusPartsFontKind = 44;

// A composite time signature drawn group by group.
class CompositeTimeSig : public CompositeMeter {
public:
    float DrawUpperGroup(int group, float x, float y, bool draw) const;
    float DrawLowerGroup(int group, float x, float y, bool draw) const;
};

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
