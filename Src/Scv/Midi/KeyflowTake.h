#pragma once
// One real-time transcription take: MIDI input read from the driver's input queue is placed on a beat grid (taps on
// the tap event, or beats generated at a fixed tempo), note-ons and note-offs become the performed notes of the
// measure being recorded, and each measure the grid passes is handed to its writer, which quantises it and saves it.
// Notes held over a bar line end there, or continue tied into the next measure; a split take sends the keys below
// the split point, or what the hand model gives the left hand, to a second staff.

#include "Mensor/MidiDriver/MidiPacket.h"
#include "Mensor/Play/Quantise.h"
#include "Mensor/Play/RealTimePositions.h"
#include "Mensor/Play/ScrbNotation.h"
#include "Mensor/Play/SplitStaves.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

// The MIDI event that starts a take, marks a tap or triggers a tempo change.
struct TapEventPattern {
    uint8_t status;
    uint8_t data1;
    uint8_t onFlag;
};

namespace KeyflowStaffMode {
inline constexpr int32_t kOneStaff = 0;
inline constexpr int32_t kSplit = 1;
// Two staves, the notes divided by the hand model (the split method of the same number).
inline constexpr int32_t kSplitByHands = SplitMethod::kByHands;
inline constexpr int32_t kPerChannel = 6;
} // namespace KeyflowStaffMode
inline bool IsTwoStaffMode(int32_t mode) {
    return mode == KeyflowStaffMode::kSplit || mode == KeyflowStaffMode::kSplitByHands;
}

namespace BeatSourceKind {
inline constexpr int kTap = 0;
inline constexpr int kClick = 1;
inline constexpr int kExternalSync = 2;
inline constexpr int kTempoRecording = 3;
} // namespace BeatSourceKind

// An event that, played during a tapped take, changes the beat (MDUR of one tap) and the subdivision of the beat
// grid from the next tap on. A trigger of status 0 is not set.
struct TempoTrigger {
    TapEventPattern event{0, 0, 0};
    int16_t beatDuration = 0;
    int16_t subdivision = 0;
};
inline constexpr int kTempoTriggers = 3;

// The transcription settings (the program options keep them from run to run).
struct KeyflowOptions {
    bool BeatFromClick = true;
    bool PlayWhileRecording = true;
    int32_t BeatSyncMode = 0;
    int32_t staffMode = KeyflowStaffMode::kOneStaff;
    int16_t SplitPoint = 60;
    // Where the hand model of a take split by hands starts, and the widest span of one hand.
    SplitOptions hands;
    int16_t KeyflowTempo = 96;
    int16_t UseKeyflowTempo = 0;
    int16_t TapBeatDuration = QUARTER;
    int32_t TapSubdivision = SIXTEENTH;
    int16_t workingSubdivision = 2;
    int16_t TriggerSet = 0;
    int32_t StartEventKind = 3;
    int16_t KeyflowInputChannel = 0;
    bool FollowTake = true;
    bool TieOverBarlines = false;
    bool ShowRecordingWindow = false;
    bool standby = false;
    TapEventPattern startPattern{DriverStatus::kController, 64, 127};
    TapEventPattern tapPattern{DriverStatus::kController, 64, 127};
    bool triggersOn = false;
    std::array<TempoTrigger, kTempoTriggers> triggers{};
};
KeyflowOptions& GetKeyflowOptions();
// The program option that shows a take's recording window; at 0 the window moves off screen (still taking the
// keys and the click that end the take) once it has the mouse.
uint8_t GetTimingWindowShown();
void SetTimingWindowShown(uint8_t shown);
// The hand span a take uses: the absolute value, the default span when that lies outside 5-23.
inline constexpr int kShortestHandSpan = 5, kWidestHandSpan = 23;
int16_t ValidHandSpan(int32_t span);
// Sets the staff mode; who shows the recording set-up of the staves hears of a change to or from one staff per
// input channel (the listener is told the new mode, then the old one).
void SetKeyflowStaffMode(int32_t mode);
void SetKeyflowStaffModeListener(void (*listener)(int32_t newMode, int32_t oldMode));

// One staff (or one layer of it) that a take with one staff per input channel records, and the input channel
// (virtual channel 0-127) it records.
struct INPUTMAP_INFO {
    int16_t staff;
    int32_t kind; // 0 a staff of notes, 1 an audio staff
    int16_t layer;
    int16_t channel;
};
// Orders the map by channel; true when it had to sort (entries of one channel need not keep their order).
bool SortInputMap(std::vector<INPUTMAP_INFO>& map);
// Whether entry i + 1 of the map exists and records the channel.
bool NextEntrySharesChannel(const std::vector<INPUTMAP_INFO>& map, int i, int16_t channel);

