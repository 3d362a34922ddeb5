/*
 * Answers questions about the user's locale from two file-level caches, filled by GetLocaleInfoA
 * on first use or on request. Each cache has a value that means not read yet, 0xFF for the region
 * and 0 for the separator, and the registered reset puts both back to it. The two text converters
 * get the separator through LocaleDecimalSeparator, so they need no earlier refresh call.
 */
#include "Mensor/Util/LocaleValues.h"

#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/LocaleInfo.h"

#include <cstdlib>

namespace {

constexpr uint8_t kRegionNotRead = 0xFF;
constexpr int kCountryBufferSize = 40;
constexpr int kDecimalBufferSize = 2;

struct RegionOfCountry {
    long country;
    uint8_t region;
};
constexpr RegionOfCountry kRegions[] = {{33, 1}, {49, 3}, {81, 14}};
constexpr uint8_t kOtherRegion = 0;

uint8_t regionCode = kRegionNotRead;
char decimalSeparator = 0;

void ResetLocaleValues() {
    regionCode = kRegionNotRead;
    decimalSeparator = 0;
}
const GlobalReset localeReset(ResetLocaleValues);

uint8_t ReadRegionCode() {
    char text[kCountryBufferSize] = {};
    GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY, text, kCountryBufferSize);
    // An empty text gives 0, which no row of kRegions holds, so the answer is then kOtherRegion.
    long country = std::strtol(text, nullptr, 10);
    for (const RegionOfCountry& r : kRegions)
        if (r.country == country)
            return r.region;
    return kOtherRegion;
}

char* Replace(char* text, char from, char to) {
    for (char* c = text; c && *c; ++c)
        if (*c == from)
            *c = to;
    return text;
}

} // namespace

uint8_t LocaleRegionCode(bool refresh) {
    bool changed;
    return LocaleRegionCodeChanged(refresh, changed);
}

uint8_t LocaleRegionCodeChanged(bool refresh, bool& changed) {
    changed = false;
    if (regionCode != kRegionNotRead && !refresh)
        return regionCode;
    uint8_t before = regionCode;
    regionCode = ReadRegionCode();
    // The first read counts as a change, because before is still 0xFF and no region has that
    // value.
    changed = before != regionCode;
    return regionCode;
}

void RefreshDecimalSeparator(bool force) {
    RefreshDecimalSeparatorChanged(force);
}

bool RefreshDecimalSeparatorChanged(bool force) {
    if (!force && decimalSeparator != 0)
        return false;
    char text[kDecimalBufferSize] = {};
    GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, text, kDecimalBufferSize);
    char before = decimalSeparator;
    // The fallback also keeps the cache from staying 0, which would count as not read and ask the
    // system again on every use.
    decimalSeparator = text[0] ? text[0] : '.';
    return before != decimalSeparator;
}

char LocaleDecimalSeparator() {
    RefreshDecimalSeparator(false);
    return decimalSeparator;
}

void SetLocaleDecimalSeparator(char separator) {
    decimalSeparator = separator;
}

char* PointToLocaleDecimal(char* text) {
    return Replace(text, '.', LocaleDecimalSeparator());
}

char* LocaleDecimalToPoint(char* text) {
    return Replace(text, LocaleDecimalSeparator(), '.');
}
