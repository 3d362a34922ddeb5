/*
 * Checks the reading of integers and floats from 16-bit text, and the comparison that ignores
 * case. Reading stops at the first unit that does not belong to the number, and a text without a
 * number gives zero.
 */
#include "Platform/Win32/WideNumbers.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

namespace {
// Makes a text printable in failure messages; units from 0x80 up show as a question mark.
std::string Narrow(const WCHAR* t) {
    std::string s;
    for (; *t; ++t)
        s += *t < 0x80 ? static_cast<char>(*t) : '?';
    return s;
}
} // namespace

TEST(WideNumbers, DecimalIntegersStopAtTheFirstNonDigit) {
    // Digits must follow the sign directly, so "- 5" is zero. One past INT_MAX stays at INT_MAX
    // instead of wrapping round.
    struct Case {
        const WCHAR* text;
        int value;
    } cases[] = {
        {u" 42abc", 42},
        {u"abc", 0},
        {u"", 0},
        {u"\t\n\v\f\r -17", -17},
        {u"+8", 8},
        {u"- 5", 0},
        {u"--5", 0},
        {u"12.9", 12},
        {u"\u00A012", 0}, // no-break space is not white space here
        {u"\uFF11", 0},   // full-width digits are not digits
        {u"2147483647", INT_MAX},
        {u"2147483648", INT_MAX},
        {u"-2147483648", INT_MIN},
        {u"-99999999999999999999", INT_MIN},
    };
    for (const Case& c : cases)
        EXPECT_EQ(_wtoi(c.text), c.value) << Narrow(c.text);
    EXPECT_EQ(_wtoi(nullptr), 0);
    // This value needs a long of 64 bits.
    EXPECT_EQ(_wtol(u"  -9000000000x"), -9000000000L);
    EXPECT_EQ(_wtol(u"99999999999999999999"), LONG_MAX);
    EXPECT_EQ(_wtol(u"-9223372036854775808"), LONG_MIN);
}

TEST(WideNumbers, FloatsUseThePointWhateverTheLocale) {
    struct Case {
        const WCHAR* text;
        double value;
    } cases[] = {
        {u"3.25", 3.25}, {u" -1.5e2x", -150.0}, {u"1,5", 1.0},     {u".5", 0.5},
        {u"abc", 0.0},   {u"+2.", 2.0},         {u"7\u00E9", 7.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(_wtof(c.text), c.value) << Narrow(c.text);
    EXPECT_TRUE(std::isinf(_wtof(u"1e999")));
    // All 203 units must be read, as the digits that count come last.
    std::u16string longText(200, u'0');
    longText += u"1.5";
    EXPECT_DOUBLE_EQ(_wtof(longText.c_str()), 1.5);
}

TEST(WideNumbers, CaseInsensitiveCompareFoldsOnlyAsciiLetters) {
    EXPECT_EQ(_wcsicmp(u"Hello", u"hELLO"), 0);
    EXPECT_NE(_wcsicmp(u"\u00C9", u"\u00E9"), 0); // É and é stay apart
    EXPECT_LT(_wcsicmp(u"abc", u"ABD"), 0);
    // When one text is the start of the other, the longer one sorts after it.
    EXPECT_GT(_wcsicmp(u"abcd", u"ABC"), 0);
    EXPECT_GT(_wcsicmp(u"Z", u"_"), 0); // letters fold to lower case, so 'Z' sorts after '_'
}
