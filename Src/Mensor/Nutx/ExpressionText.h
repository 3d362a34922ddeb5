#pragma once
// An expression's text drawn at a point: left, centred or right on it, and inside its enclosure when it has one. The
// expression code hands over what the drawing reads of its record; the enclosure itself is drawn by the expressions,
// which register their drawer.

#include "Mensor/Nutx/AlignedTextBlock.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>

namespace ExpressionTextFlag {
inline constexpr uint16_t HasEnclosure = 0x0800;
} // namespace ExpressionTextFlag

namespace ExpressionAlignment {
inline constexpr int Left = 0;
inline constexpr int Centre = 1;
inline constexpr int Right = 2;
} // namespace ExpressionAlignment

// What the drawing reads of a text expression: its flags word, its enclosure description (the expression record's
// own, passed to the enclosure drawer as it is) and its laid-out text block.
struct ExpressionTextSource {
    uint16_t flags = 0;
    const void* enclosure = nullptr;
    ALIGNED_TEXT_BLOCK* text = nullptr;
};

// Draws the enclosure around the box (MVPU, y up) of a text whose baseline lies baselineOffset above the block's
// origin; the bounds it drew go to drawn when asked.
using ExpressionEnclosureDrawer = void (*)(const void* enclosure, const RECT& box, int32_t baselineOffset, RECT* drawn);
ExpressionEnclosureDrawer SetExpressionEnclosureDrawer(ExpressionEnclosureDrawer drawer);

// The box (MVPU, y up) of the text drawn with its baseline at y, aligned on x, unscaled: where its enclosure goes.
RECT ExpressionTextBox(const ExpressionTextSource& expression, int32_t x, int32_t y, int alignment);
// Draws the text with its baseline at y, aligned on x, in its enclosure when it has one; the x after the text.
// scaling: the percentage that applies when scale is set (100: unscaled); enclosureBounds takes what the enclosure
// drew.
int32_t DrawExpressionText(const ExpressionTextSource& expression, int32_t x, int32_t y, int alignment, bool scale,
                           RECT* enclosureBounds, const float* scaling);
