/*
 * Turns what a measure holds besides its written notes into timed play packets: a measure marker,
 * count-off beats, tempo changes, MIDI data, expressions, file markers and chord symbols. A
 * position the range holds becomes time + position - range.start, and a false result from
 * scheduling is passed straight up so that the caller can stop. PlayMeasureExpressions has two
 * modes: given a MeasureChanges it gathers swings and percussion maps, which KeepMeasureChanges
 * hands on as the state in force; given null it schedules the other expressions.
 * ExpressionPosition is shared by playback, velocity lookup and markers, so all three place an
 * expression alike.
 */
#include "Mensor/Play/MeasureEvents.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Chords/ChordAssign.h"
#include "Mensor/Graf/Drvr/Layout/Expressions/MeasureExpressions.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasPoint.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasureChartMapping.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Layout/Staves/AltNotation.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/ShowStaffList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Dyna/TextExpression.h"
#include "Mensor/MidiDriver/MidiDriver.h"
#include "Mensor/Play/ExpressionSweep.h"
#include "Mensor/Play/FileEvents.h"
#include "Mensor/Play/NotePackets.h"
#include "Mensor/Play/PlayPacket.h"
#include "Mensor/Play/PlaySpec.h"
#include "Mensor/Play/PlaybackAbort.h"
#include "Mensor/Play/PlaybackState.h"
#include "Mensor/Play/RepeatPlayOrder.h"
#include "Mensor/Play/StaffNotes.h"
#include "Mensor/Util/Rounding.h"

#include <algorithm>
#include <tuple>

