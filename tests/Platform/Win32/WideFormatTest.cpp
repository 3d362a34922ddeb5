/*
 * Checks printf-style formatting into 16-bit text: which argument width each conversion reads, how
 * flags and lengths act, and what happens when the text does not fit or the format is faulty.
 * Tests of the printed text go through Format, which measures and then formats, so both paths are
 * exercised together. Tests of limits and errors call the runtime-style functions directly with
 * small buffers. The last test takes its expected text from std::snprintf instead of a table.
 */
#include "Platform/Win32/WideFormat.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Measures, then formats into a buffer of exactly the measured size; both must agree.
std::u16string Format(const WCHAR* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    // Measuring walks through the argument list, and a walked list cannot be used again; the copy
    // is spent on it so that args is still fresh for the formatting pass.
    va_copy(copy, args);
    int measured = _vscwprintf(format, copy);
    va_end(copy);
    std::u16string out;
    if (measured >= 0) {
        // One unit more than measured leaves room for the terminator. The filler makes the later
        // check for zero meaningful, as the terminator must really have been written.
        std::u16string buffer(static_cast<size_t>(measured) + 1, u'#');
        int written = _vsnwprintf_s(buffer.data(), buffer.size(), static_cast<size_t>(measured), format, args);
        EXPECT_EQ(written, measured) << std::string(format, format + 1);
        // A negative answer turned into size_t would become a huge length, so it counts as zero
        // here.
        out = buffer.substr(0, static_cast<size_t>(written < 0 ? 0 : written));
        EXPECT_EQ(buffer[out.size()], 0);
    }
    va_end(args);
    // A refused format gets a text of its own, so that it cannot pass for an empty result.
    return measured < 0 ? u"<error>" : out;
}

} // namespace

