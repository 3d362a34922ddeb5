#include "Mensor/Play/PlaybackRun.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasureNumberText.h"
#include "Mensor/MidiDriver/MidiDriver.h"
#include "Mensor/MidiDriver/SoftSynthSlot.h"
#include "Mensor/Play/ChannelPlaySpec.h"
#include "Mensor/Play/ClickSettings.h"
#include "Mensor/Play/HeldNotes.h"
#include "Mensor/Play/MeasureEvents.h"
#include "Mensor/Play/MidiPlayer.h"
#include "Mensor/Play/PlayQueue.h"
#include "Mensor/Play/PlaybackAbort.h"
#include "Mensor/Play/PlaybackMovie.h"
#include "Mensor/Play/PlaybackRoute.h"
#include "Mensor/Play/PlaybackState.h"
#include "Mensor/Play/RealTimePositions.h"
#include "Mensor/Play/RepeatPlayOrder.h"
#include "Mensor/Play/ScvPlayList.h"
#include "Mensor/Play/StaffNotes.h"
#include "Mensor/Play/ViewFollowing.h"
#include "Mensor/Util/Durations.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Win32/Cursors.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/UiService.h"
#include "Platform/Win32/WideFormat.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <deque>
#include <iterator>
#include <mutex>

namespace {

// The score time of the next measure's start, counted from the start of the count-off (the start point without
// one); the generating thread's alone.
int32_t elapsed = 0;
// The count-off: its length in MDUR, the whole count-off measures still to play (0: the start measure's beats
// before the start point are next, -1: none), and whether the beats of every measure are queued.
int32_t countOffLength = 0;
int16_t countOffMeasures = -1;
bool countOffBeats = false;
std::atomic<bool> runActive{false};
// An offline rendering names every measure in the status bar before it renders it.
bool measureStatus = false;
// A stepped run generates without waiting for the player: its caller asks for measures as the music goes.
bool stepped = false;
// A synchronised movie starts this long after the music's clock (ms); -1: no movie cue for this run.
int32_t movieCueDelay = -1;
const GlobalReset runReset([] {
    movieCueDelay = -1;
    elapsed = countOffLength = 0;
    countOffMeasures = -1;
    countOffBeats = false;
    runActive = false;
    measureStatus = false;
    stepped = false;
});

void ShowMeasureStatus(int16_t measure) {
    WCHAR text[256] = {};
    _snwprintf_s(text, std::size(text), _TRUNCATE, CachedStringResource(LibraryString::RenderingMeasureStatus).c_str(),
                 GetMeasureNumberText(measure).GetText());
    UiService::StatusBarState status = GetUiService().GetStatusBar();
    status.text = text;
    status.idle = false;
    GetUiService().SetStatusBar(status);
}

// Count-off beats fall on the time signature's beats; a composite beat counts quarters.
int32_t CountOffBeatLength(const TimeSig& sig) {
    return (sig.flags & TimeSig::kCompositeBeat) ? int32_t{QUARTER} : int32_t{sig.beatDuration};
}

int16_t BeatsBefore(int32_t position, int32_t beatLength) {
    return beatLength > 0 ? static_cast<int16_t>((position + beatLength - 1) / beatLength) : int16_t{0};
}

// The count-off of a live run that starts at the point: its length, its clicks and the measures the walk counts.
void SetUpCountOff(const RunRequest& request, MusicPoint start, int16_t& clicks) {
    countOffLength = 0;
    countOffMeasures = -1;
    countOffBeats = false;
    clicks = 0;
    if (request.runType != RunType::kPlay || !request.countOff || !request.countOff->ActiveAt(start.position))
        return;
    const CountOffRecord& c = *request.countOff;
    const TimeSig sig = MSPEC(start.measure).GetTimeSig();
    const int32_t length = sig.GetMeasureDuration();
    const int32_t beat = CountOffBeatLength(sig);
    const int16_t measures = std::max<int16_t>(c.measures, 0);
    countOffLength = start.position + length * measures;
    clicks = static_cast<int16_t>(BeatsBefore(length, beat) * measures + BeatsBefore(start.position, beat));
    countOffMeasures = c.measures >= 1 ? c.measures : (start.position == 0 ? int16_t{-1} : int16_t{0});
    countOffBeats = true;
}

bool ClockRunning() {
    return GetPlayerClock().playRunning;
}

// The movie cue: the driver starts the synchronised movie when it becomes due.
void SendMovieCue(int32_t driverTime) {
    if (movieCueDelay < 0)
        return;
    MIDIPACKET e{};
    e.flags = MidiPacketFlag::kMovieMarker;
    // The movie starts with the music, after the count-off.
    e.time = driverTime + ScoreSpanToDriverTicks(countOffLength) + movieCueDelay;
    e.virtChannel = kAllVirtualChannels;
    e.status = DriverStatus::kMeta;
    e.data[0] = DriverStatus::kMetaMovie;
    ScvXmit(PlayerQueue::kMovie, &e);
    movieCueDelay = -1;
}

// The movie window's part in a live run: told before it starts, its movie cued from the start point's real time
// and the driver's clock taken from the movie while both run.
void PrepareMovieForRun(MusicPoint start, int16_t pass, bool inside) {
    movieCueDelay = -1;
    PlaybackMovie* movie = GetPlaybackMovie();
    const bool sync = movie && movie->IsSyncActive();
    // The other sync options are the take's (a tempo recording taps its own clock).
    ScvSetMovieSync(sync);
    if (!sync)
        return;
    movie->RunStarting();
    int32_t startMs = 0;
    if (inside && !MusicPointToRealTime(start, pass, &startMs))
        startMs = 0;
    int32_t delay = 0;
    if (movie->CueDelay(startMs, &delay))
        movieCueDelay = delay;
}

void StartClock() {
    if (!ClockRunning())
        SendMovieCue(AdvancePlayer(false, false, 0));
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
    MakeTempoMarker(e, GetPlayerClock().playTempo);
    return ScvXmit(PlayerQueue::kMain, &e);
}

// MIDI Start before the music and Stop after it, to equipment that follows the program's MIDI clock.
bool SendSyncMessage(uint8_t status, int16_t queue) {
    if (!IsMidiSyncOutput())
        return true;
    MIDIPACKET e{};
    e.time = kSendAtOnceTime;
    e.virtChannel = kAllVirtualChannels;
    e.status = status;
    return ScvXmit(queue, &e);
}

bool Live(const RunRequest& request) {
    return request.runType == RunType::kPlay;
}

// Live runs and the first capture type follow the start mode; the other capture types always start reset.
bool RestoresState(const RunRequest& request) {
    return request.startMode == RunStartMode::kRestore &&
           (request.runType == RunType::kPlay || request.runType == RunType::kCaptureFirst);
}

// A walk that plays, one that only brings every channel to the state it has at the start point, and one that only
// times the music (no notes).
enum class Walk { kPlay, kChase, kTime };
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
    elapsed = countOffLength;
    return chased;
}

