// Building, editing and navigating a shape's instruction list, and the entries that the drawing layer runs.
#include "Mensor/File/Records/Shape.h"
#include "Mensor/File/Records/ShapeRenderServices.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Util/Rounding.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Operand positions within a start instruction, as AddObjectStart lays them out: 0 and 1 hold the
// origin, 2 to 5 the bounds as left, top, right, bottom, and 6 and 7 the two scales. Changing a
// position here without changing the order there makes readers pick up the wrong values.
constexpr int kBoundsOperand = 2;
constexpr int kShapeXScaleOperand = 6;
constexpr int kShapeYScaleOperand = 7;
// Rectangles in memory count in 64ths of the unit that the bounds operands use, so bounds are
// multiplied by 64 on reading and divided on storing.
constexpr int32_t kHiResUnit = 64;
constexpr int32_t kHalfHiResUnit = 32;
// Instruction flag bit that marks an object for the designer's stepping.
constexpr uint16_t kMarkedObjectFlag = 0x2;

bool IsOpening(int16_t tag) {
    return tag == ShapeOp::StartObject || tag == ShapeOp::StartGroup;
}
// EndGroup ends a group and the three painting instructions end an object. The depth counts below
// treat them alike and do not match the kind of closer to the kind of opener.
bool IsClosing(int16_t tag) {
    return tag == ShapeOp::EndGroup || tag == ShapeOp::Fill || tag == ShapeOp::FillStroke || tag == ShapeOp::Stroke;
}
// The two extreme values stand for no real edge. Conversions pass them through as they are, since
// 64 times INT32_MAX would not fit back into 32 bits.
bool IsSentinel(int32_t v) {
    return v == INT32_MAX || v == INT32_MIN;
}

} // namespace

// Points into the operand list itself, so inserting or removing operands makes the result stale.
// Only the first operand's place is checked; compare numData before indexing further.
PATHDATA* Shape::GetOperands(int i) {
    if (i < 0 || i >= instructions.GetSize() || !operands.Holds(instructions[i].dataOff))
        return nullptr;
    return &operands[instructions[i].dataOff];
}

bool Shape::GetInstructionCopy(int i, PATHINST& out) const {
    out = PATHINST();
    if (i < 0 || i >= GetInstructionCount())
        return false;
    out = instructions[i];
    return true;
}

// Sums numData from the first instruction through i inclusive, with an index past the end cut to
// the last one. For instructions with 11, 2 and 6 operands, index 1 gives 13, which is where the
// third one's operands begin when they are packed in order.
int Shape::GetOperandCountUpTo(int i) const {
    const int count = GetInstructionCount();
    if (count == 0)
        return 0;
    if (i < 0)
        i = kAppendInstruction;
    i = std::min(i, count - 1);
    int sum = 0;
    for (int k = 0; k <= i; ++k)
        sum += instructions[k].numData;
    return sum;
}

// Rounds both edges before subtracting, so the result can differ from the rounded difference:
// edges 31 and 97 become 0 and 2, a width of 2, though 66/64 alone would round to 1. The
// subtraction runs in 64 bits because sentinel edges could overflow 32.
int32_t Shape::GetWidth() const {
    auto toMvpu = [](int32_t v) { return IsSentinel(v) ? int64_t{v} : int64_t{RoundHalfAway(v / double(kHiResUnit))}; };
    return static_cast<int32_t>(toMvpu(boundingBox.right) - toMvpu(boundingBox.left));
}

// Leaves a default rectangle when the instruction has fewer than six operands. If the operand list
// ends early, the sides already read stay filled in and the others keep their defaults.
void Shape::GetObjectBounds(int i, HiResRect& rect) const {
    rect = HiResRect();
    if (i < 0 || i >= instructions.GetSize() || instructions[i].numData < kBoundsOperand + 4)
        return;
    const int at = instructions[i].dataOff + kBoundsOperand;
    int32_t* sides[] = {&rect.left, &rect.top, &rect.right, &rect.bottom};
    for (int k = 0; k < 4; ++k) {
        if (!operands.Holds(at + k))
            return;
        const int32_t v = operands[at + k].l;
        *sides[k] = IsSentinel(v) ? v : static_cast<int32_t>(int64_t{v} * kHiResUnit);
    }
}

