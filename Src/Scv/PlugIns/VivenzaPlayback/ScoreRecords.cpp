/*
 * Reads the score's stored records into plain values for expressive playback, and writes some of
 * them back, through the host's SX_ calls. A typical call fills a key of kKeyWords 16-bit words,
 * gives the room it has in bytes and a layout version, and takes a non-zero return as success. A
 * record that does not load becomes a neutral value such as 0, -1, false or empty text, which a
 * caller cannot always tell from a stored one. Records sharing a key are numbered from incident 0,
 * and the walks over them stop at the first that does not load. No function keeps state between
 * calls: what they share is the document the host holds.
 */
#include "Scv/PlugIns/VivenzaPlayback/ScoreRecords.h"

#include "Platform/Win32/Utf8Utf16.h"
#include "Scv/PlugIns/RecordCodeTable.h"
#include "Scv/PlugIns/Support/PdkApi.h"
#include "Scv/PlugIns/VivenzaPlayback/FileHelpers.h"
#include "Scv/PlugIns/VivenzaPlayback/VivenzaPlayback.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace vzp {
namespace {

// Text records are asked for their size in this layout; none is read larger than the limit.
constexpr uint32_t kTextSizeVersion = 0x0F000000;
// In bytes, 1,048,576. It also bounds shape data in ShapeDataChecksum, and it is small enough that
// LoadWideTextRecord can double a size without overflowing an int32_t.
constexpr int32_t kLongestText = 0x100000;

// More incidents than a measure holds: a walk stops there on a damaged score.
constexpr int16_t kMostIncidents = 0x7FFF;
// Stands in the key where an incident number would, so a new record can be created without first
// walking to the last one.
constexpr int16_t kAppendIncident = -1;

// The largest int16_t. It bounds the counting loops so that their counters cannot overflow, limits
// how many chunks SaveMultiIncident accepts, and is what PlaybackEndMeasure returns when there are
// no preferences.
constexpr int16_t kLastSlot = 0x7FFF;
constexpr int16_t kSwingCmper = -2;
constexpr uint32_t kNoteDetailTag = 0x65646E43;
constexpr uint32_t kNoteDetailVersion = 0x0F000000;
// Seven 16-bit words, so word 6, which PlaybackPrefValue reads, is the last one there is.
constexpr int32_t kPlaybackPrefsBytes = 14;
constexpr uint32_t kDocumentPlaybackTag = pdk::FourCC('p', 'f', 'M', 'S');
// The document's MIDI playback values; key 10 word 0 is the level a staff plays at before its first dynamic.
constexpr uint32_t kFileInfoTag = pdk::FourCC('o', 't', 'F', 'I');
constexpr int16_t kDefaultLevelCmper = 10;
constexpr int kEndMeasureWord = 3;
// Bits of the 16-bit word at byte kSpecFlagOffset of the measure record. They can be set together,
// so the order in which LoadRepeatMark tests them decides its answer.
constexpr uint16_t kBackwardRepeat = 0x0004, kForwardRepeat = 0x0008, kTextRepeats = 0x0001;
constexpr int kSpecFlagOffset = 10;

// Tests whether an incident exists by loading it; the bytes that arrive in `buffer` are scratch.
// With an empty buffer it passes a null pointer and size 0, the same form LoadTextRecord uses to
// ask for a size.
bool IncidentLoads(uint32_t tag, int16_t cmper, int16_t incident, std::vector<uint8_t>& buffer) {
    int16_t k[kKeyWords] = {cmper, incident};
    // A fresh copy for each call, because the host writes the record's size back through this
    // pointer.
    int32_t size = static_cast<int32_t>(buffer.size());
    return pdk::SX_LoadEData(tag, k, buffer.empty() ? nullptr : buffer.data(), &size, kVersion) != 0;
}

// Counts from incident 0 up to the first that fails, so anything stored after a gap is not
// counted. A negative byte count is treated as 0.
int16_t CountIncidents(uint32_t tag, int16_t cmper, int32_t bytes) {
    std::vector<uint8_t> buffer(static_cast<size_t>(std::max(bytes, 0)));
    int16_t count = 0;
    while (count < kLastSlot && IncidentLoads(tag, cmper, count, buffer))
        ++count;
    return count;
}

struct SizedTag {
    uint32_t tag;
    int32_t size;
};
// The fixed sizes; 'SOFN', 'SOIS' and 'SOSY' grow from the wide layout on.
constexpr SizedTag kSizedTags[] = {
    {RecordCode::otDC, 2},
    {RecordCode::otIO, 2},
    {RecordCode::otdc, 2},
    {RecordCode::otio, 2},
    {pdk::FourCC('o', 't', 'T', 'L'), 4},
    {pdk::FourCC('o', 't', 'T', 'U'), 6},
    {pdk::FourCC('S', 'D', 'G', 'F'), 10},
    {pdk::FourCC('d', 't', 'D', 'F'), 10},
    {pdk::FourCC('d', 't', 'F', 'L'), 10},
    {pdk::FourCC('d', 't', 'L', 'P'), 10},
    {pdk::FourCC('d', 't', 'M', 'E'), 10},
    {RecordCode::dtmt, 10},
    {pdk::FourCC('e', 'd', 'A', 'S'), 10},
    {pdk::FourCC('e', 'd', 'C', 'D'), 10},
    {pdk::FourCC('e', 'd', 'D', 'E'), 10},
    {RecordCode::edED, 10},
    {pdk::FourCC('e', 'd', 'E', 'x'), 10},
    {pdk::FourCC('e', 'd', 'G', 'N'), 10},
    {pdk::FourCC('e', 'd', 'I', 'M'), 10},
    {pdk::FourCC('e', 'd', 'L', 'E'), 10},
    {pdk::FourCC('e', 'd', 'S', 'T'), 10},
    {pdk::FourCC('e', 'd', 'S', 'U'), 10},
    {pdk::FourCC('e', 'd', 'S', 't'), 10},
    {pdk::FourCC('e', 'd', 'U', 'E'), 10},
    {pdk::FourCC('e', 'd', 'a', 'c'), 10},
    {pdk::FourCC('e', 'd', 'c', 'h'), 10},
    {pdk::FourCC('e', 'd', 'd', 'o'), 10},
    {RecordCode::edsB, 10},
    {pdk::FourCC('e', 'd', 's', 'e'), 10},
    {pdk::FourCC('e', 'd', 's', 'l'), 10},
    {pdk::FourCC('e', 'd', 'u', 'b'), 10},
    {pdk::FourCC('e', 'd', 'v', 'e'), 10},
    {pdk::FourCC('S', 'O', 'I', 'V'), 12},
    {RecordCode::onIK, 12},
    {pdk::FourCC('o', 't', 'A', 'C'), 12},
    {pdk::FourCC('o', 't', 'B', 'C'), 12},
    {pdk::FourCC('o', 't', 'B', 'I'), 12},
    {pdk::FourCC('o', 't', 'C', 'E'), 12},
    {pdk::FourCC('o', 't', 'D', 'I'), 12},
    {pdk::FourCC('o', 't', 'D', 'Y'), 12},
    {RecordCode::otDe, 12},
    {pdk::FourCC('o', 't', 'E', 'I'), 12},
    {pdk::FourCC('o', 't', 'F', 'M'), 12},
    {pdk::FourCC('o', 't', 'F', 's'), 12},
    {pdk::FourCC('o', 't', 'L', 'I'), 12},
    {pdk::FourCC('o', 't', 'M', 'x'), 12},
    {pdk::FourCC('o', 't', 'N', 'S'), 12},
    {pdk::FourCC('o', 't', 'N', 'Y'), 12},
    {pdk::FourCC('o', 't', 'N', 'y'), 12},
    {pdk::FourCC('o', 't', 'P', 'D'), 12},
    {pdk::FourCC('o', 't', 'P', 'd'), 12},
    {pdk::FourCC('o', 't', 'R', 'x'), 12},
    {pdk::FourCC('o', 't', 'S', 'M'), 12},
    {pdk::FourCC('o', 't', 'X', 'L'), 12},
    {pdk::FourCC('o', 't', 'X', 'S'), 12},
    {pdk::FourCC('o', 't', 'n', 's'), 12},
    {pdk::FourCC('S', 'O', 'R', 'S'), 16},
    {0x4F024252, 16},
    {0x4402464C, 20},
    {0x45024168, 20},
    {0x45024248, 20},
    {0x4502424C, 20},
    {0x45024368, 20},
    {0x45026248, 20},
    {0x4502624C, 20},
    {0x4502636E, 20},
    {pdk::FourCC('S', 'O', 'P', 'S'), 22},
    {0x44034378, 22},
    {pdk::FourCC('S', 'O', 'D', 'Y'), 24},
    {pdk::FourCC('S', 'O', 'E', 'S'), 24},
    {pdk::FourCC('S', 'O', 'I', 'u'), 24},
    {0x4F024453, 24},
    {0x4F024659, 24},
    {0x4F025379, 24},
    {0x4F025849, 24},
    {0x4F027054, 24},
    {pdk::FourCC('S', 'O', 'M', 'S'), 26},
    {pdk::FourCC('S', 'O', 'S', 'S'), 28},
    {0x44034D49, 30},
    {0x45035465, 30},
    {0x45035473, 30},
    {0x4F03444F, 34},
    {pdk::FourCC('S', 'D', 'N', 'G'), 36},
    {0x44046D67, 36},
    {0x4F037067, 36},
    {0x4F037367, 36},
    {0x4F044958, 48},
    {pdk::FourCC('S', 'O', 'B', 'K'), 72},
    {pdk::FourCC('S', 'O', 'l', 's'), 72},
    {pdk::FourCC('S', 'O', 'M', 'N'), 88},
    {pdk::FourCC('S', 'O', 'f', 'I'), 108},
};
// From this version on the three growing tags use their larger size: 'SOFN' is 48 bytes at
// 0x0F000000 and 108 at 0x11000000.
constexpr uint32_t kWideLayout = 0x11000000;
// Lies below kWideLayout, so DeleteAllIncidents gets the smaller sizes of the three growing tags.
constexpr uint32_t kRecordSizeLayout = 0x0F000000;

} // namespace

