#pragma once
// The description of one staff system as the current report table drew it: its number, the measures it holds and
// where it stands on the page. The smart-shape drawing and editing resolve shapes against it.

#include <cstdint>

class StaffSystemLayout;

#pragma pack(push, 1)
struct DrawnSystemInfo {
    int16_t system = 0;
    int16_t firstMeasure = 0;
    int16_t lastMeasure = 0;
    // The system's rectangle on the page (MVPU, y upward).
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};
#pragma pack(pop)
static_assert(sizeof(DrawnSystemInfo) == 22);

// The record of a laid-out system.
DrawnSystemInfo MakeDrawnSystemInfo(const StaffSystemLayout& layout);
// The i-th distinct system the current report table drew (from 0); 0 past the last.
int16_t GetDrawnSystemNumber(int i);
// False, with the record zero-filled, when the current report table did not draw the system.
bool GetDrawnSystemInfo(int16_t system, DrawnSystemInfo& out);
