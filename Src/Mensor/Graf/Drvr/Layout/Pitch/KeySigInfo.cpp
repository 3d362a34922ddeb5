/*
 * Turns a 16-bit key word into an evaluated key: step map, accidental entries, tonal centre and
 * spelling cells. SetKey drops the previous results and loads the key attributes, then either
 * points into process-wide tables or has the format's records read into arrays the object owns.
 * The loaders fall back to built-in values when a record is absent, so an incomplete format still
 * evaluates. BuildSpelling derives its cells from the step map, attributes and tonal centre, so
 * these must be set before it runs. Copies share the static tables but get their own arrays. A
 * separate walk at the end visits the symbol font of each stored attribute record.
 */
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"

#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Fonts/FontReferences.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordKeys.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Platform/Win32/GlobalResets.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

constexpr int kMaxBuiltInCount = 7;
constexpr int kClefTypes = kKeySigClefSlots;
// A 12-byte Others incident holds six 16-bit words or three 32-bit step-map words; a 10-byte
// Details incident holds five 16-bit words. The loaders round their incident counts up with these.
constexpr int kWordsPerOtherInci = 6;
constexpr int kStepWordsPerOtherInci = 3;
constexpr int kWordsPerDetailInci = 5;

// The Step flag is the top bit, so a step word is negative as int32_t; flag tests therefore go
// through uint32_t.
constexpr int32_t StepWord(int letter) {
    return static_cast<int32_t>(KeyMapWord::Step | static_cast<uint32_t>(letter));
}
// Steps 0 to 6 lie on divisions 0, 2, 4, 5, 7, 9 and 11; a zero word marks a division without a
// step.
constexpr std::array<int32_t, kBuiltInDivisions> kCMajorMap = {
    StepWord(0), 0, StepWord(1), 0, StepWord(2), StepWord(3), 0, StepWord(4), 0, StepWord(5), 0, StepWord(6)};

// Tonic steps by accidental count modulo the steps.
constexpr int16_t kMajorSharpTonics[kBuiltInSteps] = {0, 4, 1, 5, 2, 6, 3};
constexpr int16_t kMajorFlatTonics[kBuiltInSteps] = {0, 3, 6, 2, 5, 1, 4};
// The minor tables start at step 5, the tonic without accidentals, two steps below the major tonic
// of the same signature.
constexpr int16_t kMinorSharpTonics[kBuiltInSteps] = {5, 2, 6, 3, 0, 4, 1};
constexpr int16_t kMinorFlatTonics[kBuiltInSteps] = {5, 1, 4, 0, 3, 6, 2};

// Picks the table by sign and mode, then wraps the count: two sharps in major give step 1, three
// flats in minor give step 0, and eight sharps read the same entry as one. A format other than
// minor uses the major tables.
int16_t BuiltInTonic(int count, uint16_t formatId) {
    bool minor = formatId == kMinorKeyFormat;
    const int16_t* table =
        count < 0 ? (minor ? kMinorFlatTonics : kMajorFlatTonics) : (minor ? kMinorSharpTonics : kMajorSharpTonics);
    return table[std::abs(count) % kBuiltInSteps];
}

bool HoldsStep(int32_t word) {
    return (static_cast<uint32_t>(word) & KeyMapWord::Step) != 0;
}

// The step map of a count-carrying key: each accidental moves its step from the working map to the division its
// amount reaches, leaving a vacated mark behind; the steps no accidental moved stay where they were.
void BuildCountMap(int32_t* working, int divisions, const KeyAcciEntry* entries, int count, int goToKey, int32_t* map) {
    // The working map is consumed: a moved step is cleared from it, so a step listed twice moves
    // only once and the last loop copies back just the steps that stayed. Raising step 3 by one
    // division in the C-major map puts it on division 6 and leaves a raised mark on division 5.
    std::fill(map, map + divisions, 0);
    // Guards the division below, where the alteration is converted from alteration units to
    // chromatic divisions.
    if (goToKey == 0)
        goToKey = 1;
    for (int v = 1; v <= count; ++v) {
        int32_t wanted = StepWord(entries[v].step);
        int j = static_cast<int>(std::find(working, working + divisions, wanted) - working);
        if (j == divisions)
            continue;
        working[j] = 0;
        int e = j + entries[v].alteration / goToKey;
        // The wrap flag keeps the octave that folding loses: step 6 raised from division 11
        // reaches 12, is stored on division 0 and is marked as belonging to the octave below.
        uint32_t wrap = 0;
        if (e < 0)
            wrap = KeyMapWord::OctaveAbove;
        else if (e >= divisions)
            wrap = KeyMapWord::OctaveBelow;
        e -= FloorDiv(e, divisions) * divisions;
        map[e] = static_cast<int32_t>(static_cast<uint32_t>(wanted) | wrap);
        // An accidental handled earlier may already have put its step on this division; the mark
        // must not overwrite it.
        if (!HoldsStep(map[j]))
            map[j] = static_cast<int32_t>(entries[v].alteration >= 0 ? KeyMapWord::VacatedByRaised
                                                                     : KeyMapWord::VacatedByLowered);
    }
    // A moved step takes precedence over an unmoved one on the same division.
    for (int i = 0; i < divisions; ++i)
        if (HoldsStep(working[i]) && !HoldsStep(map[i]))
            map[i] = working[i];
}

