/*
 * Keeps smart line style records: it loads, saves and edits them, and maintains the numbers that
 * tie them to smart shapes, end shapes, texts and fonts. A record is reached by its style number,
 * changed in memory and written back whole; the bulk changes do this by stepping through the
 * numbers from 0 upward. Both the 70-byte and the 68-byte layout sit under the same tag, so the
 * caller's version, not the record, tells which one applies. The plug-in buffer functions convert
 * to and from the same records. The numbers of the default styles are shared state of the process,
 * to be loaded or reset for each document.
 */
#include "Mensor/File/Records/SmartLineStyle.h"

#include "Mensor/File/Options/SmartLineCharOption.h"
#include "Mensor/File/Records/DefinitionReferences.h"
#include "Mensor/File/Stores/FontVisitors.h"
#include "Mensor/File/Stores/IncidentLists.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Stores/TextEngineServices.h"
#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/File/Transport/EDataBuffer.h"
#include "Mensor/Util/ScvUString.h"
#include "Platform/Win32/GlobalResets.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int16_t kTag = OtherTag::SmartLineStyle;
constexpr uint16_t kTextTag = TextTag::SmartShape;
constexpr int kBytes = static_cast<int>(sizeof(SmartLineStyle));
constexpr int kBytes68 = static_cast<int>(sizeof(SmartLineStyle68));
// The last number is 0x7FFF so that a style number stays positive in the signed 16-bit words that
// hold it, such as the default numbers.
constexpr uint16_t kLastStyle = 0x7FFF;
// The 54 bytes from the end-point styles to the adjustments are the same in both layouts. They
// start two bytes later in the newer one, where the character takes two words instead of one: 16 +
// 54 = 70 and 14 + 54 = 68.
constexpr size_t kTailOffset70 = 16;
constexpr size_t kTailOffset68 = 14;
constexpr size_t kTailBytes = 54;
// The plug-in buffer's baseline shift, one 32-bit value where the record holds its high half first.
constexpr size_t kEDataShiftOffset = 12;
// The character follows the line type in the buffer as in the record, low half first in both, so
// it needs no rearranging as the baseline shift does.
constexpr size_t kEDataCharOffset = 2;

// Smart shapes name their line style in word 4 of incident 6 (byte 80 of the record).
constexpr ReferenceField kSmartShapeStyle[] = {{OtherTag::SmartShape, 6, 4}};
// The number of entries in kSmartShapeStyle, passed along with it; the two must change together.
constexpr int kStyleRefs = 1;

constexpr int16_t kDefaultSolidWidth = 224;
constexpr int32_t kDefaultBaselineShift = -88;
constexpr int16_t kDefaultArrowhead = 1;

// The default numbers in use. Reading, creating and resetting defaults all change this one copy,
// and only SaveDefaultLineStyleNumbers writes it to the document.
DefaultLineStyleNumbers defaultNumbers;
void ResetDefaults() {
    defaultNumbers = DefaultLineStyleNumbers();
}
const GlobalReset defaultNumbersReset(ResetDefaults);

// Puts two record words together as a 32-bit value: low 0xD11E and high 0x0001 give 0x1D11E. The
// high half is widened before the shift, as a 16-bit value would be promoted to a signed int and
// could run into its sign bit.
uint32_t Join(uint16_t low, uint16_t high) {
    return static_cast<uint32_t>(low) | (static_cast<uint32_t>(high) << 16);
}

uint16_t Swap16(uint16_t v) {
    return static_cast<uint16_t>((v >> 8) | (v << 8));
}

// Each end's data as a 32-bit value: index 0 the start, 2 the end.
int EndIndex(bool start) {
    return start ? 0 : 2;
}

// Walks every style of the current part through a change of its record; true when any was saved.
template <typename Change> bool RewriteStyles(Change change) {
    // The change function returns whether it altered the style, and only then is the record
    // written, so a walk that just looks leaves the document untouched.
    bool any = false;
    uint16_t number = 0;
    while (NextLineStyleNumber(number)) {
        SmartLineStyle style;
        if (!LoadLineStyle(style, number))
            continue;
        if (change(style)) {
            SaveLineStyle(style, number);
            any = true;
        }
    }
    return any;
}

