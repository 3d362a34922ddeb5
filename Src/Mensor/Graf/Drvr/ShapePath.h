#pragma once
// A shape's path as the shape designer keeps it in memory: its instructions (two-letter opcodes) and their
// operands, each operand held in an int and a float form, with the flag that says which form the coordinate
// operands take.

#include "Mensor/File/ShapeRecords.h"
#include "Mensor/Util/ScvList.h"

#include <cstdint>
#include <initializer_list>
#include <string>

// Opcodes: two letters, the first in the high byte.
namespace ShapeOp {
inline constexpr int16_t End = 0;
inline constexpr int16_t StartObject = 0x736F; // so
inline constexpr int16_t StartGroup = 0x7372;  // sr
inline constexpr int16_t EndGroup = 0x6572;    // er
inline constexpr int16_t Stroke = 0x7374;      // st
inline constexpr int16_t Fill = 0x666C;        // fl
inline constexpr int16_t FillStroke = 0x6673;  // fs
inline constexpr int16_t RelMove = 0x726D;     // rm
inline constexpr int16_t RelLine = 0x726C;     // rl
inline constexpr int16_t RelCurve = 0x6376;    // cv
inline constexpr int16_t Slur = 0x736C;        // sl
inline constexpr int16_t Tie = 0x7469;         // ti
inline constexpr int16_t ClosePath = 0x6370;   // cp
inline constexpr int16_t Ellipse = 0x656C;     // el
inline constexpr int16_t Rectangle = 0x7265;   // re
inline constexpr int16_t Graphic = 0x7867;     // xg
inline constexpr int16_t LineWidth = 0x6C77;   // lw
inline constexpr int16_t Dash = 0x7364;        // sd
inline constexpr int16_t Gray = 0x7367;        // sg
inline constexpr int16_t CharLine = 0x6363;    // cc
inline constexpr int16_t BracketKind = 0x6272; // br
inline constexpr int16_t ViewMode = 0x766D;    // vm
} // namespace ShapeOp

// The instruction revision every built instruction has.
inline constexpr uint8_t kShapeRevision = 2;
// Scales per mille.
inline constexpr int32_t kShapeFullScale = 1000;
// Operand 8 of a start instruction: its rotation, kept in int form.
inline constexpr int kStartRotationOperand = 8;
inline constexpr int kStartOperands = 11;

class Shape {
public:
    Shape();

    // Appends an instruction with its operands: coordinates in the form the path keeps them (truncated toward zero
    // in int form), every other operand in int form.
    void AppendStart(int16_t op, double x, double y, double width, double height);
    void AppendOp(int16_t op);
    void AppendCoordinates(int16_t op, std::initializer_list<double> values);
    void AppendInts(int16_t op, std::initializer_list<int32_t> values);
    // The terminator instruction, its operand offset the operand count.
    void AppendEnd();

    // Converts the coordinate operands of every current-revision instruction to the form asked for; the number
    // of instructions before the terminator.
    int SetFloatData(bool isFloat);
    bool IsFloatData() const { return floatData; }
    int GetInstructionCount() const;
    const SCVLIST<PATHINST>& Instructions() const { return instructions; }
    const SCVLIST<PATHDATA>& Operands() const { return operands; }
    // One line per instruction: its two letters and its operands (float operands with two decimals).
    std::string Dump() const;

private:
    void AppendInstruction(int16_t op, int count);
    void AppendOperand(double value, bool asFloat);

    SCVLIST<PATHINST> instructions;
    SCVLIST<PATHDATA> operands;
    bool floatData = false;
};
