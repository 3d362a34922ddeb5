/*
 * Holds the punctuation marks and the show switches in file-level state, walks syllable text to
 * find its width, and turns assignment numbers into incidents of the detail store. Measuring runs
 * from MeasureLyricSyllable through MeasureSyllable to MeasureLeadingPunctuation; caret commands
 * met on the way change a text style, and the width is summed from runs of one font. The record
 * functions keep no copy of the document: they read or write the store at the time of the call,
 * and the stepping functions list the tag's entries anew when they move to another entry.
 */
#include "Mensor/Nutx/LyricTexts.h"

#include "Mensor/Nutx/SyllableScan.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/DetailRecMgr.h"
#include "Mensor/File/Stores/RecordKeys.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Nutx/CaretProcessor.h"
#include "Mensor/Nutx/CaretTokens.h"
#include "Mensor/Nutx/SyllableScan.h"
#include "Mensor/Output/FontState.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/StringResources.h"
#include "Mensor/Util/UnicodeConversions.h"
#include "Platform/Win32/GlobalResets.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {
// The text as it was set; the sorted set below is derived from it, so the two must change
// together.
ScvUString punctuation;
std::vector<uint32_t> punctuationSet; // sorted code points
// Per lyric kind (verse, chorus, section): whether the kind is shown, and whether its numbers are.
bool kindsShown[3] = {true, true, true};
bool numbersShown[3] = {};
// Restores the values of the initialisers above; state added here needs its line in the lambda as
// well.
const GlobalReset lyricTextsReset([] {
    punctuation = ScvUString();
    punctuationSet.clear();
    std::fill(std::begin(kindsShown), std::end(kindsShown), true);
    std::fill(std::begin(numbersShown), std::end(numbersShown), false);
});

// The switch of the lyric kind in the table; null for another tag.
bool* KindSwitch(bool (&table)[3], int16_t tag) {
    switch (tag) {
    case DetailTag::VerseLyricAssign:
        return &table[0];
    case DetailTag::ChorusLyricAssign:
        return &table[1];
    case DetailTag::SectionLyricAssign:
        return &table[2];
    default:
        return nullptr;
    }
}

constexpr int16_t kCurrentLyricKey = 1;
constexpr uint16_t kJustificationMask = 0x0003;
constexpr uint16_t kAlignmentShift = 8;
constexpr uint16_t kAppendIncident = 0x8000;
// A pair is 20 bytes and an incident 10, so assignment k lies in incidents 2k and 2k + 1;
// assignment 3 starts at incident 6.
constexpr int kIncidentsPerAssignment = 2;

// Also hands back in units how far the caller must step to pass the character.
uint32_t CodePointAt(const WCHAR* p, int& units) {
    uint32_t codePoint = 0;
    units = NextCodePoint(p, 0, &codePoint);
    return codePoint;
}

// Sorting is what lets IsLyricPunctuation use a binary search. A null or empty text leaves the set
// empty, and a repeated mark does no harm.
void BuildSet(const ScvUString& text) {
    punctuationSet.clear();
    const WCHAR* p = text.GetText();
    for (int n = 0; p && *p; p += n)
        punctuationSet.push_back(CodePointAt(p, n));
    std::sort(punctuationSet.begin(), punctuationSet.end());
}

// The second unit is read only after the first matched, so at worst it is the terminator.
bool IsLiteralCaret(const WCHAR* p) {
    return p[0] == kCaret && p[1] == kCaret;
}

// The underscore ends a syllable only while the document option is on; otherwise it is an ordinary
// character.
bool IsSeparatingUnderscore(WCHAR c) {
    return c == u'_' && GetDocOptions().smartWordExtensions;
}

// The width of a run of syllable text, a literal caret pair counting as one caret.
float RunWidth(const WCHAR* from, const WCHAR* to) {
    EGraphicsContext* context = CurrentContext();
    // Without a drawing context there is nothing to measure with, and the width is 0, as for an
    // empty run.
    if (!context || to <= from)
        return 0;
    std::u16string run;
    for (const WCHAR* p = from; p < to; ++p) {
        run += *p;
        if (IsLiteralCaret(p))
            ++p;
    }
    TextRunArgs measure;
    measure.draw = false;
    return DrawCharactersW(*context, run.c_str(), static_cast<int32_t>(run.size()), 0, 0, nullptr, measure);
}

