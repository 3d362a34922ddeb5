/*
 * Translates the articulation marks attached to an entry into codes, flags and percentages on a
 * PerfNote. RecognizeArticulations walks the entry's assignments and keeps the definitions it can
 * use in score.articulations, so a cached one needs no second look at its font name or shape.
 * RecognizeArticulation then applies the definition's playback effect, asks KindRule for the rule
 * of its font, and falls back on characters shared between fonts. The note must not be appended
 * yet, as the search for the previous chord starts from the last stored note.
 */
#include "Scv/PlugIns/VivenzaPlayback/engine/Articulations.h"

#include "Scv/PlugIns/Support/PdkApi.h"
#include "Scv/PlugIns/VivenzaPlayback/ScoreRecords.h"
#include "Scv/PlugIns/VivenzaPlayback/VivenzaPlayback.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <string_view>

namespace vzp {
namespace {

constexpr uint32_t kArticulationAssignmentTag = 0x6564494D;
constexpr uint32_t kDefinitionTag = 0x4F044958;
// The four-incident layout of the definitions, which gives each character as a byte of its font.
constexpr uint32_t kDefinitionVersion = 0x10000000;
// Both are the least record sizes accepted. 48 bytes hold 24 words, enough for the highest one
// read, kVelocityWord at 22.
constexpr int32_t kArticDefinitionBytes = 48, kArticAssignmentBytes = 10;
constexpr int kMarkSlots = 8;
constexpr int kFontNameBytes = 256;
constexpr int16_t kLargeSymbol = 18;

// Words of the four-incident layout.
constexpr int kCharWord = 0, kFontWord = 1, kRunFlagsWord = 5, kFlagsWord = 11, kShapeWord = 16, kTopWord = 18,
              kBottomWord = 19, kDurationWord = 20, kVelocityWord = 22;

// The playback flags of a definition.
constexpr uint16_t kDrawnAsShape = 0x02, kVelocityReduces = 0x08, kDurationChanges = 0x20, kChangesPlayback = 0x40;
constexpr int16_t kRunFlagNoRollSpread = 0x40;

namespace Pass {
constexpr uint32_t kRollDown = 0x4, kRollUp = 0x8, kRollNotSpread = 0x400000, kShort = 0x100000,
                   kArticVelocity = 0x200000;
} // namespace Pass
namespace Note {
constexpr uint32_t kFermata = 0x800, kOrnament = 0x4000, kStrongAccent = 0x100000, kFontTrill = 0x800000,
                   kShake = 0x1000000;
} // namespace Note

// The high byte names the font family and the low byte keeps the character: 65 under kCadenzo
// becomes 0xC41. Being above 255, such a code never equals a plain character.
struct FamilyMark {
    static constexpr int16_t kNimbrelExtra = 0x100, kBurinetText = 0x900, kBurinetFontExtra = 0xA00,
                             kArticulations = 0xB00, kCadenzo = 0xC00;
};

struct CharMap {
    uint8_t from;
    int16_t to;
};

constexpr CharMap kNimbrelExtraMap[] = {{133, 110}, {134, 35}, {132, 98}, {136, 186}, {135, 220}, {79, 3842}};
constexpr CharMap kNimbrelMap[] = {{189, 190}, {68, 217}};
constexpr CharMap kBurinetSetMap[] = {{241, 110}, {231, 110}, {76, 35}, {89, 35}, {194, 98}, {180, 98}, {188, 190}};

// The characters of the jazz font, searched in this order; each code is 1792 plus a character.
struct JazzRow {
    // The code is 1792 plus the first character of its row, as in 1792 + 150 = 1942. Unused places
    // of the row are 0, which the search skips.
    int16_t code;
    uint8_t chars[14];
};
constexpr JazzRow kBopfaceRows[] = {
    {2008, {216}},
    {1928, {136}},
    {1929, {137}},
    {1876, {84}},
    {1939, {147, 89, 139, 173, 194}},
    {1942, {150, 152, 154, 202, 218, 254, 144, 224, 156, 158}},
    {1963, {171, 92, 138, 151, 153, 155, 159, 178, 198, 255, 226, 142, 143, 145}},
    {1940, {148, 149, 157, 126}},
};

struct JazzEffect {
    int16_t code;
    uint32_t passBits, noteBits;
};
// Each code of kBopfaceRows has its effect here. A row added there without one would leave
// KindRule with kBopfaceConsumed as the code and go on to the generic characters.
constexpr JazzEffect kBopfaceEffects[] = {
    {1942, 0x40000000, 0}, {1939, 0x20000000, 0}, {1963, 0x10000000, 0}, {1876, 0x4000000, 0},
    {2008, 0x2000000, 0},  {1928, 0x1000000, 0},  {1929, 0x8000, 0},     {1940, 0, 0x1000000},
};

constexpr int16_t kFarOffset = 30;

// The dynamics of the default music font and the velocity each stands for.
constexpr CharMap kCadenzoDynamics[] = {{236, 114}, {196, 101}, {102, 88}, {70, 75},
                                        {80, 62},   {112, 49},  {185, 36}, {184, 23}};

// The default music font's characters and their symbols, from the font's own table.
struct NamedChar {
    int code;
    std::string_view name;
};
constexpr NamedChar kCadenzoChars[] = {
#include "CadenzoNames.inc"
};

// The symbols the passes read, by name, with the code the other fonts give them.
struct SymbolCode {
    std::string_view name;
    int16_t code;
};
constexpr SymbolCode kSymbolCodes[] = {
    {"tremolo1", MarkCode::kTremolo1},
    {"tremolo2", MarkCode::kTremolo2},
    {"tremolo3", MarkCode::kTremolo3},
    {"ornamentTrill", MarkCode::kTrill},
    {"ornamentMordent", MarkCode::kLowerMordent},
    {"ornamentShortTrill", MarkCode::kUpperMordent},
    {"ornamentTurn", MarkCode::kTurn},
    {"fermataAbove", 85},
    {"fermataBelow", 117},
    {"caesura", 34},
    {"breathMarkComma", 44},
    {"stringsHarmonic", 111},
    {"arpeggiato", 'g'},
    {"accidentalSharp", 35},
    {"accidentalFlat", 98},
    {"accidentalNatural", 110},
    {"accidentalDoubleSharp", 220},
    {"accidentalDoubleFlat", 186},
    {"dynamicFF", 196},
    {"dynamicForte", 102},
    {"dynamicPiano", 112},
    {"dynamicPP", 185},
};

// Each character of the default music font as the code of its symbol; -1 for a symbol the passes do not read.
constexpr std::array<int16_t, 256> CadenzoCodes() {
    std::array<int16_t, 256> codes{};
    codes.fill(-1);
    // Names join the font's character table to the codes. Characters above 255 are passed over, as
    // the facts carry only one byte.
    for (const NamedChar& c : kCadenzoChars)
        for (const SymbolCode& s : kSymbolCodes)
            if (c.name == s.name && c.code >= 0 && c.code < 256)
                codes[static_cast<size_t>(c.code)] = s.code;
    return codes;
}
constexpr std::array<int16_t, 256> kCadenzoCodes = CadenzoCodes();

template <size_t N> int16_t Mapped(const CharMap (&map)[N], uint8_t ch) {
    for (const CharMap& m : map)
        if (m.from == ch)
            return m.to;
    return -1;
}

int16_t BopfaceCode(uint8_t ch) {
    for (const JazzRow& row : kBopfaceRows)
        for (const uint8_t c : row.chars)
            if (c != 0 && c == ch)
                return row.code;
    return 0;
}

bool In(int value, std::initializer_list<int> set) {
    return std::find(set.begin(), set.end(), value) != set.end();
}

// The kind's own rule: true when it settled the slot (`code`), false to go on with the generic characters.
bool KindRule(const ArticulationFacts& f, int16_t offset, PerfNote& note, int16_t& code) {
    const uint8_t ch = f.character;
    switch (f.kind) {
    case FontKind::kCadenzo: {
        // The font's symbols stand where its own table puts them: each is read as the code of its symbol. A symbol
        // no pass reads keeps its character under the family mark, so that it is never taken for another font's.
        const int16_t common = kCadenzoCodes[ch];
        if (common < 0) {
            code = static_cast<int16_t>(FamilyMark::kCadenzo | ch);
            return true;
        }
        // A fermata becomes 85 and goes on to the generic test for it; a forte becomes 102, is
        // found among the dynamics and is settled here.
        code = common;
        // The dynamics drawn as articulations keep their code; their velocity is the dynamics pass's.
        return Mapped(kCadenzoDynamics, static_cast<uint8_t>(common)) >= 0;
    }
    case FontKind::kBopface: {
        int16_t jazz = BopfaceCode(ch);
        if (jazz == 0)
            return false;
        code = MarkCode::kBopfaceConsumed;
        // A symbol set more than 30 units off trades places with its counterpart. Character 150
        // reads as 1942, but at offset -31 as 1929, so it sets 0x8000 instead of 0x40000000; at
        // -30 it stays 1942.
        if (offset < -kFarOffset)
            jazz = jazz == 1942 ? 1929 : jazz == 1963 ? 1928 : jazz;
        else if (offset > kFarOffset)
            jazz = jazz == 1929 ? 1942 : jazz == 1928 ? 1963 : jazz;
        for (const JazzEffect& e : kBopfaceEffects)
            if (e.code == jazz) {
                note.passFlags |= e.passBits;
                note.noteFlags |= e.noteBits;
                return true;
            }
        return false;
    }
    case FontKind::kNimbrelExtra: {
        const int16_t to = Mapped(kNimbrelExtraMap, ch);
        code = to >= 0 ? to : static_cast<int16_t>(FamilyMark::kNimbrelExtra | ch);
        return true;
    }
    case FontKind::kNimbrel: {
        const int16_t to = Mapped(kNimbrelMap, ch);
        // Only the stored code changes. The generic rules still test the original character, so 68
        // is stored as 217 but tested as 68.
        if (to >= 0)
            code = to;
        return false;
    }
    case FontKind::kArticulationsFont: {
        // The offsets count from character 66, so 4 in a set means character 70. The family code
        // set next holds only for characters that set a pass flag; the last branch restores the
        // plain one.
        const int d = ch - 66;
        code = static_cast<int16_t>(FamilyMark::kArticulations | ch);
        if (d == 0)
            note.passFlags |= 0x40000000;
        else if (In(d, {4, 5, 36, 130}))
            note.passFlags |= 0x10000000;
        else if (In(d, {9, 16, 17, 37, 41, 48, 49, 101, 102, 162, 185}))
            note.passFlags |= 0x8000;
        else if (d == 131)
            code = 3842;
        else {
            code = ch;
            return false;
        }
        return true;
    }
    case FontKind::kBurinetFontSet: {
        const int16_t to = Mapped(kBurinetSetMap, ch);
        if (to >= 0)
            code = to;
        return false;
    }
    case FontKind::kBurinetText: {
        // Offsets count from character 72. The values 0x4 and 0x8 are those of kRollDown and
        // kRollUp, so 72 rolls down and 75 rolls up. Characters outside the sets are still
        // settled, with just the family code.
        const int d = ch - 72;
        code = static_cast<int16_t>(FamilyMark::kBurinetText | ch);
        if (In(d, {0, 1, 2, 13, 14, 15, 44}))
            note.passFlags |= 0x4;
        else if (In(d, {3, 4, 5, 12, 16, 17, 18}))
            note.passFlags |= 0x8;
        else if (In(d, {19, 35, 42}))
            note.passFlags |= 0x10;
        return true;
    }
    case FontKind::kBurinetFontExtra: {
        // Characters 44, 46 and 60 are the trills, the same ones ShapeArticulation yields for this
        // font; 80 and 185 are ornaments.
        const int d = ch - 44;
        code = static_cast<int16_t>(FamilyMark::kBurinetFontExtra | ch);
        if (d == 0 || d == 2 || d == 16) {
            note.noteFlags |= Note::kFontTrill;
            note.passFlags |= d == 0 ? 0x20 : d == 2 ? 0x80 : 0x40;
        } else if (d == 36 || d == 141) {
            note.noteFlags |= Note::kOrnament;
        }
        return true;
    }
    default:
        return false;
    }
}

} // namespace

// Names are compared whole except for the two prefix tests at the end, so "BurinetText Bold" is
// kBurinetText while "Nimbrel Bold" falls to kGeneric.
int FontKindOf(const std::string& name) {
    if (name == "Cadenzo")
        return FontKind::kCadenzo;
    if (name == "Bopface")
        return FontKind::kBopface;
    if (name == "NimbrelExtra")
        return FontKind::kNimbrelExtra;
    if (name == "Nimbrel")
        return FontKind::kNimbrel;
    if (name == "Articulations")
        return FontKind::kArticulationsFont;
    if (name == "BurinetFontSet")
        return FontKind::kBurinetFontSet;
    if (name.rfind("BurinetText", 0) == 0)
        return FontKind::kBurinetText;
    if (name.rfind("BurinetFontExtra", 0) == 0)
        return FontKind::kBurinetFontExtra;
    return FontKind::kGeneric;
}

// Matches a drawn shape by exact equality, so a signature off by one is unknown. On false the
// character and kind are left untouched. 2446832 gives 79 in kNimbrelExtra, which that font's map
// turns into 3842.
bool ShapeArticulation(double signature, uint8_t& character, int& kind) {
    // The signatures of the known shapes and the font characters they draw.
    static constexpr struct {
        double signature;
        uint8_t character;
        int kind;
    } kKnownShapes[] = {
        {2446832, 79, FontKind::kNimbrelExtra},     {3952890, 79, FontKind::kNimbrelExtra},
        {2348591, 79, FontKind::kNimbrelExtra},     {3748288, 79, FontKind::kNimbrelExtra},
        {2652436, 79, FontKind::kNimbrelExtra},     {4373413, 79, FontKind::kNimbrelExtra},
        {2449913, 79, FontKind::kNimbrelExtra},     {3955766, 79, FontKind::kNimbrelExtra},
        {4939655, 60, FontKind::kBurinetFontExtra}, {4955027, 60, FontKind::kBurinetFontExtra},
        {4802857, 44, FontKind::kBurinetFontExtra}, {4818229, 44, FontKind::kBurinetFontExtra},
        {4868008, 46, FontKind::kBurinetFontExtra}, {4883380, 46, FontKind::kBurinetFontExtra},
    };
    for (const auto& known : kKnownShapes)
        if (known.signature == signature) {
            character = known.character;
            kind = known.kind;
            return true;
        }
    return false;
}

// Returns the code for the mark slot and puts the playback effects on the note. Flags are only
// added, so several marks on one entry build up, while a percentage is replaced by the last mark
// that sets it.
int16_t RecognizeArticulation(const ArticulationFacts& f, int16_t offset, PerfNote& note, bool baroque,
                              int16_t previousChordKey, bool rollsAllowed) {
    uint8_t ch = f.character;
    // The definition's own playback effect.
    if (!(f.flags & kChangesPlayback) ||
        (f.durationPercent >= 70 && f.durationPercent <= 100 && f.velocityPercent <= 100)) {
        // A roll is looked for only when the definition leaves playback nearly as it is: no change
        // flag, or a length of 70 to 100 with velocity up to 100. The arpeggio sign counts by
        // itself; with equal top and bottom values it takes the kRollDown branch.
        const bool rollSign = (f.kind == FontKind::kCadenzo ? kCadenzoCodes[ch] : ch) == 'g';
        if ((f.topValue != f.bottomValue || rollSign) && rollsAllowed) {
            note.passFlags |= f.topValue < f.bottomValue ? Pass::kRollUp : Pass::kRollDown;
            if (!(f.runFlags & kRunFlagNoRollSpread))
                note.passFlags |= Pass::kRollNotSpread;
        }
    } else {
        // A length of 50 is stored and marks the note short; 120 is stored without the mark.
        // Without kDurationChanges the length stays as it was.
        if (f.flags & kDurationChanges) {
            note.lengthPercent = f.durationPercent;
            if (f.durationPercent < 70)
                note.passFlags |= Pass::kShort;
        }
        if (f.velocityPercent > 100) {
            note.passFlags |= Pass::kArticVelocity;
            note.articVelocityPercent =
                static_cast<int16_t>((f.flags & kVelocityReduces) ? -f.velocityPercent : f.velocityPercent);
        }
    }
    int16_t code = ch;
    if (KindRule(f, offset, note, code))
        return code;
    // The characters every other font shares; the default music font's by the codes of their symbols.
    if (f.kind == FontKind::kCadenzo)
        ch = static_cast<uint8_t>(code);
    const bool large = f.pointSize >= kLargeSymbol;
    if ((ch == 85 || ch == 117) && large)
        note.noteFlags |= Note::kFermata;
    else if (ch == 178 && large)
        note.passFlags |= 0xC00008;
    else if (ch == 179 && large)
        note.passFlags |= 0x4000B7;
    else if (ch == 43 || ch == 246) {
        // With baroque ornaments the direction of approach picks the mordent: key 60 after 62
        // gives kUpperMordent, 64 or a repeated 62 gives kLowerMordent. With no chord before, the
        // previous key is 0 and kLowerMordent follows.
        if (baroque)
            code = note.midiKey < previousChordKey ? MarkCode::kUpperMordent : MarkCode::kLowerMordent;
        else
            note.noteFlags |= Note::kOrnament;
    } else if (ch == 220 || ch == 192 || ch == 222)
        note.noteFlags |= Note::kOrnament;
    else if (In(ch, {83, 90, 141, 167}) && large)
        note.noteFlags |= Note::kStrongAccent;
    return code;
}

// Returns an index, not a pointer, because AddCachedItem grows the vector and may move its
// elements; -1 means the definition is not cached.
int32_t FindCachedItem(const PerformanceScore& score, int16_t definition) {
    const auto found = std::find_if(score.articulations.begin(), score.articulations.end(),
                                    [&](const ArticulationFacts& f) { return f.definition == definition; });
    return found == score.articulations.end() ? -1 : static_cast<int32_t>(found - score.articulations.begin());
}

void AddCachedItem(PerformanceScore& score, const ArticulationFacts& facts) {
    score.articulations.push_back(facts);
}

void RecognizeArticulations(PerformanceScore& score, PerfNote& note) {
    std::fill(std::begin(note.markCodes), std::end(note.markCodes), int16_t{0});
    // The key of the last note of the chord before, walking back from the note appended last.
    int16_t previousChordKey = 0;
    // Only the last note of a stored entry can match, and a rest does too, being note 0 of 1.
    // Index 0 is not looked at; with nothing found the key stays 0.
    for (int32_t k = score.NoteCount() - 1; k > 0; --k) {
        const PerfNote& before = score.GetNote(k);
        if (before.chordIndex + 1 == before.chordSize) {
            previousChordKey = before.midiKey;
            break;
        }
    }
    const bool baroque = (score.settings.optionFlags & Option::kBaroqueOrnaments) != 0;
    // Rolls need both the preference file's leave, which RunApply stores before the notes are
    // read, and a start and stop mode that is in effect.
    const bool rolls = score.temporaryAdjustments && score.prefSet.block.startStopMode != DataMode::kNoEffect;
    int slot = 0;
    // Incidents number the entry's marks from 0, and the first one that does not load ends the
    // search.
    for (int16_t incident = 0; slot < kMarkSlots; ++incident) {
        int16_t key[kKeyWords] = {};
        std::memcpy(key, &note.entryNumber, sizeof note.entryNumber);
        key[2] = incident;
        int16_t assignment[kArticAssignmentBytes / 2] = {};
        int32_t size = sizeof assignment;
        if (!pdk::SX_LoadEData(kArticulationAssignmentTag, key, assignment, &size, kVersion) ||
            size < kArticAssignmentBytes)
            break;
        // The slot advances only past a filled one, so a mark that gave code 0, or whose
        // definition was not usable, leaves its slot to the next mark. A ninth code has no slot
        // and ends the loop.
        if (note.markCodes[slot] != 0 && ++slot >= kMarkSlots)
            break;
        const int16_t number = assignment[0];
        int32_t cached = FindCachedItem(score, number);
        if (cached < 0) {
            int16_t words[kArticDefinitionBytes / 2] = {};
            int16_t defKey[kKeyWords] = {number, 0};
            int32_t bytes = sizeof words;
            if (!pdk::SX_LoadEData(kDefinitionTag, defKey, words, &bytes, kDefinitionVersion) ||
                bytes < kArticDefinitionBytes)
                continue;
            ArticulationFacts f;
            f.definition = number;
            f.flags = static_cast<uint16_t>(words[kFlagsWord]);
            f.character = static_cast<uint8_t>(words[kCharWord] & 0xFF);
            const auto fontWord = static_cast<uint16_t>(words[kFontWord]);
            // The word packs two values: 0x1807 means 24 points in the high byte and font number 7
            // in the low one.
            f.pointSize = static_cast<int16_t>(fontWord >> 8);
            char name[kFontNameBytes] = {};
            if (pdk::SX_FontNumToName(static_cast<int16_t>(fontWord & 0xFF), name, kVersion))
                f.kind = FontKindOf(std::string(name, strnlen(name, sizeof name - 1)));
            // A symbol drawn as a shape is known by the shape's drawing, else not played.
            if ((f.flags & kDrawnAsShape) && !ShapeArticulation(ShapeSignature(words[kShapeWord]), f.character, f.kind))
                continue;
            f.runFlags = words[kRunFlagsWord];
            f.topValue = words[kTopWord];
            f.bottomValue = words[kBottomWord];
            f.durationPercent = words[kDurationWord];
            f.velocityPercent = words[kVelocityWord];
            // Only facts of the definition are cached. Offset and neighbouring keys differ from
            // note to note, so recognition runs anew on each use.
            AddCachedItem(score, f);
            cached = static_cast<int32_t>(score.articulations.size()) - 1;
        }
        note.markCodes[slot] = RecognizeArticulation(score.articulations[static_cast<size_t>(cached)], assignment[1],
                                                     note, baroque, previousChordKey, rolls);
    }
}

} // namespace vzp
