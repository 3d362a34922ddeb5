#pragma once
// The evaluated form of one key: how many scale steps and chromatic divisions its octave has, where each scale
// step lies in the chromatic octave, which steps the signature alters and by how much. Major and minor keys of up
// to seven accidentals point into built-in tables; every other key is read from the key records of the current
// document (KeyFormat, KeyMap, KeySigAttrib, ToneCenter, AcciAmount, AcciOrder, KeyClefOctaves).

#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Options/BuiltInTables.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>
#include <memory>

// One accidental of a signature: its octave on each clef type, the step it alters and its amount.
using KeyAcciEntry = KeySigOrderEntry;

// A word of the step map, one per chromatic division counted from the key's chromatic origin.
namespace KeyMapWord {
inline constexpr uint32_t Step = 0x80000000;
// With Step: the step belongs to the octave below (B sharp stored on C) or above (C flat stored on B).
inline constexpr uint32_t OctaveBelow = 0x40000000;
inline constexpr uint32_t OctaveAbove = 0x20000000;
// Without Step: the division was vacated by a raised or by a lowered step.
inline constexpr uint32_t VacatedByRaised = 0x04000000;
inline constexpr uint32_t VacatedByLowered = 0x08000000;
inline constexpr uint32_t Letter = 0x00000FFF;
} // namespace KeyMapWord

// The spelling requests of a note in chromatic form (its tone code holding a key number).
namespace ChromaticNoteFlag {
inline constexpr uint32_t ShowAccidental = 0x00200000;
// With SpellToNeighbour: the scale step above (the note becomes a lowered step), else the one below.
inline constexpr uint32_t NeighbourAbove = 0x00400000;
inline constexpr uint32_t SpellToNeighbour = 0x00800000;
} // namespace ChromaticNoteFlag
inline constexpr uint32_t kChromaticRequestBits =
    ChromaticNoteFlag::ShowAccidental | ChromaticNoteFlag::NeighbourAbove | ChromaticNoteFlag::SpellToNeighbour;

// The key word: below 0x4000 a format id in the high byte and a signed accidental count in the low byte; from
// 0x4000 on the whole word names a custom format without a count.
inline constexpr uint16_t kKeyWordWithoutCount = 0x4000;
inline constexpr uint16_t kMajorKeyFormat = 0;
inline constexpr uint16_t kMinorKeyFormat = 1;
inline constexpr int kMaxChromaticDivisions = 96;
// The built-in keys: twelve divisions and seven steps to the octave.
inline constexpr int kBuiltInDivisions = 12;
inline constexpr int kBuiltInSteps = 7;

