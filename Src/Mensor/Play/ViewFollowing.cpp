/*
 * Maps a running playback time to the measure under the cursor, and passes view-following calls to
 * one registered follower. Start only arms the timeline; Advance then loads spans, each beginning
 * where the last one ended, through the repeat walker or in plain measure order. A multimeasure
 * rest can become a single span.
 */
#include "Mensor/Play/ViewFollowing.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MultimeasureRest.h"
#include "Platform/Win32/GlobalResets.h"

namespace {

ViewFollowing* follower = nullptr;
const GlobalReset followerReset([] { follower = nullptr; });

int32_t FollowedMeasureLength(int16_t measure) {
    return MSPEC(measure).GetTimeSig().GetMeasureDuration();
}

} // namespace

// On false the outputs stay untouched; either pointer may be null.
bool FindRestStart(int16_t measure, int16_t* first, int16_t* last) {
    int16_t from = -1, to = -1;
    if (!IsMeasureInMultimeasureRest(measure) || !FindMultimeasureRests(measure, measure, from, to) || from < 1)
        return false;
    if (first)
        *first = from;
    if (last)
        *last = to;
    return true;
}

void FollowTimeline::Start(MusicPoint point, int16_t pass, int32_t timeBase, bool followRepeats, bool sweep) {
    repeats = followRepeats;
    sweepRests = sweep;
    restCount = 0;
    if (repeats)
        walker.Rebuild(point.measure, pass, true);
    current = 0;
    // A start measure that does not exist leaves 0 here, which Advance treats as the end of the
    // performance.
    pending = MSPEC::MeasureExists(point.measure) ? point.measure : int16_t{0};
    // The empty span makes the first Advance at or after timeBase load the pending measure.
    begin = end = timeBase;
    offset = 0;
    startOffset = point.position;
}

int16_t FollowTimeline::NextAfter(int16_t m) {
    if (repeats)
        return walker.Next(m);
    return m < MSPEC::CountMeasures() ? static_cast<int16_t>(m + 1) : int16_t{0};
}

bool FollowTimeline::Advance(int32_t time) {
    // Loops because one call may pass several measures; a time equal to end already belongs to the
    // next span.
    while (time >= end && pending != 0) {
        // A measure that cannot be loaded stops the cursor where it is.
        if (!MSPEC::MeasureExists(pending))
            return true;
        current = pending;
        begin = end;
        const int32_t length = FollowedMeasureLength(current);
        int16_t restFirst = 0, restLast = 0;
        if (sweepRests && FindRestStart(current, &restFirst, &restLast) && restLast > restFirst) {
            // The rest from this measure to its end is one sweep over the rest's first measure.
            int32_t rest = 0;
            for (int16_t m = current; m <= restLast; ++m)
                rest += MSPEC::MeasureExists(m) ? FollowedMeasureLength(m) : 0;
            end += rest - startOffset;
            restCount = static_cast<int16_t>(restLast - restFirst + 1);
            // Entering at the rest's third measure puts the offset two measure lengths in, plus
            // any start position.
            offset = startOffset + (current - restFirst) * length;
            current = restFirst;
            pending = NextAfter(restLast);
        } else {
            restCount = 0;
            offset = startOffset;
            end += length - startOffset;
            pending = NextAfter(current);
        }
        // Only the first span is shortened: starting 1024 into a measure of 4096 ends it 3072
        // after timeBase.
        startOffset = 0;
    }
    if (time >= end && pending == 0)
        current = 0;
    return !Ended();
}

// Returns the previous follower so that a caller can put it back; nothing is deleted here, and
// null turns following off.
ViewFollowing* SetViewFollowing(ViewFollowing* next) {
    ViewFollowing* before = follower;
    follower = next;
    return before;
}

void StartViewFollowing(MusicPoint point, int16_t pass, int32_t timeBase) {
    if (follower)
        follower->Start(point, pass, timeBase);
}

void UpdateViewFollowing(bool force) {
    if (follower)
        follower->Update(force);
}

int32_t RestartViewFollowing(int32_t time) {
    return follower ? follower->Restart(time) : 0;
}

void StopViewFollowing() {
    if (follower)
        follower->Stop();
}
