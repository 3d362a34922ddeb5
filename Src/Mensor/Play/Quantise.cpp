/*
 * Moves the played times of a measure's notes onto written time. QuantiseEvents takes one of two
 * paths: rounding to a fixed grid of the resolution, or, when a beat map for the measure is in
 * use, fitting times to beats and then to steps inside each beat. On the second path the beat map
 * is first extended to the measure end, the analysis then derives the chop grid from it, and the
 * snapping reads that grid, so the order of calls matters. Options and both tables are file-wide
 * state that callers reach through accessors. Lists are changed in place and are expected in time
 * order.
 */
#include "Quantise.h"

#include "Mensor/Util/Durations.h"
#include "Platform/Win32/GlobalResets.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kLargestNaturalStep = WHOLE;

QuantiseOptions quantiseOptions;
// Entries run in ascending start order up to one whose start is kNoTime. The last entry before it
// is the closing beat, which marks the measure end and is not divided.
FQ_BEATS beats[kBeatMapSize];
bool beatsInUse = false;
int16_t beatsMeasure = 0;
// A step catches the times from its boundary up to the next boundary and moves them to its
// position. An entry with kNoTime in both closes the grid.
FQ_CHOP chops[kChopSize];
bool chopsInUse = false;

[[maybe_unused]] const bool quantiseResetRegistered = [] {
    RegisterGlobalReset(
        [] {
            quantiseOptions = QuantiseOptions{};
            ResetQuantiseMaps();
        },
        ResetRound::Clear);
    return true;
}();

// At equal attacks the longer note comes first: 0-480 stands before 0-240. MergeChordReleases and
// RemoveChordDuplicates build on this order.
bool Before(const SCRBRECORD& a, const SCRBRECORD& b) {
    const int32_t aa = a.attack, ba = b.attack, ar = a.release, br = b.release;
    if (aa != ba)
        return aa < ba;
    if (ar != br)
        return ar > br;
    return a.key < b.key;
}

// Gives -1 for an empty map, and the last index of the table when no entry holds kNoTime.
int LastBeat() {
    int d = 0;
    while (d < kBeatMapSize && beats[d].start != kNoTime)
        ++d;
    return d - 1;
}

bool MapHasBeats(int count) {
    return LastBeat() + 1 >= count;
}

// The sum is 64-bit because the length of a closing beat can be kNoTime, which would overflow in
// 32 bits.
int64_t BeatEnd(const FQ_BEATS& b) {
    return int64_t(b.start) + b.length;
}

// The index just past the group of notes that share the attack of note i.
int GroupEnd(ScrbList& list, int i, int end) {
    int j = i + 1;
    while (j < end && list[j].attack == list[i].attack)
        ++j;
    return j;
}

// Closes up the kept records in one pass without changing their order. The predicate runs once per
// record, so it may count as it goes; CloseUp then pulls the end record down behind the kept ones.
template <class F> void RemoveWhere(ScrbList& list, F remove) {
    const int end = list.EndIndex();
    int kept = 0;
    for (int i = 0; i < end; ++i)
        if (!remove(list[i]))
            list[kept++] = list[i];
    list.CloseUp(kept, end);
}

int32_t TimeOf(const SCRBRECORD& r, bool releases, int32_t& scratch) {
    scratch = releases ? r.release : r.attack;
    return scratch;
}

void StoreTime(SCRBRECORD& r, bool releases, int32_t value) {
    if (releases)
        r.release = value;
    else
        r.attack = value;
}

// Whether note i's release is itself a point the beat needs: no later attack follows it closely.
bool ReleaseIsAttack(ScrbList& list, int i, int end, int32_t measureEnd) {
    // Looks for the first later attack that is no earlier than half a resolution before the
    // release. With resolution 120 and a release at 240, an attack at 300 is too close (false),
    // while one at 360 leaves a written rest (true). With no such attack, the measure end must be
    // at least one resolution away.
    const int32_t release = list[i].release;
    const int32_t half = quantiseOptions.resolution / 2;
    for (int j = i + 1; j < end; ++j) {
        if (int64_t(list[j].attack) >= int64_t(release) - half)
            return int64_t(list[j].attack) - release >= quantiseOptions.resolution;
    }
    return int64_t(release) <= int64_t(measureEnd) - quantiseOptions.resolution;
}

// Each attack must lie in a window around one of the o steps. With a beat at 0 of length 480, o =
// 2 and a tolerance of 60, the windows are 0-29 and 210-269, so 250 fits and 280 does not. The
// first step has just the half window after it, and the beat's end has none. An empty range is
// accepted.
bool Accepts(const std::vector<int32_t>& attacks, size_t from, size_t to, const FQ_BEATS& beat, int o) {
    const int32_t t = quantiseOptions.fqTemper;
    for (size_t a = from; a < to; ++a) {
        const int64_t x = attacks[a];
        bool inside = x >= beat.start && x < int64_t(beat.start) + t / 2;
        for (int k = 1; k < o && !inside; ++k) {
            const int64_t lo = int64_t(beat.start) + int64_t(k) * (beat.length / o) - t / 2;
            inside = x >= lo && x < lo + t;
        }
        if (!inside)
            return false;
    }
    return true;
}

