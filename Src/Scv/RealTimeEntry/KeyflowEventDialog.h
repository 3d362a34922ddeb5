#pragma once
// The MIDI events of a real-time take (Click Options... > MIDI Events...): when a take of the click or the score
// played along starts (at once, with any MIDI event, or with one event such as a pedal pressed), and which event
// marks a beat when the beats are tapped. A Listen button takes an event from what the user plays.

#include "Platform/Win32/WinTypes.h"

struct KeyflowOptions;

// Edits the start and tap events of the options (the start event kind and the two patterns); true on OK.
bool RunKeyflowEventDialog(HWND owner, KeyflowOptions& options);
