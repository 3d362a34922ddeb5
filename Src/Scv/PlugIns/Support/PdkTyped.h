#pragma once
// Typed record functions over the record calls: one small function per operation and kind (tag, size, layout and
// key shape fixed, true when the host did it), the composite operations plug-ins need often (text blocks with their
// texts, staff-system records, staff lists, text repeats found or made by content) and small utilities.

#include "Scv/PlugIns/RecordCodeTable.h"
#include "Scv/PlugIns/Support/PdkApi.h"
#include "Scv/PlugIns/Support/PdkRecords.h"
#include "Scv/PlugIns/Support/PdkString.h"

#include <array>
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
// The staff record: its older and newer sizes and layouts, and the words of its name blocks.
inline constexpr uint32_t kStaffSpecTag = FourCC('S', 'O', 'I', 'S');
inline constexpr int32_t kOlderStaffSpecBytes = 66;
inline constexpr uint32_t kOlderStaffSpecVersion = 0x05000000;
inline constexpr int32_t kStaffSpecBytes = 102;
inline constexpr uint32_t kStaffSpecVersion = 0x08000000;
inline constexpr int kStaffFullNameAt = 30;
inline constexpr int kStaffAbbreviatedNameAt = 32;

// The inci of a create that asks the host to append.
inline constexpr int16_t kAppendInci = -1;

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
// The record after the key (the key steps on).
bool NextOthers(uint32_t tag, int16_t& cmper, int16_t& inci, void* buffer, int32_t size,
                uint32_t version = kLibraryVersion);

// Generic forms: detail keys {cmper1, cmper2, inci}; a create hands back the fields the host chose.
bool LoadDetail(uint32_t tag, int16_t cmper1, int16_t cmper2, int16_t inci, void* buffer, int32_t size,
                uint32_t version = kLibraryVersion);
bool SaveDetail(uint32_t tag, int16_t cmper1, int16_t cmper2, int16_t inci, const void* buffer, int32_t size,
                uint32_t version = kLibraryVersion);
bool CreateDetail(uint32_t tag, int16_t cmper1, int16_t& cmper2, int16_t& inci, const void* buffer, int32_t size,
                  uint32_t version = kLibraryVersion);
bool DeleteDetail(uint32_t tag, int16_t cmper1, int16_t cmper2, int16_t inci, uint32_t version = kLibraryVersion);

// Generic forms: entry-detail keys {entry number, inci}.
bool LoadEntryDetail(uint32_t tag, int32_t entry, int16_t inci, void* buffer, int32_t size,
                     uint32_t version = kLibraryVersion);
bool SaveEntryDetail(uint32_t tag, int32_t entry, int16_t inci, const void* buffer, int32_t size,
                     uint32_t version = kLibraryVersion);
bool CreateEntryDetail(uint32_t tag, int32_t entry, int16_t& inci, const void* buffer, int32_t size,
                       uint32_t version = kLibraryVersion);
bool DeleteEntryDetail(uint32_t tag, int32_t entry, int16_t inci, uint32_t version = kLibraryVersion);
bool NextEntryDetail(uint32_t tag, int32_t& entry, int16_t& inci, void* buffer, int32_t size,
                     uint32_t version = kLibraryVersion);

// A load that clears the buffer (the given size) first, and one that hands back the record's size.
bool LoadOthersCleared(uint32_t tag, int16_t cmper, int16_t inci, void* buffer, int32_t size,
                       uint32_t version = kLibraryVersion);
bool LoadOthersSized(uint32_t tag, int16_t cmper, int16_t inci, void* buffer, int32_t* size,
                     uint32_t version = kLibraryVersion);