// Which non-note events a take records as continuous data: channel pressure, the pitch wheel, program changes (with
// their bank selects) and controllers, all of them or up to four listed ones (255 an empty slot).
struct ContinuousDataFilter {
    static constexpr uint16_t kEnableBit = 0x0001, kPressureBit = 0x0002, kPitchWheelBit = 0x0004, kPatchBit = 0x0008,
                              kControllerBit = 0x0010, kAllControllersBit = 0x0020;
    static constexpr uint8_t kEmpty = 255;
    static constexpr int kSlots = 4;
    int16_t flags = 0;
    uint8_t controllers[kSlots] = {kEmpty, kEmpty, kEmpty, kEmpty};

    bool IsEnabled() const { return (flags & kEnableBit) != 0; }
    void SetEnabled(bool on) { SetBit(kEnableBit, on); }
    // The kind by a status's high nibble: 0xB0 controllers, 0xC0 program changes, 0xD0 pressure, 0xE0 the wheel.
    bool IsTypeOn(uint8_t kind) const;
    void SetTypeOn(uint8_t kind, bool on);
    bool AllControllers() const { return (flags & kAllControllersBit) != 0; }
    void SetAllControllers(bool on) { SetBit(kAllControllersBit, on); }
    uint8_t GetController(int i) const { return i >= 0 && i < kSlots ? controllers[i] : kEmpty; }
    // Numbers from 128 on empty the slot.
    void SetController(int i, int n);
    bool IsListed(int n) const;
    int CountControllers() const;
    void Clear();
    // Each listed number once, in order, packed at the front.
    void CompactControllers();
    // Whether an event of the kind and first data byte is recorded (bank selects go with program changes, or as
    // listed controllers).
    bool Covers(uint8_t kind, uint8_t data1) const;
    // Listening to what the user plays: an event of a kind turns that kind on; a controller not yet listed takes
    // the next slot, and one more than the slots hold turns every controller on.
    void Hear(const MIDIPACKET& event);
    // The end of listening: controllers heard without a number listed are all of them.
    void EndHearing();

private:
    void SetBit(uint16_t bit, bool on) { flags = static_cast<int16_t>(on ? (flags | bit) : (flags & ~bit)); }
};
ContinuousDataFilter& GetContinuousDataFilter();

// The beat source the three settings make together (BeatSourceKind).
int GetKeyflowBeatSource(const KeyflowOptions& options);
void SetKeyflowBeatSource(KeyflowOptions& options, int kind, bool play);

// exact: status and data1 equal, the on flag telling key down (a pedal: exactly 127) from key up; otherwise the
// status, and data1 for controllers and program changes.
bool MatchEventPattern(const TapEventPattern& pattern, const MIDIPACKET& event, bool exact);
// The first tempo-change trigger the event matches (-1 none, and none while the triggers are off).
int FindTempoTrigger(const KeyflowOptions& options, const MIDIPACKET& event, bool exact);
// A note-off, or a note-on of velocity 0.
bool IsNoteOffEvent(const MIDIPACKET& event);

#pragma pack(push, 1)
struct BeatRecord {
    int32_t Time;     // the start of the beat's capture window (half a subdivision early)
    int32_t Position; // MDUR on the take's beat grid
    uint8_t TapFlag;
};
#pragma pack(pop)
static_assert(sizeof(BeatRecord) == 9, "a beat record is 9 bytes");

inline constexpr int kTakeRingSize = 512;
inline constexpr int kTakeNoteSlots = 128;
inline constexpr int kTakeCarryLimit = 16;
inline constexpr int kTakeChannels = 128;
inline constexpr int kTakeKeys = 128;
// The layer a take records, as its writer is told it outside the input map.
inline constexpr int kTakeLayer = -1;

