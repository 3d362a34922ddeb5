#include "Platform/Win32/WideNumbers.h"

#include "Platform/Win32/CharCase.h"

#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace {

bool IsSpace(WCHAR c) {
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

// Reads [white space][sign]digits, saturating at [minimum, maximum].
long long ParseDecimal(const WCHAR* text, long long minimum, long long maximum) {
    if (!text)
        return 0;
    while (IsSpace(*text))
        ++text;
    bool negative = false;
    if (*text == u'-' || *text == u'+')
        negative = *text++ == u'-';
    // Accumulate as a negative number so that the minimum itself is reachable.
    long long value = 0;
    for (; *text >= u'0' && *text <= u'9'; ++text) {
        int digit = *text - u'0';
        if (value < (minimum + digit) / 10)
            return negative ? minimum : maximum;
        value = value * 10 - digit;
    }
    if (negative)
        return value;
    return value < -maximum ? maximum : -value;
}

locale_t ClassicLocale() {
    static locale_t classic = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return classic;
}

} // namespace

int _wtoi(const WCHAR* text) {
    return static_cast<int>(ParseDecimal(text, INT_MIN, INT_MAX));
}

long _wtol(const WCHAR* text) {
    return static_cast<long>(ParseDecimal(text, LONG_MIN, LONG_MAX));
}

double _wtof(const WCHAR* text) {
    if (!text)
        return 0.0;
    // Only ASCII can belong to a number: the text is narrowed up to the first unit outside it.
    char local[128];
    std::string big;
    char* narrow = local;
    size_t n = 0;
    while (text[n] && text[n] < 0x80)
        ++n;
    if (n >= sizeof local) {
        big.resize(n + 1);
        narrow = big.data();
    }
    for (size_t i = 0; i < n; ++i)
        narrow[i] = static_cast<char>(text[i]);
    narrow[n] = '\0';
    locale_t classic = ClassicLocale();
    return classic ? strtod_l(narrow, nullptr, classic) : std::strtod(narrow, nullptr);
}

int _wcsicmp(const WCHAR* a, const WCHAR* b) {
    return CompareNoCaseAscii(std::u16string_view(a), std::u16string_view(b));
}
