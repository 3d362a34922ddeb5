/*
 * Packs record keys into four-word blocks, hands them to the host's SX_ data calls, and builds
 * content searches, text handling and small arithmetic on top. Loads and saves reduce the host's
 * result to a bool, while creates and steps also copy the key the host left back into the caller's
 * variables. A text block is two linked records, so its text is reached through a number stored in
 * the block. Staff lists are walked incident by incident from 0 until one does not load. Functions
 * that return text point into file-wide buffers, so a caller must copy a result it wants to keep
 * before the next call that fills the same buffer.
 */
#include "Scv/PlugIns/Support/PdkTyped.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace pdk {
namespace {

constexpr int kTextBufferBytes = 1000;
char textBuffer[kTextBufferBytes];
char stringBuffer[1024];
char tagText[5];
constexpr int kEscapedBytes = 200;
// The two spare bytes leave room for a doubled ampersand and the terminator beyond the loop limit
// in EscapeAmpersands.
char escaped[kEscapedBytes + 2];

// Incidents of a staff list: six staves.
struct StaffIncident {
    int16_t staves[6];
};

// Compares all 12 bytes at once, which works because six int16_t fields leave no padding. A list
// with -1 first and any other slot filled does not match.
bool IsTopStaffOnly(const StaffIncident& incident) {
    static constexpr StaffIncident kTopStaff = {{-1, 0, 0, 0, 0, 0}};
    return std::memcmp(&incident, &kTopStaff, sizeof incident) == 0;
}

} // namespace

bool LoadOthers(uint32_t tag, int16_t cmper, int16_t inci, void* buffer, int32_t size, uint32_t version) {
    int16_t key[4] = {cmper, inci, 0, 0};
    // The call takes the size by pointer and may change it, so it gets a local copy; callers who
    // need the size use OthersSize.
    int32_t count = size;
    return SX_LoadEData(tag, key, buffer, &count, version) != 0;
}

bool SaveOthers(uint32_t tag, int16_t cmper, int16_t inci, const void* buffer, int32_t size, uint32_t version) {
    int16_t key[4] = {cmper, inci, 0, 0};
    return SX_SaveEData(tag, key, buffer, size, version) != 0;
}

bool CreateOthers(uint32_t tag, int16_t& cmper, int16_t& inci, const void* buffer, int32_t size, uint32_t version) {
    // When the host is to choose the cmper, the record is the first one under it, so the inci is
    // forced to 0 whatever the caller passed.
    if (cmper == -1)
        inci = 0;
    int16_t key[4] = {cmper, inci, 0, 0};
    const bool done = SX_CreateEData(tag, key, buffer, size, version) != 0;
    // The key is copied back whether or not the create worked, so callers should test the result
    // before using either field.
    cmper = key[0];
    inci = key[1];
    return done;
}

bool DeleteOthers(uint32_t tag, int16_t cmper, int16_t inci, uint32_t version) {
    int16_t key[4] = {cmper, inci, 0, 0};
    return SX_DeleteEData(tag, key, version) != 0;
}

int32_t OthersSize(uint32_t tag, int16_t cmper, int16_t inci, uint32_t version) {
    int16_t key[4] = {cmper, inci, 0, 0};
    int32_t size = 0;
    // A null buffer with size 0 asks for the size alone; no record data is copied.
    return SX_LoadEData(tag, key, nullptr, &size, version) ? size : 0;
}

bool NextOthers(uint32_t tag, int16_t& cmper, int16_t& inci, void* buffer, int32_t size, uint32_t version) {
    int16_t key[4] = {cmper, inci, 0, 0};
    // On failure the caller's key stays as it was, so a loop still holds the last key it reached.
    if (!SX_NextEData(tag, key, buffer, size, version))
        return false;
    cmper = key[0];
    inci = key[1];
    return true;
}