// The spelled tone code of a cell in octave 0 and what an octave adds: displacement = diatonic value - key offset
// (the key's harmRefer and tonal centre); a request that moved the note alters it by the divisions moved times
// the alteration unit, the upward request (row 3) with the negative bit.
void FillToneCodes(KeySpellingCell* row, int divisions, bool upward, int keyOffset, int alterationUnit) {
    for (int d = 0; d < divisions; ++d) {
        KeySpellingCell& c = row[d];
        // Off the steps the product is 0, leaving a displacement of -keyOffset; octaveTone is 0
        // there too, so the code is the same in each octave.
        const int displacement = c.diatonic * c.onStep - keyOffset;
        int bits = 0;
        if (c.moved > 0)
            bits = (upward ? ToneCodeBits::AlterationNegative : 0) |
                   ((c.moved * alterationUnit) & ToneCodeBits::AlterationSize);
        // Shifting the unsigned form keeps a negative displacement's bit pattern well defined.
        // With key offset 4, diatonic value 3 gives displacement -1.
        c.tone = static_cast<int16_t>((static_cast<uint16_t>(displacement) << ToneCodeBits::DisplacementShift) | bits);
        c.octaveTone = static_cast<int16_t>(c.onStep * (kBuiltInSteps << ToneCodeBits::DisplacementShift));
    }
}

// The cells of every request and division of a step map.
void FillSpelling(const int32_t* map, int divisions, KeySpellingCell* out, int keyOffset, int alterationUnit) {
    // Reads one map word as a cell; carry is the octave the search crossed into, and the wrap
    // flags correct the octave of a folded step. A division without a step returns the default
    // cell, whose onStep of 0 keeps the search going.
    auto cell = [&](int d, int carry, uint8_t moved) {
        KeySpellingCell c;
        uint32_t word = static_cast<uint32_t>(map[d]);
        if (!(word & KeyMapWord::Step))
            return c;
        int value = static_cast<int>(word & KeyMapWord::Letter) + kBuiltInSteps * carry;
        if (word & KeyMapWord::OctaveBelow)
            value -= kBuiltInSteps;
        else if (word & KeyMapWord::OctaveAbove)
            value += kBuiltInSteps;
        c.diatonic = static_cast<int16_t>(value);
        c.moved = moved;
        c.onStep = 1;
        return c;
    };
    for (int d = 0; d < divisions; ++d) {
        // Rows 0 and 1 hold the same cells, since the neighbour-above bit alone requests no move.
        out[d] = out[divisions + d] = cell(d, 0, 0);
        // A request always moves at least one division; a damaged key without steps moves nowhere.
        for (int dir = -1; dir <= 1; dir += 2) {
            KeySpellingCell found;
            // Searches one octave at most, so a single carry suffices. In C major, division 1
            // finds step 0 downward and step 1 upward, each one division away; from division 0
            // downward, division 11 of the octave below gives 6 - 7 = -1.
            for (int n = 1; n <= divisions && !found.onStep; ++n) {
                int e = d + dir * n;
                int carry = e < 0 ? -1 : e >= divisions ? 1 : 0;
                found = cell(e - carry * divisions, carry, static_cast<uint8_t>(n));
            }
            out[(dir < 0 ? 2 : 3) * divisions + d] = found;
        }
    }
    // Runs as a second pass because the tone codes are computed from the finished diatonic, moved
    // and onStep values.
    for (int row = 0; row < kSpellingRequests; ++row)
        FillToneCodes(out + row * divisions, divisions, row == kUpwardRequest, keyOffset, alterationUnit);
}

