#pragma once
// Chord symbols (Details ChordAssign keyed by staff and measure, three 10-byte incidents a chord): the record, its
// bit fields, the chords of a staff measure and of the document, the measure flag that tells a measure holds
// chords, the chords of linked parts, and the document's switch that lets chord symbols play.

#include "Mensor/Util/ScvList.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>
#include <vector>

class KeySigInfo;

#pragma pack(push, 1)
struct ChordAssign {
    static constexpr int kIncis = 3;
    static constexpr int kWords = 15;
    // showPlay and altBass: bits 0-4 a degree of the key, bits 8-11 a signed alteration.
    static constexpr uint16_t kStepMask = 0x001F;
    static constexpr uint16_t kAlterationMask = 0x0F00;
    static constexpr int kAlterationShift = 8;
    // showPlay: what the chord plays and shows.
    static constexpr uint16_t kPlayRoot = 0x0020;
    static constexpr uint16_t kShowRoot = 0x0040;
    static constexpr uint16_t kPlayChord = 0x0080;
    static constexpr uint16_t kPlayFretboard = 0x1000;
    static constexpr uint16_t kShowSuffix = 0x2000;
    static constexpr uint16_t kShowFretboard = 0x4000;
    // The root written in lowercase (also the fretboard group of chords without a suffix).
    static constexpr uint16_t kMinor = 0x8000;
    static constexpr uint16_t kLowercase = kMinor;
    // altBass: the alternate bass is played, and shown; its placement bits.
    static constexpr uint16_t kPlayBass = 0x0020;
    static constexpr uint16_t kShowBass = 0x0040;
    static constexpr uint16_t kBassUnder = 0x0080;
    static constexpr uint16_t kBassBeside = 0x4000;
    // capoData: bits 0-5 the capo fret, the capo, hidden, the no-chord symbol.
    static constexpr uint16_t kCapoFretMask = 0x003F;
    static constexpr uint16_t kCapoOn = 0x0040;
    static constexpr uint16_t kHidden = 0x0080;
    static constexpr uint16_t kNoChord = 0x0100;
    static constexpr int kMaxCapoFret = 63;
    // fbData: bits 0-14 the fretboard of the chord's group, bit 15 a fretboard drawn as a font character.
    static constexpr uint16_t kFretboardIndexMask = 0x7FFF;
    static constexpr uint16_t kFontFretboard = 0x8000;
    // Placements of the alternate bass.
    static constexpr int kBassAfterSlash = 1, kBassPlacedUnder = 2, kBassPlacedBeside = 3, kBassBothPlacements = 4;
    // The fretboard groups of chords without a suffix.
    static constexpr uint16_t kLowercaseGroup = 0xFFFD, kUppercaseGroup = 0xFFFE;
    static constexpr int16_t kDefaultPosadd = 12;

    uint16_t showPlay = 0x60E0;
    uint16_t altBass = 0;
    int16_t suffix = 0;
    int16_t posadd = kDefaultPosadd;
    int16_t lineadd = 144;
    uint16_t capoData = 0;
    int16_t fbPosadd = 0;
    int16_t fbLineadd = 0;
    int16_t fbStyleID = 0;
    uint16_t fbData = 0;
    int32_t horzEdu = 0;
    int16_t chPercent = 100;
    int16_t fbPercent = 100;
    int16_t reserved = 0;

    // The defaults, with the document's default fretboard style.
    ChordAssign();

    // Whether the chord plays anything: its root, its chord, its fretboard or its alternate bass.
    bool Plays() const {
        return (showPlay & (kPlayRoot | kPlayChord | kPlayFretboard)) != 0 || (altBass & kPlayBass) != 0;
    }
    bool PlaysBass() const { return (altBass & (kPlayBass | kShowBass)) == (kPlayBass | kShowBass); }