// The stored volume, pan and reverb of every channel the routes use, each channel once.
void SendStoredChannelSettings(const int16_t channels[kRouteCount]) {
    bool sent[kVirtualChannelCount] = {};
    for (int route = 0; route < kRouteCount; ++route) {
        const int16_t channel = channels[route];
        if (channel < 0 || channel >= kVirtualChannelCount || sent[channel])
            continue;
        sent[channel] = true;
        SendChannelSettings(channel);
    }
}

bool PreparePlaybackRun(MusicPoint start, int16_t pass, const RunRequest& request) {
    if (start.measure < 1 || !MSPEC::MeasureExists(start.measure) || (!Live(request) && !request.capture))
        return false;
    // A start inside the score plays at the tempo the music before it leaves.
    int32_t rate = 0, tempo = 0;
    const bool inside = start.measure != 1 || start.position != 0 || pass != 1;
    const bool tempoFound = inside && request.tempoChanges && TempoAtPoint(start, pass, &rate, &tempo);
    if (Live(request))
        PrepareMovieForRun(start, pass, inside);
    ClearPlaybackAbort();
    SetPlayPacketCapture(request.capture);
    int16_t clicks = 0;
    SetUpCountOff(request, start, clicks);
    const bool clickAlways = countOffBeats && request.countOff->clickOption != 0;
    if (!PrepareRun(request.runType, false, request.tempoChanges, clicks, 0, clickAlways)) {
        SetPlayPacketCapture(nullptr);
        return false;
    }
    if (tempoFound)
        SetTempoForRun(request.runType, false, true, tempo, rate);
    if (request.fixedTempo > 0)
        SetTempoForRun(request.runType, false, true, request.fixedTempo, RateFromTempo(request.fixedTempo));
    int16_t channels[kRouteCount];
    ScvPatch patches[kRouteCount];
    LoadRouteTables(channels, patches);
    // A run that restores takes the state the last such run left (its tempo too), where the document keeps one.
    if (!RestoresState(request) || !RestorePlaybackState(channels, patches))
        ResetPlaybackState(channels, nullptr, patches);
    RebuildRepeatOrder(start.measure, request.repeats);
    elapsed = countOffLength;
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
    if (request.channelSetup) {
        SendChannelSetup(true);
        SendStoredChannelSettings(channels);
    }
    if (inside && request.startMode == RunStartMode::kChase && !ChaseToStart(start, pass, request)) {
        ScvStopMIDI();
        FreePlayerQueues();
        EndPlayerRun();
        runActive = false;
        return false;
    }
    StartViewFollowing(start, pass, countOffLength);
    if (countOffBeats && request.countOff->beatCallback)
        SetPlayPositionCallback(CountOffCallback);
    if (!IsExternalSync())
        SendTempoMarker();
    SendSyncMessage(DriverStatus::kStart, PlayerQueue::kMain);
    return true;
}

