/*
 * Keeps references to shapes and fonts in step across the document when their numbers change.
 * Private walkers do the loading and saving, over the arrowhead ends and font instructions inside
 * shapes and over the shape-expression definitions, and the public functions hand them a callback
 * that tests or edits one reference. A table joins these passes with those of other record kinds,
 * so that one call renumbers, tests, shifts or clears a shape number in every kind the table
 * lists. Those calls change references, not the numbers the shapes are stored under; SwapShapes
 * and DeleteShapeAndCloseGap do both.
 */
#include "Mensor/Graf/Dyna/ShapeNumbers.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Fonts/FontReferences.h"
#include "Mensor/File/Records/ArticDefMaintenance.h"
#include "Mensor/File/Records/ExecShapes.h"
#include "Mensor/File/Records/Shape.h"
#include "Mensor/File/Records/SmartLineStyle.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Chords/FretManagement.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MultimeasureRest.h"
#include "Mensor/Graf/Drvr/Notation/StemDrawing.h"
#include "Mensor/Graf/Dyna/ShapeExpression.h"
#include "Mensor/Nutx/TextEncoding.h"
#include "Mensor/Util/DefaultFonts.h"
#include "Platform/Win32/GlobalResets.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <type_traits>

namespace {

// The kind of an arrowhead end that names a shape.
constexpr int32_t kArrowheadShapeKind = 2;
// Operand 0 packs the kinds of both ends, the start in the low half and the end in the high half;
// operands 1 and 2 carry the number that belongs to each.
constexpr int kArrowheadKindsOperand = 0;
constexpr int kArrowheadStartOperand = 1;
constexpr int kArrowheadEndOperand = 2;
constexpr int kFontOperand = 0, kFontSizeOperand = 1, kFontEfxOperand = 2;

// The cast to 16 bits carries the sign, so 0x00020001 gives 1 and 0x0000FFFF gives -1.
int32_t LowHalf(int32_t v) {
    return static_cast<int16_t>(v & 0xFFFF);
}
// Replaces the low 16 bits and keeps the high ones: 0x00050003 with low 7 becomes 0x00050007. The
// work is done unsigned so that a negative low cannot spill its sign bits into the upper half.
int32_t WithLowHalf(int32_t v, int32_t low) {
    return static_cast<int32_t>((static_cast<uint32_t>(v) & 0xFFFF0000u) | (static_cast<uint32_t>(low) & 0xFFFFu));
}

// Sets the integer and the float form together, so neither is left holding the former number.
void SetIntOperand(PATHDATA& op, int32_t value) {
    op.l = value;
    op.f = static_cast<float>(value);
    op.floatData = 0;
}

// Every shape from 1 to the first free number (a number without a header is empty and left alone); a shape in
// which the visit changed something is saved. The visit answers whether the walk may stop.
bool ForEveryShape(const std::function<bool(Shape&, bool& changed)>& visit) {
    const uint16_t last = static_cast<uint16_t>(GetFreeOtherCmper(OtherTag::Shape, 1, kLastShapeNumber, true));
    // The counter has 16 bits, so the test for 0 ends the loop if it ever wraps after 65535; with
    // n <= last alone, a last of 65535 would never end.
    for (uint16_t n = 1; n != 0 && n <= last; ++n) {
        ShapeHeader header;
        if (!Shape::LoadHeader(n, header))
            continue;
        Shape shape;
        if (!shape.LoadFromHeader(n, header))
            continue;
        bool changed = false;
        // The stop answer is kept until after the save, so a visit that both changes a shape and
        // ends the walk does not lose its change.
        const bool stop = visit(shape, changed);
        if (changed)
            shape.Save(n);
        if (stop)
            return true;
    }
    return false;
}

// Each instruction of the opcode with its operands.
void ForEachInstruction(Shape& shape, int16_t op, const std::function<void(PATHDATA*)>& visit) {
    const int count = shape.GetInstructionCount();
    for (int i = 0; i < count; ++i) {
        // The index is that of the instruction, and GetOperands takes the same one. The visitor
        // gets a pointer into the loaded shape, so its edits reach the document only when
        // ForEveryShape saves that shape.
        const PATHINST* inst = shape.GetInstruction(i);
        if (!inst || inst->tag != op)
            continue;
        if (PATHDATA* data = shape.GetOperands(i))
            visit(data);
    }
}

// The arrowhead ends that name shapes: the operand of each and whether to change it.
bool VisitArrowheads(const std::function<bool(int32_t number, int32_t& replaced)>& test, bool save, bool stopAtFirst) {
    bool any = false;
    ForEveryShape([&](Shape& shape, bool& changed) {
        ForEachInstruction(shape, ShapeOp::Arrowheads, [&](PATHDATA* data) {
            const int32_t kinds = data[kArrowheadKindsOperand].l;
            // With kinds 0x00020001 the start has kind 1 and is passed over, while the end has
            // kind 2, so only operand 2 is taken as a shape number.
            const int32_t endKinds[2] = {LowHalf(kinds), LowHalf(kinds >> 16)};
            const int operands[2] = {kArrowheadStartOperand, kArrowheadEndOperand};
            for (int end = 0; end < 2; ++end) {
                if (endKinds[end] != kArrowheadShapeKind)
                    continue;
                PATHDATA& op = data[operands[end]];
                // Starts out as the present number, so a test that answers true without setting it
                // counts as a find but writes nothing.
                int32_t replaced = LowHalf(op.l);
                if (!test(LowHalf(op.l), replaced))
                    continue;
                any = true;
                if (save && replaced != LowHalf(op.l)) {
                    // Only the low half is replaced; whatever the operand has in its high half
                    // stays.
                    SetIntOperand(op, WithLowHalf(op.l, replaced));
                    changed = true;
                }
            }
        });
        // The stop takes effect between shapes: the remaining arrowheads of the shape with the
        // first match are still visited.
        return any && stopAtFirst;
    });
    return any;
}

// Each "sf" triple of every shape as a font description; a changed one is written back.
bool VisitShapeFonts(const std::function<bool(MENSORFONT& font, bool& changed)>& visit, bool stopAtFirst) {
    bool counted = false;
    ForEveryShape([&](Shape& shape, bool& shapeChanged) {
        ForEachInstruction(shape, ShapeOp::Font, [&](PATHDATA* data) {
            MENSORFONT font{static_cast<int16_t>(data[kFontOperand].l), static_cast<int16_t>(data[kFontSizeOperand].l),
                            static_cast<uint16_t>(data[kFontEfxOperand].l)};
            bool changed = false;
            // The visit stands left of the || so that it runs for each font, also once one has
            // counted.
            counted = visit(font, changed) || counted;
            if (!changed)
                return;
            SetIntOperand(data[kFontOperand], font.font);
            SetIntOperand(data[kFontSizeOperand], font.size);
            SetIntOperand(data[kFontEfxOperand], font.efx);
            shapeChanged = true;
        });
        return counted && stopAtFirst;
    });
    return counted;
}

bool WalkShapeFonts(const FontVisit& visit, bool stopAtFirst) {
    return VisitShapeFonts(visit, stopAtFirst);
}

// Registers the walk and the font test under the shape tag in the start-up round, which lets the
// font code reach fonts inside shapes through the registered functions.
const GlobalReset shapeFontWalkRegistered(
    [] {
        RegisterFontWalk(OtherTag::Shape, WalkShapeFonts);
        RegisterShapeFontTest(IsFontFreeInShapes);
    },
    ResetRound::StartUp);

// Every shape-expression definition, read over the defaults; a changed one is saved as 34 bytes.
bool VisitShapeExprDefs(const std::function<bool(ShapeExprDef&)>& visit, bool save, bool stopAtFirst) {
    bool any = false;
    for (int16_t n = 0; ShapeExprDef::GetNextId(n);) {
        ShapeExprDef definition;
        // Set before the load because Load reads over what the object already holds; a constructed
        // definition starts with a category word that also has the "uses" bits.
        definition.category = kShapeExprLoadedCategory;
        definition.ShapeExprDef::Load(n);
        if (!visit(definition))
            continue;
        // A true answer from the visitor means a match, and with save it also means the definition
        // was edited. Use tests pass save as false, so a match is not written back.
        any = true;
        if (save)
            SaveOtherMultiInci(OtherTag::ShapeExprDef, static_cast<uint16_t>(n), 0, definition.RecordBytes(),
                               kShapeExprDefBytes);
        if (stopAtFirst)
            break;
    }
    return any;
}

// The records that name shapes by number, each with its renumber, use test, shift and clear (a kind whose
// shift or clear answers nothing adds no change to the answer).
template <auto F> bool OnPair(int16_t a, int16_t b) {
    // The discarded branch of if constexpr is not instantiated, so a function that returns nothing
    // never meets the return of its result. This gives functions with different return types the
    // one signature the table needs.
    if constexpr (std::is_void_v<decltype(F(a, b))>) {
        F(a, b);
        return false;
    } else {
        return F(a, b);
    }
}
template <auto F> bool OnOne(int16_t a) {
    if constexpr (std::is_void_v<decltype(F(a))>) {
        F(a);
        return false;
    } else {
        return F(a);
    }
}

// The operations one kind of record offers for the shape numbers it holds. Only clear may be null;
// the others are called without a test.
struct ShapeNumberUser {
    bool (*change)(int16_t from, int16_t to);
    bool (*used)(int16_t n);
    bool (*shift)(int16_t from, int16_t delta);
    bool (*clear)(int16_t n);
};

// A new kind of record that names shapes needs a row here, or renumbering and shifting will leave
// its old numbers behind and IsShapeUsed will not see its references. Arrowheads have no clear
// function.
constexpr ShapeNumberUser kShapeNumberUsers[] = {
    {OnPair<ReplaceArticShape>, OnOne<ArticDefsUseShape>, OnPair<ShiftArticShapes>, OnOne<ClearArticShape>},
    {OnPair<ReplaceBarShape>, OnOne<IsBarShapeUsed>, OnPair<ShiftBarShapes>, OnOne<ClearBarShape>},
    {OnPair<ReplaceShapeRefsInLineStyles>, OnOne<IsShapeUsedByLineStyles>, OnPair<ShiftShapeRefsInLineStyles>,
     OnOne<ClearShapeRefsInLineStyles>},
    {OnPair<ReplaceShapeRefsInExecShapes>, OnOne<IsShapeUsedByExecShapes>, OnPair<ShiftShapeRefsInExecShapes>,
     OnOne<ClearShapeRefsInExecShapes>},
    {OnPair<RenumberShapeInExprDefs>, OnOne<IsShapeUsedByExprDefs>, OnPair<ShiftShapesInExprDefs>,
     OnOne<ClearShapeInExprDefs>},
    {OnPair<RenumberArrowheadShape>, OnOne<IsShapeUsedAsArrowhead>, OnPair<ShiftArrowheadShapes>, nullptr},
    {OnPair<ReplaceFretStyleShape>, OnOne<IsShapeUsedByFretStyles>, OnPair<ShiftFretStyleShapes>,
     OnOne<ClearFretStyleShape>},
    {OnPair<ShapeRenumbered>, OnOne<IsShapeUsedByMultimeasureRests>, OnPair<ShapesShifted>, OnOne<ShapeDeleted>},
    {OnPair<ReplaceStemShape>, OnOne<IsStemShapeUsed>, OnPair<ShiftStemShapes>, OnOne<ClearStemShape>},
};

// Every user is asked, also after one that changed something; whether any did.
template <class Ask> bool ForEveryShapeUser(Ask ask) {
    bool any = false;
    // The call stands left of the ||; with any first, a single change would short-circuit the
    // calls for all later users.
    for (const ShapeNumberUser& user : kShapeNumberUsers)
        any = ask(user) || any;
    return any;
}

} // namespace

