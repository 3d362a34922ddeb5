#include "Scv/Midi/KeyflowTake.h"

#include "Mensor/Edit/Entr/FrameDelete.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/Graf/Drvr/Layout/Measures/StaffTimeSig.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/ClefDefs.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/MidiDriver/MidiDriver.h"
#include "Mensor/Play/PlaybackState.h"
#include "Mensor/Play/ScrbNotation.h"
#include "Mensor/Play/SplitStaves.h"
#include "Scv/Midi/MidiInputFilter.h"

#include <algorithm>
#include <utility>

namespace {

constexpr uint8_t kStatusKindMask = 0xF0;
constexpr uint8_t kBankSelect = 0, kBankSelectFine = 32;
constexpr uint8_t kSustainPedal = 64;
constexpr uint8_t kPedalDown = 127;
// The beat map holds this many beats before its closing entry.
constexpr int kMostTakeBeats = 126;
constexpr int32_t kTicksPerMinute = 60;

bool IsController(uint8_t status) {
    return (status & kStatusKindMask) == DriverStatus::kController;
}

bool IsProgramChange(uint8_t status) {
    return (status & kStatusKindMask) == kProgramChange;
}

bool IsNoteOnEvent(const MIDIPACKET& event) {
    return (event.status & kStatusKindMask) == DriverStatus::kNoteOn && event.data[1] > 0;
}

int ChannelOf(const MIDIPACKET& event) {
    return event.virtChannel >= 0 && event.virtChannel < kTakeChannels ? event.virtChannel : 0;
}

void ClearNoteList(ScrbList& list) {
    list.SetSize(kTakeNoteSlots);
    for (int i = 0; i < kTakeNoteSlots; ++i)
        list[i].Clear();
    list[0].attack = list[0].release = kNoTime;
}

} // namespace

namespace {

uint16_t TypeBit(uint8_t kind) {
    switch (kind & kStatusKindMask) {
    case DriverStatus::kController:
        return ContinuousDataFilter::kControllerBit;
    case kProgramChange:
        return ContinuousDataFilter::kPatchBit;
    case kChannelPressure:
        return ContinuousDataFilter::kPressureBit;
    case DriverStatus::kPitchBend:
        return ContinuousDataFilter::kPitchWheelBit;
    default:
        return 0;
    }
}

} // namespace

bool ContinuousDataFilter::IsTypeOn(uint8_t kind) const {
    const uint16_t bit = TypeBit(kind);
    return bit != 0 && (flags & bit) != 0;
}

void ContinuousDataFilter::SetTypeOn(uint8_t kind, bool on) {
    if (const uint16_t bit = TypeBit(kind))
        SetBit(bit, on);
}

void ContinuousDataFilter::SetController(int i, int n) {
    if (i >= 0 && i < kSlots)
        controllers[i] = n < 0 || n > 127 ? kEmpty : static_cast<uint8_t>(n);
}

bool ContinuousDataFilter::IsListed(int n) const {
    return std::find(std::begin(controllers), std::end(controllers), n) != std::end(controllers);
}

int ContinuousDataFilter::CountControllers() const {
    return static_cast<int>(
        std::count_if(std::begin(controllers), std::end(controllers), [](uint8_t c) { return c != kEmpty; }));
}

void ContinuousDataFilter::Clear() {
    flags = 0;
    std::fill(std::begin(controllers), std::end(controllers), kEmpty);
}

void ContinuousDataFilter::CompactControllers() {
    uint8_t packed[kSlots] = {kEmpty, kEmpty, kEmpty, kEmpty};
    int n = 0;
    for (uint8_t c : controllers)
        if (c != kEmpty && std::find(packed, packed + n, c) == packed + n)
            packed[n++] = c;
    std::copy(std::begin(packed), std::end(packed), std::begin(controllers));
}

bool ContinuousDataFilter::Covers(uint8_t kind, uint8_t data1) const {
    if (!IsEnabled())
        return false;
    switch (kind & kStatusKindMask) {
    case kChannelPressure:
    case DriverStatus::kPitchBend:
    case kProgramChange:
        return IsTypeOn(kind);
    case DriverStatus::kController: {
        const bool controllers = (flags & kControllerBit) != 0;
        if (data1 == kBankSelect || data1 == kBankSelectFine)
            return (flags & kPatchBit) != 0 || (controllers && !AllControllers() && IsListed(data1));
        return controllers && (AllControllers() || IsListed(data1));
    }
    default:
        return false;
    }
}

void ContinuousDataFilter::Hear(const MIDIPACKET& event) {
    const uint8_t kind = event.status & kStatusKindMask;
    if (kind < DriverStatus::kController || kind > DriverStatus::kPitchBend)
        return;
    SetTypeOn(kind, true);
    if (kind != DriverStatus::kController || AllControllers() || IsListed(event.data[0]))
        return;
    // The slots fill from the front.
    const int used = CountControllers();
    if (used < kSlots)
        SetController(used, event.data[0]);
    else
        SetAllControllers(true);
}

void ContinuousDataFilter::EndHearing() {
    if (!AllControllers() && CountControllers() == 0)
        SetAllControllers(true);
}

ContinuousDataFilter& GetContinuousDataFilter() {
    static ContinuousDataFilter filter;
    return filter;
}

