#include "Scv/Edits/SpinWaitCursor.h"

#include "Mensor/File/Stores/ApplicationServices.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Platform/Mfc/WinUser.h"
#include "Platform/Win32/Cursors.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/UserInterface.h"

#include <optional>

namespace {

constexpr uint32_t kFrameTicks = 100;
constexpr int16_t kFrames = 4;

// The setting is read once for the life of the process.
std::optional<bool> animated;
uint32_t lastChange = 0;
const GlobalReset resetSpin([] {
    animated.reset();
    lastChange = 0;
});

} // namespace

int16_t SpinWaitCursor(int16_t state) {
    if (!animated)
        animated = Subsystem<ApplicationServices>().ReadSettingInt("Settings", "UseTruckCursor", 0) != 0;
    if (!*animated) {
        SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        return state;
    }
    const uint32_t now = GetTickCount();
    if (now - lastChange <= kFrameTicks)
        return state;
    lastChange = now;
    if (state < 0 || state >= kFrames)
        state = 0;
    // The four frames have no pictures of their own here: each shows the wait cursor.
    SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    return static_cast<int16_t>((state + 1) % kFrames);
}