// The shape numbers of a style's custom-shape ends, through a function of each.
template <typename Change> bool RewriteEndShapes(Change change) {
    // The change function gets the shape number of an end and returns the one to store; returning
    // the same number means no change. Ends of another style are passed over, since their data is
    // not a shape number, and so is 0, so a shift can't turn an end without a shape into one that
    // names a shape.
    return RewriteStyles([&](SmartLineStyle& style) {
        bool changed = false;
        for (bool start : {true, false}) {
            int16_t endStyle = start ? style.endPointStyleStart : style.endPointStyleEnd;
            int i = EndIndex(start);
            uint32_t data = Join(style.pointData[i], style.pointData[i + 1]);
            if (endStyle != kLineEndShape || data == 0)
                continue;
            uint32_t next = change(data);
            if (next != data) {
                style.pointData[i] = static_cast<uint16_t>(next);
                style.pointData[i + 1] = static_cast<uint16_t>(next >> 16);
                changed = true;
            }
        }
        return changed;
    });
}

// The 68-byte form of a record (its character as an 8-bit code).
SmartLineStyle68 ToLineStyle68(const SmartLineStyle& style) {
    // Words the older layout has no room for are dropped. The character keeps only its low 8 bits,
    // so 0x1D11E becomes 0x1E; a caller that needs the font's own code for it must set
    // lineTypeInfo afterwards, as LoadLineStyleEData does.
    SmartLineStyle68 older;
    older.lineType = style.lineType;
    if (style.lineType == kLineCharacter) {
        LineStyleCharLine line = style.GetCharLine();
        older.lineTypeInfo = static_cast<int16_t>(line.lineChar & 0xFF);
        older.fontIDLength = line.font.font;
        older.fontSizeSpace = line.font.size;
        older.efx = line.font.efx;
        older.baselineAdjustHi = style.info[5];
        older.baselineAdjustLo = style.info[6];
    } else {
        older.lineTypeInfo = style.info[0];
        older.fontIDLength = style.info[1];
        older.fontSizeSpace = style.info[2];
    }
    std::memcpy(reinterpret_cast<unsigned char*>(&older) + kTailOffset68,
                reinterpret_cast<const unsigned char*>(&style) + kTailOffset70, kTailBytes);
    return older;
}

// Writes a style in the layout the document has at that version. Conversion steps that run before
// ConvertLineStyles68 depend on this, because that function reads what it finds as 68-byte
// records.
void Save(const SmartLineStyle& style, uint16_t number, uint32_t layoutVersion) {
    if (layoutVersion >= kLineStyle70Version)
        SaveLineStyle(style, number);
    else
        SaveLineStyle68(ToLineStyle68(style), number);
}

} // namespace

// Shows the font of each character line to the visitor. The visitor's answer says whether the font
// counts as a match, and its second argument whether it altered the font; an alteration is stored
// only with a match. The result is true when at least one font matched.
bool WalkLineStyleFonts(const FontVisit& visit, bool stopAtFirst) {
    bool any = false;
    uint16_t number = 0;
    while (NextLineStyleNumber(number)) {
        SmartLineStyle style;
        if (!LoadLineStyle(style, number) || style.lineType != kLineCharacter)
            continue;
        LineStyleCharLine line = style.GetCharLine();
        bool changed = false;
        if (!visit(line.font, changed))
            continue;
        any = true;
        if (changed) {
            style.SetCharLine(line);
            SaveLineStyle(style, number);
        }
        if (stopAtFirst)
            break;
    }
    return any;
}

// The zeros don't outlast the load: LoadLineStyle assigns the whole record, and for a number
// without a style that is the fresh solid line of width 118.
SmartLineStyle::SmartLineStyle(uint16_t number) {
    std::memset(static_cast<void*>(this), 0, sizeof *this);
    LoadLineStyle(*this, number);
}

