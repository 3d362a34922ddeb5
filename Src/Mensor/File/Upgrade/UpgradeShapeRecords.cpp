/*
 * Converts the shape, articulation, text and expression records of old layouts in place, tag by
 * tag. A pass without arguments reports progress, walks the records of one tag, and typically
 * loads an incident of six words, recodes its flags or numbers and saves it under its old key. The
 * passes hand nothing to one another in memory: what one leaves in the store is what the next
 * reads, so UpgradeArticDefsOld has to precede UpgradeArticDefs33 where both run. Several new flag
 * layouts reuse bits of the old ones, so those passes must meet a record once.
 */
#include "Mensor/File/Upgrade/UpgradeShapeRecords.h"

#include "Mensor/File/Fonts/FontScope.h"
#include "Mensor/File/Records/Shape.h"
#include "Mensor/File/Records/ShapeRecords.h"
#include "Mensor/File/Stores/DrawingServices.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Stores/TextEngineServices.h"
#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "Mensor/File/Upgrade/UpgradeRecordEdits.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// List numbers are kept in signed header words in which 0 means no list, so free numbers are
// sought from 1 up to the largest positive value.
constexpr uint16_t kLastListCmper = 0x7FFF;
constexpr int kArticDefIncis = 4;
// The placement word that a definition of one incident gets.
constexpr int16_t kOneIncidentPlacement = 24;

// Appends every incident of one record to another: the cmper it went to.
uint16_t MoveList(int16_t fromTag, uint16_t from, int16_t toTag) {
    // The source incidents stay where they are. MoveOldShapeLists deletes the old tags as a whole
    // once its loop is over.
    const uint16_t to = GetFreeOtherCmper(toTag, 1, kLastListCmper, true);
    AppendOtherCmperIncidents(fromTag, from, toTag, to);
    return to;
}

IncidentWords Instructions(uint16_t a, uint16_t b, uint16_t c, uint16_t d, uint16_t e, uint16_t f) {
    return IncidentWords{{static_cast<int16_t>(a), static_cast<int16_t>(b), static_cast<int16_t>(c),
                          static_cast<int16_t>(d), static_cast<int16_t>(e), static_cast<int16_t>(f)}};
}

IncidentWords Longs(int32_t a, int32_t b, int32_t c) {
    IncidentWords w;
    SetOptionLong(w.w, a);
    SetOptionLong(w.w + 2, b);
    SetOptionLong(w.w + 4, c);
    return w;
}

// The two-letter codes of shape instructions, first letter in the high byte.
constexpr uint16_t Code(char a, char b) {
    // The casts to uint8_t keep a negative char from spreading its sign into the high byte.
    // Code('s', 'o') is 0x73 and 0x6F, so 0x736F.
    return static_cast<uint16_t>((static_cast<uint8_t>(a) << 8) | static_cast<uint8_t>(b));
}

} // namespace

// The two lists are written to the store, but the header is changed only in the caller's words, so
// the caller has to save it or the new lists belong to no shape.
void AddDefaultShapeLists(int16_t* s) {
    namespace H = OldWord::ShapeHeader;
    const int16_t top = s[H::BoxTop], left = s[H::BoxLeft], bottom = s[H::BoxBottom], right = s[H::BoxRight];
    // The vertical axis points up, so a box with an area has its bottom below its top in value. A
    // header that already names an instruction list is left alone, whatever its data list says.
    if (s[H::InstructionList] != 0 || left >= right || bottom >= top)
        return;
    s[H::InstructionList] =
        static_cast<int16_t>(GetFreeOtherCmper(OtherTag::ShapeInstructions, 1, kLastListCmper, true));
    s[H::DataList] = static_cast<int16_t>(GetFreeOtherCmper(OtherTag::ShapeData, 1, kLastListCmper, true));
    // The low bytes of the second words, 11, 1, 2 and 0, line up with the longs of the data in
    // order: eleven values from left to the second 0 after the 1000s, one 0, then the width and
    // the height. The zero pair after "st" ends the list.
    const IncidentWords instructions[] = {
        Instructions(Code('s', 'o'), 0x020B, Code('l', 'w'), 0x0201, Code('r', 'e'), 0x0202),
        Instructions(Code('s', 't'), 0x0200, 0, 0, 0, 0)};
    // With left 0, top 100, right 50 and bottom 0, the last incident holds 50, -100 and a 0 that
    // fills it up.
    const IncidentWords data[] = {Longs(left, top, 0x7FFFFFFF), Longs(INT32_MIN, INT32_MIN, 0x7FFFFFFF),
                                  Longs(1000, 1000, 0), Longs(0, 0, 0), Longs(right - left, bottom - top, 0)};
    AppendOtherIncis(OtherTag::ShapeInstructions, static_cast<uint16_t>(s[H::InstructionList]), 2, instructions);
    AppendOtherIncis(OtherTag::ShapeData, static_cast<uint16_t>(s[H::DataList]), 5, data);
}

