#include "Scv/PlugIns/VivenzaPlayback/ScoreRecords.h"

#include "Scv/PlugIns/Support/PdkApi.h"
#include "Scv/PlugIns/VivenzaPlayback/VivenzaPlayback.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace vzp {
namespace {

// More incidents than a measure holds: a walk stops there on a damaged score.
constexpr int16_t kMostIncidents = 0x7FFF;
constexpr int16_t kAppendIncident = -1;

constexpr int16_t kLastSlot = 0x7FFF;
constexpr int16_t kSwingCmper = -2;
constexpr uint32_t kNoteDetailTag = 0x65646E43;
constexpr uint32_t kNoteDetailVersion = 0x0F000000;
constexpr int32_t kPlaybackPrefsBytes = 14;
constexpr uint32_t kDocumentPlaybackTag = pdk::FourCC('p', 'f', 'M', 'S');
// The document's MIDI playback values; key 10 word 0 is the level a staff plays at before its first dynamic.
constexpr uint32_t kFileInfoTag = pdk::FourCC('o', 't', 'F', 'I');
constexpr int16_t kDefaultLevelCmper = 10;
constexpr int kEndMeasureWord = 3;
constexpr uint16_t kBackwardRepeat = 0x0004, kForwardRepeat = 0x0008, kTextRepeats = 0x0001;
constexpr int kSpecFlagOffset = 10;

bool ChunkExists(uint32_t tag, int16_t key, int16_t chunk) {
    int16_t k[kKeyWords] = {key, chunk};
    int32_t size = 0;
    return pdk::SX_LoadEData(tag, k, nullptr, &size, kVersion) != 0;
}

} // namespace

std::vector<uint8_t> LoadChunkedRecord(uint32_t tag, int16_t key) {
    int16_t chunks = 0;
    while (chunks < kLastSlot && ChunkExists(tag, key, chunks))
        ++chunks;
    std::vector<uint8_t> bytes(static_cast<size_t>(chunks) * kChunkBytes, 0);
    for (int16_t i = 0; i < chunks; ++i) {
        int16_t k[kKeyWords] = {key, i};
        int32_t size = kChunkBytes;
        if (!pdk::SX_LoadEData(tag, k, bytes.data() + static_cast<size_t>(i) * kChunkBytes, &size, kVersion))
            return {};
    }
    return bytes;
}

bool SaveChunkedRecord(uint32_t tag, int16_t key, const std::vector<uint8_t>& bytes) {
    const size_t chunks = (bytes.size() + kChunkBytes - 1) / kChunkBytes;
    if (chunks > static_cast<size_t>(kLastSlot))
        return false;
    for (size_t i = 0; i < chunks; ++i) {
        uint8_t chunk[kChunkBytes] = {};
        const size_t at = i * kChunkBytes;
        std::memcpy(chunk, bytes.data() + at, std::min<size_t>(kChunkBytes, bytes.size() - at));
        int16_t k[kKeyWords] = {key, static_cast<int16_t>(i)};
        if (!pdk::SX_SaveEData(tag, k, chunk, kChunkBytes, kVersion) &&
            !pdk::SX_CreateEData(tag, k, chunk, kChunkBytes, kVersion))
            return false;
    }
    return true;
}

void DeleteChunkedRecord(uint32_t tag, int16_t key) {
    int16_t chunks = 0;
    while (chunks < kLastSlot && ChunkExists(tag, key, chunks))
        ++chunks;
    for (int16_t i = static_cast<int16_t>(chunks - 1); i >= 0; --i) {
        int16_t k[kKeyWords] = {key, i};
        pdk::SX_DeleteEData(tag, k, kVersion);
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
    if (flags & kBackwardRepeat)
        return 1;
    if (flags & kForwardRepeat)
        return -1;
    return flags & kTextRepeats ? int16_t{-2} : int16_t{0};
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
    switch ((static_cast<uint16_t>(repeat[kRepeatFlagWord]) & kJumpMask) >> kJumpShift) {
    case kToForwardRepeat:
        for (int16_t m = measure; m > 1; --m) {
            uint8_t spec[26] = {};
            if (LoadMeasureSpec(m, spec) && (static_cast<uint16_t>(WordAt(spec, kSpecFlagOffset)) & kForwardRepeat))
                return m;
        }
        return 1;
    case kToMeasure:
        return target > 0 ? static_cast<int16_t>(target) : int16_t{0};
    case kCountedBack:
        return measure + target > 0 ? static_cast<int16_t>(measure + target) : int16_t{0};
    default:
        return 0;
    }
}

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
    if (!pdk::SX_LoadEData(kPlaybackPrefsTag, key, words, &size, kVersion))
        return kLastSlot;
    return words[kEndMeasureWord];
}

