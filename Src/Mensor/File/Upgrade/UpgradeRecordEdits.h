#pragma once
// What the upgrade steps do to single records again and again: an option record loaded, changed and saved back,
// and a change applied to every incident of a Details tag.

#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordKeys.h"
#include "Mensor/File/Stores/RecordTags.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <type_traits>
#include <vector>

// Option record n is Others tag n at the option cmper, incident 0.
constexpr int16_t kFirstOptionRecord = 15;
constexpr int16_t kLastOptionRecord = 113;
constexpr int16_t OptionRecord(int n) {
    return static_cast<int16_t>(n);
}

// One word of an option record of an older layout: the record and the word of its incident 0
// (UpgradeOptionFieldTable.def).
struct OptionField {
    int16_t record;
    int word;
};

// The six words of an Others incident.
struct IncidentWords {
    int16_t w[kOtherInciWords] = {};
    // The word that the field names (of whichever record the words are).
    int16_t& operator[](OptionField field) { return w[field.word]; }
    int16_t operator[](OptionField field) const { return w[field.word]; }
};

// The option records and fields of the older layouts, by name.
namespace OldOption {
#define SCV_OLD_OPTION_RECORD(name, record) inline constexpr int16_t name = OptionRecord(record);
#define SCV_OLD_OPTION_FIELD(name, record, word) inline constexpr OptionField name{OptionRecord(record), word};
#include "Mensor/File/Upgrade/UpgradeOptionFieldTable.def"
#undef SCV_OLD_OPTION_RECORD
#undef SCV_OLD_OPTION_FIELD
} // namespace OldOption

// The words of the tool-value records (ToolSettings, cmpers 10-12) by the option they hold: ToolWord::name
// (DocumentOptionTable.def).
namespace ToolWord {
#define SCV_DOC_OPTION(...)
#define SCV_DOC_OPTION_AT(...)
#define SCV_DOC_OPTION_CONST(...)
#define SCV_TOOL_OPTION(type, name, reset, cmper, word, ...) inline constexpr int name = word;
#include "Mensor/File/Options/DocumentOptionTable.def"
#undef SCV_DOC_OPTION
#undef SCV_DOC_OPTION_AT
#undef SCV_DOC_OPTION_CONST
#undef SCV_TOOL_OPTION
} // namespace ToolWord

// The words of the other records of the older layouts, by record and name: OldWord::record::name
// (UpgradeRecordWordTable.def).
namespace OldWord {
#define SCV_OLD_RECORD_WORD(record, name, word)                                                                        \
    namespace record {                                                                                                 \
    inline constexpr int name = word;                                                                                  \
    }
#include "Mensor/File/Upgrade/UpgradeRecordWordTable.def"
#undef SCV_OLD_RECORD_WORD
} // namespace OldWord

// Incident 0 of the option record; zero-filled and false when it does not exist.
bool LoadOptionRecord(int16_t record, IncidentWords& words);
void SaveOptionRecord(int16_t record, const IncidentWords& words);
bool OptionRecordExists(int16_t record);

// A change of an option record's words: given the words as IncidentWords (to name its fields) or as the words.
template <typename Change> void ApplyOptionChange(IncidentWords& words, Change&& change) {
    if constexpr (std::is_invocable_v<Change, IncidentWords&>)
        change(words);
    else
        change(words.w);
}

