/*
 * Converts between score positions (measure, position, pass) and milliseconds of the performance.
 * Silent walks of the player report measure markers and tempo changes to a track hook, which
 * stores marker times in lookup tables and, during a whole-score walk, builds a map of
 * constant-tempo segments. Position-to-time queries try the tables first and walk the score on a
 * miss, or read the map while playback runs; time-to-position queries work on the map. The state
 * is global and belongs to one document at a time, so these queries first drop what was kept for
 * another document.
 */
#include "Mensor/Play/RealTimePositions.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/Play/MidiPlayer.h"
#include "Mensor/Play/PlaybackState.h"
#include "Mensor/Util/Durations.h"
#include "Platform/Win32/GlobalResets.h"

#include <cmath>
#include <map>
#include <tuple>

namespace {

// Kinds of points: a measure's start, its end, any other position.
enum class PointKind { kStart, kEnd, kOther };

// The starts and ends tables are keyed by Key, points by the full position and pass, and times
// holds the reverse answers by millisecond. The times entries are derived from map, so the two
// have to be cleared together.
struct Caches {
    int16_t document = 0;
    std::map<int32_t, int32_t> starts, ends;
    std::map<MeasPointAndPass, int32_t> points;
    std::map<int32_t, MeasPointAndPass> times;
    bool wholeScoreWalked = false;
    std::vector<RealTimePoint> map;
    bool mapComplete = false;
    // Set only while WalkWholeScore builds the map; other tracked walks still record marker times
    // but add nothing to the map.
    bool recording = false;
};
Caches caches;

// The marker the tracking of a silent walk met last.
struct Tracking {
    bool hasMarker = false;
    int16_t measure = 0;
    int16_t pass = 1;
    int32_t position = 0;
    // The score time of the marker packet. Subtracting it from a later packet's time gives the
    // distance from the marker, which turns that packet's time into a position in the measure.
    int32_t scoreTime = 0;
};
Tracking tracking;

const GlobalReset realTimeReset([] {
    caches = Caches{};
    tracking = Tracking{};
});

// Packs pass and measure into one table key: measure 5 in pass 2 gives 2 * 65536 + 5 = 131077.
// Passes of the same measure therefore keep separate times.
int32_t Key(int16_t measure, int16_t pass) {
    return static_cast<int32_t>(pass) * 65536 + measure;
}

// A measure that does not exist has length 0.
int32_t MeasureLength(int16_t measure) {
    return MSPEC::MeasureExists(measure) ? MSPEC(measure).GetTimeSig().GetMeasureDuration() : 0;
}

// Position 0 is tested first, so position 0 of a nonexistent measure (length 0) counts as a start
// and not as an end. Recording and lookup both classify through here, so a time is sought in the
// table it was stored in.
PointKind KindOf(MusicPoint point) {
    if (point.position == 0)
        return PointKind::kStart;
    return point.position == MeasureLength(point.measure) ? PointKind::kEnd : PointKind::kOther;
}

// The caches hold the current document's times only.
void KeepToCurrentDocument() {
    if (caches.document != GetCurrentDocumentNumber()) {
        // Clearing leaves caches.document alone, so the new number is stored separately; without
        // that every query would clear the caches again.
        InvalidatePlaybackData(false, true);
        caches.document = GetCurrentDocumentNumber();
    }
}

void AppendMapPoint(MusicPoint point, int16_t pass, int32_t kind) {
    if (!caches.recording)
        return;
    const PlayerClock& clock = HeldPlayerClock();
    RealTimePoint p;
    p.measure = point.measure;
    p.position = point.position;
    p.pass = pass;
    // The rate and tempo held at this moment apply to the music after the point, up to the next
    // closing point.
    p.rate = clock.playRate;
    p.tempo = clock.playTempo;
    p.kind = kind;
    caches.map.push_back(p);
}

// The interpreter's track hook during a tracking walk: a marker ends the measure marked before it (when it is
// another measure or pass) and starts its own; a tempo change opens a new segment of the map.
void TrackPacket(const PLAYPACKET& packet, int32_t driverTime) {
    if (packet.kind == PlayPacketKind::PP_MEASURE) {
        const MusicPoint point{packet.value1, packet.Long16()};
        // A pass below 1 counts as the first, as in MusicPointToRealTime, so the keys agree.
        const int16_t pass = packet.value4 < 1 ? int16_t{1} : packet.value4;
        // The end of the marked measure gets the same driver time as the new marker. It has to be
        // recorded before tracking is overwritten, since its measure, pass and length come from
        // there.
        if (tracking.hasMarker && (tracking.measure != point.measure || tracking.pass != pass)) {
            const MusicPoint end{tracking.measure, MeasureLength(tracking.measure)};
            RecordMarkerTime(end, tracking.pass, driverTime);
            AppendMapPoint(end, tracking.pass, RealTimePointKind::kMeasureEnd);
        }
        RecordMarkerTime(point, pass, driverTime);
        AppendMapPoint(point, pass, RealTimePointKind::kMarker);
        tracking.hasMarker = true;
        tracking.measure = point.measure;
        tracking.pass = pass;
        tracking.position = point.position;
        tracking.scoreTime = packet.time;
        return;
    }
    // Any packet other than a measure marker is taken as a tempo change. Before the first marker
    // there is no measure to place it in, so it is dropped.
    if (tracking.hasMarker)
        AppendMapPoint(MusicPoint{tracking.measure, tracking.position + packet.time - tracking.scoreTime},
                       tracking.pass, RealTimePointKind::kTempoChange);
}

// Holds the track hook for the length of one walk. The destructor takes it off on every way out,
// and copying is barred because a copy's destructor would remove the hook while the walk still
// needs it.
class TrackedWalk {
public:
    explicit TrackedWalk(bool track) : track_(track) {
        if (!track_)
            return;
        tracking = Tracking{};
        SetPlaybackTrackHook(TrackPacket);
    }
    ~TrackedWalk() {
        if (!track_)
            return;
        SetPlaybackTrackHook(nullptr);
        tracking = Tracking{};
    }
    TrackedWalk(const TrackedWalk&) = delete;
    TrackedWalk& operator=(const TrackedWalk&) = delete;

private:
    bool track_;
};

// A miss leaves *ms untouched; with a null ms this only tells whether the key is present.
template <class Map, class K> bool Lookup(const Map& map, const K& key, int32_t* ms) {
    const auto found = map.find(key);
    if (found == map.end())
        return false;
    if (ms)
        *ms = found->second;
    return true;
}

bool LookUpCached(MusicPoint point, int16_t pass, PointKind kind, int32_t* ms) {
    switch (kind) {
    case PointKind::kStart:
        return Lookup(caches.starts, Key(point.measure, pass), ms);
    case PointKind::kEnd:
        return Lookup(caches.ends, Key(point.measure, pass), ms);
    default:
        return Lookup(caches.points, MeasPointAndPass(point.measure, point.position, pass), ms);
    }
}

// Walks from measure 1 to the position just after the last measure, refilling starts and ends
// through the hook. The map is rebuilt only when it is not complete yet. After a failed walk
// mapComplete stays false, so the conversions refuse the partial map and the next walk starts it
// afresh.
bool WalkWholeScore() {
    caches.starts.clear();
    caches.ends.clear();
    caches.wholeScoreWalked = false;
    const bool mapWasComplete = caches.mapComplete;
    if (!mapWasComplete) {
        caches.map.clear();
        caches.recording = true;
    }
    const int16_t count = static_cast<int16_t>(MSPEC::CountMeasures());
    const bool walked = ComputeRealTimeSpan(MusicPoint{1, 0}, 1, MusicPoint{static_cast<int16_t>(count + 1), 0}, 1,
                                            nullptr, nullptr, true);
    if (!mapWasComplete) {
        caches.recording = false;
        caches.mapComplete = walked;
    }
    caches.wholeScoreWalked = walked;
    return walked;
}

// Milliseconds from a point to a later position at the point's rate, a 16.16 fixed-point number of
// milliseconds per position unit: rate 32768 over 1024 units gives 512 ms. The cast comes first so
// that the product is formed in double and cannot overflow 32 bits.
double SegmentLength(const RealTimePoint& from, int32_t toPosition) {
    return static_cast<double>(from.rate) * (toPosition - from.position) / 65536.0;
}

// A closing point ends the segment that began at the map entry just before it. A marker closes
// nothing, so the step from a measure's end to the next marker, even across a jump, takes no time.
bool IsClosing(const RealTimePoint& p) {
    return p.kind == RealTimePointKind::kMeasureEnd || p.kind == RealTimePointKind::kTempoChange;
}

} // namespace