int16_t DocumentSwing() {
    int16_t key[kKeyWords] = {kSwingCmper, 0};
    int16_t words[6] = {};
    int32_t size = sizeof words;
    return pdk::SX_LoadEData(kSwingTag, key, words, &size, kVersion) ? words[0] : int16_t{0};
}

void SetDocumentSwing(int16_t swing) {
    int16_t key[kKeyWords] = {kSwingCmper, 0};
    int16_t words[6] = {};
    int32_t size = sizeof words;
    pdk::SX_LoadEData(kSwingTag, key, words, &size, kVersion);
    words[0] = swing;
    pdk::SX_SaveEData(kSwingTag, key, words, sizeof words, kVersion);
}

bool LoadDocumentPlaybackRecord(int16_t (&words)[52]) {
    int16_t key[kKeyWords] = {};
    int32_t size = sizeof words;
    return pdk::SX_LoadEData(kDocumentPlaybackTag, key, words, &size, kVersion) != 0;
}

bool IsScoreOptionSet() {
    constexpr size_t kScoreOptionByte = 78;
    int16_t words[52] = {};
    return LoadDocumentPlaybackRecord(words) && reinterpret_cast<const uint8_t*>(words)[kScoreOptionByte] != 0;
}

int16_t DefaultDynamicLevel() {
    // A document without the value plays its staves at the host's default; a level of 0 would silence them.
    constexpr int16_t kHostDefaultLevel = 64, kLowestLevel = 1, kHighestLevel = 127;
    int16_t key[kKeyWords] = {kDefaultLevelCmper, 0};
    int16_t words[6] = {};
    int32_t size = sizeof words;
    if (!pdk::SX_LoadEData(kFileInfoTag, key, words, &size, kVersion) || words[0] < kLowestLevel ||
        words[0] > kHighestLevel)
        return kHostDefaultLevel;
    return words[0];
}

int16_t LoadNoteDetail(int32_t entry, int16_t chordIndex) {
    int16_t key[kKeyWords] = {};
    std::memcpy(key, &entry, sizeof entry);
    key[2] = chordIndex;
    int16_t record[5] = {};
    int32_t size = sizeof record;
    return pdk::SX_LoadEData(kNoteDetailTag, key, record, &size, kNoteDetailVersion) ? record[1] : int16_t{0};
}

bool LoadTempoRecord(int16_t measure, int16_t incident, TempoRecord& record) {
    int16_t key[kKeyWords] = {measure, incident};
    int32_t size = sizeof record;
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
    int16_t key[kKeyWords] = {staff, measure, kAppendIncident};
    return pdk::SX_CreateEData(kMidiExpressionTag, key, &record, sizeof record, kVersion) != 0;
}

bool LayerFrames(int16_t staff, int16_t measure, int layer) {
    // The layout before 0x09000000 holds the four frame numbers in the record itself.
    constexpr uint32_t kFrameHolderTag = pdk::FourCC('S', 'D', 'G', 'F'), kInlineFramesLayout = 0x08000000;
    constexpr int kFirstFrameWord = 2, kFrameWords = 4;
    int16_t key[kKeyWords] = {staff, measure};
    int16_t words[kFirstFrameWord + kFrameWords] = {};
    int32_t size = sizeof words;
    if (!pdk::SX_LoadEData(kFrameHolderTag, key, words, &size, kInlineFramesLayout) || size < int32_t{sizeof words})
        return false;
    if (layer >= 0 && layer < kFrameWords)
        return words[kFirstFrameWord + layer] != 0;
    for (int l = 0; l < kFrameWords; ++l)
        if (words[kFirstFrameWord + l] != 0)
            return true;
    return false;
}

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