// The three tags whose size depends on the version are settled first, since the table has room for
// one size per tag. For tags found in the table the version makes no difference.
int32_t RecordSize(uint32_t tag, uint32_t version) {
    const bool wide = version >= kWideLayout;
    if (tag == pdk::FourCC('S', 'O', 'F', 'N'))
        return wide ? 108 : 48;
    if (tag == pdk::FourCC('S', 'O', 'I', 'S'))
        return wide ? 132 : 114;
    if (tag == pdk::FourCC('S', 'O', 'S', 'Y'))
        return wide ? 292 : 144;
    for (const SizedTag& t : kSizedTags)
        if (t.tag == tag)
            return t.size;
    // DeleteAllIncidents passes this 0 on to CountIncidents, which then probes with no buffer.
    return 0;
}

// A result of 0 does not tell an absent record from a block that was already filled, so pass an
// empty block. The length is a multiple of 12: 30 bytes stored by SaveMultiIncident come back as
// 36, the last six being zeros.
int32_t LoadMultiIncident(uint32_t tag, int16_t cmper, std::vector<uint8_t>& block) {
    if (!block.empty())
        return 0;
    const int16_t chunks = CountIncidents(tag, cmper, kChunkBytes);
    // Everything is gathered here and moved into `block` only after the last chunk has loaded.
    std::vector<uint8_t> bytes(static_cast<size_t>(chunks) * kChunkBytes, 0);
    for (int16_t i = 0; i < chunks; ++i) {
        int16_t k[kKeyWords] = {cmper, i};
        int32_t size = kChunkBytes;
        // An incident that stops loading half way leaves the block as it was.
        if (!pdk::SX_LoadEData(tag, k, bytes.data() + static_cast<size_t>(i) * kChunkBytes, &size, kVersion))
            return 0;
    }
    block = std::move(bytes);
    return static_cast<int32_t>(block.size());
}

