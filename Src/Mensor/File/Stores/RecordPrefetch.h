#pragma once
// Read-ahead for records about to be read in the current document: each asks the processor for the stored bytes
// and reads and changes nothing. Never inlined or analysed across calls: the compiler would drop a call that only
// prefetches as one without effect.

#include <cstdint>

#if defined(__clang__)
#define SCV_NO_IPA [[gnu::noinline, clang::optnone]]
#else
#define SCV_NO_IPA [[gnu::noipa]]
#endif

SCV_NO_IPA void PrefetchDetailRecord(int16_t tag, uint16_t c1, uint16_t c2);
// Where the record is kept, a step before its incidents can be asked for without waiting.
SCV_NO_IPA void PrefetchDetailRecordPlace(int16_t tag, uint16_t c1, uint16_t c2);
SCV_NO_IPA void PrefetchOtherRecord(int16_t tag, uint16_t cmper);
// The records of n cmpers of one tag; cmpers below 1 are passed over.
SCV_NO_IPA void PrefetchOtherRecords(int16_t tag, const int16_t* cmpers, int n);
// Where the records of n cmpers of one tag are kept, a step before their incidents can be asked for without
// waiting; cmpers below 1 are passed over.
SCV_NO_IPA void PrefetchOtherRecordPlaces(int16_t tag, const int16_t* cmpers, int n);
// The entries numbered first..last, a short run (as the entries of one frame are, numbered mostly in a row).
SCV_NO_IPA void PrefetchEntryRun(int32_t first, int32_t last);