// Attacks that lie apart by more than a quarter of the tolerance fall on different steps of o equal steps.
bool Separates(const std::vector<int32_t>& attacks, size_t from, size_t to, const FQ_BEATS& beat, int o) {
    const int64_t apart = quantiseOptions.fqTemper / 4;
    int64_t lastStep = -1, lastAttack = 0;
    for (size_t a = from; a < to; ++a) {
        const int64_t offset = int64_t(attacks[a]) - beat.start;
        // Rounds to the nearest step. In a beat of 480 with o = 2 and a tolerance of 80, attacks
        // at 200 and 250 both give step 1 and lie 50 apart, more than 20, so two steps are too
        // few; 200 and 215 may share one.
        const int64_t step = (offset * o + beat.length / 2) / beat.length;
        if (lastStep >= 0 && step == lastStep && offset - lastAttack > apart)
            return false;
        lastStep = step;
        lastAttack = offset;
    }
    return true;
}

// The number of written steps that n played steps are notated against; a result other than n marks
// a tuplet. Where the beat halves naturally, it is the largest power of two not above n: 3 gives
// 2, 5 gives 4. In a beat of three, 4 gives 6 by doubling, and 2 stays against 3.
int WrittenSubdivision(int32_t length, int n) {
    if (n <= 1)
        return 1;
    const int w = NaturalSubdivision(length);
    if (w == n)
        return n;
    if (w == 2) {
        int p = 2;
        while (p * 2 <= n)
            p *= 2;
        return p;
    }
    if (w < n) {
        int v = w * 2;
        while (v < n)
            v *= 2;
        return v;
    }
    return w;
}

} // namespace

QuantiseOptions& GetQuantiseOptions() {
    return quantiseOptions;
}
FQ_BEATS* BeatMap() {
    return beats;
}
FQ_CHOP* ChopGrid() {
    return chops;
}
bool& BeatMapInUse() {
    return beatsInUse;
}
bool& ChopGridInUse() {
    return chopsInUse;
}
// The measure the beat map was made for; QuantiseEvents does not use the map for another one.
int16_t& BeatMapMeasure() {
    return beatsMeasure;
}

// Scans from the start on each call, so loops take the value once and must take it again after
// records are removed or inserted. Without an end record it is the slot count.
int ScrbList::EndIndex() const {
    const int n = GetSize();
    for (int i = 0; i < n; ++i)
        if ((*this)[i].IsEnd())
            return i;
    return n;
}

void ScrbList::SortByTime(int first) {
    const int end = EndIndex();
    if (first < 0 || end - first < 2)
        return;
    SCRBRECORD* records = GetPointer(0) + first;
    const int n = end - first;
    bool sorted = true;
    for (int i = 1; i < n && sorted; ++i)
        sorted = !Before(records[i], records[i - 1]);
    // The stable sort keeps records that are equal in attack, release and key in the order they
    // had.
    if (!sorted)
        std::stable_sort(records, records + n, Before);
}

// The slot count stays as it is: the tail moves down by one, end record included, and the freed
// last slot is cleared.
void ScrbList::RemoveRecord(int index) {
    const int n = GetSize();
    if (index < 0 || index >= n)
        return;
    SCRBRECORD* records = GetPointer(0);
    std::memmove(records + index, records + index + 1, size_t(n - index - 1) * sizeof(SCRBRECORD));
    records[n - 1].Clear();
}

// Drops the records from kept up to end. With 10 slots, kept 3 and end 5, slots 5-9 move to 3-7
// and slots 8 and 9 are cleared. When kept equals end there is nothing to drop.
void ScrbList::CloseUp(int kept, int end) {
    const int n = GetSize();
    if (kept < 0 || kept >= end || end > n)
        return;
    SCRBRECORD* records = GetPointer(0);
    std::memmove(records + kept, records + end, size_t(n - end) * sizeof(SCRBRECORD));
    for (int i = n - (end - kept); i < n; ++i)
        records[i].Clear();
}

bool ScrbList::OpenGap(int index, int count) {
    const int end = EndIndex(), slots = GetSize();
    if (count <= 0)
        return count == 0;
    // The list does not grow here, and the end record needs a slot after the move too: with 16
    // slots and the end at 10, a gap of 5 fits and one of 6 is refused with the list untouched.
    if (index < 0 || index > end || end >= slots || end + 1 + count > slots)
        return false;
    SCRBRECORD* records = GetPointer(0);
    std::memmove(records + index + count, records + index, size_t(end + 1 - index) * sizeof(SCRBRECORD));
    for (int i = index; i < index + count; ++i)
        records[i].Clear();
    return true;
}