// The info words a line type doesn't use are set to zero, as LineStylesEqual compares them too;
// leftovers of an earlier type would make two like lines differ.
void SmartLineStyle::SetSolid(int16_t width) {
    lineType = kLineSolid;
    std::fill(std::begin(info), std::end(info), int16_t{0});
    info[0] = width;
}

void SmartLineStyle::SetDashed(const LineStyleDashed& dashed) {
    lineType = kLineDashed;
    std::fill(std::begin(info), std::end(info), int16_t{0});
    info[0] = dashed.width;
    info[1] = dashed.dashOn;
    info[2] = dashed.dashOff;
}

// Fills all seven info words, so nothing needs clearing first. The character 0x1D11E is stored as
// 0xD11E, 0x0001, low half first, while a shift of -88 (0xFFFFFFA8) is stored as 0xFFFF, 0xFFA8.
void SmartLineStyle::SetCharLine(const LineStyleCharLine& line) {
    lineType = kLineCharacter;
    info[0] = static_cast<int16_t>(line.lineChar & 0xFFFF);
    info[1] = static_cast<int16_t>(line.lineChar >> 16);
    info[2] = line.font.font;
    info[3] = line.font.size;
    info[4] = static_cast<int16_t>(line.font.efx);
    // The baseline shift's high half comes first.
    info[5] = static_cast<int16_t>(static_cast<uint32_t>(line.baselineShiftEms) >> 16);
    info[6] = static_cast<int16_t>(line.baselineShiftEms & 0xFFFF);
}

// The reverse of SetCharLine, with the shift's words joined in the opposite order to the
// character's. It doesn't look at lineType, so the caller must check for a character line first;
// in other lines these words hold widths and dash lengths.
LineStyleCharLine SmartLineStyle::GetCharLine() const {
    LineStyleCharLine line;
    line.lineChar = Join(static_cast<uint16_t>(info[0]), static_cast<uint16_t>(info[1]));
    line.font = GetFontAtWord2(info);
    line.baselineShiftEms = static_cast<int32_t>(Join(static_cast<uint16_t>(info[6]), static_cast<uint16_t>(info[5])));
    return line;
}

// Positions lie in pairs, so element 3 is in words 6 and 7. An element outside 0 to 4 is taken as
// element 0.
LineStyleTextPosition SmartLineStyle::GetTextPosition(int element) const {
    int i = 2 * TextIndex(element);
    return {textPositions[i], textPositions[i + 1]};
}

void SmartLineStyle::SetTextPosition(int element, const LineStyleTextPosition& position) {
    int i = 2 * TextIndex(element);
    textPositions[i] = static_cast<int16_t>(position.horizontal);
    textPositions[i + 1] = static_cast<int16_t>(position.vertical);
}

// The data passes through an unsigned word and the high half is cleared, so a number above 0x7FFF
// given as a negative int16 reads back as positive: -1 is returned as 65535.
void SmartLineStyle::SetEndPoint(bool start, int16_t style, int16_t data) {
    (start ? endPointStyleStart : endPointStyleEnd) = style;
    int i = EndIndex(start);
    pointData[i] = static_cast<uint16_t>(data);
    pointData[i + 1] = 0;
}

// The data has a meaning only together with the end's style, so asking for an arrowhead where the
// end holds a shape gives 0, not the shape number.
uint32_t SmartLineStyle::GetEndPointData(bool start, int16_t style) const {
    if ((start ? endPointStyleStart : endPointStyleEnd) != style)
        return 0;
    int i = EndIndex(start);
    return Join(pointData[i], pointData[i + 1]);
}