void MoveOldShapeLists() {
    AdvanceUpgradeProgress();
    namespace H = OldWord::ShapeHeader;
    for (uint16_t shape : OtherCmpersOf(OtherTag::Shape)) {
        IncidentWords s;
        LoadOtherInci(OtherTag::Shape, shape, 0, s.w);
        // References into the loaded record: assigning to them edits the header that is saved at
        // the end of the loop.
        int16_t& instructions = s.w[H::InstructionList];
        int16_t& data = s.w[H::DataList];
        IncidentWords first;
        // An old list counts only if its first instruction is not zero. A header whose list is
        // missing or empty goes the way of a shape without lists.
        const bool oldList =
            instructions != 0 &&
            LoadOtherInci(OtherTag::OldShapeInstructions, static_cast<uint16_t>(instructions), 0, first.w) &&
            OptionLong(first.w) != 0;
        if (oldList) {
            instructions = static_cast<int16_t>(MoveList(
                OtherTag::OldShapeInstructions, static_cast<uint16_t>(instructions), OtherTag::ShapeInstructions));
            if (data != 0 && OtherInciExists(OtherTag::OldShapeData, static_cast<uint16_t>(data), 0))
                data = static_cast<int16_t>(
                    MoveList(OtherTag::OldShapeData, static_cast<uint16_t>(data), OtherTag::ShapeData));
            else
                data = 0;
        } else {
            // Both numbers are cleared first because AddDefaultShapeLists returns at once when the
            // header still names an instruction list. If the box is empty too, the shape is saved
            // without lists.
            instructions = data = 0;
            AddDefaultShapeLists(s.w);
        }
        SaveOtherInci(OtherTag::Shape, shape, 0, s.w);
    }
    // Deleted after the loop, not shape by shape, so that two shapes naming the same old list both
    // find it and get separate new lists.
    DeleteAllOthersOfTag(OtherTag::OldShapeInstructions);
    DeleteAllOthersOfTag(OtherTag::OldShapeData);
}

// Recodes bits 8-11 into the form UpgradeArticDef33 reads: 0x0200, 0x0400 or 0x0600 for the kind
// of playback change and 0x0100 for a percentage. The old value stays in its own variable because
// the new bits overlap the old ones. A definition whose two note words are 0 ends up with no kind
// at all.
void UpgradeArticDefFlags(int16_t* w) {
    namespace D = OldWord::OldArticDef;
    const uint16_t old = static_cast<uint16_t>(w[D::Flags]);
    uint16_t flags = old & 0xF0FF;
    int16_t& bottom = w[D::PlaybackBottomNote];
    if (bottom != 0 || w[D::PlaybackTopNote] != 0) {
        // Old bit 0x0800 clear gives 0x0200; set together with 0x0200 it gives 0x0400, and set
        // without it 0x0600.
        flags |= (old & 0x0800) == 0 ? 0x0200 : (old & 0x0200) ? 0x0400 : 0x0600;
        const int low = static_cast<uint16_t>(bottom) & 0xFF, high = static_cast<uint16_t>(bottom) >> 8;
        // The bottom word is a fraction, high byte over low byte: 0x0304 is 3/4, so both words
        // become 75. A low byte of 0 is not divided by; the words then stay as they are and the
        // percentage bit stays clear. The largest result, 255 over 1, is 25500 and still fits the
        // word.
        if ((old & 0x0100) && low != 0) {
            const int16_t percent = static_cast<int16_t>(std::lround(high * 100.0 / low));
            bottom = w[D::PlaybackTopNote] = percent;
            flags |= 0x0100;
        }
    }
    w[D::Flags] = static_cast<int16_t>(flags);
}

void UpgradeArticDefsOld() {
    AdvanceUpgradeProgress();
    for (uint16_t articulation : OtherCmpersOf(OtherTag::ArticDef)) {
        IncidentWords d;
        LoadOtherInci(OtherTag::ArticDef, articulation, 0, d.w);
        UpgradeArticDefFlags(d.w);
        SaveOtherInci(OtherTag::ArticDef, articulation, 0, d.w);
    }
}

