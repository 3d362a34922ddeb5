/*
 * Turns notes back into a performance and notates them again, one staff and layer at a time.
 * RetranscribeRegion walks slots, layers and measures; for each measure the run loads events
 * ahead, joins ties, quantises the window, collects the result and stores the part that falls in
 * the measure. Event times count from the start of the region's first measure until a measure's
 * events are extracted, when they become relative to that measure. The measures of a layer must
 * come in ascending order, because carried notes, pending output and the saved beat grid pass from
 * one to the next.
 */
#include "Scv/Edits/RegionRetranscribe.h"

#include "Mensor/Edit/Entr/FrameDelete.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Options/LayerVisibility.h"
#include "Mensor/Graf/Drvr/Layout/Measures/StaffTimeSig.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMapMode.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/ClefDefs.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Play/ScrbNotation.h"
#include "Scv/Edits/FrameNoteLists.h"
#include "Scv/Edits/MassEditState.h"
#include "Scv/Views/ScvRegion.h"

#include <algorithm>
#include <climits>

namespace {

// A window loads at least this far ahead (16 quarter notes) and at least this many measures.
constexpr int32_t kWindowAhead = 0x4000;
// Counted in measures so that a measure longer than the time window still has its successor
// loaded, where a tied note may continue.
constexpr int kWindowMeasures = 2;

bool BeatGridMode() {
    return GetQuantiseOptions().beatGridMode();
}

// At least 1, since the callers divide by it.
int32_t Quantum() {
    return std::max<int32_t>(1, GetQuantiseOptions().resolution);
}

StaffTimeSig TimeSigOf(int16_t staff, int16_t measure) {
    StaffTimeSig ts;
    ts.SetForStaff(staff, measure);
    return ts;
}

// The list gets one closing record after the events, with no attack, release or performed attack;
// an EventList has no such record, so FromScrbList stops at the end index.
ScrbList ToScrbList(const EventList& events) {
    ScrbList list;
    for (const SCRBRECORD& e : events)
        list.Append(e);
    SCRBRECORD end{};
    end.performedAttack = end.attack = end.release = kNoTime;
    list.Append(end);
    return list;
}

EventList FromScrbList(const ScrbList& list) {
    EventList events;
    for (int i = 0; i < list.EndIndex(); ++i)
        events.push_back(list[i]);
    return events;
}

// Room made at the start of a run: a window's events, the carried events, the saved grid and its chop rows.
constexpr size_t kEventRoom = 256, kCarryRoom = 64, kSavedBeatRoom = 256, kSavedChopRoom = 512;

// Moves the events: src is left empty, which lets the caller fill it again, and dst is sorted as a
// whole because the new events may start before the ones it holds.
void AppendEvents(EventList& src, EventList& dst) {
    dst.insert(dst.end(), src.begin(), src.end());
    src.clear();
    SortEvents(dst);
}

// The quantiser's notation of one measure's events into the frame: entries split at the beats of the time
// signature, the notes spelled in the key.
bool NotateEvents(const ScrbList& events, int16_t clef, TGRAF& frame, int32_t duration, const TimeSig& ts,
                  const KeySigInfo& key) {
    ScrbList list = events;
    return list.Notate(clef, frame, true, duration, ts, key);
}

// The notated frame saved as the staff-measure's layer, the holder taking the clef; true when one was written.
bool StoreNotatedFrame(const ScrbList& events, TGRAF& frame, int16_t staff, int16_t measure, int layer, int16_t clef) {
    return events.WriteFrame(frame, staff, measure, layer, clef);
}

// The old layer goes even when there are no events, so a measure whose notes were all quantised
// out of it does not keep them. Expects times relative to the measure and leaves the list empty
// for the next one.
void StoreMeasureEvents(int16_t staff, int16_t measure, int layer, EventList& events) {
    const int16_t clef = GetClefAtPoint(staff, measure);
    DeleteLayerFrame(staff, measure, layer);
    if (!events.empty()) {
        const StaffTimeSig ts = TimeSigOf(staff, measure);
        KeySigInfo key;
        key.LoadForMeasure(staff, measure);
        const ScrbList list = ToScrbList(events);
        TGRAF frame;
        if (NotateEvents(list, clef, frame, ts.GetDuration(), ts, key))
            StoreNotatedFrame(list, frame, staff, measure, layer, clef);
    }
    events.clear();
}

// One run over a region: the work lists and the place in the staff and layer being stored.
class Retranscription {
public:
    bool InitRetranscribeLists();
    void FreeRetranscribeLists();
    bool RetranscribeStaffMeasure(int16_t firstMeasure, int16_t staff, int16_t measure, int16_t lastMeasure, int layer);

private:
    void QuantiseWindow(int16_t staff, int16_t lastMeasure, const TimeSig& ts);
    void MergeSavedBeatGrid();
    void HandOverMeasureGrid(int32_t from, int32_t to);

