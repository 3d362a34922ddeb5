#pragma once
// The tempo of the last tap of a tempo-recording take, offered for correction when the take ends: the last beat is
// timed against a tap that may never come, so its tempo is often off. Beats per minute with two decimals in the
// user's locale.

#include "Platform/Win32/WinTypes.h"

#include <cstdint>

class SVTapLastTempoDlg {
public:
    // Hundredths of beats per minute.
    void SetValue(int32_t hundredths) {
        value_ = hundredths;
        valueSet_ = true;
    }
    int32_t GetValue() const { return value_; }
    // True on OK, the value then read from the field (text that is not a number reads as 0).
    bool DoModal(HWND parent);

private:
    static int Proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* data);
    bool valueSet_ = false;
    int32_t value_ = 10000;
};
