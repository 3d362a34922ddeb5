// Simple Entry's MIDI keyboard: the notes of a chord played on the MIDI input (note-ons within 100 ms of the first)
// become the notes of an entry, the black keys spelled by their neighbours in the chord or by the chromatic spelling
// table; on tablature and percussion staves the channel a key came on picks its string or note type. The entered
// notes sound on the channel of the staff's layer while the tool keeps its player.

#include "Tools/ToolTestHost.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/Graf/Drvr/Layout/Entries/EntryNoteFinders.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/NoteCode.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercMidiMaps.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/ToneCode.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StringAssignments.h"
#include "Mensor/MidiDriver/MidiDriver.h"
#include "Mensor/Play/MensorMidiPlayer.h"
#include "Mensor/Play/MidiPlayer.h"
#include "Mensor/Play/PlaySpec.h"
#include "Mensor/Play/PlaybackAbort.h"
#include "Mensor/Play/PlaybackRoute.h"
#include "Mensor/Play/PlaybackRun.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/ProgramFolders.h"
#include "Platform/Media/LoopbackMidi.h"
#include "Platform/Media/MmTimer.h"
#include "Scv/Midi/MidiEcho.h"
#include "Scv/SimpleEntry/SimpleEntry.h"
#include "Scv/SimpleEntry/SimpleEntryFeedback.h"
#include "Scv/SimpleEntry/SimpleEntryMenu.h"
#include "Scv/SimpleEntry/SimpleMidiInput.h"
#include "Scv/Tools/ToolProcedures.h"
#include "support/Mensor/ScoreBuilder.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <tuple>
#include <vector>

namespace simple_midi_input_test {

constexpr int kActivate = 13, kDeactivate = 12, kAppActivate = 0, kAppDeactivate = 1, kAfterMidiChange = 22,
              kBeforeMidiChange = 23, kKeyDown = 14;
// Key words: format in the high byte, signed accidental count in the low byte.
constexpr int16_t kCMajor = 0, kBFlatMajor = 0x00FE, kAMajor = 0x0003;

// A spelled note as a musician names it ("Db4"), read through the key it was spelled in.
std::string Named(const NoteRec& note, const KeySigInfo& key) {
    int alteration = 0;
    const int displacement = GetToneCodeStep(note, NotePitchContext(&key, true, 0), &alteration);
    const int absolute = key.GetTonalCentre() + displacement;
    const int octave = FloorDiv(absolute, 7);
    const int total = key.GetNoteTotalAlteration(note, NotePitchContext(&key, true, 0));
    std::string name(1, "CDEFGAB"[absolute - octave * 7]);
    for (int a = total; a > 0; --a)
        name += '#';
    for (int a = total; a < 0; ++a)
        name += 'b';
    return name + std::to_string(octave + 4);
}

std::string Names(const TENTRY& entry, const KeySigInfo& key) {
    std::string names;
    for (int n = 0; n < entry.NoteCount(); ++n)
        names += (n ? " " : "") + Named(entry.notes[n], key);
    return names;
}

class SimpleMidiInputTest : public ToolWindowTest {
protected:
    void SetUp() override {
        ToolWindowTest::SetUp();
        SetMmClock(&clock);
        SetMidiBackend(&midi);
        keyboard = midi.AddInput("Keyboard");
        ASSERT_TRUE(SetProgramFolderPath(kFolderData, 0, folder.Path().u16string().c_str()));
        folder.Write("SCVMIDI.INI", "[MMEDRVR]\nInName1=Keyboard\nInBase1=1\n");
        ASSERT_EQ(OpenMIDIDriver(true), DriverResult::kSuccess);
        ASSERT_GT(CreateDocumentSlot(), 0);
        ScoreBuilder b;
        b.Measures(2).Staff(1);
        b.Layer(1, 1, 0, {Rest(HALF), Rest(HALF)});
        b.Layer(1, 2, 0, {Rest(WHOLE)});
    }
    void TearDown() override {
        GetSimpleMidiInput().Stop();
        DestroyMidiPlayer();
        CloseMIDIDriver();
        SetMidiBackend(nullptr);
        SetMmClock(nullptr);
        ToolWindowTest::TearDown();
    }
    static void SetKey(int16_t keyWord) {
        MSPEC spec(1);
        spec.key = keyWord;
        ASSERT_TRUE(spec.Save());
    }
    // A note-on as the driver's input path gets it from a port, at the time (milliseconds before the driver's
    // clock started) and on the virtual channel.
    static void Struck(uint8_t key, int32_t before, int16_t channel = 0, uint8_t velocity = 90) {
        MIDIPACKET p{};
        p.status = DriverStatus::kNoteOn;
        p.dataBytes = 2;
        p.data[0] = key;
        p.data[1] = velocity;
        p.virtChannel = channel;
        p.time = static_cast<int32_t>(timeGetTime()) - before;
        ProcessMIDIInput(p, kInputFromMidi);
    }
    // The keys played on the loopback keyboard, each struck and let go.
    void Play(std::initializer_list<uint8_t> keys) {
        for (uint8_t k : keys)
            ASSERT_TRUE(midi.Feed(keyboard, {0x90, k, 100}));
        for (uint8_t k : keys)
            ASSERT_TRUE(midi.Feed(keyboard, {0x80, k, 0}));
        // The chord's window closes on the driver's clock.
        clock.Advance(200);
    }
    // The collected chord given to the first entry of the staff-measure (not saved); the entry.
    TENTRY Applied(int16_t measure, int32_t staffKind, bool expectNotes = true) {
        TGRAF frame = LoadedLayer(1, measure, 0);
        EXPECT_EQ(GetSimpleMidiInput().ApplyToEntry(frame, 0, 1, measure, 0, staffKind), expectNotes);
        return *frame.GetEntry(0);
    }
    static int16_t Queued(int16_t queue) {
        int16_t capacity = 0, count = 0;
        ScvReportMQ(queue, &capacity, &count);
        return count;
    }