// The maps of counts -7 .. +7, built once from the C-major map, with the spelling cells of the major and the
// minor key of each count under the default key attributes.
struct BuiltInMaps {
    int32_t maps[2 * kMaxBuiltInCount + 1][kBuiltInDivisions];
    KeySpellingCell spelling[kMinorKeyFormat + 1][2 * kMaxBuiltInCount + 1][kSpellingRequests * kBuiltInDivisions];
    int16_t direct[kMinorKeyFormat + 1][2 * kMaxBuiltInCount + 1][kSpellingRequests * kDirectKeyNumbers];
    BuiltInMaps() {
        const KeySigAttrib defaults;
        for (int count = -kMaxBuiltInCount; count <= kMaxBuiltInCount; ++count) {
            // A fresh copy for each count, because BuildCountMap clears the steps it moves.
            std::array<int32_t, kBuiltInDivisions> working = kCMajorMap;
            const KeyAcciEntry* order = count < 0 ? KeySigFlatOrder : KeySigSharpOrder;
            int i = count + kMaxBuiltInCount;
            BuildCountMap(working.data(), kBuiltInDivisions, order, std::abs(count), 1, maps[i]);
            // Major and minor of one count share the step map; only the tonic, and with it the key
            // offset in the tone codes, differs.
            for (uint16_t format = kMajorKeyFormat; format <= kMinorKeyFormat; ++format) {
                KeySpellingCell* cells = spelling[format][i];
                FillSpelling(maps[i], kBuiltInDivisions, cells, defaults.harmRefer + BuiltInTonic(count, format),
                             defaults.aGoToKey);
                for (int row = 0; row < kSpellingRequests; ++row)
                    for (int n = 0; n < kDirectKeyNumbers; ++n) {
                        // Rounds down so that keys below middle C get a division from 0 to 11: n =
                        // 59 lies in octave -1 at division 11, n = 127 in octave 5 at division 7.
                        const int octave = FloorDiv(n - kDirectMiddleC, kBuiltInDivisions);
                        const KeySpellingCell& c =
                            cells[row * kBuiltInDivisions + n - kDirectMiddleC - octave * kBuiltInDivisions];
                        direct[format][i][row * kDirectKeyNumbers + n] =
                            static_cast<int16_t>(c.tone + octave * c.octaveTone);
                    }
            }
        }
    }
};
// Built on the first call and kept until the process ends, which is why KeySigInfo objects may
// hold and share plain pointers into it.
const BuiltInMaps& BuiltInTables() {
    static const BuiltInMaps tables;
    return tables;
}

// Values of a record of six 16-bit words per incident, element by element; false when the record is absent.
bool LoadKeyRecordWords(int16_t tag, uint16_t cmper, int16_t* out, int n) {
    std::fill(out, out + n, int16_t{0});
    int incis = (n + kWordsPerOtherInci - 1) / kWordsPerOtherInci;
    if (incis <= 0 || CountOtherIncis(tag, cmper) <= 0)
        return false;
    auto words = std::make_unique<int16_t[]>(static_cast<size_t>(incis) * kWordsPerOtherInci);
    LoadOtherIncis(tag, cmper, 0, static_cast<int16_t>(incis), words.get());
    std::copy(words.get(), words.get() + n, out);
    return true;
}

// Zero counts as positive, matching the Tag functions, which choose the sharp-side record for it.
int SignOf(int count) {
    return count < 0 ? -1 : 1;
}

} // namespace

// Major and minor skip the record, so their zero sizes turn into 12 and 7. Both results lie
// between 1 and 96; callers divide by them and size buffers by that limit.
void GetKeyFormatSizes(uint16_t formatId, int* semiTones, int* scaleTones) {
    int16_t sizes[2] = {};
    if (formatId > kMinorKeyFormat)
        LoadKeyRecordWords(OtherTag::KeyFormat, formatId, sizes, 2);
    // A zero, negative or oversized field takes the default: the working map is a fixed buffer.
    *semiTones = sizes[0] > 0 && sizes[0] <= kMaxChromaticDivisions ? sizes[0] : kBuiltInDivisions;
    *scaleTones = sizes[1] > 0 && sizes[1] <= kMaxChromaticDivisions ? sizes[1] : kBuiltInSteps;
}

