/*
 * Turns stored shape records into a list of instructions with a parallel list of operands, edits
 * both, and writes them back. Each instruction finds its operands through dataOff and numData, and
 * the code relies on the operands lying in instruction order without gaps. The builders go through
 * AddInstruction to InsertInstruction, which makes room in both lists and renumbers the offsets,
 * and then fill in the operands. Every operand has an int and a float form made together by
 * MakeOperand, and floatData tells which form the coordinates use. Records hold the int form only,
 * so a loaded shape starts in int form.
 */
#include "Mensor/File/Records/Shape.h"

#include "Mensor/File/Records/ShapeRenderServices.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace {

// Three 32-bit values to an incident: instruction words, or operands.
constexpr int kValuesPerIncident = 3;
using Triple = int32_t[kValuesPerIncident];
// An incident is 12 bytes here; the record calls take no size, so the array must match the record
// exactly.
static_assert(sizeof(Triple) == kOtherInciWords * sizeof(int16_t));

// An instruction word: bits 0-15 the opcode, 16-23 the operand count, 24-30 the revision (bit 31 not read).
constexpr uint32_t kWordTagMask = 0xFFFF;
// A start instruction, for example, has 11 in bits 16-23 for its eleven operands.
constexpr int kWordCountShift = 16;
constexpr uint32_t kWordCountMask = 0xFF;
constexpr int kWordRevisionShift = 24;
constexpr uint32_t kWordRevisionMask = 0x7F;

// An operand's place is an int16 and so is an instruction's index: a list beyond them cannot be held.
constexpr int kMaxOperands = std::numeric_limits<int16_t>::max();
// Load tests this limit before each append, and InsertInstruction refuses to grow a list that has
// reached it.
constexpr int kMaxInstructions = std::numeric_limits<int16_t>::max();

// Equal as floats within 2^-23, the doubles first rounded to float.
constexpr float kTolerance = 1.1920929e-7f;
// The tolerance is absolute. Floats from 2.0 up lie at least 2^-22 apart, so among those only
// identical values pass.
bool Near(double a, double b) {
    return std::fabs(static_cast<float>(a) - static_cast<float>(b)) <= kTolerance;
}
bool Near(const Shape::RunPoint& a, const Shape::RunPoint& b) {
    return Near(a.x, b.x) && Near(a.y, b.y);
}

// An angle code of radian form standing for no rotation.
constexpr int32_t kRadianFormNone = 0x20000000;

// Appends the values three to an incident (the last incident padded with 0); false when a write was refused.
bool AppendTriples(int16_t tag, uint16_t list, const SCVLIST<int32_t>& values) {
    // Seven values become three incidents holding 3, 3 and 1 of them, the last with two zeros. The
    // padding does no harm on loading: zero words end the instruction list, and operands are
    // counted by the instructions.
    for (int at = 0; at < values.GetSize(); at += kValuesPerIncident) {
        Triple triple = {};
        for (int k = 0; k < kValuesPerIncident && at + k < values.GetSize(); ++k)
            triple[k] = values[at + k];
        if (AppendOtherInci(tag, list, triple) < 0)
            return false;
    }
    return true;
}

// The list number of a header field, taking the first free number of the tag when it has none; 0 when none is
// left.
uint16_t ListNumberFor(int16_t tag, int16_t& stored) {
    // The number found is written into the caller's header field, so the header saved afterwards
    // names the list.
    if (stored == 0)
        stored = static_cast<int16_t>(GetFreeOtherCmper(tag, 1, kLastShapeListNumber, true));
    return static_cast<uint16_t>(stored);
}

bool IsStart(int16_t tag) {
    return tag == ShapeOp::StartObject || tag == ShapeOp::StartGroup;
}

// Which operands of an instruction hold coordinates.
bool IsCoordinate(int16_t op, int operand) {
    // SetFloatData converts just the operands accepted here. Fonts, characters and rotations must
    // keep their int form, because their values are codes and not lengths.
    switch (op) {
    case ShapeOp::StartObject:
    case ShapeOp::StartGroup:
        return operand != kStartRotationOperand;
    case ShapeOp::RelMove:
    case ShapeOp::RelLine:
    case ShapeOp::RelCurve:
    case ShapeOp::Slur:
    case ShapeOp::Tie:
    case ShapeOp::Ellipse:
    case ShapeOp::Rectangle:
    case ShapeOp::Graphic:
    case ShapeOp::LineWidth:
    case ShapeOp::Dash:
    case ShapeOp::Gray:
        return true;
    // Operands 0 to 2 are the two offsets and the third value; the ones after them stay ints.
    case ShapeOp::CharLine:
        return operand <= 2;
    default:
        return false;
    }
}

