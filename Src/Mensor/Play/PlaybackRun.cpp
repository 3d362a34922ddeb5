#include "Mensor/Play/PlaybackRun.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/MidiDriver/MidiDriver.h"
#include "Mensor/MidiDriver/SoftSynthSlot.h"
#include "Mensor/Play/MeasureEvents.h"
#include "Mensor/Play/MidiPlayer.h"
#include "Mensor/Play/PlayQueue.h"
#include "Mensor/Play/PlaybackAbort.h"
#include "Mensor/Play/PlaybackRoute.h"
#include "Mensor/Play/PlaybackState.h"
#include "Mensor/Play/RepeatPlayOrder.h"
#include "Mensor/Play/StaffNotes.h"
#include "Mensor/Util/Durations.h"
#include "Platform/Win32/GlobalResets.h"

#include <atomic>
#include <cstring>

namespace {

// The score time of the next measure's start, counted from the start point; the generating thread's alone.
int32_t elapsed = 0;
std::atomic<bool> runActive{false};
const GlobalReset runReset([] {
    elapsed = 0;
    runActive = false;
});

bool ClockRunning() {
    return GetPlayerClock().playRunning;
}

void StartClock() {
    if (!ClockRunning())
        AdvancePlayer(false, false, 0);
}

// Generation stays about one measure ahead of what the driver has taken: waits (sleeping) while it is further.
bool WaitForFrontier(int32_t frontier) {
    while (ClockRunning() && GetPlayerClock().placedUpTo < frontier && PlayQueueCount() > 0) {
        if (CheckPlaybackAbort())
            return false;
        PlaybackWaitStep();
    }
    return !CheckPlaybackAbort();
}

bool SendTempoMarker() {
    MIDIPACKET e{};
    e.time = kSendAtOnceTime;
    e.virtChannel = kAllVirtualChannels;
    e.status = DriverStatus::kMeta;
    e.data[0] = DriverStatus::kMetaTempo;
    const int32_t tempo = GetPlayerClock().playTempo;
    std::memcpy(&e.data[2], &tempo, sizeof tempo);
    return ScvXmit(PlayerQueue::kMain, &e);
}

bool Live(const RunRequest& request) {
    return request.runType == RunType::kPlay;
}

// A walk that plays, or one that only brings every channel to the state it has at the start point.
enum class Walk { kPlay, kChase };
// A chasing walk runs the packets up to this much before the next measure's start after each measure.
constexpr int32_t kChaseMargin = 128;
constexpr uint8_t kChaseEverything =
    ChaseOption::kPatches | ChaseOption::kControllers | ChaseOption::kPitchWheel | ChaseOption::kPressure;
constexpr int32_t kChaseToTheEnd = 0x7FFFFFFF;

bool PlayMeasureRange(MusicPoint& point, int16_t& pass, const RunRequest& request, Walk walk);

// Patches, controllers, pitch wheel and pressure that the music before the start point leaves on each channel are
// sent at once, before the first note.
bool ChaseToStart(MusicPoint start, int16_t pass, const RunRequest& request) {
    SetChaseOptions(kChaseEverything);
    PlayerClockSnapshot saved;
    SaveClock(&saved);
    RebuildRepeatOrder(1, request.repeats);
    elapsed = 0;
    RunRequest chase = request;
    chase.end = start;
    chase.endPass = pass;
    MusicPoint point{1, 0};
    int16_t chasePass = 1;
    const bool chased = PlayMeasureRange(point, chasePass, chase, Walk::kChase) && ChasePlayer(kChaseToTheEnd, false);
    ScvXmitEmpty(true);
    RestoreClock(saved);
    SetChaseOptions(0);
    ClearPlayQueue();
    RebuildRepeatOrder(start.measure, request.repeats);
    elapsed = 0;
    return chased;
}

bool PreparePlaybackRun(MusicPoint start, int16_t pass, const RunRequest& request) {
    if (start.measure < 1 || !MSPEC::MeasureExists(start.measure) || (!Live(request) && !request.capture))
        return false;
    ClearPlaybackAbort();
    SetPlayPacketCapture(request.capture);
    if (!PrepareRun(request.runType, false, request.tempoChanges, 0, 0)) {
        SetPlayPacketCapture(nullptr);
        return false;
    }
    int16_t channels[kRouteCount];
    ScvPatch patches[kRouteCount];
    LoadRouteTables(channels, patches);
    ResetPlaybackState(channels, nullptr, patches);
    RebuildRepeatOrder(start.measure, request.repeats);
    elapsed = 0;
    if (!Live(request)) {
        runActive = true;
        return true;
    }
    AllocatePlayerQueues();
    runActive = true;
    if (!ScvStartMIDI(true)) {
        FreePlayerQueues();
        EndPlayerRun();
        runActive = false;
        return false;
    }
    if (request.channelSetup)
        SendChannelSetup(true);
    const bool inside = start.measure != 1 || start.position != 0 || pass != 1;
    if (inside && request.startMode == RunStartMode::kChase && !ChaseToStart(start, pass, request)) {
        ScvStopMIDI();
        FreePlayerQueues();
        EndPlayerRun();
        runActive = false;
        return false;
    }
    if (!IsExternalSync())
        SendTempoMarker();
    return true;
}

// One measure: marker, tempo changes, notes; then the next measure in play order. False when stopped.
bool PlayOneMeasure(MusicPoint& point, int16_t& pass, const RunRequest& request, const MusicPoint& end, Walk walk) {
    const MSPEC spec(point.measure);
    if (!MSPEC::MeasureExists(point.measure)) {
        point.measure = 0;
        return true;
    }
    const int32_t length = spec.GetTimeSig().GetMeasureDuration();
    MeasureRange range{point.measure, point.position, kEndOfMeasure};
    const bool last = point.measure == end.measure && (request.endPass == 0 || request.endPass == pass);
    if (last)
        range.end = end.position;
    if (range.end <= range.start && range.end != kEndOfMeasure) {
        point.measure = 0;
        return true;
    }
    const int32_t time = elapsed;
    if (!QueueMeasureMarker(pass, request.runType, range, time) || !QueueTempoChanges(time, request.runType, range) ||
        !PlayStaffNotes(range, request.list, time, request.runType, request.midiData))
        return false;
    elapsed += (range.end == kEndOfMeasure ? length : range.end) - range.start;
    if (walk == Walk::kChase) {
        if (!ChasePlayer(elapsed - kChaseMargin, false))
            return false;
    } else if (Live(request)) {
        StartClock();
        if (!WaitForFrontier(elapsed - length))
            return false;
    }
    point.measure = last ? int16_t{0} : NextMeasure(point.measure);
    point.position = 0;
    pass = point.measure > 0 ? CurrentPassOf(point.measure) : pass;
    return !CheckPlaybackAbort();
}

bool PlayMeasureRange(MusicPoint& point, int16_t& pass, const RunRequest& request, Walk walk) {
    MusicPoint end = request.end;
    if (end.measure == 0 || end.measure == kPastLastMeasure)
        end = MusicPoint{kPastLastMeasure, 0};
    while (point.measure != 0) {
        if (point.measure == end.measure && end.position == 0 && (request.endPass == 0 || request.endPass == pass))
            break;
        if (!PlayOneMeasure(point, pass, request, end, walk))
            return false;
    }
    if (walk == Walk::kChase)
        return true;
    MeasureRange last{end.measure == kPastLastMeasure ? static_cast<int16_t>(MSPEC::CountMeasures() + 1) : end.measure,
                      end.position, kEndOfMeasure};
    return QueueMeasureMarker(pass, request.runType, last, elapsed);
}

void FinishPlaybackRun(bool failed, const RunRequest& request) {
    if (!Live(request)) {
        EndPlayerRun();
        SetPlayPacketCapture(nullptr);
        ClearPlaybackState();
        runActive = false;
        return;
    }
    if (!failed) {
        StartClock();
        while (PlayQueueCount() > 0 || !ScvXmitEmpty(false)) {
            if (CheckPlaybackAbort())
                break;
            PlaybackWaitStep();
        }
    }
    // The kill silences whatever still sounds on every slot.
    EndPlayerRun();
    ScvKillMIDI(false);
    ScvXmitEmpty(true);
    ScvStopMIDI();
    FreePlayerQueues();
    ClearPlaybackState();
    runActive = false;
}

} // namespace

void ApplyPlaybackSettings(RunRequest& request) {
    PlaybackSettings settings;
    LoadPlaybackSettings(settings);
    request.repeats = settings.Has(PlaybackSettingFlag::kRepeats);
    request.tempoChanges = settings.Has(PlaybackSettingFlag::kTempoChanges);
    request.midiData = settings.Has(PlaybackSettingFlag::kMidiData);
    request.channelSetup = settings.Has(PlaybackSettingFlag::kChannelSetup);
    request.startMode = settings.startMode;
}

bool RunPlayback(MusicPoint start, int16_t pass, const RunRequest& request) {
    if (Live(request))
        ScvFlushSoftSynthMIDIQueue();
    if (!PreparePlaybackRun(start, pass, request))
        return false;
    MusicPoint point = start;
    const bool completed = PlayMeasureRange(point, pass, request, Walk::kPlay);
    FinishPlaybackRun(!completed, request);
    return completed;
}

bool IsPlaybackRunActive() {
    return runActive;
}
