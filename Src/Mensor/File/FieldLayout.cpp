#include "Mensor/File/FieldLayout.h"

#include "Mensor/File/RecordTags.h"

#include <iterator>

const FIELDLAYOUT* GetDetailFieldLayout(int16_t, int16_t, int32_t, int32_t) {
    static const FIELDLAYOUT fiveWords = {5, {kFieldWord, kFieldWord, kFieldWord, kFieldWord, kFieldWord}};
    return &fiveWords;
}

const FIELDLAYOUT* GetOtherFieldLayout(int16_t tag, uint16_t, int16_t, int32_t, int32_t) {
    static const FIELDLAYOUT sixWords = {6, {kFieldWord, kFieldWord, kFieldWord, kFieldWord, kFieldWord, kFieldWord}};
    static const FIELDLAYOUT ownRoutine = {1, {kFieldOwnRoutine}};
    const RecordTagRow* row = FindOtherTagRow(tag);
    return row && row->layout == FieldLayoutKind::OwnRoutine ? &ownRoutine : &sixWords;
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
    for (int k = 0; k < layout->count && k < static_cast<int>(std::size(layout->kinds)); ++k) {
        int32_t code = layout->kinds[k];
        if (code == kFieldOwnRoutine)
            return false;
        int width = code == kFieldByte       ? 1
                    : code == kFieldWord     ? 2
                    : code == kFieldLong     ? 4
                    : code == kFieldTwoBytes ? 2
                    : code == kFieldTenBytes ? 10
                                             : 0;
        if (width == 0 || offset + width > size)
            break;
        if (code == kFieldWord || code == kFieldLong) {
            auto swap = code == kFieldWord ? SwapInt16 : SwapInt32;
            swap(bytes + offset);
            if (mask)
                swap(mask + offset);
        }
        offset += width;
    }
    return true;
}