// Cuts the notes of the chord at first that sound past t into two tied parts. For 0-480 and 0-240
// cut at 240, the first becomes 0-240 plus a copy 240-480, and the second is left alone. Returns
// the index just past the original chord, so a caller can go on with the copies. If the list lacks
// room, the chord stays whole.
int ScrbList::SplitChordAt(int first, int32_t t) {
    ScrbList& list = *this;
    const int end = EndIndex();
    if (first < 0 || first >= end)
        return first;
    const int32_t attack = list[first].attack;
    int sounding = first;
    int cut = 0;
    while (sounding < end && list[sounding].attack == attack && list[sounding].release > attack) {
        // Counting the cuts first lets one gap take all copies. A t at or before the attack cuts
        // nothing.
        cut += list[sounding].release > t && t > attack;
        ++sounding;
    }
    if (cut == 0 || !OpenGap(sounding, cut))
        return sounding;
    // The copies go into the gap after the chord; the sort then puts them among the records that start at t.
    for (int i = first, gap = sounding; i < sounding; ++i) {
        SCRBRECORD& r = list[i];
        if (r.release <= t)
            continue;
        // The copy is taken before the original is shortened, so it keeps the old release and any
        // tie to a following note.
        SCRBRECORD copy = r;
        copy.attack = t;
        copy.flags |= ScrbFlag::kTiedFromPrevious;
        r.release = t;
        r.flags |= ScrbFlag::kTiedToNext;
        list[gap++] = copy;
    }
    SortByTime(first);
    return sounding;
}

// Clears every target slot first, then copies up to and including the end record; whatever the
// source holds behind its end record is not carried over.
void CopyScrbList(const ScrbList& source, ScrbList& target) {
    const int slots = source.GetSize();
    target.SetSize(slots);
    for (int i = 0; i < slots; ++i)
        target[i].Clear();
    const int end = std::min(source.EndIndex() + 1, slots);
    for (int i = 0; i < end; ++i)
        target[i] = source[i];
}

// When no beat holds t, the result is the index of the closing kNoTime entry or the last slot, so
// a caller must check that the returned beat really contains t.
int BeatMapIndexAt(int32_t t) {
    int i = 0;
    for (; i < kBeatMapSize && beats[i].start != kNoTime; ++i)
        if (beats[i].start <= t && t < BeatEnd(beats[i]))
            return i;
    return std::min(i, kBeatMapSize - 1);
}

// Finds the step that catches a played time, by boundary. ChopIndexAtPosition instead compares
// with the positions, for times already lying on the grid.
int ChopIndexAt(int32_t t) {
    int i = 0;
    for (; i + 1 < kChopSize && chops[i].boundary != kNoTime; ++i)
        if (chops[i].boundary <= t && t < chops[i + 1].boundary)
            return i;
    return i;
}

int ChopIndexAtPosition(int32_t t) {
    int i = 0;
    for (; i + 1 < kChopSize && chops[i].position != kNoTime; ++i)
        if (chops[i].position <= t && t < chops[i + 1].position)
            return i;
    return i;
}

void ResetQuantiseMaps() {
    std::memset(beats, 0, sizeof beats);
    std::memset(chops, 0, sizeof chops);
    beatsInUse = chopsInUse = false;
    beatsMeasure = 0;
}

void InitQuantiseMaps() {
    ResetQuantiseMaps();
    beatsInUse = chopsInUse = true;
}

bool StartBeatGrid() {
    InitQuantiseMaps();
    return true;
}

bool StopBeatGrid() {
    ResetQuantiseMaps();
    return true;
}

// Halves the length for as long as it divides evenly and at least 2 remains: 8 gives 2 (8, 4, 2)
// and 12 gives 3 (12, 6, 3). Lengths below 2 give 0.
int NaturalSubdivision(int32_t length) {
    int best = 0;
    for (int v = 1; v <= kLargestNaturalStep; v *= 2)
        if (length % v == 0 && length / v >= 2)
            best = length / v;
    return best;
}

// Snapping can carry an attack onto the measure end: with a grid of 120 and a measure of 960, an
// attack at 910 lands on 960 and is dropped here.
void RemoveLateStarts(ScrbList& list, int32_t measureEnd) {
    RemoveWhere(list, [&](const SCRBRECORD& r) { return r.attack >= measureEnd; });
}

// Returns how many notes were dropped. Zero-length records and notes without a release stay, as
// does a note of exactly the minimum length; a minimum of zero or less turns the step off.
int RemoveGhostNotes(ScrbList& list) {
    const int32_t shortest = quantiseOptions.minPerformedLength;
    if (shortest <= 0)
        return 0;
    int removed = 0;
    RemoveWhere(list, [&](const SCRBRECORD& r) {
        const bool ghost = !r.IsZeroLength() && r.release != kNoTime && int64_t(r.release) - r.attack < shortest;
        removed += ghost;
        return ghost;
    });
    return removed;
}