void Shape::StoreObjectBounds(int i, const HiResRect& rect) {
    if (i < 0 || i >= instructions.GetSize() || instructions[i].numData < kBoundsOperand + 4)
        return;
    const int at = instructions[i].dataOff + kBoundsOperand;
    const int32_t sides[] = {rect.left, rect.top, rect.right, rect.bottom};
    for (int k = 0; k < 4 && operands.Holds(at + k); ++k) {
        const int32_t v = sides[k];
        // Integer division drops the fraction toward zero, so half a unit is added with the sign
        // of the value to round halves outward: 96 gives 128/64 = 2, 95 gives 127/64 = 1, and -96
        // gives -2.
        const int32_t stored =
            IsSentinel(v)
                ? v
                : static_cast<int32_t>((int64_t{v} + (v < 0 ? -kHalfHiResUnit : kHalfHiResUnit)) / kHiResUnit);
        operands[at + k] = MakeOperand(stored, floatData);
    }
}

// Keeps just the low 16 bits, so an integer operand of -1 comes back as 65535 and 65537 as 1. Use
// ReadOperandRounded where the sign or the full range matters.
uint16_t Shape::GetOperandInt(const PATHDATA& op) const {
    return floatData ? static_cast<uint16_t>(TruncatedOperand(op.f)) : static_cast<uint16_t>(op.l);
}

int32_t Shape::ReadOperandRounded(const PATHDATA& op) const {
    return floatData ? RoundHalfAway(op.f) : op.l;
}

// A result of 0 can mean a bad index, an instruction without operands or a stored zero; a caller
// that must tell them apart has to check the instruction itself.
int32_t Shape::ReadFirstOperand(int i) const {
    if (i < 0 || i >= instructions.GetSize() || instructions[i].numData < 1 || !operands.Holds(instructions[i].dataOff))
        return 0;
    return ReadOperandRounded(operands[instructions[i].dataOff]);
}

int32_t Shape::ReadSecondOperand(int i) const {
    if (i < 0 || i >= instructions.GetSize() || instructions[i].numData < 2 ||
        !operands.Holds(instructions[i].dataOff + 1))
        return 0;
    return ReadOperandRounded(operands[instructions[i].dataOff + 1]);
}

// Start this at an opening instruction. With StartGroup 0, StartObject 1, RelLine 2, Stroke 3,
// EndGroup 4, index 0 gives 4 and index 1 gives 3, but index 2 drives the depth below zero at
// Stroke and gives -1. An object left open also gives -1.
int16_t Shape::FindObjectEnd(int i) const {
    if (i < 0)
        return -1;
    const int count = GetInstructionCount();
    int depth = 0;
    for (int j = i; j < count; ++j) {
        const int16_t tag = instructions[j].tag;
        if (IsOpening(tag)) {
            ++depth;
        } else if (IsClosing(tag)) {
            if (depth == 1)
                return static_cast<int16_t>(j);
            --depth;
        }
    }
    return -1;
}

// Finds the outermost object or group around i, not the nearest: in a group at 0 whose object
// starts at 1, index 2 gives 0. It scans from the top of the list because nesting can only be
// known by counting from there.
int16_t Shape::FindObjectStart(int i) const {
    if (i < 0)
        return -1;
    const int count = GetInstructionCount();
    int depth = 0, result = -1;
    for (int j = 0; j < count; ++j) {
        const int16_t tag = instructions[j].tag;
        if (IsOpening(tag)) {
            ++depth;
            if (result < 0)
                result = j;
        }
        // Stopping before the closing test makes a closing instruction count as part of the object
        // it ends.
        if (j == i)
            break;
        // A closer without an opener resets the depth to 0 rather than leaving it negative, so the
        // next object is still recognized.
        if (IsClosing(tag) && --depth <= 0) {
            depth = 0;
            result = -1;
        }
    }
    return static_cast<int16_t>(result);
}

