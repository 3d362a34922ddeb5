#pragma once
// Durations in MDUR, 1024 to the quarter note, and the rule of legal notated durations.

#include <cstdint>

using MDUR = int32_t;

constexpr MDUR BREVE = 16384;
constexpr MDUR DWHOLE = 8192;
constexpr MDUR WHOLE = 4096;
constexpr MDUR HALF = 2048;
constexpr MDUR QUARTER = 1024;
constexpr MDUR EIGHTH = 512;
constexpr MDUR SIXTEENTH = 256;
constexpr MDUR THIRTYSECOND = 128;
constexpr MDUR SIXTYFOURTH = 64;
constexpr MDUR ONETWENTYEIGHTH = 32;
constexpr MDUR TWOFIFTYSIXTH = 16;
constexpr MDUR FIVETWELFTH = 8;
constexpr MDUR TENTWENTYFOURTH = 4;
constexpr MDUR TWENTYFORTYEIGHTH = 2;
constexpr MDUR FORTYNINETYSIXTH = 1;
// A breve with fourteen dots: every bit from 0x4000 down.
constexpr MDUR MAX_LEGAL_DUR = 0x7FFF;

// Dotted values: the plain value and half of it.
constexpr MDUR DOTTED_HALF = HALF + QUARTER;
constexpr MDUR DOTTED_QUARTER = QUARTER + EIGHTH;
constexpr MDUR DOTTED_EIGHTH = EIGHTH + SIXTEENTH;
constexpr MDUR DOTTED_SIXTEENTH = SIXTEENTH + THIRTYSECOND;
constexpr MDUR DOTTED_THIRTYSECOND = THIRTYSECOND + SIXTYFOURTH;

// A position in a measure that stands for the end of the measure, whatever its duration.
constexpr int32_t kEndOfMeasure = 0x7FFFFFFF;

// True when the duration is a plain value or, with dots allowed, a dotted one (a run of set bits); shouldBe (when
// given) receives the legal duration the input should be.
bool legaldur(MDUR duration, MDUR* shouldBe, bool dotsAllowed);

// The dots of a duration (a dotted quarter has one) and the largest plain value not above it (0 for none).
int16_t CountDurationDots(int32_t duration);
int LargestPowerOfTwoAtMost(int32_t duration);
