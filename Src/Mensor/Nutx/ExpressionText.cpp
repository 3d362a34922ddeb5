/*
 * Places an expression's text block so that its first baseline lies at a given y and its left
 * edge, middle or right edge at a given x. ExpressionTextBox only computes the unscaled rectangle,
 * while DrawExpressionText repeats that placement, calls the registered enclosure drawer first and
 * then draws the block. Both turn away an expression without a text block before reading it.
 */
#include "ExpressionText.h"

#include "Mensor/Util/Rounding.h"
#include "Platform/Win32/Checks.h"
#include "Platform/Win32/GlobalResets.h"

namespace {

ExpressionEnclosureDrawer enclosureDrawer = nullptr;
const GlobalReset drawerReset([] { enclosureDrawer = nullptr; }, ResetRound::Clear);

constexpr float kUnscaled = 100;

} // namespace

ExpressionEnclosureDrawer SetExpressionEnclosureDrawer(ExpressionEnclosureDrawer drawer) {
    const ExpressionEnclosureDrawer previous = enclosureDrawer;
    enclosureDrawer = drawer;
    return previous;
}

RECT ExpressionTextBox(const ExpressionTextSource& expression, int32_t x, int32_t y, int alignment) {
    if (!SCV_CHECK(expression.text != nullptr))
        return RECT{x, y, x, y};
    ALIGNED_TEXT_BLOCK& block = *expression.text;
    const int32_t width = block.bounds.right - block.bounds.left;
    // The halved width is truncated: a block 101 wide centred on 300 runs from 250 to 351.
    if (alignment == ExpressionAlignment::Centre)
        x -= width / 2;
    else if (alignment == ExpressionAlignment::Right)
        x -= width;
    const int32_t baseline = block.FirstBaseline() - block.originY;
    return RECT{x, y - baseline + block.bounds.top, x + width, y - baseline + block.bounds.bottom};
}

int32_t DrawExpressionText(const ExpressionTextSource& expression, int32_t x, int32_t y, int alignment, bool scale,
                           RECT* enclosureBounds, const float* scaling) {
    if (!SCV_CHECK(expression.text != nullptr))
        return x;
    ALIGNED_TEXT_BLOCK& block = *expression.text;
    const bool enclosed = expression.flags & ExpressionTextFlag::HasEnclosure;
    const float percent = scale && scaling ? *scaling : kUnscaled;
    const bool scaled = percent != kUnscaled;
    const int32_t blockWidth = block.bounds.right - block.bounds.left;
    int32_t width = 0;
    // Left-aligned text without an enclosure keeps width 0, since nothing below reads it; the
    // returned x uses blockWidth instead.
    if (enclosed || alignment != ExpressionAlignment::Left)
        width = scaled ? RoundToInt(static_cast<long double>(blockWidth) * percent / 100) : blockWidth;
    if (alignment == ExpressionAlignment::Centre)
        x -= width / 2;
    else if (alignment == ExpressionAlignment::Right)
        x -= width;
    // The baseline's offset from the block's origin: the block is drawn with its baseline at y.
    const int32_t baseline = block.FirstBaseline() - block.originY;
    // Without a registered drawer only the enclosure is left out; the text is still drawn and
    // enclosureBounds stays untouched here.
    if (enclosed && SCV_CHECK(enclosureDrawer != nullptr)) {
        const int32_t height = block.bounds.top - block.bounds.bottom;
        // Half the height lost to scaling comes off at top and bottom: height 200 at 50 percent
        // gives inset 50, so the box is 100 high about the same middle.
        const int32_t inset =
            scaled ? RoundToInt((height - RoundToInt(static_cast<long double>(percent) / 100 * height)) * 0.5L) : 0;
        const RECT box{x, y - baseline + block.bounds.top - inset, x + width,
                       y - baseline + block.bounds.bottom + inset};
        enclosureDrawer(expression.enclosure, box, baseline, enclosureBounds);
    }
    block.Draw(false, nullptr, x - block.originX, y - baseline - block.originY);
    return x + blockWidth;
}