bool MeasPointAndPass::operator<(const MeasPointAndPass& other) const {
    return std::tie(measure, position, pass) < std::tie(other.measure, other.position, other.pass);
}

void RecordMarkerTime(MusicPoint point, int16_t pass, int32_t ms) {
    switch (KindOf(point)) {
    case PointKind::kStart:
        caches.starts[Key(point.measure, pass)] = ms;
        break;
    case PointKind::kEnd:
        caches.ends[Key(point.measure, pass)] = ms;
        break;
    default:
        caches.points[MeasPointAndPass(point.measure, point.position, pass)] = ms;
        break;
    }
}

bool MusicPointToRealTime(MusicPoint point, int16_t pass, int32_t* ms, bool cachePoint, bool recompute) {
    KeepToCurrentDocument();
    if (pass < 1)
        pass = 1;
    const PointKind kind = KindOf(point);
    if (!recompute && LookUpCached(point, pass, kind, ms))
        return true;
    // While playback runs no silent walk is started; the answer comes from the map, and the call
    // fails if the map is not complete.
    if (IsPlaybackRunActive() || GetPlayerClock().playRunning)
        return ToRealTime(point, pass, ms);
    // Starts and ends are filled by one walk of the whole score, which then serves later queries
    // for other measures too. Any other position gets its own walk from measure 1 up to the point.
    if (kind != PointKind::kOther) {
        if (!WalkWholeScore())
            return false;
        return LookUpCached(point, pass, kind, ms);
    }
    int32_t time = 0;
    if (!ComputeRealTimeSpan(MusicPoint{1, 0}, 1, point, pass, nullptr, &time, recompute))
        return false;
    if (cachePoint)
        caches.points[MeasPointAndPass(point.measure, point.position, pass)] = time;
    if (ms)
        *ms = time;
    return true;
}