int16_t ValidHandSpan(int32_t span) {
    const int64_t width = span < 0 ? -int64_t{span} : span;
    return width < kShortestHandSpan || width > kWidestHandSpan ? SplitOptions{}.maxHandSpan
                                                                : static_cast<int16_t>(width);
}

KeyflowOptions& GetKeyflowOptions() {
    static KeyflowOptions options;
    return options;
}

uint8_t GetTimingWindowShown() {
    return GetKeyflowOptions().ShowRecordingWindow ? 1 : 0;
}

void SetTimingWindowShown(uint8_t shown) {
    GetKeyflowOptions().ShowRecordingWindow = shown != 0;
}

namespace {
void (*staffModeListener)(int32_t, int32_t) = nullptr;
} // namespace

void SetKeyflowStaffModeListener(void (*listener)(int32_t newMode, int32_t oldMode)) {
    staffModeListener = listener;
}

void SetKeyflowStaffMode(int32_t mode) {
    const int32_t old = GetKeyflowOptions().staffMode;
    GetKeyflowOptions().staffMode = mode;
    if (staffModeListener && (old == KeyflowStaffMode::kPerChannel) != (mode == KeyflowStaffMode::kPerChannel))
        staffModeListener(mode, old);
}

bool NextEntrySharesChannel(const std::vector<INPUTMAP_INFO>& map, int i, int16_t channel) {
    return i >= 0 && static_cast<size_t>(i) + 1 < map.size() && map[static_cast<size_t>(i) + 1].channel == channel;
}

bool SortInputMap(std::vector<INPUTMAP_INFO>& map) {
    const auto byChannel = [](const INPUTMAP_INFO& a, const INPUTMAP_INFO& b) { return a.channel < b.channel; };
    if (std::is_sorted(map.begin(), map.end(), byChannel))
        return false;
    std::sort(map.begin(), map.end(), byChannel);
    return true;
}

int GetKeyflowBeatSource(const KeyflowOptions& options) {
    if (!options.BeatFromClick)
        return BeatSourceKind::kTap;
    if (options.BeatSyncMode == 1)
        return BeatSourceKind::kExternalSync;
    if (options.BeatSyncMode == 2)
        return BeatSourceKind::kTempoRecording;
    return BeatSourceKind::kClick;
}

void SetKeyflowBeatSource(KeyflowOptions& options, int kind, bool play) {
    switch (kind) {
    case BeatSourceKind::kTap:
        options.BeatFromClick = false;
        options.PlayWhileRecording = false;
        options.BeatSyncMode = 0;
        break;
    case BeatSourceKind::kExternalSync:
        options.BeatFromClick = true;
        options.PlayWhileRecording = false;
        options.BeatSyncMode = 1;
        break;
    case BeatSourceKind::kTempoRecording:
        options.BeatFromClick = true;
        options.PlayWhileRecording = true;
        options.BeatSyncMode = 2;
        break;
    default:
        options.BeatFromClick = true;
        options.PlayWhileRecording = play;
        options.BeatSyncMode = 0;
        break;
    }
}

bool MatchEventPattern(const TapEventPattern& pattern, const MIDIPACKET& event, bool exact) {
    const uint8_t data1 = event.data[0], data2 = event.data[1];
    if (!exact)
        return event.status == pattern.status &&
               (!(IsController(pattern.status) || IsProgramChange(pattern.status)) || data1 == pattern.data1);
    if (event.status != pattern.status || data1 != pattern.data1)
        return false;
    if (IsProgramChange(pattern.status))
        return true;
    if (pattern.onFlag == 0)
        return data2 == 0;
    if (data2 == 0)
        return false;
    // A pedal counts as pressed only when fully down.
    return !(IsController(pattern.status) && pattern.data1 == kSustainPedal) || data2 == kPedalDown;
}

int FindTempoTrigger(const KeyflowOptions& options, const MIDIPACKET& event, bool exact) {
    if (!options.triggersOn)
        return -1;
    for (int i = 0; i < kTempoTriggers; ++i) {
        const TempoTrigger& trigger = options.triggers[static_cast<size_t>(i)];
        if (trigger.event.status != 0 && MatchEventPattern(trigger.event, event, exact))
            return i;
    }
    return -1;
}

bool IsNoteOffEvent(const MIDIPACKET& event) {
    const uint8_t kind = event.status & kStatusKindMask;
    return kind == DriverStatus::kNoteOff || (kind == DriverStatus::kNoteOn && event.data[1] == 0);
}

bool KeyflowTake::AllocTakeBuffers() {
    FreeTakeBuffers();
    // The beat map and grid are the take's until it ends.
    if (GetQuantiseOptions().fqMode != 0)
        InitQuantiseMaps();
    ClearNoteList(notes_);
    ClearNoteList(split_);
    beats_.fill(BeatRecord{0, 0, 0});
    beats_[0] = BeatRecord{kNoTime, kNoTime, 0};
    beatWrite_ = beatRead_ = 0;
    SoundingNoteTable.fill(-1);
    SoundingCount.fill(0);
    ChannelFilter.fill(0);
    events_.fill(MIDIPACKET{});
    eventWrite_ = eventRead_ = 0;
    events_[0].time = kNoTime;
    return true;
}