char Letter(int code) {
    return code >= 0x20 && code < 0x7F ? static_cast<char>(code) : '?';
}

} // namespace

Shape::Shape() = default;

// A float truncated toward zero, held within the int range (the empty box's sentinels lie at its ends).
int32_t Shape::TruncatedOperand(double value) {
    // Both ends of the int range are exact as doubles, so clamping comes before the cast, which
    // would be undefined for a value out of range. Thus -2.7 gives -2 and 3e9 gives 2147483647.
    constexpr double kLow = std::numeric_limits<int32_t>::min(), kHigh = std::numeric_limits<int32_t>::max();
    if (std::isnan(value))
        return 0;
    return static_cast<int32_t>(std::trunc(std::fmin(std::fmax(value, kLow), kHigh)));
}

// Sets both forms from one value, so that either can be read later. The form asked for leads and
// the other is derived from it.
PATHDATA Shape::MakeOperand(double value, bool asFloat) {
    PATHDATA d;
    if (asFloat) {
        d.f = static_cast<float>(value);
        // Derived from the rounded float, not from the argument. The largest int becomes
        // 2147483648 as a float, and the clamp brings the int form back to 2147483647.
        d.l = TruncatedOperand(d.f);
        d.floatData = 1;
    } else {
        d.l = TruncatedOperand(value);
        // Made from the truncated int, so an int operand never has a fraction in its float form:
        // 2.75 gives 2 in both.
        d.f = static_cast<float>(d.l);
        d.floatData = 0;
    }
    return d;
}

bool Shape::Load(uint16_t number) {
    ShapeHeader header;
    if (!LoadHeader(number, header)) {
        *this = Shape();
        return false;
    }
    return LoadFromHeader(number, header);
}

// Reads in two passes: the instruction words first, adding up their operand counts, then as many
// operands as that total asks for. The old contents are dropped before anything is read, so a
// failed load cannot leave a mixture.
bool Shape::LoadFromHeader(uint16_t /*number*/, const ShapeHeader& header) {
    *this = Shape();
    if (header.instructionList == 0)
        return false;
    kind = header.kind;
    const auto list = static_cast<uint16_t>(header.instructionList);
    const int incidents = CountOtherIncis(OtherTag::ShapeInstructions, list);
    int operandCount = 0;
    bool ended = false;
    for (int k = 0; k < incidents && !ended; ++k) {
        Triple words;
        // An incident that cannot be read ends the list, and the instructions gathered so far are
        // kept.
        if (!LoadOtherInci(OtherTag::ShapeInstructions, list, static_cast<int16_t>(k), words))
            break;
        for (int32_t stored : words) {
            const auto word = static_cast<uint32_t>(stored);
            const auto tag = static_cast<int16_t>(word & kWordTagMask);
            // A word of opcode 0 ends the list whatever its other bits: in memory it would end the shape there.
            if (tag == ShapeOp::End) {
                ended = true;
                break;
            }
            // Skipped words do not advance operandCount, so the operands of the next instruction
            // follow those of the last one kept.
            if (tag == ShapeOp::Unused)
                continue;
            PATHINST inst;
            inst.tag = tag;
            inst.numData = static_cast<uint8_t>((word >> kWordCountShift) & kWordCountMask);
            inst.revNum = static_cast<uint8_t>((word >> kWordRevisionShift) & kWordRevisionMask);
            // Offsets are not stored but rebuilt as a running sum: instructions with 11, 2 and 6
            // operands get offsets 0, 11 and 13.
            inst.dataOff = static_cast<int16_t>(operandCount);
            inst.flag = 0;
            // A damaged list whose operands or instructions cannot be placed loads as no shape.
            if (operandCount + inst.numData > kMaxOperands || instructions.GetSize() >= kMaxInstructions ||
                instructions.Append(inst) < 0) {
                *this = Shape();
                return false;
            }
            operandCount += inst.numData;
        }
    }
    if (instructions.GetSize() == 0) {
        *this = Shape();
        return false;
    }
    // The terminator is appended here because the loop stops before storing one. Its offset is the
    // total operand count, one past the last operand.
    PATHINST terminator;
    terminator.dataOff = static_cast<int16_t>(operandCount);
    if (instructions.Append(terminator) < 0 || !operands.SetSize(operandCount)) {
        *this = Shape();
        return false;
    }
    floatData = false;
    const auto operandList = static_cast<uint16_t>(header.operandList);
    // Operand n sits in incident n / 3, slot n % 3. With 13 operands, the fifth incident supplies
    // just operand 12. A shape whose header names no operand list gets zeros.
    for (int n = 0; n < operandCount; n += kValuesPerIncident) {
        Triple values = {};
        if (operandList != 0)
            LoadOtherInci(OtherTag::ShapeData, operandList, static_cast<int16_t>(n / kValuesPerIncident), values);
        for (int k = 0; k < kValuesPerIncident && n + k < operandCount; ++k)
            operands[n + k] = MakeOperand(values[k], false);
    }
    return true;
}

