#pragma once
// Record tags: the numeric tags of the database and the two-character tags of older files, clip files and
// plug-ins, with the lookups both ways. Every property of a tag comes from one table, RecordTagTable.def.

#include "Mensor/File/Undo/UndoSummaryFlags.h"

#include <cstdint>

// 0 means no tag everywhere.
constexpr int16_t kNoTag = 0;
constexpr int16_t kFirstOtherTag = 1;
constexpr int16_t kLastOtherTag = 324;
constexpr int16_t kFirstDetailTag = 1001;
constexpr int16_t kLastDetailTag = 1110;
constexpr int16_t kFirstTextTag = 2001;
constexpr int16_t kLastTextTag = 2009;
constexpr int kOtherTagCount = kLastOtherTag - kFirstOtherTag + 1;
constexpr int kDetailTagCount = kLastDetailTag - kFirstDetailTag + 1;
constexpr int kTextTagCount = kLastTextTag - kFirstTextTag + 1;
// The tag lists of a document index Details and text tags from these: element k holds tag base + k.
constexpr int16_t kDetailTagBase = kFirstDetailTag - 1;
constexpr int16_t kTextTagBase = kFirstTextTag - 1;

// Bytes of one incident: six 16-bit words for Others records, five for Details records.
constexpr int kOtherInciSize = 12;
constexpr int kDetailInciSize = 10;
constexpr int kOtherInciWords = kOtherInciSize / 2;
constexpr int kDetailInciWords = kDetailInciSize / 2;
// Bytes of one Others or Details record of older files: its key words and one incident.
constexpr int kFileRecordSize = 16;

// The cmper under which the document option blocks (Others tags 15-113) are kept.
constexpr uint16_t kOptionBlockCmper = 0xFFFE;

// The tags by name: OtherTag::MeasureSpec, DetailTag::ArticAssign, TextTag::Block.
namespace OtherTag {
#define SCV_OTHER_TAG(tag, first, second, name, ...) inline constexpr int16_t name = tag;
#include "Mensor/File/Stores/RecordTagTable.def"
#undef SCV_OTHER_TAG
} // namespace OtherTag

namespace DetailTag {
#define SCV_DETAIL_TAG(tag, first, second, name, ...) inline constexpr int16_t name = tag;
#include "Mensor/File/Stores/RecordTagTable.def"
#undef SCV_DETAIL_TAG
} // namespace DetailTag

namespace TextTag {
#define SCV_TEXT_TAG(tag, name, ...) inline constexpr int16_t name = tag;
#include "Mensor/File/Stores/RecordTagTable.def"
#undef SCV_TEXT_TAG
} // namespace TextTag

// Storage class of a tag's records in a document (fixed when the document's manager for the tag is created).
enum RecordSharing : int32_t {
    kSharingShared = 1,
    kSharingUnshared = 2,
    kSharingPartial = 3,
    kSharingMeasureSpec = 4,
};

enum class TagFile : uint8_t { Saved, Scratch };
enum class TagUndo : uint8_t { Recorded, Unrecorded };
enum class TagSummary : uint8_t { None, ByKind, Always, AtOptionCmper };
enum class FieldLayoutKind : uint8_t { Words, OwnRoutine };

// One line of the table (RecordTagTable.def explains the columns).
struct RecordTagRow {
    int16_t tag;
    int16_t oldTag;
    const char* name;
    RecordSharing sharing;
    TagFile file;
    TagUndo undo;
    TagSummary summary;
    UndoSummaryFlag flag;
    FieldLayoutKind layout;
};

// The conversion version of texts that a document being converted always holds as 8-bit text.
constexpr uint32_t kAlwaysConvertedText = 0xFFFFFFFF;

struct TextTagRow {
    int16_t tag;
    const char* name;
    TagSummary summary;
    UndoSummaryFlag flag;
    uint32_t conversionVersion;
};

extern const RecordTagRow kOtherTagRows[kOtherTagCount];
extern const RecordTagRow kDetailTagRows[kDetailTagCount];
extern const TextTagRow kTextTagRows[kTextTagCount];

// The line of a tag; null for a tag outside the table.
inline const RecordTagRow* FindOtherTagRow(int tag) {
    return tag >= kFirstOtherTag && tag <= kLastOtherTag ? &kOtherTagRows[tag - kFirstOtherTag] : nullptr;
}
// Whether the tag's records are kept in the measure-record list (records of their own sizes, not whole incidents);
// from the table, so that it holds before the document has a store for the tag.
inline bool IsMeasureSpecTag(int tag) {
    const RecordTagRow* row = FindOtherTagRow(tag);
    return row && row->sharing == kSharingMeasureSpec;
}
inline const RecordTagRow* FindDetailTagRow(int tag) {
    return tag >= kFirstDetailTag && tag <= kLastDetailTag ? &kDetailTagRows[tag - kFirstDetailTag] : nullptr;
}
inline const TextTagRow* FindTextTagRow(int tag) {
    return tag >= kFirstTextTag && tag <= kLastTextTag ? &kTextTagRows[tag - kFirstTextTag] : nullptr;
}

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
    const RecordTagRow* row = FindOtherTagRow(tag);
    return row && row->file == TagFile::Scratch;
}
inline bool IsScratchDetailTag(int tag) {
    const RecordTagRow* row = FindDetailTagRow(tag);
    return row && row->file == TagFile::Scratch;
}
// Tags whose changes the undo recorder skips: the scratch tags but the kept file header.
inline bool IsUnrecordedOtherTag(int tag) {
    const RecordTagRow* row = FindOtherTagRow(tag);
    return row && row->undo == TagUndo::Unrecorded;
}
inline bool IsUnrecordedDetailTag(int tag) {
    const RecordTagRow* row = FindDetailTagRow(tag);
    return row && row->undo == TagUndo::Unrecorded;
}

bool BuildDetailTagTables();
bool BuildOtherTagTables();

int16_t OldToNewDetailTag(int16_t oldTag);
int16_t OldToNewOtherTag(int16_t oldTag);
int16_t NewDetailTagToOld(int16_t newTag);
int16_t NewOtherTagToOld(int16_t newTag);
// The text tags' two-character tags ("ve" verse ... "rp" repeat); 0 for a tag that has none.
int16_t OldTextTagToNew(int16_t oldTag);
int16_t NewTextTagToOld(int16_t newTag);
int16_t GetOldDetailTagAt(uint16_t index);
int16_t GetOldOtherTagAt(uint16_t index);
int16_t GetOldDetailTagCount();
int16_t GetOldOtherTagCount();
int16_t FindOldDetailTagIndex(int16_t oldTag);
int16_t FindOldOtherTagIndex(int16_t oldTag);

// 16-byte Details record of older files: int16 cmper1, int16 cmper2, int16 old tag, one 10-byte incident.
struct DetailRecPre2007 {
    int16_t cmper1;
    int16_t cmper2;
    int16_t tag;
    int16_t inci[kDetailInciWords];
};
static_assert(sizeof(DetailRecPre2007) == kFileRecordSize);
// The bytes before the incident: cmper1, cmper2 and tag.
constexpr int kDetailFileKeySize = kFileRecordSize - kDetailInciSize;

// Brings a record of the other byte order into host order and translates its tag (0: unknown, left as is).
// Consecutive records of one key are numbered as the incidents of one record.
void SwapOlderDetailRecord(DetailRecPre2007& record, int32_t version1, int32_t version2);

// Test hook: forgets the key of the last record that SwapOlderDetailRecord saw.
void ResetDetailSwapMemory();