// Joins the two halves of the key, cmper1 high: 1 and 2 give 65538. The casts to 16 bits stop a
// negative cmper2 from spreading its sign over the high half.
int32_t EntryOfKey(const eDetailKey& key) {
    return static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(key.cmper1)) << 16) |
                                static_cast<uint16_t>(key.cmper2));
}

} // namespace

std::vector<int32_t> LyricEntriesWith(int16_t tag) {
    std::vector<int32_t> entries;
    eDetailKey key;
    key.tag = key.cmper1 = key.cmper2 = 0;
    while (NextEntryDetailInci(key, tag)) {
        const int32_t entry = EntryOfKey(key);
        // An entry with several incidents is listed once, because its records follow each other in
        // the walk; only the last listed entry is compared.
        if (entries.empty() || entries.back() != entry)
            entries.push_back(entry);
    }
    return entries;
}

namespace {
// Words of an alignment set of the lyric options' block: justification, alignment, and the switch of sets 1-3.
constexpr int kOptionSetWords = 3;
constexpr int kOptionJustificationWord = 0;
constexpr int kOptionAlignmentWord = 1;
constexpr int kOptionSwitchWord = 2;
constexpr uint16_t kOptionSetEnabled = 0x8000;

// The block is a plain run of 16-bit words, three to a set: word 1 of set 2 is word 7, at byte 14.
// A set out of range reads as 0.
uint16_t OptionSetWord(int set, int word) {
    if (set < 0 || set >= kLyricOptionSets)
        return 0;
    const uint8_t* block = GetDocOptions().caretCommands;
    int16_t value = 0;
    std::memcpy(&value, block + (set * kOptionSetWords + word) * sizeof value, sizeof value);
    return static_cast<uint16_t>(value);
}
} // namespace

int GetLyricOptionJustification(int set) {
    return OptionSetWord(set, kOptionJustificationWord) & kJustificationMask;
}

int GetLyricOptionAlignment(int set) {
    return OptionSetWord(set, kOptionAlignmentWord) & kJustificationMask;
}

// Set 0 has no switch and always applies. A negative set reads as word 0 and so counts as off.
bool IsLyricOptionSetEnabled(int set) {
    return set == 0 || (set < kLyricOptionSets && (OptionSetWord(set, kOptionSwitchWord) & kOptionSetEnabled) != 0);
}

int GetVerseNumberMode() {
    return GetDocOptions().optionsPageT72I1W3 == 1 ? 1 : 0;
}

// --- punctuation ---------------------------------------------------------------------------------------------------

void GetLyricPunctuationRaw(ScvUString& out) {
    // May be empty; GetLyricPunctuation is the one that puts the default in its place.
    out = punctuation;
}

void GetLyricPunctuation(ScvUString& out) {
    if (punctuation.GetStrLength() > 0)
        out = punctuation;
    else
        LoadStringResourceToScvUString(LibraryString::DefaultLyricPunctuation, out);
}

void SetLyricPunctuation(const ScvUString& text) {
    punctuation = text;
    // An empty text leaves the set empty, and the next IsLyricPunctuation then fills it from the
    // default.
    BuildSet(text);
}

bool IsLyricPunctuation(uint32_t character) {
    // Filled on first use, so a document that never sets its own marks still gets the default
    // ones.
    if (punctuationSet.empty()) {
        ScvUString text;
        GetLyricPunctuation(text);
        BuildSet(text);
    }
    return std::binary_search(punctuationSet.begin(), punctuationSet.end(), character);
}

// Replaces the first occurrence alone: "a,b,c" with "," becomes "a b,c". A character of several
// units shrinks to one space; an empty one finds nothing and gives false.
bool ReplaceFirstWithSpace(ScvUString& text, const ScvUString& character) {
    std::u16string s(text.GetText(), static_cast<size_t>(text.GetStrLength()));
    const std::u16string c(character.GetText(), static_cast<size_t>(character.GetStrLength()));
    const size_t at = c.empty() ? std::u16string::npos : s.find(c);
    if (at == std::u16string::npos)
        return false;
    s.replace(at, c.size(), u" ");
    text = ScvUString(s.c_str());
    return true;
}

// --- measuring -------------------------------------------------------------------------------------------------------

