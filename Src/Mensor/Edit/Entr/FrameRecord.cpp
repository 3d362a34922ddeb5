/*
 * Reads, writes, finds and deletes frame records in the Others store, all under one tag, with the
 * frame number as cmper. Single-frame calls refuse numbers of 0 or below before the cast to
 * unsigned, which would turn a negative number into a large cmper.
 */
#include "Mensor/Edit/Entr/FrameRecord.h"

#include "Mensor/File/Stores/IncidentLists.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordPrefetch.h"
#include "Mensor/File/Stores/RecordTags.h"

namespace {
constexpr int16_t kFrameTag = OtherTag::Frame;
} // namespace

bool FRAMEREC::Load(int16_t frame, int16_t inci, int16_t* count) {
    // A failed load also clears the record, so a reused object doesn't keep the values of an
    // earlier incident.
    if (frame <= 0 || !LoadOtherInci(kFrameTag, static_cast<uint16_t>(frame), inci, this, count)) {
        *this = FRAMEREC();
        return false;
    }
    return true;
}

bool FRAMEREC::Save(int16_t frame, int16_t inci) const {
    return frame > 0 && SaveOtherInci(kFrameTag, static_cast<uint16_t>(frame), inci, this);
}

bool FRAMEREC::Exists(int16_t frame) {
    return frame > 0 && OtherInciExists(kFrameTag, static_cast<uint16_t>(frame), 0);
}

void FRAMEREC::Prefetch(const int16_t* frames, int n) {
    PrefetchOtherRecords(kFrameTag, frames, n);
}

void FRAMEREC::PrefetchPlaces(const int16_t* frames, int n) {
    PrefetchOtherRecordPlaces(kFrameTag, frames, n);
}

void FRAMEREC::LoadFirsts(const int16_t* frames, int n, FRAMEREC* out, int16_t* counts) {
    // The manager is found once for them all.
    OtherRecClassicMgr* mgr = GetOtherRecClassicMgr(kFrameTag);
    // The part is read once too, so one part applies to the whole batch.
    auto part = static_cast<int16_t>(GetCurrentPartId());
    for (int i = 0; i < n; ++i) {
        if (frames[i] <= 0 || !mgr ||
            !mgr->LoadOtherInci(static_cast<uint16_t>(frames[i]), part, 0, &out[i], &counts[i])) {
            out[i] = FRAMEREC();
            counts[i] = 0;
        }
    }
}

bool FRAMEREC::DeleteAll(int16_t frame) {
    return frame > 0 && Exists(frame) && DeleteOtherIncis(kFrameTag, static_cast<uint16_t>(frame), 0, kInciToEnd);
}

int16_t FRAMEREC::GetFree() {
    // The upper limit of 0x7FFF keeps the result positive as int16_t, and starting at 1 leaves 0
    // to mean none.
    return static_cast<int16_t>(GetFreeOtherCmper(kFrameTag, 1, kMaxFrameNumber, true));
}

int16_t FRAMEREC::NewFrameNumber() {
    return static_cast<int16_t>(GetFreeOtherCmper(kFrameTag, 1, kMaxFrameNumber, false));
}

bool FRAMEREC::DropFirstPart(int16_t frame) {
    FRAMEREC first;
    // Just one incident is deleted, and only if it is a start, so a frame that begins with a run
    // keeps it.
    return first.Load(frame, 0) && first.IsStart() && DeleteOtherIncis(kFrameTag, static_cast<uint16_t>(frame), 0, 1);
}