bool LoadDetail(uint32_t tag, int16_t cmper1, int16_t cmper2, int16_t inci, void* buffer, int32_t size,
                uint32_t version) {
    int16_t key[4] = {cmper1, cmper2, inci, 0};
    int32_t count = size;
    return SX_LoadEData(tag, key, buffer, &count, version) != 0;
}

bool SaveDetail(uint32_t tag, int16_t cmper1, int16_t cmper2, int16_t inci, const void* buffer, int32_t size,
                uint32_t version) {
    int16_t key[4] = {cmper1, cmper2, inci, 0};
    return SX_SaveEData(tag, key, buffer, size, version) != 0;
}

bool CreateDetail(uint32_t tag, int16_t cmper1, int16_t& cmper2, int16_t& inci, const void* buffer, int32_t size,
                  uint32_t version) {
    // Same rule as in CreateOthers, applied to the second cmper; cmper1 is always the caller's
    // choice and is not handed back.
    if (cmper2 == -1)
        inci = 0;
    int16_t key[4] = {cmper1, cmper2, inci, 0};
    const bool done = SX_CreateEData(tag, key, buffer, size, version) != 0;
    cmper2 = key[1];
    inci = key[2];
    return done;
}

bool DeleteDetail(uint32_t tag, int16_t cmper1, int16_t cmper2, int16_t inci, uint32_t version) {
    int16_t key[4] = {cmper1, cmper2, inci, 0};
    return SX_DeleteEData(tag, key, version) != 0;
}

namespace {
// The entry-detail key block: the 32-bit entry number, then the inci.
struct EntryKey {
    // The 32-bit entry number fills the space of the first two key words, which puts the inci in
    // the third word. The block must stay at 8 bytes, the size of the int16_t[4] keys used
    // elsewhere.
    int32_t entry;
    int16_t inci;
    int16_t unused;
};
static_assert(sizeof(EntryKey) == 8);
} // namespace

bool LoadEntryDetail(uint32_t tag, int32_t entry, int16_t inci, void* buffer, int32_t size, uint32_t version) {
    EntryKey key{entry, inci, 0};
    int32_t count = size;
    return SX_LoadEData(tag, &key, buffer, &count, version) != 0;
}

bool SaveEntryDetail(uint32_t tag, int32_t entry, int16_t inci, const void* buffer, int32_t size, uint32_t version) {
    EntryKey key{entry, inci, 0};
    return SX_SaveEData(tag, &key, buffer, size, version) != 0;
}

bool CreateEntryDetail(uint32_t tag, int32_t entry, int16_t& inci, const void* buffer, int32_t size, uint32_t version) {
    EntryKey key{entry, inci, 0};
    const bool done = SX_CreateEData(tag, &key, buffer, size, version) != 0;
    // Only the inci comes back, since the entry number is given by the caller.
    inci = key.inci;
    return done;
}

bool DeleteEntryDetail(uint32_t tag, int32_t entry, int16_t inci, uint32_t version) {
    EntryKey key{entry, inci, 0};
    return SX_DeleteEData(tag, &key, version) != 0;
}

bool NextEntryDetail(uint32_t tag, int32_t& entry, int16_t& inci, void* buffer, int32_t size, uint32_t version) {
    EntryKey key{entry, inci, 0};
    if (!SX_NextEData(tag, &key, buffer, size, version))
        return false;
    entry = key.entry;
    inci = key.inci;
    return true;
}

bool LoadMeasureSpec(int16_t measure, void* record) {
    return LoadOthers(kMeasureSpecTag, measure, 0, record, kMeasureSpecBytes, kMeasureSpecVersion);
}

bool SaveMeasureSpec(int16_t measure, const void* record) {
    return SaveOthers(kMeasureSpecTag, measure, 0, record, kMeasureSpecBytes, kMeasureSpecVersion);
}

