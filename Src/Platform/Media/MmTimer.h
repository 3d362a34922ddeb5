#pragma once
// The multimedia timer of the Win32 API over the monotonic clock: a 32-bit millisecond time, timer periods and
// one-shot events run by one timer thread that sleeps until the absolute due time of the earliest event. A
// callback may arm a new event and cancel any event, its own included; cancelling from another thread waits for
// a callback of that event that is running. Tests install a manual clock that only moves when they move it.

#include "Platform/Win32/WinTypes.h"

#include <cstdint>

using MMRESULT = UINT;
// The general results of the multimedia functions.
inline constexpr MMRESULT MMSYSERR_NOERROR = 0;
inline constexpr MMRESULT MMSYSERR_ERROR = 1;
inline constexpr MMRESULT MMSYSERR_BADDEVICEID = 2;
inline constexpr MMRESULT MMSYSERR_ALLOCATED = 4;
inline constexpr MMRESULT MMSYSERR_INVALHANDLE = 5;
inline constexpr MMRESULT MMSYSERR_NODRIVER = 6;
inline constexpr MMRESULT MMSYSERR_NOMEM = 7;
inline constexpr MMRESULT MMSYSERR_NOTSUPPORTED = 8;
inline constexpr MMRESULT MMSYSERR_INVALFLAG = 10;
inline constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
inline constexpr MMRESULT TIMERR_NOERROR = 0;
inline constexpr MMRESULT TIMERR_NOCANDO = 97;
inline constexpr UINT TIME_ONESHOT = 0x0000;
inline constexpr UINT TIME_PERIODIC = 0x0001;
inline constexpr UINT kMmTimerPeriodMin = 1;
inline constexpr UINT kMmTimerPeriodMax = 1000000;

struct TIMECAPS {
    UINT wPeriodMin;
    UINT wPeriodMax;
};

using DWORD_PTR = uintptr_t;
using LPTIMECALLBACK = void (*)(UINT timerId, UINT message, DWORD_PTR user, DWORD_PTR reserved1, DWORD_PTR reserved2);

// Milliseconds of the monotonic clock (or of the installed clock), wrapping at 2^32.
DWORD timeGetTime();
// Milliseconds of the same clock, without wrapping: the performance counter that timing in the program reads.
int64_t MillisecondClock();
MMRESULT timeGetDevCaps(TIMECAPS* caps, UINT size);
// Periods outside the device's range are refused.
MMRESULT timeBeginPeriod(UINT period);
MMRESULT timeEndPeriod(UINT period);
// One-shot events only, due when timeGetTime has moved `delay` milliseconds on: the event's id, or 0 (a periodic
// event or no callback).
UINT timeSetEvent(UINT delay, UINT resolution, LPTIMECALLBACK callback, DWORD_PTR user, UINT flags);
// TIMERR_NOCANDO when no such event is pending or running.
MMRESULT timeKillEvent(UINT timerId);

// The clock behind timeGetTime and the timer thread's sleeps.
class MmClock {
public:
    virtual ~MmClock() = default;
    virtual int64_t NowMicroseconds() = 0;
};

// A clock that stands still until Advance: due events then run on the timer thread before Advance returns.
class ManualMmClock : public MmClock {
public:
    explicit ManualMmClock(int64_t startMicroseconds = 0) : now(startMicroseconds) {}
    int64_t NowMicroseconds() override;
    void Advance(int64_t milliseconds);

private:
    int64_t now;
};

// Installs a clock (null: the monotonic clock again); events pending are kept.
void SetMmClock(MmClock* clock);
