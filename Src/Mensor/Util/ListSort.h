#pragma once
// A text with a number, the element of the lists that are sorted by their texts (or numbers) and keep the number of
// each text.

#include "Mensor/Util/ScvList.h"
#include "Mensor/Util/ScvString.h"

#include <cstdint>

struct LISTSORT {
    ScvString text;
    int32_t key = 0;
};

// Appends a copy of the text with its key: its index, or -1 when the list cannot grow.
inline int AppendListSort(SCVLIST<LISTSORT>& list, const ScvString& text, int32_t key) {
    return list.Append(LISTSORT{text, key});
}