bool SmartLineStyle::SameContent(const SmartLineStyle& other) const {
    SmartLineStyle a = *this, b = other;
    // The text numbers are cleared in the copies so that the byte comparison passes over them; the
    // texts themselves are compared below.
    std::fill(std::begin(a.textIDs), std::end(a.textIDs), int16_t{0});
    std::fill(std::begin(b.textIDs), std::end(b.textIDs), int16_t{0});
    if (!LineStylesEqual(a, b))
        return false;
    for (int e = 0; e < kLineStyleTexts; ++e) {
        // Two absent texts are equal. Otherwise both must load and match, so texts 4 and 9 with
        // the same characters are equal, and a text that can't be loaded makes the styles differ.
        if (textIDs[e] <= 0 && other.textIDs[e] <= 0)
            continue;
        ScvUString mine, theirs;
        if (!LoadTextUString(kTextTag, static_cast<uint16_t>(textIDs[e]), mine) ||
            !LoadTextUString(kTextTag, static_cast<uint16_t>(other.textIDs[e]), theirs) || !(mine == theirs))
            return false;
    }
    return true;
}

// The record is read into a zeroed one, not a fresh one, so bytes the store doesn't fill are zero
// instead of the default width. When nothing is found, the caller gets a fresh solid line along
// with false.
bool LoadLineStyle(SmartLineStyle& style, uint16_t number) {
    SmartLineStyle stored;
    std::memset(static_cast<void*>(&stored), 0, sizeof stored);
    bool found = LoadOtherMultiInci(kTag, number, 0, &stored, kBytes) > 0;
    style = found ? stored : SmartLineStyle();
    return found;
}

int SaveLineStyle(const SmartLineStyle& style, uint16_t number) {
    return SaveOtherMultiInci(kTag, number, 0, &style, kBytes);
}

// A number without a record leaves the style all zeros, unlike LoadLineStyle, which gives the
// default line.
bool LoadLineStyle68(SmartLineStyle68& style, uint16_t number) {
    style = SmartLineStyle68();
    return LoadOtherMultiInci(kTag, number, 0, &style, kBytes68) > 0;
}

int SaveLineStyle68(const SmartLineStyle68& style, uint16_t number) {
    return SaveOtherMultiInci(kTag, number, 0, &style, kBytes68);
}

bool LineStyleExists(uint16_t number) {
    SmartLineStyle style;
    return LoadLineStyle(style, number);
}

// The style at the destination is deleted first, texts included. The moved style keeps its text
// numbers, and the references of smart shapes are not changed here.
void MoveLineStyle(uint16_t to, uint16_t from) {
    DeleteLineStyle(to);
    MoveOtherCmper(kTag, from, to);
}

uint16_t GetFreeLineStyleNumber() {
    return GetFreeOtherCmper(kTag, 1, kLastStyle, true);
}

bool NextLineStyleNumber(uint16_t& number) {
    return StepDefinitionNumber(kTag, number, true);
}

bool PreviousLineStyleNumber(uint16_t& number) {
    return StepDefinitionNumber(kTag, number, false);
}

// The array must have at least five words. These are the places of font, size and effects in the
// info words of a 70-byte character line.
MENSORFONT GetFontAtWord2(const int16_t* words) {
    MENSORFONT font;
    font.font = words[2];
    font.size = words[3];
    font.efx = static_cast<uint16_t>(words[4]);
    return font;
}

