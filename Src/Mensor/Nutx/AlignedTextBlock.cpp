/*
 * Keeps a text block positioned so that a chosen edge or the center of its bounds falls on an
 * anchor point. SetAnchor just stores the anchor and alignments; Place turns them into the block's
 * origin. Operations that change the text let the base class do the work first and then call
 * Place, because the new bounds decide the new origin.
 */
#include "Mensor/Nutx/AlignedTextBlock.h"

void ALIGNED_TEXT_BLOCK::SetAnchor(int32_t x, int32_t y, int32_t horizontal, int32_t vertical) {
    anchorX = x, anchorY = y;
    horizontalAlignment = horizontal, verticalAlignment = vertical;
}

// Shifts the rectangle so that its reference edge or center lies at 0. With left 10, right 50 and
// Center, the reference is 30 and the result runs from -20 to 20. An unknown alignment shifts
// nothing.
RECT ALIGNED_TEXT_BLOCK::AlignmentOffset(const RECT& r) const {
    auto reference = [](int32_t alignment, int32_t low, int32_t high) {
        switch (alignment) {
        case TextAlign::LeftOrTop:
            return low;
        case TextAlign::RightOrBottom:
            return high;
        case TextAlign::Center:
            return (low + high) / 2;
        default:
            return 0;
        }
    };
    const int32_t dx = reference(horizontalAlignment, r.left, r.right);
    const int32_t dy = reference(verticalAlignment, r.top, r.bottom);
    return RECT{r.left - dx, r.top - dy, r.right - dx, r.bottom - dy};
}

// Starts from the anchor each time, so repeated calls do not add up. An anchor at 100 with a
// shifted left edge of -20 gives origin 80.
void ALIGNED_TEXT_BLOCK::Place() {
    originX = anchorX, originY = anchorY;
    if (AlignmentApplies()) {
        const RECT r = AlignmentOffset(bounds);
        originX += r.left;
        originY += r.top;
    }
}

void ALIGNED_TEXT_BLOCK::MoveAnchor(POINT point) {
    // The distance is measured from the old anchor, so this must come before the anchor is
    // overwritten.
    MoveBy(point.x - anchorX, point.y - anchorY);
    anchorX = point.x, anchorY = point.y;
}

bool ALIGNED_TEXT_BLOCK::IsEqual(const ALIGNED_TEXT_BLOCK& other) const {
    return FORMATTED_TEXT_BLOCK::IsEqual(other) && anchorX == other.anchorX && anchorY == other.anchorY &&
           horizontalAlignment == other.horizontalAlignment && verticalAlignment == other.verticalAlignment;
}

bool ALIGNED_TEXT_BLOCK::SetTextKeepFormat(const WCHAR* text) {
    const bool done = FORMATTED_TEXT_BLOCK::SetTextKeepFormat(text);
    if (done)
        Place();
    return done;
}

bool ALIGNED_TEXT_BLOCK::LoadTextBlock(uint16_t id, uint32_t version) {
    const bool done = FORMATTED_TEXT_BLOCK::LoadTextBlock(id, version);
    if (done)
        Place();
    return done;
}

bool ALIGNED_TEXT_BLOCK::LoadTextBlockCurrent(uint16_t id) {
    const bool done = FORMATTED_TEXT_BLOCK::LoadTextBlockCurrent(id);
    if (done)
        Place();
    return done;
}

bool ALIGNED_TEXT_BLOCK::LoadAndPlace(int32_t x, int32_t y, int32_t horizontal, int32_t vertical) {
    // A failed load returns before the anchor and alignments are touched.
    if (!FORMATTED_TEXT_BLOCK::LoadTextBlockCurrent(blockId))
        return false;
    SetAnchor(x, y, horizontal, vertical);
    Place();
    return true;
}

int ALIGNED_TEXT_BLOCK::InsertText(int from, int to, const TEXTSTYLE_LISTELEM* style, const char* text8,
                                   const WCHAR* textW, int wide, int parse) {
    // An automatic-width block whose lines align otherwise than the block moves every line on each edit.
    const int justification = GetJustification();
    redrawAllOnInsert = definition.width == 0 && horizontalAlignment >= TextAlign::LeftOrTop &&
                        horizontalAlignment <= TextAlign::Center &&
                        !((justification == 0 && horizontalAlignment == TextAlign::LeftOrTop) ||
                          (justification == 1 && horizontalAlignment == TextAlign::RightOrBottom) ||
                          (justification == 2 && horizontalAlignment == TextAlign::Center));
    const int inserted = FORMATTED_TEXT_BLOCK::InsertText(from, to, style, text8, textW, wide, parse);
    // The flag holds for the one base class call above and must not leak into later edits.
    redrawAllOnInsert = false;
    const int32_t oldX = originX, oldY = originY;
    Place();
    if ((originX != oldX || originY != oldY) && outlineState != 0) {
        const int32_t newX = originX, newY = originY;
        // The block is erased at its old origin, where it was last drawn, and only then drawn at
        // the new one.
        originX = oldX, originY = oldY;
        EraseBlock();
        originX = newX, originY = newY;
        DrawUnclipped();
    }
    return inserted;
}