// Reads the record, changes it and writes it back whole, so the other fields survive. Bits are
// only added: a flag of 0x0001 with bits 0x0010 is saved as 0x0011, and nothing here can clear
// one.
bool SetMeasureFlag(int16_t measure, uint16_t bits) {
    uint8_t record[kMeasureSpecBytes] = {};
    if (!LoadMeasureSpec(measure, record))
        return false;
    uint16_t flag;
    // memcpy moves the word in and out of the byte array without relying on its alignment.
    std::memcpy(&flag, record + 10, 2);
    flag |= bits;
    std::memcpy(record + 10, &flag, 2);
    return SaveMeasureSpec(measure, record);
}

bool LoadStaffSystemSpec(int16_t system, void* record) {
    return LoadOthers(kStaffSystemTag, system, 0, record, kStaffSystemBytes, 0x06000200);
}

bool SaveStaffSystemSpec(int16_t system, const void* record) {
    return SaveOthers(kStaffSystemTag, system, 0, record, kStaffSystemBytes, 0x06000200);
}

namespace {

constexpr int32_t kOlderTextBlockBytes = 48;
constexpr uint32_t kOlderTextBlockVersion = 0x05000000;

uint32_t RawTextTag(const uint8_t* block) {
    int16_t kind;
    std::memcpy(&kind, block + 24, 2);
    // The kind goes into the low half of the tag. The cast to uint16_t prevents sign extension: a
    // kind of -1 gives 0x7478FFFF, whereas a sign-extended value would overwrite the upper half as
    // well.
    return 0x74780000u | static_cast<uint16_t>(kind);
}

// Loads the block's record and then its raw text into the text buffer (emptied first; empty when either does
// not load).
const char* LoadBlockText(int16_t block, bool strip, void* blockCopy, int32_t bytes, uint32_t version, bool older) {
    // Sized for the larger, 48-byte layout so that one array serves both kinds of block; bytes
    // must not exceed it.
    uint8_t record[kOlderTextBlockBytes] = {};
    textBuffer[0] = 0;
    if (!LoadOthers(kTextBlockTag, block, 0, record, bytes, version))
        return textBuffer;
    int16_t number;
    std::memcpy(&number, record, 2);
    int16_t key[4] = {number, 0, 0, 0};
    // One byte is held back for the terminator, so at most 999 bytes of text are requested.
    int32_t size = kTextBufferBytes - 1;
    if (SX_LoadEData(older ? kRawTextTag : RawTextTag(record), key, textBuffer, &size, kLibraryVersion)) {
        // The size handed back is used as the end of the text only when it lies inside the buffer;
        // otherwise the last byte is zeroed, so the text is terminated either way.
        textBuffer[size >= 0 && size < kTextBufferBytes ? size : kTextBufferBytes - 1] = 0;
        if (strip)
            StripCaretCommands(textBuffer);
    } else {
        textBuffer[0] = 0;
    }
    // The block copy is filled even when the raw text did not load, but it is left untouched when
    // the block itself did not.
    if (blockCopy)
        std::memcpy(blockCopy, record, static_cast<size_t>(bytes));
    return textBuffer;
}

bool SaveBlockWithText(int16_t& block, void* record, const char* text, int32_t bytes, uint32_t version, bool older) {
    auto* data = static_cast<uint8_t*>(record);
    int16_t number;
    std::memcpy(&number, data, 2);
    // The text is saved first because a new text gets its number only then, and the block must
    // store that number. If this step fails, the block is not written.
    if (!SaveOrCreateRawText(number, text, older ? kRawTextTag : RawTextTag(data)))
        return false;
    // The caller's record is updated too, so saving it again later reuses the same raw text.
    std::memcpy(data, &number, 2);
    // For a new block the host's chosen number comes back through block; the caller's -1 is
    // replaced.
    if (block == -1) {
        int16_t inci = 0;
        return CreateOthers(kTextBlockTag, block, inci, record, bytes, version);
    }
    return SaveOthers(kTextBlockTag, block, 0, record, bytes, version);
}

const char* StaffNameText(int16_t staff, int first, int second) {
    uint8_t spec[kOlderStaffSpecBytes] = {};
    textBuffer[0] = 0;
    if (!LoadOthers(kStaffSpecTag, staff, 0, spec, kOlderStaffSpecBytes, kOlderStaffSpecVersion))
        return textBuffer;
    int16_t block;
    std::memcpy(&block, spec + first, 2);
    // The call fills textBuffer, so returning the buffer returns this text. Commands are stripped
    // before the test, so a name made only of caret commands counts as empty and the second block
    // is tried.
    if (*GetOlderTextBlockText(block, true))
        return textBuffer;
    std::memcpy(&block, spec + second, 2);
    return GetOlderTextBlockText(block, true);
}

} // namespace