bool RenumberArrowheadShape(int16_t from, int16_t to) {
    return VisitArrowheads(
        [&](int32_t number, int32_t& replaced) {
            if (number != from)
                return false;
            replaced = to;
            return true;
        },
        true, false);
}

// Moves each reference from the given number upwards by delta. With from 5 and delta -1, a
// reference to 4 stays, 5 becomes 4 and 9 becomes 8.
bool ShiftArrowheadShapes(int16_t from, int16_t delta) {
    return VisitArrowheads(
        [&](int32_t number, int32_t& replaced) {
            // LowHalf returns signed values, so both sides are compared unsigned; a stored 0x8001
            // counts as 32769 and not as a number below from.
            if (static_cast<uint16_t>(number) < static_cast<uint16_t>(from))
                return false;
            replaced = static_cast<int16_t>(number + delta);
            return true;
        },
        true, false);
}

bool IsShapeUsedAsArrowhead(int16_t n) {
    // Leaves the replacement alone and passes save as false, so asking never alters a shape.
    return VisitArrowheads([&](int32_t number, int32_t&) { return number == n; }, false, true);
}

bool IsShapeFreeOfArrowheadUse(int16_t n) {
    return !IsShapeUsedAsArrowhead(n);
}

bool RenumberShapeFont(int16_t from, int16_t to) {
    bool any = false;
    VisitShapeFonts(
        [&](MENSORFONT& font, bool& changed) {
            if (font.font != from)
                return false;
            font.font = to;
            // Both flags are needed: changed makes the walker write this triple back, and any is
            // the answer for the whole document.
            changed = any = true;
            return true;
        },
        false);
    return any;
}