// The entries of instrument-use lists (24 bytes, Others {list, index}) and the staff groups of a list (32 bytes,
// detail {list, group}).
inline constexpr int32_t kInstrumentUsedBytes = 24;
inline constexpr int32_t kGroupSpecBytes = 32;
bool LoadInstrumentUsed(int16_t list, int16_t index, void* record);
bool SaveInstrumentUsed(int16_t list, int16_t index, const void* record);
bool DeleteInstrumentUsed(int16_t list, int16_t index);
bool LoadGroupSpec(int16_t list, int16_t group, void* record);
bool SaveGroupSpec(int16_t list, int16_t group, const void* record);
bool DeleteGroupSpec(int16_t list, int16_t group);

// The 24-byte measure record of older hosts.
bool LoadOlderMeasureSpec(int16_t measure, void* record);
bool SaveOlderMeasureSpec(int16_t measure, const void* record);
// The measure expressions (12 bytes, Others {measure, inci}).
bool LoadScoreExpression(int16_t measure, int16_t inci, void* record);
bool SaveScoreExpression(int16_t measure, int16_t inci, const void* record);
// Text expression definitions in the caller's layout.
bool LoadTextExpression(int16_t definition, void* record, int32_t size, uint32_t version);
bool SaveTextExpression(int16_t definition, const void* record, int32_t size, uint32_t version);
bool DeleteTextExpression(int16_t definition);
// The secondary beam breaks of an entry (10 bytes, entry detail {entry, 0}).
bool LoadSecondaryBeamBreaks(int32_t entry, void* record);
bool SaveSecondaryBeamBreaks(int32_t entry, const void* record);
bool DeleteSecondaryBeamBreaks(int32_t entry);
// Entry records (52 bytes) by their number; the steps hand back the number reached.
bool LoadEntryRecord(int32_t number, void* record);
bool SaveEntryRecord(int32_t number, const void* record);
bool NextEntryRecord(int32_t& number, void* record);
bool PreviousEntryRecord(int32_t& number, void* record);
// The staff record in effect at a place (66 bytes in the older layout, else 102).
bool LoadStaffSpecAt(int16_t staff, int16_t measure, int32_t position, void* record, bool older);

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
// The same for the older 48-byte block, whose raw text is always a block text.
const char* GetOlderTextBlockText(int16_t block, bool strip, void* blockCopy = nullptr);
bool SaveOlderTextBlock(int16_t& block, void* record, const char* text);
// A staff's name from its older staff record: the full name, else the abbreviated one (the other order for the
// second form); caret commands stripped; empty when the record does not load.
const char* GetStaffNameText(int16_t staff);
const char* GetStaffAbbreviatedNameText(int16_t staff);
// Saves the raw text (created when its number is -1: the number comes back) under the tag.
bool SaveOrCreateRawText(int16_t& number, const char* text, uint32_t tag);
// Saves the text under the record's raw-text number (word 0), then the block (created when block is -1).
bool SaveTextBlock(int16_t& block, void* record, const char* text);
// Every caret command removed in place ('^' through ')' or the end), line ends turned into spaces.
void StripCaretCommands(char* text);

// Staff lists (four kinds of 12-byte incidents of six staves; list id = cmper).
inline constexpr uint32_t kStaffListScore = RecordCode::otDC;
inline constexpr uint32_t kStaffListParts = RecordCode::otdc;
inline constexpr uint32_t kStaffListScoreOff = RecordCode::otIO;
inline constexpr uint32_t kStaffListPartsOff = RecordCode::otio;
inline constexpr uint32_t kStaffListName = RecordCode::osDc;
// Whether the staff is in the list; added or removed as asked.
bool StaffListOp(uint32_t tag, int16_t staff, int16_t list, bool add, bool remove);
// The first list of the top staff alone (in score and parts, no hidden lists), else a new one with the name; 0
// when it cannot be made.
int16_t FindOrCreateStaffList(const char* name);

// Whether any staff of the list is still in the score.
bool StaffListHasScoreStaff(uint32_t tag, int16_t list);
// Membership of the staff in the four kinds of the list: bits 1, 2, 4, 8 for score, parts, and their hidden lists.
int32_t GetStaffListMask(int16_t staff, int16_t list);
void RemoveFromStaffLists(int16_t staff, int16_t list);
// Adds the staff to each kind whose bit is set in the new mask and clear in the old.
void AddToStaffLists(int16_t list, int16_t staff, int32_t oldMask, int32_t newMask);