namespace {

// The PlaySpec entry of MIDI data is its layer key; the pitch wheel takes 14 bits.
constexpr uint16_t kMidiDataLayerKey = 5;
constexpr int kPitchWheelBits = 0x3FFF;

// Sets the fields that the packets built here have in common. The caller adds staff, route and
// values; whatever it leaves out keeps the default of PLAYPACKET.
PLAYPACKET MeasurePacket(int32_t time, uint8_t kind, uint8_t count) {
    PLAYPACKET p;
    p.time = time;
    p.layerKey = kUnfilteredLayer;
    p.kind = kind;
    p.count = count;
    return p;
}

// Raw MIDI expressions play the values of their definition's playback record.
constexpr uint8_t kRawMidiExpression = PlayPacketKind::PP_RAWMIDI;
constexpr int kPlaybackRecordWords = 6;
// An expression placed in the laid out measure sounds one MDUR before the music at its place.
constexpr int32_t kLayoutPlacedEarly = 1;
constexpr int32_t kPedalReleaseEarly = 1;
constexpr int16_t kSustainPedal = 64, kPedalPressed = 64;

// Controller 64 with a value of 0 to 63 lifts the pedal, so 63 is a release and 64 already a
// press.
bool IsPedalRelease(const PLAYPACKET& packet) {
    return packet.kind == PlayPacketKind::PP_CONTROLLER && packet.value1 == kSustainPedal &&
           packet.value2 < kPedalPressed;
}

// The most keys a chord symbol sounds.
constexpr int kChordKeys = 64;

// Whether the expression is shown on the staff: its own staff, or a staff of its staff list, unless the staff's
// alternate notation hides its marking category in its layer.
bool ExpressionOnStaff(const ScoreExpressionRecord& record, const ExpressionPlacement& placement,
                       const PlayStaff& staff, uint16_t list, const MeasPoint& at) {
    if (!record.IsSecondClass()) {
        if (GetExpressionStaff(record) != staff.staff)
            return false;
    } else {
        const ShowStaffList staves(SL_TYPE_STAFFLIST, record.staffList, false);
        if (!staves.ContainsAtForView(staff.staff, staves.GetTag(ShowStaffList::kScoreList),
                                      staves.GetTag(ShowStaffList::kPartList), list, staff.slot))
            return false;
    }
    // The record counts layers from 1 and this test takes them from 0, so a record with layer 0 is
    // asked about as -1.
    return !HidesCategoryInLayer(StaffSpec(staff.staff, at), placement.category, record.GetLayer() - 1);
}

// The play-source entry the expression acts on: the one its flag names, else its layer's, else the expressions'.
int TargetEntry(const ScoreExpressionRecord& record) {
    // The flag holds the entry number plus one, so that 0 can mean that none is named: 3 selects
    // entry 2. With nothing named, layer 2 selects entry 1, and layer 0 falls through to the
    // expressions' entry.
    const int named =
        (record.flag & ScoreExpressionRecord::kTargetEntryMask) >> ScoreExpressionRecord::kTargetEntryShift;
    if (named >= 1 && named <= PlaySpecEntry::kCount)
        return named - 1;
    if (record.GetLayer() >= 1 && record.GetLayer() <= kLayerCount)
        return record.GetLayer() - 1;
    return PlaySpecEntry::kExpressions;
}

// Whether the measure has a place in a system, so that places across it mean positions in time.
bool MeasureLaidOut(int16_t measure) {
    // Callers fall back to the stored position when this is false, since a measure without width
    // or system gives no basis for converting between x and time.
    return MSPEC(measure).measpace > 0 && StaffSystemSpec::FindSystemOfMeasure(measure) > 0;
}

// Horizontal modes of an expression's place in the measure (the note-aligned ones keep their stored position).
enum PlacementMode : int16_t { kLeftEdge = 0, kBarlineCentre = 4, kMusicCentre = 5, kRightEdge = 6, kManual = 7 };

// The position of the place the expression stands at in the laid out measure: the place of its mode, moved by the
// definition's and the assignment's offsets.
int32_t LayoutPosition(const ScoreExpressionRecord& record, const ExpressionPlacement& placement, int16_t staff,
                       int16_t measure) {
    const MSPEC spec(measure);
    const int32_t width = spec.measpace, front = GetMeasureFrontSpace(spec), back = GetMeasureBackSpace(spec);
    // Modes without a case of their own start from the end of the front space. With width 1000,
    // front 100 and back 50, the music centre is 100 + 850 / 2 = 525, while the barline centre is
    // 500.
    int32_t x = front;
    switch (placement.horizontalMode) {
    case kLeftEdge:
        x = 0;
        break;
    case kBarlineCentre:
        x = width / 2;
        break;
    case kMusicCentre:
        x = front + (width - front - back) / 2;
        break;
    case kRightEdge:
        x = width;
        break;
    case kManual:
        // The stored time is turned into a place first, because the offsets added below are
        // distances and not durations.
        x = MeasureMDURToX(staff, measure, record.GetPosition(), 0, 0, 0);
        break;
    default:
        break;
    }
    x += placement.xAdjust + record.horzMvpuOff;
    // Offsets can push the place left of the measure, and a negative result is raised to 0. A
    // result beyond the range is left for the callers' Holds test to drop.
    return std::max(0, MeasureXToMDUR(width, x, staff, measure, 0, 0));
}

// Where in the measure the expression sounds and whether it sounds one MDUR early: a place in the laid out
// measure, an offset from its start (moved by the assignment's horizontal offset), or its start.
int32_t ExpressionPosition(const ScoreExpressionRecord& record, const ExpressionPlacement& placement, bool found,
                           int16_t measure, bool& early) {
    // This follows the flag alone, so it is also true when the place cannot be worked out from the
    // layout and the stored position is returned instead.
    early = (record.flag & ScoreExpressionRecord::kLayoutPosition) != 0;
    const int16_t staff = GetExpressionStaff(record);
    if (early)
        return found && !placement.IsNoteAligned() && MeasureLaidOut(measure)
                   ? LayoutPosition(record, placement, staff, measure)
                   : record.GetPosition();
    if (!(record.flag & ScoreExpressionRecord::kOffsetPosition))
        return 0;
    // With no offset to apply, the stored position is returned directly, which spares it a
    // conversion to x and back that could round it.
    if (record.horzMvpuOff == 0 || !MeasureLaidOut(measure))
        return record.GetPosition();
    const int32_t x = MeasureMDURToX(staff, measure, record.GetPosition(), 0, 0, 0) + record.horzMvpuOff;
    return std::max(0, MeasureXToMDUR(MSPEC(measure).measpace, x, staff, measure, 0, 0));
}

// Schedules the steps of an executable shape's sweep on the staff's route from the expression's time on; each
// step changes the value by the change of level since the step before.
bool ScheduleSweep(const ExpressionPlayback& playback, const ExpressionSweep& sweep, PLAYPACKET packet,
                   int32_t position, const MeasureRange& range, int16_t runType) {
    // Kept apart because packet.time is overwritten for each step sent; adding to the packet's own
    // time would pile the step times up.
    const int32_t at = packet.time;
    int32_t level = 0;
    for (const ExpressionSweep::Step& step : sweep.steps) {
        // Levels 10, 25 and 25 give changes of 10, 15 and 0, the last sent only with
        // sendsUnchanged. The level is taken over before the skip below, so a step is measured
        // from the one just before it even if that one was not sent.
        const int32_t change = step.level - level;
        level = step.level;
        if ((change == 0 && !sweep.sendsUnchanged) || !range.Holds(position + step.time))
            continue;
        // When a change yields no values the sweep ends here with true, because false would tell
        // the callers to stop altogether.
        if (!SweepPacketValues(playback, change, packet))
            return true;
        packet.time = at + step.time;
        if (!SchedulePacketWaiting(packet, runType))
            return false;
    }
    return true;
}

// The sort is stable, so changes with equal keys keep the order in which they were found and the
// one read last stays last.
template <typename T, typename Key> void SortBy(std::vector<T>& items, Key key) {
    std::stable_sort(items.begin(), items.end(), [&](const T& a, const T& b) { return key(a) < key(b); });
}

} // namespace