KeyflowTake::~KeyflowTake() {
    if (carrying_)
        SetHeldNoteCarrier(nullptr);
}

void KeyflowTake::FreeTakeBuffers() {
    if (carrying_) {
        SetHeldNoteCarrier(nullptr);
        carrying_ = false;
    }
    ResetQuantiseMaps();
    notes_.SetSize(0);
    split_.SetSize(0);
}

void KeyflowTake::BuildChannelFilter() {
    // Channel n of the setting is virtual channel n - 1; 0 takes every channel. With one staff per input channel,
    // the channels of the input map.
    ChannelFilter.fill(0);
    if (options_.staffMode == KeyflowStaffMode::kPerChannel) {
        for (const INPUTMAP_INFO& entry : inputMap_)
            ChannelFilter[entry.channel >= 0 && entry.channel < kTakeChannels ? entry.channel : 0] = 1;
        return;
    }
    if (options_.KeyflowInputChannel == 0) {
        ChannelFilter.fill(1);
        return;
    }
    const int n = options_.KeyflowInputChannel - 1;
    ChannelFilter[n >= 0 && n < kTakeChannels ? n : 0] = 1;
}

void KeyflowTake::Begin(const KeyflowOptions& options, int source, int16_t staff, int16_t secondStaff, int16_t measure,
                        Score score, int16_t countInMeasures, std::vector<INPUTMAP_INFO> inputMap) {
    options_ = options;
    inputMap_.clear();
    if (options.staffMode == KeyflowStaffMode::kPerChannel) {
        inputMap_ = std::move(inputMap);
        SortInputMap(inputMap_);
    }
    score_ = std::move(score);
    source_ = source;
    playAlong_ = source == BeatSourceKind::kClick && options.PlayWhileRecording;
    recordsTempo_ = source == BeatSourceKind::kTempoRecording;
    lastBeatLength_ = 0;
    passes_.clear();
    PlayMeasure = measure;
    PlayCount = 1;
    staff_ = staff;
    secondStaff_ = IsTwoStaffMode(options.staffMode) ? secondStaff : 0;
    if (secondStaff_ > 0 && options.staffMode == KeyflowStaffMode::kSplitByHands) {
        SplitOptions& hands = GetSplitOptions();
        // The settings file may hold anything: keys off the keyboard start from the default hands.
        const SplitOptions defaults;
        const auto key = [](int16_t k, int16_t otherwise) { return k >= 0 && k < kTakeKeys ? k : otherwise; };
        hands.upperHandPosition = key(options.hands.upperHandPosition, defaults.upperHandPosition);
        hands.lowerHandPosition = key(options.hands.lowerHandPosition, defaults.lowerHandPosition);
        hands.maxHandSpan = ValidHandSpan(options.hands.maxHandSpan);
        ClearHands();
    }
    firstMeasure_ = currentMeasure_ = measure;
    AllocTakeBuffers();
    // The notation tells the take of the held notes it cuts until the take ends.
    SetHeldNoteCarrier(this);
    carrying_ = true;
    BuildChannelFilter();
    continuousData_.clear();
    tempos_.clear();
    NoteCount = 0;
    heldCount_ = carriedCount_ = toInsertCount_ = 0;
    PendingTrigger = false;

    beatStarted_ = false;
    TakeOrigin = 0;
    NextBeatTime = nextClickTime_ = 0;
    LastTapTime = LastTapPosition = 0;
    SlopeTicks = SlopeMDUR = 0;
    if (options_.TapBeatDuration < 1)
        options_.TapBeatDuration = QUARTER;
    if (options_.TapSubdivision < 1)
        options_.TapSubdivision = options_.TapBeatDuration;
    if (!options_.TriggerSet)
        options_.workingSubdivision = static_cast<int16_t>(options_.TapSubdivision);
    const int32_t tempo = std::max<int32_t>(1, options_.KeyflowTempo);
    // On another device's MIDI clock and on the tap clock the driver counts in EDU: a beat is its duration.
    BeatInterval = source == BeatSourceKind::kExternalSync || recordsTempo_
                       ? int32_t{options_.TapBeatDuration}
                       : kDriverClockResolution * kTicksPerMinute / tempo;
    HalfSubdivisionTicks = BeatInterval * options_.TapSubdivision / options_.TapBeatDuration / 2;

    MeasureDuration = score_.measureDuration ? score_.measureDuration(measure) : WHOLE;
    // A count-off of the click source: the first recorded measure starts after it on the beat grid, and what is
    // played during it is dropped but for the last half subdivision.
    const int32_t countIn = source == BeatSourceKind::kClick ? std::max<int16_t>(countInMeasures, 0) : 0;
    MeasureStart = countIn * MeasureDuration;
    MeasureEnd = MeasureStart + MeasureDuration;
    CountInMeasures = static_cast<int16_t>(countIn);
    CountInPasses = static_cast<int16_t>(countIn > 0 ? countIn : -1);
    // The count-off beats: the measure's beats of the tapped beat's value in every count-off measure.
    CountInBeatsLeft = static_cast<int16_t>(MeasureDuration / std::max<int32_t>(1, options_.TapBeatDuration) * countIn);
    BeatsSeen = 0;
    countOffTicks_ = CountInBeatsLeft * BeatInterval;
    // Played along, the count-off is measured on the playback's beats (ProcessNextTakeEvent).
    if (playAlong_)
        countOffTicks_ = 0;
}