// Of two notes with the same attack and notation key the earlier record stays, which in sorted
// order is the longer one. After a removal j is not advanced, because the next record has moved
// into its place.
void RemoveChordDuplicates(ScrbList& list) {
    int end = list.EndIndex();
    for (int i = 0; i < end; ++i) {
        for (int j = i + 1; j < end && list[j].attack == list[i].attack;) {
            if (list[j].notationKey == list[i].notationKey && !list[j].IsZeroLength())
                end = list.RemoveRecordBefore(j, end);
            else
                ++j;
        }
    }
}

void DropShortNotes(ScrbList& list) {
    RemoveWhere(list, [&](const SCRBRECORD& r) {
        if (r.IsMarker())
            return false;
        return r.release == kNoTime || int64_t(r.release) - r.attack < quantiseOptions.resolution;
    });
}

void ExpandShortNotes(ScrbList& list) {
    const int end = list.EndIndex();
    if (quantiseOptions.fqMode != 0 && beatsInUse && MapHasBeats(2)) {
        for (int i = 0; i < end; ++i) {
            // k is the step after the one that holds the attack. With points at 0, 120 and 240
            // (boundaries 0, 60 and 180), a note at 120 released before 180 would end on its own
            // step, so its release moves to 240.
            const int k = ChopIndexAt(list[i].attack) + 1;
            if (k >= kChopSize || chops[k].boundary == kNoTime)
                continue;
            if (list[i].release == kNoTime || list[i].release < chops[k].boundary)
                list[i].release = chops[k].position;
        }
        return;
    }
    for (int i = 0; i < end; ++i) {
        SCRBRECORD& r = list[i];
        if (r.release == kNoTime || int64_t(r.release) - r.attack < quantiseOptions.resolution)
            r.release = r.attack + quantiseOptions.resolution;
    }
}

void MergeChordReleases(ScrbList& list, int32_t g) {
    const int end = list.EndIndex();
    for (int i = 0; i < end;) {
        const int j = GroupEnd(list, i, end);
        // Goes from the shortest note up, so each release is compared with its neighbour's
        // unchanged value. With g = 120, releases 480, 430 and 380 become 480, 480 and 430; the
        // last is not drawn through to 480.
        for (int k = j - 1; k > i; --k) {
            const int64_t longer = list[k - 1].release;
            if (longer - list[k].release <= g / 2)
                list[k].release = list[k - 1].release;
        }
        i = j;
    }
}

void TrimOverlaps(ScrbList& list, int32_t g, const QuantiseTimeSig& timeSig) {
    const int32_t beat = timeSig.beatLength;
    if (beat <= 0)
        return;
    const int end = list.EndIndex();
    for (int i = 0; i < end;) {
        const int j = GroupEnd(list, i, end);
        if (j < end) {
            const int32_t next = list[j].attack;
            for (int k = j - 1; k >= i; --k) {
                SCRBRECORD& r = list[k];
                const int32_t a = r.attack, rel = r.release;
                if (rel == kNoTime || a / beat != rel / beat)
                    continue;
                // Trims a short note that runs into the next attack. With a beat of 480 and g =
                // 120, a note 0-200 followed by an attack at 100 ends at 100. An attack at 50 is
                // within half a grid step and leaves it whole, since both attacks then round to 0
                // and form a chord.
                if (rel - a < beat / 2 && next < rel && next - a > g / 2)
                    r.release = next;
            }
        }
        i = j;
    }
}

void ExtendToBeat(ScrbList& list, const QuantiseTimeSig& timeSig) {
    const int32_t beat = timeSig.beatLength;
    if (beat <= 0)
        return;
    const int end = list.EndIndex();
    for (int i = 0; i < end; ++i) {
        SCRBRECORD& r = list[i];
        const int32_t a = r.attack, rel = r.release;
        if (a % beat != 0 || rel == kNoTime)
            continue;
        const int64_t b = (int64_t(rel) / beat + 1) * beat;
        // Just notes that start on a beat line are extended, when less than a sixth of the span up
        // to the next line is missing. With a beat of 480, 0-410 lacks 70 of 480 and grows to 480,
        // while 0-400 lacks exactly 80 and stays.
        if (b - rel < (b - a) / 6)
            r.release = static_cast<int32_t>(b);
    }
}

// Rounds to the nearest multiple of g, halves upwards: with 120, 59 goes to 0 and 60 to 120.
// Attack and release are rounded apart, so 130-170 collapses to 120-120; xpandMins later decides
// what becomes of such notes. Negative times and kNoTime pass unchanged.
void SnapToGrid(ScrbList& list, int32_t g) {
    if (g <= 0)
        return;
    const int end = list.EndIndex();
    auto snap = [g](int32_t t) {
        if (t == kNoTime || t < 0)
            return t;
        return static_cast<int32_t>((int64_t(t) + g / 2) / g * g);
    };
    for (int i = 0; i < end; ++i)
        list[i].attack = snap(list[i].attack);
    for (int i = 0; i < end; ++i)
        list[i].release = snap(list[i].release);
}