bool QueueMeasureMarker(int16_t pass, int16_t runType, const MeasureRange& range, int32_t time) {
    PLAYPACKET p = MeasurePacket(time, PlayPacketKind::PP_MEASURE, 1);
    p.value1 = range.measure;
    p.SetLong16(range.start);
    // A pass of 0 is reported as 1; other values go out unchanged.
    p.value4 = pass == 0 ? int16_t{1} : pass;
    return SchedulePacketWaiting(p, runType);
}

bool QueueCountOffBeats(int32_t measureLength, const MeasureRange& range, int32_t time, int32_t beatLength,
                        int16_t runType) {
    // Without this the loop below would never reach the end of the measure. No beats is not a
    // failure, hence true.
    if (beatLength <= 0)
        return true;
    int16_t beat = 1;
    // The number also goes up for beats outside the range, so it names the beat's place in the
    // measure. With a length of 4096, beats of 1024 and a range from 2048 on, beats 3 and 4 are
    // sent, at time and time + 1024.
    for (int32_t position = 0; position < measureLength; position += beatLength, ++beat) {
        if (!range.Holds(position))
            continue;
        PLAYPACKET p = MeasurePacket(time + position - range.start, PlayPacketKind::PP_CALLBACK, 0);
        p.value1 = beat;
        p.SetLong16(beatLength);
        if (!SchedulePacketWaiting(p, runType))
            return false;
    }
    return true;
}

int32_t TempoChangeFromMicroseconds(int32_t microsPerQuarter) {
    constexpr double kMicrosPerMinuteHundredths = 6000000000.0;
    constexpr double kTempoValueScale = 67108864.0; // 2^26
    constexpr double kHundredthsPerMinute = 6000.0;
    if (microsPerQuarter <= 0)
        return 0;
    const int32_t hundredths = RoundHalfAway(kMicrosPerMinuteHundredths / microsPerQuarter);
    return RoundHalfAway(hundredths * kTempoValueScale / (double(kDriverClockResolution) * kHundredthsPerMinute));
}

