/*
 * Converts performance milliseconds to clock fields and back, and prints them. Going in, the time
 * becomes a count of real frames wrapped into one day, drop-frame numbering is applied, and the
 * whole frame rate splits off the fields. Going back, only the frame field uses the fractional
 * rate.
 */
#include "Mensor/Play/TimeCode.h"

#include "CppUnitLiteFramework/TestHarness.h"

#include <cmath>
#include <cstdio>

namespace {
constexpr int32_t kDropFrameType = 2;
// Drop-frame numbering: per ten minutes (17982 frames) 18 frame numbers are skipped, two at each minute but the
// tenth.
constexpr int64_t kFramesPerTenMinutes = 17982;
constexpr int64_t kFramesFirstMinute = 1800;
constexpr int64_t kFramesLaterMinute = 1798;
} // namespace

double TimeCode::FramesPerSecond(int32_t rateType) {
    switch (rateType) {
    case 0:
        return 24.0;
    case 1:
        return 25.0;
    case 2:
    case 4:
        return 29.97;
    case 5:
        return 29.94003;
    default:
        return 30.0;
    }
}

int32_t TimeCode::WholeFrames(int32_t rateType) {
    return rateType == 0 ? 24 : rateType == 1 ? 25 : 30;
}

TimeCode TimeCode::FromMilliseconds(int32_t ms, int32_t rateType) {
    const double rate = FramesPerSecond(rateType);
    int64_t frames = static_cast<int64_t>(ms / 1000.0 * rate + 0.5);
    const auto perDay = static_cast<int64_t>(86400 * rate + 0.5);
    frames %= perDay;
    // The remainder keeps the sign of a negative time, so adding a day brings it into range before
    // the unsigned fields are filled.
    if (frames < 0)
        frames += perDay;
    // Adds the skipped numbers to the real frame count: frame 1800 gains 2 and becomes 1802,
    // numbered 0:01:00:02. The day's last frame, 2589407, gains 2574 + 18 and becomes 2591999,
    // numbered 23:59:59:29.
    if (rateType == kDropFrameType) {
        const int64_t tens = frames / kFramesPerTenMinutes;
        const int64_t rest = frames % kFramesPerTenMinutes;
        frames += 18 * tens;
        if (rest >= kFramesFirstMinute)
            frames += 2 * ((rest - kFramesFirstMinute) / kFramesLaterMinute + 1);
    }
    const int64_t whole = WholeFrames(rateType);
    TimeCode code;
    code.rateType = rateType;
    code.frames = static_cast<uint8_t>(frames % whole);
    const int64_t totalSeconds = frames / whole;
    code.seconds = static_cast<uint8_t>(totalSeconds % 60);
    code.minutes = static_cast<uint8_t>((totalSeconds / 60) % 60);
    code.hours = static_cast<uint8_t>(totalSeconds / 3600);
    return code;
}

int32_t TimeCode::ToMilliseconds() const {
    if (parts != kComplete)
        return 0;
    return hours * 3600000 + minutes * 60000 + seconds * 1000 +
           static_cast<int32_t>(std::lround(frames * 1000.0 / FramesPerSecond(rateType)));
}

bool TimeCode::Text(char* buffer, size_t size, bool withHours) const {
    if (!buffer || size == 0)
        return false;
    const int written = withHours ? std::snprintf(buffer, size, "%d:%02d:%02d:%02d", hours, minutes, seconds, frames)
                                  : std::snprintf(buffer, size, "%02d:%02d:%02d", minutes, seconds, frames);
    // snprintf returns the length the full text needs without its terminator, so a result equal to
    // size is already cut short.
    if (written < 0 || static_cast<size_t>(written) >= size) {
        buffer[0] = '\0';
        return false;
    }
    return true;
}

// Registered with an empty body: it always passes.
SCV_TEST(NoSMPTESupport, Scorvo) {}
