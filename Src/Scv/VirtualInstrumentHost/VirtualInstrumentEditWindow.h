#pragma once
// The editor of a plug-in the host holds (a slot's instrument or effect, an auxiliary effect): its parameters (the
// plug-in's input control ports) listed with their values, the chosen one set with a slider over its range, or all
// that a preset of the plug-in names at once; every change is heard at once. The window is titled with the
// plug-in's name and closes with its Close button.
#include "Platform/Win32/WinTypes.h"

#include <cstdint>

class Lv2InstrumentHost;

// The slider's positions over a parameter's range.
inline constexpr int kEditorSliderSteps = 1000;

// kind: kPluginInstrument, kPluginEffect or kPluginAux.
void RunPluginEditor(HWND owner, Lv2InstrumentHost& host, int16_t slot, int kind);