// Changes the option record when it exists and saves it; whether it existed.
template <typename Change> bool EditOptionRecord(int16_t record, Change&& change) {
    IncidentWords words;
    if (!LoadOptionRecord(record, words))
        return false;
    ApplyOptionChange(words, change);
    SaveOptionRecord(record, words);
    return true;
}
// Changes the option record (zero-filled when missing) and saves it either way.
template <typename Change> void ForceOptionRecord(int16_t record, Change&& change) {
    IncidentWords words;
    LoadOptionRecord(record, words);
    ApplyOptionChange(words, change);
    SaveOptionRecord(record, words);
}
// One field set to the value: in its record when that exists (whether it existed), or in its record saved either way.
bool EditOptionField(OptionField field, int16_t value);
void ForceOptionField(OptionField field, int16_t value);
void DeleteOptionRecord(int16_t record);
// The cmpers of the tag that have an incident 0, in key order.
std::vector<uint16_t> OtherCmpersOf(int16_t tag);
// Deletes every incident of the one cmper (DeleteOtherRecords takes cmper 0 for every cmper of the tag).
void DeleteOtherCmper(int16_t tag, uint16_t cmper);
// Appends every incident of one cmper, in order, to another cmper (of the same or another tag); the number appended.
int AppendOtherCmperIncidents(int16_t fromTag, uint16_t from, int16_t toTag, uint16_t to);

// The old display bits 0x00E0 of a flag word as the four bits 4-7 of the current layout.
uint16_t OldDisplayBits(uint16_t flags);

// The 32-bit value that two words hold, high word first, and back.
int32_t OptionLong(const int16_t* words);
void SetOptionLong(int16_t* words, int32_t value);

// Every incident of the Others tag of the current part, in key order: a change that answers a bool saves the
// incident when it answers true, any other saves it always.
template <typename Change> void ForEachOtherIncident(int16_t tag, Change&& change) {
    OtherTagCursor cursor(tag);
    while (cursor.Next()) {
        int16_t w[kOtherInciWords];
        if (!cursor.Load(w))
            continue;
        bool save = true;
        if constexpr (std::is_same_v<decltype(change(cursor.key, w)), bool>)
            save = change(cursor.key, w);
        else
            change(cursor.key, w);
        if (save)
            SaveOtherInci(tag, static_cast<uint16_t>(cursor.key.cmper), cursor.key.inci, w);
    }
}
// A record of several incidents as words: the words read (the rest zero), and saved back over the incidents they
// cover (incidents after them stay: a definition's name, a record's later part).
int LoadOtherWords(int16_t tag, uint16_t cmper, int16_t* words, int count);
void SaveOtherWords(int16_t tag, uint16_t cmper, const int16_t* words, int count);

// The entry number that an entry-attached Details key names: cmper1 the high half, cmper2 the low half.
inline int32_t EntryOfKey(const eDetailKey& key) {
    return static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(key.cmper1)) << 16) |
                                static_cast<uint16_t>(key.cmper2));
}

// Every incident of the Details tag of the current part, in key order: the change answers whether to save it.
template <typename Change> void ForEachDetailIncident(int16_t tag, Change&& change) {
    eDetailKey key;
    key.tag = kNoTag;
    while (NextDetailInci(key, tag)) {
        int16_t words[kDetailInciWords];
        if (!LoadDetailInciByKey(key, words))
            continue;
        if (change(key, words))
            SaveDetailInci(tag, static_cast<uint16_t>(key.cmper1), static_cast<uint16_t>(key.cmper2), key.inci, words);
    }
}

// A Details record of `count` incidents rewritten in place to the n incidents of `words`: the incidents it keeps
// are saved over, the list grows or is cut to n, and n = 0 deletes it. A partially shared record with lists of
// its own in the parts (or a walk of a part) is deleted and appended again instead: a new record has no part lists.
void ReplaceDetailRecord(int16_t tag, uint16_t c1, uint16_t c2, int count, const int16_t* words, int n);

// Every record of the Details tag is rewritten, one pass in key order: each of its incidents is handed to the build,
// which appends the words of what it becomes (several incidents, or nothing to drop it), and the record is replaced
// in place by what the builds of its incidents appended.
using DetailWords = std::vector<int16_t>;
using WidenBuild = std::function<void(const eDetailKey& key, const int16_t* old, DetailWords& record)>;
void WidenDetailRecords(int16_t tag, const WidenBuild& build);
