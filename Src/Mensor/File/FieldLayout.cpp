#include "Mensor/File/FieldLayout.h"

#include "Mensor/File/RecordTags.h"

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
