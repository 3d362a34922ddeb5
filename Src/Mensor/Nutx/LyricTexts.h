#pragma once
// The text engine's share of lyrics: the lyric punctuation set, measuring a syllable with or without its leading
// and trailing punctuation, and the record functions through which the lyric tool, lyric drawing, the lyric
// options and the plug-in services read and write the lyric records of the current part.

#include "Mensor/Nutx/TextStyle.h"
#include "Mensor/Util/ScvUString.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>
#include <vector>

// Punctuation.
void GetLyricPunctuation(ScvUString& out);
void GetLyricPunctuationRaw(ScvUString& out);
void SetLyricPunctuation(const ScvUString& text);
bool IsLyricPunctuation(uint32_t character);
bool ReplaceFirstWithSpace(ScvUString& text, const ScvUString& character);

// Syllable measuring (widths in MVPU through the current drawing context).
const WCHAR* SkipLeadingPunctuation(const WCHAR* text, const TextStyle& style);
const WCHAR* MeasureLeadingPunctuation(const WCHAR* text, float& width, TextStyle& style);
float MeasureSyllable(const WCHAR*& position, TextStyle& style, float startWidth, bool includeHyphen,
                      bool excludePunctuation, float* punctuationWidth);
float MeasureLyricSyllable(const WCHAR* text, const MENSORFONT& font, bool excludePunctuation, float* punctuationWidth);

#pragma pack(push, 1)
// Per-entry lyric settings (Details LyricEntryInfo, entry number, incident 0).
struct LyricEntryInfo {
    uint16_t fields[5] = {};
};
// One syllable assignment: a pair of 10-byte incidents.
struct LyricAssign {
    // The syllable's offsets from its place under the note (MVPU, y upward).
    static constexpr int kHorizontalWord = 2, kVerticalWord = 3;
    // A second horizontal offset added when the syllable is placed; a drag folds it into the first.
    static constexpr int kAutoHorzOffsetWord = 5;
    static constexpr int kRawTextNumWord = 0, kSyllWord = 1, kWextWord = 4, kLyrFlagsWord = 6;
    // Bits of rawTextNum: the lyric number; of lyrFlags: the number drawn at this syllable whatever comes before.
    static constexpr uint16_t kLyricNumberMask = 0x0FFF, kAlwaysNumbered = 0x8000;
    int16_t words[10] = {};
    int16_t& autoHorzOffset() { return words[kAutoHorzOffsetWord]; }
    int16_t autoHorzOffset() const { return words[kAutoHorzOffsetWord]; }
    // The words by their names: the lyric (its number in the low 12 bits), the syllable in its text, the two
    // offsets, the word extension's length (0 none), the second horizontal offset and the flags.
    int16_t& rawTextNum() { return words[kRawTextNumWord]; }
    int16_t rawTextNum() const { return words[kRawTextNumWord]; }
    int16_t& syll() { return words[kSyllWord]; }
    int16_t syll() const { return words[kSyllWord]; }
    int16_t& horzOff() { return words[kHorizontalWord]; }
    int16_t horzOff() const { return words[kHorizontalWord]; }
    int16_t& vertOff() { return words[kVerticalWord]; }
    int16_t vertOff() const { return words[kVerticalWord]; }
    int16_t& wext() { return words[kWextWord]; }
    int16_t wext() const { return words[kWextWord]; }
    int16_t& floatingHorzOff() { return words[kAutoHorzOffsetWord]; }
    int16_t floatingHorzOff() const { return words[kAutoHorzOffsetWord]; }
    int16_t& lyrFlags() { return words[kLyrFlagsWord]; }
    int16_t lyrFlags() const { return words[kLyrFlagsWord]; }
};
// The current lyric (Details ActiveLyric, key (1, 1)).
struct CurrentLyricRecord {
    int16_t tag = 0;
    int16_t number = 0;
    int16_t third = 0;
    int16_t unused[2] = {};
};
#pragma pack(pop)
static_assert(sizeof(LyricEntryInfo) == 10, "one incident");
static_assert(sizeof(LyricAssign) == 20, "two incidents");
static_assert(sizeof(CurrentLyricRecord) == 10, "one incident");

