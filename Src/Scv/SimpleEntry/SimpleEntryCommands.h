#pragma once
// The Simple Entry command runner: a command of a key, a menu item or a context menu goes to the first of the caret,
// the navigation, the selection edit, the dialogs, the note and rest switch and the palette pick that takes it.

#include <cstdint>

// Commands the tool procedure itself names.
inline constexpr int32_t kSimpleSelectAllCommand = 10060;
inline constexpr int32_t kSimpleEscapeCommand = 10061;
inline constexpr int32_t kSimpleNoteRestCommand = 10044, kSimpleNoteRestPickCommand = 10045;
inline constexpr int32_t kSimpleRaiseCommand = 10046;
inline constexpr int32_t kSimpleRepeatCommand = 13056;
// The state records of the document: before the next edit and after the last one.
inline constexpr uint16_t kSimpleStateBefore = 0, kSimpleStateAfter = 1;

// Runs the command; whether one of the steps took it.
bool RunSimpleCommand(int32_t command);
// Note and rest swapped on the palette (with a duration chosen and without the eraser), the caret drawn again.
void SwapSimpleNoteRest();
