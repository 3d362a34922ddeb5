/*
 * Moves the current document's options between one DOCOPTIONBLOCK in memory and the document's
 * records. Single words go through a table whose rows PutWord and GetWord encode and decode;
 * larger blocks are copied whole, and music spacing, page format, guides, playback and view
 * settings have loaders of their own. LoadDocumentOptions resets everything first, so that a
 * missing record leaves a default, and then reads in an order where later steps build on or
 * override earlier ones. SaveDocumentOptions settles derived values before it writes them.
 * ReadOptionWord and WriteOptionWord use the same table to reach a word of the variables without
 * touching a record.
 */
#include "Mensor/File/Options/DocumentOptions.h"

#include "Mensor/File/Fonts/DefaultFontRecords.h"
#include "Mensor/File/Options/DocumentOptionServices.h"
#include "Mensor/File/Options/MusicCharacters.h"
#include "Mensor/File/Options/SmartShapeConnections.h"
#include "Mensor/File/Options/TieOptions.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/MeasSpecListMgr.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Platform/Win32/GlobalResets.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <variant>

namespace {

// How the words of one option are stored (DocumentOptionTable.def).
enum class Coding : uint8_t {
    Word,
    Flag,
    InvertedFlag,
    // True is stored as 2 and false as 1; a stored 0 also reads as true.
    OneTwoFlag,
    // The argument is the mask, so several rows can share one word.
    Bit,
    LongHiLo,
    // The value times 10000 over two words, high half first: 1.5 becomes 15000, stored as 0 and
    // 15000.
    DecimalHiLo,
    // A 16-bit value sign-extended over two words; reading takes the second word alone.
    LongOfWord,
    // Stored one higher than the value, which leaves 0 free to mean that nothing was stored; 0
    // then reads as the argument.
    PlusOne,
    // Written from the argument and not read back; such a row has no variable.
    Constant
};
// What GetWord does to the stored number before the coding turns it into a value. Writing ignores
// the rule.
enum class Rule : uint8_t {
    Plain,
    ZeroReads,
    // A stored 0 leaves the variable as it was.
    NonZeroOnly,
    NotRead,
    Clamp16To128,
    Tristate,
    NonNegative,
    // The argument is the index of another word in the same incident, whose content stands in for
    // a stored 0.
    ZeroReadsWord
};

using OptionPlace = std::variant<bool*, uint8_t*, int16_t*, uint16_t*, int32_t*, double*>;

struct OptionWord {
    int16_t tag;
    uint16_t cmper;
    int16_t inci;
    int16_t word;
    Coding coding;
    Rule rule;
    int32_t argument;
    // Gives a typed pointer to the variable inside the block passed in. It is null in constant
    // rows, so test the coding before calling it.
    OptionPlace (*place)(DOCOPTIONBLOCK& o);
};

constexpr int32_t kDecimalScale = 10000;
constexpr int kClampLow = 16;
constexpr int kClampHigh = 128;

// clang-format off
#define SCV_DOC_OPTION(type, name, reset, tag, inci, word, coding, rule, argument)                                  \
    {tag, kOptionBlockCmper, inci, word, Coding::coding, Rule::rule, argument,                                     \
     [](DOCOPTIONBLOCK& o) -> OptionPlace { return &o.name; }},
#define SCV_TOOL_OPTION(type, name, reset, cmper, word, coding, rule, argument)                                     \
    {OtherTag::ToolSettings, cmper, 0, word, Coding::coding, Rule::rule, argument,                                 \
     [](DOCOPTIONBLOCK& o) -> OptionPlace { return &o.name; }},
#define SCV_DOC_OPTION_AT(where, tag, inci, word, coding, rule, argument)                                           \
    {tag, kOptionBlockCmper, inci, word, Coding::coding, Rule::rule, argument,                                     \
     [](DOCOPTIONBLOCK& o) -> OptionPlace { (void)o; return &(where); }},
#define SCV_DOC_OPTION_CONST(tag, inci, word, value)                                                                \
    {tag, kOptionBlockCmper, inci, word, Coding::Constant, Rule::NotRead, value, nullptr},
// The order of rows counts within an incident: a Bit row adds to its word while most other codings
// overwrite theirs, so a row that sets the whole word has to stand before the bits that share it.
const OptionWord kOptionWords[] = {
#include "Mensor/File/Options/DocumentOptionTable.def"
};
#undef SCV_DOC_OPTION
#undef SCV_TOOL_OPTION
#undef SCV_DOC_OPTION_AT
#undef SCV_DOC_OPTION_CONST
// clang-format on

// One block option: where its bytes are and the record that holds them.
struct OptionBlock {
    int16_t tag;
    // 0 stands for a block without a version condition.
    uint32_t version;
    int bytes;
    void* (*place)(DOCOPTIONBLOCK& o);
};
#define SCV_DOC_OPTION_BLOCK_ROW(type, name, count, tag, version)                                                      \
    {tag, version, static_cast<int>(sizeof(type) * (count)), [](DOCOPTIONBLOCK& o) -> void* { return o.name; }},
const OptionBlock kOptionBlocks[] = {SCV_DOC_OPTION_BLOCKS(SCV_DOC_OPTION_BLOCK_ROW)};
#undef SCV_DOC_OPTION_BLOCK_ROW

struct IncidentKey {
    int16_t tag;
    uint16_t cmper;
    int16_t inci;
    // Compares tag, then cmper, then incident, following the order of the fields; reordering the
    // fields would change the order in which the records are written.
    auto operator<=>(const IncidentKey&) const = default;
};

// Every incident the word options and the music characters' 16-bit copies fill, in record order.
const std::vector<IncidentKey>& OptionIncidents() {
    static const std::vector<IncidentKey> keys = [] {
        std::vector<IncidentKey> all;
        for (const OptionWord& row : kOptionWords)
            all.push_back({row.tag, row.cmper, row.inci});
        for (int index = 0; index < kMusicCharacterCount; ++index) {
            const MusicCharacterSlot& slot = GetMusicCharacterSlot(index);
            all.push_back({slot.tag, kOptionBlockCmper, slot.inci});
        }
        std::sort(all.begin(), all.end());
        // Many rows share an incident, and a repeated key would write the same record several
        // times. Removing repeats this way works only on the sorted list.
        all.erase(std::unique(all.begin(), all.end()), all.end());
        return all;
    }();
    return keys;
}

// The low half passes through an unsigned type so that its sign does not spill into the high half:
// 1 and -1 (0xFFFF) give 0x1FFFF, or 131071.
int32_t Join(int16_t high, int16_t low) {
    return static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(high)) << 16) |
                                static_cast<uint16_t>(low));
}
void Split(int32_t value, int16_t& high, int16_t& low) {
    high = static_cast<int16_t>(static_cast<uint32_t>(value) >> 16);
    low = static_cast<int16_t>(value & 0xFFFF);
}