// Steps from the outermost object around i to the instruction after its end. When i lies in no
// object, such as -1, the search begins at the top of the list. With objects at 0 to 4 and 5 to 7,
// index 2 gives 5 and index 5 gives -1.
int16_t Shape::NextObject(int i, bool flaggedOnly) const {
    const int count = GetInstructionCount();
    const int start = FindObjectStart(i);
    int candidate = 0;
    if (start >= 0) {
        const int end = FindObjectEnd(start);
        if (end < 0)
            return -1;
        candidate = end + 1;
    }
    // Only the flag on the candidate itself is tested, and an unmarked object is jumped over
    // whole, so marks on instructions nested inside it are not seen.
    while (candidate < count && flaggedOnly && !(instructions[candidate].flag & kMarkedObjectFlag)) {
        const int end = FindObjectEnd(candidate);
        if (end < 0)
            return -1;
        candidate = end + 1;
    }
    return candidate < count ? static_cast<int16_t>(candidate) : int16_t{-1};
}

void Shape::DeleteInstruction(int index) {
    const int count = GetInstructionCount();
    if (index < 0 || index >= count)
        return;
    const PATHINST gone = instructions[index];
    if (gone.numData > 0) {
        // Later offsets drop by the number of operands removed, which relies on operands lying in
        // instruction order: removing two at offset 11 moves the next instruction from 13 to 11.
        // Leaving this out would make the later instructions read their neighbours' values.
        for (int j = index + 1; j < instructions.GetSize(); ++j)
            instructions[j].dataOff = static_cast<int16_t>(instructions[j].dataOff - gone.numData);
        operands.RemoveRange(gone.dataOff, std::min<int>(gone.numData, operands.GetSize() - gone.dataOff));
    }
    instructions.RemoveRange(index, 1);
}

// Takes everything from inst except its dataOff, since the operands stay where the old instruction
// had them. Room is added or cut at the front of the old operands: growing from 2 to 6 makes the
// old pair operands 4 and 5, so callers should write the values afterwards.
void Shape::ReplaceInstruction(int index, const PATHINST& inst) {
    const int count = GetInstructionCount();
    if (index < 0 || index >= count)
        return;
    PATHINST& old = instructions[index];
    const int d = int{inst.numData} - int{old.numData};
    const int16_t dataOff = old.dataOff;
    // Inserting comes before any change to the instructions, so a failure here leaves the
    // instruction and the later offsets as they were.
    if (d > 0 && !operands.InsertAt(dataOff, d, nullptr))
        return;
    if (d < 0)
        operands.RemoveRange(dataOff, std::min(-d, operands.GetSize() - dataOff));
    for (int j = index + 1; d != 0 && j < instructions.GetSize(); ++j)
        instructions[j].dataOff = static_cast<int16_t>(instructions[j].dataOff + d);
    instructions[index] = inst;
    instructions[index].dataOff = dataOff;
}