// Replaces the lists of an existing shape or creates a shape under a free number. The header goes
// last, when both lists have been written.
uint16_t Shape::Save(uint16_t number) {
    ShapeHeader header;
    if (number != 0) {
        LoadHeader(number, header);
        // The old incidents must go first because AppendTriples only adds at the end; new words
        // would otherwise follow the old ones. The header keeps its list numbers, so the same
        // numbers are used again.
        if (header.instructionList != 0)
            DeleteOtherRecords(OtherTag::ShapeInstructions, static_cast<uint16_t>(header.instructionList));
        if (header.operandList != 0)
            DeleteOtherRecords(OtherTag::ShapeData, static_cast<uint16_t>(header.operandList));
    } else if ((number = GetFreeNumber()) == 0) {
        return 0;
    }
    header.kind = static_cast<int16_t>(kind);
    const int count = std::min(GetInstructionCount(), kMaxInstructions);
    // A shape without instructions is stored as a header alone, and LoadFromHeader answers false
    // for it.
    if (count == 0) {
        header.instructionList = 0;
        return SaveHeader(number, header) ? number : 0;
    }

    SCVLIST<int32_t> words, values;
    int operandTotal = 0;
    for (int j = 0; j < count; ++j) {
        const PATHINST& inst = instructions[j];
        // The opcode passes through uint16_t so that a negative tag cannot spread its sign bits
        // over the count and revision. The word carries the current revision whatever revNum says.
        const uint32_t word = static_cast<uint16_t>(inst.tag) | (uint32_t{inst.numData} << kWordCountShift) |
                              (uint32_t{kShapeRevision} << kWordRevisionShift);
        words.Append(static_cast<int32_t>(word));
        operandTotal += inst.numData;
    }
    // The zero word is the end mark the loader stops at. Three instructions make four words, hence
    // two incidents.
    words.Append(0);
    // Operands are written by position, not through dataOff, which is right only while they lie in
    // instruction order. A float operand is stored truncated, 2.75 as 2, and a missing one as 0.
    for (int n = 0; n < operandTotal; ++n)
        values.Append(operands.Holds(n) ? operands[n].l : 0);
    // A rotation of radian form standing for none is stored as none.
    for (int j = 0; j < count; ++j) {
        const PATHINST& inst = instructions[j];
        const int rotation = inst.dataOff + kStartRotationOperand;
        if (IsStart(inst.tag) && inst.numData > kStartRotationOperand && values.Holds(rotation) &&
            values[rotation] == kRadianFormNone)
            values[rotation] = 0;
    }
    // Append results are not tested one by one above; a list that failed to grow shows here as a
    // wrong size, before any new record is written.
    if (words.GetSize() != count + 1 || values.GetSize() != operandTotal)
        return 0;

    const uint16_t instructionList = ListNumberFor(OtherTag::ShapeInstructions, header.instructionList);
    if (instructionList == 0 || !AppendTriples(OtherTag::ShapeInstructions, instructionList, words))
        return 0;
    if (operandTotal == 0) {
        header.operandList = 0;
    } else {
        const uint16_t operandList = ListNumberFor(OtherTag::ShapeData, header.operandList);
        if (operandList == 0 || !AppendTriples(OtherTag::ShapeData, operandList, values))
            return 0;
    }
    return SaveHeader(number, header) ? number : 0;
}

