#pragma once
// The paper sizes that the page size dialogs offer, as the page records hold a size (MVPU, portrait: the width the
// smaller), followed by an entry for a size of its own.

#include "Platform/Win32/WinTypes.h"

#include <cstdint>

// The list of a combo box: every paper size, then the entry of string 7903.
void FillPageSizeCombo(HWND dialog, int id);
// The size of entry i (from 0); false for the entry of a size of its own and beyond.
bool GetPageSizeEntry(int index, int32_t& height, int32_t& width);
// The entry of a size: the first whose width is the smaller and height the larger dimension, else the first the
// other way round (none here, as every entry is portrait), else the entry of a size of its own.
int MatchingPageSizeEntry(int32_t height, int32_t width);