class KeyflowTake : public HeldNoteCarrier {
public:
    KeyflowTake() = default;
    KeyflowTake(const KeyflowTake&) = delete;
    KeyflowTake& operator=(const KeyflowTake&) = delete;
    ~KeyflowTake() override;
    // What the take records into and how it follows the score.
    struct Score {
        // The duration (MDUR) of a measure; the take's writer appends the measure first when it is missing.
        std::function<int32_t(int16_t measure)> measureDuration;
        // The performed notes of one staff's measure (sorted, ended by the end marker) quantised and saved into the
        // layer (kTakeLayer: the layer the take records).
        std::function<void(int16_t staff, int layer, int16_t measure, ScrbList& notes, int32_t duration)> writeMeasure;
        // The measure the take has just moved to.
        std::function<void(int16_t measure)> measureStarted;
        // The continuous data played in a measure (positions in EDU from its start), written into the staff.
        std::function<void(int16_t staff, int16_t measure, const std::vector<MIDIPACKET>& data)> writeContinuousData;
        // The click of the beat at driver time t, up to the next beat's; false when it cannot go out now.
        std::function<bool(int32_t time, int32_t nextTime)> sendClick;
        // Tempo recording: the tempo changes of a measure give way to the tapped ones (the driver's tempo packets,
        // their times in EDU from the measure's start), none when no tap fell in it.
        std::function<void(int16_t measure, const std::vector<MIDIPACKET>& tempos)> writeTempos;
    };

    // A take that records from the measure into the staff (and the lower staff of a split take); the source is a
    // BeatSourceKind; a take of the click source counts off the measures asked for first. With one staff per input
    // channel the input map (sorted by channel) says which staves and layers record which channel.
    void Begin(const KeyflowOptions& options, int source, int16_t staff, int16_t secondStaff, int16_t measure,
               Score score, int16_t countInMeasures = 0, std::vector<INPUTMAP_INFO> inputMap = {});
    // The rings, the note table and the note lists emptied for a new take, and the beat map and grid taken into use
    // when the quantisation places notes on beats; Begin calls it.
    bool AllocTakeBuffers();
    // The end of a take: the beat map and grid are free again and the note lists empty.
    void FreeTakeBuffers();
    // The note of the key and channel (virtual channel) no longer goes on into the next measure: the index of the held
    // note given up, or the count of held notes when none has them.
    int ReleaseHeldNote(uint8_t key, uint8_t channel);
    // The notation cut the note short before the bar line: the first note of the key and channel among those carried
    // into the next measure is given up (its index), else the held note (ReleaseHeldNote's answer). The take is the
    // notation's carrier from Begin to FreeTakeBuffers.
    int RemoveHeldNote(uint8_t key, uint8_t channel) override;
    // One packet of the input queue (time in driver ticks); false when the packet is not used.
    bool Receive(const MIDIPACKET& packet);
    // Beats of the click source generated (and their clicks sent) up to a second past the driver time now.
    void ScheduleBeats(int32_t now);
    // A take of the click source that plays the score along takes its beats from the playback: a beat of the
    // given length (MDUR) at driver time t; the first one starts the take.
    bool PlaysAlong() const { return playAlong_; }
    // A take of tempo recording runs on the driver's tap clock (EDU): the playback moves with the taps, and each
    // tap's tempo becomes a tempo change of the score.
    bool RecordsTempo() const { return recordsTempo_; }
    void OnPlaybackBeat(int32_t time, int32_t length);
    // The measure the playback plays after the ones queued before, which the take records next.
    void QueuePass(const MeasPointAndPass& pass) {
        passes_.push_back(pass);
        PlayMeasure = pass.measure;
        PlayCount = pass.pass;
    }
    // The last measure the playback look-ahead queued and its pass (the take's first measure in its first pass
    // before any).
    int16_t LookaheadMeasure() const { return PlayMeasure; }
    int16_t LookaheadPass() const { return PlayCount; }
    // Places the waiting events; with final, the measures the beats passed are committed and the unfinished one
    // written up to the last beat.
    void Process(bool final);

