#include "Mensor/Util/BoundedCopy.h"
#include "Mensor/Util/CodeTable.h"
#include "Mensor/Util/PitchConversions.h"
#include "Mensor/Util/Rounding.h"
#include "Mensor/Util/ValuePair.h"
#include "support/CleanState.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>

namespace {

class ConversionsTest : public CleanStateTest {};

struct NumberCase {
    const char* what;
    std::function<double()> actual;
    double expected;
};

// The conversions to int give what the library's trunc and round give, and INT_MIN beyond int: at halves, at the
// ends of the range, just beside them, for NaN and infinities, and over many drawn values.
TEST_F(ConversionsTest, ConversionsToIntEqualTheLibrarysRoundingAndRange) {
    const auto reference = [](long double v, bool round) {
        const long double t = round ? std::round(v) : std::trunc(v);
        return t >= INT_MIN && t <= INT_MAX ? static_cast<int>(t) : INT_MIN;
    };
    const long double edges[] = {0.0L,
                                 -0.0L,
                                 0.5L,
                                 -0.5L,
                                 0.49999999999999994L,
                                 -0.49999999999999994L,
                                 1.5L,
                                 2.5L,
                                 -2.5L,
                                 2.4999L,
                                 1e-300L,
                                 2147483647.0L,
                                 2147483647.4L,
                                 2147483647.5L,
                                 2147483647.9L,
                                 2147483648.0L,
                                 -2147483648.0L,
                                 -2147483648.4L,
                                 -2147483648.5L,
                                 -2147483648.9L,
                                 -2147483649.0L,
                                 1e19L,
                                 -1e19L,
                                 1e300L,
                                 std::numeric_limits<long double>::infinity(),
                                 -std::numeric_limits<long double>::infinity(),
                                 std::nanl("")};
    for (long double v : edges) {
        EXPECT_EQ(RoundToInt(v), reference(v, true)) << static_cast<double>(v);
        EXPECT_EQ(TruncateToInt(v), reference(v, false)) << static_cast<double>(v);
        // The double and float forms round the value as they hold it.
        const double d = static_cast<double>(v);
        const float f = static_cast<float>(v);
        EXPECT_EQ(RoundToInt(d), reference(d, true)) << d;
        EXPECT_EQ(RoundToInt(f), reference(f, true)) << f;
    }
    for (double d : {0.49999999999999994, -0.49999999999999994, 2147483647.4999998, -2147483648.4999998,
                     4503599627370495.5, std::nextafter(0.5, 0.0), std::nextafter(-2.5, 0.0)})
        EXPECT_EQ(RoundToInt(d), reference(d, true)) << d;
    std::mt19937 draw(2026);
    std::uniform_real_distribution<double> wide(-3e9, 3e9), narrow(-100, 100);
    for (int i = 0; i < 200000; ++i) {
        const double v = i % 2 ? wide(draw) : std::round(narrow(draw) * 2) / 2 + (i % 3 ? 0 : 1e-9);
        ASSERT_EQ(RoundToInt(v), reference(v, true)) << v;
        ASSERT_EQ(RoundToInt(static_cast<long double>(v)), reference(v, true)) << v;
        ASSERT_EQ(RoundToInt(static_cast<float>(v)), reference(static_cast<float>(v), true)) << v;
        ASSERT_EQ(TruncateToInt(v), reference(v, false)) << v;
    }
}

// A whole number scaled by a float rounds as the extended-precision product rounds: at halves, at the ends of the
// range, for tiny, huge, subnormal, infinite and undefined factors, and over many drawn values.
TEST_F(ConversionsTest, ScalingByAFloatEqualsTheExtendedPrecisionProduct) {
    const auto reference = [](int32_t v, float f) { return RoundToInt(static_cast<long double>(v) * f); };
    const int32_t values[] = {INT32_MIN, INT32_MIN + 1, -(1 << 30), -12345,        -3,       -1, 0, 1, 2, 3,
                              5,         12345,         1 << 30,    INT32_MAX - 1, INT32_MAX};
    const float factors[] = {0.0f,
                             -0.0f,
                             0.5f,
                             -0.5f,
                             1.5f,
                             0.015625f,
                             0.0195313f,
                             1.0f / 3,
                             -2.75f,
                             1e-12f,
                             3e-39f,
                             8388608.0f,
                             1e20f,
                             std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity(),
                             std::nanf("")};
    for (int32_t v : values)
        for (float f : factors)
            EXPECT_EQ(RoundProduct(v, f), reference(v, f)) << v << " * " << f;
    std::mt19937 draw(2027);
    std::uniform_int_distribution<int32_t> any(INT32_MIN, INT32_MAX), small(-100000, 100000);
    std::uniform_real_distribution<float> scale(-8, 8);
    for (int i = 0; i < 200000; ++i) {
        const int32_t v = i % 2 ? small(draw) : any(draw);
        // Every third factor a half or a quarter, so that products fall on halves.
        const float f = i % 3 ? scale(draw) : std::round(scale(draw) * 4) / 4;
        ASSERT_EQ(RoundProduct(v, f), reference(v, f)) << v << " * " << f;
    }
}

// The whole-number scaling gives what the extended-precision quotient rounded gives, at the ends of the range, at
// halves and over many drawn values.
TEST_F(ConversionsTest, WholeNumberScalingEqualsTheExtendedPrecisionQuotient) {
    const auto reference = [](int a, int b, int c) {
        return c == 0 ? a : RoundToInt(static_cast<long double>(a) * b / c);
    };
    const int edges[] = {INT_MIN, INT_MIN + 1, -(1 << 30), -101, -100, -99, -7,  -3,      -2,          -1,     0,
                         1,       2,           3,          7,    99,   100, 101, 1 << 30, INT_MAX - 1, INT_MAX};
    for (int a : edges)
        for (int b : edges)
            for (int c : edges)
                ASSERT_EQ(MulDivRoundInt(a, b, c), reference(a, b, c)) << a << " * " << b << " / " << c;
    std::mt19937 draw(1979);
    std::uniform_int_distribution<int> any(INT_MIN, INT_MAX), small(-1000, 1000);
    for (int i = 0; i < 200000; ++i) {
        const int a = any(draw), b = i % 2 ? small(draw) : any(draw), c = i % 3 ? small(draw) : any(draw);
        ASSERT_EQ(MulDivRoundInt(a, b, c), reference(a, b, c)) << a << " * " << b << " / " << c;
    }
    EXPECT_EQ(PercentOf(INT_MAX, 200), INT_MIN) << "beyond int";
}

TEST_F(ConversionsTest, APairIsZeroedInBothHalves) {
    ValuePair pairs[3] = {{7, -7}, {INT32_MIN, INT32_MAX}, {1, 2}};
    for (ValuePair& pair : pairs)
        ZeroPair(pair);
    for (const ValuePair& pair : pairs) {
        EXPECT_EQ(pair.first, 0);
        EXPECT_EQ(pair.second, 0);
    }
}

TEST_F(ConversionsTest, EdgeCasesOfRoundingPitchLevelsAndCodes) {
    const NumberCase cases[] = {
        {"MulDivRoundInt(7, 1, 2) rounds half up", [] { return MulDivRoundInt(7, 1, 2); }, 4},
        {"MulDivRoundInt(-7, 1, 2) rounds half away from zero", [] { return MulDivRoundInt(-7, 1, 2); }, -4},
        {"MulDivRoundInt(5, 3, 0) keeps a", [] { return MulDivRoundInt(5, 3, 0); }, 5},
        {"MulDivRoundInt(1000000, 1000000, 1000000) has no overflow",
         [] { return MulDivRoundInt(1000000, 1000000, 1000000); }, 1000000},
        {"MulDivRound(2.5, 3, 3)", [] { return MulDivRound(2.5, 3, 3); }, 3},
        {"MulDivRound(-2.5, 1, 1)", [] { return MulDivRound(-2.5, 1, 1); }, -3},
        {"MulDivRound by zero gives the processor's indefinite value", [] { return MulDivRound(1, 1, 0); }, INT_MIN},
        {"RoundHalfAway(2.5)", [] { return RoundHalfAway(2.5); }, 3},
        {"RoundHalfAway(-2.5)", [] { return RoundHalfAway(-2.5); }, -3},
        {"RoundHalfAway(2.4999)", [] { return RoundHalfAway(2.4999); }, 2},
        {"RoundHalfAway(0.5)", [] { return RoundHalfAway(0.5); }, 1},
        {"RoundHalfAway(-0.5)", [] { return RoundHalfAway(-0.5); }, -1},
        {"RoundHalfAway(0.0)", [] { return RoundHalfAway(0.0); }, 0},
        {"RoundHalfAway beyond the range gives its end", [] { return RoundHalfAway(1e12); }, INT32_MAX},
        {"RoundHalfAway below the range gives its end", [] { return RoundHalfAway(-1e12); }, INT32_MIN},
        {"PercentToHundredths(1.5)", [] { return PercentToHundredths(1.5); }, 150},
        {"PercentToHundredths(-0.125) half away from zero", [] { return PercentToHundredths(-0.125); }, -13},
        {"PercentToHundredths(100.004) keeps whole hundredths", [] { return PercentToHundredths(100.004); }, 10000},
        {"PercentToHundredths(0.1) of the narrowed value", [] { return PercentToHundredths(0.1); }, 10},
        {"PercentOf(5, 50)", [] { return PercentOf(5, 50); }, 3},
        {"PercentOf(-5, 50)", [] { return PercentOf(-5, 50); }, -3},
        {"RatioToCents(0.001)", [] { return RatioToCents(0.001); }, -12000},
        {"RatioToCents(0) has no logarithm", [] { return RatioToCents(0); }, -12000},
        {"RatioToCents(2)", [] { return RatioToCents(2); }, 1200},
        {"RatioToCents(0.5) truncates toward zero", [] { return RatioToCents(0.5); }, -1200},
        {"CentsToRatio(-12000)", [] { return CentsToRatio(-12000); }, 0},
        {"CentsToRatio(-11999) is still a ratio", [] { return CentsToRatio(-11999) > 0 ? 1 : 0; }, 1},
        {"CentsToRatio(1200)", [] { return CentsToRatio(1200); }, 2},
        {"CentsToRatio(0)", [] { return CentsToRatio(0); }, 1},
        {"CentsToPermille(1200)", [] { return CentsToPermille(1200); }, 2000},
        {"CentsToPermille(-12000)", [] { return CentsToPermille(-12000); }, 0},
        {"CentsToPermille(-1200)", [] { return CentsToPermille(-1200); }, 500},
        {"SemitonesToFrequency(81, 69, 440)", [] { return SemitonesToFrequency(81, 69, 440); }, 880},
        {"TransposeFrequency(-12, 440)", [] { return TransposeFrequency(-12, 440); }, 220},
        {"FrequencyToSemitones(69, 880, 440)", [] { return FrequencyToSemitones(69, 880, 440); }, 81},
        {"SemitonesBetween(440, 880)", [] { return SemitonesBetween(440, 880); }, -12},
        {"SemitonesBetween(450, 440) truncates", [] { return SemitonesBetween(450, 440); }, 0},
        {"CentsToFrequency(1200, 440)", [] { return CentsToFrequency(1200, 440); }, 880},
        {"CentsOffsetToFrequency(1300, 440, 100)", [] { return CentsOffsetToFrequency(1300, 440, 100); }, 880},
        {"CentsBetween(880, 440)", [] { return CentsBetween(880, 440); }, 1200},
        {"FrequencyToCentsOffset(880, 440, 5)", [] { return FrequencyToCentsOffset(880, 440, 5); }, 1205},
        {"AmplitudeToLevel(1.0)", [] { return AmplitudeToLevel(1.0); }, 0},
        {"AmplitudeToLevel(0)", [] { return AmplitudeToLevel(0); }, -2000},
        {"AmplitudeToLevel(1e-10) is at the floor", [] { return AmplitudeToLevel(1e-10); }, -2000},
        {"AmplitudeToLevel(10)", [] { return AmplitudeToLevel(10); }, 200},
        {"LevelToAmplitude(200)", [] { return LevelToAmplitude(200); }, 10},
        {"LevelToAmplitude(-2000)", [] { return LevelToAmplitude(-2000); }, 1e-10},
        {"CodeOfIndex(1)", [] { return CodeOfIndex(1); }, 38},
        {"CodeOfIndex(31)", [] { return CodeOfIndex(31); }, 52},
        {"CodeOfIndex(32)", [] { return CodeOfIndex(32); }, 0},
        {"CodeOfIndex(-1)", [] { return CodeOfIndex(-1); }, 0},
        {"IndexOfCode(38)", [] { return IndexOfCode(38); }, 1},
        {"IndexOfCode(52)", [] { return IndexOfCode(52); }, 31},
        {"IndexOfCode(99)", [] { return IndexOfCode(99); }, 0},
        {"FloatsEqual(1, 1 + 2^-24)", [] { return FloatsEqual(1.0f, 1.0f + 0x1p-24f); }, 1},
        {"FloatsEqual(1, 1 + 2^-23) is outside the open range", [] { return FloatsEqual(1.0f, 1.0f + 0x1p-23f); }, 0},
        {"FloatsEqual(0, 2^-24)", [] { return FloatsEqual(0.0f, 0x1p-24f); }, 1},
        {"FloatsEqual(0, -2^-22)", [] { return FloatsEqual(0.0f, -0x1p-22f); }, 0},
    };
    for (const NumberCase& c : cases)
        EXPECT_DOUBLE_EQ(c.actual(), c.expected) << c.what;
}

TEST_F(ConversionsTest, CodeTableLooksUpBothWays) {
    for (int16_t i = 1; i < 32; ++i)
        EXPECT_EQ(IndexOfCode(CodeOfIndex(i)), i) << "index " << i;
}

struct CopyCase {
    size_t size;
    size_t count;
    const char* source;
    const char* expected;
    bool reported;
};

TEST_F(ConversionsTest, BoundedCopyCutsAndReportsWhatDoesNotFit) {
    const CopyCase cases[] = {
        {4, 3, "abcdefgh", "abc", false},
        {4, 4, "abcde", "abc", true},
        {6, 10, "abcde", "abcde", false},
        {6, 5, "abcdefgh", "abcde", false},
        {3, 100, "a much longer title", "a ", true},
    };
    for (const CopyCase& c : cases) {
        ResetAllGlobals();
        char buffer[16];
        std::memset(buffer, '#', sizeof buffer);
        estrncpy(buffer, c.size, c.source, c.count);
        std::string what = std::string("size ") + std::to_string(c.size) + ", count " + std::to_string(c.count);
        EXPECT_STREQ(buffer, c.expected) << what;
        EXPECT_EQ(buffer[c.size], '#') << what << ": nothing is written past the buffer";
        EXPECT_EQ(ui->messages.size(), c.reported ? 1u : 0u) << what;
        EXPECT_EQ(ui->closeRequests, 0) << what;
    }
}

} // namespace