bool IsFontUsedInShapes(int16_t font) {
    return VisitShapeFonts([&](MENSORFONT& f, bool&) { return f.font == font; }, true);
}

bool IsFontFreeInShapes(int16_t font) {
    return !IsFontUsedInShapes(font);
}

// Adds to the set passed in and clears nothing, so marks from other passes stay. The visitor
// leaves changed false, so no shape is saved.
void MarkShapeFontsUsed(BitVector& used) {
    VisitShapeFonts(
        [&](MENSORFONT& font, bool&) {
            used.SetBit(font.font, true, false);
            return true;
        },
        false);
}

bool ShiftShapeFonts(int16_t from, int16_t delta) {
    bool any = false;
    VisitShapeFonts(
        [&](MENSORFONT& font, bool& changed) {
            if (font.font < from)
                return false;
            font.font = static_cast<int16_t>(font.font + delta);
            changed = any = true;
            return true;
        },
        false);
    return any;
}

bool ReplaceShapeFonts(const MENSORFONT& find, const MENSORFONT& replace, const MENSORFONT& matchMask,
                       const MENSORFONT& setMask) {
    bool any = false;
    VisitShapeFonts(
        [&](MENSORFONT& font, bool& changed) {
            // The one answer serves as match and as change, so a font that does not match is
            // neither written back nor counted.
            changed = font.ReplaceIfMatches(find, replace, matchMask, setMask);
            any = any || changed;
            return changed;
        },
        false);
    return any;
}