// Writes n + 1 entries, for 0 to n accidentals, so tonics needs room for 97 at the largest n. Only
// the sign of the sign argument counts. Without a record the entries come from the built-in
// tonics.
bool GetKeyToneCenterTable(uint16_t formatId, int sign, int n, int16_t* tonics) {
    n = std::clamp(n, 0, static_cast<int>(kMaxChromaticDivisions));
    const int16_t tag = ToneCenter::Tag(sign);
    if (formatId > kMinorKeyFormat && LoadKeyRecordWords(tag, formatId, tonics, n + 1))
        return true;
    for (int k = 0; k <= n; ++k)
        tonics[k] = static_cast<int16_t>(BuiltInTonic(SignOf(sign) * k, formatId));
    return false;
}

int GetKeyTonalCentre(uint16_t formatId, int count) {
    if (formatId > kMinorKeyFormat) {
        int semiTones = 0, steps = 0;
        GetKeyFormatSizes(formatId, &semiTones, &steps);
        std::array<int16_t, kMaxChromaticDivisions + 1> tonics{};
        // The table is indexed by the count modulo the steps, so with seven steps nine accidentals
        // read entry 2. Only the entries up to that index are loaded.
        const int index = std::abs(count) % steps;
        if (GetKeyToneCenterTable(formatId, count, index, tonics.data()))
            return tonics[static_cast<size_t>(index)];
    }
    return BuiltInTonic(count, formatId);
}

// The caller provides room for the clamped number of divisions. Without a record the C-major map
// is cut to fewer divisions or followed by zeros for more.
bool LoadKeyMap(uint16_t formatId, int divisions, int32_t* map) {
    divisions = std::clamp(divisions, 0, static_cast<int>(kMaxChromaticDivisions));
    std::fill(map, map + divisions, int32_t{0});
    if (formatId > kMinorKeyFormat && CountOtherIncis(OtherTag::KeyMap, formatId) > 0) {
        // The spare words take the rounding up to whole incidents: 19 divisions load seven
        // incidents, 21 words.
        int32_t words[kMaxChromaticDivisions + kStepWordsPerOtherInci] = {};
        const int incis = (divisions + kStepWordsPerOtherInci - 1) / kStepWordsPerOtherInci;
        LoadOtherIncis(OtherTag::KeyMap, formatId, 0, static_cast<int16_t>(incis), words);
        std::copy(words, words + divisions, map);
        return true;
    }
    std::copy(kCMajorMap.begin(), kCMajorMap.begin() + std::min(divisions, static_cast<int>(kBuiltInDivisions)), map);
    return false;
}

// Fills only the step field and counts entries from 1, so the caller needs steps + 1 of them;
// stored word 0 goes to entry 1. Without a record, entries past the built-in order get step 0.
bool LoadAcciOrder(int sign, KeyAcciEntry* entries, uint16_t formatId, int steps) {
    steps = std::clamp(steps, 0, static_cast<int>(kMaxChromaticDivisions));
    std::array<int16_t, kMaxChromaticDivisions> order{};
    const bool stored =
        formatId > kMinorKeyFormat && LoadKeyRecordWords(AcciOrder::Tag(sign), formatId, order.data(), steps);
    const KeyAcciEntry* defaults = sign < 0 ? KeySigFlatOrder : KeySigSharpOrder;
    for (int i = 1; i <= steps; ++i)
        entries[i].step = stored                    ? order[static_cast<size_t>(i - 1)]
                          : i < kKeySigOrderEntries ? defaults[i].step
                                                    : int16_t{0};
    return stored;
}

