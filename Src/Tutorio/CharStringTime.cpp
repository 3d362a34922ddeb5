// Time and date texts of the class library's byte string.
#include "Tutorio/CharString.h"

#include <cstdio>
#include <ctime>

namespace kvLib {

namespace {

constexpr int kTimeBuffer = 32;
// "Sat, Dec 12, 2026" takes 18 bytes with its NUL; longer day or month names from the locale may
// not fit, and SetToday then gives an empty string.
constexpr int kTodayBuffer = 20;
constexpr const char* kNoDate = "00/00/0000";

struct Fields {
    long a = 0, b = 0, c = 0;
};

// sscanf stops at the first field that does not match and the rest keep their 0, so "12:30" reads
// as 12, 30, 0.
Fields ReadTime(const char* text) {
    Fields f;
    std::sscanf(text, "%ld:%ld:%ld", &f.a, &f.b, &f.c);
    return f;
}

bool IsLeapYear(int32_t year) {
    return year % 400 == 0 || (year % 4 == 0 && year % 100 != 0);
}

// The month must be 1 to 12, as it indexes the table; SetDate calls this last in its && chain,
// after checking the range.
int32_t DaysInMonth(int32_t month, int32_t year) {
    static constexpr int32_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

} // namespace

void CharString::SetTime(int32_t hours, int32_t minutes, int32_t seconds) {
    // Seconds carry before minutes so that one carry can cause the next: 1, 59, 75 becomes 1, 60,
    // 15 and then "02:00:15".
    if (seconds >= 60) {
        minutes += seconds / 60;
        seconds %= 60;
    }
    if (minutes >= 60) {
        hours += minutes / 60;
        minutes %= 60;
    }
    char text[kTimeBuffer];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", int(hours), int(minutes), int(seconds));
    Assign(text);
}

CharString CharString::FromTime(int32_t hours, int32_t minutes, int32_t seconds) {
    CharString s;
    s.SetTime(hours, minutes, seconds);
    return s;
}

void CharString::SetTimeFromSeconds(int32_t t) {
    // For t = 3725 the hours are 1, the minutes 62 - 60 = 2 and the seconds 5.
    SetTime(t / 3600, t / 60 - (t / 3600) * 60, t % 60);
}

int32_t CharString::TotalSeconds() const {
    const Fields f = ReadTime(GetText());
    return int32_t(f.a * 3600 + f.b * 60 + f.c);
}

int32_t CharString::Hours() const {
    return int32_t(ReadTime(GetText()).a);
}

int32_t CharString::Minutes() const {
    return int32_t(ReadTime(GetText()).b);
}

int32_t CharString::Seconds() const {
    return int32_t(ReadTime(GetText()).c);
}

// %d reads decimal even with a leading zero, so "08/15/2020" gives 8. Day and Year scan the
// earlier fields only to get past them.
int32_t CharString::Month() const {
    int m = 0;
    std::sscanf(GetText(), "%d", &m);
    return m;
}

int32_t CharString::Day() const {
    int m = 0, d = 0;
    std::sscanf(GetText(), "%d/%d", &m, &d);
    return d;
}

int32_t CharString::Year() const {
    int m = 0, d = 0, y = 0;
    std::sscanf(GetText(), "%d/%d/%d", &m, &d, &y);
    return y;
}

// Both totals are taken before the text is rewritten, so a string can be added to itself.
// "00:50:00" plus "00:20:00" is 4200 seconds, "01:10:00".
void CharString::AddTime(const CharString& other) {
    SetTimeFromSeconds(TotalSeconds() + other.TotalSeconds());
}

void CharString::SubtractTime(const CharString& other) {
    SetTimeFromSeconds(TotalSeconds() - other.TotalSeconds());
}

CharString CharString::TimeSum(const CharString& a, const CharString& b) {
    CharString s;
    s.SetTimeFromSeconds(a.TotalSeconds() + b.TotalSeconds());
    return s;
}

CharString CharString::TimeDifference(const CharString& a, const CharString& b) {
    CharString s;
    s.SetTimeFromSeconds(a.TotalSeconds() - b.TotalSeconds());
    return s;
}

CharString CharString::Time12() const {
    Fields f = ReadTime(GetText());
    // Chosen before the hour is reduced, or 13 would become 1 and read as "am".
    const char* suffix = f.a < 12 ? "am" : "pm";
    if (f.a > 12)
        f.a -= 12;
    char text[kTimeBuffer];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d %s", int(f.a), int(f.b), int(f.c), suffix);
    return CharString(text);
}

CharString CharString::TimeHM() const {
    Fields f = ReadTime(GetText());
    // "09:59:30" rounds up to minute 60, which carries into "10:00"; hours do not wrap, so
    // "23:59:30" gives "24:00".
    if (f.c >= 30)
        ++f.b;
    if (f.b == 60) {
        ++f.a;
        f.b = 0;
    }
    char text[kTimeBuffer];
    std::snprintf(text, sizeof text, "%02d:%02d", int(f.a), int(f.b));
    return CharString(text);
}

bool CharString::SetDate(int32_t month, int32_t day, int32_t year) {
    // Three zeros mean no date and succeed, with the same text as a rejected date; only the result
    // tells them apart.
    if (month == 0 && day == 0 && year == 0) {
        Assign(kNoDate);
        return true;
    }
    // Expanded before the check so that the leap year test sees the full year: 2/29/96 is valid as
    // 1996, while 2/29/1900 is refused.
    if (year != 0 && year < 100)
        year += 1900;
    const bool valid = month >= 1 && month <= 12 && day >= 1 && year >= 1000 && day <= DaysInMonth(month, year);
    if (!valid) {
        Assign(kNoDate);
        return false;
    }
    char text[kTimeBuffer];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d", int(month), int(day), int(year));
    Assign(text);
    return true;
}

CharString CharString::FromDate(int32_t month, int32_t day, int32_t year) {
    CharString s;
    s.SetDate(month, day, year);
    return s;
}

void CharString::SetToday() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[kTodayBuffer];
    if (std::strftime(text, sizeof text, "%a, %b %d, %Y", &local) == 0)
        text[0] = '\0';
    Assign(text);
}

} // namespace kvLib
