#include "Mensor/Edit/Entr/FrameRuns.h"
#include "Mensor/Edit/Entr/FrameHolder.h"
#include "Mensor/Edit/Entr/FrameRecord.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/TGraf.h"

#include "Mensor/File/Stores/RecordPrefetch.h"
#include "Mensor/File/Stores/RecordTags.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// What the frame record of one layer said when it was read: FindFrameRunAt's answer, and whether the run is all
// the record holds.
struct KnownRun {
    bool found = false;
    bool onlyRun = false;
    int16_t frame = 0;
    int32_t first = 0;
    int32_t last = 0;
};

// What the holder and the frame records of a measure said when they were read: the runs of the layers known, and
// whether the measure is one of the score's.
struct KnownMeasure {
    FramePlace place;        // layer -1; no moment: nothing known
    uint8_t layersKnown = 0; // bit n: layer n
    bool inScore = false;
    KnownRun runs[kLayerCount];
};
constexpr uint8_t kAllLayers = (1u << kLayerCount) - 1;

// Enough for the measures on either side of the one being saved, on a few staves.
constexpr unsigned kKnownMeasures = 16;
thread_local KnownMeasure knownMeasures[kKnownMeasures];

KnownMeasure& SlotOf(int16_t staff, int16_t measure) {
    unsigned key = static_cast<unsigned>(measure) ^ (static_cast<unsigned>(staff) << 1);
    return knownMeasures[key % kKnownMeasures];
}

bool InScore(int16_t measure) {
    return measure >= 1 && measure <= MSPEC::CountMeasures();
}

// The measure's slot when it knows the layer's run as the records are now; null otherwise.
const KnownMeasure* KnownAt(int16_t staff, int16_t measure, int layer) {
    const KnownMeasure& known = SlotOf(staff, measure);
    return known.place.IsNow(staff, measure, -1) && ((known.layersKnown >> layer) & 1) ? &known : nullptr;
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
// which mostly find the runs known.
[[gnu::noinline]] const KnownMeasure& ReadRuns(int16_t staff, int16_t measure) {
    HolderFrames holder = HolderFramesAt(staff, measure);
    ReadAhead(staff, measure);
    FRAMEREC heads[kLayerCount];
    int16_t counts[kLayerCount];
    FRAMEREC::LoadFirsts(holder.frames, kLayerCount, heads, counts);
    KnownMeasure& known = SlotOf(staff, measure);
    known = KnownMeasure{FramePlace::Now(staff, measure, -1), kAllLayers, InScore(measure), {}};
    for (int l = 0; l < kLayerCount; ++l)
        if (counts[l] > 0)
            ReadLayerRun(known.runs[l], holder.frames[l], heads[l], counts[l]);
    return known;
}

// The layer's run in the measure: known, or read now.
const KnownMeasure& RunsAt(int16_t staff, int16_t measure, int layer) {
    const KnownMeasure* known = KnownAt(staff, measure, layer);
    return known ? *known : ReadRuns(staff, measure);
}

// The layer's run in the measure, when it has one (and, asked for, the measure is one of the score's).
bool FindRun(int16_t staff, int16_t measure, int layer, bool inScore, int32_t* first, int32_t* last) {
    if (layer < 0 || layer >= kLayerCount)
        return false;
    const KnownMeasure& known = RunsAt(staff, measure, layer);
    const KnownRun& run = known.runs[layer];
    if (!run.found || (inScore && !known.inScore))
        return false;
    if (first)
        *first = run.first;
    if (last)
        *last = run.last;
    return true;
}

} // namespace

bool FindFrameRunAt(int16_t staff, int16_t measure, int layer, int32_t* first, int32_t* last) {
    return FindRun(staff, measure, layer, false, first, last);
}

bool FindScoreFrameRunAt(int16_t staff, int16_t measure, int layer, int32_t* first, int32_t* last) {
    return FindRun(staff, measure, layer, true, first, last);
}

bool FindAdjacentRuns(int16_t staff, int16_t measure, int layer, int32_t* previousLast, int32_t* nextFirst) {
    if (layer < 0 || layer >= kLayerCount || measure <= 1 || measure >= INT16_MAX)
        return false;
    // Copied before the next measure's runs are read into the memo.
    const KnownRun before = RunsAt(staff, static_cast<int16_t>(measure - 1), layer).runs[layer];
    const KnownMeasure& after = RunsAt(staff, static_cast<int16_t>(measure + 1), layer);
    const KnownRun& next = after.runs[layer];
    if (!before.found || !next.found || !after.inScore)
        return false;
    *previousLast = before.last;
    *nextFirst = next.first;
    return true;
}

bool FindKnownOnlyRun(int16_t staff, int16_t measure, int layer, int16_t* frame, int32_t* first, int32_t* last) {
    if (layer < 0 || layer >= kLayerCount)
        return false;
    const KnownMeasure* known = KnownAt(staff, measure, layer);
    if (!known || !known->runs[layer].onlyRun)
        return false;
    const KnownRun& run = known->runs[layer];
    *frame = run.frame;
    *first = run.first;
    *last = run.last;
    return true;
}

void NoteOnlyRun(int16_t staff, int16_t measure, int layer, int16_t frame, int32_t first, int32_t last) {
    if (frame == 0 || first == 0 || last == 0 || layer < 0 || layer >= kLayerCount)
        return;
    KnownMeasure& known = SlotOf(staff, measure);
    if (!known.place.IsNow(staff, measure, -1))
        known = KnownMeasure{FramePlace::Now(staff, measure, -1), 0, InScore(measure), {}};
    known.layersKnown |= static_cast<uint8_t>(1u << layer);
    known.runs[layer] = KnownRun{true, true, frame, first, last};
}
