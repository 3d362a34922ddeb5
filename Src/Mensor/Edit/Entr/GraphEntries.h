#pragma once
// Walks over the entries of a frame graph.

#include "Mensor/Edit/Entr/TGraf.h"

#include <span>

// The leading valid entries (up to the first entry that is not valid or the end marker), read from the list once.
inline std::span<TENTRY> ValidEntriesOf(TGRAF& graph) {
    TENTRY* first = graph.entries.GetPointer(0);
    int n = 0;
    for (int count = graph.GetEntryCount(); n < count && first[n].IsValid();)
        ++n;
    return {first, static_cast<size_t>(n)};
}

inline std::span<const TENTRY> ValidEntriesOf(const TGRAF& graph) {
    return ValidEntriesOf(const_cast<TGRAF&>(graph));
}
