#pragma once
// Tinting part of a drawn bitmap: its colours multiplied by a colour, so white takes the colour and black stays
// black (a highlight under drawn notation).

#include "Platform/Gdi/GdiDevice.h"

// The rectangle's right and bottom are excluded; the colour is 0x00BBGGRR. Nothing on a context without a surface.
void TintRect(GdiDC& dc, int left, int top, int right, int bottom, COLORREF color);
