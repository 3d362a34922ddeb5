#pragma once
// Field layouts of one incident: which bytes form 16-bit and 32-bit values, for byte-order reversal and for
// writing incidents field by field.

#include <cstdint>
#include <utility>

// The codes of a layout, read in order over the incident's bytes.
enum FieldCode : int32_t {
    kFieldOwnRoutine = -1, // the record has a swap routine of its own
    kFieldEnd = 0,
    kFieldByte = 1,
    kFieldWord = 2,
    kFieldWordHighFirst = 3, // a 16-bit value stored high byte first: left as it is
    kFieldLong = 4,
    kFieldHexLong = 5, // a 32-bit value written in hexadecimal (entry layouts only)
    kFieldTwoBytes = 6,
    kFieldTenBytes = 7,
};

struct FIELDLAYOUT {
    int16_t count;
    int32_t kinds[12]; // FieldCode values
};

// Five 16-bit values: the layout of a Details incident that no rule of its tag changes.
const FIELDLAYOUT* DefaultDetailFieldLayout();

// The layout of incident `index` of a Details record of `tag` as a file of data version version1 (and release
// version2) stored it; a tag whose class manager is a Details manager answers through it.
const FIELDLAYOUT* GetDetailFieldLayout(int16_t tag, int16_t index, int32_t version1, int32_t version2);

// The layout of incident `index` of an Others record as a file of data version version1 and release version2 stored
// it; the tags whose records have their own swap routine (RecordTagTable.def) answer kFieldOwnRoutine.
const FIELDLAYOUT* GetOtherFieldLayout(int16_t tag, uint16_t cmper, int16_t index, int32_t version1, int32_t version2);

// Reverses the byte order of the 16-bit and 32-bit values of one incident of `size` bytes by the layout (and
// of its mask, when given, at the same offsets). False when the layout asks for the record's own routine.
bool SwapIncidentFields(const FIELDLAYOUT* layout, int size, unsigned char* bytes, unsigned char* mask);
// The bytes a field of the kind spans; 0 for the end and for a routine of its own.
int FieldWidth(int32_t code);

// The same for incidents first to last of a record (layoutOf(i): incident i's layout). An incident whose layout asks
// for the record's own routine ends the walk: its index, else -1.
template <typename LayoutOf>
int SwapIncidentsFields(unsigned char* bytes, unsigned char* masks, int size, int first, int last, LayoutOf layoutOf) {
    for (int i = first; i <= last; ++i)
        if (!SwapIncidentFields(layoutOf(i), size, bytes + size * i, masks ? masks + size * i : nullptr))
            return i;
    return -1;
}

// The fixed reversers of the records of library packets, in place: six 16-bit values; two 32-bit then two 16-bit
// values; five 16-bit values.
void SwapSixWords(void* record);
void SwapTwoLongsTwoWords(void* record);
void SwapFiveWords(void* record);

// Reverses the byte order of the 16-bit value at p.
inline void SwapInt16(void* p) {
    auto* b = static_cast<unsigned char*>(p);
    std::swap(b[0], b[1]);
}
