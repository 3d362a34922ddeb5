/*
 * Keeps shapes as stored records: a header under the shape's number, which names an instruction
 * list and an operand list stored under tags of their own. A list number of 0 means no list.
 * Duplicating copies the lists as well as the header, deleting removes the lists before the header
 * that names them, and comparing looks at the lists' contents.
 */
#include "Mensor/File/Records/ShapeRecords.h"

#include "Mensor/File/Records/Shape.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Util/ScvList.h"

#include <cstring>

namespace {

// A list number as the header holds it, read unsigned.
uint16_t ListNumber(int16_t stored) {
    // Numbers above 32767 sit in the header as negatives: 40000 is held as -25536 and must be
    // turned back before a lookup.
    return static_cast<uint16_t>(stored);
}

// A copy of a list under the first free number of its tag up to the last shape number; 0 for none.
int16_t CopyList(int16_t tag, int16_t number) {
    if (number == 0 || CountOtherIncis(tag, ListNumber(number)) <= 0)
        return 0;
    uint16_t to = GetFreeOtherCmper(tag, 1, kLastShapeNumber, true);
    return to != 0 && CopyOtherCmper(tag, ListNumber(number), to) ? static_cast<int16_t>(to) : int16_t{0};
}

// Compares record by record in order. Number 0 counts as an empty list, so it equals a list
// without records.
bool ListsDiffer(int16_t tag, int16_t a, int16_t b) {
    SCVLIST<OTHERINCI> first, second;
    if (a != 0)
        LoadOtherIncisToList(tag, ListNumber(a), first);
    if (b != 0)
        LoadOtherIncisToList(tag, ListNumber(b), second);
    if (first.GetSize() != second.GetSize())
        return true;
    for (int i = 0; i < first.GetSize(); ++i)
        if (std::memcmp(first.GetPointer(i), second.GetPointer(i), sizeof(OTHERINCI)) != 0)
            return true;
    return false;
}

} // namespace

bool Shape::Exists(uint16_t number) {
    return number != 0 && OtherInciExists(OtherTag::Shape, number, 0);
}

bool Shape::LoadHeader(uint16_t number, ShapeHeader& header) {
    header = ShapeHeader();
    return number != 0 && LoadOtherInci(OtherTag::Shape, number, 0, &header);
}

bool Shape::SaveHeader(uint16_t number, const ShapeHeader& header) {
    return number != 0 && SaveOtherInci(OtherTag::Shape, number, 0, &header);
}

uint16_t Shape::GetFreeNumber() {
    return GetFreeOtherCmper(OtherTag::Shape, 1, kLastShapeNumber, true);
}

// Steps upward through the stored shapes; start with 0 to reach the first. On false, number keeps
// its value.
bool Shape::GetNextNumber(uint16_t& number) {
    eOtherKey key(OtherTag::Shape, number, static_cast<int16_t>(GetCurrentPartId()), kInciToEnd);
    if (!NextOtherInci(key, OtherTag::Shape))
        return false;
    const auto next = static_cast<uint16_t>(key.cmper);
    // Requiring a larger number guarantees that a caller's loop advances and ends.
    if (key.tag != OtherTag::Shape || next <= number || next > kLastShapeNumber)
        return false;
    number = next;
    return true;
}

// A to of 0 asks for the first free number. The copy gets lists under new numbers, so editing it
// leaves the original's lists alone.
uint16_t Shape::Duplicate(uint16_t number, uint16_t to) {
    ShapeHeader header;
    if (!LoadHeader(number, header))
        return 0;
    if (to == 0 && (to = GetFreeNumber()) == 0)
        return 0;
    header.instructionList = CopyList(OtherTag::ShapeInstructions, header.instructionList);
    header.operandList = CopyList(OtherTag::ShapeData, header.operandList);
    return SaveHeader(to, header) ? to : 0;
}

bool ShapesDiffer(uint16_t a, uint16_t b) {
    ShapeHeader first, second;
    const bool hasFirst = Shape::LoadHeader(a, first), hasSecond = Shape::LoadHeader(b, second);
    if (hasFirst != hasSecond || first.kind != second.kind ||
        std::memcmp(first.carried, second.carried, sizeof first.carried) != 0)
        return true;
    // The list numbers themselves are not compared, so a shape and its duplicate can count as
    // equal.
    return ListsDiffer(OtherTag::ShapeInstructions, first.instructionList, second.instructionList) ||
           ListsDiffer(OtherTag::ShapeData, first.operandList, second.operandList);
}

bool Shape::DeleteHeader(uint16_t number) {
    return number != 0 && DeleteOtherInci(OtherTag::Shape, number, 0);
}

bool Shape::Delete(uint16_t number) {
    ShapeHeader header;
    // The header must be read first, because it alone tells which lists belong to the shape.
    if (!LoadHeader(number, header))
        return false;
    if (header.instructionList != 0)
        DeleteOtherRecords(OtherTag::ShapeInstructions, ListNumber(header.instructionList));
    if (header.operandList != 0)
        DeleteOtherRecords(OtherTag::ShapeData, ListNumber(header.operandList));
    return DeleteHeader(number);
}

// Renumbers only the header records; the lists stay under their own numbers, which the header
// still names.
bool Shape::MoveNumber(uint16_t from, uint16_t to) {
    return from != 0 && to != 0 && MoveOtherCmper(OtherTag::Shape, from, to);
}

bool Shape::CopyTo(uint16_t number, uint16_t to) {
    // Clearing the target first keeps its old lists from being left behind without a header. The
    // two numbers must differ, since the source is read after this.
    Delete(to);
    return Duplicate(number, to) != 0;
}

// Operands are stored three to a record, starting at record base: i = 7 reads slot 1 of record
// base + 2. A failed lookup gives 0, like a stored zero.
int32_t Shape::ReadStoredOperand(int i, uint16_t list, int base) {
    constexpr int kPerIncident = 3;
    int32_t values[kPerIncident] = {};
    if (i < 0 || list == 0 ||
        !LoadOtherInci(OtherTag::ShapeData, list, static_cast<int16_t>(base + i / kPerIncident), values))
        return 0;
    return values[i % kPerIncident];
}
