#include "Mensor/Play/ViewFollowing.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Platform/Win32/GlobalResets.h"

namespace {

ViewFollowing* follower = nullptr;
const GlobalReset followerReset([] { follower = nullptr; });

int32_t FollowedMeasureLength(int16_t measure) {
    return MSPEC(measure).GetTimeSig().GetMeasureDuration();
}

} // namespace

void FollowTimeline::Start(MusicPoint point, int16_t pass, int32_t timeBase, bool followRepeats) {
    repeats = followRepeats;
    if (repeats)
        walker.Rebuild(point.measure, pass, true);
    current = 0;
    pending = MSPEC::MeasureExists(point.measure) ? point.measure : int16_t{0};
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
    while (time >= end && pending != 0) {
        // A measure that cannot be loaded stops the cursor where it is.
        if (!MSPEC::MeasureExists(pending))
            return true;
        current = pending;
        begin = end;
        offset = startOffset;
        end += FollowedMeasureLength(current) - startOffset;
        startOffset = 0;
        pending = NextAfter(current);
    }
    if (time >= end && pending == 0)
        current = 0;
    return !Ended();
}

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

void StopViewFollowing() {
    if (follower)
        follower->Stop();
}
