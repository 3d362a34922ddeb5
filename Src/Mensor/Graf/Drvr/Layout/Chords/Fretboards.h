#pragma once
// Fretboard diagrams: the drawing styles (Others FretStyle), the items of a chord suffix's fretboard group (Others
// FretGroup, seventeen incidents an item: a name and a fretted instrument) and the twelve diagrams of an item, one
// per root (Details FretboardDiagram keyed by the group and item x 16 + root, A first); the working item through
// which the other fretboard code reads and writes them; the fretboard document options.

#include "Mensor/Graf/Drvr/Layout/Staves/FretInst.h"
#include "Mensor/Util/MensorFont.h"
#include "Mensor/Util/ScvList.h"
#include "Mensor/Util/ScvUString.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>
#include <vector>

struct ChordAssign;
class KeySigInfo;

// Lengths of styles are hi-res units: 1/64 MVPU.
inline constexpr int32_t kHiResPerMvpu = 64;

#pragma pack(push, 1)
// A style's 32-bit lengths are kept as two words, high word first.
struct HiLoLength {
    int16_t hi = 0;
    uint16_t lo = 0;
    int32_t Get() const { return static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(hi)) << 16) | lo); }
    void Set(int32_t v) {
        hi = static_cast<int16_t>(static_cast<uint32_t>(v) >> 16);
        lo = static_cast<uint16_t>(static_cast<uint32_t>(v) & 0xFFFF);
    }
};

struct FretStyleRecord {
    int16_t showLastFret = 1;
    int16_t rotate = 0;
    int16_t fingNumWhite = 0;
    int16_t fingStrShapeID = 0;
    int16_t openStrShapeID = 0;
    int16_t muteStrShapeID = 0;
    int16_t barreShapeID = 0;
    int16_t customShapeID = 0;
    int16_t defNumFrets = 4;
    HiLoLength stringGap, fretGap, stringWidth, fretWidth, nutWidth, vertTextOff, horzTextOff, horzHandleOff,
        vertHandleOff, whiteout;
    int16_t fretNumFontID = 0, fretNumFontSize = 9;
    uint16_t fretNumFontEfx = 0;
    int16_t fingNumFontID = 0, fingNumFontSize = 5;
    uint16_t fingNumFontEfx = 0;
    HiLoLength horzFingNumOff, vertFingNumOff;
    int16_t reserved[3] = {};
    char name[48] = {};
    char fretNumText[24] = {};
};
#pragma pack(pop)
static_assert(sizeof(FretStyleRecord) == 156, "thirteen incidents");
// The shapes a style draws with.
inline constexpr int16_t FretStyleRecord::*kFretStyleShapes[] = {
    &FretStyleRecord::fingStrShapeID, &FretStyleRecord::openStrShapeID, &FretStyleRecord::muteStrShapeID,
    &FretStyleRecord::barreShapeID, &FretStyleRecord::customShapeID};

class FretStyle : public FretStyleRecord {
public:
    static constexpr int kIncis = 13;
    static constexpr int kNameBytes = 48;
    static constexpr int kFretNumTextBytes = 24;

    FretStyle();
    explicit FretStyle(int16_t style) : FretStyle() { Load(style); }
    FretStyle(const FretStyle& other) : FretStyleRecord(other) {}
    FretStyle& operator=(const FretStyle& other);

    void SetDefaults();
    // Incidents while they exist, at most 13; false with the defaults when incident 0 is missing. The id stays set.
    bool Load(int16_t style);
    bool Save(bool allocate);
    bool SaveAs(int16_t style, bool allocate);
    // Every field but the reserved bytes.
    bool Equals(const FretStyle& other) const;

    MENSORFONT FretNumFont() const { return MENSORFONT{fretNumFontID, fretNumFontSize, fretNumFontEfx}; }
    MENSORFONT FingNumFont() const { return MENSORFONT{fingNumFontID, fingNumFontSize, fingNumFontEfx}; }
    void SetFretNumFont(const MENSORFONT& font);
    void SetFingNumFont(const MENSORFONT& font);
    void SetName(const char* text);
    void SetFretNumText(const char* text);
    void SetDefNumFrets(int frets);

    int16_t id = 0;
};

bool FretStyleExists(int16_t style);
bool NextFretStyle(int16_t& style);
int16_t GetFreeFretStyleID();

#pragma pack(push, 1)
struct FretGroupItem {
    static constexpr int kNameUnits = 96;
    int16_t fretInstID = 0;
    int16_t reserved[5] = {};
    char16_t name[kNameUnits] = {};
};
#pragma pack(pop)
static_assert(sizeof(FretGroupItem) == 204, "seventeen incidents");

