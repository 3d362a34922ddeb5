#pragma once
// A shape in memory: its instructions (two-letter opcodes) and their operands, each operand held in an int and a
// float form, the flag that says which form the coordinate operands take, and the state its runs leave; loaded
// from and saved to the shape records, built instruction by instruction, compared.

#include "Mensor/File/Records/ShapeRecords.h"
#include "Mensor/Util/ScvList.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>
#include <initializer_list>
#include <string>

// Scales per mille.
inline constexpr int32_t kShapeFullScale = 1000;
// Operand 8 of a start instruction: its rotation, kept in int form.
inline constexpr int kStartRotationOperand = 8;
inline constexpr int kStartOperands = 11;
// Instruction indexes from here on append after the last instruction.
inline constexpr int kAppendInstruction = 0x7FFF;

class Shape {
public:
    struct RunPoint {
        double x = 0;
        double y = 0;
    };

    Shape();

    // The records: the header (incident 0 of shape n), the first free number (0 when none is left), the next stored
    // number above n.
    static bool Exists(uint16_t number);
    static bool LoadHeader(uint16_t number, ShapeHeader& header);
    static bool SaveHeader(uint16_t number, const ShapeHeader& header);
    static uint16_t GetFreeNumber();
    static bool GetNextNumber(uint16_t& number);
    // Copies the header and both lists to new numbers (the header to `to`, the first free number when 0); the new
    // shape number, 0 when the shape is missing.
    static uint16_t Duplicate(uint16_t number, uint16_t to);
    // Deletes both lists the header names, then the header; false when there is no header.
    static bool Delete(uint16_t number);
    static bool DeleteHeader(uint16_t number);
    // Moves the header to another number; the lists stay where they are.
    static bool MoveNumber(uint16_t from, uint16_t to);
    // Shape `to` deleted, then shape n duplicated as `to`; true when a number resulted.
    static bool CopyTo(uint16_t number, uint16_t to);
    // Operand i of a stored operand list (incident base + i / 3, slot i mod 3); 0 when missing.
    static int32_t ReadStoredOperand(int i, uint16_t list, int base);

    explicit Shape(uint16_t number) { Load(number); }
    // Back to the empty shape: no instructions or operands, the run state 0, the empty box.
    void Reset() { *this = Shape(); }

    // False (and the shape empty) when shape n has no header, no instruction list or a list that cannot be held.
    bool Load(uint16_t number);
    bool LoadFromHeader(uint16_t number, const ShapeHeader& header);
    // Stores the shape as shape n, or under the first free number when n is 0; the number used, 0 when the records
    // could not be written.
    uint16_t Save(uint16_t number);

    bool operator==(const Shape& other) const;
    bool operator!=(const Shape& other) const { return !(*this == other); }