// A decimal option in stored units: value x 10000 rounded to the nearest unit (truncation lost a unit of many
// four-decimal values on every save).
int32_t StoredDecimal(double value) {
    double scaled = std::round(value * kDecimalScale);
    // The limits are applied while the value is still a double, because converting a double
    // outside the 32-bit range to an integer is undefined.
    scaled = std::clamp(scaled, static_cast<double>(std::numeric_limits<int32_t>::min()),
                        static_cast<double>(std::numeric_limits<int32_t>::max()));
    return static_cast<int32_t>(scaled);
}

int32_t StoredValue(const OptionPlace& place) {
    return std::visit(
        [&](auto* value) -> int32_t {
            using T = std::remove_pointer_t<decltype(value)>;
            if constexpr (std::is_same_v<T, double>)
                return StoredDecimal(*value);
            else if constexpr (std::is_same_v<T, bool>)
                return *value ? 1 : 0;
            else
                return static_cast<int32_t>(*value);
        },
        place);
}

// Adds one row to an incident that other rows may have partly filled. The caller provides the
// words zeroed, since a false Bit leaves its bit as it finds it.
void PutWord(const OptionWord& row, DOCOPTIONBLOCK& o, int16_t* words) {
    // This has to come before StoredValue, as a constant row has no place function to call.
    if (row.coding == Coding::Constant) {
        words[row.word] = static_cast<int16_t>(row.argument);
        return;
    }
    int32_t value = StoredValue(row.place(o));
    int16_t& word = words[row.word];
    switch (row.coding) {
    case Coding::Word:
        word = static_cast<int16_t>(value);
        break;
    case Coding::Flag:
        word = value != 0 ? 1 : 0;
        break;
    case Coding::InvertedFlag:
        word = value != 0 ? 0 : 1;
        break;
    case Coding::OneTwoFlag:
        word = value != 0 ? 2 : 1;
        break;
    case Coding::Bit:
        if (value != 0)
            word = static_cast<int16_t>(word | row.argument);
        break;
    case Coding::LongOfWord:
        // Narrowing first makes the high word a pure sign extension: an unsigned 65535 becomes -1
        // and fills both words with 0xFFFF.
        value = static_cast<int16_t>(value);
        [[fallthrough]];
    case Coding::LongHiLo:
    case Coding::DecimalHiLo:
        Split(value, word, words[row.word + 1]);
        break;
    case Coding::PlusOne:
        word = static_cast<int16_t>(value + 1);
        break;
    case Coding::Constant:
        break;
    }
}

// Works in three steps: pick the stored number from one or two words, apply the rule to it, then
// undo the coding and assign it in the variable's own type. The rule therefore sees the raw
// number, for example the scaled integer of a decimal and not its fraction.
void GetWord(const OptionWord& row, DOCOPTIONBLOCK& o, const int16_t* words) {
    if (row.rule == Rule::NotRead || row.coding == Coding::Constant)
        return;
    int32_t stored = words[row.word];
    if (row.coding == Coding::LongHiLo || row.coding == Coding::DecimalHiLo)
        stored = Join(words[row.word], words[row.word + 1]);
    else if (row.coding == Coding::LongOfWord)
        stored = words[row.word + 1];
    switch (row.rule) {
    case Rule::ZeroReads:
        if (stored == 0)
            stored = row.argument;
        break;
    case Rule::ZeroReadsWord:
        if (stored == 0)
            stored = words[row.argument];
        break;
    case Rule::NonZeroOnly:
        if (stored == 0)
            return;
        break;
    case Rule::Clamp16To128:
        // Anything below 1 reads as 16 and anything above 128 as 128. Values from 1 to 15 pass
        // unchanged, so a stored 5 stays 5.
        stored = stored < 1 ? kClampLow : std::min(stored, kClampHigh);
        break;
    case Rule::Tristate:
        // A number outside -1 to 1 reads as 0 and is not moved to the nearer end.
        if (stored < -1 || stored > 1)
            stored = 0;
        break;
    case Rule::NonNegative:
        stored = std::max(stored, 0);
        break;
    case Rule::Plain:
    case Rule::NotRead:
        break;
    }
    switch (row.coding) {
    case Coding::Flag:
        stored = stored != 0;
        break;
    case Coding::InvertedFlag:
        stored = stored == 0;
        break;
    case Coding::OneTwoFlag:
        stored = stored == 0 || stored == 2;
        break;
    case Coding::Bit:
        stored = (stored & row.argument) != 0;
        break;
    case Coding::PlusOne:
        // A stored 1 gives the value 0, while a stored 0 gives the argument as it is, without
        // subtracting one.
        stored = stored == 0 ? row.argument : stored - 1;
        break;
    default:
        break;
    }
    std::visit(
        [&](auto* value) {
            using T = std::remove_pointer_t<decltype(value)>;
            if constexpr (std::is_same_v<T, double>)
                *value = static_cast<double>(stored) / kDecimalScale;
            else if constexpr (std::is_same_v<T, bool>)
                *value = stored != 0;
            else
                *value = static_cast<T>(stored);
        },
        row.place(o));
}

