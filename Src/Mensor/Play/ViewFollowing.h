#pragma once
// Following a performance in the score view: which measure sounds at a score time, measure by measure in play
// order (through the repeats when asked), and the hooks through which a live run starts, moves and stops the
// program's follower (none registered: nothing follows).

#include "Mensor/Play/PlaybackRun.h"
#include "Mensor/Play/RepeatPlayOrder.h"

#include <cstdint>

// The measures of a performance against its score time: the measure that sounds, when it began and when it ends.
class FollowTimeline {
public:
    // The performance reaches the point (in its pass) at score time timeBase; with followRepeats the measures
    // come in repeat play order, else one after the other. With sweepRests (the page view, which draws a
    // multimeasure rest as its first measure) the measures of a rest count as that one measure.
    void Start(MusicPoint point, int16_t pass, int32_t timeBase, bool followRepeats, bool sweepRests = false);
    // Moves on to the measure that sounds at the score time; false once the order has ended.
    bool Advance(int32_t time);
    // 0 before the start point is reached and after the order ended.
    int16_t Measure() const { return current; }
    bool Ended() const { return current == 0 && pending == 0; }
    int32_t MeasureBegin() const { return begin; }
    int32_t MeasureEnd() const { return end; }
    // The position in the current measure at the score time (MDUR); across a multimeasure rest the position in
    // the whole rest divided by its measure count, so that one sweep crosses the drawn rest.
    int32_t PositionAt(int32_t time) const {
        return restCount > 0 ? (offset + time - begin) / restCount : offset + time - begin;
    }
    // The measures of the multimeasure rest the current measure stands for (0: none).
    int16_t RestCount() const { return restCount; }

private:
    int16_t NextAfter(int16_t m);

    int16_t current = 0;
    // The measure that follows the current one (the start measure before it is reached).
    int16_t pending = 0;
    int32_t begin = 0, end = 0;
    // Where in the current measure its time begins (a start inside the measure), and the first measure's.
    int32_t offset = 0, startOffset = 0;
    bool repeats = false;
    bool sweepRests = false;
    int16_t restCount = 0;
    RepeatOrderWalker walker;
};

// Whether the measure lies in one of the score's multimeasure rests, and that rest's first and last measures.
bool FindRestStart(int16_t measure, int16_t* first, int16_t* last = nullptr);

// The program's follower of live runs.
class ViewFollowing {
public:
    virtual ~ViewFollowing() = default;
    // The run reaches the start point at score time timeBase (after its count-off).
    virtual void Start(MusicPoint point, int16_t pass, int32_t timeBase) = 0;
    // Called while the music plays; without force at most every 50 ms.
    virtual void Update(bool force) = 0;
    virtual void Stop() = 0;
    // The performance jumped back to its start (a recorded performance restarted by external sync) at the driver
    // time; the follower's answer.
    virtual int32_t Restart(int32_t time) {
        (void)time;
        return 0;
    }
};
// The follower before.
ViewFollowing* SetViewFollowing(ViewFollowing* follower);
void StartViewFollowing(MusicPoint point, int16_t pass, int32_t timeBase);
void UpdateViewFollowing(bool force);
int32_t RestartViewFollowing(int32_t time);
void StopViewFollowing();
