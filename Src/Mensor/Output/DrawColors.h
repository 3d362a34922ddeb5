#pragma once
// The current drawing colour, the display colours by category and the colour arithmetic. Colours are RGB with
// red in the low byte.

#include "Platform/Win32/WinTypes.h"

#include <cstdint>

inline constexpr COLORREF RGBColor(int r, int g, int b) {
    return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
inline constexpr int RedOf(COLORREF c) {
    return c & 0xFF;
}
inline constexpr int GreenOf(COLORREF c) {
    return (c >> 8) & 0xFF;
}
inline constexpr int BlueOf(COLORREF c) {
    return (c >> 16) & 0xFF;
}

inline constexpr COLORREF BlackColor = RGBColor(0, 0, 0);
inline constexpr COLORREF WhiteColor = RGBColor(255, 255, 255);
inline constexpr COLORREF LightGrayColor = RGBColor(192, 192, 192);

inline constexpr int32_t DisplayColorCount = 26;
inline constexpr int32_t AlternateColorCategory = 24;
inline constexpr int32_t NoColorCategory = 9999;
inline constexpr int16_t DefaultHiddenTextShade = 75;

COLORREF GetDrawColor();
void SetDrawColor(COLORREF color);
COLORREF GetDisplayColor(int32_t category, bool lighten, bool useAlternate, int16_t layer);
void SetDisplayColor(int32_t category, bool lighten, bool useAlternate, int16_t layer);
COLORREF GetDisplayColorAlways(int32_t category, bool lighten, bool useAlternate, int16_t layer);
void SetColorDisplay(bool on);
bool GetColorDisplay();
void SetDisplayColors(const COLORREF* colors, int32_t count);
void GetDisplayColors(COLORREF* colors, int32_t count);
void SetDisplayColorEntry(int32_t index, COLORREF color);
bool GetLayerColorsFlag();
void SetLayerColorsFlag(bool on);
void SetUseAlternateColor(bool on);
COLORREF LightenColor(COLORREF color, int16_t percent);
COLORREF BlendColor(int16_t percent, COLORREF from, COLORREF to);
COLORREF FadeTowardWhite(int16_t percent);
COLORREF ContrastColor(COLORREF color);
COLORREF GetKindColor(int32_t kind);
COLORREF GetHighlightColor();
COLORREF GetWindowTextColor();
COLORREF GetWindowColor();
// Items hidden from print are shown on screen lighter by a percentage, kept in the settings ("HiddenTextShade" of
// "Settings", 75 when missing) and read on first use: as stored; limited to 0-100 (the limited value kept); set
// limited, kept and written; written as it is.
int16_t GetHiddenShade();
int16_t GetHiddenShadeClamped();
void SetHiddenShade(int16_t shade);
void SaveHiddenShade();
// The drawing's shade: the limited one.
int16_t GetHiddenTextShade();
// Sets the shade for this run without writing it (tests).
void SetHiddenTextShade(int16_t shade);
// The layer the notation drawing is drawing (0-3).
void SetCurrentDrawingLayer(int16_t layer);
int16_t GetCurrentDrawingLayer();
// Puts colours, table and flags back as at start.
void ResetDrawColors();
// The screen/printer context notes a colour it set on the device itself.
void StoreDrawColor(COLORREF color);