    bool BeatStarted() const { return beatStarted_; }
    int16_t CurrentMeasure() const { return currentMeasure_; }
    int16_t FirstMeasure() const { return firstMeasure_; }
    int32_t BeatDuration() const { return options_.TapBeatDuration; }
    int32_t Subdivision() const { return options_.workingSubdivision; }
    // Whether a tempo-change trigger was applied: the beat and the working subdivision then stay as it left them.
    bool TriggerApplied() const { return options_.TriggerSet != 0; }
    // The notes played so far in the measure being recorded (those continued from the measure before at 0), as the
    // live display marks them: position (MDUR from the measure's start), key and virtual channel.
    struct LiveNote {
        int32_t position;
        uint8_t key;
        uint8_t channel;
    };
    std::vector<LiveNote> LiveNotes() const;
    int32_t CurrentMeasureDuration() const { return MeasureDuration; }
    // The ring entries waiting (the recording window's indicators).
    int WaitingEvents() const;
    int WaitingBeats() const;
    // The count-off of the take: its measures, the measures still to pass (-1 none or over), and its beats still to
    // come; the playback beats seen so far.
    int16_t CountInMeasuresOfTake() const { return CountInMeasures; }
    int16_t CountInPassesLeft() const { return CountInPasses; }
    int16_t CountInBeatsToCome() const { return CountInBeatsLeft; }
    int16_t PlaybackBeatsSeen() const { return BeatsSeen; }

private:
    // A beat of duration d (MDUR) since the one before; 0 the tap beat.
    bool AddTapBeats(int32_t time, bool first, int32_t d = 0);
    bool AcceptsContinuousData(const MIDIPACKET& packet) const;
    void BuildChannelFilter();
    bool ProcessNextTakeEvent(bool extrapolate);
    void CommitTakeMeasure(bool partial);
    void DropCutHeldNotes();
    void CarryNoteOver(int32_t position, int note, int32_t duration);
    void FillBeatList(int32_t duration) const;
    void WriteInputMapMeasures();
    void WriteContinuousData();
    void SetEndMarker();
    void MarkTap(const BeatRecord& beat);
    void StartBeat(int32_t time);
    bool IsTerminator(int i) const { return beats_[i].Time == kNoTime; }
    static int Next(int i) { return (i + 1) % kTakeRingSize; }

    KeyflowOptions options_;
    Score score_;
    int source_ = BeatSourceKind::kTap;
    bool playAlong_ = false;
    bool recordsTempo_ = false;
    int32_t lastBeatLength_ = 0;
    std::deque<MeasPointAndPass> passes_;
    int16_t staff_ = 0, secondStaff_ = 0;
    int16_t firstMeasure_ = 0, currentMeasure_ = 0;

    std::array<BeatRecord, kTakeRingSize> beats_{};
    int beatWrite_ = 0, beatRead_ = 0;
    std::array<MIDIPACKET, kTakeRingSize> events_{};
    int eventWrite_ = 0, eventRead_ = 0;

    std::array<int16_t, kTakeChannels * kTakeKeys> SoundingNoteTable{};
    std::array<int16_t, kTakeChannels> SoundingCount{};
    std::array<uint8_t, kTakeChannels> ChannelFilter{};
    ScrbList notes_, split_;
    std::vector<MIDIPACKET> continuousData_;
    std::vector<MIDIPACKET> tempos_;
    std::vector<INPUTMAP_INFO> inputMap_;
    int NoteCount = 0;
    bool carrying_ = false;

    struct HeldPair {
        uint8_t key, channel;
    };
    std::array<HeldPair, kTakeCarryLimit> held_{};
    int heldCount_ = 0;
    std::array<SCRBRECORD, kTakeCarryLimit> carried_{}, toInsert_{};
    int carriedCount_ = 0, toInsertCount_ = 0;

    bool PendingTrigger = false;
    TempoTrigger pending_{};
    bool beatStarted_ = false;
    int32_t TakeOrigin = 0;
    int32_t NextBeatTime = 0, BeatInterval = 0, nextClickTime_ = 0;
    int32_t LastTapTime = 0, LastTapPosition = 0;
    int32_t SlopeTicks = 0, SlopeMDUR = 0;
    int32_t MeasureStart = 0, MeasureEnd = 0, MeasureDuration = 0;
    int32_t HalfSubdivisionTicks = 0, countOffTicks_ = 0;
    int16_t CountInMeasures = 0, CountInPasses = -1;
    int16_t BeatsSeen = 0, CountInBeatsLeft = 0;
    int16_t PlayMeasure = 0, PlayCount = 1;
};

// Removes the tap markers (records of no length and no key) before the end marker.
void DropMarkers(ScrbList& notes);

struct TimeSig;
// The real-time order of the quantisation over one measure of a take (the beat map as the take filled it).
void QuantiseTakeMeasure(ScrbList& notes, int16_t measure, int32_t duration, const TimeSig& ts);
// The measure's notes quantised, notated in the staff's clef, key and time signature, and saved as the layer of the
// staff and measure in place of what it held.
void WriteTakeMeasure(int16_t staff, int16_t measure, int layer, ScrbList& notes, int32_t duration);
