#pragma once
// Others records longer than one incident run: the first run of 32767 incidents under the record's cmper, the
// following runs under the cmpers n x 5000 + 1000, n x 5000 + 1001, ... (16-bit arithmetic).

#include <cstdint>

// Bytes of one run.
constexpr int32_t kLongOtherRunBytes = 32767 * 12;

// The cmper of run k (0 the record's own cmper).
uint16_t LongOtherRunCmper(uint16_t cmper, int run);
// The bytes the record's runs hold.
int64_t LongOtherRecordSize(int16_t tag, uint16_t cmper);
// Reads up to count bytes (the rest of the buffer zero); the bytes the record holds, at most count.
int32_t LoadLongOtherRecord(int16_t tag, uint16_t cmper, void* buffer, int32_t count);
// Writes count bytes over the runs, in one undoable edit; runs after the last one written go.
void SaveLongOtherRecord(int16_t tag, uint16_t cmper, const void* data, int32_t count);
