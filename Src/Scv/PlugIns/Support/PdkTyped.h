#pragma once
// Typed record functions over the record calls: one small function per operation and kind (tag, size, layout and
// key shape fixed, true when the host did it), the composite operations plug-ins need often (text blocks with their
// texts, staff-system records, staff lists, text repeats found or made by content) and small utilities.

#include "Scv/PlugIns/Support/PdkApi.h"
#include "Scv/PlugIns/Support/PdkRecords.h"
#include "Scv/PlugIns/Support/PdkString.h"

#include <cstdint>
#include <vector>

namespace pdk {

// The record generation the library is built for; it picks the layouts of some kinds.
inline constexpr int kTargetGeneration = 2004;

inline constexpr uint32_t kTextBlockTag = FourCC('S', 'O', 'T', 'X');
inline constexpr uint32_t kRawTextTag = FourCC('t', 'x', 'b', 'l');
inline constexpr uint32_t kStaffSystemTag = 0x4F025353;
inline constexpr uint32_t kMeasureSpecTag = FourCC('S', 'O', 'M', 'S');
inline constexpr int32_t kStaffSystemBytes = 24;
inline constexpr int32_t kTextBlockBytes = 26;
inline constexpr int32_t kMeasureSpecBytes = 26;
inline constexpr uint32_t kMeasureSpecVersion = 0x0A000000;
inline constexpr uint32_t kTextBlockVersion = 0x09000000;

// Generic forms: Others keys {cmper, inci}.
bool LoadOthers(uint32_t tag, int16_t cmper, int16_t inci, void* buffer, int32_t size,
                uint32_t version = kLibraryVersion);
bool SaveOthers(uint32_t tag, int16_t cmper, int16_t inci, const void* buffer, int32_t size,
                uint32_t version = kLibraryVersion);
// A create with -1 in a field lets the host choose it; the chosen key comes back.
bool CreateOthers(uint32_t tag, int16_t& cmper, int16_t& inci, const void* buffer, int32_t size,
                  uint32_t version = kLibraryVersion);
bool DeleteOthers(uint32_t tag, int16_t cmper, int16_t inci, uint32_t version = kLibraryVersion);
// The size of the record, 0 when it does not exist.
int32_t OthersSize(uint32_t tag, int16_t cmper, int16_t inci, uint32_t version = kLibraryVersion);

// The 26-byte measure record.
bool LoadMeasureSpec(int16_t measure, void* record);
bool SaveMeasureSpec(int16_t measure, const void* record);
// Sets bits of the measure record's flag word (byte 10); false when the measure does not load.
bool SetMeasureFlag(int16_t measure, uint16_t bits);

// The staff-system record in the layout of the library's generation (24 bytes).
bool LoadStaffSystemSpec(int16_t system, void* record);
bool SaveStaffSystemSpec(int16_t system, const void* record);

// The text of a text block (2004 layout: its raw text under "tx" and the block's text kind) in a process-wide
// buffer of 1000 bytes, caret commands stripped when asked; empty when the block or its text does not load.
const char* GetTextBlockText(int16_t block, bool strip, void* blockCopy = nullptr);
// Saves the raw text (created when its number is -1: the number comes back) under the tag.
bool SaveOrCreateRawText(int16_t& number, const char* text, uint32_t tag);
// Saves the text under the record's raw-text number (word 0), then the block (created when block is -1).
bool SaveTextBlock(int16_t& block, void* record, const char* text);
// Every caret command removed in place ('^' through ')' or the end), line ends turned into spaces.
void StripCaretCommands(char* text);

// Staff lists (four kinds of 12-byte incidents of six staves; list id = cmper).
inline constexpr uint32_t kStaffListScore = FourCC('o', 't', 'D', 'C');
inline constexpr uint32_t kStaffListParts = FourCC('o', 't', 'd', 'c');
inline constexpr uint32_t kStaffListScoreOff = FourCC('o', 't', 'I', 'O');
inline constexpr uint32_t kStaffListPartsOff = FourCC('o', 't', 'i', 'o');
inline constexpr uint32_t kStaffListName = FourCC('o', 's', 'D', 'c');
// Whether the staff is in the list; added or removed as asked.
bool StaffListOp(uint32_t tag, int16_t staff, int16_t list, bool add, bool remove);
// The first list of the top staff alone (in score and parts, no hidden lists), else a new one with the name; 0
// when it cannot be made.
int16_t FindOrCreateStaffList(const char* name);

// The text-repeat style with the text, font and three values, made when none matches; its id (0 on failure).
int16_t FindOrCreateTextRepeat(const char* text, int16_t font, int16_t size, int16_t efx, int16_t flag);

// Utilities.
int32_t GetMeasureDurationOr4096(int16_t staff, int16_t measure);
const char* LoadPlugInStringStatic(UINT id);
int16_t FontNameToNumber(const char* name);
const char* TagToText(uint32_t tag);
bool IsFeatureAvailable(uint32_t feature);
bool IsStaffInScore(int16_t staff);
const char* EscapeAmpersands(const char* text);
int32_t Log2Floor(int32_t n);
int32_t PowerOfTwoAtMost(int32_t n);
int32_t ExtraPowerOfTwoParts(int32_t n);
void SplitIntoPowerOfTwo(int32_t n, int32_t* count, int32_t* unit);
void SplitDuration(int32_t n, int32_t start, int32_t* count, int32_t* unit);

} // namespace pdk
