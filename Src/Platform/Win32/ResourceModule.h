#pragma once
// What a resource module offers: sorted tables of UTF-16 strings and of typed data blocks, built by the
// resource compiler. The resource library exports two C-linkage look-ups over its tables; the program's own
// string table is handed to the platform at start-up. No OS header here: the library includes it too.

#include <cstddef>
#include <cstdint>

struct ScvStringResource {
    uint32_t id;
    uint32_t length; // in UTF-16 units, without the NUL that follows the text
    const char16_t* text;
};
static_assert(sizeof(ScvStringResource) == 16);

struct ScvDataResource {
    uint32_t type; // the numeric resource type (10 = RCDATA)
    uint32_t id;
    uint32_t size; // in bytes
    uint32_t reserved;
    const unsigned char* data;
};
static_assert(sizeof(ScvDataResource) == 24);

// The exports of a resource library, looked up by these names.
using ScvFindStringResourceProc = const ScvStringResource* (*)(uint32_t id);
using ScvFindDataResourceProc = const ScvDataResource* (*)(uint32_t type, uint32_t id);
inline constexpr const char kScvFindStringResourceName[] = "ScvFindStringResource";
inline constexpr const char kScvFindDataResourceName[] = "ScvFindDataResource";

// Binary search of a table sorted by id; null when the id is missing.
inline const ScvStringResource* ScvFindStringIn(const ScvStringResource* table, size_t count, uint32_t id) {
    size_t lo = 0, hi = count;
    while (lo < hi) {
        size_t mid = lo + (hi - lo) / 2;
        if (table[mid].id == id)
            return &table[mid];
        if (table[mid].id < id)
            lo = mid + 1;
        else
            hi = mid;
    }
    return nullptr;
}

// Linear search: data tables hold a handful of entries.
inline const ScvDataResource* ScvFindDataIn(const ScvDataResource* table, size_t count, uint32_t type, uint32_t id) {
    for (size_t i = 0; i < count; ++i)
        if (table[i].type == type && table[i].id == id)
            return &table[i];
    return nullptr;
}
