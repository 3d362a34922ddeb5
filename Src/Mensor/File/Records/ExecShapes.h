#pragma once
// Executable shapes (Others ExecShape, cmper = number 1-0x7FFF): playback definitions that name a shape and carry
// time and level scaling, a sample rate, a repeat count and optionally a sample list (Others SampleList, same
// number). Text and shape expression definitions whose flag word has bit 0x2000 name one in their value word.

#include "Mensor/Util/ScvList.h"

#include <cstdint>

#pragma pack(push, 2)
struct EXECSHAPEREC {
    static constexpr int16_t kHasSampleList = 0x0400;
    // Two further switches of playback's; the definition's dialog shows them as check boxes.
    static constexpr int16_t kFirstSwitch = 0x0800, kSecondSwitch = 0x0200;
    // A new definition: no shape, both scales one to one (1 in each byte), sample rate 1.
    static constexpr int16_t kUnitScale = 0x0101;
    static EXECSHAPEREC NewDefinition() { return EXECSHAPEREC{0, kUnitScale, kUnitScale, 1, 0, 0}; }
    int16_t shapeID = 0;
    int16_t timeScale = 0;
    int16_t levelScale = 0;
    int16_t sampleRate = 0;
    int16_t repeatCount = 0;
    int16_t flag = 0;
};
// Six samples, one incident of a sample list.
inline constexpr int kExecListValues = 6;
struct EXECLIST {
    int16_t values[kExecListValues] = {};
};
#pragma pack(pop)
static_assert(sizeof(EXECSHAPEREC) == 12, "an executable shape is one 12-byte incident");
static_assert(sizeof(EXECLIST) == 12, "a sample-list element is one 12-byte incident");

bool LoadExecShapeRec(EXECSHAPEREC& record, uint16_t number);
bool SaveExecShapeRec(const EXECSHAPEREC& record, uint16_t number);
bool ExecShapeExists(uint16_t number);
// The stored samples in order, at most count, ending at the first 0; the rest of values is 0. True when any was read.
bool LoadExecShapeValues(uint16_t number, int16_t* values, int count);
// The definition only; its sample list stays.
bool DeleteExecShapeRec(uint16_t number);
uint16_t GetFreeExecShapeNumber();
bool NextExecShapeNumber(uint16_t& number);
bool CopyExecShape(uint16_t from, uint16_t to);
bool MoveExecShape(uint16_t from, uint16_t to);
void ByteSwapExecShapeRec(EXECSHAPEREC& record);
// Equal settings and equal shapes (compared by content when their numbers differ); samples are not compared.
bool ExecShapesEqual(const EXECSHAPEREC& x, const EXECSHAPEREC& y);

// Numbered-definition maintenance; the references are those of text and shape expression definitions.
uint16_t DuplicateExecShape(uint16_t number);
void SwapExecShapes(uint16_t a, uint16_t b);
void DeleteExecShapeAndCloseGap(uint16_t number);
bool ReplaceExecShapeRefs(int from, int to);
bool IsExecShapeReferenced(int number);
bool ShiftExecShapeRefs(int from, int delta);
bool ClearExecShapeRefs(int number);

// The shapes executable shapes name.
bool ReplaceShapeRefsInExecShapes(int from, int to);
bool IsShapeUsedByExecShapes(int number);
bool ShiftShapeRefsInExecShapes(int from, int delta);
bool ClearShapeRefsInExecShapes(int number);
