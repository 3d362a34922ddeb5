#pragma once
// An up-down control of a dialog bound to an integer value between a minimum and a maximum.

#include "Platform/Mfc/WinUser.h"

#include <cstdint>

class USpinControl {
public:
    // HandleMessage results.
    static constexpr int kNotMine = 0;
    static constexpr int kChangeInRange = 1;
    static constexpr int kHandledNoChange = 2;
    static constexpr int kChangedByThumb = 3;

    virtual ~USpinControl() = default;
    virtual bool Step(int delta);
    virtual int Advance(int value, int delta);
    virtual int HandleMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, int unused);

    void Init(HWND dialog, int itemId, int minimum, int maximum, int value, void* userData);
    bool SetValue(int value);
    int GetValue() const { return value_; }
    int GetMinimum() const { return minimum_; }
    int GetMaximum() const { return maximum_; }
    void* GetUserData() const { return userData_; }

protected:
    int32_t itemId_ = 0;
    int32_t value_ = 0;
    int32_t minimum_ = 0;
    int32_t maximum_ = 0;
    HWND dialog_ = nullptr;
    void* userData_ = nullptr;
};

// Sets an up-down control's position.
void SetSpinPosition(HWND dialog, int itemId, int position);