    // The window being worked on, the quantised events not yet stored, and the tied notes waiting
    // for their continuation to be loaded. The first list also serves as the single measure's list
    // when storing.
    EventList events, retranscribeOutput, retranscribeCarry;
    // Rows for the measures not yet stored, in region time. The last row is provisional: its
    // length is open until a later window supplies the rows after it.
    std::vector<FQ_BEATS> savedBeatGrid;
    std::vector<FQ_CHOP> savedChops;
    // The first measure not loaded yet, and the measure at which the latest load began.
    int16_t nextLoadMeasure = 0, batchFirstMeasure = 0;
    // Where the loaded music ends, where the latest load began, and where the measure being stored
    // begins, all in region time.
    int32_t loadedEnd = 0, batchStartTime = 0, measureStart = 0;
};

bool Retranscription::InitRetranscribeLists() {
    for (EventList* list : {&events, &retranscribeOutput})
        list->clear(), list->reserve(kEventRoom);
    retranscribeCarry.clear();
    retranscribeCarry.reserve(kCarryRoom);
    savedBeatGrid.clear();
    savedBeatGrid.reserve(kSavedBeatRoom);
    savedChops.clear();
    savedChops.reserve(kSavedChopRoom);
    return true;
}

void Retranscription::FreeRetranscribeLists() {
    events = {};
    retranscribeOutput = {};
    retranscribeCarry = {};
    savedBeatGrid = {};
    savedChops = {};
}

// One step of the run. Events quantised past this measure's end stay in the output list and are
// stored by the later calls, so skipping a measure or changing the order would misplace them.
bool Retranscription::RetranscribeStaffMeasure(int16_t firstMeasure, int16_t staff, int16_t measure,
                                               int16_t lastMeasure, int layer) {
    const StaffTimeSig ts = TimeSigOf(staff, measure);
    const int32_t duration = ts.GetDuration();
    CopyEvents(retranscribeCarry, events);
    retranscribeCarry.clear();
    // Each staff and layer starts again at time 0. Only the positions are reset here; the lists
    // are drained by the last measure of the layer before.
    if (measure == firstMeasure) {
        nextLoadMeasure = firstMeasure;
        loadedEnd = measureStart = 0;
    }
    // With 4/4 measures of 4096 the first call loads four, up to 16384. At the second measure only
    // 12288 lies ahead, so four more are loaded, up to 32768; the next load comes at the sixth
    // measure.
    if (nextLoadMeasure <= lastMeasure &&
        (loadedEnd - measureStart < kWindowAhead || nextLoadMeasure - measure < kWindowMeasures)) {
        batchFirstMeasure = nextLoadMeasure;
        batchStartTime = loadedEnd;
        int loaded = 0;
        do {
            loadedEnd = LoadMeasureEvents(nextLoadMeasure, staff, events, layer, loadedEnd);
            ++nextLoadMeasure;
            ++loaded;
        } while (nextLoadMeasure <= lastMeasure &&
                 (loadedEnd < batchStartTime + kWindowAhead || loaded < kWindowMeasures));
    }
    // Done after loading, so that a carried note can be joined to a continuation that has just
    // been read.
    CarryOverEvents(events, retranscribeCarry, measureStart + duration, ts.GetBeatDuration(0));
    QuantiseWindow(staff, lastMeasure, ts);
    // With no events QuantiseWindow builds no grid, and the shared tables may still hold the rows
    // handed to the measure before, which must not be merged.
    if (BeatGridMode() && !events.empty())
        MergeSavedBeatGrid();
    AppendEvents(events, retranscribeOutput);
    // With nothing pending the stored layer is left as it is.
    if (!retranscribeOutput.empty()) {
        const bool last = measure == lastMeasure;
        // No later call will pick up the waiting notes, so the last measure takes them, and its
        // open end below keeps any note from being cut.
        if (last)
            AppendEvents(retranscribeCarry, retranscribeOutput);
        const int32_t end = last ? INT_MAX : measureStart + duration;
        // The list was emptied by AppendEvents above; extraction only adds to it.
        ExtractMeasureEvents(retranscribeOutput, events, measureStart, end);
        if (BeatGridMode())
            HandOverMeasureGrid(measureStart, end);
        StoreMeasureEvents(staff, measure, layer, events);
    }
    // Advances even when nothing was stored, to stay in step with the times given to loaded
    // events.
    measureStart += duration;
    return true;
}

// Replaces the window's events by their quantised form; an empty window leaves the beat tables
// untouched.
void Retranscription::QuantiseWindow(int16_t staff, int16_t lastMeasure, const TimeSig& ts) {
    if (events.empty())
        return;
    const int32_t e = ts.GetDuration();
    int32_t f = e;
    const int32_t latest = LatestEventEnd(events);
    // Extends the end by whole measures until it covers the last release: with a duration of 4096
    // and a release at 9000 it becomes 12288. A zero duration would never get there, hence the
    // check.
    while (e > 0 && f < latest)
        f += e;
    if (BeatGridMode())
        BuildBeatGrid(events, staff, batchFirstMeasure, batchStartTime, lastMeasure);
    ScrbList list = ToScrbList(events);
    QuantiseEvents(list, batchFirstMeasure, std::max(batchStartTime + e, f), {ts.beats, ts.beatDuration});
    events = FromScrbList(list);
}

// Must run before HandOverMeasureGrid, which reuses the same shared tables for a single measure.
void Retranscription::MergeSavedBeatGrid() {
    std::vector<FQ_BEATS> grid;
    for (int r = 0; r < kBeatMapSize && BeatMap()[r].start != kNoTime; ++r)
        grid.push_back(BeatMap()[r]);
    std::vector<FQ_CHOP> chops;
    for (int r = 0; r < kChopSize && ChopGrid()[r].boundary != kNoTime; ++r)
        chops.push_back(ChopGrid()[r]);
    if (savedBeatGrid.size() <= 1) {
        savedBeatGrid = grid;
    } else {
        // The provisional last row gives way to the new window's rows. Saved starts 0, 1024, 2048,
        // 3072 and new starts 2048, 3072, 4096 give 0, 1024, 2048, 3072, 4096, and the row at 2048
        // gets the length 1024. If no new row reaches 3072, the saved rows stay.
        const size_t i = savedBeatGrid.size() - 1;
        const auto j = std::find_if(grid.begin(), grid.end(),
                                    [&](const FQ_BEATS& row) { return row.start >= savedBeatGrid[i].start; });
        if (j != grid.end()) {
            savedBeatGrid[i - 1].length = j->start - savedBeatGrid[i - 1].start;
            savedBeatGrid.resize(i);
            savedBeatGrid.insert(savedBeatGrid.end(), j, grid.end());
        }
    }
    if (savedChops.size() <= 1) {
        savedChops = chops;
        return;
    }
    const size_t k = savedChops.size() - 1;
    const auto from = std::find_if(chops.begin(), chops.end(),
                                   [&](const FQ_CHOP& row) { return row.position >= savedChops[k].position; });
    savedChops.resize(k);
    savedChops.insert(savedChops.end(), from, chops.end());
}

// Fills the shared tables with the rows of [from, to), shifted to start at the measure, and drops
// them from the saved lists.
void Retranscription::HandOverMeasureGrid(int32_t from, int32_t to) {
    FQ_BEATS* map = BeatMap();
    FQ_CHOP* chops = ChopGrid();
    InitQuantiseMaps();
    // The rows go into the quantiser's fixed tables only as far as they hold them, the end marker included.
    const size_t beatRoom = kBeatMapSize - 1, chopRoom = kChopSize - 1;
    size_t n = 0;
    // Stops one short of the room so that the row at the measure's end still fits. For 4096 to
    // 8192 with a row every 1024, four rows are counted here and the one at 8192 makes five,
    // handed over as 0 to 4096.
    while (n < savedBeatGrid.size() && n + 1 < beatRoom && (to == INT_MAX || savedBeatGrid[n].start < to))
        ++n;
    if (n < savedBeatGrid.size() && n < beatRoom)
        ++n; // the row at the measure's end
    for (size_t r = 0; r < n; ++r) {
        map[r] = savedBeatGrid[r];
        map[r].start -= from;
    }
    map[n].start = kNoTime;
    // Chops are divided at the last row handed over, which stays saved, so that both lists go on
    // from the same time.
    const int32_t boundary = to == INT_MAX || n == 0 ? INT_MAX : savedBeatGrid[n - 1].start;
    size_t c = 0, handed = 0;
    for (; c < savedChops.size() && savedChops[c].position < boundary; ++c) {
        // Rows beyond the table's room are still counted in c, so they leave the saved list with
        // the others.
        if (handed >= chopRoom)
            continue;
        FQ_CHOP row = savedChops[c];
        row.position = std::max(0, row.position - from);
        row.boundary = std::max(0, row.boundary - from);
        chops[handed++] = row;
    }
    chops[handed].boundary = kNoTime;
    if (to == INT_MAX) {
        savedBeatGrid.clear();
        savedChops.clear();
        return;
    }
    // The boundary row stays saved, with the grid rows of its beat.
    savedBeatGrid.erase(savedBeatGrid.begin(), savedBeatGrid.begin() + static_cast<std::ptrdiff_t>(n > 0 ? n - 1 : 0));
    savedChops.erase(savedChops.begin(), savedChops.begin() + static_cast<std::ptrdiff_t>(c));
}

} // namespace

