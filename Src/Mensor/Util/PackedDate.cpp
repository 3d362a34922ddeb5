/*
 * Converts the three-byte date to system time and formats dates and the local time for the user's
 * locale. The wide functions do the formatting; each 8-bit one runs its wide counterpart through
 * Narrow, which converts the result. All of them answer with a length that leaves out the
 * terminating NUL, or 0.
 */
#include "Mensor/Util/PackedDate.h"

#include "Platform/Win32/CodePages.h"

#include <cstring>
#include <string>

namespace {

constexpr int kYearBase = 1900;
constexpr DWORD kUserDefaultLocale = 0x0400;
constexpr int kTextUnits = 128;

// The length written without the NUL, or 0 (nothing written).
int Length(int written) {
    // The Win32 format functions count the NUL: 11 written means a text of 10.
    return written > 0 ? written - 1 : 0;
}

// The 8-bit twin: formats into a wide buffer and converts to the ANSI page when the result fits.
template <class Wide> int Narrow(char* text, int16_t size, Wide wide) {
    WCHAR buffer[kTextUnits];
    int n = wide(buffer, static_cast<int16_t>(kTextUnits));
    if (n <= 0 || !text || size <= 0)
        return 0;
    std::string ansi = WideToAnsi(std::u16string_view(buffer, static_cast<size_t>(n)));
    // The limit applies to the converted bytes, which can outnumber the wide characters. A text of
    // 10 bytes needs a size of 11 because the NUL is copied too.
    if (static_cast<int>(ansi.size()) >= size)
        return 0;
    std::memcpy(text, ansi.c_str(), ansi.size() + 1);
    return static_cast<int>(ansi.size());
}

} // namespace

void PackedDate::SetToToday() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    // 2024 is kept as 124; one byte reaches as far as 2155.
    year = static_cast<uint8_t>(now.wYear - kYearBase);
    month = static_cast<uint8_t>(now.wMonth);
    day = static_cast<uint8_t>(now.wDay);
}

bool PackedDate::ToSystemTime(SYSTEMTIME& out) const {
    if (!IsSet())
        return false;
    SYSTEMTIME t{};
    t.wYear = static_cast<WORD>(kYearBase + year);
    t.wMonth = month;
    t.wDay = day;
    FILETIME file;
    // The first conversion refuses dates such as 31 April and ignores the day of the week;
    // converting back works the weekday out.
    return SystemTimeToFileTime(&t, &file) && FileTimeToSystemTime(&file, &out);
}

int FormatPackedDate(const PackedDate& date, WCHAR* text, int16_t size, bool longForm) {
    SYSTEMTIME t;
    // A size of 0 would make GetDateFormatW return the length it needs without writing, and that
    // would look like a written text.
    if (!date.ToSystemTime(t) || size <= 0)
        return 0;
    return Length(
        GetDateFormatW(kUserDefaultLocale, longForm ? DATE_LONGDATE : DATE_SHORTDATE, &t, nullptr, text, size));
}

int FormatPackedDateA(const PackedDate& date, char* text, int16_t size, bool longForm) {
    return Narrow(text, size, [&](WCHAR* w, int16_t n) { return FormatPackedDate(date, w, n, longForm); });
}

int FormatToday(WCHAR* text, int16_t size, bool longForm) {
    PackedDate today;
    today.SetToToday();
    return FormatPackedDate(today, text, size, longForm);
}

int FormatTodayA(char* text, int16_t size, bool longForm) {
    return Narrow(text, size, [&](WCHAR* w, int16_t n) { return FormatToday(w, n, longForm); });
}

int FormatNow(WCHAR* text, int16_t size, bool withSeconds) {
    if (size <= 0)
        return 0;
    SYSTEMTIME now;
    GetLocalTime(&now);
    return Length(GetTimeFormatW(kUserDefaultLocale, withSeconds ? 0 : TIME_NOSECONDS, &now, nullptr, text, size));
}

int FormatNowA(char* text, int16_t size, bool withSeconds) {
    return Narrow(text, size, [&](WCHAR* w, int16_t n) { return FormatNow(w, n, withSeconds); });
}