// Moves the single playback change of a definition into the pair of words for its kind and writes
// four incidents, however many were read. Flags 0x0500 with both notes at 75 puts 75 and 75 in the
// duration words and sets 0x0060 in Flags2. A second run would find no kind in Flags and still
// clear those bits of Flags2.
void UpgradeArticDef33(uint16_t articulation) {
    namespace D = OldWord::OldArticDef;
    // Zeroed so that incidents the definition lacks are saved as zeros.
    int16_t W[kArticDefIncis * kOtherInciWords] = {};
    int16_t read = 0;
    LoadOtherIncis(OtherTag::ArticDef, articulation, 0, kArticDefIncis, W, &read);
    // A definition of one incident has no alternate symbol yet, so it takes the character and font
    // of the main one.
    if (read < 2) {
        W[D::AltCharAndEffects] = W[D::MainCharAndEffects];
        W[D::AltFontAndSize] = W[D::MainFontAndSize];
        W[D::Placement] = kOneIncidentPlacement;
    }
    int16_t& flags2 = W[D::Flags2];
    const int16_t top = W[D::PlaybackTopNote], bottom = W[D::PlaybackBottomNote];
    // Clears bits 3-6, which are set again below from the change found.
    flags2 = static_cast<int16_t>(flags2 & 0xFF87);
    const uint16_t e = static_cast<uint16_t>(W[D::Flags]) & 0x0600;
    const bool s = (W[D::Flags] & 0x0100) != 0;
    // A change that changes nothing is dropped: 100 for both notes as a percentage, or 0 for both
    // as an amount.
    if (e != 0 && !(s && bottom == 100 && top == 100) && !(!s && bottom == 0 && top == 0)) {
        // The change moves to the words of its kind, the top note's first.
        const struct {
            uint16_t e;
            int first;
            int16_t bit;
        } targets[] = {{0x0200, D::PlaybackAmplitude, 0x0008},
                       {0x0400, D::PlaybackDuration, 0x0020},
                       {0x0600, D::PlaybackStart, 0x0010}};
        for (const auto& t : targets)
            if (t.e == e) {
                W[t.first] = top;
                W[t.first + 1] = bottom;
                if (s)
                    flags2 = static_cast<int16_t>(flags2 | t.bit);
            }
        // Bit 0x0040 tells that a change was moved, as a percentage or as an amount; the bit of
        // the kind is set for percentages alone.
        flags2 = static_cast<int16_t>(flags2 | 0x0040);
    }
    // Kind, percentage bit and note words are cleared even when the change was dropped, since
    // their content now lives in the words of its kind.
    W[D::Flags] = static_cast<int16_t>(W[D::Flags] & 0xF8FF);
    W[D::PlaybackBottomNote] = W[D::PlaybackTopNote] = 0;
    SaveOtherIncis(OtherTag::ArticDef, articulation, 0, kArticDefIncis, W);
}

void UpgradeArticDefs33() {
    AdvanceUpgradeProgress();
    for (uint16_t articulation : OtherCmpersOf(OtherTag::ArticDef))
        UpgradeArticDef33(articulation);
}

// Bits 4-7 hold the spacing in quarters: 0x0060 gives 6 and so 150 percent, while 0 stands for
// 100. The spacing has to be read before the flag word loses these bits, and a second run would
// reset it to 100. The mask clears bit 0x2000 as well.
void UpgradeTextDefSizePercentRecord(int16_t* w) {
    namespace D = OldWord::OldTextDef;
    const int quarters = (static_cast<uint16_t>(w[D::Flags]) >> 4) & 0xF;
    w[D::LineSpacing] = static_cast<int16_t>(quarters ? quarters * 25 : 100);
    w[D::Flags] = static_cast<int16_t>((static_cast<uint16_t>(w[D::Flags]) & 0xDF0F) | 0x1000);
}

void UpgradeTextDefSizePercent() {
    AdvanceUpgradeProgress();
    OtherTagCursor definitions(OtherTag::OldTextDef);
    while (definitions.Next()) {
        IncidentWords d;
        if (!definitions.Load(d.w))
            continue;
        UpgradeTextDefSizePercentRecord(d.w);
        // Every incident of the tag is a definition here, so the cursor's incident number is part
        // of the key to save under.
        SaveOtherInci(OtherTag::OldTextDef, static_cast<uint16_t>(definitions.key.cmper), definitions.key.inci, d.w);
    }
}