bool QueueTempoChanges(int32_t time, int16_t runType, const MeasureRange& range) {
    const int count = CountOtherIncis(OtherTag::TempoChange, static_cast<uint16_t>(range.measure));
    for (int i = 0; i < count; ++i) {
        TempoChangeRecord change;
        // A record that cannot be loaded is passed over like one outside the range; neither ends
        // the loop.
        if (!LoadOtherInci(OtherTag::TempoChange, static_cast<uint16_t>(range.measure), static_cast<int16_t>(i),
                           &change) ||
            !range.Holds(change.position))
            continue;
        const bool relative = (change.flags & TempoChangeRecord::kRelative) != 0;
        int32_t tempo = change.tempo;
        // Only an absolute tempo depends on a clock resolution, as a relative one is a plain
        // ratio. The product is formed in 64 bits because it can exceed 32.
        if (!relative && change.resolution != 0 && change.resolution != ScvResoMIDI())
            tempo = static_cast<int32_t>(static_cast<int64_t>(tempo) * change.resolution / kDriverClockResolution);
        PLAYPACKET p = MeasurePacket(time + change.position - range.start, PlayPacketKind::PP_TEMPOCHANGE, 2);
        p.route = 0;
        p.SetLong14(tempo);
        p.flags = relative ? PlayPacketFlag::kPerMille : PlayPacketFlag::kAbsolute;
        if (!SchedulePacketWaiting(p, runType))
            return false;
    }
    return true;
}

bool PlayMeasureMidiExprs(const MeasureRange& range, int16_t runType, int16_t staffIndex, int16_t staff, int32_t time,
                          int16_t route) {
    // A negative route means there is nowhere to send the data. The result is still true, since
    // false is kept for a stopped run.
    if (route < 0)
        return true;
    const auto c1 = static_cast<uint16_t>(staff), c2 = static_cast<uint16_t>(range.measure);
    const int count = CountDetailIncis(DetailTag::MidiExpression, c1, c2);
    for (int i = 0; i < count; ++i) {
        MidiExprs datum;
        if (!LoadDetailInci(DetailTag::MidiExpression, c1, c2, static_cast<int16_t>(i), &datum) ||
            !range.Holds(datum.position))
            continue;
        // The stored status serves directly as the packet's kind, so the kind test below decides
        // how the two data bytes are packed.
        PLAYPACKET p = MeasurePacket(time + datum.position - range.start, static_cast<uint8_t>(datum.status), 2);
        p.staff = staffIndex;
        p.sourceKey = staff;
        p.layerKey = kMidiDataLayerKey;
        p.route = route;
        p.flags = PlayPacketFlag::kAbsolute;
        if (p.kind == PlayPacketKind::PP_PITCHWHEEL) {
            p.count = 1;
            // The wheel takes a single value with data2 as its upper seven bits and data1 as its
            // lower seven: data2 = 64 and data1 = 0 give 8192, the wheel's centre. The mask keeps
            // the upper part within 14 bits.
            p.value1 = static_cast<int16_t>(((datum.data2 * 128) & kPitchWheelBits) | (datum.data1 & 0x7F));
        } else {
            p.value1 = datum.data1;
            p.value2 = datum.data2;
        }
        if (!SchedulePacketWaiting(p, runType))
            return false;
    }
    return true;
}