// Division rounding toward minus infinity: octaves of positions below the origin.
inline int FloorDiv(int a, int b) {
    int q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

#pragma pack(push, 2)
// The 12 bytes of a KeySigAttrib record.
struct KeySigAttrib {
    int16_t harmRefer = 0;
    int16_t middleCKey = 60;
    int16_t aFontSym = 0;
    int16_t aGoToKey = 1;
    int16_t aSymbolList = 0;
    int16_t flags = 0;
    static constexpr int16_t kClefOctaveTables = 0x0001;
};
#pragma pack(pop)
static_assert(sizeof(KeySigAttrib) == 12, "a key attribute record is one 12-byte incident");

// The per-step records of a custom key format, one 12-byte Others incident (or 10-byte Details incident) after
// another; flat keys read the flat-side tag, counts of 0 and up and keys without a count the sharp-side one.
#pragma pack(push, 2)
struct ToneCenter {
    int16_t tcent[6] = {}; // the tonic step for accidental count 0, 1, 2, ...
    static int16_t Tag(int count) { return count < 0 ? OtherTag::ToneCenterFlat : OtherTag::ToneCenterSharp; }
};
struct AcciAmount {
    int16_t amount[6] = {}; // the alteration of the 1st, 2nd, ... accidental
    static int16_t Tag(int count) { return count < 0 ? OtherTag::AcciAmountFlat : OtherTag::AcciAmountSharp; }
};
struct AcciOrder {
    int16_t acci[6] = {}; // the scale step of the 1st, 2nd, ... accidental
    static int16_t Tag(int count) { return count < 0 ? OtherTag::AcciOrderFlat : OtherTag::AcciOrderSharp; }
};
// Keyed (format id, clef type).
struct KeyClefOctaves {
    int16_t octaves[5] = {}; // the octave offset of the 1st, 2nd, ... accidental on the clef
    static int16_t Tag(int count) { return count < 0 ? DetailTag::KeyClefOctavesFlat : DetailTag::KeyClefOctavesSharp; }
};
#pragma pack(pop)
static_assert(sizeof(ToneCenter) == 12 && sizeof(AcciAmount) == 12 && sizeof(AcciOrder) == 12);
static_assert(sizeof(KeyClefOctaves) == 10);

// The key attributes of a format id; zero fields take their defaults.
KeySigAttrib LoadKeySigAttrib(uint16_t formatId);
// The format id of a key word: the word itself from 0x4000 on, else its high byte.
uint16_t GetKeyFormatId(uint16_t keyWord);

// What a note on one division spells as under one request: the diatonic value within the octave of the key
// number (the step's octave and the move into the next octave included), and how many divisions it moved.
// With them, the spelled tone code of the note's key number in octave 0 of the chromatic origin (the key's offset
// and the alteration of the move included) and what each octave adds to it (nothing off the steps).
struct KeySpellingCell {
    int16_t diatonic = 0;
    uint8_t moved = 0;
    uint8_t onStep = 0; // 0 or 1
    int16_t tone = 0;
    int16_t octaveTone = 0;
};
// Rows of the cells: flag bits 22-23 of the note (none, bit 22 alone = none, down, up).
inline constexpr int kSpellingRequests = 4;
inline constexpr int kSpellingRequestShift = 22;
inline constexpr int kUpwardRequest = 3;
// The built-in keys under the default spelling attributes also keep the spelled tone code of every key number of
// the MIDI range, counted from middle C: a row of them per request, read without dividing into octaves.
inline constexpr int kDirectKeyNumbers = 128;
inline constexpr int kDirectMiddleC = 60;

class KeySigInfo {
public:
    explicit KeySigInfo(uint16_t keyWord = 0);
    KeySigInfo(const KeySigInfo& other);
    KeySigInfo& operator=(const KeySigInfo& other);
    ~KeySigInfo() = default;

    // Re-evaluates the key (at once when the word is unchanged, force is off and a map exists); the previous word.
    uint16_t SetKey(uint16_t keyWord, bool force);
    void Refresh() { SetKey(keyWord, true); }
    bool Equals(const KeySigInfo& other) const;
    bool Differs(const KeySigInfo& other) const { return !Equals(other); }

    // The diatonic value of a note in chromatic form (key number, spelling request in flag bits 22-23): the
    // letter of its division plus 7 per octave from the chromatic origin; 0 when it lands on no scale step. With
    // moved: the divisions the request moved the note (0 without a request or when no step was found).
    int16_t DiatonicFromChromatic(const NoteRec& note, int* moved = nullptr) const;
    // The tone code that SpellChromatic gives a note in chromatic form.
    int16_t SpelledToneCode(const NoteRec& note) const;

    // Pitch conversion: absolute step s = harmRefer + tonal centre + displacement; key numbers count chromatic
    // divisions from middleCKey (the MIDI key in twelve-division keys).
    int KeyNumberOfStep(int absoluteStep) const;
    int KeyNumberOf(int displacement, int alteration) const;
    int StepOfKeyNumber(int keyNumber, int* alteration) const;
    int GetKeyAlterationOnStep(int degree) const;
    int GetDivisionOfDisplacement(int displacement) const;
    int GetNoteTotalAlteration(const NoteRec& note, const struct NotePitchContext& context) const;
    int NoteToMidi(const NoteRec& note, const struct NotePitchContext& context, int percussionMap, int32_t entry) const;
    void NotesToMidi(const NoteRec* notes, int count, const struct NotePitchContext& context, int* keyNumbers,
                     int percussionMap, int32_t entry) const;
    // A played note {key number, flags: 0x800000 take a neighbouring step, 0x400000 the one above} as an
    // absolute step; 0 when it lands on no step.
    int StepOfPlayedNote(int keyNumber, uint32_t flags) const;
    // Display names (form 1: short, "F#m"); false with the text of an unnamed key when the tonic has no letter.
    bool GetKeyName(class ScvString& text, int form) const;
    bool GetStepName(int tonic, int alteration, class ScvString& text, int form) const;
    // The degree (0 .. steps - 1) of an absolute step.
    int DegreeOf(int absoluteStep) const;

    // The key in effect for the staff and measure (KeyInEffect.h), evaluated as SetKey without force.
    uint16_t LoadForMeasure(int16_t staff, int16_t measure, bool transpose = false, int* interval = nullptr,
                            const class MSPEC* measureSpec = nullptr, const class StaffSpec* staffSpec = nullptr,
                            int* chromatic = nullptr);
    // The key a staff measure is drawn in: the staff's transposed key while the document shows transposed
    // pitches (notes are stored from the tonic of the sounding key, and drawn from that of the shown one, moved by
    // the steps the transposition adds, given when asked for).
    uint16_t LoadShownForMeasure(int16_t staff, int16_t measure, int* addedSteps = nullptr);

    uint16_t GetKeyWord() const { return keyWord; }
    const int32_t* GetStepMap() const { return stepMap; }
    int16_t GetScaleSteps() const { return scaleSteps; }
    int16_t GetChromaticDivisions() const { return divisions; }
    // The step-map word of one division; 0 outside the key's divisions.
    uint32_t GetDivisionWord(int16_t index) const {
        return stepMap && index >= 0 && index < divisions ? static_cast<uint32_t>(stepMap[index]) : 0;
    }
    int16_t GetTonalCentre() const { return tonalCentre; }
    const KeySigAttrib& GetAttributes() const { return attributes; }
    int16_t GetAccidentalCount() const { return accidentalCount; }
    // Entry 0 repeats the last accidental; an index past the entries answers null.
    const KeyAcciEntry* GetAccidental(int index) const {
        return index >= 0 && index < entryCount ? &entries[index] : nullptr;
    }
    bool IsBuiltIn() const { return builtIn; }
    // Whether division d (0 .. divisions - 1) holds a scale step.
    bool IsScaleStep(int d) const { return stepMap && (static_cast<uint32_t>(stepMap[d]) & KeyMapWord::Step); }

private:
    void EvaluateBuiltIn(int count, uint16_t formatId);
    void EvaluateFromRecords(bool carriesCount, int count, uint16_t formatId);
    void CopyTablesFrom(const KeySigInfo& other);
    void BuildSpelling();
    // A note's cell (its request's row, the division of its key number) and the octave of its key number from the
    // chromatic origin; the second for keys of other than twelve divisions.
    const KeySpellingCell& SpellingCell(const NoteRec& note, int& octave) const;
    const KeySpellingCell& OtherSpellingCell(int row, int keyNumber, int& octave) const;

    uint16_t keyWord = 0;
    bool builtIn = true;
    int16_t scaleSteps = 0;
    int16_t divisions = 0;
    int16_t tonalCentre = 0;
    int16_t accidentalCount = 0;
    int16_t entryCount = 0;
    KeySigAttrib attributes;
    // Point into the built-in tables or into the owned ones.
    const int32_t* stepMap = nullptr;
    const KeyAcciEntry* entries = nullptr;
    std::unique_ptr<int32_t[]> ownedMap;
    std::unique_ptr<KeyAcciEntry[]> ownedEntries;
    // The step map read for each spelling request (flag bits 22-23) and division; derived from the step map.
    const KeySpellingCell* spelling = nullptr;
    std::unique_ptr<KeySpellingCell[]> ownedSpelling;
    // The tone codes read directly, kSpellingRequests rows of kDirectKeyNumbers; directCount is 0 without them.
    const int16_t* directTones = nullptr;
    unsigned directCount = 0;
};

// Inline: it runs once per spelled note.
inline const KeySpellingCell& KeySigInfo::SpellingCell(const NoteRec& note, int& octave) const {
    const int row = static_cast<int>((note.flags >> kSpellingRequestShift) & 3);
    if (divisions != kBuiltInDivisions) [[unlikely]]
        return OtherSpellingCell(row, note.tcd, octave);
    // Twelve divisions, the common case: an unsigned division by a constant, the offset from the origin moved up
    // by whole octaves so that it is never negative (|offset| < 2^16).
    constexpr unsigned kLift = 6000;
    const int offset = note.tcd - attributes.middleCKey;
    const unsigned lifted = static_cast<unsigned>(offset + static_cast<int>(kLift * kBuiltInDivisions));
    const unsigned whole = lifted / kBuiltInDivisions;
    octave = static_cast<int>(whole) - static_cast<int>(kLift);
    return spelling[row * kBuiltInDivisions + static_cast<int>(lifted - whole * kBuiltInDivisions)];
}

inline int16_t KeySigInfo::DiatonicFromChromatic(const NoteRec& note, int* moved) const {
    if (moved)
        *moved = 0;
    if (!spelling || divisions <= 0)
        return 0;
    int octave = 0;
    const KeySpellingCell& cell = SpellingCell(note, octave);
    if (moved)
        *moved = cell.moved;
    // onStep is 0 or 1: a product rather than a branch, since whether a note lands on a step is as good as random.
    return static_cast<int16_t>((cell.diatonic + kBuiltInSteps * octave) * cell.onStep);
}

inline int16_t KeySigInfo::SpelledToneCode(const NoteRec& note) const {
    const unsigned direct = static_cast<unsigned>(note.tcd - attributes.middleCKey + kDirectMiddleC);
    if (direct < directCount) [[likely]]
        return directTones[((note.flags >> kSpellingRequestShift) & 3) * kDirectKeyNumbers + direct];
    if (!spelling || divisions <= 0) {
        // No step anywhere: diatonic value 0, no alteration.
        const int displacement = -(attributes.harmRefer + tonalCentre);
        return static_cast<int16_t>(static_cast<uint16_t>(displacement) << ToneCodeBits::DisplacementShift);
    }
    int octave = 0;
    const KeySpellingCell& cell = SpellingCell(note, octave);
    return static_cast<int16_t>(cell.tone + octave * cell.octaveTone);
}

// The note in chromatic form (key number, spelling request in flag bits 21-23) spelled as a tone code of the key,
// written into result; result. Inline: callers spell notes by the thousand.
inline NoteRec* SpellChromatic(const NoteRec& note, const KeySigInfo& key, NoteRec* result) {
    uint32_t out = note.flags & ToneCodeBits::CarriedBits;
    if (out & ChromaticNoteFlag::ShowAccidental)
        out |= NoteFlag::AccidentalShown;
    out &= ~kChromaticRequestBits;
    // The key's table is read with the percussion-map mode off; it never reads through the percussion map, so
    // the mode needs no switching here.
    result->tcd = key.SpelledToneCode(note);
    result->flags = out;
    return result;
}

// The process-wide C-major key (key word 0).
const KeySigInfo& GetCMajorKeySigInfo();

// The high byte of a key word and its signed low byte as count.
uint16_t SplitKeyWord(uint16_t keyWord, int* count);
// As SplitKeyWord, but a word without a count is its own format with count 0.
uint16_t SplitKeyWordChecked(uint16_t keyWord, int* count);
uint16_t GetKeyWordHighByte(uint16_t keyWord);
bool KeyWordCarriesCount(uint16_t keyWord);
// The chromatic divisions and scale steps of a format (12 and 7 below format 2 or when absent).
void GetKeyFormatSizes(uint16_t formatId, int* semiTones, int* scaleTones);
// The tonic step of a count-carrying key of the format.
int GetKeyTonalCentre(uint16_t formatId, int count);
// Readers of a key format's records. Each answers whether the record was there and otherwise gives the built-in
// values, as it does for the major and minor formats.
// The tonic steps of the keys of 0 .. n accidentals of the sign.
bool GetKeyToneCenterTable(uint16_t formatId, int sign, int n, int16_t* tonics);
// The step-map words of the divisions.
bool LoadKeyMap(uint16_t formatId, int divisions, int32_t* map);
// The steps of the signature's accidentals 1 .. steps, in order.
bool LoadAcciOrder(int sign, KeyAcciEntry* entries, uint16_t formatId, int steps);
// The alterations of the accidentals 1 .. steps: for a key word with a count, the count spread over them.
bool LoadAcciAmounts(int count, uint16_t formatId, bool carriesCount, int steps, KeyAcciEntry* entries);
// The octave displacement of each accidental for every clef: the format's own tables, or the built-in ones.
void LoadKeyClefOctaves(uint16_t formatId, int steps, int count, bool perClef, KeyAcciEntry* entries);
// The most scale steps of any key format, at least 7.
int GetMaxScaleTones();
// The count folded into -scaleTones .. +scaleTones by whole chromatic octaves.
uint16_t NormalizeKeyWord(uint16_t keyWord);
