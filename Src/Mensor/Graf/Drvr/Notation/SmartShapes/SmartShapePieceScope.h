#pragma once
// What every drawer of a smart-shape piece does around its drawing: the piece's scales become the drawing state's
// zoom and font scaling, and the zoom, drawing colour and pen are put back when the piece is done.

#include "Mensor/Output/GState.h"
#include "Mensor/Output/PenStyle.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>

class SmartShape;

// The display-colour category of smart shapes.
inline constexpr int32_t kSmartShapeColorCategory = 12;

class SmartShapePieceScope {
public:
    // With applyScale false the scales are left to the caller (ApplyScale).
    SmartShapePieceScope(float scaleX, float scaleY, bool applyScale = true);
    ~SmartShapePieceScope();
    SmartShapePieceScope(const SmartShapePieceScope&) = delete;
    SmartShapePieceScope& operator=(const SmartShapePieceScope&) = delete;

    void ApplyScale();
    // The smart-shape display colour, lighter for a hidden shape; the alternate colour when the current part shows
    // the shape with values of its own.
    static void SetShapeColor(const SmartShape& shape);
    // Whether the shape is hidden from printed output (flags2 bit 0).
    static bool IsHidden(const SmartShape& shape);

private:
    float scaleX, scaleY;
    ZoomRecord zoom;
    COLORREF color;
    PenStyle pen;
};