// The words of one option incident as the option variables make them; false when no option lives there.
bool BuildOptionIncident(int16_t tag, uint16_t cmper, int16_t inci, int16_t* words) {
    DOCOPTIONBLOCK& o = GetDocOptions();
    bool found = false;
    for (const OptionWord& row : kOptionWords)
        if (row.tag == tag && row.cmper == cmper && row.inci == inci) {
            PutWord(row, o, words);
            found = true;
        }
    // The music characters add their words but do not set found, so an incident that holds nothing
    // else still gives false.
    if (cmper == kOptionBlockCmper)
        PutMusicCharacterSlots(tag, inci, words);
    return found;
}

// Whether the row holds the word (of a 32-bit pair, either half).
bool RowCovers(const OptionWord& row, int16_t word) {
    // The row names the first word of a pair, so the second half is found at word + 1.
    const bool wide =
        row.coding == Coding::LongHiLo || row.coding == Coding::DecimalHiLo || row.coding == Coding::LongOfWord;
    return row.word == word || (wide && row.word + 1 == word);
}

// Builds and writes, or reads and applies, every word-option incident of the tags in [first, last].
void SaveOptionWords(int16_t first, int16_t last) {
    DOCOPTIONBLOCK& o = GetDocOptions();
    for (const IncidentKey& key : OptionIncidents()) {
        if (key.tag < first || key.tag > last)
            continue;
        // The incident is built from zeros and not from the stored record, so a word that neither
        // a row nor a music character fills is saved as 0.
        int16_t words[kOtherInciWords] = {};
        for (const OptionWord& row : kOptionWords)
            if (row.tag == key.tag && row.cmper == key.cmper && row.inci == key.inci)
                PutWord(row, o, words);
        if (key.cmper == kOptionBlockCmper)
            PutMusicCharacterSlots(key.tag, key.inci, words);
        SaveOtherInci(key.tag, key.cmper, key.inci, words);
    }
}

void LoadOptionWords(int16_t first, int16_t last) {
    DOCOPTIONBLOCK& o = GetDocOptions();
    for (const IncidentKey& key : OptionIncidents()) {
        if (key.tag < first || key.tag > last)
            continue;
        int16_t words[kOtherInciWords];
        // Without the record the variables keep what they held, which after ResetDocumentOptions
        // is their default.
        if (!LoadOtherInci(key.tag, key.cmper, key.inci, words))
            continue;
        for (const OptionWord& row : kOptionWords)
            if (row.tag == key.tag && row.cmper == key.cmper && row.inci == key.inci)
                GetWord(row, o, words);
    }
}

// Incidents of option record 62 that, when read, set byte 4 of their playback-table entry.
constexpr int16_t kPlaybackTablesTag = OtherTag::OptionBlock48;
constexpr uint8_t kPlaybackTableByte4OnRead = 144;

// The smart-shape block of option record 66: words 6-8 are copied to 9-11 when those are all zero.
constexpr int kSmartShapeOldWords = 6;
constexpr int kSmartShapeNewWords = 9;
constexpr int16_t kSmartShapeNewFirstWord = 1152;

// The multimeasure-rest block: its word 4 (start of numbering) is at least 1.
constexpr int kMultimeasureRestStartWord = 4;

// The parts' page format: the fields after the score's 56 bytes when the document has none, the two words at
// bytes 84 and 86 given when they are zero, and the three 32-bit fields cleared when an older, shorter form
// was read.
constexpr int32_t kPartsPageFormatTail[] = {2, 0x1FF28, static_cast<int32_t>(0xFF100000), 0x10000, 0, 4};
constexpr int kPartsPageFormatShortForm = 84;
constexpr int kPartsPageFormatNewestFields = 88;
constexpr unsigned char kPartsPageFormatWord84[] = {1, 200};
constexpr unsigned char kPartsPageFormatWord86[] = {1, 1};

// The music-spacing record: 34 bytes (17 words); the older form is its first 26 bytes.
constexpr int kMusicSpacingBytes = 34;
constexpr int kOldMusicSpacingBytes = 26;
constexpr int kMusicSpacingWords = kMusicSpacingBytes / 2;

// The playback-settings record (PlaybackSettings, cmper 0).
constexpr uint16_t kPlaybackSettingsCmper = 0;
constexpr int16_t kPlaybackModeMask = 0x000F;

// The guide lists (Guides cmpers 1 and 2), 4 bytes per position.
constexpr uint16_t kFirstGuideCmper = 1;

// The tool values kept as a block (ToolSettings cmper 9).
constexpr uint16_t kToolBlockCmper = 9;

// The low word comes first here, the reverse of Join: the words 1 and 2 give 0x20001, where
// Join(1, 2) gives 0x10002. The music-spacing and playback records use this order and the table
// rows use the other.
uint32_t Low32(const int16_t* words) {
    return static_cast<uint32_t>(static_cast<uint16_t>(words[0]) |
                                 (static_cast<uint32_t>(static_cast<uint16_t>(words[1])) << 16));
}
void PutLow32(int16_t* words, uint32_t value) {
    words[0] = static_cast<int16_t>(value & 0xFFFF);
    words[1] = static_cast<int16_t>(value >> 16);
}
uint32_t ExchangeHalves(uint32_t value) {
    return (value << 16) | (value >> 16);
}

