/*
 * Moves page records, staff groups and shapes between the document's stores and the flat byte
 * records that plug-ins exchange. A constructor fixes family, tag, version and record size; the
 * calls then find their target in the key words K(n) and exchange bytes through the scratch
 * buffer. Loading copies a stored object into scratch, saving rebuilds an object from scratch, and
 * creating settles the key before it saves, so the number chosen is already in the key. The page
 * kind is made of template specializations, which have to stand ahead of the code that
 * instantiates them.
 */
#include "Scv/PlugIns/Host/Records/EDataSpecs.h"

#include "Mensor/File/Records/Shape.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/IncidentLists.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageFormat.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffGroup.h"

#include <cstring>
#include <vector>

namespace PlugInData {

namespace {

// The page flags that travel.
constexpr int16_t kReducedPage = PageFlag::ReducedSize;
// The header of a shape's record: its own 50 bytes, then the offsets and counts of the two lists.
constexpr int32_t kShapeHeaderSize = 66;
constexpr int32_t kShapeOwnBytes = 50;
#pragma pack(push, 1)
// The four list fields start at byte 50, which is not a multiple of four. Without one-byte packing
// the compiler would pad before instructionOffset and the 66-byte layout would be lost.
struct ShapeRecordHeader {
    int32_t kind;
    uint8_t floatData;
    uint8_t unused[kShapeOwnBytes - 5];
    int32_t instructionOffset;
    int32_t operandOffset;
    int32_t instructionCount;
    int32_t operandCount;
};
#pragma pack(pop)
static_assert(sizeof(ShapeRecordHeader) == kShapeHeaderSize);

// The bytes the record keeps of a page record: its first 22, the flags cut to the reduced-size bit.
void ToRecord(const PageSpec& spec, uint8_t* record) {
    std::memcpy(record, reinterpret_cast<const uint8_t*>(static_cast<const ::PageSpecData*>(&spec)), 22);
    // The flags word sits at byte 10 of the record. The copy above brought over all its bits, so
    // the reduced value is written on top of it.
    const int16_t flags = static_cast<int16_t>(spec.pageflag & kReducedPage);
    std::memcpy(record + 10, &flags, sizeof flags);
}

// Bytes beyond the first 22 keep what the PageSpec constructor gave them. The flags are masked
// here as well, so a caller cannot set other page flags through the record.
PageSpec FromRecord(const uint8_t* record) {
    PageSpec spec;
    std::memcpy(reinterpret_cast<uint8_t*>(static_cast<::PageSpecData*>(&spec)), record, 22);
    int16_t flags = 0;
    std::memcpy(&flags, record + 10, sizeof flags);
    spec.pageflag = static_cast<int16_t>(flags & kReducedPage);
    return spec;
}

class PageStorage : public FixedSizeEData {
public:
    PageStorage(uint32_t version, const void* key)
        : FixedSizeEData(Family::Others, OtherTag::PageSpec, version, key, record, sizeof record) {}

protected:
    uint8_t record[22] = {};
};

} // namespace

// ---- Page records.

template <> bool EDataKind<PageStorage>::Load(EDataBuf& scratch) {
    PageSpec spec;
    if (!spec.Load(K(0))) {
        // A missing page clears the buffer as well as returning false, so no earlier bytes are
        // left in it.
        std::memset(scratch.data, 0, static_cast<size_t>(scratch.count));
        return false;
    }
    ToRecord(spec, static_cast<uint8_t*>(scratch.data));
    return true;
}

template <> bool EDataKind<PageStorage>::Save(EDataBuf& scratch) {
    return FromRecord(static_cast<const uint8_t*>(scratch.data)).Save(K(0));
}

template <> bool EDataKind<PageStorage>::Delete() {
    return DeleteOtherIncis(tag, static_cast<uint16_t>(K(0)), 0, kInciToEnd);
}

template <> bool SteppingEDataKind<PageStorage>::Exists() {
    return OtherInciExists(tag, static_cast<uint16_t>(K(0)), 0);
}

template <> bool EDataKind<PageStorage>::Create(EDataBuf& scratch, bool noData) {
    if (static_cast<uint16_t>(K(0)) == kChooseNumber)
        SetK(0, static_cast<int16_t>(GetFreeOtherCmper(tag, 1, kChooseNumber, true)));
    auto* bytes = static_cast<uint8_t*>(scratch.data);
    if (noData)
        std::memset(bytes, 0, sizeof record);
    bool allZero = true;
    for (size_t i = 0; i < sizeof record; ++i)
        allZero = allZero && bytes[i] == 0;
    // An all-zero record, whether cleared just above or sent that way, becomes a reduced-size page
    // at the percentage of the current page format. A single nonzero byte turns these defaults off
    // and the record is saved as it came.
    if (allZero) {
        const int16_t flags = kReducedPage;
        const int16_t percent = GetCurrentPageFormat().pagePercent;
        std::memcpy(bytes + 10, &flags, sizeof flags);
        std::memcpy(bytes + 20, &percent, sizeof percent);
    }
    return Save(scratch);
}

template <> bool SteppingEDataKind<PageStorage>::Step(EDataBuf& scratch, bool forward) {
    // Going forward, the walk starts at the end of the current page's incidents, so the first hit
    // belongs to a later page; going backward it starts at incident 0. The loop passes over hits
    // with a nonzero incident, and the key changes only once a page is found.
    eOtherKey walk(tag, static_cast<uint16_t>(K(0)), CurrentPart(), forward ? kInciToEnd : 0);
    do {
        if (!(forward ? NextOtherInci(walk, tag) : PreviousOtherInci(walk, tag)))
            return false;
    } while (walk.inci != 0);
    SetK(0, walk.cmper);
    SetK(1, 0);
    return !scratch.data || Load(scratch);
}

std::unique_ptr<EData> CreatePageSpecData(uint32_t version, const void* key) {
    return std::make_unique<SteppingEDataKind<PageStorage>>(version, key);
}

// ---- Staff groups.

GroupSpecData::GroupSpecData(uint32_t version, const void* key)
    : FixedSizeEData(Family::Details, DetailTag::StaffGroup, version, key, record, sizeof record) {
    if (version <= kLegacyGroupVersion)
        recordSize = 38;
}

bool GroupSpecData::Load(EDataBuf& scratch) {
    if (K(0) != 0)
        return false;
    GroupSpec group;
    if (!group.Load(K(1), 0))
        return false;
    // The full 40 bytes are copied even when recordSize is 38, so scratch has to have room for 40.
    std::memcpy(scratch.data, static_cast<const ::GroupSpecData*>(&group), sizeof record);
    return true;
}

bool GroupSpecData::Delete() {
    if (K(0) != 0)
        return false;
    DeleteStaffGroup(K(1));
    return true;
}

bool GroupSpecData::Exists() {
    return K(0) == 0 && DetailInciExists(tag, 0, static_cast<uint16_t>(K(1)), K(2));
}

bool GroupSpecData::CopyFromCaller(EDataBuf& scratch, const EDataBuf& caller) {
    EData::CopyFromCaller(scratch, caller);
    // The older 38-byte record has no flags field: the stored group's flags stand in.
    if (version <= kLegacyGroupVersion) {
        // The flag is taken from the group named by K(1) before anything is saved; otherwise a
        // save from an older caller would overwrite it with a value that caller never sent. If no
        // such group is stored, scratch stays as the base copy left it.
        GroupSpec stored;
        if (stored.Load(K(1), 0)) {
            auto* group = static_cast<::GroupSpecData*>(scratch.data);
            group->flag = stored.flag;
        }
    }
    return true;
}

bool GroupSpecData::SaveGroup(EDataBuf& scratch, int16_t group) {
    GroupSpec spec;
    std::memcpy(static_cast<::GroupSpecData*>(&spec), scratch.data, sizeof record);
    const uint16_t list = static_cast<uint16_t>(K(0));
    if (list != 0) {
        // A list other than 0 names a staff system: the group takes the system's measures, or is bound to it.
        StaffSystemSpec system;
        const int16_t number = static_cast<int16_t>(list);
        if (system.Load(number) && system.mestart >= 1 && system.mend >= 1) {
            // The system's mend is the measure after its last one: with mestart 5 and mend 9 the
            // group spans measures 5 to 8.
            spec.startMeas = system.mestart;
            spec.endMeas = static_cast<int16_t>(system.mend - 1);
        } else {
            // Without a usable system the negated list number goes into both measures, so list 3
            // gives -3 and -3.
            spec.startMeas = spec.endMeas = static_cast<int16_t>(-number);
        }
        // Saving under a system list always makes a new group. The group number passed in is
        // dropped, and the key is rewritten to list 0 and the new number, where the group is then
        // stored.
        group = GetFreeGroupId();
        SetK(0, 0);
        SetK(1, group);
    } else if (spec.startMeas == 0 && spec.endMeas == 0) {
        spec.SetWholePiece();
    }
    return spec.Save(group, 0);
}

bool GroupSpecData::Save(EDataBuf& scratch) {
    return SaveGroup(scratch, K(1));
}

bool GroupSpecData::Create(EDataBuf& scratch, bool noData) {
    const uint16_t list = static_cast<uint16_t>(K(0));
    if (list == kChooseNumber)
        return false;
    // A group number given together with a list other than 0 is replaced too, as such a list only
    // serves to choose the staves below.
    if (static_cast<uint16_t>(K(1)) == kChooseNumber || list != 0)
        SetK(1, GetFreeGroupId());
    if (noData) {
        GroupSpec spec;
        // The default group runs from the first to the last staff of the list. The scan ends at
        // the first slot that yields 0, so a list with one staff gives the same start and end.
        const int16_t first = SlotToInst(list, 1, -1);
        int16_t last = first;
        for (int slot = 2; SlotToInst(list, slot, -1) != 0; ++slot)
            last = SlotToInst(list, slot, -1);
        spec.startInst = first;
        spec.endInst = last;
        spec.bracket.bracpos = static_cast<int16_t>(0xFFD0);
        std::memcpy(scratch.data, static_cast<const ::GroupSpecData*>(&spec), sizeof record);
    }
    // The list is cleared only after its slots have been read. Unlike Save, creating from a system
    // list does not take over the system's measures; a group with both measures 0 covers the whole
    // piece.
    SetK(0, 0);
    GroupSpec spec;
    std::memcpy(static_cast<::GroupSpecData*>(&spec), scratch.data, sizeof record);
    if (spec.startMeas == 0 && spec.endMeas == 0)
        spec.SetWholePiece();
    spec.Save(K(1), 0);
    return true;
}

// ---- Shapes.

ShapeData::ShapeData(uint32_t version, const void* key)
    : VariableSizeEData(Family::Others, OtherTag::Shape, version, key, kShapeHeaderSize) {}

bool ShapeData::Exists() {
    return Shape::Exists(static_cast<uint16_t>(K(0)));
}

bool ShapeData::GetDataSize(int32_t& size) {
    if (!Exists())
        return false;
    Shape shape(static_cast<uint16_t>(K(0)));
    // Two instructions and three operands give 66 + 16 + 27 = 109 bytes. Load allocates by the
    // same sum, so the two have to change together.
    size = kShapeHeaderSize + 8 * shape.Instructions().GetSize() + 9 * shape.Operands().GetSize();
    return true;
}

bool ShapeData::Load(EDataBuf& scratch) {
    Shape shape;
    if (!Exists() || !shape.Load(static_cast<uint16_t>(K(0))))
        return false;
    const int32_t instructions = shape.Instructions().GetSize();
    const int32_t operands = shape.Operands().GetSize();
    scratch.Allocate(kShapeHeaderSize + 8 * instructions + 9 * operands);
    if (!scratch.data)
        return false;
    auto* bytes = static_cast<uint8_t*>(scratch.data);
    // Value initialization matters here: the 45 unused bytes go out to the caller as zeros.
    ShapeRecordHeader header{};
    header.kind = shape.GetKind();
    header.floatData = shape.IsFloatData() ? 1 : 0;
    header.instructionOffset = kShapeHeaderSize;
    header.operandOffset = kShapeHeaderSize + 8 * instructions;
    header.instructionCount = instructions;
    header.operandCount = operands;
    std::memcpy(bytes, &header, sizeof header);
    for (int i = 0; i < instructions; ++i)
        std::memcpy(bytes + header.instructionOffset + 8 * i, &shape.Instructions()[i], sizeof(PATHINST));
    for (int i = 0; i < operands; ++i)
        std::memcpy(bytes + header.operandOffset + 9 * i, &shape.Operands()[i], sizeof(PATHDATA));
    return true;
}

bool ShapeData::Save(EDataBuf& scratch) {
    if (!scratch.data || scratch.count < kShapeHeaderSize)
        return false;
    const auto* bytes = static_cast<const uint8_t*>(scratch.data);
    ShapeRecordHeader header{};
    std::memcpy(&header, bytes, sizeof header);
    // The sum is made in 64 bits, because counts taken from the caller could overflow 32 bits and
    // slip under scratch.count. Negative counts are refused before they can size the vectors.
    const int64_t end = static_cast<int64_t>(kShapeHeaderSize) + 8 * static_cast<int64_t>(header.instructionCount) +
                        9 * static_cast<int64_t>(header.operandCount);
    if (header.instructionCount < 0 || header.operandCount < 0 || end > scratch.count)
        return false;
    std::vector<PATHINST> instructions(static_cast<size_t>(header.instructionCount));
    std::vector<PATHDATA> operands(static_cast<size_t>(header.operandCount));
    // The offsets in the caller's header are not consulted: the instructions are read from byte 66
    // and the operands directly after them. The element sizes have to agree with the 8 and 9 in
    // the check above.
    const uint8_t* at = bytes + kShapeHeaderSize;
    for (PATHINST& instruction : instructions) {
        std::memcpy(&instruction, at, sizeof instruction);
        at += sizeof instruction;
    }
    for (PATHDATA& operand : operands) {
        std::memcpy(&operand, at, sizeof operand);
        at += sizeof operand;
    }
    Shape shape;
    shape.SetKind(header.kind);
    shape.SetLists(instructions.data(), header.instructionCount, operands.data(), header.operandCount);
    return shape.Save(static_cast<uint16_t>(K(0))) != 0;
}

bool ShapeData::Create(EDataBuf& scratch, bool noData) {
    if (static_cast<uint16_t>(K(0)) == kChooseNumber)
        SetK(0, static_cast<int16_t>(Shape::GetFreeNumber()));
    if (!noData)
        return Save(scratch);
    // Without data an empty shape is stored, so the number is taken even though the caller sent no
    // record.
    Shape empty;
    return empty.Save(static_cast<uint16_t>(K(0))) != 0;
}

} // namespace PlugInData