void KeyflowTake::OnPlaybackBeat(int32_t time, int32_t length) {
    if (!playAlong_)
        return;
    const bool first = BeatsSeen == 0;
    if (first)
        StartBeat(time);
    // Each playback beat has the length of its time signature's beat.
    AddTapBeats(time - TakeOrigin, first, lastBeatLength_);
    lastBeatLength_ = length > 0 ? length : options_.TapBeatDuration;
    ++BeatsSeen;
    if (CountInBeatsLeft >= 0)
        --CountInBeatsLeft;
    // The count-off measures still to pass; -1 once the count-off is over.
    const int32_t perMeasure = std::max<int32_t>(1, MeasureDuration / std::max<int32_t>(1, options_.TapBeatDuration));
    CountInPasses = static_cast<int16_t>(CountInBeatsLeft > 0 ? (CountInBeatsLeft + perMeasure - 1) / perMeasure : -1);
}

void KeyflowTake::StartBeat(int32_t time) {
    beatStarted_ = true;
    TakeOrigin = time;
}

bool KeyflowTake::Receive(const MIDIPACKET& packet) {
    const int32_t t = packet.time;
    // Played along, the first playback beat starts the take; what comes before it is not recorded.
    if (playAlong_ && !beatStarted_)
        return false;
    // On another device's clock only its MIDI Start or Continue starts the beat: what is played before it, while
    // that clock stands, is not recorded (nor taken for the start).
    if (source_ == BeatSourceKind::kExternalSync) {
        const bool start = packet.status == DriverStatus::kStart || packet.status == DriverStatus::kContinue;
        if (start && !beatStarted_) {
            StartBeat(t);
            ScheduleBeats(t);
        }
        if (start || !beatStarted_)
            return false;
    }
    // On the tap clock the first event starts the beat, the clock's 0 the take's origin: the driver's mark of the
    // first tap is used up, anything else is taken as played.
    if (recordsTempo_ && !beatStarted_) {
        StartBeat(0);
        ScheduleBeats(t);
        if (packet.status == DriverStatus::kMeta && packet.data[0] == DriverStatus::kMetaMovie)
            return false;
    }
    const bool clockSource = options_.BeatFromClick || options_.PlayWhileRecording;
    if (clockSource && !beatStarted_) {
        const bool any = options_.StartEventKind == 2 || options_.StartEventKind == 3;
        if (any || MatchEventPattern(options_.startPattern, packet, true)) {
            StartBeat(t);
            ScheduleBeats(t);
        }
        return false;
    }
    // A tempo-change trigger takes effect at the next tap.
    if (source_ == BeatSourceKind::kTap) {
        const int trigger = FindTempoTrigger(options_, packet, true);
        if (trigger >= 0) {
            pending_ = options_.triggers[static_cast<size_t>(trigger)];
            PendingTrigger = pending_.beatDuration > 0 && pending_.subdivision > 0;
            if (PendingTrigger)
                options_.TapSubdivision = pending_.subdivision;
            return true;
        }
    }
    if (source_ == BeatSourceKind::kTap && MatchEventPattern(options_.tapPattern, packet, true)) {
        if (!beatStarted_)
            StartBeat(t);
        AddTapBeats(t - TakeOrigin, t == TakeOrigin);
        if (PendingTrigger) {
            options_.workingSubdivision = pending_.subdivision;
            options_.TapBeatDuration = pending_.beatDuration;
            options_.TriggerSet = 1;
            PendingTrigger = false;
        }
        return true;
    }
    const bool noteEvent = IsNoteOnEvent(packet) || IsNoteOffEvent(packet);
    // A tapped tempo is kept whatever the channel.
    const bool tempo = recordsTempo_ && IsTapTempo(packet);
    if (!tempo) {
        // What the input filter leaves out is not recorded (the events that start the take and tap it still serve).
        if (GetMidiInputFilter().Drops(packet))
            return false;
        if (!noteEvent && !AcceptsContinuousData(packet))
            return false;
        if (!beatStarted_ || !ChannelFilter[ChannelOf(packet)])
            return false;
        // Notes before the first recorded beat count only within half a subdivision of it.
        if (t - TakeOrigin < countOffTicks_ - HalfSubdivisionTicks)
            return false;
    }
    MIDIPACKET& slot = events_[eventWrite_];
    slot = packet;
    slot.time = t - TakeOrigin;
    eventWrite_ = Next(eventWrite_);
    events_[eventWrite_].time = kNoTime;
    // A full ring loses its oldest waiting event.
    if (eventWrite_ == eventRead_)
        eventRead_ = Next(eventRead_);
    return true;
}

bool KeyflowTake::AcceptsContinuousData(const MIDIPACKET& packet) const {
    const ContinuousDataFilter& filter = GetContinuousDataFilter();
    if (!filter.IsEnabled())
        return false;
    // The taps are the beat, never recorded.
    if (source_ == BeatSourceKind::kTap) {
        const TapEventPattern& tap = options_.tapPattern;
        const bool keyed = IsController(tap.status) || IsProgramChange(tap.status);
        if (packet.status == tap.status && (!keyed || packet.data[0] == tap.data1))
            return false;
        if (FindTempoTrigger(options_, packet, false) >= 0)
            return false;
    }
    return filter.Covers(packet.status, packet.data[0]);
}