// Sends one expression to each target, as a sweep when there is one and otherwise as the single
// packet. With neither, nothing is scheduled and the result is true, so an expression that has no
// packet of its own passes through without harm.
bool ScheduleExpressionFully(const ExpressionPlayback& playback, const ExpressionSweep* sweep, const PLAYPACKET* packet,
                             const std::vector<SV_DynamicPlayData>& targets, int32_t position,
                             const MeasureRange& range, int16_t runType) {
    for (const SV_DynamicPlayData& target : targets) {
        if (target.route < 0)
            continue;
        // A fresh copy for each target keeps the staff, route and step times of one from carrying
        // over to the next.
        PLAYPACKET p = packet ? *packet : PLAYPACKET{};
        p.staff = target.staffIndex;
        p.sourceKey = target.staff;
        p.layerKey = static_cast<uint16_t>(target.entry);
        p.route = target.route;
        if (sweep ? !ScheduleSweep(playback, *sweep, p, position, range, runType)
                  : packet && !SchedulePacketWaiting(p, runType))
            return false;
    }
    return true;
}

bool PlayMeasureExpressions(MeasureChanges* changes, const MeasureRange& range, uint16_t list, int32_t time,
                            int16_t runType) {
    if (!(MSPEC(range.measure).meflag & MeasureFlag::HasExpressions))
        return true;
    const std::vector<PlayStaff> staves = PlayListStaves(list);
    ScoreExpressionRecord record;
    for (int n = 0; LoadMeasureExpression(range.measure, n, record); ++n) {
        ExpressionPlayback playback;
        if (!LoadExpressionPlayback(record, playback) || playback.type == 0)
            continue;
        // Swings and percussion maps take effect before the notes; an executable shape sweeps after them.
        const bool collected = !playback.executableShape && (playback.type == ExpressionPlayback::kSwing ||
                                                             playback.type == ExpressionPlayback::kPercussionMap);
        // One call handles only one of the two groups, so a measure needs a call with changes and
        // a call with null for all its expressions to take effect.
        if (collected != (changes != nullptr))
            continue;
        // A playPass of 0 places no limit; any other value must equal the measure's current pass.
        if (playback.playPass != 0 && CurrentPassOf(range.measure) != playback.playPass)
            continue;
        ExpressionPlacement placement;
        const bool found = LoadExpressionPlacement(record, placement);
        bool early = false;
        const int32_t position = ExpressionPosition(record, placement, found, range.measure, early);
        if (!range.Holds(position))
            continue;
        // An early expression at the start of a run that begins at time 0 would land on -1, so the
        // time is held at 0.
        const int32_t at = std::max<int32_t>(0, time + position - range.start - (early ? kLayoutPlacedEarly : 0));
        ExpressionSweep sweep;
        if (playback.executableShape && !LoadExpressionSweep(static_cast<uint16_t>(playback.value), sweep))
            continue;
        // The words stay zero for other types. A raw MIDI expression has nothing to send without
        // its record and is skipped if that fails to load.
        int16_t values[kPlaybackRecordWords] = {};
        if (playback.type == kRawMidiExpression && !LoadExpressionPlaybackRecord(record, values))
            continue;
        PLAYPACKET packet;
        // For an executable shape the second call is not made: the packet carries only its time
        // from here, and ScheduleSweep fills in the values step by step.
        const bool sounds = playback.executableShape || ExpressionPacketValues(playback, values, packet);
        // A sustain pedal's release sounds just before a press at its place, so that a change lifts and presses
        // again rather than the other way round.
        packet.time = IsPedalRelease(packet) ? std::max<int32_t>(0, at - kPedalReleaseEarly) : at;
        const int entry = TargetEntry(record);
        const MeasPoint point{range.measure, position};
        // The staves on which the expression sounds, each with the route of its target entry.
        std::vector<SV_DynamicPlayData> targets;
        for (const PlayStaff& staff : staves) {
            if (ExpressionOnStaff(record, placement, staff, list, point)) {
                // The route is looked up for each staff, since the same entry can lead to a
                // different route on another staff. A staff without a route drops out, and an
                // expression left with no target is skipped.
                const int16_t route = LoadPlaySpecInEffect(staff.staff, range.measure).GetRoute(entry);
                if (route >= 0)
                    targets.push_back(SV_DynamicPlayData{staff.index, staff.staff, static_cast<int16_t>(entry), route});
            }
            if (CheckPlaybackAbort())
                return false;
        }
        if (targets.empty())
            continue;
        // A swing is recorded by route and a percussion map by staff and entry, so two staves
        // sharing a route add two swing changes for it.
        for (const SV_DynamicPlayData& target : targets) {
            if (collected && playback.type == ExpressionPlayback::kSwing)
                changes->swings.push_back(OUTPUTROUTE_MEAS_STATE{target.route, at, playback.value});
            else if (collected)
                changes->percussionMaps.push_back(PercMapChange{target.staffIndex, target.entry, at, playback.value});
        }
        // Collected kinds come through here as well, and send something only if
        // ExpressionPacketValues gave them a packet.
        if (!ScheduleExpressionFully(playback, playback.executableShape ? &sweep : nullptr, sounds ? &packet : nullptr,
                                     targets, position, range, runType))
            return false;
    }
    if (changes) {
        // Grouping by route first and time second puts the changes of one route side by side in
        // playing order, which KeepMeasureChanges relies on.
        SortBy(changes->swings, [](const OUTPUTROUTE_MEAS_STATE& c) { return std::make_tuple(c.route, c.time); });
        SortPercMapChanges(*changes);
    }
    return true;
}

