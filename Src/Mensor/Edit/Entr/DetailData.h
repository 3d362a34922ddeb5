#pragma once
// Blocks and strings longer than one incident, stored in consecutive 10-byte incidents of one detail record
// (tag, cmper1, cmper2) from a start incident on; the last incident is zero-padded.

#include "Mensor/Util/ScvString.h"
#include "Mensor/Util/ScvUString.h"

#include <cstdint>

constexpr int kDetailInciBytes = 10;

// Writes n bytes (zeros for a null block) and deletes the incidents after them; the incident after the last one
// written.
int SaveDetailData(int16_t tag, uint16_t c1, uint16_t c2, int16_t inci, const void* data, int32_t n);
// Fills the buffer (zeroed first) with up to n bytes; the bytes available, at most n; 0 when the record is missing.
int32_t LoadDetailData(int16_t tag, uint16_t c1, uint16_t c2, int16_t inci, void* buffer, int32_t n);

// Strings without their terminator: 8-bit as bytes, UTF-16 as little-endian code units. A null buffer only
// measures; the length in bytes (code units).
int32_t LoadDetailString(int16_t tag, uint16_t c1, uint16_t c2, int16_t inci, char* buffer, int32_t size);
int32_t LoadDetailWString(int16_t tag, uint16_t c1, uint16_t c2, int16_t inci, char16_t* buffer, int32_t size);
int SaveDetailString(int16_t tag, uint16_t c1, uint16_t c2, int16_t inci, const char* text);
int SaveDetailWString(int16_t tag, uint16_t c1, uint16_t c2, int16_t inci, const char16_t* text);
// Empty when the start incident is at or beyond the record's incident count.
ScvString LoadDetailScvString(int16_t tag, uint16_t c1, uint16_t c2, int16_t inci);
int SaveDetailScvString(int16_t tag, uint16_t c1, uint16_t c2, int16_t inci, const ScvString& text);
ScvUString LoadDetailScvUString(int16_t tag, uint16_t c1, uint16_t c2, int16_t inci);
int SaveDetailScvUString(int16_t tag, uint16_t c1, uint16_t c2, int16_t inci, const ScvUString& text);