void KeyflowTake::ScheduleBeats(int32_t now) {
    if (!beatStarted_ || source_ == BeatSourceKind::kTap || playAlong_)
        return;
    // Beats a second ahead of the clock: an event waits only for the beat after it. Another device's clock cannot
    // be foreseen: its beats come as it reaches them.
    const int32_t ahead = source_ == BeatSourceKind::kExternalSync || recordsTempo_ ? 0 : kDriverClockResolution;
    while (NextBeatTime <= now - TakeOrigin + ahead) {
        if (!AddTapBeats(NextBeatTime, NextBeatTime == 0))
            break;
        NextBeatTime += BeatInterval;
    }
    // A click that found the queue full goes out on a later pass.
    while (score_.sendClick && nextClickTime_ < NextBeatTime) {
        if (!score_.sendClick(nextClickTime_ + TakeOrigin, nextClickTime_ + BeatInterval + TakeOrigin))
            break;
        nextClickTime_ += BeatInterval;
    }
}

bool KeyflowTake::AddTapBeats(int32_t time, bool first, int32_t d) {
    if (d <= 0)
        d = options_.TapBeatDuration;
    const int32_t e = std::max<int32_t>(1, d / std::max<int32_t>(1, options_.workingSubdivision));
    const int start = beatWrite_;
    if (first) {
        if (Next(start) == beatRead_)
            return false;
        beats_[start] = {time, 0, 1};
        LastTapPosition = 0;
        beatWrite_ = Next(start);
    } else {
        const int32_t f = (time - LastTapTime) / e;
        int at = start;
        beats_[at] = {time - f * (e - 1) - f / 2, LastTapPosition + d - (d / e) * (e - 1), 0};
        for (int32_t k = 1; k < e; ++k) {
            const int previous = at;
            at = Next(at);
            if (at == beatRead_) {
                beats_[start] = {kNoTime, kNoTime, 0};
                return false;
            }
            beats_[at] = {beats_[previous].Time + f, beats_[previous].Position + d / e,
                          static_cast<uint8_t>(k == e - 1 ? 1 : 0)};
        }
        if (e == 1)
            beats_[at].TapFlag = 1;
        beatWrite_ = Next(at);
        if (beatWrite_ == beatRead_) {
            beats_[start] = {kNoTime, kNoTime, 0};
            beatWrite_ = start;
            return false;
        }
        LastTapPosition += d;
    }
    beats_[beatWrite_] = {kNoTime, kNoTime, 0};
    LastTapTime = time;
    return true;
}

int KeyflowTake::WaitingEvents() const {
    return (eventWrite_ - eventRead_ + kTakeRingSize) % kTakeRingSize;
}

int KeyflowTake::WaitingBeats() const {
    return (beatWrite_ - beatRead_ + kTakeRingSize) % kTakeRingSize;
}

bool KeyflowTake::ProcessNextTakeEvent(bool extrapolate) {
    if (SlopeTicks == 0 || SlopeMDUR == 0)
        extrapolate = false;
    if (IsTerminator(beatRead_))
        return false;
    const MIDIPACKET& event = events_[eventRead_];
    int q = beatRead_;
    while (beats_[q].Time <= event.time) {
        MarkTap(beats_[beatRead_]);
        if (q != beatRead_)
            beatRead_ = q;
        q = Next(q);
        if (!IsTerminator(q)) {
            SlopeTicks = beats_[q].Time - beats_[beatRead_].Time;
            SlopeMDUR = beats_[q].Position - beats_[beatRead_].Position;
        } else if (extrapolate && Next(q) != beatRead_) {
            beats_[q] = {beats_[beatRead_].Time + SlopeTicks, beats_[beatRead_].Position + SlopeMDUR, 1};
            beatWrite_ = Next(q);
            beats_[beatWrite_] = {kNoTime, kNoTime, 0};
        } else {
            break;
        }
    }
    if (IsTerminator(q))
        return false;
    const BeatRecord s = beats_[beatRead_];
    const bool noteOff = IsNoteOffEvent(event);
    if (!noteOff)
        while (s.Position >= MeasureEnd)
            CommitTakeMeasure(false);

    const int32_t dT = beats_[q].Time - s.Time, dP = beats_[q].Position - s.Position;
    const int32_t g = dT == 0 ? 0 : static_cast<int32_t>(int64_t(dP) * (event.time - s.Time) / dT) - dP / 2;
    const int32_t position = s.Position - MeasureStart + g;
    // Played along, what comes during the count-off is dropped but for the last half subdivision before the first
    // recorded beat.
    if (playAlong_ && currentMeasure_ == firstMeasure_ && position < -(options_.workingSubdivision / 2)) {
        eventRead_ = Next(eventRead_);
        return true;
    }
    const int channel = ChannelOf(event);
    const int key = event.data[0] & 0x7F;
    int16_t& entry = SoundingNoteTable[channel * kTakeKeys + key];
    if (recordsTempo_ && IsTapTempo(event)) {
        // The tempo of the beat that began at the tap before, where that beat lies.
        MIDIPACKET datum = event;
        datum.time = std::max(event.time - MeasureStart, 0);
        tempos_.push_back(datum);
    } else if (!noteOff && !IsNoteOnEvent(event)) {
        MIDIPACKET datum = event;
        datum.time = std::max(position, 0);
        continuousData_.push_back(datum);
    } else if (!noteOff) {
        if (NoteCount < kTakeNoteSlots - 1) {
            entry = static_cast<int16_t>(NoteCount);
            ++SoundingCount[channel];
            SCRBRECORD& r = notes_[NoteCount];
            r.Clear();
            r.attack = std::max(position, 0);
            r.performedAttack = position;
            r.key = static_cast<uint8_t>(key);
            r.notationKey = static_cast<int16_t>(key);
            r.flags = ScrbFlag::kInUse;
            r.channel = static_cast<uint8_t>(channel);
            r.velocity = event.data[1];
            ++NoteCount;
            SetEndMarker();
        }
    } else if (noteOff && entry >= 0) {
        int32_t b = s.Position - MeasureStart;
        if (b > MeasureDuration) {
            CarryNoteOver(b, entry, MeasureDuration);
            b = MeasureDuration;
        }
        const int32_t r = b + g;
        SCRBRECORD& note = notes_[entry];
        note.release = std::max(r > MeasureDuration ? b : r, 0);
        note.performedRelease = r;
        entry = -1;
        --SoundingCount[channel];
    }
    eventRead_ = Next(eventRead_);
    return true;
}