const char* GetTextBlockText(int16_t block, bool strip, void* blockCopy) {
    return LoadBlockText(block, strip, blockCopy, kTextBlockBytes, kTextBlockVersion, false);
}

const char* GetOlderTextBlockText(int16_t block, bool strip, void* blockCopy) {
    return LoadBlockText(block, strip, blockCopy, kOlderTextBlockBytes, kOlderTextBlockVersion, true);
}

const char* GetStaffNameText(int16_t staff) {
    return StaffNameText(staff, kStaffFullNameAt, kStaffAbbreviatedNameAt);
}

const char* GetStaffAbbreviatedNameText(int16_t staff) {
    return StaffNameText(staff, kStaffAbbreviatedNameAt, kStaffFullNameAt);
}

bool SaveOrCreateRawText(int16_t& number, const char* text, uint32_t tag) {
    // The terminating zero is stored with the text: "abc" is saved as 4 bytes.
    const auto size = static_cast<int32_t>(std::strlen(text) + 1);
    if (number == -1) {
        int16_t inci = 0;
        return CreateOthers(tag, number, inci, text, size);
    }
    return SaveOthers(tag, number, 0, text, size);
}

bool SaveTextBlock(int16_t& block, void* record, const char* text) {
    return SaveBlockWithText(block, record, text, kTextBlockBytes, kTextBlockVersion, false);
}

bool SaveOlderTextBlock(int16_t& block, void* record, const char* text) {
    return SaveBlockWithText(block, record, text, kOlderTextBlockBytes, kOlderTextBlockVersion, true);
}

// Writing in place works because the output never gets ahead of the input. "A^b(1)C\nD" becomes
// "AC D". A command ends at the first ')', nested or not, and one without a ')' drops the rest of
// the text. A null pointer is ignored.
void StripCaretCommands(char* text) {
    if (!text)
        return;
    char* out = text;
    for (const char* in = text; *in;) {
        if (*in == '^') {
            while (*in && *in != ')')
                ++in;
            if (*in)
                ++in;
            continue;
        }
        *out++ = (*in == '\n' || *in == '\r') ? ' ' : *in;
        ++in;
    }
    *out = 0;
}

// The result tells whether the staff was in the list before the call: a staff just added gives
// false, one just removed gives true. With add and remove both false it is a plain lookup. Staff
// numbers below 1, including the -1 used for the top staff, are refused.
bool StaffListOp(uint32_t tag, int16_t staff, int16_t list, bool add, bool remove) {
    if (staff < 1)
        return false;
    // List 0 counts as holding every staff, so nothing is read, added or removed for it.
    if (list == 0)
        return true;
    StaffIncident incident{};
    int16_t lastInci = -1;
    StaffIncident last{};
    for (int16_t inci = 0; inci < 1000; ++inci) {
        if (!LoadOthers(tag, list, inci, &incident, kIncidentBytes))
            break;
        // The last incident that loaded is remembered because an added staff goes there or
        // directly after it.
        lastInci = inci;
        last = incident;
        for (int16_t& slot : incident.staves)
            if (slot == staff) {
                if (remove) {
                    // Removal leaves a 0 in place and does not move later staves up. Only the
                    // first occurrence is cleared.
                    slot = 0;
                    SaveOthers(tag, list, inci, &incident, kIncidentBytes);
                }
                return true;
            }
    }
    if (!add)
        return false;
    if (lastInci >= 0)
        for (int16_t& slot : last.staves)
            if (slot == 0) {
                // Only the last incident is searched for a free slot: adding 7 to {3, 5, 0, 0, 0,
                // 0} gives {3, 5, 7, 0, 0, 0}.
                slot = staff;
                SaveOthers(tag, list, lastInci, &last, kIncidentBytes);
                return false;
            }
    // With the last incident full, or no incident at all, a new one is started. For an empty list
    // lastInci is -1, so it gets inci 0.
    StaffIncident added{{staff, 0, 0, 0, 0, 0}};
    SaveOthers(tag, list, static_cast<int16_t>(lastInci + 1), &added, kIncidentBytes);
    return false;
}