// Compares run state as well as content, so measuring one of two equal shapes can make them
// differ. currentPoint and pivot are left out, and the box is compared with its own operator, not
// with Near.
bool Shape::operator==(const Shape& other) const {
    if (this == &other)
        return true;
    if (kind != other.kind || floatData != other.floatData || !Near(pagePoint, other.pagePoint) ||
        !Near(shapeOrigin, other.shapeOrigin) || !Near(objectStart, other.objectStart) ||
        !(boundingBox == other.boundingBox) || !Near(zoomHorizontal, other.zoomHorizontal) ||
        !Near(zoomVertical, other.zoomVertical))
        return false;
    if (instructions.GetSize() != other.instructions.GetSize() || operands.GetSize() != other.operands.GetSize())
        return false;
    for (int i = 0; i < instructions.GetSize(); ++i)
        if (!(instructions[i] == other.instructions[i]))
            return false;
    for (int i = 0; i < operands.GetSize(); ++i) {
        const PATHDATA &a = operands[i], &b = other.operands[i];
        // The form must agree first: a float 3.0 and an int 3 are different operands. Then floats
        // are compared with tolerance and ints exactly.
        if (a.floatData != b.floatData || (a.floatData ? !Near(a.f, b.f) : a.l != b.l))
            return false;
    }
    return true;
}

// Counts by walking to the first terminator, or to the end of the list when there is none.
// Anything behind a terminator is invisible to the methods that use this count.
int Shape::GetInstructionCount() const {
    int count = 0;
    while (count < instructions.GetSize() && instructions[count].tag != ShapeOp::End)
        ++count;
    return count;
}

int Shape::SetFloatData(bool isFloat) {
    const int count = GetInstructionCount();
    if (floatData == isFloat)
        return count;
    for (int i = 0; i < count; ++i) {
        const PATHINST& inst = instructions[i];
        // Older instructions are left alone; UpgradeInstructionRevisions rescales their int
        // operands and so needs them unconverted.
        if (inst.revNum != kShapeRevision)
            continue;
        for (int k = 0; k < inst.numData && operands.Holds(inst.dataOff + k); ++k) {
            if (!IsCoordinate(inst.tag, k))
                continue;
            PATHDATA& d = operands[inst.dataOff + k];
            d = isFloat ? MakeOperand(d.l, true) : MakeOperand(TruncatedOperand(d.f), false);
        }
    }
    floatData = isFloat;
    return count;
}

std::string Shape::Dump() const {
    std::string out;
    // Large enough for the widest operand: a float near the type's maximum takes a space, a sign,
    // 39 digits and three characters of decimals.
    char text[48];
    for (int i = 0; i < GetInstructionCount(); ++i) {
        const PATHINST& inst = instructions[i];
        // The opcode's high byte is its first letter, the low byte its second; unprintable bytes
        // show as question marks.
        out += Letter((inst.tag >> 8) & 0xFF);
        out += Letter(inst.tag & 0xFF);
        for (int k = 0; k < inst.numData && operands.Holds(inst.dataOff + k); ++k) {
            const PATHDATA& d = operands[inst.dataOff + k];
            if (d.floatData)
                std::snprintf(text, sizeof text, " %.2f", static_cast<double>(d.f));
            else
                std::snprintf(text, sizeof text, " %d", d.l);
            out += text;
        }
        out += "\n";
    }
    return out;
}

int16_t Shape::InsertInstruction(int index, const PATHINST* inst) {
    // Works on a copy, so the caller's dataOff is ignored, and a pointer into this shape's own
    // list does not dangle when that list grows.
    PATHINST added = inst ? *inst : PATHINST();
    const int count = GetInstructionCount();
    if (count >= kMaxInstructions)
        return -1;
    // Clamping puts kAppendInstruction in front of the terminator, so appending still works after
    // AddEnd.
    const int at = std::clamp(index, 0, count);
    // The new operands take the place where those of the instruction now at this index begin, or
    // follow the last instruction's. Before an instruction with offset 11, two new operands become
    // 11 and 12, and that instruction moves to 13.
    if (at < count)
        added.dataOff = instructions[at].dataOff;
    else if (count > 0)
        added.dataOff = static_cast<int16_t>(instructions[count - 1].dataOff + instructions[count - 1].numData);
    else
        added.dataOff = 0;
    if (added.dataOff < 0 || added.dataOff + added.numData > kMaxOperands)
        return -1;
    if (added.numData > 0 && !operands.InsertAt(added.dataOff, added.numData, nullptr))
        return -1;
    if (!instructions.InsertAt(at, 1, &added)) {
        // The operands were inserted first, so they are taken out again when the instruction
        // cannot be added; otherwise every later offset would point at the wrong values.
        operands.RemoveRange(added.dataOff, added.numData);
        return -1;
    }
    // The later instructions' operands moved up; a terminator keeps the operand count.
    for (int i = at + 1; added.numData > 0 && i < instructions.GetSize(); ++i)
        instructions[i].dataOff = static_cast<int16_t>(instructions[i].dataOff + added.numData);
    return static_cast<int16_t>(at);
}