// The text-repeat style with the text, font and three values, made when none matches; its id (0 on failure).
int16_t FindOrCreateTextRepeat(const char* text, int16_t font, int16_t size, int16_t efx, int16_t flag);
int16_t FindOrCreateTextRepeatByFontName(const char* text, const char* fontName, int16_t size, int16_t efx,
                                         int16_t flag);

// Records of one note of an entry (10 bytes, the note id first): found by note id among the entry's incis (the
// inci comes back), all deleted, saved and created (inci -1 appends).
inline constexpr uint32_t kNoteheadModsTag = 0x4502636E;
inline constexpr uint32_t kArticulationDetailTag = RecordCode::edIM;
inline constexpr uint32_t kEntryExpressionTag = RecordCode::edED;
inline constexpr uint32_t kTupletTag = 0x45035450;
inline constexpr uint32_t kEnclosureTag = RecordCode::otDe;
inline constexpr uint32_t kPageTextTag = 0x4F027054;
inline constexpr uint32_t kTextDetailTag = RecordCode::dtmt;
inline constexpr uint32_t kArticulationDefTag = 0x4F044958;
inline constexpr uint32_t kChordSuffixTag = RecordCode::SOIV;
inline constexpr int32_t kNoteRecordBytes = 10;
// The sizes of the entry detail record ED and of the entry record ete, by the names plug-ins know them by.
namespace RecordBytes {
inline constexpr int32_t ED = 10;
inline constexpr int32_t ete = 52;
} // namespace RecordBytes
inline constexpr int32_t kTupletBytes = 30;
inline constexpr int32_t kPageTextBytes = 24;
inline constexpr int32_t kArticulationDefBytes = 48;
inline constexpr uint32_t kEntryHasNoteheadMods = 0x00400000;
inline constexpr uint32_t kEntryHasArticulations = 0x00200000;
bool FindNoteRecord(int32_t entry, int16_t noteId, void* buffer, int16_t& index, uint32_t tag);
void DeleteNoteRecords(int32_t entry, uint32_t tag);
bool SaveNoteRecord(int32_t entry, int16_t inci, const void* buffer, uint32_t tag);
bool CreateNoteRecord(int32_t entry, int16_t& inci, const void* buffer, uint32_t tag);
// The 20-byte and 30-byte per-note records, found by their first field.
bool FindNoteRecord20(int32_t entry, int16_t first, void* buffer, int16_t& index, uint32_t tag);
bool SaveNoteRecord20(int32_t entry, int16_t inci, const void* buffer, uint32_t tag);
bool CreateNoteRecord20(int32_t entry, int16_t& inci, const void* buffer, uint32_t tag);
bool FindNoteRecord30(int32_t entry, int16_t first, void* buffer, int16_t& index, uint32_t tag);
bool SaveNoteRecord30(int32_t entry, int16_t inci, const void* buffer, uint32_t tag);
// The notehead record of the entry's note set to the value (made when missing); the entry's flags tell it.
bool SetNoteheadMods(EXENTRY& entry, int16_t note, int16_t value);
// A new articulation on the entry; the entry's flags tell it.
bool AddArticulation(EXENTRY& entry, int16_t articulation, int16_t x, int16_t y);
// Entry expressions: loaded, stepped, saved, and appended at the first free inci (handed back).
bool LoadEntryExpression(int32_t entry, int16_t inci, void* record);
bool SaveEntryExpression(int32_t entry, int16_t inci, const void* record);
bool AppendEntryDetail(int32_t entry, const void* record, int16_t* inci = nullptr);
// Tuplets of an entry (30 bytes).
bool LoadTuplet(int32_t entry, int16_t inci, void* record);
bool SaveTuplet(int32_t entry, int16_t inci, const void* record);
bool CreateTuplet(int32_t entry, int16_t& inci, const void* record);

