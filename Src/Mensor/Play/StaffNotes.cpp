#include "Mensor/Play/StaffNotes.h"

#include "Mensor/Edit/Entr/FrameHolder.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Options/LayerVisibility.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMapMode.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Layout/SmartShapes/SmartShapeRecords.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffStyle.h"
#include "Mensor/Play/FileEvents.h"
#include "Mensor/Play/MidiPlayer.h"
#include "Mensor/Play/NotePackets.h"
#include "Mensor/Play/NotePerformance.h"
#include "Mensor/Play/PlaySpec.h"
#include "Mensor/Play/PlaybackAbort.h"
#include "Mensor/Play/PlaybackDelta.h"
#include "Mensor/Play/PlaybackRoute.h"
#include "Mensor/Play/PlaybackState.h"
#include "Platform/Win32/GlobalResets.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

namespace {

constexpr int16_t kDefaultGraceDuration = 128;
// Bit 12 of the layer attributes' flag word at offset 10: the layer plays.
constexpr uint8_t kLayerPlaysBit = 0x10;
// The score-order list starts with a placeholder entry.
constexpr int kScoreOrderFirstStaff = 2;

int16_t graceDuration = kDefaultGraceDuration;
const GlobalReset graceReset([] { graceDuration = kDefaultGraceDuration; });

// A layer without an attribute record plays; one with a record plays when it says so.
bool LayerPlays(int layer) {
    LayerAttributes attributes{};
    return !LoadLayerAttributes(attributes, layer) || (attributes.byte11 & kLayerPlaysBit) != 0;
}

// Grace notes sound before the note that follows them, one grace duration apart, never before score time 0.
void PlaceGraceNotes(TGRAF& graph, int32_t time) {
    const int count = graph.GetEntryCount();
    for (int e = 0; e < count; ++e) {
        TENTRY* entry = graph.GetEntry(e);
        if (!entry->IsGrace() || (entry->xef & ExtraFlag::PlaybackAdjustmentsOff))
            continue;
        int run = 0;
        for (int g = e; g < count && graph.GetEntry(g)->IsGrace(); ++g)
            ++run;
        int32_t position = entry->elldur - run * graceDuration;
        if (time + position < 0)
            position = -time;
        entry->elldur = position;
        entry->actdur = graceDuration;
    }
}

// The percussion-map mode as it was before a staff's notes were walked.
class PercussionModeScope {
public:
    PercussionModeScope() : previous_(GetPercussionMapMode()) {}
    ~PercussionModeScope() { SetPercussionMapMode(previous_); }
    PercussionModeScope(const PercussionModeScope&) = delete;
    PercussionModeScope& operator=(const PercussionModeScope&) = delete;

private:
    bool previous_;
};

// Ottava shape types and the semitones their notes sound away from the written pitch.
struct OttavaKind {
    int16_t shapeType;
    int16_t keyOffset;
};
constexpr OttavaKind kOttavas[] = {{4, -12}, {5, 12}, {20, -24}, {21, 24}};

// The measure-attached shapes of the staff that cross the measure.
std::vector<SmartShape> ShapesOfMeasure(int16_t staff, int16_t measure) {
    std::vector<SmartShape> shapes;
    const int count = CountMeasMarks(measure);
    for (int i = 0; i < count; ++i) {
        SmartShapeMeasMark mark;
        SmartShape shape;
        if (LoadMeasMark(measure, i, mark) && shape.Load(mark.shapeId) && shape.startTerm.staff == staff &&
            (shape.flags & SmartShapeFlag::TypeValid) != 0 && !shape.IsAttachedToEntries())
            shapes.push_back(shape);
    }
    return shapes;
}

// Notes under an ottava line sound at their octave.
void ApplyOttavas(TGRAF& graph, const std::vector<SmartShape>& shapes, int16_t measure, PLAYDELTA* deltas) {
    const int count = graph.GetEntryCount();
    for (int e = 0; e < count; ++e) {
        const TENTRY* entry = graph.GetEntry(e);
        for (const SmartShape& shape : shapes) {
            int16_t offset = 0;
            if (!ApplyOttava(shape, measure, entry->elldur, offset))
                continue;
            for (int n = 0; n < kMaxEntryNotes; ++n)
                deltas[static_cast<size_t>(e) * kMaxEntryNotes + static_cast<size_t>(n)].keyOffset = offset;
        }
    }
}

// A hairpin with no dynamic at its end rises or falls by one step of the dynamics (a p to an mp); a dynamic at
// its end is looked for up to a beat into the next measure, and the one before it as far back as this.
constexpr int16_t kDynamicStep = 13;
constexpr int32_t kEndDynamicReach = 1024;
constexpr int kLevelSearchMeasures = 64;
constexpr int16_t kHighestVelocity = 127;

// MDUR from one point to a later one.
int32_t Distance(int16_t fromMeasure, int32_t from, int16_t toMeasure, int32_t to) {
    int32_t d = to - from;
    for (int16_t m = fromMeasure; m < toMeasure; ++m)
        d += MeasureDuration(m);
    return d;
}

// The key velocity in force on the staff at the point: the last dynamic at or before it, else the document's.
int16_t LevelAt(const PlayStaff& staff, uint16_t list, int16_t measure, int32_t position) {
    for (int16_t m = measure; m >= 1 && m > measure - kLevelSearchMeasures; --m) {
        const int16_t level = DynamicKeyVelocity(staff, list, m, m == measure ? position : MeasureDuration(m), false);
        if (level >= 0)
            return level;
    }
    return GetBaseKeyVelocity();
}

// The notes under a hairpin of the staff take the levels between its ends: from the level in force where it starts
// to the dynamic where it ends (one step up or down without one). A note whose key velocity was recorded (the
// expressive run's) keeps it while recorded velocities play.
void ApplyHairpins(const TGRAF& graph, const std::vector<SmartShape>& shapes, const PlayStaff& staff, uint16_t list,
                   int16_t measure, bool recordedVelocities, PLAYDELTA* deltas) {
    for (const SmartShape& shape : shapes) {
        if (shape.shapeType != SmartShapeType::Crescendo && shape.shapeType != SmartShapeType::Decrescendo)
            continue;
        const int16_t fromMeasure = shape.startTerm.measure, toMeasure = shape.endTerm.measure;
        const int32_t from = shape.startTerm.entryOrPos, to = shape.endTerm.entryOrPos;
        const int32_t span = Distance(fromMeasure, from, toMeasure, to);
        if (span <= 0)
            continue;
        const int16_t start = LevelAt(staff, list, fromMeasure, from);
        int16_t end = DynamicKeyVelocity(staff, list, toMeasure, to, true, MeasureDuration(toMeasure));
        if (end < 0 && MSPEC::MeasureExists(static_cast<int16_t>(toMeasure + 1)))
            end = DynamicKeyVelocity(staff, list, static_cast<int16_t>(toMeasure + 1), 0, true, kEndDynamicReach);
        if (end < 0)
            end = static_cast<int16_t>(
                std::clamp<int>(start + (shape.shapeType == SmartShapeType::Crescendo ? kDynamicStep : -kDynamicStep),
                                1, kHighestVelocity));
        for (int e = 0; e < graph.GetEntryCount(); ++e) {
            const TENTRY& entry = *graph.GetEntry(e);
            const int32_t at = Distance(fromMeasure, from, measure, entry.elldur);
            if (!entry.IsNote() || at < 0 || at >= span || (recordedVelocities && (entry.ef & EntryFlag::Details1060)))
                continue;
            const auto change = static_cast<int16_t>(std::lround(static_cast<double>(end - start) * at / span));
            for (int n = 0; n < kMaxEntryNotes; ++n) {
                PLAYDELTA& delta = deltas[static_cast<size_t>(e) * kMaxEntryNotes + static_cast<size_t>(n)];
                delta.velocityOffset = static_cast<int16_t>(delta.velocityOffset + change);
            }
        }
    }
}

constexpr int kMeasureStartClass = 8, kBeatStartClass = 16, kOffBeatClass = 32;
// A swing value moves a note by a sixth of it.
constexpr double kSwingDivisor = 6.0;

// The swing of the route at the score time: its last change in the measure up to then, else what it carries.
int32_t SwingAt(const MeasureChanges& changes, int16_t route, int32_t time) {
    if (route < 0)
        return 0;
    const OUTPUTROUTE_MEAS_STATE* last = nullptr;
    for (const OUTPUTROUTE_MEAS_STATE& change : changes.swings)
        if (change.route == route && change.time <= time)
            last = &change;
    return last ? last->value : GetRouteSwing(route);
}

void ApplySwing(const TENTRY& entry, const TimeSig& sig, int32_t swing, PLAYDELTA* deltas) {
    if (swing == 0 || (entry.xef & ExtraFlag::PlaybackAdjustmentsOff))
        return;
    int32_t startStep = 0, endStep = 0;
    const bool start = SwingBeatClass(sig, entry.elldur, startStep) == kOffBeatClass;
    const bool end = SwingBeatClass(sig, entry.elldur + entry.actdur, endStep) == kOffBeatClass;
    if ((!start && !end) || (start && entry.actdur < startStep) || (end && entry.actdur < endStep))
        return;
    const auto shift = static_cast<int16_t>(std::lround(swing / kSwingDivisor));
    for (int n = 0; n < kMaxEntryNotes; ++n) {
        if (start)
            deltas[n].startOffset = static_cast<int16_t>(deltas[n].startOffset + shift);
        if (end)
            deltas[n].endOffset = static_cast<int16_t>(deltas[n].endOffset + shift);
    }
}

// The map of the staff's layer at the score time: its last change in the measure up to then, else the given one.
int32_t PercussionMapAt(const MeasureChanges& changes, int16_t staffIndex, int layer, int32_t time, int32_t map) {
    for (auto it = changes.percussionMaps.rbegin(); it != changes.percussionMaps.rend(); ++it)
        if (it->staffIndex == staffIndex && (it->layer == layer || it->layer == kAllPlaybackLayers) && it->time <= time)
            return it->map;
    return map;
}

} // namespace