// Lays the fields out by word: five plain numbers, flags, the table switch, then pairs at 7, 9 and
// 11, a single word at 13, a pair at 14 and a last word at 16. ConvertMusicSpacing reads the same
// positions, so the two have to change together.
void SaveMusicSpacing() {
    const MusicSpacingOptions& m = GetDocOptions().musicSpacing;
    int16_t words[kMusicSpacingWords] = {};
    const int32_t shorts[] = {m.method, m.minimumWidth, m.maximumWidth, m.minimumDistance, m.tiedDistance};
    for (int k = 0; k < 5; ++k)
        words[k] = static_cast<int16_t>(shorts[k]);
    words[5] = static_cast<int16_t>(m.flags);
    words[6] = m.useAllotmentTable ? 1 : 0;
    PutLow32(words + 7, static_cast<uint32_t>(m.referenceDuration));
    PutLow32(words + 9, static_cast<uint32_t>(m.referenceWidth));
    PutLow32(words + 11, static_cast<uint32_t>(StoredDecimal(m.ratio)));
    words[13] = m.allotmentSpace;
    PutLow32(words + 14, static_cast<uint32_t>(m.graceDistance));
    words[16] = m.gracePositioning;
    SaveOtherMultiInci(OtherTag::OptionBlock94, kOptionBlockCmper, 0, words, kMusicSpacingBytes);
}

// A 32-bit field of the older spacing form outside its range is tried with its halves exchanged, then given
// its fallback.
int32_t RepairedField(uint32_t stored, int32_t low, int32_t high, int32_t fallback) {
    // The value as stored is tried first, so a field already in range is not exchanged. With a
    // range of 1 to 1152, a stored 0x00480000 is too large, but its halves exchanged give 72,
    // which is taken.
    for (uint32_t candidate : {stored, ExchangeHalves(stored)}) {
        int32_t value = static_cast<int32_t>(candidate);
        if (value >= low && value <= high)
            return value;
    }
    return fallback;
}

void ConvertMusicSpacing(const int16_t* words, bool older) {
    MusicSpacingOptions& m = GetDocOptions().musicSpacing;
    m.method = words[0];
    m.minimumWidth = words[1];
    m.maximumWidth = words[2];
    m.minimumDistance = words[3];
    m.tiedDistance = words[4];
    m.flags = static_cast<uint16_t>(words[5]);
    m.useAllotmentTable = words[6] != 0 ? 1 : 0;
    uint32_t duration = Low32(words + 7), width = Low32(words + 9), ratio = Low32(words + 11);
    if (older) {
        // A fresh set supplies the fallbacks, so they follow the defaults of MusicSpacingOptions.
        const MusicSpacingOptions fresh;
        m.referenceDuration = RepairedField(duration, 1, BREVE, fresh.referenceDuration);
        m.referenceWidth = RepairedField(width, 1, 1152, fresh.referenceWidth);
        // The ratio is checked in stored units, 10000 to 20000, which admits ratios from 1 to 2.
        int32_t scaled = RepairedField(ratio, kDecimalScale, 2 * kDecimalScale, StoredDecimal(fresh.ratio));
        m.ratio = static_cast<float>(static_cast<double>(scaled) / kDecimalScale);
        // The older form ends with word 12. The fields from word 13 on were not in the record and
        // keep the values they already have.
        return;
    }
    m.referenceDuration = static_cast<int32_t>(duration);
    m.referenceWidth = static_cast<int32_t>(width);
    m.ratio = static_cast<float>(static_cast<int32_t>(ratio) / static_cast<double>(kDecimalScale));
    m.allotmentSpace = words[13];
    m.graceDistance = static_cast<int32_t>(Low32(words + 14));
    m.gracePositioning = words[16];
}

void LoadMusicSpacing() {
    int16_t words[kMusicSpacingWords] = {};
    // The older record wins when it yields any data, and an empty one falls through to the newer
    // record. SaveDocumentOptions deletes the older one, so this branch serves documents not saved
    // since.
    if (OtherInciExists(OtherTag::OptionBlock89, kOptionBlockCmper, 0) &&
        LoadOtherMultiInci(OtherTag::OptionBlock89, kOptionBlockCmper, 0, words, kOldMusicSpacingBytes) > 0) {
        ConvertMusicSpacing(words, true);
        return;
    }
    if (OtherInciExists(OtherTag::OptionBlock94, kOptionBlockCmper, 0)) {
        LoadOtherMultiInci(OtherTag::OptionBlock94, kOptionBlockCmper, 0, words, kMusicSpacingBytes);
        ConvertMusicSpacing(words, false);
    }
}

} // namespace

// The answer comes from the option variables as a save would store them, not from the record. On
// false, value is left untouched; a wide read also needs the following word to lie inside the
// incident.
bool ReadOptionWord(int16_t tag, int16_t inci, int16_t word, int32_t& value, bool wide) {
    int16_t words[kOtherInciWords] = {};
    if (word < 0 || word + (wide ? 1 : 0) >= kOtherInciWords ||
        !BuildOptionIncident(tag, kOptionBlockCmper, inci, words))
        return false;
    value = wide ? Join(words[word], words[word + 1]) : words[word];
    return true;
}

