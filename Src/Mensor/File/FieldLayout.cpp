#include "Mensor/File/FieldLayout.h"

const FIELDLAYOUT* GetDetailFieldLayout(int16_t, int16_t, int32_t, int32_t) {
    static const FIELDLAYOUT fiveWords = {5, {2, 2, 2, 2, 2}};
    return &fiveWords;
}
