/*
 * Keeps the records behind mirrors and frames with a start offset. A holder's mirror flag decides
 * how its slot numbers are read, while segments and frame runs both live in FRAMEREC incidents
 * under that number. An offset frame has a start incident at 0 carrying the offset, with its run
 * after it at 1. Marks of different mirrors share one list per staff-measure, so they are picked
 * out by mirror number, and RemoveMirror clears them before it takes the number out of the holder.
 */
#include "Mensor/Graf/Drvr/Layout/Entries/Mirrors.h"

#include "Mensor/Edit/Entr/FrameDelete.h"
#include "Mensor/Edit/Entr/FrameHolder.h"
#include "Mensor/Edit/Entr/FrameRecord.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/ClefDefs.h"
#include "Mensor/Util/RecordWords.h"

namespace {

#pragma pack(push, 1)
// A marked position of a mirror in its staff-measure's beam start list.
struct MirrorMark {
    int16_t mirror = 0;
    int32_t position = 0;
    int32_t unused = 0;
};
#pragma pack(pop)
// The mark is stored as laid out here, 2 + 4 + 4 bytes; without packing the 32-bit fields would be
// aligned and the size would be 12.
static_assert(sizeof(MirrorMark) == 10, "one incident");

} // namespace

int ClassifyMirrorMeasure(int16_t staff, int16_t measure, int layer, int16_t* number) {
    if (number)
        *number = 0;
    GFHOLD holder;
    if (!holder.Load(staff, measure))
        return MirrorClass::Empty;
    const int16_t frame = holder.GetFrame(layer);
    if (number)
        *number = frame;
    if (holder.IsMirror())
        return frame != 0 ? MirrorClass::Mirror : MirrorClass::Empty;
    FRAMEREC first;
    // In an ordinary holder an empty slot still classes as Frame. Empty means that there is no
    // holder, or that a mirror has no number in this slot.
    return frame != 0 && first.Load(frame, 0) && first.IsStart() ? MirrorClass::OffsetFrame : MirrorClass::Frame;
}

MirrorSegments LoadMirrorSegments(int16_t mirror) {
    MirrorSegments segments{};
    for (int16_t i = 0; i < kMirrorSegmentCount; ++i) {
        FRAMEREC record;
        // Segments past the first missing incident keep their default values.
        if (!record.Load(mirror, i))
            break;
        segments[static_cast<size_t>(i)] = MirrorSegment{record.first, record.last};
    }
    return segments;
}

int StoreMirrorSegments(int16_t mirror, const MirrorSegments& segments) {
    // Old incidents go first, since a shorter new list would otherwise leave later ones for the
    // next load to pick up.
    FRAMEREC::DeleteAll(mirror);
    int stored = 0;
    for (size_t i = 0; i < segments.size(); ++i) {
        // Empty segments take no incident: with segments 0 and 2 filled and 1 empty, incidents 0
        // and 1 are written and the result is 2.
        if (segments[i].IsEmpty())
            continue;
        FRAMEREC record;
        record.first = segments[i].first;
        record.last = segments[i].last;
        // The segments are stored one after another: the load stops at the first missing incident.
        if (record.Save(mirror, static_cast<int16_t>(stored)))
            ++stored;
    }
    return stored;
}

FrameFilterRec LoadMirrorOptions(int16_t mirror) {
    FrameFilterRec options;
    // Resetting after a failed load makes sure the caller gets the default options.
    if (!options.Load(mirror))
        options = FrameFilterRec{};
    return options;
}

bool SaveMirrorOptions(int16_t mirror, const FrameFilterRec& options) {
    if (OtherInciExists(OtherTag::FrameAttributes, UnsignedWord(mirror), 0))
        return SaveOtherInci(OtherTag::FrameAttributes, UnsignedWord(mirror), 0, &options);
    // The append answers with an index, so 0 is a success and only a negative value a failure.
    return AppendOtherInci(OtherTag::FrameAttributes, UnsignedWord(mirror), &options) >= 0;
}