// Fills only the alteration field. A stored amount is multiplied by the unsigned share, so the
// record supplies the direction; without a record the count's sign does. A key without a count
// takes the stored amounts as they are, or 1 for each step.
bool LoadAcciAmounts(int count, uint16_t formatId, bool carriesCount, int steps, KeyAcciEntry* entries) {
    steps = std::clamp(steps, 1, static_cast<int>(kMaxChromaticDivisions));
    std::array<int16_t, kMaxChromaticDivisions> amounts{};
    const int sign = SignOf(count);
    const bool stored =
        formatId > kMinorKeyFormat && LoadKeyRecordWords(AcciAmount::Tag(sign), formatId, amounts.data(), steps);
    // A count spreads over the steps in order: each takes the quotient, the first ones one more.
    const int q = std::abs(count) / steps, r = std::abs(count) % steps;
    for (int i = 1; i <= steps; ++i) {
        const int amount = amounts[static_cast<size_t>(i - 1)];
        const int share = i <= r ? q + 1 : q;
        entries[i].alteration = static_cast<int16_t>(!carriesCount ? (stored ? amount : 1)
                                                     : stored      ? amount * share
                                                                   : sign * share);
    }
    return stored;
}

void LoadKeyClefOctaves(uint16_t formatId, int steps, int count, bool perClef, KeyAcciEntry* entries) {
    steps = std::clamp(steps, 0, static_cast<int>(kMaxChromaticDivisions));
    // The built-in order covers a limited number of entries; those past it keep the displacements
    // the caller put there, zeros in EvaluateFromRecords.
    if (!perClef) {
        const KeyAcciEntry* defaults = count < 0 ? KeySigFlatOrder : KeySigSharpOrder;
        for (int i = 1; i <= steps && i < kKeySigOrderEntries; ++i)
            std::copy(defaults[i].displacement, defaults[i].displacement + kClefTypes, entries[i].displacement);
        return;
    }
    const int16_t tag = KeyClefOctaves::Tag(count);
    const int incis = (steps + kWordsPerDetailInci - 1) / kWordsPerDetailInci;
    std::array<int16_t, kMaxChromaticDivisions + kWordsPerDetailInci> octaves{};
    for (int clef = 0; clef < kClefTypes; ++clef) {
        // Cleared for each clef so that offsets from the clef before cannot carry over. The
        // array's extra words absorb the rounding: seven steps load two incidents, ten words.
        octaves.fill(0);
        LoadDetailIncis(tag, formatId, static_cast<uint16_t>(clef), 0, static_cast<int16_t>(incis), octaves.data());
        for (int i = 1; i <= steps; ++i)
            entries[i].displacement[clef] = octaves[static_cast<size_t>(i - 1)];
    }
}

// Custom ids start at 2. They are listed as short, so the cast back to uint16_t restores ids from
// 0x8000 up.
int GetMaxScaleTones() {
    int most = kBuiltInSteps;
    SCVLIST<short> formats;
    if (ListOtherCmpers(OtherTag::KeyFormat, kMinorKeyFormat + 1, UINT16_MAX, formats))
        for (int i = 0; i < formats.GetSize(); ++i) {
            int semiTones = 0, steps = 0;
            GetKeyFormatSizes(static_cast<uint16_t>(formats[i]), &semiTones, &steps);
            most = std::max(most, steps);
        }
    return most;
}

uint16_t GetKeyWordHighByte(uint16_t keyWord) {
    return static_cast<uint16_t>(keyWord >> 8);
}

bool KeyWordCarriesCount(uint16_t keyWord) {
    return keyWord < kKeyWordWithoutCount;
}

// The low byte is signed: 0x01FD splits into format 1 and count -3. A null count is allowed and
// skipped.
uint16_t SplitKeyWord(uint16_t keyWord, int* count) {
    if (count)
        *count = static_cast<int8_t>(keyWord & 0xFF);
    return GetKeyWordHighByte(keyWord);
}

uint16_t SplitKeyWordChecked(uint16_t keyWord, int* count) {
    if (!KeyWordCarriesCount(keyWord)) {
        if (count)
            *count = 0;
        return keyWord;
    }
    return SplitKeyWord(keyWord, count);
}

// With twelve divisions and seven steps, eight sharps become 8 - 12 = -4, four flats, so 0x0008
// turns into 0x00FC. Words without a count come back unchanged.
uint16_t NormalizeKeyWord(uint16_t keyWord) {
    if (!KeyWordCarriesCount(keyWord))
        return keyWord;
    int count = 0;
    uint16_t format = SplitKeyWord(keyWord, &count);
    int semiTones = 0, steps = 0;
    GetKeyFormatSizes(format, &semiTones, &steps);
    while (count > steps)
        count -= semiTones;
    while (count < -steps)
        count += semiTones;
    // The mask keeps a negative count's upper bits out of the format byte.
    return static_cast<uint16_t>(format << 8 | (count & 0xFF));
}