// Sets one coordinate pair of an instruction and keeps the rest of the path in place. Points are
// relative, so the change is taken off the point that follows: with lines (10, 0) and (5, 5),
// setting the first to (12, 3) turns the second into (3, 2), and the path still ends at (15, 5).
void Shape::MovePoint(int index, int point, double x, double y) {
    const int count = GetInstructionCount();
    if (index < 0 || index >= count || point < 0)
        return;
    const int at = instructions[index].dataOff + 2 * point;
    if (2 * point + 1 >= instructions[index].numData || !operands.Holds(at + 1))
        return;
    PATHDATA &px = operands[at], &py = operands[at + 1];
    double dx, dy;
    if (floatData) {
        // The difference is cut to whole units, so a floating-point move of less than one unit on
        // both axes counts as no move and the operands keep their old values.
        dx = std::trunc(x - px.f), dy = std::trunc(y - py.f);
    } else {
        dx = double(TruncatedOperand(x)) - px.l, dy = double(TruncatedOperand(y)) - py.l;
    }
    if (dx == 0 && dy == 0)
        return;
    px = MakeOperand(x, floatData);
    py = MakeOperand(y, floatData);

    auto shiftBack = [&](int j, int e) {
        const int o = instructions[j].dataOff + 2 * e;
        if (2 * e + 1 >= instructions[j].numData || !operands.Holds(o + 1))
            return;
        PATHDATA &ox = operands[o], &oy = operands[o + 1];
        if (floatData) {
            ox = MakeOperand(double(ox.f) - dx, true), oy = MakeOperand(double(oy.f) - dy, true);
        } else {
            ox = MakeOperand(double(ox.l) - dx, false), oy = MakeOperand(double(oy.l) - dy, false);
        }
    };
    // Moving a start instruction takes a different course: the shift is taken off the first point
    // of every subpath that begins at the origin, so the outline stays put while the origin moves.
    // Otherwise one correction is enough and the loop returns after it.
    const bool originMoved = IsOpening(instructions[index].tag);
    int16_t previous = 0;
    // The first pass looks for the following point inside the same instruction, as when a curve's
    // first control point moves; later instructions are looked at from their first pair.
    int e = point + 1;
    for (int j = index; j < count; ++j, e = 0) {
        const int16_t tag = instructions[j].tag;
        const bool afterStart = previous == ShapeOp::ClosePath || previous == ShapeOp::GoToOrigin ||
                                previous == ShapeOp::GoToStart || IsOpening(previous);
        previous = tag;
        switch (tag) {
        case ShapeOp::ClosePath:
        case ShapeOp::GoToOrigin:
        case ShapeOp::GoToStart:
            if (!originMoved)
                return;
            continue;
        case ShapeOp::RelMove:
        case ShapeOp::RelLine:
            // Moves and lines hold a single point, so a later pair index means the following point
            // lies in the next instruction.
            if (e != 0)
                continue;
            [[fallthrough]];
        case ShapeOp::RelCurve:
        case ShapeOp::Slur:
        case ShapeOp::Tie:
            // Curves, slurs and ties have points 0 to 2. The limit keeps a tie's two thickness
            // operands, which would be pair 3, from being shifted like a point.
            if (e > 2)
                continue;
            if (originMoved && (e != 0 || !afterStart))
                continue;
            shiftBack(j, e);
            if (!originMoved)
                return;
            continue;
        case ShapeOp::EndGroup:
        case ShapeOp::Fill:
        case ShapeOp::FillStroke:
        case ShapeOp::Stroke:
            return;
        case ShapeOp::StartObject:
            // Another object has an origin of its own, so the correction stops there. Nested
            // objects therefore travel with a group whose origin is moved.
            if (e == 0)
                return;
            continue;
        default:
            continue;
        }
    }
}

// The box is computed before the wrapping, and StoreObjectBounds reads it back from boundingBox.
// The end goes in first, then the start at index 0.
void Shape::WrapInGroup() {
    CalcBoundingBox(TruncatedOperand(shapeOrigin.x), TruncatedOperand(shapeOrigin.y), false);
    AppendOp(ShapeOp::EndGroup);
    PATHINST start;
    start.tag = ShapeOp::StartGroup;
    start.numData = kStartOperands;
    if (InsertInstruction(0, &start) < 0)
        return;
    // The scale positions can index the operand list directly because the new start is instruction
    // 0 and its operands begin at offset 0.
    operands[kShapeXScaleOperand] = MakeOperand(kShapeFullScale, floatData);
    operands[kShapeYScaleOperand] = MakeOperand(kShapeFullScale, floatData);
    StoreObjectBounds(0, boundingBox);
}