bool LoadLyricEntryInfo(LyricEntryInfo& info, int32_t entry);
// How assignment k of the lyric type on the entry stands in the current part: 2 when the part shows the score's
// record as it is (also in the score itself and when the store keeps no part states), else what the store's link
// states say.
int GetLyricRecordState(int16_t tag, int32_t entry, int16_t k);
// The entry's own lyric alignment record (its per-entry settings); false when it has none.
inline bool GetLyricAlignmentRecord(LyricEntryInfo& info, int32_t entry) {
    return LoadLyricEntryInfo(info, entry);
}
bool IsLyricEntryInfoEmpty(const LyricEntryInfo& info);
int GetLyricJustification(const LyricEntryInfo& info);
void SetLyricJustification(LyricEntryInfo& info, int value);
int GetLyricAlignment(const LyricEntryInfo& info);
void SetLyricAlignment(LyricEntryInfo& info, int value);
bool SaveLyricEntryInfo(const LyricEntryInfo& info, int32_t entry, bool deleteIfEmpty);
bool DeleteLyricEntryInfo(int32_t entry);
// The next entry after entry that has lyric settings; 0 when none.
bool NextLyricEntryInfo(int32_t& entry);

bool LoadLyricAssignment(int16_t tag, int32_t entry, int16_t k, LyricAssign& out, int16_t* pairs);
// Every assignment of the tag in the document, entry by entry in entry order and pair by pair within an entry.
template <typename Visit> void ForEachLyricAssignment(int16_t tag, Visit visit);
bool DeleteLyricAssignment(int16_t tag, int32_t entry, int16_t k);
// Rewrites the entry's k-th assignment of the tag; false when it has none.
bool SaveLyricAssignment(int16_t tag, int32_t entry, int16_t k, const LyricAssign& record);
// Adds an assignment after the entry's others of the tag; false when it could not be stored.
bool AppendLyricAssignment(int16_t tag, int32_t entry, const LyricAssign& record);
bool DeleteLyricIncident(int16_t tag, int32_t entry, int16_t incident);
int CountLyricAssignments(int16_t tag, int32_t entry);
// Steps to the next or previous pair in entry order; entry 0 and k 0 when there is none.
bool NextLyricAssignment(int16_t tag, int32_t& entry, int16_t& k);
bool PreviousLyricAssignment(int16_t tag, int32_t& entry, int16_t& k);
bool LoadLyricIncident(int16_t* buffer, int16_t tag, int32_t entry, int16_t incident);
// The next single incident in entry order; entry 0 and incident -1 when there is none.
bool NextLyricIncident(int16_t tag, int32_t& entry, int16_t& incident);
// Saves one incident; an incident with bit 15 set is appended, and the new incident returned.
int16_t SaveLyricIncident(const int16_t* record, int16_t tag, int32_t entry, int16_t incident);
// The automatic offset of every verse, chorus and section assignment of the entry cleared.
void ClearEntryAutoOffsets(int32_t entry);
void InitLyricAssignment(LyricAssign& record, int kind);
void InitLyricAssignmentOverride(LyricAssign& record, bool flag);

bool LoadCurrentLyric(CurrentLyricRecord& record);
bool SaveCurrentLyric(const CurrentLyricRecord& record);
int16_t ResetCurrentLyric(CurrentLyricRecord& record);
int16_t CurrentLyricNumber(const CurrentLyricRecord& record);
// The lyric options' alignment sets: 0 every syllable, 1 syllables with a word extension, 2 first syllables, 3
// syllables at the end of a system. Each gives a justification and an alignment (2 left, 3 right, otherwise
// centred); sets 1-3 apply only when switched on.
inline constexpr int kLyricOptionSets = 4;
int GetLyricOptionJustification(int set);
int GetLyricOptionAlignment(int set);
bool IsLyricOptionSetEnabled(int set);
// 1: a lyric line's first syllable carries the numbers of every line of its kind; 0: each line its own.
int GetVerseNumberMode();

// Whether the lyric model shows verses, choruses or sections (all shown until the lyric model says otherwise).
bool IsLyricKindShown(int16_t tag);
void SetLyricKindShown(int16_t tag, bool shown);
// Whether verses, choruses or sections show their numbers at the start of each lyric line (off until the lyric
// options say otherwise).
bool IsLyricNumberShown(int16_t tag);
void SetLyricNumberShown(int16_t tag, bool shown);

// The entries that hold records of the tag, in entry order.
std::vector<int32_t> LyricEntriesWith(int16_t tag);

template <typename Visit> void ForEachLyricAssignment(int16_t tag, Visit visit) {
    for (int32_t entry : LyricEntriesWith(tag)) {
        LyricAssign a;
        for (int16_t k = 0; LoadLyricAssignment(tag, entry, k, a, nullptr); ++k)
            visit(entry, k, a);
    }
}