TEST(WideFormat, TextAndCharacterWidthFollowTheWideRules) {
    // Plain %s and %c take 16-bit text here, while h or the capital letter selects bytes and l
    // makes even %S wide. A null text pointer of either width prints as (null).
    struct Case {
        std::u16string got, want;
    } cases[] = {
        {Format(u"%s|%ls|%ws", u"caf\u00E9", u"\u20AC", u"w"), u"caf\u00E9|\u20AC|w"},
        {Format(u"%hs|%S", "narrow", "bytes"), u"narrow|bytes"},
        {Format(u"%hs", "caf\xE9"), u"caf\u00E9"}, // bytes widen as their own value
        {Format(u"%lS", u"wide"), u"wide"},
        {Format(u"%c%c", u'\u20AC', u'x'), u"\u20ACx"},
        {Format(u"%hc%C%lc", 'A', '\xE9', u'\u3042'), u"A\u00E9\u3042"},
        {Format(u"%s|%hs", static_cast<const WCHAR*>(nullptr), static_cast<const char*>(nullptr)), u"(null)|(null)"},
        {Format(u"100%% %s", u"sure"), u"100% sure"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want);
}

TEST(WideFormat, FlagsWidthPrecisionAndLengthsFollowTheRuntime) {
    // Values are cut to the length given: 300 as hh is 300 - 256 = 44, and 70000 as h is 70000 -
    // 65536 = 4464. A star width of -4 means width 4 with left alignment. A sign counts towards
    // the width, so -42 under %05d is -0042. Pointers print as sixteen upper-case digits without
    // 0x.
    struct Case {
        std::u16string got, want;
    } cases[] = {
        {Format(u"[%5s][%-5s][%.2s][%.1hs]", u"ab", u"ab", u"abcdef", "xyz"), u"[   ab][ab   ][ab][x]"},
        {Format(u"[%3c][%-3c]", u'a', u'b'), u"[  a][b  ]"},
        {Format(u"[%*d][%-*d][%.*f]", 4, 7, -4, 7, 2, 3.14159), u"[   7][7   ][3.14]"},
        {Format(u"%08.3f|%+d|% d|%#x|%#o|%X", -3.5, 5, 5, 255, 8, 0xBEEFu), u"-003.500|+5| 5|0xff|010|BEEF"},
        {Format(u"%.3d|%05d|%-05d|", 7, -42, 42), u"007|-0042|42   |"},
        {Format(u"%hhd|%hu|%ld|%lld", 300, 70000, -9000000000L, LLONG_MIN),
         u"44|4464|-9000000000|-9223372036854775808"},
        {Format(u"%I64d|%I32d|%Iu|%zu", static_cast<long long>(1) << 40, -1, size_t{9}, size_t{10}),
         u"1099511627776|-1|9|10"},
        {Format(u"%e|%g|%G|%Lf", 12345.678, 0.0001, 1e20, static_cast<long double>(1.5)),
         u"1.234568e+04|0.0001|1E+20|1.500000"},
        {Format(u"%p", reinterpret_cast<void*>(static_cast<uintptr_t>(0x1234ABCD))), u"000000001234ABCD"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want);
}

TEST(WideFormat, LongOutputsAreMeasuredAndFormattedWhole) {
    std::u16string wide = Format(u"%300d|%.120f", 1, 1.0);
    // 300 units for the padded integer, one for the bar, and 122 for "1." with its 120 decimals.
    ASSERT_EQ(wide.size(), 300u + 1u + 122u);
    EXPECT_EQ(wide.substr(296, 5), u"   1|");
    EXPECT_EQ(wide.substr(wide.size() - 3), u"000");
}

TEST(WideFormat, TextThatDoesNotFitIsRefusedOrCutNeverOverrun) {
    // The buffer has eight units while several calls are told of six; the last two are guards that
    // must keep their filler.
    WCHAR buffer[8];
    auto fill = [&] { std::fill(std::begin(buffer), std::end(buffer), u'#'); };

    fill(); // exact fit: five units and the terminator in six
    EXPECT_EQ(_snwprintf_s(buffer, 6, 5, u"%s", u"hello"), 5);
    EXPECT_EQ(std::u16string(buffer), u"hello");

    fill(); // too long for the buffer: refused, emptied, nothing past the six units touched
    // A count of 10 allows more than six units can hold, and without _TRUNCATE that is an error
    // instead of a cut.
    EXPECT_EQ(_snwprintf_s(buffer, 6, 10, u"%s world", u"hello"), -1);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(buffer[6], u'#');
    EXPECT_EQ(buffer[7], u'#');

    fill(); // _TRUNCATE keeps what fits
    // Seven digits meet six units: five are kept and the sixth holds the terminator. The answer is
    // -1 although the buffer holds usable text.
    EXPECT_EQ(_snwprintf_s(buffer, 6, _TRUNCATE, u"%d", 1234567), -1);
    EXPECT_EQ(std::u16string(buffer), u"12345");
    EXPECT_EQ(buffer[6], u'#');

    fill(); // a count below the buffer cuts there
    EXPECT_EQ(_snwprintf_s(buffer, 8, 3, u"abcdef"), -1);
    EXPECT_EQ(std::u16string(buffer), u"abc");
    EXPECT_EQ(buffer[4], u'#');

    EXPECT_EQ(_snwprintf_s(buffer, 0, 0, u"x"), -1);
    EXPECT_EQ(_snwprintf_s(nullptr, 8, 8, u"x"), -1);
}

TEST(WideFormat, MeasurementCountsUnitsWithoutWriting) {
    // 5 digits, a dash, 2 units, a dash and 3 widened bytes make 12; the terminator is not
    // counted.
    EXPECT_EQ(_scwprintf(u"%d-%s-%hs", 12345, u"ab", "cde"), 12);
    EXPECT_EQ(_scwprintf(u""), 0);
    EXPECT_EQ(_scwprintf(u"%s", u"\U0001F600"), 2); // a surrogate pair is two units
}

TEST(WideFormat, FormatErrorsAnswerMinusOne) {
    int sink = 0;
    // Two of these end in the middle of a conversion, two name a letter that is not supported, and
    // %n, which would store through its argument, is refused as well.
    const WCHAR* bad[] = {u"%n", u"abc%", u"%Z", u"%y", u"%5"};
    WCHAR buffer[16] = u"untouched";
    for (const WCHAR* format : bad) {
        EXPECT_EQ(_scwprintf(format, &sink), -1) << std::string(format, format + 2);
        EXPECT_EQ(_snwprintf_s(buffer, 16, _TRUNCATE, format, &sink), -1);
        EXPECT_EQ(buffer[0], 0);
    }
    EXPECT_EQ(sink, 0);
    EXPECT_EQ(_scwprintf(nullptr), -1);
}

// Numeric conversions must print exactly what the C runtime prints, for every flag, width and precision.
TEST(WideFormat, NumbersMatchTheRuntimeForEveryFlagCombination) {
    const char* flags[] = {"", "-", "+", " ", "#", "0", "-+", "+0", " 0", "#0", "-#"};
    const char* widths[] = {"", "1", "8"};
    const char* precisions[] = {"", ".0", ".3", ".12"};
    const long long integers[] = {0, 1, -1, 42, -77777, LLONG_MAX, LLONG_MIN};
    // Zero with a sign, ties such as 2.5 at no decimals, very large and very small values, and
    // values without digits are where a formatter most easily differs.
    const double doubles[] = {0.0, -0.0, 0.5, 2.5, -1.25, 123456.789, 1e-7, 1e22, -3e300, 0.1, INFINITY, -NAN};
    for (const char* flag : flags)
        for (const char* width : widths)
            for (const char* precision : precisions) {
                // 11 flags, 3 widths and 4 precisions give 132 bases. For the flag +0, width 8 and
                // precision .3 the base is %+08.3, and the first integer format is %+08.3lld.
                std::string base = std::string("%") + flag + width + precision;
                for (char conversion : std::string("diuoxX")) {
                    std::string narrow = base + "ll" + conversion;
                    std::u16string wide(narrow.begin(), narrow.end());
                    for (long long value : integers) {
                        char expected[128];
                        std::snprintf(expected, sizeof expected, narrow.c_str(), value);
                        // ASSERT ends the test at the first difference, which keeps one fault from
                        // being reported thousands of times.
                        ASSERT_EQ(Format(wide.c_str(), value), std::u16string(expected, expected + strlen(expected)))
                            << narrow << " " << value;
                    }
                }
                for (char conversion : std::string("fFeEgGaA")) {
                    std::string narrow = base + conversion;
                    std::u16string wide(narrow.begin(), narrow.end());
                    for (double value : doubles) {
                        // The longest text is -3e300 under %f with 12 decimals: a sign, 301
                        // digits, a point and 12 more, 315 characters in all.
                        char expected[512];
                        std::snprintf(expected, sizeof expected, narrow.c_str(), value);
                        ASSERT_EQ(Format(wide.c_str(), value), std::u16string(expected, expected + strlen(expected)))
                            << narrow << " " << value;
                    }
                }
            }
}