void CopyEvents(const EventList& src, EventList& dst) {
    dst.assign(src.begin(), src.end());
}

void RemoveEvent(EventList& events, size_t index) {
    if (index < events.size())
        events.erase(events.begin() + static_cast<std::ptrdiff_t>(index));
}

// The longest of the notes starting together comes first. Sorting is skipped when the order
// already holds, and equal events keep their order.
void SortEvents(EventList& events) {
    auto before = [](const SCRBRECORD& a, const SCRBRECORD& b) {
        if (a.attack != b.attack)
            return a.attack < b.attack;
        if (a.release != b.release)
            return a.release > b.release;
        return a.key < b.key;
    };
    if (!std::is_sorted(events.begin(), events.end(), before))
        std::stable_sort(events.begin(), events.end(), before);
}

// Appends the layer's events shifted by offset and returns the start time of the following
// measure; a layer without a frame adds nothing but still takes up its time.
int32_t LoadMeasureEvents(int16_t measure, int16_t staff, EventList& events, int layer, int32_t offset) {
    KeySigInfo key;
    key.LoadForMeasure(staff, measure);
    TGRAF frame;
    if (frame.LoadFrame(staff, measure, layer, {.percussion = IsPercussionStaffAt(staff, measure, 0), .key = &key}) !=
        0) {
        frame.AssignNoteIds(false);
        ScrbList list;
        AppendFrameEvents(frame, key, list, offset, true);
        for (int i = 0; i < list.GetSize(); ++i)
            events.push_back(list[i]);
    }
    return offset + TimeSigOf(staff, measure).GetDuration();
}

