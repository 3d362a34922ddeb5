#pragma once
// The compact date of score files (year - 1900, month, day; all zero: no date), and dates and times shown in the
// user's locale.

#include "Platform/Win32/TimeFormats.h"

#include <cstdint>

struct PackedDate {
    uint8_t year = 0; // years since 1900
    uint8_t month = 0;
    uint8_t day = 0;

    void SetToToday();
    bool IsSet() const { return year != 0 || month != 0 || day != 0; }
    // False for no date or a date that does not exist; the day of the week is filled.
    bool ToSystemTime(SYSTEMTIME& out) const;
};
static_assert(sizeof(PackedDate) == 3, "the compact date is three bytes");

// The date in the long or short form of the user's locale; its length, or 0 with the buffer untouched. Sizes are
// signed 16-bit counts.
int FormatPackedDate(const PackedDate& date, WCHAR* text, int16_t size, bool longForm);
int FormatPackedDateA(const PackedDate& date, char* text, int16_t size, bool longForm);
int FormatToday(WCHAR* text, int16_t size, bool longForm);
int FormatTodayA(char* text, int16_t size, bool longForm);
// The local time, with or without seconds.
int FormatNow(WCHAR* text, int16_t size, bool withSeconds);
int FormatNowA(char* text, int16_t size, bool withSeconds);
