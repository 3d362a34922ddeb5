#pragma once
// A time-code value: hours, minutes, seconds and frames at one of the frame-rate types of the playback settings
// (0 = 24, 1 = 25, 2 = 29.97 drop-frame, 3 = 30, 4 = 29.97, 5 = 29.94003 frames per second; any other counts as
// 30), with the quarter-frame parts received (255: complete).

#include <cstddef>
#include <cstdint>

struct TimeCode {
    static constexpr uint8_t kComplete = 255;
    uint8_t hours = 0, minutes = 0, seconds = 0, frames = 0;
    uint8_t parts = kComplete;
    int32_t rateType = 3;

    // The time of a performance in milliseconds, wrapped into one day; type 2 numbers its frames drop-frame.
    static TimeCode FromMilliseconds(int32_t ms, int32_t rateType);
    // 0 unless complete.
    int32_t ToMilliseconds() const;
    // "%d:%02d:%02d:%02d" with the hours, else "%02d:%02d:%02d" (minutes, seconds, frames); false, writing
    // nothing, when the buffer is too small.
    bool Text(char* buffer, size_t size, bool withHours) const;

    static double FramesPerSecond(int32_t rateType);
    // The whole frames a second that number the frames: 24, 25, else 30.
    static int32_t WholeFrames(int32_t rateType);
};
