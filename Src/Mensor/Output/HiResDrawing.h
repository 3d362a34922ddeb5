#pragma once
// Drawing at whole page points: lines from MVPU or 1/64-MVPU coordinates, characters placed and measured in 1/64
// MVPU (the units of font annotations), the current font from its parts, and the drawing state's scale set or put
// back to one device unit per MVPU.

#include "Mensor/Output/PenStyle.h"

#include <cstdint>

// A line of the current context between two page points in whole MVPU.
void DrawLineMvpu(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// A line of the current context between two page points in 1/64 MVPU.
void DrawLineHiRes(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// Draws a character of the current font at a point in 1/64 MVPU; its advance in 1/64 MVPU, rounded half away
// from zero.
int32_t DrawCharHiRes(int32_t character, int32_t x, int32_t y, int32_t extra = 0);
// The advance width of a character of the current font in 1/64 MVPU, rounded half away from zero.
int32_t GetCharWidthHiRes(int32_t character);
// The current font from its number, size and style word.
void SetFontFromParts(int16_t font, int16_t size, uint16_t style);
// The uniform zoom (unless zero, or unchanged and not forced) and the font scaling, both in percent.
void SetZoomAndFontScale(float zoom, bool force);
// One device unit per MVPU, fonts at their own size, the origin and page height at 0.
void ResetDrawingScale();
// Copies a pen record: its four 32-bit and seven 16-bit fields.
void CopyPenRecord(PenStyle& to, const PenStyle& from);