const WCHAR* SkipLeadingPunctuation(const WCHAR* text, const TextStyle& style) {
    // Commands passed on the way change this copy, so the caller's style stays as it was. The
    // result is the first character that is no punctuation, or null when white space, a hyphen or
    // the end comes before one.
    TextStyle copy = style;
    const WCHAR* p = text;
    while (p && *p) {
        if (IsLiteralCaret(p)) {
            if (!IsLyricPunctuation(kCaret))
                return p;
            p += 2;
        } else if (*p == kCaret) {
            p = ApplyCaretCommand(p, false, nullptr, &copy);
        } else if (*p <= 0x20 || *p == u'-') {
            // Tested ahead of the punctuation set, so a hyphen ends the search even when it is
            // listed as a mark.
            return nullptr;
        } else {
            int n = 1;
            if (!IsLyricPunctuation(CodePointAt(p, n)))
                return p;
            p += n;
        }
    }
    return nullptr;
}

// Unlike SkipLeadingPunctuation this changes the caller's style and the current font, so that
// whatever follows is measured as the commands passed have left it. The result points at the first
// character that is not leading punctuation, which may be the terminator.
const WCHAR* MeasureLeadingPunctuation(const WCHAR* text, float& width, TextStyle& style) {
    width = 0;
    const WCHAR* p = text;
    const WCHAR* run = p;
    SetCurrentFont(style.font);
    while (p && *p) {
        if (IsLiteralCaret(p) && IsLyricPunctuation(kCaret)) {
            p += 2;
        } else if (*p == kCaret && !IsLiteralCaret(p)) {
            // The run so far must be measured before the command is applied, since the command may
            // change the font.
            width += RunWidth(run, p);
            p = ApplyCaretCommand(p, false, nullptr, &style);
            SetCurrentFont(style.font);
            run = p;
        } else {
            int n = 1;
            // n is set by CodePointAt, which has run whenever the step below is reached.
            if (*p <= 0x20 || IsLiteralCaret(p) || !IsLyricPunctuation(CodePointAt(p, n)))
                break;
            p += n;
        }
    }
    width += RunWidth(run, p);
    return p;
}

// Adds the next syllable's width to startWidth and moves position to its end, with style and the
// current font left as they stand there. position must not be null. Without includeHyphen it stops
// on the hyphen, not after it, so a caller going on must step over it or it will get an empty
// syllable. punctuationWidth is written only when excludePunctuation is set.
float MeasureSyllable(const WCHAR*& position, TextStyle& style, float startWidth, bool includeHyphen,
                      bool excludePunctuation, float* punctuationWidth) {
    float width = startWidth;
    const WCHAR* p = position;
    SetCurrentFont(style.font);
    if (excludePunctuation) {
        float leading = 0;
        p = MeasureLeadingPunctuation(p, leading, style);
        if (punctuationWidth)
            *punctuationWidth = leading;
    }
    // run marks the start of the text not yet added to width; it moves on at each command, because
    // the font may differ from there.
    const WCHAR* run = p;
    const WCHAR* lastText = p; // the end of the last character that is not punctuation
    bool visible = false, caretMeasured = false;
    const WCHAR* end = nullptr;
    while (!end) {
        if (*p == 0) {
            end = p;
        } else if (IsLiteralCaret(p)) {
            p += 2;
            visible = caretMeasured = true;
            if (!IsLyricPunctuation(kCaret))
                lastText = p;
        } else if (*p == kCaret) {
            if (visible)
                width += RunWidth(run, p);
            // An accidental shows its sign, as text does: a figure's sharp alone is a syllable.
            if (AccidentalInsertAt<WCHAR>(p, nullptr) >= 0)
                visible = true;
            p = ApplyCaretCommand(p, false, nullptr, &style);
            SetCurrentFont(style.font);
            run = lastText = p;
        } else if (*p > 0x20) {
            visible = true;
            if (*p == u'-' || IsSeparatingUnderscore(*p)) {
                // A hyphen is taken in on request; a separating underscore never is.
                end = *p == u'-' && includeHyphen ? p + 1 : p;
                if (end > p && !IsLyricPunctuation(u'-'))
                    lastText = end;
            } else {
                int n = 1;
                const bool mark = IsLyricPunctuation(CodePointAt(p, n));
                p += n;
                if (!mark)
                    lastText = p;
            }
        } else if (visible || caretMeasured) {
            // White space ends the syllable once something visible has been passed; until then it
            // is skipped by the branch below.
            end = p;
        } else {
            run = lastText = ++p; // white space before the syllable is passed over
        }
    }
    // Trailing marks are cut by measuring to lastText. With the comma and apostrophe as marks,
    // "don't," is measured as "don't": the inner mark stays because a letter after it moved
    // lastText on. The bounds keep the end within the current run.
    width += RunWidth(run, excludePunctuation ? std::min(std::max(lastText, run), end) : end);
    position = end;
    return width;
}