// Builds the whole incident from the variables, replaces the word and decodes the rows that cover
// it. Building it whole keeps the neighbours right: replacing one half of a 32-bit option leaves
// its other half as it was. Only the variables change; the record follows at the next save.
bool WriteOptionWord(int16_t tag, int16_t inci, int16_t word, int32_t value, bool wide) {
    int16_t words[kOtherInciWords] = {};
    if (word < 0 || word + (wide ? 1 : 0) >= kOtherInciWords ||
        !BuildOptionIncident(tag, kOptionBlockCmper, inci, words))
        return false;
    if (wide)
        Split(value, words[word], words[word + 1]);
    else
        words[word] = static_cast<int16_t>(value);
    DOCOPTIONBLOCK& o = GetDocOptions();
    bool written = false;
    for (const OptionWord& row : kOptionWords)
        if (row.tag == tag && row.cmper == kOptionBlockCmper && row.inci == inci &&
            (RowCovers(row, word) || (wide && RowCovers(row, static_cast<int16_t>(word + 1)))) &&
            row.coding != Coding::Constant && row.rule != Rule::NotRead) {
            GetWord(row, o, words);
            written = true;
        }
    return written;
}

void DefaultPartsPageFormat(DOCOPTIONBLOCK& o) {
    unsigned char* bytes = reinterpret_cast<unsigned char*>(o.partsPageFormat.words);
    // The zeros matter beyond the copied parts, because LoadPartsPageFormat fills the words at
    // bytes 84 and 86 only where it finds them zero.
    std::memset(bytes, 0, PartsPageFormat::kBytes);
    std::memcpy(bytes, &o.pageFormat, sizeof o.pageFormat);
    std::memcpy(bytes + sizeof o.pageFormat, kPartsPageFormatTail, sizeof kPartsPageFormatTail);
}

namespace {

void LoadPartsPageFormat() {
    DOCOPTIONBLOCK& o = GetDocOptions();
    unsigned char* bytes = reinterpret_cast<unsigned char*>(o.partsPageFormat.words);
    if (!OtherInciExists(OtherTag::OptionBlock77, kOptionBlockCmper, 0)) {
        // Copies the score's page format as it stands at this moment, so that format has to be
        // loaded before this runs.
        DefaultPartsPageFormat(o);
    } else {
        int read = LoadOtherMultiInci(OtherTag::OptionBlock77, kOptionBlockCmper, 0, bytes, PartsPageFormat::kBytes);
        if (read <= kPartsPageFormatShortForm)
            std::memset(bytes + kPartsPageFormatNewestFields, 0,
                        PartsPageFormat::kBytes - kPartsPageFormatNewestFields);
    }
    // This runs for a default format as well as for one read from a record; both bytes of a word
    // must be zero before it is replaced.
    for (auto [at, value] : {std::pair{84, kPartsPageFormatWord84}, std::pair{86, kPartsPageFormatWord86}})
        if (bytes[at] == 0 && bytes[at + 1] == 0)
            std::memcpy(bytes + at, value, 2);
}

void LoadBlocks() {
    DOCOPTIONBLOCK& o = GetDocOptions();
    // Holds the defaults to fall back on, since the read below goes straight into the live
    // options.
    DOCOPTIONBLOCK fresh;
    for (const OptionBlock& block : kOptionBlocks) {
        // A block introduced with a later data version than the document's is left at its default,
        // even if a record with that tag exists.
        if (block.version && GetDataVersion() < block.version)
            continue;
        if (!OtherInciExists(block.tag, kOptionBlockCmper, 0))
            continue;
        void* place = block.place(o);
        // A block that yields nothing keeps its template.
        if (LoadOtherMultiInci(block.tag, kOptionBlockCmper, 0, place, block.bytes) <= 0)
            std::memcpy(place, block.place(fresh), static_cast<size_t>(block.bytes));
    }
    int16_t* shape = o.smartShapeBlock;
    if (shape[kSmartShapeNewWords] == 0 && shape[kSmartShapeNewWords + 1] == 0 && shape[kSmartShapeNewWords + 2] == 0) {
        std::copy(shape + kSmartShapeOldWords, shape + kSmartShapeOldWords + 3, shape + kSmartShapeNewWords);
        // Word 9 takes the constant after the copy, so of the three copied words those at 10 and
        // 11 keep the old values.
        shape[kSmartShapeNewWords] = kSmartShapeNewFirstWord;
    }
}

void SaveBlocks() {
    DOCOPTIONBLOCK& o = GetDocOptions();
    for (const OptionBlock& block : kOptionBlocks) {
        // When converting to a version that does not know the block, no record is written for it.
        if (block.version && GetConversionTargetVersion() < block.version)
            continue;
        SaveOptionBlock(block.tag, block.place(o), block.bytes);
    }
    o.multimeasureRest[kMultimeasureRestStartWord] =
        std::max<int16_t>(o.multimeasureRest[kMultimeasureRestStartWord], 1);
}

void ApplyPlaybackTableReads() {
    DOCOPTIONBLOCK& o = GetDocOptions();
    // Entry 1 belongs to incident 4 and entry 0 to incident 5. The presence of the incident is
    // what counts here; its content is not looked at.
    for (int entry : {1, 0})
        if (OtherInciExists(kPlaybackTablesTag, kOptionBlockCmper, static_cast<int16_t>(5 - entry)))
            o.playbackTables[0][entry].bytes[0] = kPlaybackTableByte4OnRead;
}

// Records written inside an edit of their own: nothing when the document records no undo.
class OptionEdit {
public:
    explicit OptionEdit(int32_t caption) { StartEditTransaction(caption); }
    ~OptionEdit() { EndEditTransaction(false, true); }
    // The destructor ends the edit, so a copy would end it a second time.
    OptionEdit(const OptionEdit&) = delete;
    OptionEdit& operator=(const OptionEdit&) = delete;
};

// Loads both incidents before changing them, so words that no option here owns go back as they
// were. If the first one is missing, its word 5 starts from the default flags; a missing second
// one starts from zeros.
void SavePlaybackSettings() {
    const PlaybackSettingValues& values = GetDocOptions().playbackSettings;
    int16_t first[kOtherInciWords] = {};
    int16_t second[kOtherInciWords] = {};
    if (!LoadOtherInci(OtherTag::PlaybackSettings, kPlaybackSettingsCmper, 0, first))
        first[5] = static_cast<int16_t>(kPlaybackSettingsDefaultFlags);
    LoadOtherInci(OtherTag::PlaybackSettings, kPlaybackSettingsCmper, 1, second);
    PutLow32(first, static_cast<uint32_t>(values.playbackValue));
    // The mode takes the low four bits and the other twelve are kept: a stored 0x1234 with mode 2
    // becomes 0x1232.
    first[4] = static_cast<int16_t>((first[4] & ~kPlaybackModeMask) | (values.playbackMode & kPlaybackModeMask));
    PutLow32(second, static_cast<uint32_t>(values.movieWindow[0]));
    PutLow32(second + 2, static_cast<uint32_t>(values.movieWindow[1]));
    OptionEdit edit(LibraryString::PlaybackSettingsCaption);
    SaveOtherInci(OtherTag::PlaybackSettings, kPlaybackSettingsCmper, 0, first);
    SaveOtherInci(OtherTag::PlaybackSettings, kPlaybackSettingsCmper, 1, second);
}

void LoadPlaybackSettings() {
    PlaybackSettingValues& values = GetDocOptions().playbackSettings;
    int16_t words[kOtherInciWords];
    // The two incidents are read independently, so a document with just one of them still gives
    // its values and the others keep their defaults.
    if (LoadOtherInci(OtherTag::PlaybackSettings, kPlaybackSettingsCmper, 0, words)) {
        values.playbackValue = static_cast<int32_t>(Low32(words));
        values.playbackMode = static_cast<int16_t>(words[4] & kPlaybackModeMask);
    }
    if (LoadOtherInci(OtherTag::PlaybackSettings, kPlaybackSettingsCmper, 1, words)) {
        values.movieWindow[0] = static_cast<int32_t>(Low32(words));
        values.movieWindow[1] = static_cast<int32_t>(Low32(words + 2));
    }
}

int MeasureCount() {
    MeasSpecListMgr* store = GetMeasSpecListMgr();
    return store ? store->GetMeasureCount() : 0;
}

void ResetPlaybackRange() {
    // The fresh range has to come first, because SetStoredEndPosition then writes the end and the
    // to-end mark into it.
    GetDocOptions().playbackRange = PlaybackRange{};
    PlaybackPoint end;
    ResetPosition(end);
    SetStoredEndPosition(end);
}

// The one set of option values that GetDocOptions hands out. Loading a document refills this
// object in place, so a reference to it stays usable but its values change.
DOCOPTIONBLOCK options;
const GlobalReset optionsReset([] { options = DOCOPTIONBLOCK{}; });

} // namespace