// One whole measure of count-off in the start measure's time signature: its marker and beats.
bool PlayCountOffMeasure(const MusicPoint& point, int16_t pass, const RunRequest& request) {
    const TimeSig sig = MSPEC(point.measure).GetTimeSig();
    const int32_t length = sig.GetMeasureDuration();
    const int32_t time = elapsed - length * countOffMeasures - point.position;
    const MeasureRange range{point.measure, 0, length};
    if (!QueueMeasureMarker(pass, request.runType, range, time) ||
        !QueueCountOffBeats(length, range, time, CountOffBeatLength(sig), request.runType))
        return false;
    --countOffMeasures;
    return !CheckPlaybackAbort();
}

// One measure: marker, count-off beats, tempo changes, notes; then the next measure in play order. False when
// stopped.
bool PlayOneMeasure(MusicPoint& point, int16_t& pass, const RunRequest& request, const MusicPoint& end, Walk walk) {
    const bool countingOff = walk == Walk::kPlay && countOffMeasures >= 1;
    if (countingOff && MSPEC::MeasureExists(point.measure)) {
        return PlayCountOffMeasure(point, pass, request);
    }
    const MSPEC spec(point.measure);
    if (!MSPEC::MeasureExists(point.measure)) {
        point.measure = 0;
        return true;
    }
    const TimeSig sig = spec.GetTimeSig();
    const int32_t length = sig.GetMeasureDuration();
    MeasureRange range{point.measure, point.position, kEndOfMeasure};
    const bool last = point.measure == end.measure && (request.endPass == 0 || request.endPass == pass);
    if (last)
        range.end = end.position;
    if (range.end <= range.start && range.end != kEndOfMeasure) {
        point.measure = 0;
        return true;
    }
    const int32_t time = elapsed;
    if (!QueueMeasureMarker(pass, request.runType, range, time))
        return false;
    if (walk == Walk::kPlay && countOffBeats) {
        // The start measure's beats before the start point belong to the count-off.
        const bool partial = countOffMeasures == 0;
        const MeasureRange beats{range.measure, partial ? 0 : range.start,
                                 range.end == kEndOfMeasure ? length : range.end};
        if (!QueueCountOffBeats(length, beats, partial ? time - range.start : time - range.start + beats.start,
                                CountOffBeatLength(sig), request.runType))
            return false;
        countOffMeasures = -1;
    }
    if (!QueueTempoChanges(time, request.runType, range))
        return false;
    // A walk that only times the music still takes the tempo the expressions set.
    MeasureChanges changes;
    const bool notes = walk != Walk::kTime;
    if (!PlayMeasureExpressions(&changes, range, request.list, time, request.runType) ||
        (notes && !PlayStaffNotes(range, request.list, time, request.runType, request.midiData, changes,
                                  {request.recordedTimes, request.recordedVelocities})) ||
        !PlayMeasureExpressions(nullptr, range, request.list, time, request.runType) ||
        !QueueHeldNotes(range, request.list, time, request.runType, request.recordedTimes) ||
        (notes && !QueueExpressionMarkers(range, time, request.runType)) ||
        (notes && !PlayMeasureChords(request.list, range, time, length, request.runType)))
        return false;
    KeepMeasureChanges(changes);
    elapsed += (range.end == kEndOfMeasure ? length : range.end) - range.start;
    if (walk != Walk::kPlay) {
        if (!ChasePlayer(elapsed - kChaseMargin, false))
            return false;
    } else if (Live(request)) {
        StartClock();
        if (!stepped && !WaitForFrontier(elapsed - length))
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
        if (measureStatus && walk == Walk::kPlay)
            ShowMeasureStatus(point.measure);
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
    countOffBeats = false;
    countOffMeasures = -1;
    if (request.startMode == RunStartMode::kRestore)
        StorePlaybackState();
    if (!Live(request)) {
        SetPlayPositionCallback(nullptr);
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
    // The beats of the music have all been placed.
    SetPlayPositionCallback(nullptr);
    StopViewFollowing();
    // The kill silences whatever still sounds on every slot.
    EndPlayerRun();
    ScvKillMIDI(false);
    SendSyncMessage(DriverStatus::kStop, kSendNow);
    ScvXmitEmpty(true);
    ScvStopMIDI();
    ScvSetMovieSync(false);
    movieCueDelay = -1;
    if (PlaybackMovie* movie = GetPlaybackMovie())
        movie->RunStopped();
    FreePlayerQueues();
    ClearPlaybackState();
    runActive = false;
}

// The real time (ms from the start of the walk) at the elapsed score time: the packets up to it run, and a marker
// that nothing sends makes the player's base land exactly on it.
int32_t RealTimeReached() {
    ChasePlayer(elapsed, false);
    PLAYPACKET marker;
    marker.time = elapsed;
    marker.kind = PlayPacketKind::PP_CALLBACK;
    marker.layerKey = kUnfilteredLayer;
    SchedulePlayPacket(marker, false);
    ChasePlayer(elapsed + 1, false);
    return GetPlayerClock().baseDriverTick;
}

// Prepares a silent walk from the start of the piece: the player, the routes and the repeat order.
bool PrepareSilentWalk(RunRequest& request) {
    if (runActive || ClockRunning())
        return false;
    ClearPlaybackAbort();
    ApplyPlaybackSettings(request);
    request.runType = RunType::kPlay;
    if (!PrepareRun(RunType::kPlay, false, request.tempoChanges, 0, 0))
        return false;
    int16_t channels[kRouteCount];
    ScvPatch patches[kRouteCount];
    LoadRouteTables(channels, patches);
    ResetPlaybackState(channels, nullptr, patches);
    SetChaseOptions(0);
    RebuildRepeatOrder(1, request.repeats);
    elapsed = countOffLength = 0;
    countOffMeasures = -1;
    countOffBeats = false;
    return true;
}

void EndSilentWalk() {
    EndPlayerRun();
    ClearPlaybackState();
    elapsed = 0;
}

} // namespace

bool WalkSilently(MusicPoint start, int16_t startPass, MusicPoint end, int16_t endPass, int32_t* startMs,
                  int32_t* endMs) {
    if (startMs)
        *startMs = 0;
    if (endMs)
        *endMs = 0;
    if (start.measure < 1 || !MSPEC::MeasureExists(start.measure))
        return false;
    const AbortHookSetAside uninterrupted;
    RunRequest request;
    if (!PrepareSilentWalk(request))
        return false;
    MusicPoint point{1, 0};
    int16_t pass = 1;
    if (start.measure != 1 || start.position != 0 || startPass > 1) {
        RunRequest toStart = request;
        toStart.end = start;
        toStart.endPass = startPass;
        if (!PlayMeasureRange(point, pass, toStart, Walk::kTime)) {
            EndSilentWalk();
            return true;
        }
        if (startMs)
            *startMs = RealTimeReached();
        point = start;
        pass = startPass < 1 ? int16_t{1} : startPass;
    }
    const int16_t count = static_cast<int16_t>(MSPEC::CountMeasures());
    request.end = end;
    if (request.end.measure > count + 1 || request.end.measure == kPastLastMeasure)
        request.end = MusicPoint{static_cast<int16_t>(count + 1), 0};
    request.endPass = endPass;
    // The walk's closing marker runs too, so that a tracking walk keeps the end of its last measure.
    if (PlayMeasureRange(point, pass, request, Walk::kTime)) {
        const int32_t reached = RealTimeReached();
        if (endMs)
            *endMs = reached;
    }
    EndSilentWalk();
    return true;
}

bool TempoAtPoint(MusicPoint point, int16_t pass, int32_t* rate, int32_t* tempo) {
    if (point.measure < 1 || !MSPEC::MeasureExists(point.measure))
        return false;
    const AbortHookSetAside uninterrupted;
    RunRequest request;
    if (!PrepareSilentWalk(request))
        return false;
    request.end = point;
    request.endPass = pass;
    MusicPoint from{1, 0};
    int16_t fromPass = 1;
    const bool walked = PlayMeasureRange(from, fromPass, request, Walk::kTime);
    if (walked)
        RealTimeReached();
    const PlayerClock clock = GetPlayerClock();
    EndSilentWalk();
    if (!walked)
        return false;
    if (rate)
        *rate = clock.playRate;
    if (tempo)
        *tempo = clock.playTempo;
    return true;
}

void ApplyPlaybackSettings(RunRequest& request) {
    PlaybackSettings settings;
    LoadPlaybackSettings(settings);
    request.repeats = settings.Has(PlaybackSettingFlag::kRepeats);
    request.tempoChanges = settings.Has(PlaybackSettingFlag::kTempoChanges);
    request.midiData = settings.Has(PlaybackSettingFlag::kMidiData);
    request.recordedTimes = settings.Has(PlaybackSettingFlag::kRecordedTimes);
    request.recordedVelocities = settings.Has(PlaybackSettingFlag::kRecordedVelocities);
    request.channelSetup = settings.Has(PlaybackSettingFlag::kChannelSetup);
    request.startMode = settings.startMode;
}

CountOffRecord CountOffFromClickSettings(bool playing) {
    CountOffRecord record;
    record.clickOption = GetClickFlag(playing) ? 1 : 0;
    // A run that clicks counts its beats even without a count-off.
    record.always = record.clickOption != 0;
    record.measures = GetCountOff(playing);
    return record;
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

OfflineRender RenderPlaybackOffline(MusicPoint start, int16_t pass, const RunRequest& request) {
    if (Live(request) || !request.capture)
        return OfflineRender::kFailed;
    const WaitCursorScope waiting;
    const RenderStopScope clickStops;
    const UiService::StatusBarState saved = GetUiService().GetStatusBar();
    if (!PreparePlaybackRun(start, pass, request))
        return OfflineRender::kFailed;
    MusicPoint point = start;
    measureStatus = true;
    const bool completed = PlayMeasureRange(point, pass, request, Walk::kPlay);
    measureStatus = false;
    const bool cancelled = !completed && CheckPlaybackAbort();
    // The end of a whole pass writes what it captured as a performance file, when asked.
    bool written = true;
    if (completed && request.playListFile)
        written = WritePlayListFile(*request.playListFile);
    FinishPlaybackRun(true, request);
    GetUiService().SetStatusBar(saved);
    return completed && written ? OfflineRender::kDone : cancelled ? OfflineRender::kCancelled : OfflineRender::kFailed;
}

bool IsPlaybackRunActive() {
    return runActive;
}

int32_t PlaybackMusicStartTime() {
    return countOffLength;
}

namespace {

struct SteppedRun {
    RunRequest request;
    MusicPoint point;
    int16_t pass = 1;
    AppendMeasureHook append = nullptr;
    // Past the last measure of the play order the measures follow one another.
    bool pastEnd = false;
    bool active = false;
};
SteppedRun steppedRun;

// The beats reach the queue on the driver's thread (the player's lock held) and leave it on the caller's.
constexpr size_t kMostWaitingBeats = 1024;
std::mutex beatLock;
std::deque<PlaybackBeat> waitingBeats;

void SteppedBeatCallback(int32_t time, int32_t length, int16_t beat) {
    // The click of the beat, as in any run that counts off or clicks.
    CountOffCallback(time, length, beat);
    const std::lock_guard lock(beatLock);
    if (waitingBeats.size() >= kMostWaitingBeats)
        waitingBeats.pop_front();
    waitingBeats.push_back(PlaybackBeat{time, length, beat});
}

void ClearWaitingBeats() {
    const std::lock_guard lock(beatLock);
    waitingBeats.clear();
}

} // namespace

bool BeginSteppedPlayback(MusicPoint start, int16_t pass, const RunRequest& request, AppendMeasureHook append) {
    if (steppedRun.active || runActive || !Live(request))
        return false;
    ClearWaitingBeats();
    ScvFlushSoftSynthMIDIQueue();
    stepped = true;
    if (!PreparePlaybackRun(start, pass, request)) {
        stepped = false;
        return false;
    }
    SetPlayPositionCallback(SteppedBeatCallback);
    steppedRun = SteppedRun{request, start, pass < 1 ? int16_t{1} : pass, append, false, true};
    steppedRun.request.end = MusicPoint{kPastLastMeasure, 0};
    return true;
}

bool StepPlayback(int32_t ahead, void (*next)(void* context, MusicPoint point, int16_t pass), void* context) {
    SteppedRun& run = steppedRun;
    while (run.active && elapsed - GetPlayerClock().placedUpTo < ahead) {
        const bool countingOff = countOffMeasures >= 1;
        const int16_t measure = run.point.measure;
        if (!PlayOneMeasure(run.point, run.pass, run.request, run.request.end, Walk::kPlay)) {
            run.active = false;
            break;
        }
        if (countingOff)
            continue;
        if (run.pastEnd || run.point.measure == 0) {
            const auto after = static_cast<int16_t>(run.pastEnd ? measure + 1 : MSPEC::CountMeasures() + 1);
            if (!MSPEC::MeasureExists(after) && (!run.append || !run.append(after) || !MSPEC::MeasureExists(after))) {
                run.active = false;
                break;
            }
            run.pastEnd = true;
            run.point = MusicPoint{after, 0};
            run.pass = 1;
        }
        if (next)
            next(context, run.point, run.pass);
    }
    return run.active;
}

bool TakePlaybackBeat(PlaybackBeat& beat) {
    const std::lock_guard lock(beatLock);
    if (waitingBeats.empty())
        return false;
    beat = waitingBeats.front();
    waitingBeats.pop_front();
    return true;
}

void EndSteppedPlayback() {
    if (!stepped)
        return;
    FinishPlaybackRun(true, steppedRun.request);
    steppedRun = SteppedRun{};
    stepped = false;
    ClearWaitingBeats();
}
