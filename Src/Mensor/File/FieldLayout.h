#pragma once
// Field layouts of one incident: which bytes form 16-bit and 32-bit values, for byte-order reversal and for
// writing incidents field by field.

#include <cstdint>

// The codes of a layout, read in order over the incident's bytes.
enum FieldCode : int32_t {
    kFieldOwnRoutine = -1, // the record has a swap routine of its own
    kFieldEnd = 0,
    kFieldByte = 1,
    kFieldWord = 2,
    kFieldLong = 4,
    kFieldTwoBytes = 6,
    kFieldTenBytes = 7,
};

struct FIELDLAYOUT {
    int16_t count;
    int32_t kinds[12]; // FieldCode values
};

// The layout of incident `index` of a Details record of `tag` as a file of the given versions stored it.
// Until the per-tag tables exist every Details incident is five 16-bit values.
const FIELDLAYOUT* GetDetailFieldLayout(int16_t tag, int16_t index, int32_t version1, int32_t version2);

// The layout of incident `index` of an Others record. Until the per-tag tables exist every Others incident
// is six 16-bit values, except those of the tags whose records have their own swap routine (RecordTagTable.def).
const FIELDLAYOUT* GetOtherFieldLayout(int16_t tag, uint16_t cmper, int16_t index, int32_t version1, int32_t version2);