int SwingBeatClass(const TimeSig& sig, int32_t position, int32_t& subdivision) {
    const int beat = sig.GetBeatAtPosition(position);
    const int32_t start = sig.GetBeatsDuration(beat);
    if (position == start)
        return beat == 0 ? kMeasureStartClass : kBeatStartClass;
    const int32_t length = sig.GetBeatDuration(beat);
    int32_t parts = sig.GetBeatDivisionCount(beat);
    if (!sig.UsesCompositeRecords()) {
        // Two for a plain beat, three for a dotted one.
        TimeSig::DurationToNoteValue(length, parts);
        parts = parts == 1 ? 2 : parts;
    }
    if (parts < 2 || length <= 0)
        return 0;
    const int32_t step = length / parts;
    for (int j = 1; j < parts; ++j)
        if (position == start + j * step) {
            subdivision = j * step;
            return kOffBeatClass;
        }
    return 0;
}

bool ApplyOttava(const SmartShape& shape, int16_t measure, int32_t position, int16_t& keyOffset) {
    // Copies: the record's fields are packed.
    const int16_t firstMeasure = shape.startTerm.measure, lastMeasure = shape.endTerm.measure;
    const int32_t first = shape.startTerm.entryOrPos, last = shape.endTerm.entryOrPos;
    const auto start = std::make_tuple(firstMeasure, first);
    const auto end = std::make_tuple(lastMeasure, last);
    const auto at = std::make_tuple(measure, position);
    if (at < start || !(at < end))
        return false;
    for (const OttavaKind& kind : kOttavas)
        if (kind.shapeType == shape.shapeType) {
            keyOffset = kind.keyOffset;
            return true;
        }
    return false;
}

