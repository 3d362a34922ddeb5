#pragma once
// Elapsed times of the performance as text, in eleven formats: times count ticks of the MIDI driver's clock, whose
// resolution (ticks a second) divides them. Formats 0-10 below; any other format is format 4.

#include <cstddef>
#include <cstdint>

namespace TimeFormat {
inline constexpr int kMinutesSeconds = 0;      // "%3d:%02d"       total minutes, seconds
inline constexpr int kHoursMinutesSeconds = 1; // "%02d:%02d:%02d"
inline constexpr int kWithMilliseconds = 2;    // "%02d:%02d:%02d.%03d"
inline constexpr int kHoursMinutes = 3;        // "%02d:%02d"
inline constexpr int kMinutesAndQuotes = 4;    // "%3d'%02d\""
inline constexpr int kMinutes = 5;             // "%3d"
inline constexpr int kWithHundredths = 6;      // "%02d:%02d:%02d.%02d"
inline constexpr int kWithTenths = 7;          // "%02d:%02d:%02d.%01d"
inline constexpr int kMinutesMilliseconds = 8; // "%02d:%02d.%03d" (no hours)
inline constexpr int kMinutesHundredths = 9;   // "%02d:%02d.%02d"
inline constexpr int kMinutesTenths = 10;      // "%02d:%02d.%01d"
inline constexpr int kCount = 11;
} // namespace TimeFormat

// The buffers of the formats: at least this many bytes (or code units).
inline constexpr size_t kTimeTextSize = 30;

// The text of a time into a buffer of size bytes; false, writing nothing, when size is below 30.
bool FormatTime(int32_t time, char* buffer, size_t size, int format);
// The same into a UTF-16 buffer of size code units; a text that does not fit is reported as a buffer overrun and the
// buffer left as it was (the result is that of the formatting).
bool FormatTimeWide(int32_t time, char16_t* buffer, size_t size, int format);
// The ticks a second the times count (the driver's resolution; 1000 until the driver says otherwise).
int32_t GetTimeResolution();
void SetTimeResolution(int32_t ticksPerSecond);
