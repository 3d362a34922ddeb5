#pragma once
// The 16-byte Others and Details records of older files (record chunks of score files and the block format):
// each is appended as the next incident of its key in the score, its two-character tag turned into the numeric one.

#include <cstdint>

// What Store answers for a record whose tag word is 0: the record is damaged and skipped.
constexpr int kOlderRecordUntagged = 1;

class OlderRecordStorer {
public:
    // stopAtEnd: the block format ends a section at its end record; what follows it is read, not stored.
    OlderRecordStorer(bool details, bool swap, uint32_t version, bool stopAtEnd);
    // 0, kOlderRecordUntagged, or MensorError::RecordRefused when the record's store refuses it or there is none.
    int Store(const uint8_t* record);

private:
    int StoreOther(const uint8_t* record);
    int StoreDetail(const uint8_t* record);

    bool details;
    bool swap;
    uint32_t version;
    bool stopAtEnd;
    bool ended = false;
};