// A cell of a diagram: the string (1 the highest, drawn rightmost) and the fret (0 the row above, numFrets + 1 the
// row below), then its marks and finger (5 the thumb).
struct SVFretCell {
    static constexpr int kStringShift = 11;
    static constexpr uint16_t kFretMask = 0x07FF;
    static constexpr uint16_t kDot = 1, kOpen = 2, kMuted = 4, kCustom = 8;
    static constexpr uint16_t kMarksMask = 0x1FFF;
    static constexpr int kFingerShift = 13;
    uint16_t cellLocation = 0;
    uint16_t cellFingItems = 0;
    int String() const { return cellLocation >> kStringShift; }
    int Fret() const { return cellLocation & kFretMask; }
    uint16_t Marks() const { return cellFingItems & kMarksMask; }
    int Finger() const { return cellFingItems >> kFingerShift; }
};
// A barre resting on the lower line of the fret space above its dots; the lower string in the high byte.
struct SVFretBarre {
    int16_t barreFret = 0;
    uint16_t barreStrings = 0;
    int LowerString() const { return barreStrings >> 8; }
    int HigherString() const { return barreStrings & 0xFF; }
};

// Per string (string 1 first): -1 nothing, -2 muted, -3 open, 0 fingered at fret 0, f the highest fingered fret.
inline constexpr int16_t kFretStringEmpty = -1, kFretStringMuted = -2, kFretStringOpen = -3;
struct FretStringReading {
    std::vector<int16_t> strings;
    int openCount = 0;
    // The free frets under the lowest and over the highest used fret of the grid.
    int below = 0, above = 0;
};

// The editor's tools: 1 erase, 2-6 finger 1-5, 8 dot, 9 open, 10 muted, 11 custom mark (0 pan and 7 barre are the
// editor's own).
namespace FretTool {
inline constexpr int Pan = 0, Erase = 1, FirstFinger = 2, LastFinger = 6, Barre = 7, Dot = 8, Open = 9, Muted = 10,
                     Custom = 11;
} // namespace FretTool

class Fretboard {
public:
    // fretFlags: entered by the user, starts above the nut, shows the fret number.
    static constexpr uint16_t kEntered = 0x0001, kAboveNut = 0x0004, kShowFretNumber = 0x0008;

    Fretboard();
    Fretboard(const Fretboard& other);
    Fretboard& operator=(const Fretboard& other);
    bool operator==(const Fretboard& other) const;

    bool Load(int16_t group, int16_t cmp2);
    bool Save();
    bool SaveAs(int16_t group, int16_t cmp2);
    void Clear();
    int AddCell(int string, int fret, int finger, uint16_t marks);
    int AddBarre(int stringA, int stringB, int fret);
    int FindCell(int string, int fret, bool create);
    void RemoveEmptyCells();
    // The diagram of the built-in guitar table for the chord type (0-15) and the root (0 = A), in place of this
    // one's cells and barres; other values leave it empty (BuiltInFretboards.cpp).
    void BuildBuiltIn(int type, int root);
    bool StartsAtNut() const { return (fretFlags & kAboveNut) == 0; }

    // Editing in memory; the caller saves inside its edit. Points are device units relative to the diagram's top
    // centre as drawn with the style and instrument; each change by a tool or a barre flags the diagram entered.
    FretStringReading ResolveStrings(int stringCount) const;
    // The notes it sounds, the lowest string first, with the capo fret; at most capacity.
    int GetMidiNotes(int16_t* notes, int capacity, FretInst& instrument, int capoFret) const;
    // The string and fret under the point; false when it is over no string.
    bool HitTest(POINT point, const FretStyle& style, const FretInst& instrument, int& string, int& fret) const;
    bool ApplyTool(POINT point, int tool, const FretStyle& style, const FretInst& instrument);
    bool AddBarreByDrag(POINT first, POINT second, const FretStyle& style, const FretInst& instrument);
    bool DeleteBarreAt(POINT point, const FretStyle& style, const FretInst& instrument);
    // Mode 0 the fingers, mode 1 the marks of the first cell at each fret of the string.
    void ClearStringItems(int string, int mode);
    // The cells and barres beyond the string count or the last fret go.
    void Trim(int stringCount, int lastFret);
    // Moved by semitones on the instrument; false when it does not fit (the diagram may be partly moved: callers
    // transpose copies). The result counts as generated.
    bool Transpose(int semitones, const FretInst& instrument);

    int16_t numFrets = 4;
    int16_t fretNum = 1;
    uint16_t fretFlags = 0;
    SCVLIST<SVFretCell> cells;
    SCVLIST<SVFretBarre> barres;
    int16_t keyGroup = -1, keyCmp2 = -1;
};