bool AttachMirror(int16_t staff, int16_t measure, int layer, int16_t mirror) {
    GFHOLD holder;
    if (holder.Load(staff, measure)) {
        // A measure with frames of its own is refused, because the mirror flag covers the whole
        // holder and would change how every slot is read. A holder that is already a mirror
        // accepts the number in the given layer.
        if (!holder.IsMirror() && holder.CountFrames() > 0)
            return false;
    } else {
        holder.Clear();
        // A new holder needs a clef of its own, so it takes the one in effect at the measure.
        holder.data.clef = GetClefAtPoint(staff, measure);
    }
    holder.data.flag |= HolderFlag::Mirror;
    holder.SetFrame(layer, mirror);
    return holder.Save(staff, measure);
}

bool RemoveMirror(int16_t staff, int16_t measure, int16_t mirror) {
    // With no positions to add, the replacement only deletes this mirror's marks.
    ReplaceMirrorMarks(staff, measure, mirror, {});
    return RemoveFrameFromHolder(staff, measure, mirror);
}

std::vector<int32_t> LoadMirrorMarks(int16_t staff, int16_t measure, int16_t mirror) {
    std::vector<int32_t> positions;
    const int count = CountDetailIncis(DetailTag::BeamStartList, UnsignedWord(staff), UnsignedWord(measure));
    for (int16_t i = 0; i < count; ++i) {
        MirrorMark mark;
        if (LoadDetailInci(DetailTag::BeamStartList, UnsignedWord(staff), UnsignedWord(measure), i, &mark) &&
            mark.mirror == mirror) {
            const int32_t position = mark.position; // read out of the packed record
            positions.push_back(position);
        }
    }
    return positions;
}

void ReplaceMirrorMarks(int16_t staff, int16_t measure, int16_t mirror, const std::vector<int32_t>& positions) {
    // Going from the last incident down means a deletion cannot shift those still to be checked.
    // With a count of 0 the index starts at -1 and nothing runs.
    for (int16_t i = static_cast<int16_t>(
             CountDetailIncis(DetailTag::BeamStartList, UnsignedWord(staff), UnsignedWord(measure)) - 1);
         i >= 0; --i) {
        MirrorMark mark;
        if (LoadDetailInci(DetailTag::BeamStartList, UnsignedWord(staff), UnsignedWord(measure), i, &mark) &&
            mark.mirror == mirror)
            DeleteDetailInci(DetailTag::BeamStartList, UnsignedWord(staff), UnsignedWord(measure), i);
    }
    // New marks are appended in the order given, behind those of other numbers. NextBeamStart
    // reads the same list in stored order, so callers should pass ascending positions.
    for (int32_t position : positions) {
        MirrorMark mark;
        mark.mirror = mirror;
        mark.position = position;
        AppendDetailInci(DetailTag::BeamStartList, UnsignedWord(staff), UnsignedWord(measure), &mark);
    }
}

bool LoadFrameOffset(int16_t frame, int32_t* offset) {
    FRAMEREC first;
    // Without a start incident the result is false and the caller's offset is left untouched.
    if (frame == 0 || !first.Load(frame, 0) || !first.IsStart())
        return false;
    if (offset)
        *offset = first.first;
    return true;
}

bool SetFrameOffset(int16_t frame, int32_t offset) {
    FRAMEREC run;
    // Only a frame without an offset qualifies; one that has a start incident goes through
    // ChangeFrameOffset. The run is read here because the incidents are deleted before it is
    // written back at 1.
    if (frame == 0 || offset == 0 || !run.Load(frame, 0) || run.IsStart())
        return false;
    FRAMEREC start;
    start.first = offset;
    start.flags = FRAMEREC::kStartIncident;
    FRAMEREC::DeleteAll(frame);
    return start.Save(frame, 0) && run.Save(frame, 1);
}

bool ChangeFrameOffset(int16_t frame, int32_t offset) {
    FRAMEREC start;
    if (frame == 0 || !start.Load(frame, 0) || !start.IsStart())
        return false;
    // An offset of 0 is not stored: the start incident is dropped instead, matching
    // SetFrameOffset, which refuses 0.
    if (offset == 0)
        return FRAMEREC::DropFirstPart(frame);
    start.first = offset;
    return start.Save(frame, 0);
}
