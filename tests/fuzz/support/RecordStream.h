#pragma once
// The record sections of a score file as the file reader takes them, for the harnesses of the record stores:
// whole records in the section form, runs of 16-byte file records, the data versions a file can carry, and a
// fingerprint of a document's records to show that reading into one document leaves another unchanged.

#include "FuzzDocuments.h"

#include "Mensor/File/Stores/DetailTransfer.h"
#include "Mensor/File/Stores/OtherBlocks.h"

#include <cstdint>

// One record of an Others or Details section (the key words, int32 data length, the incidents, int32 mask
// length (the data length or 0), the masks), key words left in the file's byte order; false at the end of the
// input or for a length that the record cannot have, which ends the section.
bool ReadOtherRecord(InputBytes& in, bool swapped, OtherRec& block);
bool ReadDetailRecord(InputBytes& in, bool swapped, DetailRec& record);

// A count byte, then that many 16-byte records; the number read.
int ReadOtherFileRecords(InputBytes& in, OtherRecPre2007* out, int max);
int ReadDetailFileRecords(InputBytes& in, DetailRecPre2007* out, int max);

// The data version selected by the low bits of v: the current layout, or one of the older ones whose records
// the stores convert or swap differently.
int32_t DataVersionOf(uint8_t v);

// The records of the current document as the writers walk them, hashed.
uint64_t RecordsFingerprint();