// Recodes the top four bits and keeps the lower twelve. With 0x012 below, 0xC012 becomes 0x8012,
// 0x5012 becomes 0xA012, 0x4012 becomes 0xC012, 0x8012 becomes 0x0012 and 0x0012 becomes 0x2012.
// Since this changes who carries bit 0x8000, DeleteExpressionsFlag8000 would delete other
// expressions if the two swapped places.
void UpgradeMeasureExpressionFlags() {
    AdvanceUpgradeProgress();
    OtherTagCursor expressions(OtherTag::MeasureExpression);
    while (expressions.Next()) {
        IncidentWords x;
        if (!expressions.Load(x.w))
            continue;
        const uint16_t f = static_cast<uint16_t>(x.w[OldWord::MeasureExpression::Flags]);
        uint16_t n = f & 0x0FFF;
        if (f & 0x4000)
            n |= (f & 0x8000) ? 0x8000 : (f & 0x1000) ? 0xA000 : 0xC000;
        else if (!(f & 0x8000))
            n |= 0x2000;
        // Old bit 0x2000 moves to 0x1000, on top of the value chosen above: 0x6012 becomes 0xD012.
        if (f & 0x2000)
            n |= 0x1000;
        if ((n & 0x8000) && n == f)
            continue;
        x.w[OldWord::MeasureExpression::Flags] = static_cast<int16_t>(n);
        SaveOtherInci(OtherTag::MeasureExpression, static_cast<uint16_t>(expressions.key.cmper), expressions.key.inci,
                      x.w);
    }
}

// A deletion brings the next incident to the same number, so the index advances only past an
// expression that is kept, and the count is taken anew on each turn.
void DeleteExpressionsFlag8000() {
    AdvanceUpgradeProgress();
    for (uint16_t measure : OtherCmpersOf(OtherTag::MeasureExpression))
        for (int16_t inci = 0; inci < CountOtherIncis(OtherTag::MeasureExpression, measure);) {
            IncidentWords x;
            LoadOtherInci(OtherTag::MeasureExpression, measure, inci, x.w);
            if (x.w[OldWord::MeasureExpression::Flags] & static_cast<int16_t>(0x8000))
                DeleteOtherInci(OtherTag::MeasureExpression, measure, inci);
            else
                ++inci;
        }
}

