/*
 * Answers two questions about the user's locale, the telephone country code and the decimal
 * separator, from ICU's default locale. SetUserLocaleName replaces that default for the whole
 * process, and GetLocaleInfoA reads it anew at each call, so a change shows at once. The LCID a
 * caller passes plays no part.
 */
#include "Platform/Win32/LocaleInfo.h"

#include "Platform/Win32/CodePages.h"

#include <unicode/dcfmtsym.h>
#include <unicode/locid.h>

#include <cstring>
#include <string>

namespace {

struct CountryCode {
    const char* region;
    int code;
};
// Telephone country codes of the regions ICU names.
constexpr CountryCode kCountryCodes[] = {
    {"US", 1},   {"CA", 1},   {"RU", 7},   {"EG", 20},  {"ZA", 27},  {"GR", 30},  {"NL", 31},  {"BE", 32},  {"FR", 33},
    {"ES", 34},  {"HU", 36},  {"IT", 39},  {"RO", 40},  {"CH", 41},  {"AT", 43},  {"GB", 44},  {"DK", 45},  {"SE", 46},
    {"NO", 47},  {"PL", 48},  {"DE", 49},  {"MX", 52},  {"AR", 54},  {"BR", 55},  {"CL", 56},  {"CO", 57},  {"AU", 61},
    {"NZ", 64},  {"SG", 65},  {"TH", 66},  {"JP", 81},  {"KR", 82},  {"VN", 84},  {"CN", 86},  {"TR", 90},  {"IN", 91},
    {"PT", 351}, {"IE", 353}, {"IS", 354}, {"FI", 358}, {"CZ", 420}, {"SK", 421}, {"HK", 852}, {"TW", 886}, {"IL", 972},
};
// Where the locale names no region, as the default user locale of the system does.
constexpr int kDefaultCountryCode = 1;

int CountryOf(const icu::Locale& locale) {
    const char* region = locale.getCountry();
    // The comparison is exact, and a locale without a region gives "", which matches no entry. So
    // "de_DE" gives 49, while "de" and a region missing from the table give the default 1.
    for (const CountryCode& c : kCountryCodes)
        if (std::strcmp(region, c.region) == 0)
            return c.code;
    return kDefaultCountryCode;
}

std::string DecimalOf(const icu::Locale& locale) {
    UErrorCode status = U_ZERO_ERROR;
    icu::DecimalFormatSymbols symbols(locale, status);
    if (U_FAILURE(status))
        return ".";
    icu::UnicodeString separator = symbols.getSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol);
    // Built from pointer and length, because ICU's buffer need not end with a terminator.
    std::u16string wide(separator.getBuffer(), static_cast<size_t>(separator.length()));
    std::string ansi = WideToAnsi(wide);
    // An empty conversion must not reach the caller as a separator.
    return ansi.empty() ? "." : ansi;
}

} // namespace

int GetLocaleInfoA(LCID, LCTYPE type, LPSTR buffer, int size) {
    icu::Locale locale = icu::Locale::getDefault();
    std::string value;
    if (type == LOCALE_ICOUNTRY)
        value = std::to_string(CountryOf(locale));
    else if (type == LOCALE_SDECIMAL)
        value = DecimalOf(locale);
    else
        return 0;
    // Counts the terminator: "49" needs 3 bytes, so a buffer of 2 is refused and left untouched.
    int needed = static_cast<int>(value.size()) + 1;
    // Comes before the buffer is checked, so a caller may ask for the size with a null buffer.
    if (size == 0)
        return needed;
    if (!buffer || size < needed)
        return 0;
    std::memcpy(buffer, value.c_str(), value.size() + 1);
    return needed;
}

void SetUserLocaleName(const char* name) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale(name), status);
}
