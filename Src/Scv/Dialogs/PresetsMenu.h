#pragma once
// The presets menu of the playback dialogs (the marking's tempo, the swing): the value of each of its commands.

#include "Mensor/Util/CommandIds.h"
#include "Platform/Win32/WinTypes.h"

// The value (EDUs) of a command of the presets menu: 768, 1024, 1280 or 1536; -1 for any other command.
constexpr int PresetsMenuValue(UINT command) {
    switch (command) {
    case kCmdPresets768:
        return 768;
    case kCmdPresets1024:
        return 1024;
    case kCmdPresets1280:
        return 1280;
    case kCmdPresets1536:
        return 1536;
    default:
        return -1;
    }
}