namespace {

// The old shape-expression definition's flags: 0x0200: no shape conversion (the definition names a bracket); 0x0800:
// converted; 0x8000, 0x4000 and 0x0400: drawn as a word outline, with slurs for curves, filled.
constexpr uint16_t kShapeDefNoConversion = 0x0200;
constexpr uint16_t kShapeDefConverted = 0x0800;
constexpr uint16_t kShapeDefOutline = 0x8000, kShapeDefSlurs = 0x4000, kShapeDefFilled = 0x0400;
// Clears just the three drawing flags, 0xC400 together, once they have been turned into
// instructions; the converted flag survives.
constexpr uint16_t kShapeDefKeptFlags = 0x3BFF;
// Bit 15 of an instruction's second word (bit 31 of the instruction) marks a list whose variants were applied.
constexpr uint16_t kInstructionMark = 0x8000;
constexpr int kInstructionsPerIncident = 3;

// The variants of the flags become instructions of the shape's list: an outline gets a leading "wo", slurs replace
// curves, strokes after a replaced curve (or of a filled shape) fill.
void ApplyShapeDrawingVariants(uint16_t list, uint16_t flags, bool library) {
    // Several definitions can share one list, so outside a library a list that carries the mark is
    // left alone; otherwise a second definition would insert a second "wo". For a library the mark
    // is neither tested nor set.
    IncidentWords first;
    if (list == 0 || !LoadOtherInci(OtherTag::ShapeInstructions, list, 0, first.w))
        return;
    if (!library && (static_cast<uint16_t>(first.w[OldWord::ShapeInstruction::FirstSecondWord]) & kInstructionMark))
        return;
    if (flags & kShapeDefOutline) {
        // Insertion works by whole incidents, so two "nu" instructions fill the rest. Zeros there
        // would read as the end of the list and hide the instructions that follow.
        const IncidentWords outline =
            Instructions(Code('w', 'o'), 0x0200, Code('n', 'u'), 0x0200, Code('n', 'u'), 0x0200);
        InsertOtherInci(OtherTag::ShapeInstructions, list, 0, outline.w);
    }
    // Once a curve is replaced, every later stroke in the list becomes a fill, also in later
    // incidents. With the slur flag alone, "st", "cv", "st" becomes "st", "sl", "fs".
    bool curveReplaced = false, ended = false;
    IncidentWords in;
    for (int16_t i = 0; !ended && LoadOtherInci(OtherTag::ShapeInstructions, list, i, in.w); ++i) {
        if (i == 0 && !library)
            in.w[OldWord::ShapeInstruction::FirstSecondWord] =
                static_cast<int16_t>(in.w[OldWord::ShapeInstruction::FirstSecondWord] | kInstructionMark);
        for (int k = 0; k < kInstructionsPerIncident; ++k) {
            int16_t& code = in.w[2 * k];
            int16_t& second = in.w[2 * k + 1];
            if (code == 0 && second == 0) {
                ended = true;
                break;
            }
            const auto was = static_cast<uint16_t>(code);
            uint16_t now = was;
            if (was == Code('c', 'v') && (flags & kShapeDefSlurs)) {
                now = Code('s', 'l');
                curveReplaced = true;
            } else if (was == Code('s', 't') && (curveReplaced || (flags & kShapeDefFilled))) {
                now = Code('f', 's');
            }
            if (now != was) {
                code = static_cast<int16_t>(now);
                second = static_cast<int16_t>(second & ~kInstructionMark);
            }
        }
        // Also reached in the incident where the end was found, since instructions before the zero
        // pair may have changed.
        SaveOtherInci(OtherTag::ShapeInstructions, list, i, in.w);
    }
}

// The definition's shape copied to a new shape whose data are the values the definition held from incident 1 on.
void MoveInlineShapeData(IncidentWords& definition, IncidentWords& shape, uint16_t number) {
    // Works on the caller's copies: the definition gets the new shape number, and the header the
    // numbers of the new lists, so drawing variants applied afterwards touch the copy and not the
    // list of the original shape. It must run before ReplaceShapeExprDef, which deletes the
    // incidents read here. Without a usable instruction list or a free shape number, both stay as
    // they were.
    IncidentWords first;
    const auto list = static_cast<uint16_t>(shape.w[OldWord::ShapeHeader::InstructionList]);
    if (list == 0 || !LoadOtherInci(OtherTag::ShapeInstructions, list, 0, first.w) ||
        (first.w[OldWord::ShapeInstruction::FirstCode] == 0 &&
         first.w[OldWord::ShapeInstruction::FirstSecondWord] == 0))
        return;
    const uint16_t newShape = Shape::GetFreeNumber();
    if (newShape == 0)
        return;
    definition.w[OldWord::ShapeExprDef::Shape] = static_cast<int16_t>(newShape);
    const uint16_t newList = GetFreeOtherCmper(OtherTag::ShapeInstructions, 1, kLastListCmper, true);
    const uint16_t newData = GetFreeOtherCmper(OtherTag::ShapeData, 1, kLastListCmper, true);
    AppendOtherCmperIncidents(OtherTag::ShapeInstructions, list, OtherTag::ShapeInstructions, newList);
    shape.w[OldWord::ShapeHeader::InstructionList] = static_cast<int16_t>(newList);
    const int n = CountOtherIncis(OtherTag::ShapeExprDef, number);
    // At least one element, so that the pointer into the vector is valid even for a count of 0.
    std::vector<IncidentWords> values(static_cast<size_t>(std::max(n, 1)));
    LoadOtherIncis(OtherTag::ShapeExprDef, number, 0, static_cast<int16_t>(n), values.data());
    // Incident 0 is the definition itself. Of four incidents, the last three become the shape's
    // data; with one alone the shape names no data list.
    if (n > 1)
        AppendOtherIncis(OtherTag::ShapeData, newData, static_cast<int16_t>(n - 1), values.data() + 1);
    shape.w[OldWord::ShapeHeader::DataList] = static_cast<int16_t>(n > 1 ? newData : 0);
    SaveOtherInci(OtherTag::Shape, newShape, 0, shape.w);
}

void ReplaceShapeExprDef(uint16_t number, const IncidentWords& definition) {
    // Deleting the whole record first drops the inline values from incident 1 on, which a plain
    // save of incident 0 would leave behind.
    DeleteOtherCmper(OtherTag::ShapeExprDef, number);
    SaveOtherInci(OtherTag::ShapeExprDef, number, 0, definition.w);
}

} // namespace

