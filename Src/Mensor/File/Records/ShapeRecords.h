#pragma once
// The records a shape of the shape designer is kept in: a header (Others Shape, incident 0), its instruction list
// (ShapeInstructions, three instruction words an incident) and its operand list (ShapeData, three int32 operands
// an incident); and the instruction and operand forms a shape holds in memory.

#include <cstdint>

#pragma pack(push, 1)
// A path instruction of a shape and one of its operands, as shapes hold them in lists.
struct PATHINST {
    int16_t tag = 0;
    uint8_t revNum = 2;
    uint8_t numData = 0;
    int16_t dataOff = 0;
    uint16_t flag = 0;
    bool operator==(const PATHINST&) const = default;
};
struct PATHDATA {
    float f = 0.0f;
    int32_t l = 0;
    uint8_t floatData = 0; // 1: the float form was set, the int form is it truncated
};
#pragma pack(pop)
static_assert(sizeof(PATHINST) == 8, "a path instruction is 8 bytes");
static_assert(sizeof(PATHDATA) == 9, "a path operand is 9 bytes");

// A bounding box that holds nothing yet: any point widens it.
struct HiResRect {
    int32_t left = INT32_MAX;
    int32_t top = INT32_MIN;
    int32_t right = INT32_MIN;
    int32_t bottom = INT32_MAX;
    bool operator==(const HiResRect&) const = default;
};
static_assert(sizeof(HiResRect) == 16);

// The header of a shape: the numbers of its two lists (0: none; list numbers run to 0xFFFF and are read
// unsigned), the shape's kind word, and words kept unchanged from older headers.
struct ShapeHeader {
    static constexpr int kCarriedWords = 3;
    int16_t instructionList = 0;
    int16_t operandList = 0;
    int16_t kind = 0;
    int16_t carried[kCarriedWords] = {};
};
static_assert(sizeof(ShapeHeader) == 12, "a shape header is one 12-byte incident");

// Opcodes: two letters, the first in the high byte.
namespace ShapeOp {
inline constexpr int16_t End = 0;
inline constexpr int16_t StartObject = 0x736F;  // so
inline constexpr int16_t StartGroup = 0x7372;   // sr
inline constexpr int16_t EndGroup = 0x6572;     // er
inline constexpr int16_t Stroke = 0x7374;       // st
inline constexpr int16_t Fill = 0x666C;         // fl
inline constexpr int16_t FillStroke = 0x6673;   // fs
inline constexpr int16_t RelMove = 0x726D;      // rm
inline constexpr int16_t RelLine = 0x726C;      // rl
inline constexpr int16_t RelCurve = 0x6376;     // cv
inline constexpr int16_t Slur = 0x736C;         // sl
inline constexpr int16_t Tie = 0x7469;          // ti
inline constexpr int16_t ClosePath = 0x6370;    // cp
inline constexpr int16_t Ellipse = 0x656C;      // el
inline constexpr int16_t Rectangle = 0x7265;    // re
inline constexpr int16_t Graphic = 0x7867;      // xg
inline constexpr int16_t LineWidth = 0x6C77;    // lw
inline constexpr int16_t Dash = 0x7364;         // sd
inline constexpr int16_t Gray = 0x7367;         // sg
inline constexpr int16_t Font = 0x7366;         // sf
inline constexpr int16_t DrawChar = 0x6463;     // dc
inline constexpr int16_t CharLine = 0x6363;     // cc
inline constexpr int16_t BracketKind = 0x6272;  // br
inline constexpr int16_t ViewMode = 0x766D;     // vm
inline constexpr int16_t GoToOrigin = 0x676F;   // go
inline constexpr int16_t GoToStart = 0x6773;    // gs
inline constexpr int16_t Black = 0x626C;        // bl
inline constexpr int16_t White = 0x776F;        // wo
inline constexpr int16_t TextBlock = 0x7462;    // tb
inline constexpr int16_t Arrowheads = 0x7361;   // sa
inline constexpr int16_t OldLineWidth = 0x7377; // sw
// A stored instruction word with these low bits is passed over when loading.
inline constexpr int16_t Unused = 0x6E75; // nu
} // namespace ShapeOp

// The instruction revision every built and saved instruction has; only these are run.
inline constexpr uint8_t kShapeRevision = 2;
// Shape numbers, and the numbers of their lists.
inline constexpr uint16_t kLastShapeNumber = 0x7FFF;
inline constexpr uint16_t kLastShapeListNumber = 0xFFFF;

// Whether two shapes differ in their headers (list numbers aside) or in the incidents of their lists.
bool ShapesDiffer(uint16_t a, uint16_t b);
