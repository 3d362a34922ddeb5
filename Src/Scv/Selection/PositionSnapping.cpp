/*
 * Moves mouse-picked music positions onto note starts or beat subdivisions and then repairs the
 * region they bound. SnapPosition gets one candidate from SnapToEntry and one from the beat grid,
 * keeps the nearer, and carries the result over a barline if needed. SnapRegionToBeats runs that
 * on both edges, then orders them and turns the exclusive end into an inclusive one. Positions
 * count from the start of their measure, and kEndOfMeasure is a marker rather than a distance, so
 * it is tested before any arithmetic on an edge.
 */
#include "Scv/Selection/PositionSnapping.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/Edit/Entr/TimeSig.h"
#include "Mensor/File/Options/LayerVisibility.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

// Works in 64 bits so that a difference between extreme 32-bit positions cannot overflow.
int64_t GapBetween(int64_t a, int64_t b) {
    return a > b ? a - b : b - a;
}

int32_t MeasureLength(int16_t measure) {
    const MSPEC loaded(measure);
    return loaded.number != 0 ? loaded.GetMeasureDuration(false) : 0;
}

// The beat of the measure's time signature that holds the position: its start and duration (0 when none).
struct BeatSpan {
    // A zero duration tells SnapPosition to leave out the beat grid and use the entry candidate
    // alone.
    int32_t start = 0, duration = 0;
    bool compound = false;
};
BeatSpan BeatAt(int16_t measure, int32_t position) {
    TimeSig ts;
    if (!ts.LoadFromMeasure(measure) || ts.GetMeasureDuration() <= 0)
        return {};
    const int16_t n = ts.GetBeatAtPosition(std::max(position, 0));
    return BeatSpan{ts.GetBeatsDuration(n), ts.GetBeatDuration(n), ts.IsCompound()};
}

} // namespace

// A later entry wins over an earlier one even when it is farther away: with entries at 0 and 1024,
// position 100 gives 1024. Stepping back by one entry then returns 0.
void SnapToEntry(SCVMUSICPOINT& point, int mode, bool backByOne) {
    const int16_t staff = SlotToInst(static_cast<uint16_t>(point.iuList), point.iuSlot, kIUPlainStaff);
    const int32_t p = point.duraPos;
    bool exact = false;
    int32_t later = INT32_MAX, laterBack = 0, before = -1, lastDuration = 0, exactDuration = 0;
    const bool onlyCurrent = GetShowCurrentLayerOnly();
    // Without a valid staff no layer is read and the position becomes 0. An exact hit in one layer
    // ends the search of the others.
    for (int layer = 0; staff > 0 && layer < kLayerCount && !exact; ++layer) {
        if (onlyCurrent && layer != GetCurrentLayer())
            continue;
        TGRAF graph;
        if (!graph.LoadLayer(staff, point.meas, layer))
            continue;
        for (int i = 0; i < graph.GetEntryCount() && graph.entries[i].IsValid(); ++i) {
            const TENTRY& e = graph.entries[i];
            lastDuration = e.actdur;
            if (e.elldur == p) {
                exact = true;
                exactDuration = e.actdur;
                break;
            }
            if (e.elldur > p) {
                if (e.elldur < later) {
                    later = e.elldur;
                    // The first entry has no predecessor, so its own duration serves as the step
                    // back.
                    laterBack = i > 0 ? graph.entries[i - 1].actdur : e.actdur;
                }
                break;
            }
            // Keeps the latest entry end over the layers read; -1 means that no entry was seen.
            before = std::max(before, e.elldur + e.actdur);
        }
    }
    int32_t found = 0, back = lastDuration;
    if (exact)
        found = p, back = exactDuration;
    else if (later != INT32_MAX)
        found = later, back = laterBack;
    else if (before >= 0)
        found = before;
    if (mode == SnapMode::Start && backByOne)
        found = std::max(found - back, 0);
    point.duraPos = found;
}