bool SaveMultiIncident(uint32_t tag, int16_t cmper, const std::vector<uint8_t>& bytes) {
    // Rounds up: 30 bytes give (30 + 11) / 12 = 3 chunks, 24 give 2, and 0 give 0, in which case
    // the loop is skipped and the result is true.
    const size_t chunks = (bytes.size() + kChunkBytes - 1) / kChunkBytes;
    // The incident number has to fit the key's int16_t. The test comes before the first write, so
    // data that is too long changes nothing.
    if (chunks > static_cast<size_t>(kLastSlot))
        return false;
    // Writes incidents 0 to chunks - 1 and does not touch higher ones. To replace a longer record
    // with a shorter one, call DeleteAllIncidents first, or LoadMultiIncident will read the old
    // tail too. A failure part way leaves the chunks already written in place.
    for (size_t i = 0; i < chunks; ++i) {
        uint8_t chunk[kChunkBytes] = {};
        const size_t at = i * kChunkBytes;
        // The last chunk may be short: for 30 bytes, i = 2 copies 6 bytes from offset 24 and the
        // zeroed array supplies the rest.
        std::memcpy(chunk, bytes.data() + at, std::min<size_t>(kChunkBytes, bytes.size() - at));
        int16_t k[kKeyWords] = {cmper, static_cast<int16_t>(i)};
        // Saving is tried first and creating only when that fails, so the same call serves both an
        // existing incident and a new one.
        if (!pdk::SX_SaveEData(tag, k, chunk, kChunkBytes, kVersion) &&
            !pdk::SX_CreateEData(tag, k, chunk, kChunkBytes, kVersion))
            return false;
    }
    return true;
}

void DeleteAllIncidents(uint32_t tag, int16_t cmper) {
    const int16_t chunks = CountIncidents(tag, cmper, RecordSize(tag, kRecordSizeLayout));
    // Going down keeps the numbers of the incidents still to be deleted valid, even if a deletion
    // were to shift the later ones. With no incidents the loop starts at -1 and does nothing.
    for (int16_t i = static_cast<int16_t>(chunks - 1); i >= 0; --i) {
        int16_t k[kKeyWords] = {cmper, i};
        pdk::SX_DeleteEData(tag, k, kVersion);
    }
}