uint16_t GetKeyFormatId(uint16_t keyWord) {
    return keyWord >= kKeyWordWithoutCount ? keyWord : static_cast<uint16_t>(keyWord >> 8);
}

// Starts from zeros rather than the defaults, so fields the load leaves alone also count as unset.
// As zero means unset, a stored middleCKey or aGoToKey of 0 reads as 60 or 1; aSymbolList and
// flags pass through as stored.
KeySigAttrib LoadKeySigAttrib(uint16_t formatId) {
    KeySigAttrib stored{0, 0, 0, 0, 0, 0};
    LoadOtherInci(OtherTag::KeySigAttrib, formatId, 0, &stored);
    KeySigAttrib attrib = stored;
    KeySigAttrib defaults;
    if (attrib.harmRefer == 0)
        attrib.harmRefer = defaults.harmRefer;
    if (attrib.middleCKey == 0)
        attrib.middleCKey = defaults.middleCKey;
    if (attrib.aFontSym == 0)
        attrib.aFontSym = defaults.aFontSym;
    if (attrib.aGoToKey == 0)
        attrib.aGoToKey = defaults.aGoToKey;
    return attrib;
}

KeySigInfo::KeySigInfo(uint16_t word) {
    SetKey(word, true);
}

KeySigInfo::KeySigInfo(const KeySigInfo& other) {
    CopyTablesFrom(other);
}

// The self-assignment test is required: CopyTablesFrom releases the owned arrays before it reads
// from other.
KeySigInfo& KeySigInfo::operator=(const KeySigInfo& other) {
    if (this != &other)
        CopyTablesFrom(other);
    return *this;
}

void KeySigInfo::CopyTablesFrom(const KeySigInfo& other) {
    keyWord = other.keyWord;
    builtIn = other.builtIn;
    scaleSteps = other.scaleSteps;
    divisions = other.divisions;
    tonalCentre = other.tonalCentre;
    accidentalCount = other.accidentalCount;
    entryCount = other.entryCount;
    attributes = other.attributes;
    ownedMap.reset();
    ownedEntries.reset();
    ownedSpelling.reset();
    // These pointers are right as they stand for a built-in key, whose tables are static. For
    // other keys they still refer to the other object's arrays and are replaced below, or would
    // dangle once that object is gone.
    stepMap = other.stepMap;
    entries = other.entries;
    spelling = other.spelling;
    directTones = other.directTones;
    directCount = other.directCount;
    if (builtIn) {
        // The other key had cells of its own because its attributes differ from the defaults. They
        // are rebuilt from the fields copied above.
        if (other.ownedSpelling)
            BuildSpelling();
        return;
    }
    if (other.stepMap) {
        ownedMap.reset(new (std::nothrow) int32_t[static_cast<size_t>(divisions)]);
        if (ownedMap)
            std::copy(other.stepMap, other.stepMap + divisions, ownedMap.get());
        // Null if the allocation failed; BuildSpelling then leaves spelling null as well, and
        // SetKey evaluates again even for an unchanged word.
        stepMap = ownedMap.get();
        BuildSpelling();
    }
    if (other.entries) {
        ownedEntries.reset(new (std::nothrow) KeyAcciEntry[static_cast<size_t>(entryCount)]);
        if (ownedEntries)
            std::copy(other.entries, other.entries + entryCount, ownedEntries.get());
        else
            entryCount = 0;
        entries = ownedEntries.get();
    }
}

// Compares contents, not pointers, so two keys with separate arrays can be equal. The spelling
// cells and direct tone codes are left out, since they follow from the fields compared here. Sizes
// are checked first because the loops below rely on both sides having the same length.
bool KeySigInfo::Equals(const KeySigInfo& other) const {
    if (keyWord != other.keyWord || scaleSteps != other.scaleSteps || divisions != other.divisions ||
        tonalCentre != other.tonalCentre || accidentalCount != other.accidentalCount || builtIn != other.builtIn ||
        std::memcmp(&attributes, &other.attributes, sizeof attributes) != 0 || entryCount != other.entryCount)
        return false;
    if ((stepMap == nullptr) != (other.stepMap == nullptr) || (entries == nullptr) != (other.entries == nullptr))
        return false;
    if (stepMap && !std::equal(stepMap, stepMap + divisions, other.stepMap))
        return false;
    for (int i = 0; entries && i < entryCount; ++i)
        if (std::memcmp(&entries[i], &other.entries[i], sizeof(KeyAcciEntry)) != 0)
            return false;
    return true;
}