int16_t FindOrCreateStaffList(const char* name) {
    for (int16_t id = 1; id <= 1000; ++id) {
        StaffIncident score{}, parts{}, off{};
        // A list is reused only if incident 0 of both visible kinds is the top staff alone and
        // neither hidden kind has an incident 0. The name is not compared, so the list returned
        // may carry another one.
        if (LoadOthers(kStaffListScore, id, 0, &score, kIncidentBytes) && IsTopStaffOnly(score) &&
            LoadOthers(kStaffListParts, id, 0, &parts, kIncidentBytes) && IsTopStaffOnly(parts) &&
            !LoadOthers(kStaffListScoreOff, id, 0, &off, kIncidentBytes) &&
            !LoadOthers(kStaffListPartsOff, id, 0, &off, kIncidentBytes))
            return id;
    }
    const StaffIncident top{{-1, 0, 0, 0, 0, 0}};
    int16_t id = -1, inci = 0;
    if (!CreateOthers(kStaffListScore, id, inci, &top, kIncidentBytes) || id <= 0)
        return 0;
    // The parts list and the name are saved under the id the host chose for the score list, which
    // ties the kinds together.
    SaveOthers(kStaffListParts, id, 0, &top, kIncidentBytes);
    if (name)
        SaveOthers(kStaffListName, id, 0, name, static_cast<int32_t>(std::strlen(name)));
    // Clearing the hidden kinds under the new id lets the search above recognize this list on the
    // next call.
    DeleteOthers(kStaffListScoreOff, id, 0);
    DeleteOthers(kStaffListPartsOff, id, 0);
    return id;
}

namespace {
// The order sets the mask bits: entry k stands for bit 1 << k, so it must match the values the
// callers of GetStaffListMask and AddToStaffLists use.
constexpr uint32_t kStaffListKinds[] = {kStaffListScore, kStaffListParts, kStaffListScoreOff, kStaffListPartsOff};
}

bool StaffListHasScoreStaff(uint32_t tag, int16_t list) {
    for (int16_t inci = 0; inci < 1000; ++inci) {
        StaffIncident incident{};
        if (!LoadOthers(tag, list, inci, &incident, kIncidentBytes))
            return false;
        // Empty slots (0) and the top-staff mark (-1) do not count, as IsStaffInScore accepts only
        // positive numbers.
        for (const int16_t staff : incident.staves)
            if (IsStaffInScore(staff))
                return true;
    }
    return false;
}

// A staff in the score list and the hidden parts list gives 1 | 8 = 9. List 0 gives 15, because
// StaffListOp answers true for it, and a staff below 1 gives 0.
int32_t GetStaffListMask(int16_t staff, int16_t list) {
    int32_t mask = 0;
    for (size_t k = 0; k < std::size(kStaffListKinds); ++k)
        if (StaffListOp(kStaffListKinds[k], staff, list, false, false))
            mask |= 1 << k;
    return mask;
}

void RemoveFromStaffLists(int16_t staff, int16_t list) {
    for (const uint32_t tag : kStaffListKinds)
        StaffListOp(tag, staff, list, false, true);
}