// Stops at the first missing incident and writes just that one 0; the words after it keep whatever
// the caller had there. When all 171 incidents load no closing 0 is written, so a reader must also
// stop at the end of the array.
void LoadSixWordIncidents(int16_t cmper, int16_t (&words)[kSixWordIncidents * 6]) {
    constexpr uint32_t kTag = RecordCode::otDC;
    for (int16_t i = 0; i < kSixWordIncidents; ++i) {
        int16_t k[kKeyWords] = {cmper, i};
        // Zeroed on each pass, so that a record shorter than six words does not carry over words
        // from the incident before.
        int16_t incident[6] = {};
        int32_t size = sizeof incident;
        if (!pdk::SX_LoadEData(kTag, k, incident, &size, kVersion)) {
            words[6 * i] = 0;
            return;
        }
        std::copy(std::begin(incident), std::end(incident), words + 6 * i);
    }
}

bool LoadMeasureSpec(int16_t measure, uint8_t (&spec)[26]) {
    int16_t key[kKeyWords] = {measure, 0};
    int32_t size = sizeof spec;
    return pdk::SX_LoadEData(kMeasureSpecTag, key, spec, &size, kMeasureSpecVersion) != 0;
}

bool SaveMeasureSpec(int16_t measure, const uint8_t (&spec)[26]) {
    int16_t key[kKeyWords] = {measure, 0};
    return pdk::SX_SaveEData(kMeasureSpecTag, key, spec, sizeof spec, kMeasureSpecVersion) != 0;
}

int16_t LoadRepeatMark(int16_t measure) {
    uint8_t spec[26] = {};
    if (!LoadMeasureSpec(measure, spec))
        return 0;
    uint16_t flags;
    std::memcpy(&flags, spec + kSpecFlagOffset, 2);
    // Backward wins over forward, and both win over text repeats: flags 0x000C give 1, not -1.
    // Code that has to find forward repeats on such measures uses MeasureHasForwardRepeat instead.
    if (flags & kBackwardRepeat)
        return 1;
    if (flags & kForwardRepeat)
        return -1;
    return flags & kTextRepeats ? int16_t{-2} : int16_t{0};
}

// Tests the forward bit by itself, so it also finds a measure that carries a backward repeat, for
// which LoadRepeatMark answers 1.
bool MeasureHasForwardRepeat(int16_t measure) {
    uint8_t spec[26] = {};
    return LoadMeasureSpec(measure, spec) && (static_cast<uint16_t>(WordAt(spec, kSpecFlagOffset)) & kForwardRepeat);
}

int16_t RepeatTargetMeasure(int16_t measure) {
    constexpr uint32_t kBackwardRepeatTag = pdk::FourCC('O', '\x02', 'B', 'R');
    constexpr int kTargetWord = 1, kRepeatFlagWord = 4;
    constexpr uint16_t kJumpMask = 0x0070;
    constexpr int kJumpShift = 4;
    constexpr int kToForwardRepeat = 0, kToMeasure = 1, kCountedBack = 2;
    if (LoadRepeatMark(measure) != 1)
        return 0;
    int16_t key[kKeyWords] = {measure, 0};
    constexpr int32_t kBackwardRepeatBytes = 16;
    int16_t repeat[kBackwardRepeatBytes / 2] = {};
    int32_t size = sizeof repeat;
    // A measure marked with a backward repeat but without its record goes back as a plain repeat does.
    if (!pdk::SX_LoadEData(kBackwardRepeatTag, key, repeat, &size, kVersion))
        std::fill(std::begin(repeat), std::end(repeat), int16_t{0});
    const int target = repeat[kTargetWord];
    // The jump kind is in bits 4 to 6 of word 4: a word of 0x0025 gives 0x0020, shifted to 2, a
    // counted jump. Kinds 3 to 7 reach the default and give 0.
    switch ((static_cast<uint16_t>(repeat[kRepeatFlagWord]) & kJumpMask) >> kJumpShift) {
    case kToForwardRepeat:
        // The search starts at the measure itself, so a measure with both repeats replays only
        // itself. Measure 1 needs no test because it is the answer when nothing is found.
        for (int16_t m = measure; m > 1; --m) {
            if (MeasureHasForwardRepeat(m))
                return m;
        }
        return 1;
    case kToMeasure:
        return target > 0 ? static_cast<int16_t>(target) : int16_t{0};
    case kCountedBack:
        // The count is added, so going back takes a negative one: -3 in measure 12 leads to
        // measure 9. A sum of 0 or less names no measure and gives 0.
        return measure + target > 0 ? static_cast<int16_t>(measure + target) : int16_t{0};
    default:
        return 0;
    }
}

// Counts slots from 1 until one gives no positive staff number. The bound on `slot` keeps slot + 1
// within int16_t.
int16_t StaffCount() {
    int16_t slot = 0;
    while (slot < kLastSlot && pdk::SX_SlotToInst(static_cast<int16_t>(slot + 1), 0, kVersion) > 0)
        ++slot;
    return slot;
}