// Looks either back or ahead for a key velocity expression on the staff and returns its value, or
// -1 if there is none. Looking back takes the latest one at or before position and ignores limit;
// looking ahead takes the earliest from position to limit, both included. With 50 at 0 and 90 at
// 1024, position 512 gives 50 looking back and 90 looking ahead to 2048.
int16_t DynamicKeyVelocity(const PlayStaff& staff, uint16_t list, int16_t measure, int32_t position, bool after,
                           int32_t limit) {
    int16_t found = -1;
    int32_t foundAt = 0;
    ScoreExpressionRecord record;
    for (int n = 0; LoadMeasureExpression(measure, n, record); ++n) {
        ExpressionPlayback playback;
        if (!LoadExpressionPlayback(record, playback) || playback.type != PlayPacketKind::PP_KEYVELOCITY ||
            playback.executableShape)
            continue;
        ExpressionPlacement placement;
        const bool placed = LoadExpressionPlacement(record, placement);
        bool early = false;
        const int32_t at = ExpressionPosition(record, placement, placed, measure, early);
        if ((after ? at < position || at > limit : at > position) ||
            !ExpressionOnStaff(record, placement, staff, list, MeasPoint{measure, at}))
            continue;
        // Records need not come in order of time, so each is compared with the best so far. At
        // equal positions the later record wins when looking back and the first one when looking
        // ahead.
        if (found < 0 || (after ? at < foundAt : at >= foundAt)) {
            found = playback.value;
            foundAt = at;
        }
    }
    return found;
}

bool QueueExpressionMarkers(const MeasureRange& range, int32_t time, int16_t runType) {
    if (!RunKeepsFileEvents(runType) || !(MSPEC(range.measure).meflag & MeasureFlag::HasExpressions))
        return true;
    // An expression shown on several staves is one marker.
    std::vector<std::pair<int16_t, int32_t>> marked;
    ScoreExpressionRecord record;
    for (int n = 0; LoadMeasureExpression(range.measure, n, record); ++n) {
        ExpressionPlayback playback;
        TextExpression expression;
        if (record.IsShape() || !LoadExpressionPlayback(record, playback) || !expression.LoadRecords(record.dynumber))
            continue;
        const bool rehearsal = expression.IsRehearsalMark();
        // An expression that plays something gets no text marker, but a rehearsal mark is marked
        // whatever its playback type.
        if (!rehearsal && playback.type != 0)
            continue;
        ExpressionPlacement placement;
        const bool found = LoadExpressionPlacement(record, placement);
        bool early = false;
        const int32_t position = ExpressionPosition(record, placement, found, range.measure, early);
        // The definition and its position identify a marker, so the same expression placed twice
        // at different positions still gives two.
        const std::pair<int16_t, int32_t> key{record.dynumber, position};
        if (!range.Holds(position) || std::find(marked.begin(), marked.end(), key) != marked.end())
            continue;
        marked.push_back(key);
        // The early flag is not applied here: the marker stands at the position itself, not one
        // MDUR before it.
        PLAYPACKET p =
            MeasurePacket(std::max<int32_t>(0, time + position - range.start), PlayPacketKind::PP_EXPRESSIONMARKER, 3);
        p.value1 = record.dynumber;
        p.value2 = range.measure;
        p.value3 = rehearsal ? kRehearsalMarkMarker : kTextExpressionMarker;
        if (!SchedulePacketWaiting(p, runType))
            return false;
    }
    return true;
}