// Extends the beat map to the measure end, then moves the attacks or the releases that lie within
// half the tolerance of a beat onto its start. Other times keep their value for the later snapping
// to steps.
void SnapToBeats(ScrbList& list, bool releases, int32_t measureEnd) {
    if (beats[0].start == kNoTime)
        return;
    int d = LastBeat();
    if (d < 0)
        return;
    if (beats[d].start < measureEnd) {
        if (d >= 1 && beats[d - 1].length != 0) {
            const int32_t length = beats[d - 1].length;
            // Repeats the length of the last complete beat: starts at 0 and 240 with a measure end
            // of 960 gain 480, 720 and 960, the last being the closing beat. The bound keeps a
            // slot for the terminator.
            while (beats[d].start < measureEnd && d + 2 < kBeatMapSize) {
                beats[d + 1] = beats[d];
                beats[d].length = length;
                beats[d + 1].start = beats[d].start + length;
                ++d;
            }
        } else {
            // With no earlier length to repeat, the first entry of length zero becomes the closing
            // beat and the one before it is stretched to the measure end.
            for (int z = 0; z <= d; ++z) {
                if (beats[z].length == 0) {
                    beats[z].start = measureEnd;
                    beats[z].length = kNoTime;
                    if (z > 0)
                        beats[z - 1].length = measureEnd - beats[z - 1].start;
                    break;
                }
            }
        }
    }
    // The extension may have written over the old terminator, so it is set again behind the
    // closing beat.
    if (d + 1 < kBeatMapSize)
        beats[d + 1].start = kNoTime;

    const int32_t h = quantiseOptions.fqTemper / 2;
    const int end = list.EndIndex();
    // The beat each time would snap to and how far it lies from it.
    std::vector<int> target(size_t(std::max(end, 0)), -1);
    std::vector<int64_t> distance(size_t(std::max(end, 0)), 0);
    std::vector<int64_t> nearest(kBeatMapSize, INT64_MAX);
    for (int i = 0; i < end; ++i) {
        int32_t scratch;
        const int32_t t = TimeOf(list[i], releases, scratch);
        for (int j = 0; j < kBeatMapSize && beats[j].start != kNoTime; ++j) {
            const int64_t lo = std::max<int64_t>(0, int64_t(beats[j].start) - h);
            // The windows are tried in ascending order, so a time before this one lies between two
            // beats and keeps no target.
            if (t < lo)
                break;
            if (t < int64_t(beats[j].start) + h) {
                target[size_t(i)] = j;
                distance[size_t(i)] = std::abs(int64_t(t) - beats[j].start);
                nearest[size_t(j)] = std::min(nearest[size_t(j)], distance[size_t(i)]);
                break;
            }
        }
    }
    // Only the times nearest the beat move onto it: notes played faster than the tolerance keep their order and
    // are never drawn together into a chord.
    const int64_t together = quantiseOptions.fqTemper / 4;
    // With a tolerance of 80 and a beat at 480, times 470, 478 and 505 lie 10, 2 and 25 away. The
    // nearest distance is 2 and 20 more is allowed, so 470 and 478 move to 480 and 505 stays.
    for (int i = 0; i < end; ++i) {
        const int j = target[size_t(i)];
        if (j >= 0 && distance[size_t(i)] <= nearest[size_t(j)] + together)
            StoreTime(list[i], releases, beats[j].start);
    }
}