int16_t PlaybackEndMeasure() {
    int16_t key[kKeyWords] = {0, 0};
    int16_t words[kPlaybackPrefsBytes / 2] = {};
    int32_t size = kPlaybackPrefsBytes;
    // Without preferences playback is unbounded, whereas PlaybackPrefValue answers 0 for the same
    // missing record.
    if (!pdk::SX_LoadEData(kPlaybackPrefsTag, key, words, &size, kVersion))
        return kLastSlot;
    return words[kEndMeasureWord];
}

int16_t LoadOther36() {
    int16_t key[kKeyWords] = {kSwingCmper, 0};
    int16_t words[6] = {};
    int32_t size = sizeof words;
    return pdk::SX_LoadEData(kSwingTag, key, words, &size, kVersion) ? words[0] : int16_t{0};
}

void SaveOther36(int16_t swing) {
    int16_t key[kKeyWords] = {kSwingCmper, 0};
    int16_t words[6] = {};
    int32_t size = sizeof words;
    // Loads before saving so that words 1 to 5 keep their stored values. The result is ignored
    // because the words already start as zeros.
    pdk::SX_LoadEData(kSwingTag, key, words, &size, kVersion);
    words[0] = swing;
    pdk::SX_SaveEData(kSwingTag, key, words, sizeof words, kVersion);
}

bool LoadPlaybackPrefs(int16_t (&words)[52]) {
    int16_t key[kKeyWords] = {};
    int32_t size = sizeof words;
    return pdk::SX_LoadEData(kDocumentPlaybackTag, key, words, &size, kVersion) != 0;
}

bool PlaybackPrefsFlag() {
    constexpr size_t kScoreOptionByte = 78;
    int16_t words[52] = {};
    // Byte 78 is half of word 39, hence the view of the words as bytes. The load is tested first,
    // so a record that did not load gives false.
    return LoadPlaybackPrefs(words) && reinterpret_cast<const uint8_t*>(words)[kScoreOptionByte] != 0;
}

int16_t PlaybackPrefValue(bool start) {
    constexpr int kFromSelectionWord = 5, kStartMeasureWord = 4, kOtherWord = 6;
    int16_t key[kKeyWords] = {0, 0};
    int16_t words[kPlaybackPrefsBytes / 2] = {};
    int32_t size = kPlaybackPrefsBytes;
    if (!pdk::SX_LoadEData(kPlaybackPrefsTag, key, words, &size, kVersion))
        return 0;
    if (!start)
        return words[kOtherWord];
    // Selection playback takes precedence: the stored start measure is ignored while word 5 is
    // non-zero.
    return words[kFromSelectionWord] != 0 ? int16_t{1} : words[kStartMeasureWord];
}

int16_t LoadFileInfoWord() {
    int16_t key[kKeyWords] = {kDefaultLevelCmper, 0};
    int16_t words[6] = {};
    int32_t size = sizeof words;
    return pdk::SX_LoadEData(kFileInfoTag, key, words, &size, kVersion) ? words[0] : int16_t{0};
}

int16_t DefaultDynamicLevel() {
    // A document without the value plays its staves at the host's default; a level of 0 would silence them.
    constexpr int16_t kHostDefaultLevel = 64, kLowestLevel = 1, kHighestLevel = 127;
    const int16_t level = LoadFileInfoWord();
    // Catches the 0 that LoadFileInfoWord returns for a missing record as well as stored values
    // out of range: 0 and 128 both become 64, while 1 and 127 are kept.
    return level < kLowestLevel || level > kHighestLevel ? kHostDefaultLevel : level;
}

int16_t LoadNoteDetail(int32_t entry, int16_t noteId) {
    int16_t key[kKeyWords] = {};
    // The 32-bit entry number fills key words 0 and 1, low half first on this platform: entry
    // 0x00012345 becomes 0x2345, 0x0001. The note id follows in word 2, and SaveEntryNoteDetail
    // must build the same key for its records to be found.
    std::memcpy(key, &entry, sizeof entry);
    key[2] = noteId;
    int16_t record[5] = {};
    int32_t size = sizeof record;
    // Word 1 is the one SaveEntryNoteDetail takes as `secondWord`.
    return pdk::SX_LoadEData(kNoteDetailTag, key, record, &size, kNoteDetailVersion) ? record[1] : int16_t{0};
}

void SaveEntryNoteDetail(int32_t entry, int16_t firstWord, int16_t noteId, int16_t secondWord) {
    int16_t key[kKeyWords] = {};
    std::memcpy(key, &entry, sizeof entry);
    key[2] = noteId;
    // The record is written whole, with words 2 to 4 set to zero; nothing already stored is read
    // back and kept, unlike in SaveOther36.
    int16_t record[5] = {firstWord, secondWord};
    pdk::SX_SaveEData(kNoteDetailTag, key, record, sizeof record, kNoteDetailVersion);
}