// Looks for the continuation only after the note in the list. Two tied notes of one key at 0-4096
// and 4096-8192 become one at 0-8192, which takes over the second one's onward tie, so the search
// repeats along the chain. When no continuation is found the tie flag stays set, and
// CarryOverEvents relies on that.
void JoinTiedEvents(EventList& events) {
    for (size_t n = 0; n < events.size(); ++n) {
        for (bool joined = true; joined && (events[n].flags & ScrbFlag::kTiedToNext);) {
            joined = false;
            for (size_t k = n + 1; k < events.size(); ++k) {
                const SCRBRECORD& next = events[k];
                if ((next.flags & ScrbFlag::kTiedFromPrevious) && next.key == events[n].key &&
                    next.attack == events[n].release) {
                    // All that is needed from the continuation is copied before its removal, which
                    // ends the reference to it.
                    events[n].release = next.release;
                    events[n].performedRelease = next.performedRelease;
                    events[n].flags = (events[n].flags & ~ScrbFlag::kTiedToNext) | (next.flags & ScrbFlag::kTiedToNext);
                    RemoveEvent(events, k);
                    joined = true;
                    break;
                }
            }
        }
    }
}

// INT_MAX stands for a note with an open end and is returned at once; an empty list gives 0.
int32_t LatestEventEnd(const EventList& events) {
    int32_t latest = 0;
    for (const SCRBRECORD& e : events) {
        if (e.release == INT_MAX)
            return INT_MAX;
        latest = std::max(latest, int32_t{e.release});
    }
    return latest;
}