bool ComputeRealTimeSpan(MusicPoint start, int16_t startPass, MusicPoint end, int16_t endPass, int32_t* startMs,
                         int32_t* endMs, bool track) {
    if (start.measure == 0)
        return false;
    // The named local keeps the hook in place until WalkSilently has returned its result.
    const TrackedWalk walk(track);
    return WalkSilently(start, startPass, end, endPass, startMs, endMs);
}

// The span runs to the start of last, so that measure itself is not included: 3 and 5 cover
// measures 3 and 4.
bool RealTimeOfMeasures(int16_t first, int16_t last, int32_t* startMs, int32_t* endMs, bool track) {
    return ComputeRealTimeSpan(MusicPoint{first, 0}, 1, MusicPoint{last, 0}, 1, startMs, endMs, track);
}

bool FindTempoAtPoint(MusicPoint point, int32_t* rate, int32_t* tempo) {
    return TempoAtPoint(point, 1, rate, tempo);
}

bool FindPointAtTime(int32_t ms, MusicPoint* point, int16_t* pass) {
    KeepToCurrentDocument();
    if (!caches.mapComplete && !IsPlaybackRunActive() && !GetPlayerClock().playRunning)
        WalkWholeScore();
    MusicPoint found{1, 0};
    int16_t foundPass = 1;
    // A time of 0 or less, or a map that could not be completed, yields the start of measure 1 in
    // pass 1; the function still returns true.
    if (ms > 0 && caches.mapComplete) {
        const bool inside = FromRealTime(ms, &found, &foundPass);
        // Past the last measure's end (or with a map that holds no measure) the piece has ended.
        if (!inside || found.position >= MeasureLength(found.measure)) {
            found = MusicPoint{static_cast<int16_t>(MSPEC::CountMeasures() + 1), 0};
            foundPass = 1;
        }
    }
    if (point)
        *point = found;
    if (pass)
        *pass = foundPass;
    return true;
}

bool RealTimeToMusicPoint(int32_t ms, MusicPoint* point, int16_t* pass) {
    KeepToCurrentDocument();
    MeasPointAndPass found;
    if (const auto cached = caches.times.find(ms); cached != caches.times.end()) {
        found = cached->second;
    } else {
        MusicPoint located;
        int16_t locatedPass = 1;
        FindPointAtTime(ms, &located, &locatedPass);
        found = MeasPointAndPass(located.measure, located.position, locatedPass);
        // Only an answer from the whole performance's map is kept.
        if (caches.mapComplete)
            caches.times[ms] = found;
    }
    if (point)
        *point = MusicPoint{found.measure, found.position};
    if (pass)
        *pass = found.pass;
    return true;
}

// Drops the position-to-time tables only; the map and the times answers drawn from it stay valid
// together.
void ClearRealTimeCaches() {
    caches.starts.clear();
    caches.ends.clear();
    caches.points.clear();
    caches.wholeScoreWalked = false;
}