    // Chord n of the staff measure (incidents 3n .. 3n + 2); true only when all three were read. count, when
    // given, receives the chords of the pair.
    bool Load(int16_t staff, int16_t measure, int n, int* count = nullptr);
    // Writes chord n. In a linked part without keepLinks the field groups that differ from the score's chord are
    // unlinked first.
    bool Save(int16_t staff, int16_t measure, int n, bool keepLinks = false) const;
    // Appends the chord after the pair's last; its number, or -1 when the store refuses.
    int Insert(int16_t staff, int16_t measure) const;
    // Insert, then the measure's chord flag and the chord metatool of the last chord added; the number or -1.
    int Add(int16_t staff, int16_t measure) const;
    // The chord as the chord metatool of the last item applied.
    bool StoreAsMetachord() const;

    // 1 after a slash, 2 under the chord, 3 beside it, 4 both placement bits.
    int GetAltBassPlacement() const;
    bool IsHidden() const { return (capoData & kHidden) != 0; }
    bool IsNoChord() const { return (capoData & kNoChord) != 0; }
    int CapoFret() const { return capoData & kCapoFretMask; }
    bool IsCapoOn() const { return (capoData & kCapoOn) != 0; }
    // The capo is on with a fret and the document's capo option is on.
    bool CapoApplies() const;
    // The fretboard group of the chord: its suffix, else the group of chords without a suffix (lowercase or not).
    uint16_t GetFretGroupID() const;
    int FretboardIndex() const { return fbData & kFretboardIndexMask; }
    bool UsesFontFretboard() const { return (fbData & kFontFretboard) != 0; }

    // Field setters, each changing only its bits.
    void SetPlayFretboard(bool on);
    void SetPlayChord(bool on);
    void SetCapoOn(bool on);
    // A fret above 63 is ignored.
    void SetCapoFret(int fret);
    void SetFontFretboard(bool on);
    // A negative index is ignored.
    void SetFretboardIndex(int index);

    // Every field but the reserved word.
    bool operator==(const ChordAssign& other) const;
    bool operator!=(const ChordAssign& other) const { return !(*this == other); }
    // The record of the other byte order: words 0-9 and 12-14 as 16-bit values, horzEdu as one 32-bit value.
    void ByteSwap();

    // The plain text of the chord (ChordSpelling.cpp): the no-chord text, else the root, the suffix's plain text and
    // the alternate bass after its separator; false when a note name cannot be written.
    bool ToText(char* buffer, int size, bool applyCapo, const KeySigInfo& key) const;
    // Fills the chord from typed text in the key: 0 for empty or blank text, 1 parsed, 2 when the suffix text matched
    // no suffix (its range in suffixStart and suffixEnd, -1 without one). With prompt the user may choose a suffix.
    int ParseText(HWND owner, const char* text, const KeySigInfo& key, int* suffixStart, int* suffixEnd, bool prompt);

    // Takes the source's bits where the mask's are set, transposes root and bass (chromatic interval packed as the
    // transposition dialog gives it, then diatonic steps) and adds the source's offsets to its own (reset first
    // unless keepOffsets) (ChordAssignMerge.cpp).
    void MergeFrom(const ChordAssign& source, const ChordAssign& mask, bool keepOffsets, int16_t interval,
                   int16_t diatonicSteps, const KeySigInfo& key);
};
#pragma pack(pop)
static_assert(sizeof(ChordAssign) == ChordAssign::kWords * 2, "a chord symbol is fifteen words");

// The chords of the staff measure in their stored order.
std::vector<ChordAssign> LoadStaffMeasureChords(int16_t staff, int16_t measure);
// The same appended to a list, ordered by position (sorted only when two neighbours are out of order).
void LoadChordList(int16_t staff, int16_t measure, SCVLIST<ChordAssign>& list);