void SnapPosition(int mode, SCVMUSICPOINT& point, int32_t offset, bool flag) {
    if (mode == SnapMode::End && point.duraPos == kEndOfMeasure)
        return;
    const int32_t p = point.duraPos;
    SCVMUSICPOINT entryPoint = point;
    SnapToEntry(entryPoint, mode, flag);
    int32_t e = entryPoint.duraPos;
    if (mode == SnapMode::End && flag && e < p)
        e = kEndOfMeasure;
    int32_t position = e;
    const BeatSpan beat = BeatAt(point.meas, p);
    const int32_t grid = beat.compound ? beat.duration / 6 : beat.duration / 4;
    // The grid is 0 without a usable time signature, and this test also guards the remainder
    // operations below against division by zero.
    if (grid > 0) {
        int64_t g = beat.start;
        if (offset % grid != 0) {
            g = int64_t{beat.start} + offset;
        } else {
            // With a simple beat of 1024 the grid is 256. Offset 0 steps by 512, so position 700
            // lands on 512; offset 256 steps by 256 and lands on 768.
            const int32_t step = offset % (2 * grid) == 0 ? 2 * grid : grid;
            const int candidates = (beat.compound ? 6 : 4) * grid / step;
            for (int k = 0; k < candidates && GapBetween(p, g + step) <= GapBetween(p, g); ++k)
                g += step;
        }
        if (mode == SnapMode::End && flag)
            g += beat.duration;
        // The strict comparison lets the entry win a tie with the grid.
        if (GapBetween(g, p) < GapBetween(e, p))
            position = static_cast<int32_t>(std::clamp<int64_t>(g, 0, INT32_MAX));
    }
    point.duraPos = position;
    const int32_t length = MeasureLength(point.meas);
    if (mode == SnapMode::End) {
        if (position != kEndOfMeasure && position >= length) {
            point.duraPos = kEndOfMeasure;
        } else if (position == 0 && point.meas > 1) {
            // An end at the very start of a measure covers nothing of it, so it becomes the end of
            // the previous measure.
            --point.meas;
            point.duraPos = kEndOfMeasure;
        }
    } else if (position >= length && position != kEndOfMeasure) {
        // Past the measure: the start of the next one, or the end of the last measure of the score.
        if (point.meas < MSPEC::CountMeasures()) {
            ++point.meas;
            point.duraPos = 0;
        } else {
            point.duraPos = length;
        }
    }
}

void SnapRegionToBeats(SCVREGION& region) {
    // The unsnapped edges are kept because widening to a beat needs the positions that were
    // picked.
    const SCVREGION before = region;
    SnapPosition(SnapMode::Start, region.start, 0, false);
    SnapPosition(SnapMode::End, region.end, 0, false);
    if (region.start.meas > region.end.meas ||
        (region.start.meas == region.end.meas && region.start.duraPos > region.end.duraPos)) {
        region.start.meas = region.end.meas;
        region.start.duraPos = region.end.duraPos;
    }
    // The marker already includes the rest of the measure; subtracting one would destroy it.
    if (region.end.duraPos == kEndOfMeasure)
        return;
    if (region.start.meas == region.end.meas && region.start.duraPos >= region.end.duraPos &&
        before.start.meas == before.end.meas) {
        // A selection inside one beat becomes the beat span around it.
        TimeSig ts;
        const int16_t measure = before.start.meas;
        const int32_t length = MeasureLength(measure);
        if (ts.LoadFromMeasure(measure) && ts.GetMeasureDuration() > 0) {
            const int16_t first = ts.GetBeatAtPosition(before.start.duraPos);
            int16_t last = ts.GetBeatAtPosition(before.end.duraPos);
            // An end exactly on a beat stays there, otherwise the next beat closes the span. With
            // beats of 1024, edges 600 and 700 that both snap to 512 become 0 to 1024, stored as 0
            // to 1023.
            int32_t end = ts.GetBeatsDuration(last);
            if (end < before.end.duraPos)
                end = ts.GetBeatsDuration(last + 1);
            region.start.meas = region.end.meas = measure;
            region.start.duraPos = std::min(ts.GetBeatsDuration(first), length);
            region.end.duraPos = std::min(end, length);
        }
    }
    if (region.end.duraPos < 1 && region.end.meas > region.start.meas) {
        --region.end.meas;
        region.end.duraPos = kEndOfMeasure;
    } else {
        region.end.duraPos -= 1;
    }
    // A region with no length left after the subtraction is emptied.
    if (region.start.meas == region.end.meas && region.end.duraPos != kEndOfMeasure &&
        region.start.duraPos >= region.end.duraPos)
        region = SCVREGION{};
}

int32_t RegionStartBeatOffset(const SCVREGION& region) {
    TimeSig ts;
    if (!ts.LoadFromMeasure(region.start.meas) || ts.GetMeasureDuration() <= 0)
        return GetMeasureStartPos(region.start.meas);
    const int16_t n = ts.GetBeatAtPosition(region.start.duraPos);
    return region.start.duraPos - ts.GetBeatsDuration(n);
}