bool InvalidatePlaybackData(bool, bool) {
    ClearRealTimeCaches();
    caches.times.clear();
    caches.map.clear();
    caches.mapComplete = false;
    return true;
}

// The reference is to the live map, which later walks and invalidation change in place. It can
// hold a partial walk, so IsRealTimeMapComplete has to be checked as well.
const std::vector<RealTimePoint>& GetRealTimeMap() {
    return caches.map;
}

bool IsRealTimeMapComplete() {
    return caches.mapComplete;
}

// Adds up the segments before the point and the part of its own segment. With a marker at 0 (rate
// 65536), a tempo change at 512 (rate 32768) and the measure's end at 1024, position 768 gives 512
// + 256 / 2 = 640 ms. An unmatched point sets *ms to 0 and returns false.
bool ToRealTime(MusicPoint point, int16_t pass, int32_t* ms) {
    if (!caches.mapComplete)
        return false;
    const std::vector<RealTimePoint>& map = caches.map;
    double total = 0;
    bool found = false;
    for (size_t i = 0; i < map.size() && !found; ++i) {
        const RealTimePoint& p = map[i];
        if (i > 0 && IsClosing(p)) {
            const RealTimePoint& from = map[i - 1];
            if (from.measure == point.measure && from.pass == pass) {
                if (point.measure < p.measure || (point.measure == p.measure && point.position <= p.position)) {
                    total += SegmentLength(from, point.position);
                    found = true;
                } else {
                    total += SegmentLength(from, p.position);
                    // A position past the measure's end counts as its end.
                    found = p.kind == RealTimePointKind::kMeasureEnd;
                }
            } else {
                // A final marker has no closing point after it, so its segment is open-ended and
                // is measured from the marker itself.
                total += SegmentLength(from, p.position);
            }
        } else if (p.kind == RealTimePointKind::kMarker && i + 1 == map.size() && p.measure == point.measure &&
                   p.pass == pass) {
            total += SegmentLength(p, point.position);
            found = true;
        }
    }
    if (ms)
        *ms = found ? static_cast<int32_t>(std::round(total)) : 0;
    return found;
}

bool FromRealTime(int32_t ms, MusicPoint* point, int16_t* pass) {
    if (!caches.mapComplete || caches.map.empty())
        return false;
    const std::vector<RealTimePoint>& map = caches.map;
    double total = 0;
    for (size_t i = 1; i < map.size(); ++i) {
        if (!IsClosing(map[i]))
            continue;
        const RealTimePoint& from = map[i - 1];
        const double length = SegmentLength(from, map[i].position);
        // Segments are half open: a time on a boundary belongs to the later segment, and a segment
        // of zero length is never chosen. The stored tempo is position units per millisecond in
        // 16.16 form, so 128 ms into a segment at 131072 lies 256 units past its start.
        if (total <= ms && ms < total + length) {
            if (point)
                *point =
                    MusicPoint{from.measure,
                               from.position + static_cast<int32_t>(std::round(from.tempo * (ms - total) / 65536.0))};
            if (pass)
                *pass = from.pass;
            return true;
        }
        total += length;
    }
    const RealTimePoint& last = map.back();
    if (last.kind != RealTimePointKind::kMarker || ms < total)
        return false;
    // When the final marker follows a measure's end, counting goes on from that end, so the
    // position reaches or passes the measure's length. FindPointAtTime recognises the end of the
    // piece by this.
    const RealTimePoint& base = map.size() > 1 ? map[map.size() - 2] : last;
    if (point)
        *point = MusicPoint{base.measure,
                            base.position + static_cast<int32_t>(std::round(last.tempo * (ms - total) / 65536.0))};
    if (pass)
        *pass = base.pass;
    return true;
}

// Steps to the marker after the first one with the given measure and pass; the position passed in
// is not compared. Without a match or a following marker the arguments stay unchanged.
bool NextMarker(MusicPoint& point, int16_t& pass) {
    if (!caches.mapComplete)
        return false;
    const std::vector<RealTimePoint>& map = caches.map;
    bool matched = false;
    for (const RealTimePoint& p : map) {
        if (p.kind != RealTimePointKind::kMarker)
            continue;
        if (matched) {
            point = MusicPoint{p.measure, p.position};
            pass = p.pass;
            return true;
        }
        matched = p.measure == point.measure && p.pass == pass;
    }
    return false;
}