// Chooses a number of steps for each beat and writes them to the chop grid. Modes 1 and 2 look for
// the smallest division that holds the attacks, mode 1 without tuplets; mode 3 opens a step per
// group of attacks and leaves releases out. The list must be in attack order, and the beat map
// must already reach the measure end.
void AnalyseBeats(ScrbList& list, int32_t measureEnd) {
    const int16_t mode = quantiseOptions.fqMode;
    const int32_t resolution = quantiseOptions.resolution;
    if (mode < 1 || mode > 3 || resolution <= 0 || beats[0].start == kNoTime)
        return;
    const int end = list.EndIndex();
    std::vector<int32_t> attacks;
    for (int i = 0; i < end; ++i) {
        attacks.push_back(int32_t(list[i].attack));
        if (mode != 3 && list[i].release != kNoTime && ReleaseIsAttack(list, i, end, measureEnd))
            attacks.push_back(int32_t(list[i].release));
    }
    // The scans below compare attacks with the next beat's start without checking the vector's
    // length; this entry, sorted last, stops them.
    attacks.push_back(kNoTime);
    if (!std::is_sorted(attacks.begin(), attacks.end()))
        std::sort(attacks.begin(), attacks.end());

    // How many smallest values fill the first beat, rounded up (480 / 120 gives 4, 500 / 120 gives
    // 5); the same limit serves every beat.
    const int largest = std::min<int>(kLargestSubdivision, (beats[0].length + resolution - 1) / resolution);
    const int last = LastBeat(); // the closing beat is not analysed

    // The grid; a point's boundary is the midpoint between the previous point's position and its own.
    int n = 0;
    auto addPoint = [&](int32_t position, int16_t step) {
        // One slot stays back for the terminator. A refusal clears room in the callers, which ends
        // the filling of the grid.
        if (n >= kChopSize - 1)
            return false;
        chops[n].position = position;
        chops[n].boundary = n == 0 ? 0 : static_cast<int32_t>((int64_t(chops[n - 1].position) + position) >> 1);
        chops[n].step = step;
        ++n;
        return true;
    };
    bool room = true;
    auto writeSubdivision = [](FQ_BEATS& beat) {
        const int written = WrittenSubdivision(beat.length, beat.subdivision);
        beat.writtenSubdivision = static_cast<uint8_t>(written);
        beat.stepLength = static_cast<int16_t>(beat.length / written);
    };
    size_t read = 0;
    if (mode == 3) {
        // One step per group of attacks: a step opens at the beat's start and at each attack beyond the window
        // of the step before; then the beat's steps are spaced evenly, their boundaries kept.
        const int32_t temper = quantiseOptions.fqTemper;
        for (int j = 0; j < last && room; ++j) {
            FQ_BEATS& beat = beats[j];
            const int32_t next = beats[j + 1].start;
            const int first = n;
            int steps = 0;
            room = addPoint(beat.start, 0);
            steps += room;
            int64_t windowEnd = int64_t(beat.start) + temper;
            for (; attacks[read] < next; ++read) {
                const int32_t attack = attacks[read];
                // An attack inside the open window belongs to the step already opened. For a beat
                // 0-480, a tolerance of 80 and attacks 0, 200 and 300, the steps get provisional
                // positions 0, 240 and 340 and boundaries 0, 120 and 290.
                if (attack < windowEnd || !room || steps >= largest)
                    continue;
                int64_t position = int64_t(attack) + temper - temper / 2;
                windowEnd = int64_t(attack) + temper;
                if (windowEnd >= next) {
                    position = (int64_t(attack) + next) / 2;
                    windowEnd = next;
                }
                room = addPoint(static_cast<int32_t>(position), static_cast<int16_t>(steps));
                steps += room;
            }
            // In that example the three steps end at 0, 160 and 320, while the kept boundaries
            // still send 200 to 160 and 300 to 320.
            for (int m = steps - 1; m >= 1; --m)
                chops[first + m].position = beat.start + m * (beat.length / steps);
            beat.subdivision = static_cast<uint8_t>(std::max(steps, 1));
            writeSubdivision(beat);
        }
    } else {
        for (int j = 0; j < last; ++j) {
            FQ_BEATS& beat = beats[j];
            // The attacks from read up to to are those before the next beat's start; a beat
            // without one keeps a single step.
            size_t to = read;
            while (attacks[to] < beats[j + 1].start)
                ++to;
            int chosen = 1;
            if (to > read) {
                chosen = kFreeBeat;
                const int natural = NaturalSubdivision(beat.length);
                // The beat's own divisions come first, a tuplet only when none of them holds the attacks: an uneven
                // group of straight notes stays straight. Steps that would take two attacks on one are refused.
                auto plain = [&](int o) { return o == 1 ? std::max(natural, 2) : o * 2; };
                auto fits = [&](int o) {
                    return Accepts(attacks, read, to, beat, o) && Separates(attacks, read, to, beat, o);
                };
                for (int o = 1; o <= largest && chosen == kFreeBeat; o = plain(o))
                    if (fits(o))
                        chosen = o;
                // Ascending order makes the smallest tuplet that fits win. Mode 1 skips this loop.
                for (int o = 2; mode != 1 && o <= largest && chosen == kFreeBeat; ++o)
                    if (fits(o))
                        chosen = o;
                // Attacks closer than the smallest value still each get a step of their own (eight 32nd notes
                // stay eight notes): when the steps of the smallest value would join some, finer binary steps,
                // never a finer tuplet.
                const bool joined = chosen == kFreeBeat && !Separates(attacks, read, to, beat, largest);
                for (int o = 2 * largest; joined && chosen == kFreeBeat && o <= kLargestSubdivision; o *= 2)
                    if (beat.length % o == 0 && Accepts(attacks, read, to, beat, o) &&
                        Separates(attacks, read, to, beat, o))
                        chosen = o;
            }
            beat.subdivision = static_cast<uint8_t>(chosen);
            read = to;
        }
        for (int j = 0; j < last && room; ++j) {
            FQ_BEATS& beat = beats[j];
            // A beat that no division fits gets points at every resolution from its start, so its
            // notes are rounded plainly.
            if (beat.subdivision == kFreeBeat) {
                int steps = 0;
                for (int64_t p = beat.start; p < beats[j + 1].start && room; p += resolution)
                    room = addPoint(static_cast<int32_t>(p), static_cast<int16_t>(steps++));
                beat.subdivision = static_cast<uint8_t>(std::min(steps, 254));
            } else {
                const int steps = beat.subdivision;
                // Steps are 16.16 fixed point with the fraction carried on, so uneven divisions do
                // not drift: a beat of 128 in three steps gives 0, 42 and 85, where adding whole
                // steps of 42 would give 84.
                const int64_t step = (int64_t(beat.length) << 16) / steps;
                int64_t offset = 0, fraction = 0;
                for (int s = 0; s < steps && room; ++s) {
                    room = addPoint(static_cast<int32_t>(beat.start + offset), static_cast<int16_t>(s));
                    const int64_t sum = fraction + step;
                    offset += sum >> 16;
                    fraction = sum & 0xFFFF;
                }
            }
            // Runs after a free beat has received its real step count, which this division depends
            // on.
            writeSubdivision(beat);
        }
    }
    // The measure end closes the grid.
    if (room && last >= 0)
        addPoint(beats[last].start, 0);
    // addPoint stops one short of the table's size, so this slot exists even when the grid is
    // full.
    chops[n].boundary = chops[n].position = kNoTime;
    chops[n].step = 0;
}

