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

namespace {
void SwapInt32(void* p) {
    auto* b = static_cast<unsigned char*>(p);
    std::swap(b[0], b[3]);
    std::swap(b[1], b[2]);
}
} // namespace

bool SwapIncidentFields(const FIELDLAYOUT* layout, int size, unsigned char* bytes, unsigned char* mask) {
    if (!layout)
        return true;
    int offset = 0;
    for (int k = 0; k < layout->count && k < 12; ++k) {
        int32_t code = layout->kinds[k];
        if (code == -1)
            return false;
        int width = code == 1 ? 1 : code == 2 ? 2 : code == 4 ? 4 : code == 6 ? 2 : code == 7 ? 10 : 0;
        if (width == 0 || offset + width > size)
            break;
        if (code == 2 || code == 4) {
            auto swap = code == 2 ? SwapInt16 : SwapInt32;
            swap(bytes + offset);
            if (mask)
                swap(mask + offset);
        }
        offset += width;
    }
    return true;
}
