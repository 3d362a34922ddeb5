/*
 * Builds a shape's path as two parallel lists: instructions, each with an operand count and an
 * offset, and the operands they refer to. An instruction is appended before its operands, so that
 * its offset is the operand list's size at that moment. Each operand carries an int and a float
 * value plus a flag for the one in force, and floatData decides which form new coordinates take.
 * SetFloatData later converts the coordinates in place, and Dump prints each operand in its
 * flagged form.
 */
#include "Mensor/Graf/Drvr/ShapePath.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// Which operands of an instruction hold coordinates.
bool IsCoordinate(int16_t op, int operand) {
    switch (op) {
    case ShapeOp::StartObject:
    case ShapeOp::StartGroup:
        // Box, scales and size count as coordinates along with the position; the rotation alone
        // stays in int form.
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
    case ShapeOp::CharLine:
        // Operands 0 to 2 are converted; any after them keep their int form.
        return operand <= 2;
    default:
        return false;
    }
}

// A float truncated toward zero, held within the int range (the empty box's sentinels lie at its ends).
int32_t Truncated(double value) {
    constexpr double kLow = std::numeric_limits<int32_t>::min(), kHigh = std::numeric_limits<int32_t>::max();
    if (std::isnan(value))
        return 0;
    // Clamping comes before the cast, which is undefined for values out of range. The largest int,
    // 2147483647, becomes 2147483648.0 as a float and is brought back to 2147483647 here.
    return static_cast<int32_t>(std::trunc(std::fmin(std::fmax(value, kLow), kHigh)));
}

PATHDATA Operand(double value, bool asFloat) {
    PATHDATA d;
    if (asFloat) {
        d.f = static_cast<float>(value);
        d.l = Truncated(d.f);
        d.b = 1;
    } else {
        d.l = Truncated(value);
        d.f = static_cast<float>(d.l);
        d.b = 0;
    }
    return d;
}

char Letter(int code) {
    return code >= 0x20 && code < 0x7F ? static_cast<char>(code) : '?';
}

} // namespace

Shape::Shape() = default;

void Shape::AppendInstruction(int16_t op, int count) {
    PATHINST inst;
    inst.tag = op;
    inst.revNum = kShapeRevision;
    inst.numData = static_cast<uint8_t>(count);
    inst.dataOff = static_cast<int16_t>(operands.GetSize());
    inst.flag = 0;
    instructions.Append(inst);
}

void Shape::AppendOperand(double value, bool asFloat) {
    operands.Append(Operand(value, asFloat));
}

// The eleven operands in order: position (0-1), an empty bounding box (2-5), two scales at 1000
// per mille (6-7), rotation (8), width and height (9-10). The order must agree with
// kStartRotationOperand and kStartOperands.
void Shape::AppendStart(int16_t op, double x, double y, double width, double height) {
    AppendInstruction(op, kStartOperands);
    const HiResRect empty;
    AppendOperand(x, floatData);
    AppendOperand(y, floatData);
    for (int32_t v : {empty.left, empty.top, empty.right, empty.bottom})
        AppendOperand(v, floatData);
    AppendOperand(kShapeFullScale, floatData);
    AppendOperand(kShapeFullScale, floatData);
    AppendOperand(0, false);
    AppendOperand(width, floatData);
    AppendOperand(height, floatData);
}

void Shape::AppendOp(int16_t op) {
    AppendInstruction(op, 0);
}

void Shape::AppendCoordinates(int16_t op, std::initializer_list<double> values) {
    AppendInstruction(op, static_cast<int>(values.size()));
    for (double v : values)
        AppendOperand(v, floatData);
}

void Shape::AppendInts(int16_t op, std::initializer_list<int32_t> values) {
    AppendInstruction(op, static_cast<int>(values.size()));
    for (int32_t v : values)
        AppendOperand(v, false);
}

void Shape::AppendEnd() {
    AppendInstruction(ShapeOp::End, 0);
}

// Counts up to the first terminator, or the whole list when there is none yet.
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
        if (inst.revNum != kShapeRevision)
            continue;
        // The second condition stops at the end of the operand list when an instruction claims
        // more than it holds.
        for (int k = 0; k < inst.numData && inst.dataOff + k < operands.GetSize(); ++k) {
            if (!IsCoordinate(inst.tag, k))
                continue;
            PATHDATA& d = operands[inst.dataOff + k];
            // Going to int drops the fraction for good: 2.75 becomes 2, and converting back gives
            // 2.0.
            d = isFloat ? Operand(d.l, true) : Operand(Truncated(d.f), false);
        }
    }
    floatData = isFloat;
    return count;
}

std::string Shape::Dump() const {
    std::string out;
    // Wide enough for the longest float: a space, a sign, 39 digits, the point with two decimals
    // and the terminator take 45 characters.
    char text[48];
    for (int i = 0; i < GetInstructionCount(); ++i) {
        const PATHINST& inst = instructions[i];
        // The high byte comes first, so 0x736F prints as "so"; an unprintable byte prints as a
        // question mark.
        out += Letter((inst.tag >> 8) & 0xFF);
        out += Letter(inst.tag & 0xFF);
        for (int k = 0; k < inst.numData && inst.dataOff + k < operands.GetSize(); ++k) {
            const PATHDATA& d = operands[inst.dataOff + k];
            if (d.b)
                std::snprintf(text, sizeof text, " %.2f", static_cast<double>(d.f));
            else
                std::snprintf(text, sizeof text, " %d", d.l);
            out += text;
        }
        out += "\n";
    }
    return out;
}