// Enclosures of definitions (the 12-byte enclosure block).
struct Enclosure {
    int16_t xAdd, yAdd, xMargin, yMargin, lineWidth, flag;
};
static_assert(sizeof(Enclosure) == 12);
bool LoadEnclosure(int16_t definition, Enclosure& enclosure);
bool SaveEnclosure(int16_t definition, const Enclosure& enclosure);
bool DeleteEnclosure(int16_t definition);

// Page texts with the text of their block (word 0); a create appends to the page and hands back the inci and the
// new block (2004 layout, its kind word given by the caller's block record).
bool LoadPageTextWithText(int16_t page, int16_t inci, void* record, const char** text);
bool SavePageTextWithText(int16_t page, int16_t inci, void* record, const char* text);
bool CreatePageTextWithText(int16_t page, int16_t& inci, void* record, void* block, const char* text);
// Measure-attached texts {staff, measure, inci} (word 0: the block).
bool LoadTextDetailWithText(int16_t staff, int16_t measure, int16_t inci, void* record, const char** text);
bool CreateTextDetailWithText(int16_t staff, int16_t measure, int16_t& inci, void* record, void* block,
                              const char* text);
// True when the staff-measure already holds the text; else it is made.
bool FindOrCreateTextDetail(int16_t staff, int16_t measure, void* record, void* block, const char* text);

// Byte arrays across 12-byte incidents {cmper, first inci on}: 12 / width elements to an incident.
int32_t CountArrayElements(uint32_t tag, int16_t cmper, int16_t inci, int32_t width, bool stopAtEmpty);
bool LoadArray(uint32_t tag, int16_t cmper, int16_t inci, int32_t count, int32_t width, void* buffer);
bool SaveArray(uint32_t tag, int16_t cmper, int16_t inci, int32_t count, int32_t width, const void* data);
// Deletes the incidents from the first one beyond `keep`.
void TrimIncidents(uint32_t tag, int16_t cmper, int16_t inci, int32_t keep);
bool SaveString(uint32_t tag, int16_t cmper, int16_t inci, const char* text);
// The text (freed by the caller with delete[]); null when it does not load.
char* LoadString(uint32_t tag, int16_t cmper, int16_t inci);

// Definitions found by content or made.
int16_t FindOrCreateArticulation(const void* definition);
// A chord suffix as its 12-byte elements.
std::vector<std::array<uint8_t, 12>> LoadChordSuffix(int16_t suffix);
bool SaveChordSuffix(int16_t& suffix, const std::vector<std::array<uint8_t, 12>>& elements);
int16_t FindOrCreateChordSuffix(const std::vector<std::array<uint8_t, 12>>& elements);

// The highest cmper of the kind at or after the first one, 0 when the first does not load.
int16_t FindHighestCmper(uint32_t tag, int32_t size, int16_t step, void* buffer, int16_t first);

// Points and regions moved to the score's instrument-use list (list 0); false when a staff is not in the score.
bool PointToScoreList(PlugInMusicPoint& point);
bool RegionToScoreList(PlugInRegion& region);
// Whether the measure position lies in the region; with a staff, the position is scaled from the staff's
// measure duration to the score's.
bool IsPositionInRegion(int16_t measure, int32_t position, PlugInRegion region, int16_t staff);
bool MusicPointsEqual(const PlugInMusicPoint& a, const PlugInMusicPoint& b);
bool SameRegionMeasures(const PlugInRegion& a, const PlugInRegion& b);
bool IncidentsEqual(const int16_t* a, const int16_t* b);

// Utilities.
int32_t GetMeasureDurationOr4096(int16_t staff, int16_t measure);
const char* LoadPlugInStringStatic(UINT id);
// The font number of the name (at most its first 250 bytes), the font added to the document when missing.
int16_t FontNameToNumber(const char* name);
int16_t FontNameToNumber(const CPdkString& name);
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
