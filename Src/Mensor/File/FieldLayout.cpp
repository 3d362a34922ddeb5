#include "Mensor/File/FieldLayout.h"

const FIELDLAYOUT* GetDetailFieldLayout(int16_t, int16_t, int32_t, int32_t) {
    static const FIELDLAYOUT fiveWords = {5, {2, 2, 2, 2, 2}};
    return &fiveWords;
}

const FIELDLAYOUT* GetOtherFieldLayout(int16_t tag, uint16_t, int16_t, int32_t, int32_t) {
    static const FIELDLAYOUT sixWords = {6, {2, 2, 2, 2, 2, 2}};
    static const FIELDLAYOUT ownRoutine = {1, {-1}};
    return tag == 164 ? &ownRoutine : &sixWords;
}
