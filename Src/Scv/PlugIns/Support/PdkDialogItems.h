#pragma once
// Items of a plug-in's dialog through the host's item calls: a button's check (kind 1 a check box, 2 a radio
// button) and whether the item is enabled.

#include "Platform/Win32/WinTypes.h"

#include <cstdint>

namespace pdk {

inline constexpr int16_t kCheckBoxItem = 1;
inline constexpr int16_t kRadioItem = 2;

bool IsItemOn(HWND dialog, int32_t item, uint32_t version, int16_t kind = kCheckBoxItem);
void SetItemOn(HWND dialog, int32_t item, bool on, uint32_t version, int16_t kind = kCheckBoxItem);
void EnableItem(HWND dialog, int32_t item, bool on, uint32_t version);

} // namespace pdk