bool ScaleShapeFonts(const MENSORFONT& find, const MENSORFONT& replace, const MENSORFONT& matchMask,
                     const MENSORFONT& setMask, int num, int den) {
    bool any = false;
    VisitShapeFonts(
        [&](MENSORFONT& font, bool& changed) {
            changed = font.ReplaceIfMatchesScaled(find, replace, matchMask, setMask, num, den);
            any = any || changed;
            return changed;
        },
        false);
    return any;
}

bool RenumberShapeInExprDefs(int16_t from, int16_t to) {
    // Without this test each definition naming the shape would be saved again unchanged and
    // reported as a change.
    if (from == to)
        return false;
    return VisitShapeExprDefs(
        [&](ShapeExprDef& d) {
            if (d.shapedef != from)
                return false;
            d.shapedef = to;
            return true;
        },
        true, false);
}

bool IsShapeUsedByExprDefs(int16_t n) {
    return VisitShapeExprDefs([&](ShapeExprDef& d) { return d.shapedef == n; }, false, true);
}

bool ShiftShapesInExprDefs(int16_t from, int16_t delta) {
    // A shift by 0 would likewise save each definition at or above from and answer true although
    // no number moved.
    if (delta == 0)
        return false;
    return VisitShapeExprDefs(
        [&](ShapeExprDef& d) {
            if (d.shapedef < from)
                return false;
            d.shapedef = static_cast<int16_t>(d.shapedef + delta);
            return true;
        },
        true, false);
}

bool ClearShapeInExprDefs(int16_t n) {
    // 0 is what a cleared definition holds, so clearing 0 would match the definitions already
    // cleared and report them as changed.
    if (n == 0)
        return false;
    return VisitShapeExprDefs(
        [&](ShapeExprDef& d) {
            if (d.shapedef != n)
                return false;
            d.shapedef = 0;
            return true;
        },
        true, false);
}

// Redirects the references only; the shape stored under from stays there until the caller moves
// it.
bool ChangeShapeNumber(int16_t from, int16_t to) {
    return ForEveryShapeUser([=](const ShapeNumberUser& user) { return user.change(from, to); });
}

bool IsShapeUsed(int16_t n) {
    // Unlike the changing operations, this may stop at the first user that answers true, since one
    // reference settles the question.
    return std::any_of(std::begin(kShapeNumberUsers), std::end(kShapeNumberUsers),
                       [n](const ShapeNumberUser& user) { return user.used(n); });
}

bool ShiftShapeNumbers(int16_t from, int16_t delta) {
    return ForEveryShapeUser([=](const ShapeNumberUser& user) { return user.shift(from, delta); });
}

