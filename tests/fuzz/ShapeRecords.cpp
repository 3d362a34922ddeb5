// Shapes read from their records as a damaged file may leave them: headers naming any lists, instruction words of
// any opcode, operand count and revision, operand lists of any length. Every load must leave a shape whose
// operand runs lie in its operand list, and what is saved from it must load back as the same instructions; the
// tablature clef's search over the shapes must survive them.
// Input: items, each a kind byte (header, instruction incident, operand incident), a number byte (the shape or
// list number, 1-4, or with the high bit the list numbers read unsigned: 0xFFFC-0xFFFF) and 12 bytes of incident.

#include "FuzzDocuments.h"
#include "FuzzSupport.h"

#include "Mensor/File/Options/ClefDef.h"
#include "Mensor/File/Records/Shape.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/UndoState.h"

namespace {

enum Kind : uint8_t { kHeader, kInstructions, kOperands, kKinds };
constexpr int16_t kTags[kKinds] = {OtherTag::Shape, OtherTag::ShapeInstructions, OtherTag::ShapeData};
constexpr uint16_t kNumbersRead = 4;
constexpr uint8_t kHighNumbers = 0x80;
constexpr int kMaxItems = 512;
constexpr int32_t kNoRotationInRadians = 0x20000000;
constexpr int32_t kTabClefs[] = {16, 17};

uint16_t NumberOf(uint8_t kind, uint8_t byte) {
    const auto low = static_cast<uint16_t>(byte % kNumbersRead + 1);
    // Shape numbers stop at the last shape number; list numbers run to 0xFFFF.
    if (kind == kHeader || !(byte & kHighNumbers))
        return low;
    return static_cast<uint16_t>(kLastShapeListNumber + 1 - low);
}

// The operand runs of a loaded shape follow each other and end at the terminator.
void CheckShape(const Shape& shape, bool loaded) {
    const int count = shape.GetInstructionCount();
    if (!loaded) {
        FUZZ_CHECK(shape.Instructions().GetSize() == 0 && shape.Operands().GetSize() == 0 && shape.GetKind() == 0);
        return;
    }
    FUZZ_CHECK(count > 0 && shape.Instructions().GetSize() == count + 1);
    int at = 0;
    for (int i = 0; i <= count; ++i) {
        FUZZ_CHECK(shape.Instructions()[i].dataOff == at);
        at += shape.Instructions()[i].numData;
    }
    FUZZ_CHECK(at == shape.Operands().GetSize());
}

// What was saved loads back with the same opcodes, counts and int operands, at the current revision.
void CheckSavedCopy(const Shape& shape) {
    Shape copy = shape;
    FUZZ_CHECK(copy == shape);
    const uint16_t saved = copy.Save(0);
    if (saved == 0)
        return;
    Shape again;
    FUZZ_CHECK(again.Load(saved));
    CheckShape(again, true);
    FUZZ_CHECK(again.GetInstructionCount() == shape.GetInstructionCount());
    FUZZ_CHECK(again.GetKind() == static_cast<int16_t>(shape.GetKind()));
    for (int i = 0; i < shape.GetInstructionCount(); ++i) {
        const PATHINST &a = shape.Instructions()[i], &b = again.Instructions()[i];
        FUZZ_CHECK(a.tag == b.tag && a.numData == b.numData && b.revNum == kShapeRevision);
        for (int k = 0; k < a.numData; ++k) {
            const int32_t was = shape.Operands()[a.dataOff + k].l, is = again.Operands()[a.dataOff + k].l;
            const bool rotation = (a.tag == ShapeOp::StartObject || a.tag == ShapeOp::StartGroup) &&
                                  k == kStartRotationOperand && was == kNoRotationInRadians;
            FUZZ_CHECK(is == (rotation ? 0 : was));
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FreshDocuments documents(1);
    InputBytes in(data, size);
    UndoRecordingState = kUndoRecordingBulk;
    uint8_t kind = 0, number = 0;
    int16_t incident[kOtherInciWords];
    for (int n = 0; n < kMaxItems && in.Take(kind) && in.Take(number) && in.Take(incident); ++n) {
        kind %= kKinds;
        FUZZ_CHECK(AppendOtherInci(kTags[kind], NumberOf(kind, number), incident) >= 0);
    }
    for (uint16_t n = 1; n <= kNumbersRead; ++n) {
        Shape shape;
        const bool loaded = shape.Load(n);
        CheckShape(shape, loaded);
        if (loaded)
            CheckSavedCopy(shape);
    }
    for (int32_t clef : kTabClefs) {
        const int16_t found = BuildTabClefShape(clef);
        Shape letters;
        FUZZ_CHECK(found > 0 && letters.Load(static_cast<uint16_t>(found)));
        // Built again, the letters are found: the same shape, or an earlier header that names a missing list, which
        // the stored letters then took.
        const int16_t again = BuildTabClefShape(clef);
        Shape same;
        FUZZ_CHECK(again > 0 && again <= found && same.Load(static_cast<uint16_t>(again)) && same == letters);
    }
    UndoRecordingState = kUndoRecordingOff;
    return 0;
}
