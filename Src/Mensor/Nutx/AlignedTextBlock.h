#pragma once
// A formatted text block placed at an anchor point by a horizontal and a vertical alignment of its bounds: how
// page texts, staff names and measure texts are laid out and drawn at a page point.

#include "Mensor/Nutx/FormattedTextBlock.h"

namespace TextAlign {
inline constexpr int32_t LeftOrTop = 0;
inline constexpr int32_t RightOrBottom = 1;
inline constexpr int32_t Center = 2;
} // namespace TextAlign

class ALIGNED_TEXT_BLOCK : public FORMATTED_TEXT_BLOCK {
public:
    int InsertText(int from, int to, const TEXTSTYLE_LISTELEM* style, const char* text8, const WCHAR* textW, int wide,
                   int parse) override;
    bool SetTextKeepFormat(const WCHAR* text) override;
    bool LoadTextBlock(uint16_t id, uint32_t version) override;
    bool LoadTextBlockCurrent(uint16_t id) override;
    // Reloads the block's own id, then places it at the anchor.
    virtual bool LoadAndPlace(int32_t x, int32_t y, int32_t horizontal, int32_t vertical);

    void SetAnchor(int32_t x, int32_t y, int32_t horizontal, int32_t vertical);
    void Place();
    RECT AlignmentOffset(const RECT& r) const;
    void MoveAnchor(POINT point);
    bool IsEqual(const ALIGNED_TEXT_BLOCK& other) const;

    int32_t anchorX = 0, anchorY = 0;
    int32_t horizontalAlignment = TextAlign::LeftOrTop;
    int32_t verticalAlignment = TextAlign::LeftOrTop;
};
