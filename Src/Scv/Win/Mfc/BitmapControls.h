#pragma once
// The self-drawn bitmap button (push button, check box or radio button with a monochrome bitmap and a short
// label) and the bitmap control (a static control showing a bitmap), configured by their window text:
// "-M name" (bitmap of the resource library), "-m name" (of the program), "-t label" (the rest of the text).

#include "Platform/Mfc/AfxWin.h"

#include <cstdint>
#include <string>

// State bits of a bitmap button.
namespace BitmapButtonState {
inline constexpr uint16_t Disabled = 0x01;
inline constexpr uint16_t Focused = 0x02;
inline constexpr uint16_t Pushed = 0x04;
inline constexpr uint16_t Held = 0x08;
inline constexpr uint16_t Outside = 0x10;
inline constexpr uint16_t Default = 0x20;
inline constexpr uint16_t Checked = 0x40;
inline constexpr uint16_t DoubleClicked = 0x80;
} // namespace BitmapButtonState

// What a window text configures.
struct BitmapControlText {
    std::string bitmapName; // empty: none; a name starting with a digit is a numeric id
    bool fromResourceLibrary = false;
    std::string label;      // without its '&'
    int mnemonicIndex = -1; // the label character that the '&' marked
};
BitmapControlText ParseBitmapControlText(const std::string& text);
// The character after the last '&' of a text, upper-cased; 0 when there is none.
int BitmapButtonMnemonic(const std::string& text);

int RegisterBitmapControlClasses(HINSTANCE instance);
void UnregisterBitmapControlClasses(HINSTANCE instance);
LRESULT BitmapButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT BitmapControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void SetBitmapButtonState(uint16_t bits, HWND window, bool on);
// The fields of a bitmap button's record, without repainting it; a window without one answers 0 and keeps nothing.
uint16_t BmpBtnGetState(HWND window);
void BmpBtnSetState(HWND window, uint16_t state);
int BmpBtnGetMnemonic(HWND window);
void BmpBtnSetMnemonic(HWND window, int mnemonic);
HFONT BmpBtnGetFont(HWND window);
void BmpBtnSetFont(HWND window, HFONT font);
HBITMAP BmpBtnGetBitmap(HWND window);
void BmpBtnSetBitmap(HWND window, HBITMAP bitmap);
void ClickBitmapButton(HWND window);
