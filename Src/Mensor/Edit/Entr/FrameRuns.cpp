#include "Mensor/Edit/Entr/FrameRuns.h"
#include "Mensor/Edit/Entr/FrameHolder.h"
#include "Mensor/Edit/Entr/FrameRecord.h"
#include "Mensor/Edit/Entr/TGraf.h"

#include <cstring>

namespace {

// What the holder and the frame record of a layer in a measure said when they were read.
struct KnownRun {
    FramePlace place; // no moment: nothing known
    // FindFrameRunAt's answer, and whether the run is all the frame record holds.
    bool found = false;
    bool onlyRun = false;
    int16_t frame = 0;
    int32_t first = 0;
    int32_t last = 0;
};

// Enough for the layers of the measures on either side of the one being saved, on a few staves.
constexpr unsigned kKnownRuns = 64;
thread_local KnownRun knownRuns[kKnownRuns];

KnownRun& SlotOf(int16_t staff, int16_t measure, int layer) {
    unsigned key = (static_cast<unsigned>(measure) * kLayerCount + static_cast<unsigned>(layer)) ^
                   (static_cast<unsigned>(staff) << 3);
    return knownRuns[key % kKnownRuns];
}

KnownRun& StartKnowing(int16_t staff, int16_t measure, int layer) {
    KnownRun& known = SlotOf(staff, measure, layer);
    known = KnownRun{FramePlace::Now(staff, measure, layer)};
    return known;
}

// Reads the holder and the frame record.
const KnownRun& ReadRun(int16_t staff, int16_t measure, int layer) {
    KnownRun& known = StartKnowing(staff, measure, layer);
    // A holder that is not stored reads as one without frames.
    GFHOLD holder(staff, measure);
    if (holder.IsMirror())
        return known;
    int16_t frame = holder.GetFrame(layer);
    int16_t count = 0;
    FRAMEREC rec;
    if (frame == 0 || !rec.Load(frame, 0, &count))
        return known;
    known.frame = frame;
    for (int16_t inci = 0; inci < count; ++inci) {
        if ((inci != 0 && !rec.Load(frame, inci)) || rec.IsStart() || rec.first == 0 || rec.last == 0)
            continue;
        FRAMEREC onlyRun;
        onlyRun.first = rec.first;
        onlyRun.last = rec.last;
        known.found = true;
        known.onlyRun = count == 1 && std::memcmp(&onlyRun, &rec, sizeof rec) == 0;
        known.first = rec.first;
        known.last = rec.last;
        break;
    }
    return known;
}

} // namespace

bool FindFrameRunAt(int16_t staff, int16_t measure, int layer, int32_t* first, int32_t* last) {
    const KnownRun& slot = SlotOf(staff, measure, layer);
    const KnownRun& known = slot.place.IsNow(staff, measure, layer) ? slot : ReadRun(staff, measure, layer);
    if (!known.found)
        return false;
    if (first)
        *first = known.first;
    if (last)
        *last = known.last;
    return true;
}

bool FindKnownOnlyRun(int16_t staff, int16_t measure, int layer, int16_t* frame, int32_t* first, int32_t* last) {
    const KnownRun& known = SlotOf(staff, measure, layer);
    if (!known.place.IsNow(staff, measure, layer) || !known.onlyRun)
        return false;
    *frame = known.frame;
    *first = known.first;
    *last = known.last;
    return true;
}

void NoteOnlyRun(int16_t staff, int16_t measure, int layer, int16_t frame, int32_t first, int32_t last) {
    if (frame == 0 || first == 0 || last == 0)
        return;
    KnownRun& known = StartKnowing(staff, measure, layer);
    known.found = true;
    known.onlyRun = true;
    known.frame = frame;
    known.first = first;
    known.last = last;
}
