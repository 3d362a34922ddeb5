#pragma once
// Smart line styles (Others SmartLineStyle, cmper = style number from 1): how a line-type smart shape is drawn
// (solid, dashed or a repeated character), what sits at its two ends, five texts along it and position
// adjustments; the numbered-definition maintenance with the references smart shapes hold; the defaults of a
// new document and the conversion of the older 68-byte layout.

#include "Mensor/File/Stores/FontVisitors.h"
#include "Mensor/Util/BitVector.h"
#include "Mensor/Util/MensorFont.h"

#include <cstdint>

enum LineStyleType : int16_t { kLineSolid = 0, kLineDashed = 1, kLineCharacter = 2 };
enum LineEndStyle : int16_t { kLineEndNone = 0, kLineEndArrowhead = 1, kLineEndShape = 2 };
// Text elements: left start, left continuation, right end, centre full, centre abbreviated.
inline constexpr int kLineStyleTexts = 5;
// The layout from which line styles hold 32-bit characters (70 bytes).
inline constexpr uint32_t kLineStyle70Version = 0x11000227;

struct LineStyleDashed {
    int16_t width = 0;
    int16_t dashOn = 0;
    int16_t dashOff = 0;
};
struct LineStyleCharLine {
    uint32_t lineChar = 0;
    MENSORFONT font;
    int32_t baselineShiftEms = 0;
};
struct LineStyleTextPosition {
    int horizontal = 0;
    int vertical = 0;
};

#pragma pack(push, 2)
// The 68-byte layout of older documents.
struct SmartLineStyle68 {
    int16_t lineType = 0;
    int16_t lineTypeInfo = 0;
    int16_t fontIDLength = 0;
    int16_t fontSizeSpace = 0;
    uint16_t efx = 0;
    int16_t baselineAdjustHi = 0;
    int16_t baselineAdjustLo = 0;
    int16_t tail[27] = {}; // end points, flag, texts, positions and adjustments
};

class SmartLineStyle {
public:
    static constexpr int16_t kDefaultWidth = 118;

    // A fresh record: a solid line of the default width.
    SmartLineStyle() { SetSolid(kDefaultWidth); }
    explicit SmartLineStyle(uint16_t number);

    void SetSolid(int16_t width);
    void SetDashed(const LineStyleDashed& dashed);
    void SetCharLine(const LineStyleCharLine& line);
    int16_t GetWidth() const { return info[0]; }
    LineStyleDashed GetDashed() const { return {info[0], info[1], info[2]}; }
    LineStyleCharLine GetCharLine() const;

    int16_t GetTextID(int element) const { return textIDs[TextIndex(element)]; }
    void SetTextID(int element, int16_t id) { textIDs[TextIndex(element)] = id; }
    LineStyleTextPosition GetTextPosition(int element) const;
    void SetTextPosition(int element, const LineStyleTextPosition& position);

    void SetEndPoint(bool start, int16_t style, int16_t data);
    uint32_t GetEndPointData(bool start, int16_t style) const;
    uint32_t GetArrowhead(bool start) const { return GetEndPointData(start, kLineEndArrowhead); }
    uint32_t GetEndShape(bool start) const { return GetEndPointData(start, kLineEndShape); }
    // As LineStylesEqual, but the texts are compared by their content.
    bool SameContent(const SmartLineStyle& other) const;

    static int TextIndex(int element) { return element >= 0 && element < kLineStyleTexts ? element : 0; }

    int16_t lineType = kLineSolid;
    int16_t info[7] = {};
    int16_t endPointStyleStart = kLineEndNone;
    int16_t endPointStyleEnd = kLineEndNone;
    uint16_t pointData[4] = {}; // start then end, low half first
    int16_t flag = 0;
    int16_t textIDs[kLineStyleTexts] = {};
    int16_t textPositions[2 * kLineStyleTexts] = {};
    int16_t lineAdjust[5] = {};
};
#pragma pack(pop)
static_assert(sizeof(SmartLineStyle) == 70, "a smart line style is 70 bytes");
static_assert(sizeof(SmartLineStyle68) == 68, "an older smart line style is 68 bytes");

// The character line a new document's first style has: the document's line character in the default music font.
LineStyleCharLine DefaultCharLine();