DOCOPTIONBLOCK::DOCOPTIONBLOCK() {
    static constexpr int16_t kNamePosition[] = {-72, -22, 0, 0, 0, static_cast<int16_t>(0x8011)};
    std::copy(std::begin(kNamePosition), std::end(kNamePosition), fullNamePosition);
    std::copy(std::begin(kNamePosition), std::end(kNamePosition), abbreviatedNamePosition);
    // Group names stand where staff names do, right-aligned left of the staves, centred on their group: justified
    // and aligned right (bits 0-2 and 3-4), expanded.
    static constexpr int16_t kGroupNamePosition[] = {-72, 0, static_cast<int16_t>(0x8009)};
    static_assert(sizeof kGroupNamePosition == sizeof groupNamePosition);
    // The position's fields are filled as raw words; the size check above stops a changed struct
    // from being overrun or left partly filled.
    std::memcpy(groupNamePosition, kGroupNamePosition, sizeof groupNamePosition);
    std::memcpy(groupAbbreviatedNamePosition, kGroupNamePosition, sizeof groupAbbreviatedNamePosition);
    static_assert(sizeof kMultimeasureRestDefaults == sizeof multimeasureRest);
    std::copy(std::begin(kMultimeasureRestDefaults), std::end(kMultimeasureRestDefaults), multimeasureRest);
    static constexpr int16_t kTuplet[] = {0, 0, 0, 0, 0x000C, 0, 24, 0, 0, 0x6711, -12, 0, -12, 0, 0};
    std::copy(std::begin(kTuplet), std::end(kTuplet), defaultTuplet);
    // The characters that draw the text accidentals: sharp, flat, natural, double sharp, double flat.
    static constexpr int32_t kAccidentalCharacters[] = {35, 98, 110, 220, 186};
    constexpr int kAccidentalRecord = 20;
    for (int k = 0; k < 5; ++k)
        std::memcpy(textAccidentals + kAccidentalRecord * (k + 1) - 4, &kAccidentalCharacters[k], 4);
    // The helpers get this object and do not ask GetDocOptions, because the block being built may
    // be a temporary or a local one, as in LoadBlocks.
    TieOptions::SetDefaults(*this, TieOptions::kAllSections);
    DefaultPartsPageFormat(*this);
    std::copy_n(BuiltInClefDefs(""), kClefCount, clefDefs); // the standard table
    SetDefaultConnectionTables(*this);
    SetDefaultSlurContour(*this);
}

DOCOPTIONBLOCK& GetDocOptions() {
    return options;
}

bool IsDocumentOptionTag(int16_t tag) {
    // One comparison checks both ends: a tag below the first wraps round to a large unsigned
    // number, so the tag just before it gives 65535 and fails.
    return static_cast<uint16_t>(tag - OtherTag::OptionBlock01) < 99;
}