// Measures the first syllable found in text when it starts in the given font. Null or blank text
// gives startWidth 0 back.
float MeasureLyricSyllable(const WCHAR* text, const MENSORFONT& font, bool excludePunctuation,
                           float* punctuationWidth) {
    StDrawContext drawing;
    // MeasureSyllable leaves its last font current, so the caller's is kept here and put back at
    // the end.
    const MENSORFONT kept = GetCurrentFont();
    TextStyle style;
    style.font = font;
    const WCHAR* p = text;
    // Steps over separators and commands to the first character of a syllable. The commands must
    // be applied, not just skipped, because they decide the style the syllable is measured in.
    while (p && *p) {
        if (*p == kCaret && !IsLiteralCaret(p))
            p = ApplyCaretCommand(p, false, nullptr, &style);
        else if (*p <= 0x20 || *p == u'-' || IsSeparatingUnderscore(*p))
            ++p;
        else
            break;
    }
    // Cleared here because MeasureSyllable leaves it alone when punctuation is not excluded.
    if (punctuationWidth)
        *punctuationWidth = 0;
    const float width = p ? MeasureSyllable(p, style, 0, false, excludePunctuation, punctuationWidth) : 0;
    SetCurrentFont(kept);
    return width;
}

// --- records ---------------------------------------------------------------------------------------------------------

bool LoadLyricEntryInfo(LyricEntryInfo& info, int32_t entry) {
    info = LyricEntryInfo();
    return LoadEntryDetailInci(DetailTag::LyricEntryInfo, entry, 0, info.fields);
}

bool IsLyricEntryInfoEmpty(const LyricEntryInfo& info) {
    return std::all_of(std::begin(info.fields), std::end(info.fields), [](uint16_t v) { return v == 0; });
}

// The last field holds two settings: justification in bits 0-1 and alignment in bits 8-9. 0x0302
// is justification 2 and alignment 3.
int GetLyricJustification(const LyricEntryInfo& info) {
    return info.fields[4] & kJustificationMask;
}

void SetLyricJustification(LyricEntryInfo& info, int value) {
    // The other bits of the field are kept, and value is cut to two bits, so 5 is stored as 1.
    info.fields[4] = static_cast<uint16_t>((info.fields[4] & ~kJustificationMask) | (value & kJustificationMask));
}

int GetLyricAlignment(const LyricEntryInfo& info) {
    return (info.fields[4] >> kAlignmentShift) & kJustificationMask;
}

void SetLyricAlignment(LyricEntryInfo& info, int value) {
    info.fields[4] = static_cast<uint16_t>((info.fields[4] & ~(kJustificationMask << kAlignmentShift)) |
                                           ((value & kJustificationMask) << kAlignmentShift));
}

bool SaveLyricEntryInfo(const LyricEntryInfo& info, int32_t entry, bool deleteIfEmpty) {
    // An all-zero record is removed instead of stored, and the result is then that of the
    // deletion.
    if (deleteIfEmpty && IsLyricEntryInfoEmpty(info))
        return DeleteLyricEntryInfo(entry);
    return SaveEntryDetailInci(DetailTag::LyricEntryInfo, entry, 0, info.fields);
}

bool DeleteLyricEntryInfo(int32_t entry) {
    return DeleteEntryDetailInci(DetailTag::LyricEntryInfo, entry, 0);
}

// Takes the first listed entry above the given one, so 0 starts the walk; with entries 3, 8 and
// 12, 8 leads to 12 and 12 to false. Entry numbers use all 32 bits and must be compared unsigned.
// The list is built again on every call.
bool NextLyricEntryInfo(int32_t& entry) {
    for (int32_t e : LyricEntriesWith(DetailTag::LyricEntryInfo))
        if (static_cast<uint32_t>(e) > static_cast<uint32_t>(entry)) {
            entry = e;
            return true;
        }
    entry = 0;
    return false;
}

bool LoadLyricAssignment(int16_t tag, int32_t entry, int16_t k, LyricAssign& out, int16_t* pairs) {
    out = LyricAssign();
    int16_t total = 0;
    // Both incidents must be read for success. The pair count is still handed out when k is past
    // the end, and a lone last incident is not counted in it.
    const int read = LoadEntryDetailIncis(tag, entry, static_cast<int16_t>(k * kIncidentsPerAssignment),
                                          kIncidentsPerAssignment, out.words, &total);
    if (pairs)
        *pairs = static_cast<int16_t>(total / kIncidentsPerAssignment);
    return read == kIncidentsPerAssignment;
}

