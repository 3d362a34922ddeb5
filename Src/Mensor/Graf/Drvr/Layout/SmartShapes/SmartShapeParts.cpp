// Saving a smart shape and its values of its own in a linked part: a part save makes the changed field groups the
// part's own through the part's masks; where a shape is attached always stays the score's.

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/OtherRecMgr.h"
#include "Mensor/File/Stores/RecordKeys.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/SmartShapes/SmartShapeRecords.h"

#include <cstring>

namespace {

constexpr int16_t kPartShapeTag = OtherTag::SmartShape;
constexpr int kShapeIncis = 8;
constexpr int kShapeInciBytes = 12;
constexpr int kShapeMaskBytes = kShapeIncis * kShapeInciBytes;

// A record's worth of masks over the eight incidents (the last four bytes always 0).
struct ShapeMask {
    SmartShapeRecord record;
    unsigned char tail[kShapeMaskBytes - sizeof(SmartShapeRecord)] = {};
};
// The masks are loaded and saved straight through this struct's address, eight incidents of 12
// bytes, so a change in the record's size has to be caught here.
static_assert(sizeof(ShapeMask) == kShapeMaskBytes);

// In a mask, a set bit marks a value bit as the part's own, so 0xFF throughout takes the whole
// field.
void SetAll(void* field, size_t bytes) {
    std::memset(field, 0xFF, bytes);
}

// The fields of one end that a part may hold apart from the score.
void MarkTermFields(SmartShapeTerm& mask, bool withX) {
    // xOffset is marked only for shapes on entries or lyrics; for others the rest of the end is
    // marked without it.
    if (withX)
        SetAll(&mask.xOffset, sizeof mask.xOffset);
    SetAll(&mask.yOffset, sizeof mask.yOffset);
    SetAll(&mask.termFlags, sizeof mask.termFlags);
    SetAll(&mask.segCtlAdj, sizeof mask.segCtlAdj);
    SetAll(&mask.breakAdj, sizeof mask.breakAdj);
}

// Compares the whole end, staff and measure included, so a moved attachment also marks the end's
// offsets, though never the attachment itself.
bool SameTerm(const SmartShapeTerm& a, const SmartShapeTerm& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Null when the manager for this tag is of another kind; Save then leaves the masks alone and
// GetPartOverrideState answers 2.
OtherCmperMapPartialSharedMgr* ShapePartsManager() {
    return dynamic_cast<OtherCmperMapPartialSharedMgr*>(GetOtherRecMgr(kPartShapeTag));
}

// The fields a part can never hold apart from the score.
ShapeMask ReferenceMask() {
    ShapeMask ref;
    SmartShapeRecord& r = ref.record;
    // Only the SlurShapeMode bits of flags can be the part's, so the reference takes all the
    // others; flags2 below does the same for its two groups.
    r.flags = ~SmartShapeFlag::SlurShapeMode;
    for (SmartShapeTerm* term : {&r.startTerm, &r.endTerm}) {
        SetAll(&term->staff, sizeof term->staff);
        SetAll(&term->measure, sizeof term->measure);
        SetAll(&term->entryOrPos, sizeof term->entryOrPos);
    }
    SetAll(&r.startNoteId, sizeof r.startNoteId);
    SetAll(&r.endNoteId, sizeof r.endNoteId);
    SetAll(&r.lineStyleId, sizeof r.lineStyleId);
    r.flags2 = static_cast<uint16_t>(~(SmartShapeFlag2::BendDirection | SmartShapeFlag2::Display));
    SetAll(&r.startLyricNumber, sizeof r.startLyricNumber);
    SetAll(&r.endLyricNumber, sizeof r.endLyricNumber);
    SetAll(&r.startLyricTag, sizeof r.startLyricTag);
    return ref;
}

} // namespace

bool SmartShape::Save(int16_t shapeId, bool markParts, int /*defaultMaskKind*/) {
    if (shapeId <= 0)
        return false;
    const auto part = static_cast<int16_t>(GetCurrentPartId());
    // Without a manager, as in the score or when markParts is set, the record is saved and no mask
    // is touched.
    OtherCmperMapPartialSharedMgr* manager = part != 0 && !markParts ? ShapePartsManager() : nullptr;
    SmartShape shown;
    // shown holds the values stored before this save, so it must be read before the record is
    // written below. A new shape has nothing to compare with and gets no masks here.
    if (manager && shown.Load(shapeId)) {
        const auto cmper = static_cast<uint16_t>(shapeId);
        ShapeMask mask;
        // Starting from the stored masks keeps what the part took over earlier: the steps below
        // add bits and remove none.
        manager->LoadOtherIncisMask(cmper, part, 0, kShapeIncis, &mask, nullptr);
        const ShapeMask loadedMask = mask;
        SmartShapeRecord& m = mask.record;
        const bool withX = IsEntryBased() || IsLyricType();
        // Offsets and curve adjustments were made for the old type, so a new type takes both ends
        // and singleCtlAdj along even where their values are equal.
        if (shapeType != shown.shapeType) {
            SetAll(&m.shapeType, sizeof m.shapeType);
            MarkTermFields(m.startTerm, withX);
            MarkTermFields(m.endTerm, withX);
            SetAll(&m.singleCtlAdj, sizeof m.singleCtlAdj);
        }
        if (!SameTerm(startTerm, shown.startTerm))
            MarkTermFields(m.startTerm, withX);
        if (!SameTerm(endTerm, shown.endTerm))
            MarkTermFields(m.endTerm, withX);
        if (std::memcmp(&singleCtlAdj, &shown.singleCtlAdj, sizeof singleCtlAdj) != 0)
            SetAll(&m.singleCtlAdj, sizeof m.singleCtlAdj);
        if ((flags ^ shown.flags) & SmartShapeFlag::SlurShapeMode)
            m.flags |= SmartShapeFlag::SlurShapeMode;
        if ((flags2 ^ shown.flags2) & SmartShapeFlag2::BendDirection) {
            m.flags2 |= SmartShapeFlag2::BendDirection;
            MarkTermFields(m.startTerm, withX);
            MarkTermFields(m.endTerm, withX);
            SetAll(&m.singleCtlAdj, sizeof m.singleCtlAdj);
        }
        if ((flags2 ^ shown.flags2) & SmartShapeFlag2::Display)
            m.flags2 |= SmartShapeFlag2::Display;
        if (std::memcmp(&mask, &loadedMask, sizeof mask) != 0)
            manager->SaveOtherIncisMaskRaw(eOtherKey(kPartShapeTag, cmper, part, 0), kShapeIncis, &mask,
                                           manager->GetUndoTarget());
    }
    const SmartShapeRecord& record = *this;
    if (SaveOtherMultiInci(kPartShapeTag, static_cast<uint16_t>(shapeId), 0, &record, kRecordBytes) <= 0)
        return false;
    // Set only after success, so a failed save leaves the shape under its former number.
    id = shapeId;
    return true;
}

int SmartShape::GetPartOverrideState(int16_t shapeId, bool /*measureAttached*/) {
    constexpr int kOwnsAll = 0, kOwnsSome = 1, kOwnsNone = 2;
    const auto part = static_cast<int16_t>(GetCurrentPartId());
    OtherCmperMapPartialSharedMgr* manager = ShapePartsManager();
    if (!manager || part == 0 || shapeId <= 0)
        return kOwnsNone;
    const ShapeMask reference = ReferenceMask();
    const ShapeMask pattern{};
    const auto* ref = reinterpret_cast<const unsigned char*>(&reference);
    const auto* pat = reinterpret_cast<const unsigned char*>(&pattern);
    for (int inci = 0; inci < kShapeIncis; ++inci) {
        // Both pointers move on 12 bytes for each incident: incident 3 starts at byte 36, where
        // the end term begins.
        const int state = manager->GetOtherLinkState(static_cast<uint16_t>(shapeId), part, static_cast<int16_t>(inci),
                                                     pat + inci * kShapeInciBytes, ref + inci * kShapeInciBytes);
        // One incident with something owned settles the answer. Even a wholly owned one gives 1,
        // since it speaks for its own 12 bytes and not for the shape.
        if (state == kOwnsAll || state == kOwnsSome)
            return kOwnsSome;
    }
    return kOwnsNone;
}
