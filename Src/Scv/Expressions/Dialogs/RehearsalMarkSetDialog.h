#pragma once
// The dialog that fixes the sequence value of one rehearsal mark: automatic (the value the sequence gives it) or a
// value typed, or stepped with the spin control, in the marking's sequence style (letters, numbers...).

#include "Platform/Win32/WinTypes.h"

#include <cstdint>

namespace RehearsalMarkDialogId {
inline constexpr WORD kDialog = 50496;
inline constexpr int kAutomatic = 50467, kValue = 50468, kSetValue = 50469, kSpin = 50470;
// The field holds at most this many characters.
inline constexpr int kValueLimit = 5;
} // namespace RehearsalMarkDialogId

class RehearsalMarkSetDialog {
public:
    // chosen: 0 automatic, else the fixed sequence value; automatic: what the sequence gives the mark.
    RehearsalMarkSetDialog(int16_t chosen, int16_t automatic, HWND parent)
        : chosenValue(chosen), automaticValue(automatic), parent(parent) {}
    // Runs modally; true for OK, the chosen value then set (0 when automatic is checked).
    bool DoModal();

    int16_t chosenValue = 0;
    int16_t automaticValue = 0;
    // Every text of the dialog is in this style.
    int32_t sequenceStyle = 1;
    HWND parent = nullptr;
};

// The text of a value in the style and the value a text reads as (what the sequence parser gives for any text).
void FormatRehearsalValue(int32_t style, int32_t value, char16_t* out, int size);
int16_t ParseRehearsalValue(int32_t style, const char16_t* text);