bool LoadTempoRecord(int16_t measure, int16_t incident, TempoRecord& record) {
    int16_t key[kKeyWords] = {measure, incident};
    int32_t size = sizeof record;
    // The size the host reports is checked too, so a record shorter than the struct counts as
    // missing and ends the walk in UserTempoRecords.
    return pdk::SX_LoadEData(kTempoTag, key, &record, &size, kVersion) != 0 && size >= int32_t{sizeof record};
}

bool LoadMidiExpression(int16_t staff, int16_t measure, int16_t incident, MidiExpressionRecord& record) {
    int16_t key[kKeyWords] = {staff, measure, incident};
    int32_t size = sizeof record;
    return pdk::SX_LoadEData(kMidiExpressionTag, key, &record, &size, kVersion) != 0 && size >= int32_t{sizeof record};
}

std::vector<TempoRecord> UserTempoRecords(int16_t measure) {
    std::vector<TempoRecord> users;
    TempoRecord record{};
    // The walk goes over records written by a run without stopping, since user records may follow
    // them. The incident numbers are lost in the result, so an index into it is not an incident to
    // save back to.
    for (int16_t i = 0; i < kMostIncidents && LoadTempoRecord(measure, i, record); ++i)
        if (!(record.form & TempoForm::kByRun))
            users.push_back(record);
    return users;
}

std::vector<MidiExpressionRecord> UserMidiExpressions(int16_t staff, int16_t measure) {
    std::vector<MidiExpressionRecord> users;
    MidiExpressionRecord record{};
    for (int16_t i = 0; i < kMostIncidents && LoadMidiExpression(staff, measure, i, record); ++i)
        if (record.status >= 0)
            users.push_back(record);
    return users;
}

bool SaveTempoRecord(int16_t measure, int16_t incident, const TempoRecord& record) {
    int16_t key[kKeyWords] = {measure, incident};
    return pdk::SX_SaveEData(kTempoTag, key, &record, sizeof record, kVersion) != 0;
}

bool AppendMidiExpression(int16_t staff, int16_t measure, const MidiExpressionRecord& record) {
    return CreateTenByteDetail(&record, {staff, measure, kAppendIncident});
}

// The tag is fixed to MIDI expressions, and `record` must point to at least
// sizeof(MidiExpressionRecord), 10 bytes.
bool CreateTenByteDetail(const void* record, const int16_t (&key)[4]) {
    int16_t k[kKeyWords] = {key[0], key[1], key[2], key[3]};
    return pdk::SX_CreateEData(kMidiExpressionTag, k, record, sizeof(MidiExpressionRecord), kVersion) != 0;
}

// The layout before 0x09000000 holds the four layer frames in the record itself.
constexpr uint32_t kFrameHolderTag = pdk::FourCC('S', 'D', 'G', 'F'), kInlineFramesLayout = 0x08000000;

// False can mean that no record loaded or that all four layers are empty. In the second case
// `holder` has still been filled; in the first it is left untouched. Passing null asks only
// whether there are frames.
bool LoadFrameHolder(int16_t staff, int16_t measure, FrameHolder* holder) {
    int16_t key[kKeyWords] = {staff, measure};
    FrameHolder loaded;
    int32_t size = sizeof loaded;
    static_assert(sizeof(FrameHolder) == 12);
    if (!pdk::SX_LoadEData(kFrameHolderTag, key, &loaded, &size, kInlineFramesLayout) || size < int32_t{sizeof loaded})
        return false;
    if (holder)
        *holder = loaded;
    return std::any_of(std::begin(loaded.layerFrames), std::end(loaded.layerFrames), [](int16_t f) { return f != 0; });
}

// Takes the measure before the staff, the reverse of LoadFrameHolder, although the key underneath
// is the same.
int16_t FrameHolderClef(int16_t measure, int16_t staff) {
    int16_t key[kKeyWords] = {staff, measure};
    FrameHolder loaded;
    int32_t size = sizeof loaded;
    return pdk::SX_LoadEData(kFrameHolderTag, key, &loaded, &size, kInlineFramesLayout) ? loaded.clef : int16_t{-1};
}

int16_t StaffSpecForStaff(int16_t staff, StaffRecordBuffer& record) {
    // This layout version is below kWideLayout, which is why 114 bytes are expected here and not
    // the 132 of the wide record.
    constexpr uint32_t kStaffTag = pdk::FourCC('S', 'O', 'I', 'S'), kStaffLayout = 0x0F000000;
    constexpr size_t kRangePointsAt = kStaffRecordBytes - 12;
    // Clears bytes 102 to 113 only. The rest of a reused buffer keeps its old contents until a
    // load overwrites it, so read the record only when the staff number is returned.
    std::fill(record.bytes + kRangePointsAt, record.bytes + kStaffRecordBytes, uint8_t{0});
    int16_t key[kKeyWords] = {staff, 0};
    int32_t size = kStaffRecordBytes;
    return pdk::SX_LoadEData(kStaffTag, key, record.bytes, &size, kStaffLayout) && size >= kStaffRecordBytes
               ? staff
               : int16_t{-1};
}