bool ChordsExist(int16_t staff, int16_t measure);
bool ChordExists(int16_t staff, int16_t measure, int n);
int CountChords(int16_t staff, int16_t measure);
// Deletes chord n (later chords move down).
bool DeleteChord(int16_t staff, int16_t measure, int n);
// DeleteChord, then the measure's chord flag by whether any staff of the measure holds a chord.
bool DeleteChordAndUpdateMeasure(int16_t staff, int16_t measure, int n);
// Every chord of the document in (staff, measure, n) order; a key of zeros starts before the first.
bool NextChord(int16_t& staff, int16_t& measure, int& n);
bool PreviousChord(int16_t& staff, int16_t& measure, int& n);
// The same within one staff measure; n -1 starts before the first (NextChordInMeasure) or after the last.
bool NextChordInMeasure(int16_t staff, int16_t measure, int& n);
bool PreviousChordInMeasure(int16_t staff, int16_t measure, int& n);
bool MeasureHasChords(int16_t measure);
// Sets or clears the measure spec's chord flag; nothing when the measure spec does not load.
void SetMeasureChordFlag(int16_t measure, bool on);
bool CopyChordsAppend(int16_t fromStaff, int16_t fromMeasure, int16_t toStaff, int16_t toMeasure);
bool CopyChordsReplace(int16_t fromStaff, int16_t fromMeasure, int16_t toStaff, int16_t toMeasure);
bool MoveChordsAppend(int16_t fromStaff, int16_t fromMeasure, int16_t toStaff, int16_t toMeasure);
bool MoveChordsReplace(int16_t fromStaff, int16_t fromMeasure, int16_t toStaff, int16_t toMeasure);
// Copies chord n to the end of the destination; the new chord's number, -1 when it could not be copied.
int CopyChord(int16_t fromStaff, int16_t fromMeasure, int n, int16_t toStaff, int16_t toMeasure);
// Deletes the chords at positions from .. to (a chord with a negative position stands at the measure's music
// start); 0 .. 0x7FFFFFFF deletes every chord of the pair.
void DeleteChordsInRange(int16_t staff, int16_t measure, int32_t from, int32_t to);
void DeleteAllChords();
// The Details store's link state, for the current part, of the chord's field groups: with positions the shown root
// and suffix, positions, size and hidden bit; with fretboard the shown fretboard, its offsets and size. 2: linked.
int GetChordLinkState(int16_t staff, int16_t measure, int n, bool positions, bool fretboard);

// The offsets of a chord (kind 1 or 2: posadd 12 and lineadd 0) or of its fretboard (kind 3: both 0) reset.
bool ResetChordOffsets(int16_t staff, int16_t measure, int n, int handleKind, bool keepLinks);
// The chord moved to another staff measure; its new number (n when both places are equal).
int MoveChord(int16_t fromStaff, int16_t fromMeasure, int n, int16_t toStaff, int16_t toMeasure,
              const ChordAssign& chord);

// The document's chord playback switch: chord symbols sound when it is set.
bool GetChordPlaybackOption();
// The document's capo switch (ChordAssign::CapoApplies), and its setter inside an edit of its own.
bool GetCapoOption();
void SetCapoOption(bool on, bool withEdit);

// A chord learned from played notes (Details LearnedChord, two incidents a record), keyed by its root (degree and
// alteration) and bass (with the bass's show bit), and matched on the intervals it holds.
#pragma pack(push, 1)
struct LearnedChordRecord {
    static constexpr int kIncis = 2;
    static constexpr uint16_t kRootKeyMask = 0x0F1F, kBassKeyMask = 0x0F5F;
    uint16_t showPlay = 0x60E0;
    uint16_t altBass = 0;
    int16_t suffix = 0;
    // Bit k - 1 set when the chord holds the pitch k semitones above the root (k = 1 .. 11).
    uint16_t intervals = 0;
    int16_t fbStyleID = 0;
    uint16_t fbData = 0;
    uint16_t capoData = 0;
    int16_t unused[3] = {};
};
#pragma pack(pop)
static_assert(sizeof(LearnedChordRecord) == 20, "a learned chord is two incidents");

class LearnedChord : public LearnedChordRecord {
public:
    // Words 0-6.
    bool operator==(const LearnedChord& other) const;
    void ToChordAssign(ChordAssign& out) const;
    void FromChordAssign(const ChordAssign& chord);
    // Record n of the key; false when it is missing.
    bool Load(uint16_t c1, uint16_t c2, int n);
    // Saved under its own key: at n, or appended when n is negative (n then receives the new number).
    bool Save();
    bool Delete();

    uint16_t cmp1 = 0, cmp2 = 0;
    int n = -1;
};