int GetLyricRecordState(int16_t tag, int32_t entry, int16_t k) {
    // A store of another manager type keeps no part states, which answers 2, as a negative k does.
    auto* manager = dynamic_cast<DetailCmperMapPartialSharedMgr*>(GetDetailRecMgr(tag));
    if (!manager || k < 0)
        return 2;
    // Both arrays span the ten words of a pair, to match the two incidents asked for below.
    uint16_t selector[sizeof(LyricAssign) / 2];
    for (uint16_t& s : selector)
        s = 0xFFFF;
    const uint16_t pattern[sizeof(LyricAssign) / 2] = {};
    return manager->GetLinkStates(EntryHigh(entry), EntryLow(entry), static_cast<int16_t>(GetCurrentPartId()),
                                  static_cast<int16_t>(k * kIncidentsPerAssignment), kIncidentsPerAssignment, pattern,
                                  selector);
}

bool AppendLyricAssignment(int16_t tag, int32_t entry, const LyricAssign& record) {
    return AppendEntryDetailIncis(tag, entry, kIncidentsPerAssignment, record.words) >= 0;
}

bool SaveLyricAssignment(int16_t tag, int32_t entry, int16_t k, const LyricAssign& record) {
    return SaveEntryDetailIncis(tag, entry, static_cast<int16_t>(k * kIncidentsPerAssignment), kIncidentsPerAssignment,
                                record.words);
}

bool DeleteLyricAssignment(int16_t tag, int32_t entry, int16_t k) {
    return DeleteEntryDetailIncis(tag, entry, static_cast<int16_t>(k * kIncidentsPerAssignment),
                                  kIncidentsPerAssignment);
}

// Takes the number of a single incident, not of an assignment, and so can remove half a pair.
bool DeleteLyricIncident(int16_t tag, int32_t entry, int16_t incident) {
    return DeleteEntryDetailInci(tag, entry, incident);
}

// Whole pairs only: five incidents count as two assignments.
int CountLyricAssignments(int16_t tag, int32_t entry) {
    return CountEntryDetailIncis(tag, entry) / kIncidentsPerAssignment;
}

// Stays within the entry while pairs are left, then goes to the next entry that has at least one
// whole pair. Entry 0 starts at the first; entry 10 with two pairs gives (10, 0), then (10, 1),
// then pair 0 of a later entry.
bool NextLyricAssignment(int16_t tag, int32_t& entry, int16_t& k) {
    if (entry != 0 && k + 1 < CountLyricAssignments(tag, entry)) {
        ++k;
        return true;
    }
    for (int32_t e : LyricEntriesWith(tag))
        if (static_cast<uint32_t>(e) > static_cast<uint32_t>(entry) && CountLyricAssignments(tag, e) > 0) {
            entry = e, k = 0;
            return true;
        }
    entry = 0, k = 0;
    return false;
}

bool PreviousLyricAssignment(int16_t tag, int32_t& entry, int16_t& k) {
    // k may be one past the last pair, as after that pair was deleted: with two pairs left, k = 2
    // steps back to 1.
    if (entry != 0 && k > 0 && k <= CountLyricAssignments(tag, entry)) {
        --k;
        return true;
    }
    const std::vector<int32_t> entries = LyricEntriesWith(tag);
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if ((entry == 0 || static_cast<uint32_t>(*it) < static_cast<uint32_t>(entry)) &&
            CountLyricAssignments(tag, *it) > 0) {
            entry = *it;
            k = static_cast<int16_t>(CountLyricAssignments(tag, *it) - 1);
            return true;
        }
    entry = 0, k = 0;
    return false;
}

bool LoadLyricIncident(int16_t* buffer, int16_t tag, int32_t entry, int16_t incident) {
    // The buffer must hold ten words, although one incident fills just five of them.
    std::fill(buffer, buffer + 10, int16_t{0});
    return LoadEntryDetailInci(tag, entry, incident, buffer);
}

// An incident of -1 on a real entry steps to its incident 0. Half pairs are visited too, since
// this counts incidents and not assignments.
bool NextLyricIncident(int16_t tag, int32_t& entry, int16_t& incident) {
    if (entry != 0 && incident + 1 < CountEntryDetailIncis(tag, entry)) {
        ++incident;
        return true;
    }
    for (int32_t e : LyricEntriesWith(tag))
        if (static_cast<uint32_t>(e) > static_cast<uint32_t>(entry)) {
            entry = e, incident = 0;
            return true;
        }
    entry = 0, incident = -1;
    return false;
}