// Removes the outer level of grouping; a group nested inside a dissolved one stays. With
// applyTransform, the group's origin and scales are folded into the start of each direct child.
void Shape::DissolveGroups(bool applyTransform) {
    for (int k = 0; k < GetInstructionCount(); ++k) {
        if (instructions[k].tag != ShapeOp::StartGroup)
            continue;
        const int end = FindObjectEnd(k);
        const PATHDATA* ops = GetOperands(k);
        if (end < 0 || !ops || instructions[k].numData < kStartOperands)
            break;
        auto read = [&](const PATHDATA& d) { return floatData ? double(TruncatedOperand(d.f)) : double(d.l); };
        // These values are copied out now because the deletions below shift the operands that ops
        // points to.
        const double x0 = read(ops[0]), y0 = read(ops[1]), h = read(ops[kShapeXScaleOperand]),
                     v = read(ops[kShapeYScaleOperand]);
        // The end goes first so that k still names the start. With k = 0 and end = 4, the content
        // then lies at 0 to 2 and contentEnd is 3.
        DeleteInstruction(end);
        DeleteInstruction(k);
        const int contentEnd = end - 1;
        for (int l = k; applyTransform && l < contentEnd && l < GetInstructionCount();) {
            if (!IsOpening(instructions[l].tag) || instructions[l].numData < kStartOperands) {
                ++l;
                continue;
            }
            PATHDATA* o = GetOperands(l);
            auto scaled = [&](const PATHDATA& d, double factor) {
                return double(RoundHalfAway(ReadOperand(d) * factor / kShapeFullScale));
            };
            // Positions are scaled and then moved by the group's origin: a child at x 30 in a
            // half-scale group at x 100 lands at 15 + 100 = 115.
            o[0] = MakeOperand(scaled(o[0], h) + x0, floatData);
            o[1] = MakeOperand(scaled(o[1], v) + y0, floatData);
            o[kShapeXScaleOperand] = MakeOperand(scaled(o[kShapeXScaleOperand], h), floatData);
            o[kShapeYScaleOperand] = MakeOperand(scaled(o[kShapeYScaleOperand], v), floatData);
            const int objectEnd = FindObjectEnd(l);
            if (objectEnd < 0)
                break;
            // Skips the child's content, which is relative to the start just changed; transforming
            // it too would apply the group twice.
            l = objectEnd + 1;
        }
        // The loop's increment then resumes at the first instruction after the former group, also
        // when the group was empty.
        k = contentEnd - 1;
    }
}

// Puts the entries ahead of whatever the lists hold and adjusts no offsets, so it suits a shape
// whose lists are still empty.
void Shape::SetLists(const PATHINST* insts, int n, const PATHDATA* data, int m) {
    if (insts && n > 0)
        instructions.InsertAt(0, n, insts);
    if (data && m > 0)
        operands.InsertAt(0, m, data);
}

void Shape::AddObjectStart(double x, double y, double left, double top, double right, double bottom,
                           double horizontalScale, double verticalScale, int32_t rotation, double value9,
                           double value10) {
    const double values[kStartOperands] = {
        x, y, left, top, right, bottom, horizontalScale, verticalScale, double(rotation), value9, value10};
    const int at = AddInstruction(ShapeOp::StartObject, kStartOperands);
    // Rotation is the one integer among these values, so it alone is stored with the flag false. A
    // negative offset means that the instruction was not added, and nothing is written.
    for (int k = 0; at >= 0 && k < kStartOperands; ++k)
        SetOperand(at + k, values[k], k != kStartRotationOperand);
}

void Shape::AddGroupStart(int32_t x, int32_t y, int32_t left, int32_t top, int32_t right, int32_t bottom,
                          int32_t horizontalScale, int32_t verticalScale, int32_t rotation, int32_t value9,
                          int32_t value10) {
    const int32_t values[kStartOperands] = {
        x, y, left, top, right, bottom, horizontalScale, verticalScale, rotation, value9, value10};
    const int at = AddInstruction(ShapeOp::StartGroup, kStartOperands);
    for (int k = 0; at >= 0 && k < kStartOperands; ++k)
        SetOperand(at + k, values[k], false);
}

void Shape::AddGroupStart(double x, double y, double left, double top, double right, double bottom,
                          double horizontalScale, double verticalScale, int32_t rotation, double value9,
                          double value10) {
    const double values[kStartOperands] = {
        x, y, left, top, right, bottom, horizontalScale, verticalScale, double(rotation), value9, value10};
    const int at = AddInstruction(ShapeOp::StartGroup, kStartOperands);
    for (int k = 0; at >= 0 && k < kStartOperands; ++k)
        SetOperand(at + k, values[k], k != kStartRotationOperand);
}