bool LoadLineStyle(SmartLineStyle& style, uint16_t number);
int SaveLineStyle(const SmartLineStyle& style, uint16_t number);
bool LoadLineStyle68(SmartLineStyle68& style, uint16_t number);
int SaveLineStyle68(const SmartLineStyle68& style, uint16_t number);
bool LineStyleExists(uint16_t number);
void MoveLineStyle(uint16_t to, uint16_t from);
uint16_t GetFreeLineStyleNumber();
bool NextLineStyleNumber(uint16_t& number);
bool PreviousLineStyleNumber(uint16_t& number);
// Words 2-4 of a record as a font description.
MENSORFONT GetFontAtWord2(const int16_t* words);
bool LineStylesEqual(const SmartLineStyle& a, const SmartLineStyle& b);
void ByteSwapLineStyle(SmartLineStyle& style);
SmartLineStyle ConvertLineStyle68(const SmartLineStyle68& older);
void ConvertLineStyles68();

// Numbered-definition maintenance; the references are the line-style numbers smart shapes hold, in the score and
// in every linked part.
void DeleteLineStyle(uint16_t number);
uint16_t DuplicateLineStyle(uint16_t number, uint16_t to);
void SwapLineStyles(uint16_t a, uint16_t b);
void DeleteLineStyleAndCloseGap(uint16_t number);
bool ReplaceLineStyleRefs(int from, int to);
bool IsLineStyleUsed(int number);
bool ShiftLineStyleRefs(int from, int delta);
bool ClearLineStyleRefs(int number);

// The shapes line styles name at their ends (end style 2).
bool ReplaceShapeRefsInLineStyles(int from, int to);
bool IsShapeUsedByLineStyles(int number);
bool ShiftShapeRefsInLineStyles(int from, int delta);
bool ClearShapeRefsInLineStyles(int number);

// Font maintenance over the character lines of the current part.
bool WalkLineStyleFonts(const FontVisit& visit, bool stopAtFirst);
bool RenumberLineStyleFonts(int16_t from, int16_t to);
bool LineStyleUsesFont(int16_t font);
bool MarkLineStyleFonts(BitVector& used);
bool ShiftLineStyleFonts(int16_t from, int16_t delta);
bool ClearLineStyleFont(int16_t font);
bool ReplaceLineStyleFonts(const MENSORFONT& find, const MENSORFONT& replace, const MENSORFONT& findMask,
                           const MENSORFONT& replaceFlags);
bool ReplaceLineStyleFontsScaled(const MENSORFONT& find, const MENSORFONT& replace, const MENSORFONT& findMask,
                                 const MENSORFONT& replaceFlags, int num, int den);

// Defaults of a document: styles 1 (character line) and 2 (solid), and an arrow line; their numbers.
struct DefaultLineStyleNumbers {
    int16_t words[4] = {};
    static constexpr int kCharLine = 1;
    static constexpr int kSolid = 2;
    static constexpr int kArrow = 3;
};
DefaultLineStyleNumbers& GetDefaultLineStyleNumbers();
void ResetDefaultLineStyleNumbers();
void LoadDefaultLineStyleNumbers();
void SaveDefaultLineStyleNumbers();
void CreateDefaultLineStyles(uint32_t layoutVersion);
void CreateDefaultArrowLineStyle(uint32_t layoutVersion);
// The numbers as option record 106 holds them: read (zeros for a document without the record) and written back.
void LoadOptionRecord106();
void SaveOptionRecord106();
// Documents of the layouts before 2000 get the character and solid default lines, those before 2003 the arrow line,
// written in the layout of the version given.
void ConvertOptionRecord106Pre2000(uint32_t dataVersion);
void ConvertOptionRecord106Pre2003(uint32_t dataVersion);

// Plug-in buffers of 72 bytes keyed by the style number: from kEDataUnicodeVersion on the 70-byte record (its
// baseline shift as one 32-bit value, low half first), before it the 68-byte form with an 8-bit character. A
// buffer of another size answers false and nothing is read or written; a null buffer loads as whether the style
// exists and saves a fresh record.
inline constexpr uint32_t kLineStyleEDataSize = 72;
inline constexpr uint16_t kLineStyleEDataNewKey = 0xFFFF; // create under the first free number
bool LoadLineStyleEData(uint16_t key, void* buffer, uint32_t size, uint32_t version);
bool SaveLineStyleEData(uint16_t key, const void* buffer, uint32_t size, uint32_t version);
bool CreateLineStyleEData(uint16_t& key, const void* buffer, uint32_t size, uint32_t version);
bool DeleteLineStyleEData(uint16_t key);
bool NextLineStyleEData(uint16_t& key, void* buffer, uint32_t size, uint32_t version);
bool PreviousLineStyleEData(uint16_t& key, void* buffer, uint32_t size, uint32_t version);
