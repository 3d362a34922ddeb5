#pragma once
// The wait cursor of long operations, animated when the settings ask for it ("UseTruckCursor"): each call after
// 100 ms shows the next of four frames. Callers keep the state between calls.

#include <cstdint>

// The state after this call: unchanged without animation or within 100 ms of the last change, else the next frame
// (0 after 3; a state outside 0-3 counts as 0).
int16_t SpinWaitCursor(int16_t state);