int16_t DocumentOptionTag(int n) {
    // Counts from 1, so 1 gives the tag of OptionBlock01.
    return static_cast<int16_t>(n + OtherTag::OptionBlock01 - 1);
}

void SaveOptionBlock(int16_t tag, const void* buffer, int length) {
    SaveOtherMultiInci(tag, kOptionBlockCmper, 0, buffer, length);
}

void LoadOptionBlock(int16_t tag, void* buffer, int length) {
    // Without a record the buffer is left as the caller prepared it, so it can hold defaults
    // beforehand.
    if (OtherInciExists(tag, kOptionBlockCmper, 0))
        LoadOtherMultiInci(tag, kOptionBlockCmper, 0, buffer, length);
}

bool LoadOptionIncident(int16_t tag, int16_t inci, void* buffer) {
    return LoadOtherInci(tag, kOptionBlockCmper, inci, buffer);
}

bool SaveOptionIncident(int16_t tag, int16_t inci, const void* buffer) {
    return SaveOtherInci(tag, kOptionBlockCmper, inci, buffer);
}

void ResetPosition(PlaybackPoint& position) {
    position = PlaybackPoint{PlaybackRange::kToTheEnd, 0};
}

// Turns an end into a real position. Measure 0 and the marker both mean the end of the piece,
// which becomes the measure after the last: with 120 measures, measure 121. The sum is held at
// 32767 to fit sixteen bits, and without measures the marker itself stays. Any other end is taken
// as given.
void SetStoredEndPosition(const PlaybackPoint& end) {
    PlaybackRange& range = GetDocOptions().playbackRange;
    if (end.measure == 0 || end.measure == PlaybackRange::kToTheEnd) {
        range.toEnd = true;
        int count = MeasureCount();
        range.end = count > 0 ? PlaybackPoint{static_cast<int16_t>(std::min(count + 1, 0x7FFF)), 0}
                              : PlaybackPoint{PlaybackRange::kToTheEnd, 0};
    } else {
        range.toEnd = false;
        range.end = end;
    }
}

void ResetViewState() {
    GetDocOptions().viewState = ScoreViewState{};
}

bool LoadViewStateRecord(int16_t* words) {
    return LoadOtherInci(OtherTag::ViewRecord, kOptionBlockCmper, 0, words);
}

bool SaveViewStateRecord(const int16_t* words) {
    return SaveOtherInci(OtherTag::ViewRecord, kOptionBlockCmper, 0, words);
}

bool DeleteViewState() {
    return DeleteOtherInci(OtherTag::ViewRecord, kOptionBlockCmper, 0);
}

void LoadViewState() {
    ResetViewState();
    int16_t words[kOtherInciWords];
    if (!LoadViewStateRecord(words))
        return;
    ScoreViewState& view = GetDocOptions().viewState;
    view.flag = words[0] != 0;
    view.firstPosition = words[1];
    view.secondPosition = words[2];
    // Scroll view is restored for part 0 alone; while another part is current, the mark in the
    // record is ignored.
    view.scrollView = words[3] == ScoreViewState::kScrollViewMark && GetCurrentPartId() == 0;
    // The second position is used if it lies between 1 and the measure count, otherwise the first:
    // with 10 measures a stored 12 falls back to word 1.
    view.currentViewPage = words[2] > 0 && words[2] <= MeasureCount() ? words[2] : words[1];
}

void SaveViewState() {
    // The record describes part 0, so saving while another part is current would overwrite it with
    // that part's view.
    if (GetCurrentPartId() != 0)
        return;
    const ScoreViewState& view = GetDocOptions().viewState;
    int16_t words[kOtherInciWords] = {static_cast<int16_t>(view.flag ? 1 : 0), view.firstPosition, view.secondPosition,
                                      view.scrollView ? ScoreViewState::kScrollViewMark : int16_t{0}};
    if (OtherInciExists(OtherTag::ViewRecord, kOptionBlockCmper, 0)) {
        SaveViewStateRecord(words);
        return;
    }
    // Creating the record gets an edit of its own, while overwriting an existing one above does
    // not.
    OptionEdit edit(LibraryString::ChangeCaption);
    SaveViewStateRecord(words);
}

void ResetToolValues() {
    DOCOPTIONBLOCK& o = GetDocOptions();
// The option table is included again with these macros, so that just the tool rows expand, each
// into an assignment of its reset value. A tool row added to the table is thereby reset without a
// change here.
#define SCV_TOOL_OPTION(type, name, reset, ...) o.name = reset;
#define SCV_DOC_OPTION(...)
#define SCV_DOC_OPTION_AT(...)
#define SCV_DOC_OPTION_CONST(...)
#include "Mensor/File/Options/DocumentOptionTable.def"
#undef SCV_TOOL_OPTION
#undef SCV_DOC_OPTION
#undef SCV_DOC_OPTION_AT
#undef SCV_DOC_OPTION_CONST
    std::memset(o.toolBlock, 0, sizeof o.toolBlock);
}

void SaveToolValues() {
    DOCOPTIONBLOCK& o = GetDocOptions();
    SaveOtherMultiInci(OtherTag::ToolSettings, kToolBlockCmper, 0, o.toolBlock, sizeof o.toolBlock);
    // First and last tag are the same, which limits the pass to the tool rows. They lie under
    // their own cmpers, apart from the block written above.
    SaveOptionWords(OtherTag::ToolSettings, OtherTag::ToolSettings);
}

void LoadToolValues() {
    DOCOPTIONBLOCK& o = GetDocOptions();
    if (OtherInciExists(OtherTag::ToolSettings, kToolBlockCmper, 0))
        LoadOtherMultiInci(OtherTag::ToolSettings, kToolBlockCmper, 0, o.toolBlock, sizeof o.toolBlock);
    LoadOptionWords(OtherTag::ToolSettings, OtherTag::ToolSettings);
}