// A tap passed after the last note of the measure is kept as a marker at its place (the split hands both staves
// their markers; they go again before the notes are quantised).
void KeyflowTake::MarkTap(const BeatRecord& beat) {
    if (!beat.TapFlag || NoteCount <= 0 || NoteCount >= kTakeNoteSlots - 1)
        return;
    const int32_t at = beat.Position - MeasureStart;
    const SCRBRECORD& last = notes_[NoteCount - 1];
    if (at > MeasureDuration || last.IsMarker() || last.attack >= at)
        return;
    notes_[NoteCount].SetMarker(at);
    ++NoteCount;
    SetEndMarker();
}

void DropMarkers(ScrbList& notes) {
    for (int i = notes.EndIndex() - 1; i >= 0; --i)
        if (notes[i].IsMarker())
            notes.RemoveRecord(i);
}

void KeyflowTake::SetEndMarker() {
    SCRBRECORD& end = notes_[NoteCount];
    end.Clear();
    end.attack = end.release = kNoTime;
}

void KeyflowTake::CarryNoteOver(int32_t position, int note, int32_t duration) {
    if (!options_.TieOverBarlines || carriedCount_ >= kTakeCarryLimit)
        return;
    SCRBRECORD& carried = carried_[carriedCount_++];
    carried = notes_[note];
    carried.release = position - duration;
    carried.flags = (carried.flags | ScrbFlag::kTiedFromPrevious) & ~ScrbFlag::kTiedToNext;
    notes_[note].flags |= ScrbFlag::kTiedToNext;
}

void KeyflowTake::FillBeatList(int32_t duration) const {
    if (GetQuantiseOptions().fqMode == 0)
        return;
    FQ_BEATS* map = BeatMap();
    const int32_t d = options_.TapBeatDuration;
    int n = 0;
    map[n++] = {0, d, 0, 0, 0};
    while (map[n - 1].start < duration && n < kMostTakeBeats) {
        map[n] = {map[n - 1].start + d, d, 0, 0, 0};
        ++n;
    }
    if (map[n - 1].start > duration) {
        map[n - 1].start = duration;
        if (n > 1)
            map[n - 2].length = duration - map[n - 2].start;
    } else if (map[n - 1].start < duration) {
        // More beats than the map holds: it closes at the measure's end.
        map[n++] = {duration, 0, 0, 0, 0};
    }
    map[n - 1].length = kNoTime;
    map[n] = {kNoTime, kNoTime, 0, 0, 0};
}

// Each staff and layer of the input map gets the notes of its channel: the other channels' notes wait in the split
// list (and, when the next entry records the same channel, a copy of this channel's notes) and come back after it.
void KeyflowTake::WriteInputMapMeasures() {
    if (!score_.writeMeasure)
        return;
    for (size_t i = 0; i < inputMap_.size(); ++i) {
        const INPUTMAP_INFO& entry = inputMap_[i];
        ClearNoteList(split_);
        SplitScrbList(SplitMethod::kByChannel, entry.channel, notes_, split_, 0,
                      NextEntrySharesChannel(inputMap_, static_cast<int>(i), entry.channel));
        DropMarkers(notes_);
        if (notes_.EndIndex() > 0) {
            FillBeatList(MeasureDuration);
            score_.writeMeasure(entry.staff, entry.layer, currentMeasure_, notes_, MeasureDuration);
        }
        CopyScrbList(split_, notes_);
    }
    ClearNoteList(split_);
}

