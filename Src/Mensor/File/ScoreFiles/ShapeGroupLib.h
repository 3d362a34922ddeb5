#pragma once
// A shape as clip files carry it: its header packet and the incidents of its instruction and operand lists, held
// until the paste stores it; a shape equal to one the document has is not kept twice.

#include "Mensor/File/ScoreFiles/LibraryPackets.h"
#include "Mensor/File/Stores/RecordTags.h"

#include <cstdint>
#include <vector>

struct ShapeGroup {
    OTLIB header{OtherTag::Shape};
    std::vector<OTLIB> instructions;
    std::vector<OTLIB> operands;
};

// With a shape header current: it and the runs of its two lists read; the packet after them is current. 0 or the
// error.
int ReadShapeGroup(LIBFILE& file, ShapeGroup& group);
// The shape stored under a new number with its lists under new numbers, or, when the document has an equal shape,
// that one's number. 0 when nothing could be stored.
uint16_t StoreShapeGroup(const ShapeGroup& group);
// With a shape header current: the shape read and stored (StoreShapeGroup); libraryShape is its number in the
// library, storedShape its number here. 0, the read's error, or RecordRefused when it could not be stored.
int ReadAndStoreShapeGroup(LIBFILE& file, uint16_t& libraryShape, uint16_t& storedShape);