int16_t GetGracePlaybackDuration() {
    return graceDuration;
}

void SetGracePlaybackDuration(int16_t duration) {
    graceDuration = duration;
}

int16_t PlaybackStaffIndex(int16_t staff) {
    return static_cast<int16_t>(InstToSlot(kFirstSpecialIUList, staff, -1) - kScoreOrderFirstStaff);
}

std::vector<PlayStaff> PlayListStaves(uint16_t list) {
    std::vector<PlayStaff> staves;
    for (int slot = 1;; ++slot) {
        INSTUSED entry;
        const int16_t staff = SlotToInst(list, slot, -1, &entry);
        if (staff == 0)
            break;
        if (!entry.IsSpecialStaff() && staff != kPlaceholderStaff)
            staves.push_back(PlayStaff{slot, staff, PlaybackStaffIndex(staff)});
    }
    return staves;
}

bool PlayStaffNotes(const MeasureRange& range, uint16_t list, int32_t time, int16_t runType, bool midiData,
                    MeasureChanges& changes, const RecordedPerformance& recorded) {
    std::vector<PLAYDELTA> deltas;
    TGRAF graph;
    const TimeSig sig = MSPEC(range.measure).GetTimeSig();
    for (const PlayStaff& played : PlayListStaves(list)) {
        const int16_t staff = played.staff;
        const SV_PlaySpec spec = LoadPlaySpecInEffect(staff, range.measure);
        // An instrument change begins or ends: the staff's layers play through the new route's percussion map.
        if (const int16_t first = spec.GetRoute(0);
            range.measure > 1 && first >= 0 &&
            GetPlaybackStaffStyle(staff, range.measure) != GetPlaybackStaffStyle(staff, range.measure - 1)) {
            changes.percussionMaps.push_back(
                PercMapChange{played.index, kAllPlaybackLayers, time, LoadRoute(first).percussionMap});
            SortPercMapChanges(changes);
        }
        if (midiData && spec.IsPlaying(PlaySpecEntry::kExpressions) &&
            !PlayMeasureMidiExprs(range, runType, played.index, staff, time,
                                  spec.GetRoute(PlaySpecEntry::kExpressions)))
            return false;
        GFHOLD holder;
        if (holder.Load(staff, range.measure)) {
            const std::vector<SmartShape> shapes = ShapesOfMeasure(staff, range.measure);
            KeySigInfo key;
            key.LoadForMeasure(staff, range.measure);
            // A percussion staff's notes play through its percussion map and their route's percussion MIDI map.
            const PercussionModeScope percussionMode;
            SelectPercussionMapForStaff(staff, range.measure, 0);
            const bool percussion = GetPercussionMapMode();
            for (int layer = 0; layer < kLayerCount; ++layer) {
                if (!spec.IsPlaying(layer) || spec.GetRoute(layer) < 0 || !LayerPlays(layer) ||
                    !graph.LoadFrameNumber(staff, range.measure, holder.GetFrame(layer), false, true, &key))
                    continue;
                PlaceGraceNotes(graph, time);
                const int count = graph.GetEntryCount();
                const int16_t index = played.index;
                const int16_t route = spec.GetRoute(layer);
                int32_t layerMap = -1;
                if (percussion) {
                    layerMap = GetPercMapInForce(index, layer);
                    if (layerMap < 0)
                        layerMap = LoadRoute(route).percussionMap;
                }
                deltas.assign(static_cast<size_t>(count) * kMaxEntryNotes, PLAYDELTA{});
                for (int e = 0; e < count; ++e) {
                    const TENTRY& item = *graph.GetEntry(e);
                    PLAYDELTA* entryDeltas = &deltas[static_cast<size_t>(e) * kMaxEntryNotes];
                    ApplySwing(item, sig, SwingAt(changes, route, time + item.elldur), entryDeltas);
                    if ((item.ef & EntryFlag::Articulations) && !(item.xef & ExtraFlag::PlaybackAdjustmentsOff))
                        ApplyArticulationPlayback(item.entnum, std::min(item.NoteCount(), kMaxEntryNotes), item.actdur,
                                                  entryDeltas);
                    ApplyNotePerformance(item, recorded.times, recorded.velocities, entryDeltas);
                    const int32_t map =
                        percussion ? PercussionMapAt(changes, index, layer, time + item.elldur, layerMap) : -1;
                    for (int n = 0; n < kMaxEntryNotes; ++n)
                        entryDeltas[n].percussionMap = map;
                }
                ApplyOttavas(graph, shapes, range.measure, deltas.data());
                ApplyHairpins(graph, shapes, played, list, range.measure, recorded.velocities, deltas.data());
                const NoteSource source{index, staff, static_cast<uint16_t>(layer), route};
                if (!QueueEntryLyrics(graph.GetEntry(0), count, source, time, range, runType))
                    return false;
                NoteResume resume;
                if (!ScheduleWaiting([&] {
                        return ScheduleEntryNotes(graph.GetEntry(0), count, deltas.data(), source, time, resume,
                                                  runType, range, key);
                    }))
                    return false;
            }
        }
        if (CheckPlaybackAbort())
            return false;
    }
    return true;
}