    ManualMmClock clock{10'000'000};
    LoopbackMidi midi;
    size_t keyboard = 0;
    ScratchFolder folder;
};

TEST_F(SimpleMidiInputTest, AChordPlayedOnTheKeyboardBecomesTheNotesOfTheEntry) {
    SimpleMidiInput& input = GetSimpleMidiInput();
    ASSERT_TRUE(input.Start());
    EXPECT_TRUE(input.IsActive());
    EXPECT_FALSE(input.Poll(SimpleStaffKind::kStandard)) << "nothing played yet";
    Play({64, 60, 67});
    ASSERT_TRUE(input.Poll(SimpleStaffKind::kStandard));
    const TENTRY entry = Applied(1, SimpleStaffKind::kStandard);
    EXPECT_TRUE(entry.IsNote());
    EXPECT_FALSE(entry.ef & EntryFlag::FloatingRest);
    EXPECT_EQ(Names(entry, KeySigInfo(kCMajor)), "C4 E4 G4");
    EXPECT_FALSE(input.Poll(SimpleStaffKind::kStandard)) << "the note-offs start no chord";
    input.ClearChord();
    Applied(1, SimpleStaffKind::kStandard, false);
    input.Stop();
    EXPECT_FALSE(input.IsActive());
    EXPECT_FALSE(midi.Feed(keyboard, {0x90, 60, 100})) << "the stopped input closed the keyboard";
    Struck(60, 1000);
    EXPECT_FALSE(input.Poll(SimpleStaffKind::kStandard)) << "a stopped input reads nothing";
}

TEST_F(SimpleMidiInputTest, BlackKeysAreSpelledByTheirNeighboursInTheChordElseByTheTable) {
    const struct Case {
        int16_t key;
        std::vector<uint8_t> keys;
        const char* names;
    } cases[] = {
        {kCMajor, {60, 61}, "C4 Db4"}, // the lower neighbour is in the chord
        {kCMajor, {61, 62}, "C#4 D4"}, // the upper one
        {kCMajor, {61, 64, 66, 68}, "Db4 E4 F#4 Ab4"},
        {kBFlatMajor, {61, 66, 70}, "Db4 Gb4 Bb4"},
        {kAMajor, {63, 69, 70}, "D#4 A4 Bb4"},
    };
    SimpleMidiInput& input = GetSimpleMidiInput();
    ASSERT_TRUE(input.Start());
    for (const Case& c : cases) {
        SetKey(c.key);
        for (uint8_t k : c.keys)
            Struck(k, 1000);
        ASSERT_TRUE(input.Poll(SimpleStaffKind::kStandard));
        const TENTRY entry = Applied(1, SimpleStaffKind::kStandard);
        KeySigInfo key;
        key.LoadForMeasure(1, 1);
        EXPECT_EQ(Names(entry, key), c.names) << "key " << c.key;
        input.ClearChord();
    }
}

TEST_F(SimpleMidiInputTest, NoteOnsWithinAHundredMillisecondsMakeOneChord) {
    SimpleMidiInput& input = GetSimpleMidiInput();
    ASSERT_TRUE(input.Start());
    Struck(60, 1000);
    Struck(64, 1000 - 80);
    ASSERT_TRUE(input.Poll(SimpleStaffKind::kStandard));
    EXPECT_EQ(Names(Applied(1, SimpleStaffKind::kStandard), KeySigInfo(kCMajor)), "C4 E4");
    input.ClearChord();

    Struck(60, 1000);
    Struck(64, 1000 - 120);
    ASSERT_TRUE(input.Poll(SimpleStaffKind::kStandard));
    EXPECT_EQ(Names(Applied(1, SimpleStaffKind::kStandard), KeySigInfo(kCMajor)), "C4");
    input.ClearChord();
    ASSERT_TRUE(input.Poll(SimpleStaffKind::kStandard)) << "the late key starts the next chord";
    EXPECT_EQ(Names(Applied(1, SimpleStaffKind::kStandard), KeySigInfo(kCMajor)), "E4");
    input.ClearChord();

    Struck(60, 1000, 0, 0);
    EXPECT_FALSE(input.Poll(SimpleStaffKind::kStandard)) << "a note-on of velocity 0 starts no chord";
    EXPECT_EQ(Queued(kInputQueue), 0);
}

TEST_F(SimpleMidiInputTest, OfMoreThanTwelveKeysTheTwelveLowestBecomeNotes) {
    SimpleMidiInput& input = GetSimpleMidiInput();
    ASSERT_TRUE(input.Start());
    for (uint8_t k : {48, 50, 52, 53, 55, 57, 59, 60, 62, 64, 65, 67, 69, 71})
        Struck(k, 1000);
    ASSERT_TRUE(input.Poll(SimpleStaffKind::kStandard));
    const TENTRY entry = Applied(1, SimpleStaffKind::kStandard);
    EXPECT_EQ(entry.NoteCount(), kMaxEntryNotes);
    EXPECT_EQ(Names(entry, KeySigInfo(kCMajor)), "C3 D3 E3 F3 G3 A3 B3 C4 D4 E4 F4 G4");
}

TEST_F(SimpleMidiInputTest, OnTablatureTheChannelOfAKeyPicksItsString) {
    StaffSpec spec(1);
    spec.SetNotationStyle(4);
    ASSERT_TRUE(spec.Save(1));
    SetStringChannelsEnabled(true);
    SetStringChannel(2, 3);
    SetStringChannel(9, 5); // a string the six-string instrument lacks
    SimpleMidiInput& input = GetSimpleMidiInput();
    ASSERT_TRUE(input.Start());
    Struck(59, 1000, 3);
    Struck(64, 1000, 5);
    ASSERT_TRUE(input.Poll(SimpleStaffKind::kTablature));
    const TENTRY entry = Applied(1, SimpleStaffKind::kTablature);
    ASSERT_EQ(entry.NoteCount(), 2);
    ASSERT_NE(entry.entnum, 0);
    EXPECT_EQ(LoadNoteString(entry.entnum, entry.notes[0].GetNoteID()), 2) << "channel 3 is the second string's";
    EXPECT_EQ(LoadNoteString(entry.entnum, entry.notes[1].GetNoteID()), 0) << "no string of the staff uses 5";
    EXPECT_TRUE(entry.ef & EntryFlag::NoteDetails);
}

TEST_F(SimpleMidiInputTest, OnAPercussionStaffTheInputPortsMapGivesTheNoteType) {
    constexpr uint16_t kSnare = 4;
    StaffSpec spec(1);
    spec.flag |= StaffFlag::Percussion;
    ASSERT_TRUE(spec.Save(1));
    PercMidiMap kit;
    kit.AddNote(PercMidiNote{static_cast<int16_t>(kSnare), 38, u"Snare"});
    PercMidiMapTable().push_back(kit);
    SetInputPercMap(0, static_cast<int32_t>(PercMidiMapTable().size() - 1));
    SimpleMidiInput& input = GetSimpleMidiInput();
    ASSERT_TRUE(input.Start());
    Struck(38, 1000, 2);
    Struck(40, 1000, 2);
    ASSERT_TRUE(input.Poll(SimpleStaffKind::kPercussion));
    const TENTRY entry = Applied(1, SimpleStaffKind::kPercussion);
    ASSERT_EQ(entry.NoteCount(), 2);
    EXPECT_EQ(NoteCodeRec(entry.entnum, static_cast<int16_t>(entry.notes[0].GetNoteID())).noteType, kSnare);
    EXPECT_EQ(NoteCodeRec(entry.entnum, static_cast<int16_t>(entry.notes[1].GetNoteID())).noteType, 0)
        << "the map gives key 40 no note type";
    EXPECT_TRUE(entry.ef & EntryFlag::NoteDetails);
}

// Whatever the poll enters, it takes the chord from the input; where nothing may go in, the input is emptied.
TEST_F(SimpleMidiInputTest, TheTimerPollTakesTheChordOrEmptiesTheInput) {
    SimpleEntryState& state = GetSimpleEntryState();
    SimpleEntryOptions& options = GetSimpleEntryOptions();
    SimpleMidiInput& input = GetSimpleMidiInput();
    ASSERT_TRUE(input.Start());
    const struct Case {
        bool option, active, hidden;
    } flushed[] = {{false, true, false}, {true, false, false}, {true, true, true}};
    for (const Case& c : flushed) {
        options.midiInput = c.option;
        state.active = c.active;
        state.caretHidden = c.hidden;
        Struck(60, 1000);
        EXPECT_FALSE(PollSimpleEntryMidi());
        EXPECT_EQ(Queued(kInputQueue), 0) << c.option << c.active << c.hidden;
    }
    options.midiInput = true;
    state.active = true;
    state.caretHidden = false;
    Struck(60, 1000);
    Struck(64, 1000);
    PollSimpleEntryMidi();
    EXPECT_EQ(Queued(kInputQueue), 0);
    EXPECT_FALSE(state.caretHidden) << "the caret is shown again";
    Applied(1, SimpleStaffKind::kStandard, false);
}

// The player starts with the first note it plays; activation restarts only a player that is there, deactivation and
// a MIDI change end it (not while the tool is only delegated).
TEST_F(SimpleMidiInputTest, TheToolKeepsItsPlayerWhilePlayingEnteredNotesIsOn) {
    const struct Case {
        int message, mode;
        bool play, before, handled, player;
    } cases[] = {
        {kActivate, 0, true, false, true, false},        {kActivate, 0, true, true, true, true},
        {kDeactivate, 0, true, true, true, false},       {kAppActivate, 0, true, true, true, true},
        {kBeforeMidiChange, 0, true, true, true, false}, {kAfterMidiChange, 0, true, true, true, true},
        {kAppDeactivate, 2, true, true, true, true},     {kKeyDown, 0, true, true, false, true},
        {kAppDeactivate, 1, true, true, true, false},    {kActivate, 2, true, false, true, false},
    };
    for (const Case& c : cases) {
        GetSimpleEntryOptions().playEnteredNotes = c.play;
        if (c.before)
            GetMidiPlayer();
        else
            DestroyMidiPlayer();
        EXPECT_EQ(OnEntryToolPlayerMessage(c.message, c.mode), c.handled) << c.message << " mode " << c.mode;
        EXPECT_EQ(MensorMidiPlayerIsInitialized(), c.player) << c.message << " mode " << c.mode;
    }
}

TEST_F(SimpleMidiInputTest, EnteredNotesSoundOnTheChannelOfTheStaffsLayer) {
    PlaybackRoute route;
    route.channel = 5;
    ASSERT_TRUE(SaveRoute(3, route));
    ASSERT_TRUE(CreatePlaySpecWithRoute(1, false, 3));
    ASSERT_EQ(GetStaffEntryChannel(1, 1, 0), 5);
    ScoreBuilder().Layer(1, 1, 0, {Note(HALF, {0, 32, 64}), Rest(HALF)});
    const TGRAF frame = LoadedLayer(1, 1, 0);
    const TENTRY& chord = *frame.GetEntry(0);
    const TENTRY& rest = *frame.GetEntry(1);
    ASSERT_TRUE(OnEntryToolPlayerMessage(kActivate, 0));
    const int16_t before = Queued(PlayerQueue::kMain);
    EXPECT_TRUE(PlayEntryFeedback(chord, -1, 1, 1, nullptr, true));
    EXPECT_EQ(Queued(PlayerQueue::kMain), before + 6) << "three notes on and off";
    PlaySimpleEntryNotes(chord, 1, 1, 1);
    EXPECT_EQ(Queued(PlayerQueue::kMain), before + 8) << "the one note";
    EXPECT_FALSE(PlayEntryFeedback(rest, -1, 1, 1, nullptr, true)) << "a rest plays nothing";
    GetSimpleEntryOptions().playEnteredNotes = false;
    EXPECT_FALSE(PlayEntryFeedback(chord, -1, 1, 1, nullptr, true));
    EXPECT_EQ(Queued(PlayerQueue::kMain), before + 8);
}

// What the listener does while a play run holds the driver, seen from the run's abort check.
struct RunWatch {
    ManualMmClock* clock = nullptr;
    int checks = 0;
    bool switched = false, clockKept = false, queuesKept = false;
};
RunWatch runWatch;

bool DriverTimerRunning() {
    bool started = false, running = false;
    ScvMIDIStatus(&started, &running);
    return running;
}

// Midway through the run the listener stops and starts again, as when the program loses and regains the focus.
bool SwitchListenerMidRun() {
    runWatch.clock->Advance(10);
    if (++runWatch.checks == 20 && IsPlaybackRunActive()) {
        int16_t capacity = 0, before = 0, after = 0;
        ScvReportMQ(PlayerQueue::kMain, &capacity, &before);
        const int32_t time = ScvTimeMIDI(false);
        GetSimpleMidiInput().Stop();
        const bool keptAfterStop = DriverTimerRunning();
        GetSimpleMidiInput().Start();
        ScvReportMQ(PlayerQueue::kMain, &capacity, &after);
        runWatch.switched = true;
        runWatch.clockKept = keptAfterStop && DriverTimerRunning() && ScvTimeMIDI(false) >= time;
        runWatch.queuesKept = after == before;
    }
    return runWatch.checks > 5000;
}

// A play run holds the driver: the listener neither stops its clock nor empties its queues, and once the run has
// stopped the driver the listener's poll takes it back, so that chords go in again.
TEST_F(SimpleMidiInputTest, APlayRunKeepsTheDriverWhileTheListenerSwitchesAndTheListenerTakesItBackAfter) {
    ScoreBuilder().Layer(1, 1, 0, {Note(HALF, {0}), Note(HALF, {0x20})});
    SimpleMidiInput& input = GetSimpleMidiInput();
    ASSERT_TRUE(input.Start());
    runWatch = RunWatch{&clock};
    SetPlaybackAbortHook(SwitchListenerMidRun);
    RunRequest request;
    request.end = MusicPoint{2, 0};
    RunPlayback(MusicPoint{1, 0}, 1, request);
    SetPlaybackAbortHook(nullptr);
    ASSERT_TRUE(runWatch.switched) << "the run was checked while it played";
    EXPECT_TRUE(runWatch.clockKept);
    EXPECT_TRUE(runWatch.queuesKept);
    EXPECT_FALSE(DriverTimerRunning()) << "the run stopped the driver at its end";
    EXPECT_FALSE(input.Poll(SimpleStaffKind::kStandard));
    EXPECT_TRUE(DriverTimerRunning()) << "the poll took the driver back";
    Play({60, 64});
    EXPECT_TRUE(input.Poll(SimpleStaffKind::kStandard));
    EXPECT_EQ(Names(Applied(1, SimpleStaffKind::kStandard), KeySigInfo(kCMajor)), "C4 E4");
}

// While the MIDI keyboard option is on, what the keyboard plays is echoed on the channel of the caret's staff:
// routed when the option is switched on, when the layer changes and after a redraw at another zoom.
TEST_F(SimpleMidiInputTest, TheKeyboardsEchoPlaysOnTheChannelOfTheCaretsStaff) {
    constexpr int16_t kFirstChannel = 5, kSecondChannel = 7;
    ScoreBuilder().Staff(2).Layer(2, 1, 0, {Rest(WHOLE)});
    for (const auto& [staff, route, channel] : {std::tuple{1, 3, kFirstChannel}, std::tuple{2, 4, kSecondChannel}}) {
        PlaybackRoute record;
        record.channel = channel;
        ASSERT_TRUE(SaveRoute(route, record));
        ASSERT_TRUE(CreatePlaySpecWithRoute(static_cast<uint16_t>(staff), false, static_cast<int16_t>(route)));
    }
    SetMidiEchoMode(EchoMode::kFollowStaff);
    SetFollowEchoChannel(-1, 0);
    // The output channel of a note played on the first input channel.
    const auto echoed = [] {
        MIDIPACKET packet{};
        packet.status = DriverStatus::kNoteOn;
        packet.dataBytes = 2;
        packet.data[0] = 60;
        packet.data[1] = 90;
        QMCB_GetEchoPacket(&packet);
        return packet.virtChannel;
    };
    SimpleEntryState& state = GetSimpleEntryState();
    SimpleEntryOptions& options = GetSimpleEntryOptions();
    state.active = false;
    const struct Step {
        const char* what;
        bool option;
        int16_t caretStaff;
        std::function<void()> action;
        int16_t channel;
    } steps[] = {
        {"the option switched on", false, 2, [] { SimpleEntryMenuCommand(kCmdSimpleUseTheMIDIKeyboard); },
         kSecondChannel},
        {"the layer changed", true, 1, [] { SimpleEntryToolProc(ToolMessage::OnLayerChanged, 0); }, kFirstChannel},
        {"a redraw at another zoom", true, 2,
         [] {
             SimpleEntryToolProc(ToolMessage::OnZoomChanged, 0);
             SimpleEntryToolProc(ToolMessage::OnEndRedraw, 0);
         },
         kSecondChannel},
        {"a redraw at the same zoom", true, 1, [] { SimpleEntryToolProc(ToolMessage::OnEndRedraw, 0); },
         kSecondChannel},
        {"the layer changed without the option", false, 1, [] { SimpleEntryToolProc(ToolMessage::OnLayerChanged, 0); },
         kSecondChannel},
    };
    for (const Step& step : steps) {
        options.midiInput = step.option;
        state.caretStaff = step.caretStaff;
        state.caretMeasure = 1;
        step.action();
        EXPECT_EQ(echoed(), step.channel) << step.what;
    }
}

} // namespace simple_midi_input_test