void SaveGuides() {
    DOCOPTIONBLOCK& o = GetDocOptions();
    for (int k = 0; k < kGuideLists; ++k) {
        int count = o.gridAndGuides[kGuideCountWord + k];
        // The count word rules over the list's actual length. A count outside 1 to kMaxGuides is
        // treated as 0 and empties the list; otherwise a longer list is cut and a shorter one
        // filled up with zeros.
        count = count >= 1 && count <= kMaxGuides ? count : 0;
        o.guides[k].resize(static_cast<size_t>(count));
        SaveOtherMultiInci(OtherTag::Guides, static_cast<uint16_t>(kFirstGuideCmper + k), 0, o.guides[k].data(),
                           count * static_cast<int>(sizeof(int32_t)));
    }
}

void LoadGuides() {
    DOCOPTIONBLOCK& o = GetDocOptions();
    for (int k = 0; k < kGuideLists; ++k) {
        // A reference, so that setting it to 0 below also corrects the option word and the count
        // agrees with the emptied list. The counts must therefore be loaded before this runs.
        int16_t& count = o.gridAndGuides[kGuideCountWord + k];
        o.guides[k].clear();
        uint16_t cmper = static_cast<uint16_t>(kFirstGuideCmper + k);
        if (count < 1 || count > kMaxGuides || !OtherInciExists(OtherTag::Guides, cmper, 0)) {
            count = 0;
            continue;
        }
        o.guides[k].resize(static_cast<size_t>(count));
        // The list is sized beforehand because the read fills its memory directly. If nothing
        // arrives it is emptied again, so that no zero guides remain.
        if (LoadOtherMultiInci(OtherTag::Guides, cmper, 0, o.guides[k].data(),
                               count * static_cast<int>(sizeof(int32_t))) <= 0) {
            o.guides[k].clear();
            count = 0;
        }
    }
}

void ResetDocumentOptions() {
    // This assignment overwrites the whole block and so has to precede the steps below, which put
    // their own values in.
    options = DOCOPTIONBLOCK{};
    // Replaces the standard clef table set by the constructor with that of the music font chosen
    // at start-up.
    std::copy_n(StartUpClefDefs(), kClefCount, options.clefDefs);
    ResetMusicCharacters(GetMusicCharacters());
    ResetDefaultFonts();
    ResetPlaybackRange();
}

bool SaveDocumentOptions() {
    if (GetOpenUndoTransactionNumber() != 0)
        RecordSpecialEdit(kSpecialEditOptions);
    DOCOPTIONBLOCK& o = options;
    // Has to be settled before the words are written. An end at the end of the piece is stored as
    // the marker and not as a measure number, so it still means the end when measures are added
    // later.
    o.playbackRange.stored = o.playbackRange.toEnd ? PlaybackPoint{PlaybackRange::kToTheEnd, 0} : o.playbackRange.end;
    SaveOptionWords(OtherTag::OptionBlock01, OtherTag::OptionBlock99);
    SaveMusicCharacters();
    SaveDefaultFontTable();
    // The guide lists first: they settle the counts that the grid-and-guides block holds.
    SaveGuides();
    SaveBlocks();
    SaveOtherUString(OtherTag::OptionBlock57, kOptionBlockCmper, 1, o.lyricPunctuation);
    SaveOptionBlock(OtherTag::OptionBlock77, o.partsPageFormat.words, PartsPageFormat::kBytes);
    // LoadMusicSpacing prefers this older record, so leaving it in place would hide the values
    // written just below at the next load.
    if (OtherInciExists(OtherTag::OptionBlock89, kOptionBlockCmper, 0)) {
        OptionEdit edit(LibraryString::ChangeCaption);
        DeleteOtherRecords(OtherTag::OptionBlock89, kOptionBlockCmper);
    }
    SaveMusicSpacing();
    SaveToolValues();
    SaveViewState();
    SavePlaybackSettings();
    return true;
}

void LoadDocumentOptions() {
    // Clears what the previous document left; the loaders skip missing records and would otherwise
    // keep its values.
    ResetDocumentOptions();
    LoadOptionWords(OtherTag::OptionBlock01, OtherTag::OptionBlock99);
    ApplyPlaybackTableReads();
    LoadMusicCharacters();
    LoadDefaultFontTable();
    LoadBlocks();
    TieOptions::CopyToState();
    LoadOtherScvUString(OtherTag::OptionBlock57, kOptionBlockCmper, 1, options.lyricPunctuation);
    LoadPartsPageFormat();
    // The parts' page words these records hold win over the page format read or copied above.
    LoadOptionWords(OtherTag::OptionBlock76, OtherTag::OptionBlock76);
    LoadOptionWords(OtherTag::OptionBlock93, OtherTag::OptionBlock93);
    LoadMusicSpacing();
    // Comes after the words and blocks because it relies on the guide counts in gridAndGuides.
    LoadGuides();
    LoadToolValues();
    LoadViewState();
    LoadPlaybackSettings();
    // Set after the records are read, so a load ends with this choice whatever they held.
    options.playbackRange.startChoice = 2;
    // Works out the end again from the stored form, using the current measure count.
    SetStoredEndPosition(options.playbackRange.stored);
    // Comes last, so that whoever is told finds the options complete.
    Notify<DocumentOptionServices>().DocumentOptionsLoaded();
}

void LoadPartViewSettings() {
    // The view state is the part-dependent piece of the load, as scroll view hangs on the current
    // part; the other options are left alone.
    LoadViewState();
}
