#pragma once
// Local time, the Windows time records and their conversions, and dates and times in the user's locale (the
// process locale, through ICU).

#include "Platform/Win32/WinTypes.h"

struct SYSTEMTIME {
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek;
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};

// 100-nanosecond intervals since 1 January 1601.
struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};

inline constexpr DWORD DATE_SHORTDATE = 0x1;
inline constexpr DWORD DATE_LONGDATE = 0x2;
inline constexpr DWORD TIME_NOSECONDS = 0x2;

void GetLocalTime(SYSTEMTIME* time);
// FALSE for a date or time that does not exist (29 February of a common year, month 13, ...).
BOOL SystemTimeToFileTime(const SYSTEMTIME* time, FILETIME* file);
// Fills the day of the week.
BOOL FileTimeToSystemTime(const FILETIME* file, SYSTEMTIME* time);

// The date (or time) in the user's locale into buffer (size units, NUL included); the units written with the NUL,
// or with a zero size those needed; 0 for a date that does not exist or a buffer too small (nothing written).
int GetDateFormatW(DWORD locale, DWORD flags, const SYSTEMTIME* date, LPCWSTR format, LPWSTR buffer, int size);
int GetTimeFormatW(DWORD locale, DWORD flags, const SYSTEMTIME* time, LPCWSTR format, LPWSTR buffer, int size);