// Converts one definition and writes it only if it changed. With the no-conversion flag nothing is
// written. Otherwise flags of 0x8000 end as 0x0800: converted, with the outline now an instruction
// of the shape.
void UpgradeShapeExpressionDef(const int16_t* definition, uint16_t number, bool library) {
    IncidentWords remembered;
    std::copy(definition, definition + kOtherInciWords, remembered.w);
    IncidentWords d = remembered;
    d.w[OldWord::ShapeExprDef::Word1] = 0;
    const auto flags = static_cast<uint16_t>(d.w[OldWord::ShapeExprDef::Flags]);
    if (!(flags & kShapeDefNoConversion)) {
        const auto shapeNumber = static_cast<uint16_t>(d.w[OldWord::ShapeExprDef::Shape]);
        IncidentWords shape;
        // The header is filled only when this is true, which is why each later use of it depends
        // on it.
        const bool exists = Shape::Exists(shapeNumber) && LoadOtherInci(OtherTag::Shape, shapeNumber, 0, shape.w);
        if (!exists) {
            d.w[OldWord::ShapeExprDef::Shape] = 0;
        } else if (shapeNumber != 0 && !(flags & kShapeDefConverted)) {
            MoveInlineShapeData(d, shape, number);
            ReplaceShapeExprDef(number, d);
            // The store now holds this state, so the comparison at the end sees only what changes
            // from here on.
            remembered = d;
        }
        d.w[OldWord::ShapeExprDef::Flags] =
            static_cast<int16_t>(d.w[OldWord::ShapeExprDef::Flags] | kShapeDefConverted);
        // Tests the flags as they were on entry. The list number is read from the header after
        // MoveInlineShapeData, so it names the copied list if one was made.
        if (exists && (flags & (kShapeDefOutline | kShapeDefSlurs | kShapeDefFilled)))
            ApplyShapeDrawingVariants(static_cast<uint16_t>(shape.w[OldWord::ShapeHeader::InstructionList]), flags,
                                      library);
        d.w[OldWord::ShapeExprDef::Flags] =
            static_cast<int16_t>(d.w[OldWord::ShapeExprDef::Flags] & kShapeDefKeptFlags);
    }
    // Word 1 is left out: clearing it is no reason by itself to rewrite the record.
    for (int k : {0, 2, 3, 4, 5})
        if (d.w[k] != remembered.w[k]) {
            ReplaceShapeExprDef(number, d);
            break;
        }
}

void UpgradeShapeExpressionDefs() {
    AdvanceUpgradeProgress();
    for (uint16_t number : OtherCmpersOf(OtherTag::ShapeExprDef)) {
        IncidentWords d;
        LoadOtherInci(OtherTag::ShapeExprDef, number, 0, d.w);
        UpgradeShapeExpressionDef(d.w, number, false);
    }
    // The marks serve only to tell the definitions of this pass apart from one another's work, so
    // they are taken off again when all are done. They sit in the first instruction, hence the
    // test for incident 0.
    ForEachOtherIncident(OtherTag::ShapeInstructions, [](const eOtherKey& key, int16_t* w) {
        int16_t& second = w[OldWord::ShapeInstruction::FirstSecondWord];
        if (key.inci != 0 || !(static_cast<uint16_t>(second) & kInstructionMark))
            return false;
        second = static_cast<int16_t>(second & ~kInstructionMark);
        return true;
    });
}

namespace {

// The old text expression definition: flags whose bits 8-11 select an enclosure; its text from incident 1 on.
constexpr uint16_t kOldEnclosureBits = 0x0F00;
constexpr int kOldEnclosureShift = 8;
constexpr uint16_t kEnclosureShapeBits = 0x0007;
constexpr uint16_t kTextDefEnclosed = 0x0800;
constexpr int16_t kOldTextDefTextIncident = 1;
constexpr int kOldTextDefTextLength = 96;
// A text-repeat definition's text.
constexpr int kRepeatTextLength = 256;
// An enclosure without text: margins of 18 and the flag that it keeps its own size.
constexpr int16_t kUnusedEnclosureMargin = 18;
constexpr uint16_t kEnclosureFixedSize = 0x1000;
// Turns a percentage into 256ths: a line width of 50 becomes 128.
constexpr double kPercentTo256 = 256.0 / 100.0;

int16_t SwappedWordBytes(int16_t v) {
    return static_cast<int16_t>(__builtin_bswap16(static_cast<uint16_t>(v)));
}

// The width of an 8-bit text drawn in the font, from the widths of its characters.
int32_t EightBitTextWidth(const std::string& text, const MENSORFONT& font) {
    // GetCharWidth is not given the font, so the scope has to last for the whole loop.
    const FontScope scope(font);
    TextEngineServices& engine = Subsystem<TextEngineServices>();
    DrawingServices& drawing = Subsystem<DrawingServices>();
    float width = 0;
    // The cast to uint8_t keeps characters above 0x7F from becoming negative codes. Widths are
    // summed as fractions and rounded once, so rounding errors don't add up.
    for (char c : text)
        width +=
            drawing.GetCharWidth(static_cast<int32_t>(engine.FontCharToUnicode(static_cast<uint8_t>(c), font.font)));
    return static_cast<int32_t>(std::lround(width));
}

std::string LoadOtherText(int16_t tag, uint16_t number, int16_t first, int length) {
    // One byte more than the text can fill, so a text of full length still ends in a zero for
    // strlen.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    LoadOtherString(tag, number, first, text.data(), length + 1);
    text.resize(std::strlen(text.c_str()));
    return text;
}

// The enclosure's shape from bits 8-10 of the old flags.
uint16_t EnclosureShapeOf(uint16_t flags) {
    // Bit 11 is outside the mask though callers test bits 8-11: 0x0300 gives shape 3, but 0x0800
    // gives 0.
    return static_cast<uint16_t>((flags >> kOldEnclosureShift) & kEnclosureShapeBits);
}

} // namespace