// The continuous data of the measure goes to the recorded staff, or with one staff per input channel to each staff
// the data of its channels (once a staff, whatever layers it records).
void KeyflowTake::WriteContinuousData() {
    if (GetContinuousDataFilter().IsEnabled() && score_.writeContinuousData && !continuousData_.empty()) {
        if (inputMap_.empty()) {
            score_.writeContinuousData(staff_, currentMeasure_, continuousData_);
        } else {
            std::vector<int16_t> done;
            for (const INPUTMAP_INFO& entry : inputMap_) {
                if (std::find(done.begin(), done.end(), entry.staff) != done.end())
                    continue;
                done.push_back(entry.staff);
                std::vector<MIDIPACKET> data;
                for (const MIDIPACKET& p : continuousData_)
                    if (std::any_of(inputMap_.begin(), inputMap_.end(), [&](const INPUTMAP_INFO& e) {
                            return e.staff == entry.staff && e.channel == ChannelOf(p);
                        }))
                        data.push_back(p);
                if (!data.empty())
                    score_.writeContinuousData(entry.staff, currentMeasure_, data);
            }
        }
    }
    continuousData_.clear();
}

namespace {

// Removes the first of the count notes of the key and channel, closing the gap: its index, or the count when none.
template <typename Notes> int RemoveFirstNote(Notes& notes, int& count, uint8_t key, uint8_t channel) {
    for (int i = 0; i < count; ++i) {
        if (notes[i].key != key || notes[i].channel != channel)
            continue;
        std::copy(notes.begin() + i + 1, notes.begin() + count, notes.begin() + i);
        --count;
        return i;
    }
    return count;
}

} // namespace

int KeyflowTake::ReleaseHeldNote(uint8_t key, uint8_t channel) {
    return RemoveFirstNote(held_, heldCount_, key, channel);
}

std::vector<KeyflowTake::LiveNote> KeyflowTake::LiveNotes() const {
    std::vector<LiveNote> live;
    for (int i = 0; i < NoteCount && i < notes_.GetSize(); ++i) {
        const SCRBRECORD& r = notes_[i];
        const int32_t attack = r.attack;
        if ((r.flags & ScrbFlag::kInUse) && attack != kNoTime)
            live.push_back({std::clamp<int32_t>(attack, 0, std::max<int32_t>(MeasureDuration, 0)), r.key, r.channel});
    }
    return live;
}

int KeyflowTake::RemoveHeldNote(uint8_t key, uint8_t channel) {
    const int carried = toInsertCount_;
    const int index = RemoveFirstNote(toInsert_, toInsertCount_, key, channel);
    return index < carried ? index : ReleaseHeldNote(key, channel);
}

void KeyflowTake::DropCutHeldNotes() {
    // A note held or let go after the bar line whose notation was cut before it (one voice: the next chord ends it)
    // no longer goes on into the next measure.
    const auto same = [](uint8_t key, uint8_t channel) {
        return [=](const auto& note) { return note.key == key && note.channel == channel; };
    };
    const auto tied = [&](const ScrbList& list, uint8_t key, uint8_t channel) {
        int count = 0;
        for (int i = 0; i < list.EndIndex(); ++i)
            count += same(key, channel)(list[i]) && (list[i].flags & ScrbFlag::kTiedToNext) != 0;
        return count;
    };
    const auto goOn = [&](uint8_t key, uint8_t channel) {
        return std::count_if(held_.begin(), held_.begin() + heldCount_, same(key, channel)) +
               std::count_if(toInsert_.begin(), toInsert_.begin() + toInsertCount_, same(key, channel));
    };
    const auto drop = [&](uint8_t key, uint8_t channel) {
        while (goOn(key, channel) > tied(notes_, key, channel) + tied(split_, key, channel))
            RemoveHeldNote(key, channel);
    };
    for (int i = heldCount_ - 1; i >= 0; --i)
        if (i < heldCount_)
            drop(held_[i].key, held_[i].channel);
    for (int i = toInsertCount_ - 1; i >= 0; --i)
        if (i < toInsertCount_)
            drop(toInsert_[i].key, toInsert_[i].channel);
}