int32_t GroupRecordFirstWord(int32_t key1, int32_t key2) {
    uint8_t record[kStaffGroupRecordBytes];
    if (!LoadStaffGroupRecord(record, key1, key2))
        return 0;
    int32_t word;
    std::memcpy(&word, record, sizeof word);
    return word;
}

std::string DocumentFileName() {
    constexpr int kPathUnits = 1024;
    char16_t path[kPathUnits] = {};
    const int16_t document = pdk::SX_GetCurrentMensorDocument(kVersion);
    if (!pdk::SX_GetDocumentPath(document, path, kVersion))
        return {};
    // Ends the text even if the path fills all 1024 units, because the conversion is given no
    // length.
    path[kPathUnits - 1] = 0;
    DynString name(Utf16ToUtf8(path));
    name.StripFolders(0);
    return name.Text();
}

int16_t AddDocumentOffset(const DocumentOffset& offset) {
    if (offset.kind != 0 && offset.kind != 1)
        return offset.value;
    int32_t stored = 0;
    int16_t key[kKeyWords] = {};
    int32_t size = sizeof stored;
    // Kind 0 reads the record above the staff and kind 1 the one below, both under an all-zero
    // key. The sum is narrowed to 16 bits: a value of 24 with a stored -36 gives -12.
    if (!pdk::SX_LoadEData(offset.kind == 0 ? kBaselineAboveTag : kBaselineBelowTag, key, &stored, &size, kVersion))
        return offset.value;
    return static_cast<int16_t>(offset.value + stored);
}

bool LoadTextRecord(int16_t number, DynString& text, uint32_t tag) {
    // Cleared before anything can fail, so a false return leaves the text empty.
    // LoadWideTextRecord differs: its text is not touched until the record has been read.
    text.Clear();
    int16_t key[kKeyWords] = {number, 0};
    int32_t size = 0;
    // The first call has no buffer and only fetches the size; the checks on it come before the
    // allocation, so a damaged size cannot ask for a huge block.
    if (!pdk::SX_LoadEData(tag, key, nullptr, &size, kTextSizeVersion) || size <= 0 || size > kLongestText)
        return false;
    std::string bytes(static_cast<size_t>(size), '\0');
    if (!pdk::SX_LoadEData(tag, key, bytes.data(), &size, kTextSizeVersion))
        return false;
    text.Set(bytes.c_str());
    return !text.IsEmpty();
}

bool LoadWideTextRecord(int16_t number, StyledString& text, uint32_t tag) {
    int16_t key[kKeyWords] = {number, 0};
    int32_t size = 0;
    if (!pdk::SX_LoadEData(tag, key, nullptr, &size, kVersion) || size <= 0 || size > kLongestText)
        return false;
    // Room for the size read as units (it is at most that), ended with a zero.
    std::u16string units(static_cast<size_t>(size) + 1, u'\0');
    int32_t room = size * static_cast<int32_t>(sizeof(char16_t));
    if (!pdk::SX_LoadEData(tag, key, units.data(), &room, kVersion))
        return false;
    return text.SetWide(units.c_str());
}

int16_t TextBlockTextNumber(int16_t block, uint8_t (&definition)[26]) {
    constexpr uint32_t kTextBlockTag = pdk::FourCC('S', 'O', 'T', 'X');
    // Clearing first means that a caller reading the definition after a failed load sees zeros and
    // not leftovers.
    std::fill(std::begin(definition), std::end(definition), uint8_t{0});
    int16_t key[kKeyWords] = {block, 0};
    int32_t size = sizeof definition;
    return pdk::SX_LoadEData(kTextBlockTag, key, definition, &size, kTextSizeVersion) ? WordAt(definition, 0)
                                                                                      : int16_t{0};
}

bool LoadTextBlockText(int16_t block, DynString& text, uint32_t tag) {
    uint8_t definition[26];
    // A block without a definition gives number 0, and the result then depends on whether text
    // record 0 loads.
    return LoadTextRecord(TextBlockTextNumber(block, definition), text, tag);
}

bool LoadTextBlockWideText(int16_t block, StyledString& text, uint32_t tag) {
    uint8_t definition[26];
    return LoadWideTextRecord(TextBlockTextNumber(block, definition), text, tag);
}

