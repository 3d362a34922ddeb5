#pragma once
// Record tags: the numeric tags of the database and the two-character tags of older files, clip files and
// plug-ins, with the lookups both ways and the set of tags that live only in memory.

#include <cstdint>

constexpr int16_t kFirstOtherTag = 1;
constexpr int16_t kLastOtherTag = 324;
constexpr int16_t kFirstDetailTag = 1001;
constexpr int16_t kLastDetailTag = 1110;
constexpr int16_t kFirstTextTag = 2001;
constexpr int16_t kLastTextTag = 2009;

// Two-character tag: first character in the high byte.
constexpr int16_t MakeOldTag(char first, char second) {
    return static_cast<int16_t>((static_cast<uint8_t>(first) << 8) | static_cast<uint8_t>(second));
}

struct TAGPAIR {
    int16_t oldTag;
    int16_t newTag;
};
static_assert(sizeof(TAGPAIR) == 4);

// Tags never written to score files. Their changes mark no document changed.
inline bool IsScratchOtherTag(int tag) {
    return (tag >= 1 && tag <= 14) || tag == 157 || tag == 287 || tag == 296 || tag == 320;
}
inline bool IsScratchDetailTag(int tag) {
    return tag >= 1001 && tag <= 1006;
}
// The undo recorder skips the scratch tags, except Others tag 157 (the kept file header).
inline bool IsUnrecordedOtherTag(int tag) {
    return IsScratchOtherTag(tag) && tag != 157;
}

bool BuildDetailTagTables();
bool BuildOtherTagTables();

int16_t OldDetailTagToNew(int16_t oldTag);
int16_t OldOtherTagToNew(int16_t oldTag);
int16_t NewDetailTagToOld(int16_t newTag);
int16_t NewOtherTagToOld(int16_t newTag);
int16_t GetOldDetailTagAt(uint16_t index);
int16_t GetOldOtherTagAt(uint16_t index);
int16_t GetOldDetailTagCount();
int16_t GetOldOtherTagCount();
int16_t FindOldDetailTagIndex(int16_t oldTag);
int16_t FindOldOtherTagIndex(int16_t oldTag);

// 16-byte Details record of older files: int16 cmper1, int16 cmper2, int16 old tag, one 10-byte incident.
struct OLDDETAILREC {
    int16_t cmper1;
    int16_t cmper2;
    int16_t tag;
    int16_t inci[5];
};
static_assert(sizeof(OLDDETAILREC) == 16);

// Brings a record of the other byte order into host order and translates its tag (0: unknown, left as is).
// Consecutive records of one key are numbered as the incidents of one record.
void ByteSwapDetailRec(OLDDETAILREC& record, int32_t version1, int32_t version2);

// Test hook: forgets the key of the last record that ByteSwapDetailRec saw.
void ResetDetailSwapMemory();