bool ClearShapeNumber(int16_t n) {
    // A user without a clear function is passed over and adds nothing to the answer.
    return ForEveryShapeUser([n](const ShapeNumberUser& user) { return user.clear && user.clear(n); });
}

// Walks the instructions in order, because a font instruction governs the characters after it
// until the next one. Nothing records that a shape has been re-encoded, so a second call maps the
// already mapped bytes again.
bool RemapShapeCharacters(int16_t n) {
    constexpr int kDrawCharOperand = 0, kCharLineOperand = 4;
    ShapeHeader header;
    Shape shape;
    if (!Shape::LoadHeader(static_cast<uint16_t>(n), header) || !shape.LoadFromHeader(static_cast<uint16_t>(n), header))
        return false;
    int16_t font = ProgramFonts().SerifFontNumber;
    bool changed = false;
    const int count = shape.GetInstructionCount();
    for (int i = 0; i < count; ++i) {
        const PATHINST* inst = shape.GetInstruction(i);
        PATHDATA* data = inst ? shape.GetOperands(i) : nullptr;
        if (!data)
            continue;
        if (inst->tag == ShapeOp::Font && inst->numData > kFontOperand) {
            font = static_cast<int16_t>(static_cast<uint16_t>(data[kFontOperand].l));
            continue;
        }
        // The character is operand 0 of one kind and operand 4 of the other, so a CharLine with 4
        // operands, indexes 0 to 3, is skipped below; -1 marks instructions without a character.
        const int operand = inst->tag == ShapeOp::DrawChar   ? kDrawCharOperand
                            : inst->tag == ShapeOp::CharLine ? kCharLineOperand
                                                             : -1;
        // An instruction shorter than its kind has no character to re-encode.
        if (operand < 0 || inst->numData <= operand)
            continue;
        const auto character = static_cast<uint8_t>(data[operand].l & 0xFF);
        const uint8_t remapped = RemapFontCharacter(character, font);
        if (remapped == character)
            continue;
        SetIntOperand(data[operand], remapped);
        changed = true;
    }
    if (changed)
        shape.Save(static_cast<uint16_t>(n));
    return changed;
}

void RemapAllShapeCharacters() {
    // The walk starts from 0, before the first shape number, and each shape begins again with the
    // serif font rather than the last font of the shape before it.
    for (uint16_t n = 0; Shape::GetNextNumber(n);)
        RemapShapeCharacters(static_cast<int16_t>(n));
}

void SwapShapes(int16_t a, int16_t b) {
    if (a == b)
        return;
    ShapeHeader headerA;
    ShapeHeader headerB;
    // Both headers are read before either is written, since the first save overwrites or deletes
    // what is stored under b. A missing shape is swapped too: the other number ends up without a
    // header.
    const bool hasA = Shape::LoadHeader(static_cast<uint16_t>(a), headerA);
    const bool hasB = Shape::LoadHeader(static_cast<uint16_t>(b), headerB);
    if (hasA)
        Shape::SaveHeader(static_cast<uint16_t>(b), headerA);
    else
        Shape::DeleteHeader(static_cast<uint16_t>(b));
    if (hasB)
        Shape::SaveHeader(static_cast<uint16_t>(a), headerB);
    else
        Shape::DeleteHeader(static_cast<uint16_t>(a));
    // The references need a third number to pass through. With a 3, b 7 and free 12, 7 becomes 12,
    // 3 becomes 7, then 12 becomes 3. Changing 3 to 7 directly would mix both groups, and they
    // could not be told apart again.
    const auto free = static_cast<int16_t>(Shape::GetFreeNumber());
    ChangeShapeNumber(b, free);
    ChangeShapeNumber(a, b);
    ChangeShapeNumber(free, a);
}

void DeleteShapeAndCloseGap(int16_t n) {
    // Shifts the references above n while the shapes still have their old numbers. References to n
    // itself are not touched and afterwards name the shape that was n + 1, so a caller that does
    // not want this clears them first.
    ShiftShapeNumbers(static_cast<int16_t>(n + 1), -1);
    Shape::Delete(static_cast<uint16_t>(n));
    // Goes upwards so that each shape moves into a number just vacated: after 4 is deleted, 5
    // moves to 4, then 6 to 5. Going downwards would write over shapes not yet moved.
    for (int m = n + 1; m <= kLastShapeNumber && Shape::Exists(static_cast<uint16_t>(m)); ++m)
        Shape::MoveNumber(static_cast<uint16_t>(m), static_cast<uint16_t>(m - 1));
}
