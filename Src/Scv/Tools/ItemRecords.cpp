#include "Scv/Tools/ItemRecords.h"

#include "Mensor/Graf/Output/GState.h"
#include "Platform/Win32/GlobalResets.h"
#include "Scv/Tools/SelectionHandleDrawing.h"

#include <cstdlib>

namespace {

int32_t nudgeStep = 1;
const GlobalReset nudgeStepReset([] { nudgeStep = 1; });

// Half an MVPU in 1/64 MVPU: a nudge moves at least one MVPU.
constexpr int32_t kHalfMVPU = 32;
constexpr int32_t kOneMVPU = 64;

} // namespace

int32_t GetNudgeStep() {
    return nudgeStep;
}

void SetNudgeStep(int32_t pixels) {
    nudgeStep = pixels;
}

NudgeOffset ComputeNudgeOffset(int32_t key) {
    NudgeOffset o;
    o.key = key;
    o.deviceDX = NudgeDX(key);
    o.deviceDY = NudgeDY(key);
    const GState& g = GetGState();
    o.subDX = g.DeviceToHiResX(o.deviceDX);
    o.subDY = -g.DeviceToHiResY(o.deviceDY);
    if (o.deviceDX != 0 && std::abs(o.subDX) < kHalfMVPU) {
        o.subDX = o.deviceDX < 0 ? -kOneMVPU : kOneMVPU;
        o.deviceDX = g.HiResToDeviceX(o.subDX);
    }
    if (o.deviceDY != 0 && std::abs(o.subDY) < kHalfMVPU) {
        o.subDY = o.deviceDY < 0 ? kOneMVPU : -kOneMVPU;
        o.deviceDY = -g.HiResToDeviceY(o.subDY);
    }
    return o;
}
