#include "Platform/Win32/TimeFormats.h"

#include <unicode/datefmt.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <chrono>
#include <ctime>
#include <memory>

namespace {

constexpr int64_t kTicksPerSecond = 10000000;
constexpr int64_t kTicksPerMillisecond = 10000;
constexpr int64_t kSecondsPerDay = 86400;
// Days from 1 January 1601 to 1 January 1970.
constexpr int64_t kDaysFrom1601To1970 = 134774;
constexpr int kFirstYear = 1601;
constexpr int kLastYear = 30827;

bool IsLeap(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeap(year) ? 29 : days[month - 1];
}

// Days since 1 January 1970 of a civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int& y, unsigned& m, unsigned& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<int>(static_cast<int64_t>(yoe) + era * 400 + (m <= 2));
}

bool Valid(const SYSTEMTIME& t) {
    return t.wYear >= kFirstYear && t.wYear <= kLastYear && t.wMonth >= 1 && t.wMonth <= 12 && t.wDay >= 1 &&
           t.wDay <= DaysInMonth(t.wYear, t.wMonth) && t.wHour < 24 && t.wMinute < 60 && t.wSecond < 60 &&
           t.wMilliseconds < 1000;
}

// Formats the moment as wall-clock time (no time zone applied) with an ICU format of the user's locale.
int Format(icu::DateFormat* format, const SYSTEMTIME& t, LPWSTR buffer, int size) {
    if (!format || !Valid(t) || size < 0)
        return 0;
    format->setTimeZone(*icu::TimeZone::getGMT());
    int64_t seconds =
        (DaysFromCivil(t.wYear, t.wMonth, t.wDay) * kSecondsPerDay) + t.wHour * 3600 + t.wMinute * 60 + t.wSecond;
    UDate when = static_cast<UDate>(seconds) * 1000.0 + t.wMilliseconds;
    icu::UnicodeString text;
    format->format(when, text);
    int needed = text.length() + 1;
    if (size == 0)
        return needed;
    if (!buffer || size < needed)
        return 0;
    UErrorCode status = U_ZERO_ERROR;
    text.extract(buffer, size, status);
    buffer[text.length()] = 0;
    return needed;
}

} // namespace

void GetLocalTime(SYSTEMTIME* time) {
    if (!time)
        return;
    auto now = std::chrono::system_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    time->wYear = static_cast<WORD>(local.tm_year + 1900);
    time->wMonth = static_cast<WORD>(local.tm_mon + 1);
    time->wDayOfWeek = static_cast<WORD>(local.tm_wday);
    time->wDay = static_cast<WORD>(local.tm_mday);
    time->wHour = static_cast<WORD>(local.tm_hour);
    time->wMinute = static_cast<WORD>(local.tm_min);
    time->wSecond = static_cast<WORD>(local.tm_sec);
    time->wMilliseconds = static_cast<WORD>(millis);
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* time, FILETIME* file) {
    if (!time || !file || !Valid(*time))
        return FALSE;
    int64_t days = DaysFromCivil(time->wYear, time->wMonth, time->wDay) + kDaysFrom1601To1970;
    int64_t ticks =
        ((days * kSecondsPerDay + time->wHour * 3600 + time->wMinute * 60 + time->wSecond) * kTicksPerSecond) +
        time->wMilliseconds * kTicksPerMillisecond;
    file->dwLowDateTime = static_cast<DWORD>(ticks);
    file->dwHighDateTime = static_cast<DWORD>(static_cast<uint64_t>(ticks) >> 32);
    return TRUE;
}

BOOL FileTimeToSystemTime(const FILETIME* file, SYSTEMTIME* time) {
    if (!file || !time)
        return FALSE;
    uint64_t ticks = (static_cast<uint64_t>(file->dwHighDateTime) << 32) | file->dwLowDateTime;
    if (ticks >= 0x8000000000000000ull)
        return FALSE;
    int64_t totalSeconds = static_cast<int64_t>(ticks / kTicksPerSecond);
    int64_t days = totalSeconds / kSecondsPerDay;
    int64_t rest = totalSeconds % kSecondsPerDay;
    int year;
    unsigned month, day;
    CivilFromDays(days - kDaysFrom1601To1970, year, month, day);
    time->wYear = static_cast<WORD>(year);
    time->wMonth = static_cast<WORD>(month);
    time->wDay = static_cast<WORD>(day);
    // 1 January 1601 was a Monday.
    time->wDayOfWeek = static_cast<WORD>((days + 1) % 7);
    time->wHour = static_cast<WORD>(rest / 3600);
    time->wMinute = static_cast<WORD>(rest / 60 % 60);
    time->wSecond = static_cast<WORD>(rest % 60);
    time->wMilliseconds = static_cast<WORD>(ticks % kTicksPerSecond / kTicksPerMillisecond);
    return TRUE;
}

int GetDateFormatW(DWORD, DWORD flags, const SYSTEMTIME* date, LPCWSTR, LPWSTR buffer, int size) {
    if (!date)
        return 0;
    std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createDateInstance(
        (flags & DATE_LONGDATE) ? icu::DateFormat::kLong : icu::DateFormat::kShort, icu::Locale::getDefault()));
    return Format(format.get(), *date, buffer, size);
}

int GetTimeFormatW(DWORD, DWORD flags, const SYSTEMTIME* time, LPCWSTR, LPWSTR buffer, int size) {
    if (!time)
        return 0;
    std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createTimeInstance(
        (flags & TIME_NOSECONDS) ? icu::DateFormat::kShort : icu::DateFormat::kMedium, icu::Locale::getDefault()));
    SYSTEMTIME t = *time;
    if (!Valid(t)) {
        // Only the time matters: a time record may carry no date.
        t.wYear = 2000;
        t.wMonth = t.wDay = 1;
    }
    return Format(format.get(), t, buffer, size);
}