// Diagram roots: 0 = A up to 11 = G sharp.
inline constexpr int kFretRoots = 12;
inline constexpr int kRootsPerItem = 16;
inline constexpr int kItemIncidents = 17;
// The root index of a pitch class counted from C (0 = C).
inline int RootIndexOfPitchClass(int pitchClass) {
    return ((pitchClass % 12 + 12) % 12 + 3) % 12;
}
// The root index of a chord in its key; -1 for a key without twelve divisions.
int ChordRootIndex(const ChordAssign& chord, const KeySigInfo& key);

class FretItem {
public:
    FretItem();
    FretItem(const FretItem& other);
    FretItem& operator=(const FretItem& other);
    bool operator==(const FretItem& other) const;

    void SetDefaults();
    bool Load(int16_t group, int16_t n, bool withDiagrams);
    bool Save(bool withDiagrams);
    bool SaveAs(int16_t group, int16_t n, bool withDiagrams);
    // Fails unless the key has twelve divisions; the chord's root becomes current.
    bool LoadForChord(const ChordAssign& chord, bool withDiagrams, const KeySigInfo& key);

    void SetName(const ScvUString& text);
    void SetName(const char16_t* text);
    ScvUString GetDisplayName() const;
    // The diagram of the root, loaded when it was not yet.
    Fretboard& Diagram(int root);
    Fretboard& CurrentDiagram() { return Diagram(currentRoot); }
    void SetRootEdited(int root, bool edited);
    bool IsRootEdited(int root);
    // The cached style, loaded anew when another id is asked for.
    const FretStyle& Style(int16_t styleID);
    const FretInst& Instrument() const { return instrument; }
    FretInst& Instrument() { return instrument; }

    // The editor's operations on the current root's diagram with the item's instrument and the style (cached);
    // false when the root is outside 0..11 or its diagram is not loaded.
    bool ApplyTool(POINT point, int tool, int16_t styleID);
    bool AddBarreByDrag(POINT first, POINT second, int16_t styleID);
    bool DeleteBarreAt(POINT point, int16_t styleID);
    bool HitTest(POINT point, int16_t styleID, int& string, int& fret);
    // The current root's notes (its diagram loaded when it was not); 0 for a root outside 0..11.
    int GetMidiNotes(int16_t* notes, int capacity, int capoFret);
    // With trim every diagram is trimmed to the instrument's strings and frets first.
    void ChangeInstrument(int16_t instrumentID, bool trim);
    // The roots not entered by the user made from the nearest entered root, transposed.
    void FillMissingRoots();
    // Every root not entered by the user emptied.
    void ClearGeneratedRoots();
    // The current root emptied (its position kept).
    void ClearCurrentRoot();

    FretGroupItem record;
    int16_t group = -1;
    int16_t item = -1;
    int16_t currentRoot = 0;

private:
    Fretboard diagrams[kFretRoots];
    bool loaded[kFretRoots] = {};
    bool CurrentLoaded() const { return currentRoot >= 0 && currentRoot < kFretRoots && loaded[currentRoot]; }

    FretInst instrument;
    int16_t styleID = 0;
    FretStyle style;
};

// Group queries.
int16_t GetItemFretInst(uint16_t group, int16_t n);
bool FretGroupItemExists(uint16_t group, int16_t n);
int CountFretGroupItems(uint16_t group);
int CountChordFretItems(const ChordAssign& chord);
bool NextFretGroupItem(uint16_t& group, int16_t& n);
bool PreviousFretGroupItem(uint16_t& group, int16_t& n);
// Every item and diagram of group b replaced by copies of group a's; MoveFretGroup deletes a's afterwards.
bool CopyFretGroup(uint16_t a, uint16_t b);
bool MoveFretGroup(uint16_t a, uint16_t b);
void DeleteFretGroup(uint16_t group);

// The document's first fretboard style and fretted instrument, both number 1 and both the document's defaults (in
// the options held, which the caller saves), named by the texts given (at most 47 characters each kept), every other
// field at its default.
void InitChordAndFretDefaults(const char* instrumentName, const char* styleName);
// The same with the library's names of the standard style and instrument, as a new or upgraded document gets them.
void InitStandardChordAndFretDefaults();

// The fretboard document options.
int16_t GetDefaultFretStyle();
void SetDefaultFretStyle(int16_t style, bool withEdit);
bool GetFretLegacyFontFlag();
void SetFretLegacyFontFlag(bool on, bool withEdit);
bool GetFretMultipleMarks();
void SetFretMultipleMarks(bool on, bool withEdit);
double GetFretboardScale();
void SetFretboardScale(double percent, bool withEdit);
double GetChordScale();
void SetChordScale(double percent);
bool GetShowFretboards();
void SetShowFretboards(bool on);
// Below 10 gives 10, above 1000 gives 1000, else the value cut to two decimals.
double ClampScalePercent(double percent);