// With an old mask of 1 and a new mask of 5, only bit 4 is new, so the staff joins the hidden
// score list alone. Bits that went away are not acted on; RemoveFromStaffLists does that.
void AddToStaffLists(int16_t list, int16_t staff, int32_t oldMask, int32_t newMask) {
    for (size_t k = 0; k < std::size(kStaffListKinds); ++k)
        if ((newMask & 1 << k) && !(oldMask & 1 << k))
            StaffListOp(kStaffListKinds[k], staff, list, true, false);
}

int16_t FindOrCreateTextRepeat(const char* text, int16_t font, int16_t size, int16_t efx, int16_t flag) {
    constexpr uint32_t kStyle = FourCC('S', 'O', 'R', 'S');
    constexpr uint32_t kStyleText = RecordCode::osRT;
    constexpr int32_t kStyleBytes = 16;
    constexpr size_t kLongestText = 99;
    // The text must not be null; anything past 99 bytes is dropped before both the search and the
    // save.
    const std::string wanted(text, std::min(std::strlen(text), kLongestText));
    for (int16_t id = 1; id <= 99; ++id) {
        char stored[13] = {};
        int16_t key[4] = {id, 0, 0, 0};
        int32_t bytes = 12;
        // Ids may have gaps, so one that does not load is skipped and the search goes on to 99.
        if (!SX_LoadEData(kStyleText, key, stored, &bytes, kLibraryVersion))
            continue;
        int16_t style[kStyleBytes / 2] = {};
        if (!LoadOthers(kStyle, id, 0, style, kStyleBytes))
            continue;
        // The match covers the first 12 bytes of the text, the part loaded above, together with
        // the font and the three values in style words 2 to 5.
        if (std::strncmp(stored, wanted.c_str(), 12) == 0 &&
            std::strlen(stored) == std::min<size_t>(wanted.size(), 12) && style[2] == font && style[3] == size &&
            style[4] == efx && style[5] == flag)
            return id;
    }
    int16_t style[kStyleBytes / 2] = {};
    style[2] = font;
    style[3] = size;
    style[4] = efx;
    style[5] = flag;
    int16_t id = -1, inci = 0;
    if (!CreateOthers(kStyle, id, inci, style, kStyleBytes, kMeasureSpecVersion) || id <= 0)
        return 0;
    // The style is created first because its id, chosen by the host, is also the key of the text.
    SaveOthers(kStyleText, id, 0, wanted.data(), static_cast<int32_t>(wanted.size()));
    return id;
}

int16_t FindOrCreateTextRepeatByFontName(const char* text, const char* fontName, int16_t size, int16_t efx,
                                         int16_t flag) {
    return FindOrCreateTextRepeat(text, FontNameToNumber(fontName), size, efx, flag);
}

int32_t GetMeasureDurationOr4096(int16_t staff, int16_t measure) {
    // The host call takes the measure before the staff, the reverse of this function's order. A
    // duration of 0 is replaced, so callers never receive 0.
    const int32_t duration =
        SX_GetMeasureDuration(static_cast<uint16_t>(measure), static_cast<uint16_t>(staff), kLibraryVersion);
    return duration ? duration : 4096;
}

const char* LoadPlugInStringStatic(UINT id) {
    LoadPlugInString(id, stringBuffer, sizeof stringBuffer);
    return stringBuffer;
}

int16_t FontNameToNumber(const char* name) {
    unsigned char copy[251] = {};
    if (name)
        std::strncpy(reinterpret_cast<char*>(copy), name, 250);
    return SX_FontNameToNum(copy, kLibraryVersion);
}

int16_t FontNameToNumber(const CPdkString& name) {
    constexpr size_t kNameBytes = 250;
    unsigned char copy[kNameBytes + 1] = {};
    std::memcpy(copy, name.data(), std::min(name.size(), kNameBytes));
    return SX_FontNameToNum(copy, kLibraryVersion);
}