void CarryOverEvents(EventList& events, EventList& carry, int32_t measureEnd, int32_t beatLength) {
    if (events.empty())
        return;
    JoinTiedEvents(events);
    const int32_t quantum = Quantum();
    // In beat mode the margin is at least one beat.
    const int32_t margin = BeatGridMode() ? std::max(quantum, beatLength) : quantum;
    for (size_t i = 0; i < events.size();) {
        SCRBRECORD& e = events[i];
        e.performedAttack = std::max(0, int32_t{e.performedAttack});
        e.performedRelease = std::max(0, int32_t{e.performedRelease});
        // Only a note whose tie is still unresolved can wait. With a quantum of 256, the same
        // margin and a measure end of 4096, a performed attack at 4400 rounds down to 4352, less
        // 256 is 4096, and the note is carried; one at 4300 gives 3840 and stays. The sum is done
        // in 64 bits so that it cannot overflow.
        if ((e.flags & ScrbFlag::kTiedToNext) &&
            int64_t{e.performedAttack / quantum * quantum} - margin >= int64_t{measureEnd}) {
            carry.push_back(e);
            RemoveEvent(events, i);
            continue;
        }
        // When the performed times are in reverse order, the event keeps its notated ones.
        if (e.performedRelease >= e.performedAttack) {
            e.attack = e.performedAttack;
            e.release = e.performedRelease;
        }
        ++i;
    }
    SortEvents(events);
}

void ExtractMeasureEvents(EventList& src, EventList& dst, int32_t from, int32_t to) {
    for (size_t i = 0; i < src.size();) {
        SCRBRECORD& e = src[i];
        // Reversed times are swapped first, since the tests below rely on the release not
        // preceding the attack.
        if (e.release < e.attack) {
            const int32_t attack = e.attack, performedAttack = e.performedAttack;
            e.attack = e.release;
            e.release = attack;
            e.performedAttack = e.performedRelease;
            e.performedRelease = performedAttack;
        }
        // An event quantised to before the measure (its own measure is stored) is kept at the measure's start.
        if (e.attack < from) {
            e.attack = e.performedAttack = from;
            e.release = std::max(int32_t{e.release}, from);
        }
        if (e.attack >= to) {
            ++i;
            continue;
        }
        // Copied before the removal below, after which e no longer refers to this event.
        SCRBRECORD copy = e;
        // For a measure 0 to 4096, a note at 3072-5120 is stored as 3072-4096 tied on, and
        // 4096-5120 stays in src as its continuation for the next call. A note ending exactly at
        // the barline is taken whole.
        if (e.release > to) {
            copy.release = copy.performedRelease = to;
            copy.flags |= ScrbFlag::kTiedToNext;
            e.attack = e.performedAttack = to;
            e.flags |= ScrbFlag::kTiedFromPrevious;
            ++i;
        } else {
            RemoveEvent(src, i);
        }
        // The copy is detached from the entry it was read from, as it will be notated as a new
        // one.
        copy.sourceEntry = -1;
        copy.sourceNoteId = 0;
        copy.entryIndex = copy.noteIndex = -1;
        copy.attack -= from;
        copy.release -= from;
        copy.performedAttack -= from;
        copy.performedRelease -= from;
        dst.push_back(copy);
    }
    SortEvents(src);
    SortEvents(dst);
}

