#pragma once
// The percussion input maps dialog (template 50515): one map choice per MIDI input port; OK stores the choices in
// the driver's settings file and rebuilds the echo's percussion translation, Cancel changes nothing.

#include "Platform/Mfc/WinUser.h"

inline constexpr WORD kPercussionInputMapsDialog = 50515;

void RunPercussionInputMapsDialog();