const char* TagToText(uint32_t tag) {
    // The low half of the tag is written before the high half, each with its upper byte first:
    // 0x41424344 reads "CDAB".
    tagText[0] = static_cast<char>(tag >> 8 & 0xFF);
    tagText[1] = static_cast<char>(tag & 0xFF);
    tagText[2] = static_cast<char>(tag >> 24 & 0xFF);
    tagText[3] = static_cast<char>(tag >> 16 & 0xFF);
    tagText[4] = 0;
    return tagText;
}

bool IsFeatureAvailable(uint32_t feature) {
    // The answers are fixed by kTargetGeneration: at 2004 the second and fourth cases are true and
    // the other three false. An unlisted feature counts as available.
    switch (feature) {
    case 0xFCB049F6:
        return kTargetGeneration < 2004;
    case 0xFCB049F7:
        return kTargetGeneration > 2001;
    case 0xFCB049F8:
        return kTargetGeneration < 2002;
    case 0xFCB049F9:
        return kTargetGeneration > 2003;
    case 0xFCB049FA:
        return kTargetGeneration < 2001;
    default:
        return true;
    }
}

bool IsStaffInScore(int16_t staff) {
    // The test for a positive number comes first, so the host is never asked about an empty slot
    // or the top-staff mark.
    return staff > 0 && SX_InstToSlot(staff, 0, kLibraryVersion) > 0;
}

const char* EscapeAmpersands(const char* text) {
    size_t n = 0;
    // "A&B" becomes "A&&B". The limit is checked once per input character, which may write two
    // bytes: an ampersand at n = 197 ends at 199, still inside the array. Longer text is cut, and
    // null gives an empty string.
    for (const char* c = text; c && *c && n < kEscapedBytes - 2 + 0; ++c) {
        escaped[n++] = *c;
        if (*c == '&')
            escaped[n++] = '&';
    }
    escaped[n] = 0;
    return escaped;
}

int32_t Log2Floor(int32_t n) {
    // The cast cuts off the fraction, so the small addend is needed where a quotient such as
    // log(8) / log(2) lands just below 3 and would otherwise become 2.
    return n > 0 ? static_cast<int32_t>(std::log(static_cast<double>(n)) / std::log(2.0) + 0.00000001) : 0;
}

int32_t PowerOfTwoAtMost(int32_t n) {
    // 1000 gives 1 << 9 = 512. Log2Floor returns 0 both for 1 and for values below 1, so n is
    // tested here again to give 0 for the latter.
    return n > 0 ? 1 << Log2Floor(n) : 0;
}

int32_t ExtraPowerOfTwoParts(int32_t n) {
    int32_t steps = 0;
    while (n > 0) {
        // Each pass takes off the largest power of two, so the result is the number of set bits
        // less one: 7 leaves 3, then 1, then 0, which makes 2. A power of two gives 0.
        n %= PowerOfTwoAtMost(n);
        if (n > 0)
            ++steps;
    }
    return steps;
}

void SplitIntoPowerOfTwo(int32_t n, int32_t* count, int32_t* unit) {
    SplitDuration(n, 2048, count, unit);
}

void SplitDuration(int32_t n, int32_t start, int32_t* count, int32_t* unit) {
    // The unit starts as the largest power of two within both n and start, then halves until it
    // divides n. With start 2048, 3072 becomes 3 units of 1024, and 8192 becomes 4 units of 2048.
    int32_t u = PowerOfTwoAtMost(n);
    if (u > start)
        u = PowerOfTwoAtMost(start);
    while (u > 1 && n % u != 0)
        u /= 2;
    // An n or start below 1 makes the unit 0, so it is raised to 1 before the division below; n =
    // 0 then gives a count of 0 and a unit of 1.
    if (u < 1)
        u = 1;
    if (unit)
        *unit = u;
    if (count)
        *count = n / u;
}

} // namespace pdk
