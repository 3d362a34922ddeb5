#pragma once
// The kind of a shape or of a chosen type: whether the type is valid, its code (-1 when not), and the raw stored type
// of a shape whose type is not valid.

#include <cstdint>

struct SmartShapeTypeKey {
    bool valid = false;
    int32_t type = -1;
    int16_t rawType = 0;
};