// A byte comparison is enough because the record consists of 2-byte words with no padding between
// them. Text numbers count as well, so a duplicate with its own texts differs here; SameContent is
// for that case.
bool LineStylesEqual(const SmartLineStyle& a, const SmartLineStyle& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Swaps the bytes in each of the 35 words. Values of two words keep the order of their halves, and
// a second call restores the record.
void ByteSwapLineStyle(SmartLineStyle& style) {
    auto* words = reinterpret_cast<uint16_t*>(&style);
    for (size_t i = 0; i < sizeof style / 2; ++i)
        words[i] = Swap16(words[i]);
}

SmartLineStyle ConvertLineStyle68(const SmartLineStyle68& older) {
    SmartLineStyle style;
    // The shared part is copied first. The setters below touch only the line type and the info
    // words, which lie before it, so the ends, texts and positions stay as copied.
    std::memcpy(reinterpret_cast<unsigned char*>(&style) + kTailOffset70,
                reinterpret_cast<const unsigned char*>(&older) + kTailOffset68, kTailBytes);
    style.lineType = older.lineType;
    switch (older.lineType) {
    case kLineSolid:
        style.SetSolid(older.lineTypeInfo);
        break;
    case kLineDashed:
        style.SetDashed({older.lineTypeInfo, older.fontIDLength, older.fontSizeSpace});
        break;
    case kLineCharacter: {
        LineStyleCharLine line;
        // An 8-bit code stands for a character only within its font, so the font number goes into
        // the conversion. The code is taken as unsigned, so 0xE0 is 224 and not a negative number.
        line.lineChar = Subsystem<TextEngineServices>().FontCharToUnicode(static_cast<uint8_t>(older.lineTypeInfo),
                                                                          older.fontIDLength);
        line.font.font = older.fontIDLength;
        line.font.size = older.fontSizeSpace;
        line.font.efx = older.efx;
        line.baselineShiftEms = static_cast<int32_t>(
            Join(static_cast<uint16_t>(older.baselineAdjustLo), static_cast<uint16_t>(older.baselineAdjustHi)));
        style.SetCharLine(line);
        break;
    }
    // A line type not known here keeps its number and the copied tail, with the info words of a
    // fresh record.
    default:
        break;
    }
    return style;
}

// Meant for a document whose styles are all still in the 68-byte layout. Nothing in a record tells
// the layouts apart, and a 70-byte one read this way would have its fields after the first info
// word in the wrong places.
void ConvertLineStyles68() {
    uint16_t number = 0;
    while (NextLineStyleNumber(number)) {
        SmartLineStyle68 older;
        if (LoadLineStyle68(older, number))
            SaveLineStyle(ConvertLineStyle68(older), number);
    }
}

// The record is read before it goes, since the numbers of the texts that belong to it are found
// only there. References to the style are left; ClearLineStyleRefs or DeleteLineStyleAndCloseGap
// deals with them.
void DeleteLineStyle(uint16_t number) {
    SmartLineStyle style;
    if (LoadLineStyle(style, number))
        for (int16_t id : style.textIDs)
            if (id != 0)
                DeleteText(kTextTag, static_cast<uint16_t>(id));
    DeleteOtherRecords(kTag, number);
}

// A target of 0 takes a free number. The number used is returned, but when the source doesn't
// exist the target comes back as given, which may be 0.
uint16_t DuplicateLineStyle(uint16_t number, uint16_t to) {
    SmartLineStyle style;
    if (!LoadLineStyle(style, number))
        return to;
    if (to == 0)
        to = GetFreeLineStyleNumber();
    // The copy gets texts of its own. If both styles named the same text, deleting one style would
    // take the text from the other.
    for (int16_t& id : style.textIDs)
        if (id != 0 && TextExists(kTextTag, static_cast<uint16_t>(id)))
            id = static_cast<int16_t>(DuplicateText(kTextTag, static_cast<uint16_t>(id)));
    SaveLineStyle(style, to);
    return to;
}

void SwapLineStyles(uint16_t a, uint16_t b) {
    if (a == b)
        return;
    // Both styles are loaded before either is written, as each is saved over the other's number.
    // If only one exists, the swap amounts to a move and its old number becomes empty.
    SmartLineStyle styleA, styleB;
    bool hasA = LoadLineStyle(styleA, a);
    bool hasB = LoadLineStyle(styleB, b);
    // The texts travel with their records; none is deleted.
    if (hasA)
        SaveLineStyle(styleA, b);
    else
        DeleteOtherRecords(kTag, b);
    if (hasB)
        SaveLineStyle(styleB, a);
    else
        DeleteOtherRecords(kTag, a);
    SwapDefinitionRefs(kSmartShapeStyle, kStyleRefs, a, b, GetFreeLineStyleNumber());
}

// DeleteLineStyle is handed over as the deleting step so that the style's texts go with it.
void DeleteLineStyleAndCloseGap(uint16_t number) {
    const int16_t tags[] = {kTag};
    DeleteDefinitionAndCloseGap(tags, 1, kSmartShapeStyle, kStyleRefs, number, DeleteLineStyle);
}

bool ReplaceLineStyleRefs(int from, int to) {
    return ReplaceDefinitionRefs(kSmartShapeStyle, kStyleRefs, from, to);
}

bool IsLineStyleUsed(int number) {
    return IsDefinitionReferenced(kSmartShapeStyle, kStyleRefs, number);
}

bool ShiftLineStyleRefs(int from, int delta) {
    return ShiftDefinitionRefs(kSmartShapeStyle, kStyleRefs, from, delta);
}

bool ClearLineStyleRefs(int number) {
    return ClearDefinitionRefs(kSmartShapeStyle, kStyleRefs, number);
}

// The new number is cut to 16 bits, as shape numbers fit in one word. A from of 0 matches nothing,
// because ends without a shape aren't passed on.
bool ReplaceShapeRefsInLineStyles(int from, int to) {
    if (from == to)
        return false;
    return RewriteEndShapes(
        [&](uint32_t data) { return data == static_cast<uint32_t>(from) ? static_cast<uint32_t>(to) & 0xFFFF : data; });
}

// The function given returns each number unchanged, so the rewriting walk serves as a search and
// saves nothing.
bool IsShapeUsedByLineStyles(int number) {
    bool used = false;
    RewriteEndShapes([&](uint32_t data) {
        used = used || data == static_cast<uint32_t>(number);
        return data;
    });
    return used;
}

// Shapes from the given number on move by delta: with from 5 and delta -1, 5 becomes 4, 7 becomes
// 6 and 4 stays. The sum is done in signed 64 bits so that the unsigned number and a negative
// delta combine correctly.
bool ShiftShapeRefsInLineStyles(int from, int delta) {
    if (delta == 0)
        return false;
    return RewriteEndShapes([&](uint32_t data) {
        return static_cast<int64_t>(data) >= from ? static_cast<uint32_t>(static_cast<int64_t>(data) + delta) : data;
    });
}

// Only the number is set to 0; the end keeps its shape style, and later walks pass it over as an
// end without a shape.
bool ClearShapeRefsInLineStyles(int number) {
    if (number == 0)
        return false;
    return RewriteEndShapes([&](uint32_t data) { return data == static_cast<uint32_t>(number) ? 0u : data; });
}

DefaultLineStyleNumbers& GetDefaultLineStyleNumbers() {
    return defaultNumbers;
}

void ResetDefaultLineStyleNumbers() {
    defaultNumbers = DefaultLineStyleNumbers();
}

// Without a stored record the current numbers stay as they are, so LoadOptionRecord106 resets them
// first; otherwise those of the document before would remain.
void LoadDefaultLineStyleNumbers() {
    int16_t words[kOtherInciWords] = {};
    if (LoadOtherInci(OtherTag::OptionBlock92, kOptionBlockCmper, 0, words))
        std::copy(words, words + 4, defaultNumbers.words);
}

// Only the first four words carry numbers; the rest of the incident is written as zeros.
void SaveDefaultLineStyleNumbers() {
    int16_t words[kOtherInciWords] = {};
    std::copy(std::begin(defaultNumbers.words), std::end(defaultNumbers.words), words);
    SaveOtherInci(OtherTag::OptionBlock92, kOptionBlockCmper, 0, words);
}

LineStyleCharLine DefaultCharLine() {
    return {GetSmartLineChar(), MENSORFONT::OfKind(0), kDefaultBaselineShift};
}

// The presence of style 1 counts as the sign that the document has its styles, and then the
// default numbers aren't touched either. Otherwise styles 1 and 2 are written, and words 1 and 2
// of the default numbers name them.
void CreateDefaultLineStyles(uint32_t layoutVersion) {
    if (LineStyleExists(1))
        return;
    defaultNumbers.words[0] = 0;
    SmartLineStyle style;
    style.SetCharLine(DefaultCharLine());
    Save(style, DefaultLineStyleNumbers::kCharLine, layoutVersion);
    defaultNumbers.words[DefaultLineStyleNumbers::kCharLine] = DefaultLineStyleNumbers::kCharLine;
    style.lineType = kLineSolid;
    style.info[0] = kDefaultSolidWidth;
    std::fill(style.info + 3, style.info + 7, int16_t{0});
    Save(style, DefaultLineStyleNumbers::kSolid, layoutVersion);
    defaultNumbers.words[DefaultLineStyleNumbers::kSolid] = DefaultLineStyleNumbers::kSolid;
}

// Goes by the recorded number, so the defaults must be loaded before. It has to run after
// CreateDefaultLineStyles: in a document without styles the arrow line could otherwise take number
// 1, and the character and solid lines would then not be created.
void CreateDefaultArrowLineStyle(uint32_t layoutVersion) {
    if (defaultNumbers.words[DefaultLineStyleNumbers::kArrow] != 0)
        return;
    uint16_t number = GetFreeLineStyleNumber();
    SmartLineStyle style;
    std::memset(static_cast<void*>(&style), 0, sizeof style);
    style.SetSolid(kDefaultSolidWidth);
    style.SetEndPoint(false, kLineEndArrowhead, kDefaultArrowhead);
    Save(style, number, layoutVersion);
    defaultNumbers.words[DefaultLineStyleNumbers::kArrow] = static_cast<int16_t>(number);
}

void LoadOptionRecord106() {
    ResetDefaultLineStyleNumbers();
    LoadDefaultLineStyleNumbers();
}

void SaveOptionRecord106() {
    SaveDefaultLineStyleNumbers();
}

void ConvertOptionRecord106Pre2000(uint32_t dataVersion) {
    CreateDefaultLineStyles(dataVersion);
}

void ConvertOptionRecord106Pre2003(uint32_t dataVersion) {
    CreateDefaultArrowLineStyle(dataVersion);
}

// This and the font functions after it hand WalkLineStyleFonts to a shared helper, so only fonts
// of character lines are seen or changed.
bool RenumberLineStyleFonts(int16_t from, int16_t to) {
    return RenumberFonts(WalkLineStyleFonts, from, to);
}

bool LineStyleUsesFont(int16_t font) {
    return FontIsUsed(WalkLineStyleFonts, font);
}

bool MarkLineStyleFonts(BitVector& used) {
    return MarkFonts(WalkLineStyleFonts, used);
}

bool ShiftLineStyleFonts(int16_t from, int16_t delta) {
    return ShiftFonts(WalkLineStyleFonts, from, delta);
}

bool ClearLineStyleFont(int16_t font) {
    return ClearFont(WalkLineStyleFonts, font);
}

bool ReplaceLineStyleFonts(const MENSORFONT& find, const MENSORFONT& replace, const MENSORFONT& findMask,
                           const MENSORFONT& replaceFlags) {
    return ReplaceFonts(WalkLineStyleFonts, find, replace, findMask, replaceFlags);
}

bool ReplaceLineStyleFontsScaled(const MENSORFONT& find, const MENSORFONT& replace, const MENSORFONT& findMask,
                                 const MENSORFONT& replaceFlags, int num, int den) {
    return ReplaceFontsScaled(WalkLineStyleFonts, find, replace, findMask, replaceFlags, num, den);
}

bool LoadLineStyleEData(uint16_t key, void* buffer, uint32_t size, uint32_t version) {
    // With a null buffer the call only asks whether the style exists; size and version are not
    // looked at.
    if (buffer == nullptr)
        return LineStyleExists(key);
    SmartLineStyle style;
    if (size != kLineStyleEDataSize || !LoadLineStyle(style, key))
        return false;
    EDataBuffer out(buffer, size);
    // The record fills 70 or 68 of the 72 bytes, so the buffer is cleared first to leave zeros in
    // the rest.
    out.Clear();
    if (version >= kEDataUnicodeVersion) {
        out.PutBytes(0, &style, kBytes);
        // The copied record has the shift's high half first, so it is written over in the buffer's
        // order: -88 is the words 0xFFFF, 0xFFA8 in the record and 0xFFA8, 0xFFFF in the buffer.
        if (style.lineType == kLineCharacter)
            out.Put32(kEDataShiftOffset, static_cast<uint32_t>(style.GetCharLine().baselineShiftEms));
        return true;
    }
    SmartLineStyle68 older = ToLineStyle68(style);
    // Replaces the cut-off low byte from ToLineStyle68 with the code the character has in its
    // font, which ConvertLineStyle68 can turn back when the buffer is saved.
    if (style.lineType == kLineCharacter) {
        LineStyleCharLine line = style.GetCharLine();
        older.lineTypeInfo = Subsystem<TextEngineServices>().UnicodeToFontChar(line.lineChar, line.font.font);
    }
    out.PutBytes(0, &older, kBytes68);
    return true;
}

bool SaveLineStyleEData(uint16_t key, const void* buffer, uint32_t size, uint32_t version) {
    SmartLineStyle style;
    if (buffer != nullptr) {
        if (size != kLineStyleEDataSize)
            return false;
        EDataReader in(buffer, size);
        if (version >= kEDataUnicodeVersion) {
            // The part from the end styles on lies at the same offset in buffer and record and is
            // copied as it is. The info words go through the setters instead, which zero the
            // unused ones and put the shift's halves in record order.
            in.GetBytes(kTailOffset70, reinterpret_cast<unsigned char*>(&style) + kTailOffset70, kTailBytes);
            style.lineType = in.Get16(0);
            const int16_t width = in.Get16(2);
            switch (style.lineType) {
            case kLineSolid:
                style.SetSolid(width);
                break;
            case kLineDashed:
                style.SetDashed({width, in.Get16(4), in.Get16(6)});
                break;
            case kLineCharacter: {
                LineStyleCharLine line;
                line.lineChar = in.Get32(kEDataCharOffset);
                line.font = {in.Get16(6), in.Get16(8), in.GetU16(10)};
                line.baselineShiftEms = static_cast<int32_t>(in.Get32(kEDataShiftOffset));
                style.SetCharLine(line);
                break;
            }
            default:
                break;
            }
        } else {
            SmartLineStyle68 older;
            in.GetBytes(0, &older, kBytes68);
            style = ConvertLineStyle68(older);
        }
    }
    SaveLineStyle(style, key);
    return true;
}

bool CreateLineStyleEData(uint16_t& key, const void* buffer, uint32_t size, uint32_t version) {
    // The size is checked before a number is chosen, so a refused buffer leaves the caller's key
    // unchanged.
    if (buffer != nullptr && size != kLineStyleEDataSize)
        return false;
    if (key == kLineStyleEDataNewKey)
        key = GetFreeLineStyleNumber();
    return SaveLineStyleEData(key, buffer, size, version);
}

bool DeleteLineStyleEData(uint16_t key) {
    if (!LineStyleExists(key))
        return false;
    DeleteLineStyle(key);
    return true;
}

// The key moves on before the style is loaded, so after a false answer caused by a wrong buffer
// size it already names the next style.
bool NextLineStyleEData(uint16_t& key, void* buffer, uint32_t size, uint32_t version) {
    return NextLineStyleNumber(key) && LoadLineStyleEData(key, buffer, size, version);
}

bool PreviousLineStyleEData(uint16_t& key, void* buffer, uint32_t size, uint32_t version) {
    return PreviousLineStyleNumber(key) && LoadLineStyleEData(key, buffer, size, version);
}
