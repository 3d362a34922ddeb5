/*
 * Turns a count of driver ticks into text. The count is split once, by the shared resolution, into
 * hours, minutes, seconds and milliseconds; the chosen format then rounds that split to the
 * smallest unit it shows and lets the carry run upward before printing. The UTF-16 variant formats
 * into a byte string first and widens the result. The resolution is one value shared by all
 * callers, so a change affects each later formatting but not text already made.
 */
#include "Mensor/Play/ElapsedTime.h"

#include "Mensor/Util/Alerts.h"
#include "Platform/Win32/GlobalResets.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int32_t kDefaultResolution = 1000;
int32_t resolution = kDefaultResolution;
const GlobalReset resolutionReset([] { resolution = kDefaultResolution; });

struct Split {
    int32_t hours = 0, minutes = 0, seconds = 0, milliseconds = 0;
};

// Seconds rounded to the nearest, carrying into the minutes and hours.
void RoundSeconds(Split& t) {
    // Run this once on a split: the milliseconds stay in place, so a second call would add another
    // second. 59 min 59.5 s becomes 60 s, then 60 min, then 1 h 0 min 0 s.
    if (t.milliseconds >= 500)
        ++t.seconds;
    if (t.seconds == 60) {
        t.seconds = 0;
        ++t.minutes;
    }
    if (t.minutes == 60) {
        t.minutes = 0;
        ++t.hours;
    }
}

// A fraction of a second rounded to tenths (unit 100) or hundredths (unit 10), carrying into the seconds.
int RoundFraction(Split& t, int unit) {
    // With unit 10, 59.996 s gives (996 + 5) / 10 = 100, a full second, so the fraction restarts
    // at 0 and the seconds carry to the next minute.
    int fraction = (t.milliseconds + unit / 2) / unit;
    if (fraction == 1000 / unit) {
        fraction = 0;
        // Cleared so that RoundSeconds merely carries; 996 left here would count the same second
        // twice.
        t.milliseconds = 0;
        ++t.seconds;
        RoundSeconds(t);
    }
    return fraction;
}

} // namespace

int32_t GetTimeResolution() {
    return resolution;
}

void SetTimeResolution(int32_t ticksPerSecond) {
    // A zero or negative resolution falls back to the default, which keeps the divisions in
    // FormatTime from dividing by zero.
    resolution = ticksPerSecond > 0 ? ticksPerSecond : kDefaultResolution;
}

bool FormatTime(int32_t time, char* buffer, size_t size, int format) {
    if (!buffer || size < kTimeTextSize)
        return false;
    char* out = buffer;
    size_t room = size;
    // Widened so that negating the lowest int32 value and multiplying the remainder by 2000 cannot
    // overflow.
    int64_t ticks = time;
    if (ticks < 0) {
        *out++ = '-';
        --room;
        ticks = -ticks;
    }
    // Half milliseconds, a half rounding up.
    int64_t totalSeconds = ticks / resolution;
    // At 4000 ticks a second, 3999 ticks give 1999 halves; being odd they become 2001, then 1000
    // ms, which is carried into a full second below.
    int64_t halves = (ticks % resolution) * 2000 / resolution;
    if (halves % 2 != 0)
        halves += 2;
    Split t;
    t.milliseconds = static_cast<int32_t>(halves / 2);
    if (t.milliseconds >= 1000) {
        t.milliseconds -= 1000;
        ++totalSeconds;
    }
    t.hours = static_cast<int32_t>(totalSeconds / 3600);
    t.minutes = static_cast<int32_t>((totalSeconds / 60) % 60);
    t.seconds = static_cast<int32_t>(totalSeconds % 60);
    switch (format) {
    case TimeFormat::kMinutesSeconds:
        RoundSeconds(t);
        std::snprintf(out, room, "%3d:%02d", t.hours * 60 + t.minutes, t.seconds);
        break;
    case TimeFormat::kHoursMinutesSeconds:
        RoundSeconds(t);
        std::snprintf(out, room, "%02d:%02d:%02d", t.hours, t.minutes, t.seconds);
        break;
    case TimeFormat::kWithMilliseconds:
        std::snprintf(out, room, "%02d:%02d:%02d.%03d", t.hours, t.minutes, t.seconds, t.milliseconds);
        break;
    case TimeFormat::kHoursMinutes:
        RoundSeconds(t);
        // The seconds are already rounded here, so 29.5 s counts as 30 and moves the minute up.
        if (t.seconds >= 30)
            ++t.minutes;
        if (t.minutes == 60) {
            t.minutes = 0;
            ++t.hours;
        }
        std::snprintf(out, room, "%02d:%02d", t.hours, t.minutes);
        break;
    case TimeFormat::kMinutes:
        RoundSeconds(t);
        if (t.seconds >= 30)
            ++t.minutes;
        // Minutes may stand at 60 without a carry because the hours are folded in: 1 h 60 min
        // prints 120.
        std::snprintf(out, room, "%3d", t.hours * 60 + t.minutes);
        break;
    case TimeFormat::kWithHundredths: {
        const int fraction = RoundFraction(t, 10);
        std::snprintf(out, room, "%02d:%02d:%02d.%02d", t.hours, t.minutes, t.seconds, fraction);
        break;
    }
    case TimeFormat::kWithTenths: {
        const int fraction = RoundFraction(t, 100);
        std::snprintf(out, room, "%02d:%02d:%02d.%01d", t.hours, t.minutes, t.seconds, fraction);
        break;
    }
    case TimeFormat::kMinutesMilliseconds:
        std::snprintf(out, room, "%02d:%02d.%03d", t.minutes, t.seconds, t.milliseconds);
        break;
    case TimeFormat::kMinutesHundredths: {
        const int fraction = RoundFraction(t, 10);
        std::snprintf(out, room, "%02d:%02d.%02d", t.minutes, t.seconds, fraction);
        break;
    }
    case TimeFormat::kMinutesTenths: {
        const int fraction = RoundFraction(t, 100);
        std::snprintf(out, room, "%02d:%02d.%01d", t.minutes, t.seconds, fraction);
        break;
    }
    default:
        RoundSeconds(t);
        std::snprintf(out, room, "%3d'%02d\"", t.hours * 60 + t.minutes, t.seconds);
        break;
    }
    return true;
}

bool FormatTimeWide(int32_t time, char16_t* buffer, size_t size, int format) {
    if (!buffer || size == 0)
        return false;
    // Sized beyond kTimeTextSize so that FormatTime accepts it however small the caller's buffer
    // is; 7 code units are enough for six characters.
    std::string text(kTimeTextSize + size, '\0');
    const bool formatted = FormatTime(time, text.data(), text.size(), format);
    const size_t length = std::strlen(text.c_str());
    if (length + 1 > size) {
        ReportBufferOverrun(static_cast<intptr_t>(size));
        return formatted;
    }
    for (size_t i = 0; i < length; ++i)
        buffer[i] = static_cast<unsigned char>(text[i]);
    buffer[length] = 0;
    return formatted;
}