// Without force, an unchanged word returns early, so changed key records are picked up only by a
// forced call such as Refresh. Returns the word held before the call.
uint16_t KeySigInfo::SetKey(uint16_t word, bool force) {
    uint16_t previous = keyWord;
    if (word == keyWord && !force && stepMap)
        return previous;
    ownedMap.reset();
    ownedEntries.reset();
    ownedSpelling.reset();
    // Cleared before evaluation because EvaluateFromRecords can return early when memory runs out;
    // the accessors then find null pointers and zero counts instead of released arrays.
    stepMap = nullptr;
    entries = nullptr;
    spelling = nullptr;
    directTones = nullptr;
    directCount = 0;
    accidentalCount = 0;
    entryCount = 0;
    keyWord = word;
    bool carriesCount = word < kKeyWordWithoutCount;
    int count = carriesCount ? static_cast<int8_t>(word & 0xFF) : 0;
    uint16_t formatId = GetKeyFormatId(word);
    // Must come before either evaluation, as both read the attributes.
    attributes = LoadKeySigAttrib(formatId);
    // 0x00F9 is major with count -7 and takes the built-in tables; 0x0008, count 8, goes through
    // the records path despite its major format and gets sizes 12 and 7 there.
    if (carriesCount && formatId <= kMinorKeyFormat && std::abs(count) <= kMaxBuiltInCount)
        EvaluateBuiltIn(count, formatId);
    else
        EvaluateFromRecords(carriesCount, count, formatId);
    return previous;
}

void KeySigInfo::EvaluateBuiltIn(int count, uint16_t formatId) {
    builtIn = true;
    scaleSteps = kBuiltInSteps;
    divisions = kBuiltInDivisions;
    tonalCentre = BuiltInTonic(count, formatId);
    stepMap = BuiltInTables().maps[count + kMaxBuiltInCount];
    // Key attributes other than the defaults need cells of the key's own.
    const KeySigAttrib defaults;
    // The shared cells depend on harmRefer and aGoToKey only. A different middleCKey needs no
    // cells of its own, since it is subtracted when a note is looked up.
    if (attributes.harmRefer == defaults.harmRefer && attributes.aGoToKey == defaults.aGoToKey) {
        spelling = BuiltInTables().spelling[formatId][count + kMaxBuiltInCount];
        directTones = BuiltInTables().direct[formatId][count + kMaxBuiltInCount];
        directCount = kDirectKeyNumbers;
    } else
        BuildSpelling();
    entries = count >= 0 ? KeySigSharpOrder : KeySigFlatOrder;
    entryCount = kKeySigOrderEntries;
    accidentalCount = static_cast<int16_t>(std::abs(count));
}