void SnapToChops(ScrbList& list, bool releases) {
    int last = 0;
    while (last < kChopSize && chops[last].boundary != kNoTime)
        ++last;
    if (last == 0 || last == kChopSize)
        return; // no grid built
    int n = 0;
    const int end = list.EndIndex();
    for (int i = 0; i < end; ++i) {
        int32_t scratch;
        const int32_t t = TimeOf(list[i], releases, scratch);
        if (t == kNoTime)
            continue;
        // The index carries over from the previous note. Attacks mostly move it forward, but
        // releases are not in order, so it must also be able to walk back.
        while (t < chops[n].boundary) {
            if (n == 0)
                return;
            --n;
        }
        while (n + 1 < last && t >= chops[n + 1].boundary)
            ++n;
        StoreTime(list[i], releases, chops[n].position);
    }
}

// Lengthens notes over small rests left by the snapping. A gap below QUARTER closes up to the next
// attack, or up to the beat's end if that comes first: in a beat 0-480, a release at 400 goes to
// 440 for an attack there, but to 480 for one at 500. Before a longer gap it is filled to the
// beat's end when less than QUARTER is missing.
void FillReleaseGaps(ScrbList& list, int32_t measureEnd) {
    if (!quantiseOptions.fillGaps)
        return;
    const int end = list.EndIndex();
    auto beatEndingAfter = [&](int32_t release, int64_t& beatEnd) {
        // Looking one unit before the release assigns a note that ends on a beat line to the beat
        // it finishes, so it is not stretched through the next one.
        const int b = BeatMapIndexAt(release - 1);
        if (beats[b].start == kNoTime || !(beats[b].start <= release - 1 && release - 1 < BeatEnd(beats[b])))
            return false;
        beatEnd = BeatEnd(beats[b]);
        return true;
    };
    for (int i = 0; i + 1 < end; ++i) {
        SCRBRECORD& r = list[i];
        const int32_t release = r.release;
        if (r.attack == release || release == kNoTime)
            continue;
        int next = i + 1;
        // Notes that start while this one sounds are passed over; the gap is measured to the first
        // attack at or after the release.
        while (next < end && list[next].attack < release)
            ++next;
        if (next >= end || list[next].attack == release)
            continue;
        const int32_t nextAttack = list[next].attack;
        int64_t beatEnd = 0;
        const bool inBeat = beatEndingAfter(release, beatEnd);
        if (int64_t(nextAttack) - release >= QUARTER) {
            if (inBeat && beatEnd - release < QUARTER)
                r.release = static_cast<int32_t>(beatEnd);
            else if (!inBeat && int64_t(measureEnd) - release < QUARTER)
                r.release = measureEnd;
        } else if (!inBeat || beatEnd >= nextAttack) {
            r.release = nextAttack;
        } else {
            r.release = static_cast<int32_t>(beatEnd);
        }
    }
    // The last note has no attack to reach, so the end of its beat, or the measure end outside the
    // map, is the limit.
    if (end > 0) {
        SCRBRECORD& r = list[end - 1];
        const int32_t release = r.release;
        if (release == kNoTime)
            return;
        const int b = BeatMapIndexAt(release);
        const bool inBeat = beats[b].start != kNoTime && beats[b].start <= release && release < BeatEnd(beats[b]);
        if (inBeat && BeatEnd(beats[b]) - release < QUARTER)
            r.release = static_cast<int32_t>(BeatEnd(beats[b]));
        else if (!inBeat && int64_t(measureEnd) - release < QUARTER)
            r.release = measureEnd;
    }
}