namespace {

// Opcodes of the older revisions and the units they were given in.
constexpr int16_t kOldGroupStart = ShapeOp::GoToStart;
constexpr int16_t kGroupOpen = ShapeOp::GoToOrigin;
constexpr int16_t kOldLineWidth = ShapeOp::OldLineWidth;
constexpr double kOldLineWidthScale = 256.0 / 100.0;
constexpr double kOldDashScale = 4.0 / 100.0;
constexpr int32_t kDefaultDashLength = 18;
constexpr int kScaleOperand = 6;

// Rounds to the nearest int, halves away from zero: a line width of 25 becomes 64, a dash of 450
// becomes 18.
int32_t ScaledOperand(int32_t v, double scale) {
    return static_cast<int32_t>(std::lround(v * scale));
}

} // namespace

// Works in three steps: a start is put in front if needed, each older instruction is translated in
// place, and the new start is measured last, when the units are right.
bool Shape::UpgradeInstructionRevisions() {
    const int count = GetInstructionCount();
    bool older = false;
    for (int k = 0; k < count; ++k)
        older = older || instructions[k].revNum < kShapeRevision;
    if (!older)
        return false;
    bool changed = false, inserted = false;
    int i = 0;
    // Index 0 exists here, since an older instruction was found above.
    if (!IsStart(instructions[0].tag)) {
        PATHINST start;
        start.tag = ShapeOp::StartObject;
        start.numData = kStartOperands;
        if (InsertInstruction(0, &start) < 0)
            return false;
        // The inserted operands start as zeros at the front of the list, so indexes 6 and 7
        // address the start's two scales directly. Full scale is needed there, as zero would not
        // mean 100 %.
        operands[kScaleOperand] = MakeOperand(kShapeFullScale, false);
        operands[kScaleOperand + 1] = MakeOperand(kShapeFullScale, false);
        changed = inserted = true;
        i = 1;
    }
    for (; i < instructions.GetSize() && instructions[i].tag != ShapeOp::End; ++i) {
        PATHINST& inst = instructions[i];
        if (inst.revNum >= kShapeRevision)
            continue;
        // Gives null past the instruction's own operands, which also ends the line width loop
        // below.
        auto operand = [&](int k) -> PATHDATA* {
            return k < inst.numData && operands.Holds(inst.dataOff + k) ? &operands[inst.dataOff + k] : nullptr;
        };
        // The same opcode has another meaning in the current revision, so the revision test above
        // must come before this translation.
        if (inst.tag == kOldGroupStart) {
            inst.tag = kGroupOpen;
        } else if (inst.tag == kOldLineWidth) {
            inst.tag = ShapeOp::LineWidth;
            for (int k = 0; operand(k); ++k)
                *operand(k) = MakeOperand(ScaledOperand(operand(k)->l, kOldLineWidthScale), false);
        } else if (inst.tag == ShapeOp::Dash && operand(0) && operand(1)) {
            // A negative gap gives 18 and -1. Otherwise both are scaled: 450 and 300 become 18 and
            // 12, while 450 and 10 round to 18 and 0 and so end as 18 and 0 through the branch for
            // zeros.
            int32_t length = kDefaultDashLength, gap = -1;
            if (operand(1)->l >= 0) {
                length = ScaledOperand(operand(0)->l, kOldDashScale);
                gap = ScaledOperand(operand(1)->l, kOldDashScale);
                if (length == 0 || gap == 0) {
                    length = kDefaultDashLength;
                    gap = 0;
                }
            }
            *operand(0) = MakeOperand(length, false);
            *operand(1) = MakeOperand(gap, false);
        }
        // Marks the instruction as done. Without it a second call would scale a dash again, 18
        // becoming 1.
        inst.revNum = kShapeRevision;
        changed = true;
    }
    // A start put in front takes the measured box of the shape when drawing is there to measure it.
    if (inserted && IsSubsystemRegistered<ShapeRenderServices>()) {
        // Measures without painting and copies the result into the start's box operands. When no
        // drawing service is registered, those stay zero.
        CalcBoundingBox(0, 0, false);
        StoreObjectBounds(0, boundingBox);
    }
    return changed;
}