// Reads the definition from the store, not from the caller, so it must already be saved with its
// font bytes swapped and its old enclosure bits still in place. For a text repeat this method
// clears those bits itself; for a text expression that is left to UpgradeTextExprDefsOld.
void RebuildEnclosureRecord(int16_t tag, uint16_t number, const int16_t* old) {
    namespace E = OldWord::Enclosure;
    IncidentWords n;
    n.w[E::XShift] = old[0];
    n.w[E::YShift] = old[1];
    n.w[E::XMargin] = old[2];
    n.w[E::LineWidth] = static_cast<int16_t>(std::lround(old[5] * kPercentTo256));
    int32_t width = 0;
    if (tag == OtherTag::TextExprEnclosure) {
        IncidentWords def;
        LoadOtherInci(OtherTag::TextExprDef, number, 0, def.w);
        const auto flags = static_cast<uint16_t>(def.w[OldWord::TextExprDef::Flags]);
        if (flags & kOldEnclosureBits) {
            n.w[E::Flags] = static_cast<int16_t>(EnclosureShapeOf(flags));
            // After the swap the low byte is the font and the high byte the size.
            const auto fontWord = static_cast<uint16_t>(def.w[OldWord::TextExprDef::FontAndSize]);
            const MENSORFONT font{static_cast<int16_t>(fontWord & 0xFF), static_cast<int16_t>(fontWord >> 8),
                                  static_cast<uint16_t>(def.w[OldWord::TextExprDef::Effects])};
            width = EightBitTextWidth(
                LoadOtherText(OtherTag::TextExprDef, number, kOldTextDefTextIncident, kOldTextDefTextLength), font);
        }
    } else {
        IncidentWords def;
        const bool defined = LoadOtherInci(OtherTag::TextRepeatDef, number, 0, def.w);
        const auto flags = static_cast<uint16_t>(def.w[OldWord::TextRepeatDef::Flags]);
        if (flags & kOldEnclosureBits) {
            n.w[E::Flags] = static_cast<int16_t>(EnclosureShapeOf(flags));
            def.w[OldWord::TextRepeatDef::Flags] = static_cast<int16_t>(flags & ~kOldEnclosureBits);
        }
        bool used = false;
        // Only looks: the callback returns false because it changes no assignment.
        ForEachOtherIncident(OtherTag::TextRepeatAssign, [&](const eOtherKey&, int16_t* w) {
            used = used || w[OldWord::TextRepeatAssign::Definition] == static_cast<int16_t>(number);
            return false;
        });
        // Saved before the test for use, so the old bits are gone on both ways out.
        if (defined)
            SaveOtherInci(OtherTag::TextRepeatDef, number, 0, def.w);
        if (!used) {
            n.w[E::XShift] = n.w[E::YShift] = 0;
            n.w[E::XMargin] = n.w[E::YMargin] = kUnusedEnclosureMargin;
            n.w[E::Flags] = static_cast<int16_t>(n.w[E::Flags] | kEnclosureFixedSize);
            SaveOtherInci(tag, number, 0, n.w);
            return;
        }
        const MENSORFONT font{def.w[OldWord::TextRepeatDef::Font], def.w[OldWord::TextRepeatDef::Size],
                              static_cast<uint16_t>(def.w[OldWord::TextRepeatDef::Effects])};
        width = EightBitTextWidth(LoadOtherText(OtherTag::TextRepeatText, number, 0, kRepeatTextLength), font);
    }
    // Words 3 and 4 are the ratio of height to width. If either is 0 the ratio is 1:1, which also
    // avoids a division by 0.
    const bool ratio = old[3] != 0 && old[4] != 0;
    const double g = ratio ? old[3] : 1, h = ratio ? old[4] : 1;
    // The margin is half the height that the ratio asks for. A text 100 wide with margins of 10 is
    // 120 across; at 3:4 that makes 90, so 45.
    n.w[E::YMargin] = static_cast<int16_t>(std::lround((width + 2.0 * old[2]) * g / h) / 2);
    SaveOtherInci(tag, number, 0, n.w);
}