bool PlayMeasureChords(uint16_t list, const MeasureRange& range, int32_t time, int32_t measureLength, int16_t runType) {
    if (!GetChordPlaybackOption() || !(MSPEC(range.measure).newflag & MeasureNewFlag::HasChords))
        return true;
    for (const PlayStaff& staff : PlayListStaves(list)) {
        const SV_PlaySpec spec = LoadPlaySpecInEffect(staff.staff, range.measure);
        const int16_t route = spec.GetRoute(PlaySpecEntry::kChords);
        if (route < 0 || !spec.IsPlaying(PlaySpecEntry::kChords))
            continue;
        const std::vector<ChordAssign> chords = LoadStaffMeasureChords(staff.staff, range.measure);
        KeySigInfo key;
        key.LoadForMeasure(staff.staff, range.measure);
        const NoteSource source{staff.index, staff.staff, static_cast<uint16_t>(PlaySpecEntry::kChords), route};
        for (size_t c = 0; c < chords.size(); ++c) {
            // A chord that does not play is skipped, yet it still ends the one before it, because
            // the end below is read from the next chord in the list.
            if (!chords[c].Plays())
                continue;
            uint8_t keys[kChordKeys];
            const int count = ChordKeys(chords[c], keys, kChordKeys, false, key);
            // Copies: the record's fields are packed.
            const int32_t position = chords[c].horzEdu;
            // A chord placed before the barline starts with the measure. Each lasts to the next or
            // to the measure's end: chords at 0 and 2048 in a measure of 4096 sound from 0 to 2048
            // and from 2048 to 4096.
            const int32_t start = std::max(0, position);
            const int32_t end = c + 1 < chords.size() ? int32_t{chords[c + 1].horzEdu} : measureLength;
            // Declared outside the lambda so that its state outlasts a single call, and anew for
            // each chord so that none inherits the progress of another.
            NoteResume resume;
            if (!ScheduleWaiting(
                    [&] { return ScheduleChordSymbol(source, keys, count, time, start, end, resume, runType, range); }))
                return false;
        }
        if (CheckPlaybackAbort())
            return false;
    }
    return true;
}

// The layer is not part of the key, so changes for different layers of a staff at the same time
// keep the order they had.
void SortPercMapChanges(MeasureChanges& changes) {
    SortBy(changes.percussionMaps, [](const PercMapChange& c) { return std::make_tuple(c.staffIndex, c.time); });
}

// Changes are handed over in list order. With the lists sorted by time within a route or staff,
// the latest change is handed over last, so sorting has to come before this call.
void KeepMeasureChanges(const MeasureChanges& changes) {
    for (const OUTPUTROUTE_MEAS_STATE& swing : changes.swings)
        SetRouteSwing(swing.route, static_cast<int16_t>(swing.value));
    for (const PercMapChange& change : changes.percussionMaps)
        SetPercMapInForce(change.staffIndex, change.layer, change.map);
}