    // Inserts the instruction (an empty terminator when null) with zeroed operands before instruction index,
    // clamped to the instruction count; the index used, -1 when the lists did not grow.
    int16_t InsertInstruction(int index, const PATHINST* inst);
    int16_t AppendInstruction(const PATHINST* inst) { return InsertInstruction(kAppendInstruction, inst); }
    // Removes instruction index and its operands; nothing at or beyond the instruction count.
    void DeleteInstruction(int index);
    // Overwrites instruction index, growing or shrinking its operand run at its start.
    void ReplaceInstruction(int index, const PATHINST& inst);
    // Sets point `point` (operands 2p, 2p + 1) of instruction index and shifts the next relative point back, so
    // that later points keep their places.
    void MovePoint(int index, int point, double x, double y);
    // Makes the whole shape one group measured at its shape origin.
    void WrapInGroup();
    // Removes every top-level group, optionally moving its origin and scales into what it held.
    void DissolveGroups(bool applyTransform);
    // Inserts raw instructions and operands at the front of the lists.
    void SetLists(const PATHINST* insts, int n, const PATHDATA* data, int m);
    // Builders: each appends one instruction and sets its operands, in int form.
    void AddObjectStart(int32_t x, int32_t y, int32_t left, int32_t top, int32_t right, int32_t bottom,
                        int32_t horizontalScale, int32_t verticalScale, int32_t rotation, int32_t value9,
                        int32_t value10);
    void AddFont(int16_t font, int16_t size, uint16_t efx);
    void AddDrawChar(int32_t character);
    void AddEnd();
    // Builders of one instruction each: the int forms set int operands, the double forms float operands.
    void AddObjectStart(double x, double y, double left, double top, double right, double bottom,
                        double horizontalScale, double verticalScale, int32_t rotation, double value9, double value10);
    void AddGroupStart(int32_t x, int32_t y, int32_t left, int32_t top, int32_t right, int32_t bottom,
                       int32_t horizontalScale, int32_t verticalScale, int32_t rotation, int32_t value9,
                       int32_t value10);
    void AddGroupStart(double x, double y, double left, double top, double right, double bottom, double horizontalScale,
                       double verticalScale, int32_t rotation, double value9, double value10);
    void AddGroupEnd() { AppendOp(ShapeOp::EndGroup); }
    void AddStroke() { AppendOp(ShapeOp::Stroke); }
    void AddFill() { AppendOp(ShapeOp::Fill); }
    void AddFillStroke() { AppendOp(ShapeOp::FillStroke); }
    void AddClosePath() { AppendOp(ShapeOp::ClosePath); }
    void AddGoToStart() { AppendOp(ShapeOp::GoToStart); }
    void AddMove(int32_t dx, int32_t dy) { AppendValues<int32_t>(ShapeOp::RelMove, {dx, dy}, false); }
    void AddMove(double dx, double dy) { AppendValues<double>(ShapeOp::RelMove, {dx, dy}, true); }
    void AddLine(int32_t dx, int32_t dy) { AppendValues<int32_t>(ShapeOp::RelLine, {dx, dy}, false); }
    void AddLine(double dx, double dy) { AppendValues<double>(ShapeOp::RelLine, {dx, dy}, true); }
    void AddCurve(int32_t dx1, int32_t dy1, int32_t dx2, int32_t dy2, int32_t dx3, int32_t dy3);
    void AddCurve(double dx1, double dy1, double dx2, double dy2, double dx3, double dy3);
    void AddSlur(int32_t dx1, int32_t dy1, int32_t dx2, int32_t dy2, int32_t dx3, int32_t dy3);
    void AddSlur(double dx1, double dy1, double dx2, double dy2, double dx3, double dy3);
    void AddTie(int32_t dx1, int32_t dy1, int32_t dx2, int32_t dy2, int32_t dx3, int32_t dy3, int32_t thickness1,
                int32_t thickness2);
    void AddTie(double dx1, double dy1, double dx2, double dy2, double dx3, double dy3, double thickness1,
                double thickness2);
    void AddEllipse(int32_t width, int32_t height) { AppendValues<int32_t>(ShapeOp::Ellipse, {width, height}, false); }
    void AddEllipse(double width, double height) { AppendValues<double>(ShapeOp::Ellipse, {width, height}, true); }
    void AddRectangle(int32_t width, int32_t height) {
        AppendValues<int32_t>(ShapeOp::Rectangle, {width, height}, false);
    }
    void AddRectangle(double width, double height) { AppendValues<double>(ShapeOp::Rectangle, {width, height}, true); }
    // A placed graphic of the shape (Others ShapeGraphic under the number), drawn into width x height.
    void AddGraphic(int32_t width, int32_t height, int16_t graphic) {
        AppendValues<int32_t>(ShapeOp::Graphic, {width, height, graphic}, false);
    }
    void AddLineWidth(int32_t width) { AppendValues<int32_t>(ShapeOp::LineWidth, {width}, false); }
    void AddLineWidth(double width) { AppendValues<double>(ShapeOp::LineWidth, {width}, true); }
    void AddDash(int32_t dash, int32_t gap) { AppendValues<int32_t>(ShapeOp::Dash, {dash, gap}, false); }
    void AddDash(double dash, double gap) { AppendValues<double>(ShapeOp::Dash, {dash, gap}, true); }
    // The gray in the form the shape keeps its coordinates.
    void AddGray(int16_t gray) { AppendValues<int32_t>(ShapeOp::Gray, {gray}, floatData); }
    void AddVM(int32_t value) { AppendInts(ShapeOp::ViewMode, {value}); }
    void AddBR(int32_t value) { AppendInts(ShapeOp::BracketKind, {value}); }
    // dx, dy and the third value as floats; the offset and character as ints.
    void AddCharLine(double dx, double dy, double third, int32_t offset, int32_t character);
    void AddTextBlock(int16_t textKind, int16_t textNumber, int32_t layout1, int32_t layout2, int32_t layout3) {
        AppendInts(ShapeOp::TextBlock, {textKind, textNumber, layout1, layout2, layout3});
    }
    // Six int16 values: start kind, end kind, start number, spare, end number, spare.
    void AddArrowheads(const int16_t arrowheads[6]);
    // Appends the other shape's instructions (before this shape's terminator) and their operands after this shape's,
    // the other's coordinates brought to this shape's form.
    void AppendShape(const Shape& other);

    // Appenders of the bracket outlines: coordinates in the form the shape keeps them (truncated toward zero in
    // int form), every other operand in int form; a start's operands 9 and 10 are its width and height.
    void AppendStart(int16_t op, double x, double y, double width, double height);
    void AppendOp(int16_t op);
    void AppendCoordinates(int16_t op, std::initializer_list<double> values);
    void AppendInts(int16_t op, std::initializer_list<int32_t> values);

    // Brings instructions of the revisions before the current one to it: a start in front when the shape lacks one,
    // old line widths and dashes in the current units; whether anything changed. The start's box is
    // the measured box of the upgraded shape.
    bool UpgradeInstructionRevisions();