void BuildBeatGrid(const EventList& events, int16_t staff, int16_t firstMeasure, int32_t startTime,
                   int16_t lastMeasure) {
    if (!BeatGridMode())
        return;
    InitQuantiseMaps();
    FQ_BEATS* map = BeatMap();
    const int32_t quantum = Quantum();
    int16_t measure = firstMeasure;
    StaffTimeSig ts = TimeSigOf(staff, measure);
    const int32_t beat = std::max<int32_t>(1, ts.GetBeatDuration(0));
    const int32_t margin = quantum < beat ? beat : quantum;
    const int32_t latest = LatestEventEnd(events);
    // The last release rounded up to the quantum, plus the margin: with a quantum of 256, a beat
    // of 1024 and a release at 5000, 5120 + 1024 = 6144. The grid also covers at least the first
    // measure.
    int64_t limit = (int64_t{latest} + quantum - 1) / quantum * quantum + margin;
    int64_t measureEnd = int64_t{startTime} + ts.GetDuration();
    if (measureEnd >= limit)
        limit = measureEnd;
    // No window reaches that far; an open end is not gridded beat by beat.
    limit = std::min<int64_t>(limit, measureEnd + int64_t{kWindowAhead} * kWindowAhead / QUARTER);
    const int64_t first = events.empty() ? 0 : int64_t{events.front().attack} / quantum * quantum - margin;
    // Starts on a multiple of the beat, at or before the first event less the margin, and never
    // below 0.
    const int64_t start = beat * (std::max<int64_t>(first, 0) / beat);
    // A window of more beats than the map has rows for (less the closing row and the end marker) takes several
    // beats a row, so that the grid still reaches the window's end.
    constexpr int kRows = kBeatMapSize - 2;
    const int64_t needed = (limit - start) / beat + 1;
    // Rounded up: if there were 100 rows, 250 beats would take 3 beats a row.
    const int64_t perRow = std::max<int64_t>(1, (needed + kRows - 1) / kRows);
    int b = 0;
    // Gives the length of the next beat, moving on to the next measure's time signature at a
    // barline. Past the last measure its signature goes on repeating, and a length of at least 1
    // keeps the loop below advancing.
    auto takeBeat = [&](int64_t at) {
        if (at >= measureEnd && measure < lastMeasure) {
            ++measure;
            ts = TimeSigOf(staff, measure);
            measureEnd += ts.GetDuration();
            b = 0;
        }
        const int beats = std::max<int>(1, ts.CountBeats());
        return int64_t{std::max<int32_t>(1, ts.GetBeatDuration(b++ % beats))};
    };
    int row = 0;
    for (int64_t position = start;; ++row) {
        int64_t length = 0;
        for (int64_t k = 0; k < perRow; ++k)
            length += takeBeat(position + length);
        // Capped below INT_MAX, the length that marks the open last row.
        map[row] = {static_cast<int32_t>(std::min<int64_t>(position, INT_MAX - 1)),
                    static_cast<int32_t>(std::min<int64_t>(length, INT_MAX - 1)), 0, 0, 0};
        position += length;
        if (position >= limit || row + 1 >= kRows)
            break;
    }
    // The last row takes in whatever lies beyond the grid; MergeSavedBeatGrid gives it a real
    // length when the next window overlaps it.
    map[row].length = INT_MAX;
    map[row + 1].start = kNoTime;
    BeatMapMeasure() = firstMeasure;
}

// Without a progress object the pass cannot be stopped. Beat mode is switched off again on each
// way out.
bool RetranscribeRegion(const SCVREGION& region, MassEditState* progress) {
    int16_t firstSlot = 0, lastSlot = 0;
    if (!ScvRegion(region).GetSlotRange(firstSlot, lastSlot)) {
        // Nothing to transcribe: no beat grid is left in use.
        StopBeatGrid();
        return false;
    }
    if (BeatGridMode())
        StartBeatGrid();
    // One run serves all staves and layers, so its lists keep their room; its positions restart at
    // the region's first measure.
    Retranscription run;
    run.InitRetranscribeLists();
    const auto list = static_cast<uint16_t>(region.start.iuList);
    bool cancelled = false;
    for (int slot = firstSlot; slot <= lastSlot && !cancelled; ++slot) {
        INSTUSED used;
        // A slot without a staff ends the walk, while special and placeholder staves are only
        // passed over.
        const int16_t staff = SlotToInst(list, slot, -1, &used);
        if (staff == 0)
            break;
        if (used.IsSpecialStaff() || staff == kPlaceholderStaff)
            continue;
        for (int layer = 0; layer < kLayerCount && !cancelled; ++layer) {
            if (GetShowCurrentLayerOnly() && layer != GetCurrentLayer())
                continue;
            for (int16_t measure = region.start.meas; measure <= region.end.meas; ++measure) {
                // Asked before the measure is touched, so a stop falls between two measures. It
                // ends the outer loops too, as the run still holds events of the unfinished layer.
                if (progress && !progress->Step(StopFlag::Click | StopFlag::Escape, 1, measure, staff, layer)) {
                    cancelled = true;
                    break;
                }
                run.RetranscribeStaffMeasure(region.start.meas, staff, measure, region.end.meas, layer);
            }
        }
    }
    StopBeatGrid();
    run.FreeRetranscribeLists();
    return !cancelled;
}
