#pragma once
// The kind of a smart shape or of a chosen type: whether the type is valid, its code (-1 when not), and the raw
// stored type of a shape whose type is not valid. Every smart-shape report carries one, and the smart-shape tool
// makes one from its type choice.

#include "Mensor/Graf/Drvr/Layout/SmartShapes/SmartShapeRecords.h"

#include <cstdint>

struct SmartShapeTypeKey {
    bool valid = false;
    int32_t type = -1;
    int16_t rawType = 0;
    bool operator==(const SmartShapeTypeKey&) const = default;
};

// The key of a stored shape.
inline SmartShapeTypeKey GetSmartShapeTypeKey(const SmartShapeRecord& shape) {
    if (shape.flags & SmartShapeFlag::TypeValid)
        return SmartShapeTypeKey{true, shape.shapeType, 0};
    return SmartShapeTypeKey{false, -1, shape.shapeType};
}