void KeyflowTake::CommitTakeMeasure(bool partial) {
    std::copy_n(carried_.begin(), carriedCount_, toInsert_.begin());
    toInsertCount_ = carriedCount_;
    carriedCount_ = 0;
    WriteContinuousData();
    // Every measure the taps pass keeps only the tempo changes they gave it.
    if (recordsTempo_ && score_.writeTempos)
        score_.writeTempos(currentMeasure_, tempos_);
    tempos_.clear();

    if (NoteCount > 0) {
        // Notes still sounding end at the bar line, and go on tied in the next measure when asked.
        for (int c = 0; c < kTakeChannels; ++c) {
            for (int k = 0; SoundingCount[c] > 0 && k < kTakeKeys; ++k) {
                int16_t& entry = SoundingNoteTable[c * kTakeKeys + k];
                if (entry < 0)
                    continue;
                SCRBRECORD& note = notes_[entry];
                note.release = note.performedRelease = MeasureDuration;
                entry = -1;
                --SoundingCount[c];
                if (options_.TieOverBarlines && heldCount_ < kTakeCarryLimit) {
                    held_[heldCount_++] = {static_cast<uint8_t>(k), static_cast<uint8_t>(c)};
                    note.flags |= ScrbFlag::kTiedToNext;
                }
            }
        }
        notes_.SortByTime(0);
        if (!inputMap_.empty()) {
            WriteInputMapMeasures();
        } else {
            // The hand model keeps its hands' notes by time on the take's grid, measure after measure.
            if (secondStaff_ > 0 && options_.staffMode == KeyflowStaffMode::kSplitByHands)
                SplitScrbList(SplitMethod::kByHands, 0, notes_, split_, MeasureStart, false);
            else if (secondStaff_ > 0)
                SplitScrbList(SplitMethod::kAtKey, options_.SplitPoint, notes_, split_, 0, false);
            DropMarkers(notes_);
            DropMarkers(split_);
            FillBeatList(MeasureDuration);
            if (score_.writeMeasure && notes_.EndIndex() > 0)
                score_.writeMeasure(staff_, kTakeLayer, currentMeasure_, notes_, MeasureDuration);
            if (secondStaff_ > 0 && split_.EndIndex() > 0 && score_.writeMeasure) {
                FillBeatList(MeasureDuration);
                score_.writeMeasure(secondStaff_, kTakeLayer, currentMeasure_, split_, MeasureDuration);
            }
            DropCutHeldNotes();
        }
    }
    ClearNoteList(notes_);
    ClearNoteList(split_);
    NoteCount = 0;
    if (partial)
        return;

    // Played along or on the tap clock, the next measure is the one the playback plays next (repeats bring measures
    // back).
    if ((playAlong_ || recordsTempo_) && !passes_.empty()) {
        currentMeasure_ = passes_.front().measure;
        passes_.pop_front();
    } else {
        ++currentMeasure_;
    }
    MeasureDuration = score_.measureDuration ? score_.measureDuration(currentMeasure_) : MeasureDuration;
    if (MeasureDuration < 1)
        MeasureDuration = WHOLE;
    MeasureStart = MeasureEnd;
    MeasureEnd += MeasureDuration;
    if (score_.measureStarted)
        score_.measureStarted(currentMeasure_);

    // Held notes go on from the bar line, the last stored first.
    while (heldCount_ > 0 && NoteCount < kTakeNoteSlots - 1) {
        const HeldPair pair = held_[--heldCount_];
        SCRBRECORD& r = notes_[NoteCount];
        r.Clear();
        r.key = pair.key;
        r.notationKey = pair.key;
        r.channel = pair.channel;
        r.flags = ScrbFlag::kInUse | ScrbFlag::kTiedFromPrevious;
        SoundingNoteTable[pair.channel * kTakeKeys + pair.key] = static_cast<int16_t>(NoteCount);
        ++SoundingCount[pair.channel];
        ++NoteCount;
    }
    heldCount_ = 0;
    // Notes released after the bar line are carried on by what is left of them.
    while (toInsertCount_ > 0 && NoteCount < kTakeNoteSlots - 1) {
        const SCRBRECORD carried = toInsert_[--toInsertCount_];
        SCRBRECORD& r = notes_[NoteCount];
        r = carried;
        r.attack = r.performedAttack = 0;
        if (carried.release > MeasureDuration) {
            CarryNoteOver(carried.release, NoteCount, MeasureDuration);
            r.release = MeasureDuration;
        } else {
            r.release = carried.release;
        }
        r.performedRelease = r.release;
        ++NoteCount;
    }
    toInsertCount_ = 0;
    SetEndMarker();
}

void KeyflowTake::Process(bool final) {
    bool extrapolate = final;
    while (eventRead_ != eventWrite_) {
        if (ProcessNextTakeEvent(extrapolate))
            continue;
        if (!extrapolate)
            break;
        extrapolate = false;
    }
    if (!final)
        return;
    while (!IsTerminator(beatRead_) && beats_[beatRead_].Position >= MeasureEnd)
        CommitTakeMeasure(false);
    if (!IsTerminator(beatRead_))
        CommitTakeMeasure(true);
}

void QuantiseTakeMeasure(ScrbList& notes, int16_t measure, int32_t duration, const TimeSig& ts) {
    const QuantiseOptions& options = GetQuantiseOptions();
    if (options.fqMode == 0 || !BeatMapInUse() || BeatMap()[0].start == kNoTime) {
        // Without the take's beats the notes keep to the grid of the smallest note value.
        QuantiseEvents(notes, measure, duration, {ts.beats, ts.beatDuration});
        return;
    }
    RemoveLateStarts(notes, duration);
    RemoveGhostNotes(notes);
    QuantiseWithBeats(notes, duration);
    if (options.xpandMins == 1)
        DropShortNotes(notes);
    else if (options.xpandMins == 2)
        ExpandShortNotes(notes);
}

void WriteTakeMeasure(int16_t staff, int16_t measure, int layer, ScrbList& notes, int32_t duration) {
    StaffTimeSig ts;
    ts.SetForStaff(staff, measure);
    QuantiseTakeMeasure(notes, measure, duration, ts);
    if (notes.EndIndex() == 0)
        return;
    KeySigInfo key;
    key.LoadForMeasure(staff, measure);
    const int16_t clef = GetClefAtPoint(staff, measure);
    TGRAF frame;
    notes.Notate(clef, frame, true, duration, ts, key);
    DeleteLayerFrame(staff, measure, layer);
    notes.WriteFrame(frame, staff, measure, layer, clef);
}
