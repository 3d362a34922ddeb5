#pragma once
// When, in milliseconds of performance, a point of the music sounds. Tempo changes and repeats make the answer
// depend on everything before the point, so silent walks of the performance time it, and the answers are cached
// for the current document: the starts and ends of measures, other points, and a map of the whole performance
// (markers, measure ends and tempo changes with their rates) that later lookups interpolate in. Any edit that can
// change the timing throws the caches away (InvalidatePlaybackData).

#include "Mensor/Play/PlaybackRun.h"

#include <cstdint>
#include <vector>

// A moment of a performance: a point of the music in one pass. Ordered by measure, position, then pass.
class MeasPointAndPass {
public:
    MeasPointAndPass() = default;
    MeasPointAndPass(int16_t m, int32_t p, int16_t s) : measure(m), position(p), pass(s) {}
    virtual ~MeasPointAndPass() = default;
    MeasPointAndPass(const MeasPointAndPass&) = default;
    MeasPointAndPass& operator=(const MeasPointAndPass&) = default;
    bool operator<(const MeasPointAndPass& other) const;

    int16_t measure = 0;
    int32_t position = 0;
    int16_t pass = 1;
};

namespace RealTimePointKind {
inline constexpr int32_t kMarker = 0;
inline constexpr int32_t kMeasureEnd = 1;
inline constexpr int32_t kTempoChange = 2;
} // namespace RealTimePointKind

// One point of the real-time map: rate in driver ticks per MDUR and tempo in MDUR per driver tick (both 16.16).
#pragma pack(push, 1)
struct RealTimePoint {
    int16_t measure = 0;
    int32_t position = 0;
    int16_t pass = 1;
    int32_t rate = 0;
    int32_t tempo = 0;
    int32_t kind = RealTimePointKind::kMarker;
};
#pragma pack(pop)
static_assert(sizeof(RealTimePoint) == 20, "a real-time map point is 20 bytes");

// The time of the point in its pass: from the caches, else by a silent walk (with cachePoint a point inside a
// measure is kept; recompute walks again). During a run only the complete real-time map answers.
bool MusicPointToRealTime(MusicPoint point, int16_t pass, int32_t* ms, bool cachePoint = true, bool recompute = false);
// Keeps the time of a measure's start, of its end (a position equal to its length) or of another point.
void RecordMarkerTime(MusicPoint point, int16_t pass, int32_t ms);
// A silent walk from (start, startPass) to (end, endPass); with tracking every measure's start and end time is
// kept on the way. False when the start measure is 0 or the walk cannot be prepared.
bool ComputeRealTimeSpan(MusicPoint start, int16_t startPass, MusicPoint end, int16_t endPass, int32_t* startMs,
                         int32_t* endMs, bool track);
// From the start of the first measure to the start of the last, both in pass 1; (1, measure count + 1) is the
// length of the whole piece.
bool RealTimeOfMeasures(int16_t first, int16_t last, int32_t* startMs, int32_t* endMs, bool track);
// The player's rate and tempo in effect at the point (first pass).
bool FindTempoAtPoint(MusicPoint point, int32_t* rate, int32_t* tempo);
// The point of the performance that sounds at the time: a time before the start is measure 1's start, one at or
// after the end the piece's end (the measure after the last, pass 1). The real-time map gives it, recorded by a
// silent walk of the whole piece when it is not complete (during a run only a complete map answers). Always true.
bool FindPointAtTime(int32_t ms, MusicPoint* point, int16_t* pass);
// FindPointAtTime with its answers kept (until the playback data is invalidated).
bool RealTimeToMusicPoint(int32_t ms, MusicPoint* point, int16_t* pass);
void ClearRealTimeCaches();
// Throws every cache and the real-time map away (repeats: the repeat order changed as well).
bool InvalidatePlaybackData(bool repeats, bool force);

// The real-time map and its readers: false while the map is not complete.
const std::vector<RealTimePoint>& GetRealTimeMap();
bool IsRealTimeMapComplete();
bool ToRealTime(MusicPoint point, int16_t pass, int32_t* ms);
bool FromRealTime(int32_t ms, MusicPoint* point, int16_t* pass);
// The marker after the point's own in the map.
bool NextMarker(MusicPoint& point, int16_t& pass);