void UpgradeTextExprDefsOld() {
    AdvanceUpgradeProgress();
    for (uint16_t number : OtherCmpersOf(OtherTag::TextExprDef)) {
        IncidentWords def;
        LoadOtherInci(OtherTag::TextExprDef, number, 0, def.w);
        def.w[OldWord::TextExprDef::FontAndSize] = SwappedWordBytes(def.w[OldWord::TextExprDef::FontAndSize]);
        IncidentWords enclosure;
        if ((static_cast<uint16_t>(def.w[OldWord::TextExprDef::Flags]) & kOldEnclosureBits) &&
            LoadOtherInci(OtherTag::TextExprEnclosure, number, 0, enclosure.w)) {
            // This save must come before the rebuild, which loads the definition again and needs
            // the swapped font word and the old flags.
            SaveOtherInci(OtherTag::TextExprDef, number, 0, def.w);
            RebuildEnclosureRecord(OtherTag::TextExprEnclosure, number, enclosure.w);
            // The enclosed flag 0x0800 is itself one of the old enclosure bits, so they are
            // cleared first and it is set after: 0x0300 becomes 0x0800. A definition without an
            // enclosure record keeps its flags.
            def.w[OldWord::TextExprDef::Flags] =
                static_cast<int16_t>((def.w[OldWord::TextExprDef::Flags] & ~kOldEnclosureBits) | kTextDefEnclosed);
        }
        SaveOtherInci(OtherTag::TextExprDef, number, 0, def.w);
    }
}

void RecomputeTextRepeatPositions() {
    AdvanceUpgradeProgress();
    OtherTagCursor enclosures(OtherTag::TextRepeatEnclosure);
    while (enclosures.Next()) {
        IncidentWords old;
        if (enclosures.Load(old.w))
            RebuildEnclosureRecord(OtherTag::TextRepeatEnclosure, static_cast<uint16_t>(enclosures.key.cmper), old.w);
    }
}

void ConvertNoteExpressionFlags() {
    AdvanceUpgradeProgress();
    // The old flags: bits kept as they are, and the four placement bits of which the highest set one gives the new
    // placement in bits 4-7.
    namespace X = OldWord::OldNoteExpression;
    constexpr uint16_t kKeptBits = 0x8000 | 0x0800 | 0x0100;
    // Ordered from the highest bit down, since the loop stops at the first match. Old flags 0x8130
    // keep 0x8100 and take placement 14 from bit 0x0020, giving 0x81E0; with none of the four set
    // the placement is 0.
    constexpr struct {
        uint16_t bit, placement;
    } kPlacements[] = {{0x0080, 1}, {0x0040, 2}, {0x0020, 14}, {0x0010, 15}};
    ForEachDetailIncident(DetailTag::NoteExpression, [&](const eDetailKey&, int16_t* w) {
        const auto old = static_cast<uint16_t>(w[X::Flags]);
        auto flags = static_cast<uint16_t>(old & kKeptBits);
        for (const auto& p : kPlacements)
            if (old & p.bit) {
                flags = static_cast<uint16_t>(flags | (p.placement << 4));
                break;
            }
        w[X::Word3] = 0;
        w[X::Flags] = static_cast<int16_t>(flags);
        return true;
    });
}

void ResaveShapes() {
    AdvanceUpgradeProgress();
    for (uint16_t number = 0; Shape::GetNextNumber(number);) {
        Shape shape;
        if (shape.Load(number) && shape.UpgradeInstructionRevisions())
            shape.Save(number);
    }
}

namespace {

// A list number of the header: 0 when the list is missing, a copy under a free number when an earlier header named
// it; whether it changed.
bool CheckShapeList(int16_t tag, int16_t& list, std::set<uint16_t>& named) {
    const auto number = static_cast<uint16_t>(list);
    if (number == 0)
        return false;
    if (CountOtherIncis(tag, number) == 0) {
        list = 0;
        return true;
    }
    // The first header to name a list keeps it; only later ones need a copy. If shapes 3 and 8
    // both name list 5, shape 8 gets the copy.
    if (named.insert(number).second)
        return false;
    const uint16_t copy = GetFreeOtherCmper(tag, 1, kLastShapeListNumber, false);
    // With no free number or a failed copy the header keeps the shared number and counts as
    // unchanged.
    if (copy == 0 || !CopyOtherCmper(tag, number, copy))
        return false;
    named.insert(copy);
    list = static_cast<int16_t>(copy);
    return true;
}

} // namespace

void CheckShapeIds() {
    AdvanceUpgradeProgress();
    // Two sets, because instruction and data lists are numbered separately and the same number in
    // both is no clash.
    std::set<uint16_t> instructions, operands;
    for (uint16_t number : OtherCmpersOf(OtherTag::Shape)) {
        ShapeHeader header;
        if (!LoadOtherInci(OtherTag::Shape, number, 0, &header))
            continue;
        // Both results are taken before the test; inside the condition, a change to the first list
        // would skip the check of the second.
        const bool a = CheckShapeList(OtherTag::ShapeInstructions, header.instructionList, instructions);
        const bool b = CheckShapeList(OtherTag::ShapeData, header.operandList, operands);
        if (a || b)
            SaveOtherInci(OtherTag::Shape, number, 0, &header);
    }
}