namespace {

// A beat that the analysis divided for a tuplet keeps it only while a note starts or ends inside it: a release
// that counted as an attack may have moved on to the beat's end, and a beat without a time inside needs no tuplet.
void SettleTupletBeats(const ScrbList& list) {
    const int end = list.EndIndex();
    for (int b = 0; b + 1 < kBeatMapSize && beats[b].start != kNoTime && beats[b + 1].start != kNoTime; ++b) {
        FQ_BEATS& beat = beats[b];
        if (beat.length == INT_MAX || beat.subdivision == kFreeBeat || beat.subdivision == beat.writtenSubdivision)
            continue;
        const int64_t from = beat.start, to = int64_t(beat.start) + beat.length;
        bool inside = false;
        // Times exactly on the beat's start or end do not count as inside, as they need no
        // division.
        for (int i = 0; i < end && !inside; ++i)
            inside = (list[i].attack > from && list[i].attack < to) ||
                     (list[i].release != kNoTime && list[i].release > from && list[i].release < to);
        if (!inside) {
            beat.subdivision = beat.writtenSubdivision = 1;
            beat.stepLength = static_cast<int16_t>(std::min<int32_t>(beat.length, INT16_MAX));
        }
    }
}

} // namespace

// Attacks and releases go to the beats before the analysis, so that it works on settled times.
// Tuplets are settled last, because filling the gaps can move the release that a tuplet was chosen
// for.
void QuantiseWithBeats(ScrbList& list, int32_t measureEnd) {
    SnapToBeats(list, false, measureEnd);
    SnapToBeats(list, true, measureEnd);
    AnalyseBeats(list, measureEnd);
    SnapToChops(list, false);
    SnapToChops(list, true);
    FillReleaseGaps(list, measureEnd);
    SettleTupletBeats(list);
}

void QuantiseEvents(ScrbList& list, int16_t measure, int32_t measureEnd, const QuantiseTimeSig& timeSig) {
    RemoveGhostNotes(list);
    bool withBeats = false;
    // A map left from another measure is closed at its first entry, so the plain grid is used
    // until a caller fills the map again.
    if (quantiseOptions.fqMode != 0 && beatsInUse && beats[0].start != kNoTime) {
        if (measure == beatsMeasure)
            withBeats = true;
        else
            beats[0].start = kNoTime;
    }
    if (withBeats) {
        QuantiseWithBeats(list, measureEnd);
    } else {
        list.SortByTime(0);
        const int32_t g = quantiseOptions.resolution;
        // A resolution of 0 leaves the times of this path as played.
        if (g != 0) {
            MergeChordReleases(list, g);
            TrimOverlaps(list, g, timeSig);
            ExtendToBeat(list, timeSig);
            SnapToGrid(list, g);
        }
    }
    RemoveLateStarts(list, measureEnd);
    if (quantiseOptions.xpandMins == 1)
        DropShortNotes(list);
    else if (quantiseOptions.xpandMins == 2)
        ExpandShortNotes(list);
    // Snapping and lengthening can change the order within a chord, so the longest-first order is
    // restored for the caller.
    list.SortByTime(0);
}

// Draws notes that start less than window after the first one and sound together for longer than
// window into one chord at their rounded mean attack. With a window of 60, attacks 100, 110 and
// 130 of long notes all become 113. Releases are left alone, and a note joins one chord at most.
void GatherChordAttacks(ScrbList& list, int32_t window) {
    const int end = list.EndIndex();
    std::vector<bool> taken(static_cast<size_t>(std::max(end, 0)), false);
    auto sounding = [](const SCRBRECORD& r) { return r.release == kNoTime ? int64_t{kNoTime} : int64_t{r.release}; };
    for (int i = 0; i < end; ++i) {
        if (taken[size_t(i)] || list[i].IsZeroLength())
            continue;
        std::vector<int> chord{i};
        int64_t sum = list[i].attack;
        bool held = (list[i].flags & ScrbFlag::kTiedFromPrevious) != 0;
        for (int j = i + 1; j < end && list[j].attack - list[i].attack < window; ++j) {
            if (taken[size_t(j)] || list[j].IsZeroLength())
                continue;
            // The shared time tells a spread chord from quick successive notes: with a window of
            // 60, 100-150 and 140-400 overlap by just 10 and stay apart.
            const int64_t together = std::min(sounding(list[i]), sounding(list[j])) - list[j].attack;
            if (together <= window)
                continue;
            chord.push_back(j);
            sum += list[j].attack;
            held = held || (list[j].flags & ScrbFlag::kTiedFromPrevious) != 0;
        }
        if (chord.size() < 2)
            continue;
        // A member tied from the previous note was already sounding, so the whole chord starts at
        // 0 rather than at the mean.
        const auto attack = static_cast<int32_t>(held ? 0 : (sum + int64_t(chord.size()) / 2) / int64_t(chord.size()));
        for (int k : chord) {
            taken[size_t(k)] = true;
            list[k].attack = attack;
        }
    }
    list.SortByTime(0);
}