// The pairs are steps from point to point, so (10, 0), (10, 10), (0, 10) ends at (20, 20) from
// where the curve began.
void Shape::AddCurve(int32_t dx1, int32_t dy1, int32_t dx2, int32_t dy2, int32_t dx3, int32_t dy3) {
    AppendValues<int32_t>(ShapeOp::RelCurve, {dx1, dy1, dx2, dy2, dx3, dy3}, false);
}
void Shape::AddCurve(double dx1, double dy1, double dx2, double dy2, double dx3, double dy3) {
    AppendValues<double>(ShapeOp::RelCurve, {dx1, dy1, dx2, dy2, dx3, dy3}, true);
}
void Shape::AddSlur(int32_t dx1, int32_t dy1, int32_t dx2, int32_t dy2, int32_t dx3, int32_t dy3) {
    AppendValues<int32_t>(ShapeOp::Slur, {dx1, dy1, dx2, dy2, dx3, dy3}, false);
}
void Shape::AddSlur(double dx1, double dy1, double dx2, double dy2, double dx3, double dy3) {
    AppendValues<double>(ShapeOp::Slur, {dx1, dy1, dx2, dy2, dx3, dy3}, true);
}
void Shape::AddTie(int32_t dx1, int32_t dy1, int32_t dx2, int32_t dy2, int32_t dx3, int32_t dy3, int32_t thickness1,
                   int32_t thickness2) {
    AppendValues<int32_t>(ShapeOp::Tie, {dx1, dy1, dx2, dy2, dx3, dy3, thickness1, thickness2}, false);
}
void Shape::AddTie(double dx1, double dy1, double dx2, double dy2, double dx3, double dy3, double thickness1,
                   double thickness2) {
    AppendValues<double>(ShapeOp::Tie, {dx1, dy1, dx2, dy2, dx3, dy3, thickness1, thickness2}, true);
}

// Written operand by operand because three values are floating-point and two are integers, while
// AppendValues takes one flag for the whole set.
void Shape::AddCharLine(double dx, double dy, double third, int32_t offset, int32_t character) {
    const int at = AddInstruction(ShapeOp::CharLine, 5);
    if (at < 0)
        return;
    SetOperand(at, dx, true);
    SetOperand(at + 1, dy, true);
    SetOperand(at + 2, third, true);
    SetOperand(at + 3, offset, false);
    SetOperand(at + 4, character, false);
}

void Shape::AddArrowheads(const int16_t a[6]) {
    auto pack = [](int16_t low, int16_t high) {
        // Going through uint16_t keeps a negative low half from spreading its sign into the high
        // half: pack(-1, 2) gives 0x0002FFFF.
        return static_cast<int32_t>(static_cast<uint16_t>(low) | (uint32_t{static_cast<uint16_t>(high)} << 16));
    };
    AppendInts(ShapeOp::Arrowheads, {pack(a[0], a[1]), pack(a[2], a[3]), pack(a[4], a[5]), 0});
}

int16_t Shape::CalcBoundingBox(int32_t x, int32_t y, bool draw) {
    return Subsystem<ShapeRenderServices>().CalcBoundingBox(*this, x, y, draw);
}

int16_t Shape::HitTestPoint(int32_t x, int32_t y, int32_t tolerance) {
    return Subsystem<ShapeRenderServices>().HitTestPoint(*this, x, y, tolerance);
}

bool Shape::HitTestRect(const RECT& rect) {
    return Subsystem<ShapeRenderServices>().HitTestRect(*this, rect);
}

int Shape::FindLineCrossings(SCVLIST<int32_t>& crossings, int32_t y) {
    return Subsystem<ShapeRenderServices>().FindLineCrossings(*this, crossings, y);
}

bool Shape::FindYIntercept(int32_t x, int32_t& y) {
    return Subsystem<ShapeRenderServices>().FindYIntercept(*this, x, y);
}

// Tells whether a segment reaches the level y between xmin and xmax. An end lying exactly on the
// level counts, so two segments meeting there both report it; horizontal segments do not count.
// With xOnly the x range is ignored and crossX is not written.
bool SegmentCrossesLevel(bool xOnly, int32_t xmin, int32_t y, int32_t xmax, int32_t x1, int32_t y1, int32_t x2,
                         int32_t y2, int32_t* crossX) {
    if ((y1 < y && y > y2) || (y1 > y && y < y2) || y1 == y2)
        return false;
    if (xOnly)
        return true;
    // The equal-height case has already returned, so the divisor is not zero. The step is cut
    // toward zero: from (0, 0) to (10, 4) at y = 1 it is 10/4 = 2. crossX receives x even when it
    // falls outside the range.
    const int32_t x = x1 + static_cast<int32_t>(int64_t{y - y1} * (x2 - x1) / (y2 - y1));
    if (crossX)
        *crossX = x;
    return xmin <= x && x <= xmax;
}