int16_t SaveLyricIncident(const int16_t* record, int16_t tag, int32_t entry, int16_t incident) {
    // Bit 15 is the sign bit, so every negative incident, -1 included, means append.
    if (static_cast<uint16_t>(incident) & kAppendIncident)
        return static_cast<int16_t>(AppendEntryDetailInci(tag, entry, record));
    // A failed save gives -1, which would mean append if it were passed back in.
    return SaveEntryDetailInci(tag, entry, incident, record) ? incident : int16_t{-1};
}

void ClearEntryAutoOffsets(int32_t entry) {
    for (int16_t tag : {DetailTag::VerseLyricAssign, DetailTag::ChorusLyricAssign, DetailTag::SectionLyricAssign}) {
        // The count can be taken once, as the loop rewrites pairs in place and adds or removes
        // none.
        const int pairs = CountLyricAssignments(tag, entry);
        for (int16_t k = 0; k < pairs; ++k) {
            LyricAssign a;
            if (!LoadLyricAssignment(tag, entry, k, a, nullptr))
                continue;
            a.autoHorzOffset() = 0;
            SaveEntryDetailIncis(tag, entry, static_cast<int16_t>(k * kIncidentsPerAssignment), kIncidentsPerAssignment,
                                 a.words);
        }
    }
}

void InitLyricAssignment(LyricAssign& record, int kind) {
    record = LyricAssign();
    // Units count the words from one: 3, 4 and 6 are the horizontal, vertical and second
    // horizontal offsets. Kind 1 leaves the whole record at 0.
    if (kind != 1)
        for (int unit : {3, 4, 6})
            record.words[unit - 1] = -1;
}

void InitLyricAssignmentOverride(LyricAssign& record, bool flag) {
    record = LyricAssign();
    // Sets the words InitLyricAssignment leaves at 0, apart from the flags: lyric number,
    // syllable, extension and the last three. The two main offsets stay 0, and flag decides the
    // second horizontal one.
    for (int unit : {1, 2, 5, 8, 9, 10})
        record.words[unit - 1] = -1;
    record.words[5] = flag ? -1 : 0;
}

bool LoadCurrentLyric(CurrentLyricRecord& record) {
    record = CurrentLyricRecord();
    if (LoadDetailInci(DetailTag::ActiveLyric, kCurrentLyricKey, kCurrentLyricKey, 0, &record))
        return true;
    // A document without the record gets one for the first verse, so a load can write to the
    // document. The record is filled even when that save fails and the result is false.
    record = CurrentLyricRecord{DetailTag::VerseLyricAssign, 1, 1, {}};
    return SaveCurrentLyric(record);
}

bool SaveCurrentLyric(const CurrentLyricRecord& record) {
    StartEditTransaction(LibraryString::ChangeCaption);
    const bool saved = SaveDetailInci(DetailTag::ActiveLyric, kCurrentLyricKey, kCurrentLyricKey, 0, &record);
    // The transaction is closed on failure as well, with the outcome handed to it.
    EndEditTransaction(saved, true);
    return saved;
}

// KindSwitch serves here as a test of the tag: the pointer is checked and not the switch, so a
// hidden kind remains current.
int16_t ResetCurrentLyric(CurrentLyricRecord& record) {
    // Chorus and section lyrics are current as verses are (stored files hold them); only a tag of no lyric kind, as a
    // damaged record gives, falls back to the first verse.
    if (!KindSwitch(kindsShown, record.tag)) {
        record = CurrentLyricRecord{DetailTag::VerseLyricAssign, 1, 1, {}};
        SaveCurrentLyric(record);
    }
    return record.tag;
}

int16_t CurrentLyricNumber(const CurrentLyricRecord& record) {
    return record.number;
}

bool IsLyricKindShown(int16_t tag) {
    const bool* shown = KindSwitch(kindsShown, tag);
    // A tag of no lyric kind has no switch and counts as not shown.
    return shown && *shown;
}

void SetLyricKindShown(int16_t tag, bool shown) {
    // For such a tag the call does nothing.
    if (bool* to = KindSwitch(kindsShown, tag))
        *to = shown;
}

bool IsLyricNumberShown(int16_t tag) {
    const bool* shown = KindSwitch(numbersShown, tag);
    return shown && *shown;
}

void SetLyricNumberShown(int16_t tag, bool shown) {
    if (bool* to = KindSwitch(numbersShown, tag))
        *to = shown;
}