// numData is kept in eight bits, so one instruction can have at most 255 operands.
int Shape::AddInstruction(int16_t tag, int numData) {
    PATHINST inst;
    inst.tag = tag;
    inst.revNum = kShapeRevision;
    inst.numData = static_cast<uint8_t>(numData);
    const int16_t at = AppendInstruction(&inst);
    return at < 0 ? -1 : instructions[at].dataOff;
}

// The index is not checked; callers pass only offsets that AddInstruction gave them and skip the
// call when it failed.
void Shape::SetOperand(int at, double value, bool asFloat) {
    operands[at] = MakeOperand(value, asFloat);
}

void Shape::AddObjectStart(int32_t x, int32_t y, int32_t left, int32_t top, int32_t right, int32_t bottom,
                           int32_t horizontalScale, int32_t verticalScale, int32_t rotation, int32_t value9,
                           int32_t value10) {
    // The array order is the operand order of a start, with the rotation at index 8.
    const int32_t values[kStartOperands] = {
        x, y, left, top, right, bottom, horizontalScale, verticalScale, rotation, value9, value10};
    const int at = AddInstruction(ShapeOp::StartObject, kStartOperands);
    for (int k = 0; at >= 0 && k < kStartOperands; ++k)
        SetOperand(at + k, values[k], false);
}

void Shape::AddFont(int16_t font, int16_t size, uint16_t efx) {
    // efx is unsigned and widens without a sign, so 0xFFFF is kept as 65535.
    AppendInts(ShapeOp::Font, {font, size, efx});
}

void Shape::AddDrawChar(int32_t character) {
    AppendInts(ShapeOp::DrawChar, {character});
}

void Shape::AddEnd() {
    // A null instruction inserts an empty terminator. Later appends still land before it, because
    // insertion stops at the first terminator.
    AppendInstruction(nullptr);
}

void Shape::AppendShape(const Shape& other) {
    const bool ownForm = floatData;
    // The operands are copied below as they are, so both shapes must have the same form first. The
    // last call returns the combined shape to its own form.
    SetFloatData(other.floatData);
    int otherCount = other.instructions.GetSize();
    if (otherCount > 0 && other.instructions[otherCount - 1].tag == ShapeOp::End)
        --otherCount;
    if (otherCount > 0) {
        int position = instructions.GetSize();
        if (position > 0 && instructions[position - 1].tag == ShapeOp::End)
            --position;
        // Taken before the inserts: the new instructions' operands grow from this point on.
        // InsertInstruction works out their offsets anew, so those of the other shape are not
        // used.
        const int firstOperand = operands.GetSize();
        for (int i = 0; i < otherCount; ++i, ++position)
            if (InsertInstruction(position, &other.instructions[i]) < 0)
                break;
        // The Holds test ends the copy where the list ends, which matters when an insert failed
        // and not all the operands got a place.
        for (int k = 0; k < other.operands.GetSize() && operands.Holds(firstOperand + k); ++k)
            operands[firstOperand + k] = other.operands[k];
    }
    SetFloatData(ownForm);
}

void Shape::AppendStart(int16_t op, double x, double y, double width, double height) {
    // A new HiResRect is the empty box, so the start carries the empty sentinels in operands 2 to
    // 5 until a box is stored.
    const HiResRect empty;
    const double values[kStartOperands] = {x,
                                           y,
                                           double(empty.left),
                                           double(empty.top),
                                           double(empty.right),
                                           double(empty.bottom),
                                           kShapeFullScale,
                                           kShapeFullScale,
                                           0,
                                           width,
                                           height};
    const int at = AddInstruction(op, kStartOperands);
    // The rotation stays an int even in a float shape, matching what IsCoordinate says of a start.
    for (int k = 0; at >= 0 && k < kStartOperands; ++k)
        SetOperand(at + k, values[k], floatData && k != kStartRotationOperand);
}

void Shape::AppendOp(int16_t op) {
    AddInstruction(op, 0);
}

void Shape::AppendCoordinates(int16_t op, std::initializer_list<double> values) {
    AppendValues(op, values, floatData);
}

void Shape::AppendInts(int16_t op, std::initializer_list<int32_t> values) {
    // Always int form, even when the shape keeps floats, so this suits operands that are codes or
    // numbers and not coordinates.
    AppendValues(op, values, false);
}