void KeySigInfo::EvaluateFromRecords(bool carriesCount, int count, uint16_t formatId) {
    builtIn = false;
    int semiTones = 0, steps = 0;
    GetKeyFormatSizes(formatId, &semiTones, &steps);
    divisions = static_cast<int16_t>(semiTones);
    scaleSteps = static_cast<int16_t>(steps);
    int sign = SignOf(count);
    int magnitude = std::abs(count);
    tonalCentre = static_cast<int16_t>(GetKeyTonalCentre(formatId, count));

    std::array<int32_t, kMaxChromaticDivisions> working{};
    LoadKeyMap(formatId, divisions, working.data());

    // Entries 1 .. steps carry the order; entry 0 repeats the last, the one after the last has amount 0.
    int count16 = std::max<int>(divisions, scaleSteps + 3);
    auto built = std::unique_ptr<KeyAcciEntry[]>(new (std::nothrow) KeyAcciEntry[static_cast<size_t>(count16)]());
    if (!built)
        return;
    LoadAcciOrder(sign, built.get(), formatId, scaleSteps);
    LoadAcciAmounts(count, formatId, carriesCount, scaleSteps, built.get());
    LoadKeyClefOctaves(formatId, scaleSteps, count, (attributes.flags & KeySigAttrib::kClefOctaveTables) != 0,
                       built.get());
    // Has to follow the three loaders, which complete the last entry between them.
    built[0] = built[static_cast<size_t>(scaleSteps)];

    if (carriesCount) {
        // At most one accidental per step; a larger count shows in the amounts instead, so nine on
        // seven steps gives seven accidentals, two of them doubled.
        accidentalCount = static_cast<int16_t>(std::min(magnitude, static_cast<int>(scaleSteps)));
    } else {
        int n = 0;
        // Without a count, the signature runs up to the first accidental whose amount is 0.
        while (n + 1 <= scaleSteps && built[static_cast<size_t>(n + 1)].alteration != 0)
            ++n;
        accidentalCount = static_cast<int16_t>(n);
    }

    ownedMap.reset(new (std::nothrow) int32_t[static_cast<size_t>(divisions)]);
    if (ownedMap) {
        // A key with a count has its accidentals applied to the format's map; without one, the
        // loaded map is taken as the final one and copied unchanged.
        if (carriesCount)
            BuildCountMap(working.data(), divisions, built.get(), accidentalCount, attributes.aGoToKey, ownedMap.get());
        else
            std::copy(working.begin(), working.begin() + divisions, ownedMap.get());
    }
    stepMap = ownedMap.get();
    BuildSpelling();
    ownedEntries = std::move(built);
    entries = ownedEntries.get();
    entryCount = static_cast<int16_t>(count16);
}

// Replaces the owned cells. If there is no map or the allocation fails, spelling stays null, which
// DiatonicFromChromatic and SpelledToneCode test before they look up a cell.
void KeySigInfo::BuildSpelling() {
    ownedSpelling.reset();
    spelling = nullptr;
    if (!stepMap)
        return;
    ownedSpelling.reset(new (std::nothrow) KeySpellingCell[kSpellingRequests * static_cast<size_t>(divisions)]);
    if (ownedSpelling)
        FillSpelling(stepMap, divisions, ownedSpelling.get(), attributes.harmRefer + tonalCentre, attributes.aGoToKey);
    spelling = ownedSpelling.get();
}

// Requires spelling and a positive divisions, which the callers of SpellingCell check. C++
// division truncates toward zero, so a negative remainder is moved up one octave: with 19
// divisions, offset -1 gives octave -1 and division 18, while -19 gives octave -1 and division 0.
const KeySpellingCell& KeySigInfo::OtherSpellingCell(int row, int keyNumber, int& octave) const {
    const int offset = keyNumber - attributes.middleCKey;
    octave = offset / divisions;
    int d = offset - octave * divisions;
    const int below = d < 0;
    octave -= below;
    return spelling[row * divisions + d + below * divisions];
}

// Evaluated on the first call and shared by later ones through a const reference.
const KeySigInfo& GetCMajorKeySigInfo() {
    static const KeySigInfo cMajor(0);
    return cMajor;
}

namespace {

// The symbol fonts of key formats (aFontSym of every key attribute record), walked for the document-wide font
// maintenance. Only the font number is stored, so a visit sees a font of no size and no effects.
bool WalkKeySymbolFonts(const FontVisit& visit, bool stopAtFirst) {
    constexpr int16_t kTag = OtherTag::KeySigAttrib;
    bool any = false;
    eOtherKey key;
    while (NextOtherInci(key, kTag) && key.tag == kTag) {
        KeySigAttrib attrib;
        const auto cmper = static_cast<uint16_t>(key.cmper);
        if (!LoadOtherInci(kTag, cmper, key.inci, &attrib))
            continue;
        MENSORFONT font{attrib.aFontSym, 0, 0};
        bool changed = false;
        if (!visit(font, changed))
            continue;
        any = true;
        if (changed) {
            // Only the font number is replaced; the other attributes go back as loaded. The save
            // comes before the stopAtFirst test, so a change to the first accepted font is kept.
            attrib.aFontSym = font.font;
            SaveOtherInci(kTag, cmper, key.inci, &attrib);
        }
        if (stopAtFirst)
            break;
    }
    return any;
}

// Nothing here calls the walk directly; this static object ties its registration, under the
// attribute tag, to the start-up round.
const GlobalReset keyFontWalkRegistered([] { RegisterFontWalk(OtherTag::KeySigAttrib, WalkKeySymbolFonts); },
                                        ResetRound::StartUp);

} // namespace