bool AddExpressionAssignment(const ExpressionAssignment& a) {
    constexpr uint16_t kHoldsExpressions = 0x4000, kPositioned = 0x0400, kMeasureAttached = 0x1400;
    constexpr uint32_t kMeasureAssignmentTag = pdk::FourCC('o', 't', 'D', 'Y'), kMeasureAssignmentVersion = 0x0C010000;
    // Tested before the measure record is touched, so an empty assignment does not mark the
    // measure.
    if (a.id == 0)
        return false;
    // The measure is marked before the assignment is created, and saved only if the bit was not
    // yet set. If the measure record does not load, the assignment is still attempted.
    if (uint8_t spec[26] = {}; LoadMeasureSpec(a.measure, spec)) {
        const auto flags = static_cast<uint16_t>(WordAt(spec, kSpecFlagOffset));
        if (!(flags & kHoldsExpressions)) {
            const auto raised = static_cast<uint16_t>(flags | kHoldsExpressions);
            std::memcpy(spec + kSpecFlagOffset, &raised, 2);
            SaveMeasureSpec(a.measure, spec);
        }
    }
    int16_t key[kKeyWords] = {a.measure, kAppendIncident};
    if (a.staffAttached) {
        int16_t words[12] = {a.id};
        // The position goes into one of two words by its sign: 512 is stored as 512 and 0, -36 as
        // 0 and -36. The measure-attached form below keeps it in word 1 whatever its sign.
        words[1] = static_cast<int16_t>(a.position >= 0 ? a.position : 0);
        words[2] = static_cast<int16_t>(a.position < 0 ? a.position : 0);
        words[3] = a.value;
        words[4] = a.staffWord;
        words[5] = static_cast<int16_t>(a.flags | kPositioned);
        return pdk::SX_CreateEData(kAssignmentTag, key, words, 24, kAssignmentVersion) != 0;
    }
    int16_t words[6] = {a.id, static_cast<int16_t>(a.position), a.value};
    // There is no separate staff word in this shorter record, so its bits are merged into the
    // flags: flags 0x0001 with staff word 0x0002 give 0x1403. kMeasureAttached already contains
    // the kPositioned bit.
    words[5] = static_cast<int16_t>(a.flags | static_cast<uint16_t>(a.staffWord) | kMeasureAttached);
    return pdk::SX_CreateEData(kMeasureAssignmentTag, key, words, sizeof words, kMeasureAssignmentVersion) != 0;
}

std::string TextBlockMatchText(int16_t block) {
    constexpr size_t kTextKindAt = 24;
    constexpr uint32_t kTextFamily = 0x74780000;
    uint8_t definition[26];
    // `definition` is filled only when the block number is positive. The test of `number` below
    // comes before the definition is read, so its uninitialised bytes are never used.
    const int16_t number = block > 0 ? TextBlockTextNumber(block, definition) : int16_t{0};
    StyledString text;
    // The block names the kind of text record that holds its text.
    if (number <= 0 ||
        !LoadWideTextRecord(number, text, kTextFamily | static_cast<uint16_t>(WordAt(definition, kTextKindAt))))
        return {};
    return text.MatchableText().Text();
}

double ShapeDataChecksum(int16_t shape) {
    constexpr uint32_t kShapeDataTag = pdk::FourCC('S', 'O', 'S', 'D'), kShapeTag = pdk::FourCC('o', 't', 'S', 'D');
    constexpr int32_t kSmallestShape = 45;
    int16_t key[kKeyWords] = {shape, 0};
    int32_t size = 0;
    // Asks for the size alone first. Data of exactly 45 bytes is rejected; 46 is the smallest
    // accepted.
    if (!pdk::SX_LoadEData(kShapeDataTag, key, nullptr, &size, kVersion) || size <= kSmallestShape ||
        size > kLongestText)
        return 0;
    uint8_t head[kChunkBytes] = {};
    int32_t headSize = sizeof head;
    // One non-zero byte among the first two is enough, so a header starting 00 01 passes.
    if (!pdk::SX_LoadEData(kShapeTag, key, head, &headSize, kVersion) || (head[0] == 0 && head[1] == 0))
        return 0;
    ChecksumBuffer buffer;
    buffer.Allocate(&size);
    if (!pdk::SX_LoadEData(kShapeDataTag, key, *buffer.Data(), &size, kVersion))
        return 0;
    return buffer.Checksum();
}

// Numbers of 0 or less are answered without asking the host. Since 0 also stands for a shape that
// did not load, two results of 0 do not show that two shapes are alike.
double ShapeSignature(int16_t shape) {
    return shape > 0 ? ShapeDataChecksum(shape) : 0;
}

// Copies the bytes, so `at` may be odd. Nothing checks the range: the caller must make sure that
// at + 1 is still inside the record.
int16_t WordAt(const uint8_t* bytes, size_t at) {
    int16_t value;
    std::memcpy(&value, bytes + at, sizeof value);
    return value;
}

std::u16string HostFolder(uint32_t kind) {
    constexpr int kPathUnits = 1024;
    char16_t path[kPathUnits] = {};
    if (!pdk::SX_GetScorvoPath(kind, path, kVersion))
        return {};
    return std::u16string(path);
}

} // namespace vzp