    // Converts the coordinate operands of every current-revision instruction to the form asked for; the number
    // of instructions before the terminator.
    int SetFloatData(bool isFloat);
    bool IsFloatData() const { return floatData; }
    int GetInstructionCount() const;
    int32_t GetKind() const { return kind; }
    void SetKind(int32_t value) { kind = value; }
    const SCVLIST<PATHINST>& Instructions() const { return instructions; }
    const SCVLIST<PATHDATA>& Operands() const { return operands; }
    SCVLIST<PATHINST>& Instructions() { return instructions; }
    SCVLIST<PATHDATA>& Operands() { return operands; }
    // Instruction i and its first operand (no bound check); null without storage.
    PATHINST* GetInstruction(int i) { return instructions.GetSize() > 0 ? &instructions[0] + i : nullptr; }
    PATHDATA* GetOperands(int i);
    // Instruction i copied into out (first an empty terminator); false outside the instructions.
    bool GetInstructionCopy(int i, PATHINST& out) const;
    // The operands of instructions 0..i (i clamped to the last; a negative i counts them all).
    int GetOperandCountUpTo(int i) const;
    // The width of the measured box in MVPU.
    int32_t GetWidth() const;
    // Operands 2-5 of instruction i as a 1/64-MVPU box, and back (rounded half away from zero); the empty
    // sentinels are kept.
    void GetObjectBounds(int i, HiResRect& rect) const;
    void StoreObjectBounds(int i, const HiResRect& rect);
    // An operand as an unsigned 16-bit value.
    uint16_t GetOperandInt(const PATHDATA& op) const;
    // An operand in the shape's form: the float form when the shape keeps floats, else the int form.
    double ReadOperand(const PATHDATA& op) const { return floatData ? double(op.f) : double(op.l); }
    // An operand as an int: the float form rounded half away from zero, or the int form.
    int32_t ReadOperandRounded(const PATHDATA& op) const;
    int32_t ReadFirstOperand(int i) const;
    int32_t ReadSecondOperand(int i) const;

    // Object navigation (-1: none): the instruction closing the object or group opened at i, the opening
    // instruction of the top-level object holding i, the start of the object after the one holding i.
    int16_t FindObjectEnd(int i) const;
    int16_t FindObjectStart(int i) const;
    int16_t NextObject(int i, bool flaggedOnly) const;

    // Runs the shape with its origin at (x, y) MVPU: measures always and paints when draw is set; keeps the box
    // (at 100 %); the index at which the run stopped. The drawing layer does the run.
    int16_t CalcBoundingBox(int32_t x, int32_t y, bool draw);
    // Hit tests of the shape run again at the origin of its last measuring (MVPU): the instruction under the
    // point (the start of a filled object holding it), -1 for none; whether an outline point lies in the rectangle;
    // the x positions where the outline crosses the level y, ascending, and their count; the y where the outline
    // first meets the vertical line x (false when x lies right of the box).
    int16_t HitTestPoint(int32_t x, int32_t y, int32_t tolerance);
    bool HitTestRect(const RECT& rect);
    int FindLineCrossings(SCVLIST<int32_t>& crossings, int32_t y);
    bool FindYIntercept(int32_t x, int32_t& y);
    // One line per instruction: its two letters and its operands (float operands with two decimals).
    std::string Dump() const;

    // What the last run left: pen positions, the point the shape was run at, the rotation centre, the current
    // object's start, the measured box (1/64 MVPU) and the drawing percentages of that measuring.
    RunPoint currentPoint, pagePoint, shapeOrigin, pivot, objectStart;
    HiResRect boundingBox;
    float zoomHorizontal = 0.0f;
    float zoomVertical = 0.0f;

private:
    friend class ShapeRenderer;
    // Appends an instruction of the current revision; the index of its first operand, -1 when the lists did not
    // grow.
    int AddInstruction(int16_t tag, int numData);
    void SetOperand(int at, double value, bool asFloat);
    template <class T> void AppendValues(int16_t op, std::initializer_list<T> values, bool asFloat);
    // An operand in the form asked for, the other form following it (a float truncated toward zero, held within the
    // int range).
    static int32_t TruncatedOperand(double value);
    static PATHDATA MakeOperand(double value, bool asFloat);

    void SetStoredOperand(PATHDATA& op, double value) const { op = MakeOperand(value, floatData); }

    int32_t kind = 0;
    bool floatData = false;
    SCVLIST<PATHINST> instructions;
    SCVLIST<PATHDATA> operands;
};

template <class T> void Shape::AppendValues(int16_t op, std::initializer_list<T> values, bool asFloat) {
    const int at = AddInstruction(op, static_cast<int>(values.size()));
    int k = 0;
    for (T v : values)
        if (at >= 0)
            SetOperand(at + k++, v, asFloat);
}

// The shape's path builders reset their target to the state of a new shape.
using SHAPEPATH = Shape;

// Whether the segment (x1, y1)-(x2, y2) crosses the level y (x only: nothing more asked), the crossing x lying in
// xmin..xmax; the crossing x in crossX.
bool SegmentCrossesLevel(bool xOnly, int32_t xmin, int32_t y, int32_t xmax, int32_t x1, int32_t y1, int32_t x2,
                         int32_t y2, int32_t* crossX);
