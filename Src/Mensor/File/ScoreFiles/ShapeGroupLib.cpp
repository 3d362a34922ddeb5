/*
 * Moves a shape from a library stream into the document in two stages, so that a failed read
 * stores nothing. Reading fills a ShapeGroup from consecutive packets; storing gives the header
 * and its two lists new numbers and rewrites the header to point at them. The fold runs last,
 * because it compares shapes by their document numbers and so needs both already stored.
 */
#include "Mensor/File/ScoreFiles/ShapeGroupLib.h"

#include "Mensor/File/Records/Shape.h"
#include "Mensor/File/Records/ShapeRecords.h"
#include "Mensor/File/ScoreFiles/DefinitionFolds.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/Util/MensorErrors.h"

#include <cstring>

namespace {

// The run under a new list number of its tag; 0 for an empty run, false when it could not be stored.
bool StoreRun(int16_t tag, const std::vector<OTLIB>& run, uint16_t& list) {
    // Set before the store is tried: when StoreOtherRun fails, the caller still sees the number
    // and can delete what was written under it.
    list = 0;
    if (run.empty())
        return true;
    return (list = GetFreeOtherCmper(tag, 1, kLastShapeListNumber, true)) != 0 && StoreOtherRun(tag, list, run);
}

} // namespace

int ReadShapeGroup(LIBFILE& file, ShapeGroup& group) {
    const auto* head = dynamic_cast<const OTLIB*>(file.current.get());
    if (!head || head->type != OtherTag::Shape)
        return MensorError::LibraryUnreadable;
    // Copied before ReadNextPacket, which replaces the current packet that head points into.
    group.header = *head;
    int error = ReadNextPacket(file);
    if (error == 0)
        error = ReadOtherRun(file, OtherTag::ShapeInstructions, group.instructions);
    if (error == 0)
        error = ReadOtherRun(file, OtherTag::ShapeData, group.operands);
    return error;
}

uint16_t StoreShapeGroup(const ShapeGroup& group) {
    ShapeHeader header;
    static_assert(sizeof header <= sizeof group.header.data);
    std::memcpy(&header, group.header.data, sizeof header);
    uint16_t instructions = 0, operands = 0;
    const uint16_t number = Shape::GetFreeNumber();
    const bool stored = number != 0 && StoreRun(OtherTag::ShapeInstructions, group.instructions, instructions) &&
                        StoreRun(OtherTag::ShapeData, group.operands, operands);
    // The header came with the library's list numbers; an empty run leaves 0 here.
    header.instructionList = static_cast<int16_t>(instructions);
    header.operandList = static_cast<int16_t>(operands);
    // SaveHeader is reached only with both lists stored. On failure, a list number of 0 means that
    // nothing was written under that tag.
    if (!stored || !Shape::SaveHeader(number, header)) {
        if (instructions != 0)
            DeleteOtherRecords(OtherTag::ShapeInstructions, instructions);
        if (operands != 0)
            DeleteOtherRecords(OtherTag::ShapeData, operands);
        return 0;
    }
    uint16_t kept = number;
    // When an equal shape exists, kept changes to its number; otherwise it stays the new one.
    FoldShape(group.header.cmper, kept);
    return kept;
}

bool FoldShape(uint16_t source, uint16_t& number) {
    // The fold asks for equality, so the result of ShapesDiffer is negated.
    static constexpr DefinitionFoldKind kKind{OtherTag::Shape, false, Shape::GetNextNumber,
                                              [](uint16_t a, uint16_t b) { return !ShapesDiffer(a, b); },
                                              [](uint16_t n) { Shape::Delete(n); }};
    return FoldDuplicateDefinition(kKind, source, number);
}

int ReadAndStoreShapeGroup(LIBFILE& file, uint16_t& libraryShape, uint16_t& storedShape) {
    ShapeGroup group;
    if (int error = ReadShapeGroup(file, group))
        return error;
    // Set even when storing then fails, but left untouched after a read error.
    libraryShape = group.header.cmper;
    storedShape = StoreShapeGroup(group);
    return storedShape == 0 ? MensorError::RecordRefused : 0;
}
