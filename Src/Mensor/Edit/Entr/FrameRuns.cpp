#include "Mensor/Edit/Entr/FrameRuns.h"
#include "Mensor/Edit/Entr/FrameHolder.h"
#include "Mensor/Edit/Entr/FrameRecord.h"
#include "Mensor/Edit/Entr/TGraf.h"

#include "Mensor/File/RecordPrefetch.h"
#include "Mensor/File/RecordTags.h"

#include <algorithm>
#include <cstring>
#include <iterator>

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

// What a read of runs takes from a holder: the frame of each layer, none in a mirror.
struct HolderFrames {
    int16_t frames[kLayerCount] = {};
};

HolderFrames FramesOf(int16_t staff, int16_t measure) {
    // A holder that is not stored reads as one without frames.
    GFHOLD holder(staff, measure);
    HolderFrames out;
    if (!holder.IsMirror())
        std::memcpy(out.frames, holder.data.frames, sizeof out.frames);
    return out;
}

// The frames of the holders of the two measures after the one whose runs were read last, read ahead: a pass over
// the staff reads their frame records soon. Where the records of the second are kept is asked for first, their
// incidents at the next read, so that neither is waited for.
struct KnownHolder {
    FramePlace place; // layer -1; no moment: nothing known
    HolderFrames frames;
};
constexpr int kHoldersAhead = 2;
thread_local KnownHolder knownHolders[kHoldersAhead];

// The frames of the holder of (staff, measure): those read ahead while the records are as they were, else read now.
HolderFrames HolderFramesAt(int16_t staff, int16_t measure) {
    for (const KnownHolder& known : knownHolders)
        if (known.place.IsNow(staff, measure, -1))
            return known.frames;
    return FramesOf(staff, measure);
}

void ReadAhead(int16_t staff, int16_t measure) {
    if (measure > INT16_MAX - kHoldersAhead - 2)
        return;
    auto next = static_cast<int16_t>(measure + 1);
    auto after = static_cast<int16_t>(measure + 2);
    KnownHolder ahead[kHoldersAhead] = {{FramePlace::Now(staff, next, -1), HolderFramesAt(staff, next)},
                                        {FramePlace::Now(staff, after, -1), FramesOf(staff, after)}};
    FRAMEREC::Prefetch(ahead[0].frames.frames, kLayerCount);
    FRAMEREC::PrefetchPlaces(ahead[1].frames.frames, kLayerCount);
    // The holders after those, a step at a time alike.
    PrefetchDetailRecord(DetailTag::FrameHolder, static_cast<uint16_t>(staff), static_cast<uint16_t>(measure + 3));
    PrefetchDetailRecordPlace(DetailTag::FrameHolder, static_cast<uint16_t>(staff), static_cast<uint16_t>(measure + 4));
    std::copy(std::begin(ahead), std::end(ahead), knownHolders);
}

// The run of one layer's frame record, whose first incident and count are given.
void ReadLayerRun(KnownRun& known, int16_t frame, const FRAMEREC& head, int16_t count) {
    known.frame = frame;
    FRAMEREC rec = head;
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
}

// Reads the holder and the frame records of every layer: the layers of a measure are loaded and saved one after
// another, each needing its neighbours' runs, so the holder is read once for them all. Kept out of the lookups,
// which mostly find the run known.
[[gnu::noinline]] const KnownRun& ReadRun(int16_t staff, int16_t measure, int layer) {
    HolderFrames holder = HolderFramesAt(staff, measure);
    ReadAhead(staff, measure);
    FRAMEREC heads[kLayerCount];
    int16_t counts[kLayerCount];
    FRAMEREC::LoadFirsts(holder.frames, kLayerCount, heads, counts);
    FramePlace now = FramePlace::Now(staff, measure, 0);
    for (int l = 0; l < kLayerCount; ++l) {
        KnownRun& known = SlotOf(staff, measure, l);
        now.layer = l;
        known = KnownRun{now};
        if (counts[l] > 0)
            ReadLayerRun(known, holder.frames[l], heads[l], counts[l]);
    }
    return SlotOf(staff, measure, layer);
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
