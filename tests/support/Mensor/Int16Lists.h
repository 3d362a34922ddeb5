#pragma once
// Lists of 16-bit values (staff numbers, list entries) written out in tests, and read back.

#include "Mensor/Util/ScvList.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

inline SCVLIST<int16_t> Int16List(std::initializer_list<int16_t> values) {
    SCVLIST<int16_t> list;
    for (int16_t value : values)
        list.Append(value);
    return list;
}

inline std::vector<int16_t> ToVector(const SCVLIST<int16_t>& list) {
    std::vector<int16_t> out;
    for (int i = 0; i < list.GetSize(); ++i)
        out.push_back(list[i]);
    return out;
}
