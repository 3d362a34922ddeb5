#pragma once
// A shape in memory: its instructions (two-letter opcodes) and their operands, each operand held in an int and a
// float form, the flag that says which form the coordinate operands take, and the state its runs leave; loaded
// from and saved to the shape records, built instruction by instruction, compared.

#include "Mensor/File/Records/ShapeRecords.h"
#include "Mensor/Util/ScvList.h"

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
    // Builders: each appends one instruction and sets its operands, in int form.
    void AddObjectStart(int32_t x, int32_t y, int32_t left, int32_t top, int32_t right, int32_t bottom,
                        int32_t horizontalScale, int32_t verticalScale, int32_t rotation, int32_t value9,
                        int32_t value10);
    void AddFont(int16_t font, int16_t size, uint16_t efx);
    void AddDrawChar(int32_t character);
    void AddEnd();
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
    // old line widths and dashes in the current units; whether anything changed. The start's box is left 0.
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
    // One line per instruction: its two letters and its operands (float operands with two decimals).
    std::string Dump() const;

    // What the last run left: pen positions, the point the shape was run at, the rotation centre, the current
    // object's start, the measured box (1/64 MVPU) and the drawing percentages of that measuring.
    RunPoint currentPoint, pagePoint, shapeOrigin, pivot, objectStart;
    HiResRect boundingBox;
    float zoomHorizontal = 0.0f;
    float zoomVertical = 0.0f;

private:
    // Appends an instruction of the current revision; the index of its first operand, -1 when the lists did not
    // grow.
    int AddInstruction(int16_t tag, int numData);
    void SetOperand(int at, double value, bool asFloat);
    template <class T> void AppendValues(int16_t op, std::initializer_list<T> values, bool asFloat);
    // An operand in the form asked for, the other form following it (a float truncated toward zero, held within the
    // int range).
    static int32_t TruncatedOperand(double value);
    static PATHDATA MakeOperand(double value, bool asFloat);

    int32_t kind = 0;
    bool floatData = false;
    SCVLIST<PATHINST> instructions;
    SCVLIST<PATHDATA> operands;
};
