// Live playback runs on the driver's manual clock: a score built with the score builder plays through the MIDI
// driver into a recording synthesizer slot, which logs each message with the driver time it went out at. The
// abort hook of the run moves the clock on, as the program's message pump lets time pass.
#include "Mensor/Play/PlaybackRun.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Options/LayerVisibility.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Expressions/MeasureExpressions.h"
#include "Mensor/Graf/Drvr/Layout/Measures/RepeatRecords.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/NoteCode.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercMidiMaps.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMapMode.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMaps.h"
#include "Mensor/Graf/Drvr/Layout/SmartShapes/SmartShapeRecords.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffStyle.h"
#include "Mensor/MidiDriver/MidiDriver.h"
#include "Mensor/MidiDriver/MidiPacket.h"
#include "Mensor/Play/ChannelPlaySpec.h"
#include "Mensor/Play/ClickSettings.h"
#include "Mensor/Play/MeasureEvents.h"
#include "Mensor/Play/MidiPlayer.h"
#include "Mensor/Play/PlaySpec.h"
#include "Mensor/Play/PlaybackAbort.h"
#include "Mensor/Play/PlaybackRoute.h"
#include "Mensor/Play/PlaybackSettings.h"
#include "Mensor/Play/PlaybackState.h"
#include "Mensor/Play/RepeatPlayOrder.h"
#include "Mensor/Play/StaffNotes.h"
#include "Mensor/Util/ProgramFolders.h"
#include "Platform/Media/MmTimer.h"
#include "support/Mensor/Graf/Drvr/Layout/LayoutScores.h"
#include "support/Mensor/Play/RecordingDriver.h"
#include "support/Mensor/Play/RecordingSynthSlot.h"
#include "support/Mensor/ScoreBuilder.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace playback_run {

ManualMmClock* runClock = nullptr;
int stopAfterChecks = -1;

// The program's pump lets ten milliseconds pass per check; a stop comes after the given number of checks.
bool AdvanceClock() {
    runClock->Advance(10);
    return stopAfterChecks >= 0 && --stopAfterChecks < 0;
}

class PlaybackRunTest : public ScoreTest, protected RecordingDriverHost {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(OpenRecordingDriver());
        runClock = &clock;
        stopAfterChecks = -1;
        SetPlaybackAbortHook(AdvanceClock);
    }
    void TearDown() override {
        SetPlaybackAbortHook(nullptr);
        CloseRecordingDriver();
        runClock = nullptr;
        ScoreTest::TearDown();
    }

    static std::string Log() { return recording_synth::Text(); }
    // The note-ons (velocity above 0) and note-offs the slot received, as "time key on|off": those off the click
    // channel, or those of the one channel given.
    static std::string Notes(int only = -1) {
        std::string text;
        std::istringstream lines(Log());
        for (std::string line; std::getline(lines, line);) {
            int time = 0, status = 0, channel = 0, key = 0, velocity = 0;
            if (std::sscanf(line.c_str(), "%d %x ch%d %d %d", &time, &status, &channel, &key, &velocity) == 5 &&
                status == DriverStatus::kNoteOn && (only >= 0 ? channel == only : channel != kBuiltInClickChannel))
                text += std::to_string(time) + " " + std::to_string(key) + (velocity ? " on\n" : " off\n");
        }
        return text;
    }
    // The clicks the slot received on the click channel, as "time key velocity" with velocity 0 for a note-off.
    static std::string Clicks() {
        std::string text;
        std::istringstream lines(Log());
        for (std::string line; std::getline(lines, line);) {
            int time = 0, status = 0, channel = 0, key = 0, velocity = 0;
            if (std::sscanf(line.c_str(), "%d %x ch%d %d %d", &time, &status, &channel, &key, &velocity) == 5 &&
                channel == kBuiltInClickChannel && (status == DriverStatus::kNoteOn || status == 0x80))
                text += std::to_string(time) + " " + std::to_string(key) + " " +
                        std::to_string(status == DriverStatus::kNoteOn ? velocity : 0) + "\n";
        }
        return text;
    }
    static bool Play(MusicPoint start = {1, 0}, RunRequest request = {}) { return RunPlayback(start, 1, request); }
};

constexpr int16_t kC4 = 0, kD4 = 0x10, kE4 = 0x20, kG4 = 0x40;

// Staff 1 of the measures, a whole C4 in each, on the default routes.
void WholeNotes(int16_t measures) {
    ScoreBuilder builder;
    builder.Measures(measures).Staff(1);
    for (int16_t m = 1; m <= measures; ++m)
        builder.Layer(1, m, 0, {Note(WHOLE, {kC4})});
    AssignDefaultRoutes(kFirstSpecialIUList);
}

} // namespace playback_run

using namespace playback_run;

TEST_F(PlaybackRunTest, NotesSoundAtTheirTimesOnTheStaffsRoute) {
    ScoreBuilder builder;
    builder.Measures(2).Staff(1);
    builder.Layer(1, 1, 0, {Note(QUARTER, {kC4}), Note(QUARTER, {kE4}), Note(HALF, {kC4, kG4})});
    builder.Layer(1, 2, 0, {Note(WHOLE, {kD4})});
    EXPECT_EQ(AssignDefaultRoutes(kFirstSpecialIUList), 1);
    EXPECT_EQ(GetPlaySpecCommonRoute(1, false), 0);
    EXPECT_EQ(LoadRoute(0).channel, 0);

    ASSERT_TRUE(Play());
    // 96 quarters a minute: 625 ms each; a note ends one MDUR early, so that the next one on its key is apart.
    EXPECT_EQ(Notes(), "0 60 on\n"
                       "624 60 off\n"
                       "625 64 on\n"
                       "1249 64 off\n"
                       "1250 60 on\n"
                       "1250 67 on\n"
                       "2499 60 off\n"
                       "2499 67 off\n"
                       "2500 62 on\n"
                       "4999 62 off\n");
    EXPECT_FALSE(IsPlaybackRunActive());
}

TEST_F(PlaybackRunTest, AStaffWithoutPlaySpecIsSilent) {
    ScoreBuilder builder;
    builder.Measures(1).Staff(1).Staff(2);
    builder.Layer(1, 1, 0, {Note(WHOLE, {kC4})});
    builder.Layer(2, 1, 0, {Note(WHOLE, {kE4})});
    ASSERT_TRUE(CreatePlaySpecWithRoute(2, false, 5));
    PlaybackRoute route;
    route.channel = 3;
    route.patch.Set(PatchType::kProgramOnly, 40, 0, 0);
    ASSERT_TRUE(SaveRoute(5, route));

    ASSERT_TRUE(Play());
    EXPECT_EQ(Notes(), "0 64 on\n"
                       "2499 64 off\n");
    // The route's patch went to its channel before the music.
    EXPECT_NE(Log().find("now C0 ch3 40"), std::string::npos) << Log();
}

TEST_F(PlaybackRunTest, WhileAStaffSolosOnlyItsSoloedSourcesSoundAndMutedOnesNever) {
    ScoreBuilder builder;
    builder.Measures(1).Staff(1).Staff(2).Staff(3);
    builder.Layer(1, 1, 0, {Note(WHOLE, {kC4})});
    builder.Layer(2, 1, 0, {Note(WHOLE, {kE4})});
    builder.Layer(2, 1, 1, {Note(WHOLE, {kG4})});
    builder.Layer(3, 1, 0, {Note(WHOLE, {kD4})});
    AssignDefaultRoutes(kFirstSpecialIUList);
    // Staff 2 solos its first layer: staff 1, staff 3 and the second layer of staff 2 are silent.
    SV_PlaySpec second = SV_PlaySpec::LoadOrDefault(2, false);
    second.SetSolo(0, true);
    ASSERT_TRUE(second.Save(2, false));
    ASSERT_TRUE(Play());
    EXPECT_EQ(Notes(), "0 64 on\n"
                       "2499 64 off\n");

    // Without a solo every source sounds but the muted one (staff 3).
    second.SetSolo(0, false);
    ASSERT_TRUE(second.Save(2, false));
    SV_PlaySpec third = SV_PlaySpec::LoadOrDefault(3, false);
    third.SetPlaying(0, false);
    ASSERT_TRUE(third.Save(3, false));
    recording_synth::Clear();
    ASSERT_TRUE(Play());
    EXPECT_EQ(Notes(), "0 60 on\n"
                       "0 64 on\n"
                       "0 67 on\n"
                       "2499 60 off\n"
                       "2499 64 off\n"
                       "2499 67 off\n");
}

// An audio track's solo counts with the staves' solos: a soloed track silences every staff that solos nothing, and
// a staff soloed beside it sounds.
TEST_F(PlaybackRunTest, ASoloedAudioTrackSilencesTheStavesThatSoloNothing) {
    ScoreBuilder builder;
    builder.Measures(1).Staff(1).Staff(2);
    builder.Layer(1, 1, 0, {Note(WHOLE, {kC4})});
    builder.Layer(2, 1, 0, {Note(WHOLE, {kE4})});
    AssignDefaultRoutes(kFirstSpecialIUList);
    INSTUSED track;
    track.inst = kHighestSpecialStaff;
    track.kind = kIUSpecialStaff;
    ASSERT_TRUE(track.Save(kFirstSpecialIUList, kIUAppend, false));
    struct Case {
        bool trackSolo, staffSolo;
        const char* notes;
    };
    for (const Case& c : {Case{false, false, "0 60 on\n0 64 on\n2499 60 off\n2499 64 off\n"}, Case{true, false, ""},
                          Case{true, true, "0 64 on\n2499 64 off\n"}}) {
        SV_AudioPlaySpec audio;
        audio.plays = true;
        audio.solo = c.trackSolo;
        ASSERT_TRUE(audio.Save(kHighestSpecialStaff));
        SV_PlaySpec second = SV_PlaySpec::LoadOrDefault(2, false);
        second.SetSolo(0, c.staffSolo);
        ASSERT_TRUE(second.Save(2, false));
        recording_synth::Clear();
        ASSERT_TRUE(Play());
        EXPECT_EQ(Notes(), c.notes) << c.trackSolo << c.staffSolo;
    }
}

TEST_F(PlaybackRunTest, TiedNotesSoundOnceAndGraceNotesComeBeforeTheBeat) {
    ScoreBuilder builder;
    builder.Measures(2).Staff(1);
    builder.Layer(1, 1, 0,
                  {
                      Note(HALF, {kC4}),
                      WithNoteFlags(Note(HALF, {kE4}), NoteFlag::TiedNext),
                  });
    builder.Layer(1, 2, 0,
                  {WithNoteFlags(Note(QUARTER, {kE4}), NoteFlag::TiedPrevious), Note(EIGHTH, {kD4}, EntryFlag::Grace),
                   Note(EIGHTH, {kG4}, EntryFlag::Grace), Note(HALF + QUARTER, {kC4})});
    AssignDefaultRoutes(kFirstSpecialIUList);

    ASSERT_TRUE(Play());
    // The E sounds from beat 3 through beat 1 of the next measure; the two grace notes (128 MDUR each) come
    // before beat 2 of measure 2, 78 ms apart.
    EXPECT_EQ(Notes(), "0 60 on\n"
                       "1249 60 off\n"
                       "1250 64 on\n"
                       "2969 62 on\n"
                       "3046 62 off\n"
                       "3047 67 on\n"
                       "3124 64 off\n"
                       "3124 67 off\n"
                       "3125 60 on\n"
                       "4999 60 off\n");
}

// A grace note on a measure's first beat sounds at the end of the measure before it; on the piece's first beat,
// where nothing comes before, it sounds at the start with its note.
TEST_F(PlaybackRunTest, GraceNotesOnABarlineSoundBeforeTheBeat) {
    ScoreBuilder builder;
    builder.Measures(2).Staff(1);
    builder.Layer(1, 1, 0, {Note(EIGHTH, {kG4}, EntryFlag::Grace), Note(WHOLE, {kC4})});
    builder.Layer(1, 2, 0, {Note(EIGHTH, {kD4}, EntryFlag::Grace), Note(WHOLE, {kE4})});
    AssignDefaultRoutes(kFirstSpecialIUList);

    ASSERT_TRUE(Play());
    EXPECT_EQ(Notes(), "0 67 on\n"
                       "0 60 on\n"
                       "78 67 off\n"
                       "2422 62 on\n"
                       "2499 60 off\n"
                       "2499 62 off\n"
                       "2500 64 on\n"
                       "4999 64 off\n");
}

TEST_F(PlaybackRunTest, BackwardRepeatPlaysItsSectionTwice) {
    ScoreBuilder builder;
    builder.Measures(3).Staff(1);
    for (int16_t m = 1; m <= 3; ++m)
        builder.Layer(1, m, 0, {Note(WHOLE, {static_cast<int16_t>(kC4 + 0x10 * m)})});
    ASSERT_NO_FATAL_FAILURE(BackwardRepeatOnce(2));
    RebuildRepeatOrder(1);
    std::string order = "1";
    for (int16_t m = NextMeasure(1); m != 0; m = NextMeasure(m))
        order += " " + std::to_string(m);
    EXPECT_EQ(order, "1 2 2 3");

    AssignDefaultRoutes(kFirstSpecialIUList);
    ASSERT_TRUE(Play());
    EXPECT_EQ(Notes(), "0 62 on\n2499 62 off\n"
                       "2500 64 on\n4999 64 off\n"
                       "5000 64 on\n7499 64 off\n"
                       "7500 65 on\n9999 65 off\n");
}

TEST_F(PlaybackRunTest, ARangeStartsInsideTheScoreAndEndsBeforeItsEndPoint) {
    ScoreBuilder builder;
    builder.Measures(3).Staff(1);
    for (int16_t m = 1; m <= 3; ++m)
        builder.Layer(1, m, 0, {Note(HALF, {kC4}), Note(HALF, {static_cast<int16_t>(kC4 + 0x10 * m)})});
    AssignDefaultRoutes(kFirstSpecialIUList);
    RunRequest request;
    request.end = MusicPoint{3, 0};
    ASSERT_TRUE(Play(MusicPoint{2, HALF}, request));
    EXPECT_EQ(Notes(), "0 64 on\n"
                       "1249 64 off\n");
}

TEST_F(PlaybackRunTest, TempoChangesAndTheDocumentTempo) {
    WholeNotes(2);
    GetDocOptions().playbackT53W3 = 60;
    // Measure 2 at twice the speed (its last MDUR lasts half a millisecond and rounds up): 120 quarters a minute, as a
    // tempo in MDUR per driver tick (16.16).
    TempoChangeRecord change;
    change.tempo = TempoFromBeatsPerMinute(120, QUARTER, nullptr);
    ASSERT_TRUE(SaveOtherInci(OtherTag::TempoChange, 2, 0, &change));
    ASSERT_TRUE(Play());
    EXPECT_EQ(Notes(), "0 60 on\n"
                       "3999 60 off\n"
                       "4000 60 on\n"
                       "6000 60 off\n");
}

TEST_F(PlaybackRunTest, TheStaffsMidiDataPlaysOnItsExpressionRoute) {
    WholeNotes(1);
    // A volume at beat 2 and a pitch-wheel datum (first byte 0, second 0x40: the centre, 0x2000) at beat 3.
    for (MidiExprs datum : {MidiExprs{QUARTER, 0xB0, 7, 100}, MidiExprs{HALF, 0xE0, 0x00, 0x40}})
        ASSERT_GE(AppendDetailInci(DetailTag::MidiExpression, 1, 1, &datum), 0);
    ASSERT_TRUE(Play());
    const std::string log = Log();
    EXPECT_NE(log.find("625 B0 ch0 7 100"), std::string::npos) << log;
    EXPECT_NE(log.find("1250 E0 ch0 0 64"), std::string::npos) << log;

    recording_synth::Clear();
    RunRequest without;
    without.midiData = false;
    ASSERT_TRUE(Play({1, 0}, without));
    EXPECT_EQ(Log().find("B0 ch0 7"), std::string::npos);
}

TEST_F(PlaybackRunTest, AStartInsideTheScoreFirstSendsWhatTheMusicBeforeItLeftOnEachChannel) {
    WholeNotes(3);
    // The volume set in measure 1 and changed in measure 2, and a patch in measure 1.
    for (auto [measure, datum] : {std::pair{1, MidiExprs{0, 0xB0, 7, 50}}, std::pair{1, MidiExprs{0, 0xC0, 40, 0}},
                                  std::pair{2, MidiExprs{QUARTER, 0xB0, 7, 90}}})
        ASSERT_GE(AppendDetailInci(DetailTag::MidiExpression, 1, static_cast<uint16_t>(measure), &datum), 0);
    ASSERT_TRUE(Play({3, 0}));
    const std::string log = Log();
    // Before the first note, at once: the patch and the last volume; the notes of measures 1 and 2 stay silent.
    const size_t volume = log.find("now B0 ch0 7 90"), patch = log.find("now C0 ch0 40"),
                 note = log.find("0 90 ch0 60 64");
    EXPECT_NE(volume, std::string::npos) << log;
    EXPECT_NE(patch, std::string::npos) << log;
    EXPECT_LT(volume, note) << log;
    EXPECT_LT(patch, note) << log;
    EXPECT_EQ(Notes(), "0 60 on\n2499 60 off\n");
}

TEST_F(PlaybackRunTest, TheDocumentsPlaybackSettingsDecideTheStartAndTheTempo) {
    WholeNotes(3);
    const MidiExprs patch{0, 0xC0, 40, 0};
    ASSERT_GE(AppendDetailInci(DetailTag::MidiExpression, 1, 1, &patch), 0);
    // Measure 3 at twice the speed.
    TempoChangeRecord change;
    change.tempo = TempoFromBeatsPerMinute(192, QUARTER, nullptr);
    ASSERT_TRUE(SaveOtherInci(OtherTag::TempoChange, 3, 0, &change));
    struct Case {
        const char* name;
        int16_t startMode;
        uint16_t cleared;
        bool patchSent;
        const char* notes;
    } cases[] = {
        {"the defaults chase and obey tempo changes", RunStartMode::kChase, 0, true,
         "0 60 on\n2499 60 off\n2500 60 on\n3750 60 off\n"},
        {"a reset start sends nothing from before", RunStartMode::kReset, 0, false,
         "0 60 on\n2499 60 off\n2500 60 on\n3750 60 off\n"},
        {"tempo changes switched off", RunStartMode::kChase, PlaybackSettingFlag::kTempoChanges, true,
         "0 60 on\n2499 60 off\n2500 60 on\n4999 60 off\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlaybackSettings settings;
        settings.startMode = c.startMode;
        settings.flags &= static_cast<uint16_t>(~c.cleared);
        ASSERT_TRUE(SavePlaybackSettings(settings));
        RunRequest request;
        ApplyPlaybackSettings(request);
        recording_synth::Clear();
        ASSERT_TRUE(Play({2, 0}, request));
        EXPECT_EQ(Log().find("now C0 ch0 40") != std::string::npos, c.patchSent) << Log();
        EXPECT_EQ(Notes(), c.notes);
    }
}

TEST_F(PlaybackRunTest, AStopSilencesWhatSounds) {
    WholeNotes(4);
    stopAfterChecks = 100;
    EXPECT_FALSE(Play());
    const std::string log = Log();
    EXPECT_EQ(Notes().substr(0, 9), "0 60 on\n") << log;
    EXPECT_EQ(Notes().find("2500 60 on"), std::string::npos) << log;
    // The kill tells every running slot to silence its notes.
    EXPECT_NE(log.find("all notes off"), std::string::npos) << log;
    EXPECT_FALSE(IsPlaybackRunActive());
}

TEST_F(PlaybackRunTest, AMissingStartMeasureDoesNotPlay) {
    ScoreBuilder builder;
    builder.Measures(1).Staff(1);
    EXPECT_FALSE(Play(MusicPoint{5, 0}));
    EXPECT_EQ(Log(), "");
}

TEST_F(PlaybackRunTest, ACountOffClicksItsBeatsBeforeTheMusic) {
    ScoreBuilder builder;
    builder.Measures(2, 3).Staff(1);
    builder.Layer(1, 1, 0, {Note(HALF + QUARTER, {kC4})});
    builder.Layer(1, 2, 0, {Note(HALF + QUARTER, {kE4})});
    AssignDefaultRoutes(kFirstSpecialIUList);
    RunRequest request;
    CountOffRecord countOff;
    countOff.measures = 2;
    request.countOff = countOff;
    ASSERT_TRUE(Play({1, 0}, request));
    // Two measures of 3/4 at 625 ms a beat: six clicks, the downbeats louder and longer (500 ms, cut to the beat
    // when it is shorter), then the music; no click once the count-off is over.
    EXPECT_EQ(Clicks(), "0 37 127\n500 37 0\n"
                        "625 37 100\n875 37 0\n"
                        "1250 37 100\n1500 37 0\n"
                        "1875 37 127\n2375 37 0\n"
                        "2500 37 100\n2750 37 0\n"
                        "3125 37 100\n3375 37 0\n");
    EXPECT_EQ(Notes().rfind("3750 60 on\n", 0), 0u) << Log();
}

TEST_F(PlaybackRunTest, ACountOffFromInsideAMeasureCountsItsBeatsBeforeTheStart) {
    ScoreBuilder builder;
    builder.Measures(1).Staff(1);
    builder.Layer(1, 1, 0, {Note(HALF, {kC4}), Note(HALF, {kE4})});
    AssignDefaultRoutes(kFirstSpecialIUList);
    RunRequest request;
    request.startMode = RunStartMode::kReset;
    CountOffRecord countOff;
    countOff.fromMidMeasure = true;
    request.countOff = countOff;
    ASSERT_TRUE(Play({1, HALF}, request));
    EXPECT_EQ(Clicks(), "0 37 127\n500 37 0\n"
                        "625 37 100\n875 37 0\n");
    EXPECT_EQ(Notes(), "1250 64 on\n2499 64 off\n");
}

TEST_F(PlaybackRunTest, AClickingRunClicksEveryBeatAndAPlayingRunCountsOffFromTheClickSettings) {
    WholeNotes(1);
    SetCountOffModes(false, false);
    SetUseBuiltInClick(false);
    ClickEntry other = GetClickEntry(0, ClickBeat::kOtherBeats);
    other.clickChannel = kBuiltInClickChannel;
    other.noteOn[1] = other.noteOff[1] = 42;
    SetClickEntry(0, ClickBeat::kOtherBeats, other);
    RunRequest request;
    request.countOff = CountOffFromClickSettings(true);
    ASSERT_TRUE(Play({1, 0}, request));
    EXPECT_EQ(Clicks(), "0 37 127\n500 37 0\n"
                        "625 42 100\n875 42 0\n"
                        "1250 42 100\n1500 42 0\n"
                        "1875 42 100\n2125 42 0\n");
    EXPECT_EQ(Notes(), "0 60 on\n2499 60 off\n");

    SetClickModes(false, false);
    recording_synth::Clear();
    request.countOff = CountOffFromClickSettings(true);
    ASSERT_TRUE(Play({1, 0}, request));
    EXPECT_EQ(Clicks(), "");
}

TEST_F(PlaybackRunTest, NotesUnderAnOttavaLineSoundAtItsOctave) {
    ScoreBuilder builder;
    builder.Measures(2).Staff(1);
    builder.Layer(1, 1, 0, {Note(HALF, {kC4}), Note(HALF, {kE4})});
    builder.Layer(1, 2, 0, {Note(HALF, {kC4}), Note(HALF, {kE4})});
    AssignDefaultRoutes(kFirstSpecialIUList);
    // 8va from the second half of measure 1 to the middle of measure 2, then 15mb over the rest.
    struct Line {
        int16_t type, firstMeasure;
        int32_t first;
        int16_t lastMeasure;
        int32_t last;
    };
    const Line lines[] = {{5, 1, HALF, 2, HALF}, {20, 2, HALF, 2, WHOLE}};
    for (const Line& line : lines) {
        SmartShape shape;
        shape.shapeType = line.type;
        shape.flags = SmartShapeFlag::TypeValid;
        shape.startTerm.staff = shape.endTerm.staff = 1;
        shape.startTerm.measure = line.firstMeasure;
        shape.startTerm.entryOrPos = line.first;
        shape.endTerm.measure = line.lastMeasure;
        shape.endTerm.entryOrPos = line.last;
        const int16_t id = SmartShape::GetFreeId();
        ASSERT_TRUE(shape.Save(id));
        for (int16_t m = line.firstMeasure; m <= line.lastMeasure; ++m) {
            SmartShapeMeasMark mark;
            mark.shapeId = id;
            ASSERT_TRUE(AppendMeasMark(mark, m));
        }
    }
    ASSERT_TRUE(Play());
    EXPECT_EQ(Notes(), "0 60 on\n1249 60 off\n"
                       "1250 76 on\n2499 76 off\n"
                       "2500 72 on\n3749 72 off\n"
                       "3750 40 on\n4999 40 off\n");
}

TEST_F(PlaybackRunTest, EquipmentFollowingTheMidiClockIsStartedAndStopped) {
    WholeNotes(1);
    SetMIDISyncMode(MidiSync::kSendClock);
    ASSERT_TRUE(Play());
    const std::string log = Log();
    const size_t start = log.find("now FA"), note = log.find(" 90 ch0 60"), stop = log.find("now FC");
    ASSERT_NE(start, std::string::npos) << log;
    ASSERT_NE(stop, std::string::npos) << log;
    EXPECT_LT(start, note);
    EXPECT_GT(stop, note);
    SetMIDISyncMode(MidiSync::kInternal);
    recording_synth::Clear();
    ASSERT_TRUE(Play());
    EXPECT_EQ(Log().find("now FA"), std::string::npos);
}

TEST_F(PlaybackRunTest, AChannelsStoredVolumePanAndReverbAreSentBeforeTheMusic) {
    ScoreBuilder builder;
    builder.Measures(1).Staff(1).Staff(2);
    builder.Layer(1, 1, 0, {Note(WHOLE, {kC4})});
    builder.Layer(2, 1, 0, {Note(WHOLE, {kE4})});
    EXPECT_EQ(AssignDefaultRoutes(kFirstSpecialIUList), 2);
    // Channel 0: volume 80 % of full, pan hard left, reverb 40; the master at 90 % (81 x 91 / 101, truncated). Channel
    // 1 has no record: it starts at the master volume alone.
    SV_ChannelPlaySpec own;
    own.volume.Init(81, true, false);
    own.pan.Init(0, true, true);
    own.reverb.Init(40, true, true);
    ASSERT_TRUE(own.Save(0));
    SV_ChannelPlaySpec master;
    master.SetMasterDefaults();
    master.volume.value = 91;
    ASSERT_TRUE(master.Save(kMasterChannelPlaySpec));
    ASSERT_TRUE(Play());
    const std::string log = Log();
    EXPECT_NE(log.find("now B0 ch0 7 72\nnow B0 ch0 10 0\nnow B0 ch0 91 40\n"), std::string::npos) << log;
    EXPECT_NE(log.find("now B0 ch1 7 91\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("now B0 ch1 10"), std::string::npos) << log;
    EXPECT_LT(log.find("now B0 ch0 7"), log.find(" 90 ch0 60"));
    // Without the channel set-up nothing of it is sent.
    recording_synth::Clear();
    RunRequest request;
    request.channelSetup = false;
    ASSERT_TRUE(Play({1, 0}, request));
    EXPECT_EQ(Log().find("now B0 ch0 7"), std::string::npos);
}

TEST_F(PlaybackRunTest, TheScoresVolumeAndPanGoThroughTheChannelsStoredSettings) {
    ScoreBuilder builder;
    builder.Measures(1).Staff(1).Staff(2);
    builder.Layer(1, 1, 0, {Note(WHOLE, {kC4})});
    builder.Layer(2, 1, 0, {Note(WHOLE, {kE4})});
    EXPECT_EQ(AssignDefaultRoutes(kFirstSpecialIUList), 2);
    // Both staves send volume 100 twice, pan 20 and reverb 50; channel 0 is at half volume with its pan on at 30 and
    // its reverb off; channel 1 has no record and passes what the score sends.
    for (int16_t staff : {1, 2})
        for (MidiExprs datum : {MidiExprs{0, 0xB0, 7, 100}, MidiExprs{QUARTER, 0xB0, 7, 100},
                                MidiExprs{QUARTER, 0xB0, 10, 20}, MidiExprs{HALF, 0xB0, 91, 50}})
            ASSERT_GE(AppendDetailInci(DetailTag::MidiExpression, static_cast<uint16_t>(staff), 1, &datum), 0);
    SV_ChannelPlaySpec own;
    own.volume.Init(50, true, false);
    own.pan.Init(30, true, true);
    own.reverb.Init(0, false, true);
    ASSERT_TRUE(own.Save(0));

    ASSERT_TRUE(Play());
    std::string scored;
    std::istringstream lines(Log());
    for (std::string line; std::getline(lines, line);)
        if (line.find(" B0 ch") != std::string::npos && line.find(" ch-1 ") == std::string::npos &&
            line.rfind("now", 0) != 0)
            scored += line + "\n";
    // 100 x 50 / 101 = 49, once: the repeated value is not sent again.
    EXPECT_EQ(scored, "0 B0 ch0 7 49\n"
                      "0 B0 ch1 7 100\n"
                      "625 B0 ch0 10 30\n"
                      "625 B0 ch1 7 100\n"
                      "625 B0 ch1 10 20\n"
                      "1250 B0 ch0 91 50\n"
                      "1250 B0 ch1 91 50\n");
}

TEST_F(PlaybackRunTest, AStartAfterATempoChangePlaysAtThatTempo) {
    WholeNotes(3);
    GetDocOptions().playbackT53W3 = 60;
    TempoChangeRecord change;
    change.tempo = TempoFromBeatsPerMinute(120, QUARTER, nullptr);
    ASSERT_TRUE(SaveOtherInci(OtherTag::TempoChange, 2, 0, &change));
    // Whether the run chases the channels or resets them, measure 3 lasts two seconds.
    for (int16_t mode : {RunStartMode::kReset, RunStartMode::kChase}) {
        recording_synth::Clear();
        RunRequest request;
        request.startMode = mode;
        ASSERT_TRUE(Play({3, 0}, request));
        EXPECT_EQ(Notes(), "0 60 on\n2000 60 off\n") << mode;
    }
}

TEST_F(PlaybackRunTest, ARunThatRestoresStartsWithTheStateTheLastSuchRunLeft) {
    WholeNotes(2);
    // Measure 2 sets a volume and a patch and doubles the tempo.
    for (MidiExprs datum : {MidiExprs{0, 0xB0, 7, 50}, MidiExprs{0, 0xC0, 40, 0}})
        ASSERT_GE(AppendDetailInci(DetailTag::MidiExpression, 1, 2, &datum), 0);
    TempoChangeRecord change;
    change.tempo = TempoFromBeatsPerMinute(192, QUARTER, nullptr);
    ASSERT_TRUE(SaveOtherInci(OtherTag::TempoChange, 2, 0, &change));
    RunRequest restoring;
    restoring.startMode = RunStartMode::kRestore;
    RunRequest firstMeasure = restoring;
    firstMeasure.end = MusicPoint{2, 0};

    // Nothing stored yet: the run starts reset, and leaves its state in the document.
    ASSERT_FALSE(HasStoredPlaybackState());
    ASSERT_TRUE(Play({1, 0}, restoring));
    ASSERT_TRUE(HasStoredPlaybackState());
    uint8_t controllers[128] = {};
    ASSERT_EQ(LoadOtherMultiInci(OtherTag::PlaybackChannelState, 0, 0, controllers, 128), 128);
    EXPECT_EQ(controllers[7], 50);
    EXPECT_EQ(controllers[8], kControllerUnset);

    // The next such run sets its channels up with the stored patch and plays measure 1 at the stored tempo.
    recording_synth::Clear();
    ASSERT_TRUE(Play({1, 0}, firstMeasure));
    EXPECT_NE(Log().find("now C0 ch0 40"), std::string::npos) << Log();
    EXPECT_EQ(Notes(), "0 60 on\n1250 60 off\n");

    // A run that resets knows nothing of it.
    recording_synth::Clear();
    RunRequest resetting = firstMeasure;
    resetting.startMode = RunStartMode::kReset;
    ASSERT_TRUE(Play({1, 0}, resetting));
    EXPECT_EQ(Log().find("now C0 ch0 40"), std::string::npos) << Log();
    EXPECT_EQ(Notes(), "0 60 on\n2499 60 off\n");
}

TEST_F(PlaybackRunTest, AnInstrumentChangePlaysThroughItsStylesOwnRoute) {
    ScoreBuilder builder;
    builder.Measures(3).Staff(1);
    for (int16_t m = 1; m <= 3; ++m)
        builder.Layer(1, m, 0, {Note(WHOLE, {kC4})});
    AssignDefaultRoutes(kFirstSpecialIUList);
    // Measure 2 changes the instrument: a style with its own record, routed to channel 5.
    StaffStyle instrument;
    instrument.mask3 = StyleMask3::Instrument;
    const int16_t style = StaffStyle::GetFreeId();
    ASSERT_TRUE(instrument.Save(style));
    builder.StyleOver(1, style, 2, 2);
    PlaybackRoute route;
    route.channel = 5;
    ASSERT_TRUE(SaveRoute(1, route));
    ASSERT_TRUE(CreatePlaySpecWithRoute(static_cast<uint16_t>(style), true, 1));
    // A style that changes only the staff lines keeps the staff's record.
    StaffStyle lines;
    lines.mask1 = StyleMask1::Lines;
    const int16_t linesStyle = StaffStyle::GetFreeId();
    ASSERT_TRUE(lines.Save(linesStyle));
    builder.StyleOver(1, linesStyle, 3, 3);
    ASSERT_TRUE(CreatePlaySpecWithRoute(static_cast<uint16_t>(linesStyle), true, 1));
    EXPECT_EQ(GetPlaybackStaffStyle(1, 2), style);
    EXPECT_EQ(GetPlaybackStaffStyle(1, 3), 0);

    ASSERT_TRUE(Play());
    const std::string log = Log();
    EXPECT_NE(log.find("0 90 ch0 60 64"), std::string::npos) << log;
    EXPECT_NE(log.find("2500 90 ch5 60 64"), std::string::npos) << log;
    EXPECT_NE(log.find("5000 90 ch0 60 64"), std::string::npos) << log;
}

// A percussion staff 1 of one measure: its kit places the bass drum and the snare; four quarters, a bass drum and a
// snare kept with their note types, a snare whose type its position in the kit gives, and a type no map keys. Its
// route plays through the percussion MIDI map `reference` (bass drum on key 35, snare on 40).
namespace {
void BuildDrumMeasure(uint16_t reference) {
    constexpr uint16_t kBassDrum = 2, kSnare = 4, kUnkeyed = 30;
    constexpr int16_t kBassDrumPosition = 3, kSnarePosition = 7;
    ScoreBuilder builder;
    builder.Measures(1).Staff(1);
    StaffSpec spec(1);
    spec.flag |= StaffFlag::Percussion;
    ASSERT_TRUE(spec.Save(1));
    // The staff's kit places the bass drum and the snare; the note types are kept with the notes, except on the
    // third, whose type is the one its position takes in the kit.
    ASSERT_TRUE(SavePercussionMapName(1, ScvUString("Kit")));
    for (auto [type, position] : {std::pair{kBassDrum, kBassDrumPosition}, std::pair{kSnare, kSnarePosition}}) {
        PercussionNoteInfo info;
        info.noteType = type;
        info.staffPosition = position;
        ASSERT_GE(AppendPercussionEntry(1, info), 0);
    }
    ASSERT_TRUE(SaveDrumStaffRec(false, 1, {1, {}}));
    auto tone = [](int16_t position) { return static_cast<int16_t>(position << 4); };
    std::vector<EntrySpec> entries = {Note(QUARTER, {tone(kBassDrumPosition)}), Note(QUARTER, {tone(kSnarePosition)}),
                                      Note(QUARTER, {tone(kSnarePosition)}), Note(QUARTER, {tone(5)})};
    for (EntrySpec& e : entries)
        e.flags |= EntryFlag::NoteDetails;
    const std::vector<int32_t> run = StoreEntryRun(entries);
    for (auto [index, type] : {std::pair{0, kBassDrum}, std::pair{1, kSnare}, std::pair{3, kUnkeyed}}) {
        NoteCodeRec code;
        code.noteType = type;
        ASSERT_GE(code.SaveForNote(run[static_cast<size_t>(index)], 1), 0);
    }
    StoreFrame(1, 1, 0, run);
    AssignDefaultRoutes(kFirstSpecialIUList);
    EXPECT_EQ(LoadRoute(0).channel, kPercussionChannel);
    // The route plays through a map of its own: bass drum on key 35, snare on 40.
    PercMidiMap kit;
    kit.AddNote({kBassDrum, 35, u"Bass Drum"});
    kit.AddNote({kSnare, 40, u"Snare"});
    std::vector<PercMidiMap>& maps = PercMidiMapTable();
    maps.push_back(kit);
    IndexPercMidiMapRef(reference, static_cast<int>(maps.size() - 1));
    PlaybackRoute route = LoadRoute(0);
    route.percussionMap = reference;
    ASSERT_TRUE(SaveRoute(0, route));
}
} // namespace

TEST_F(PlaybackRunTest, APercussionStaffPlaysTheKeysItsRoutesMapGivesItsNoteTypes) {
    const size_t mapsBefore = PercMidiMapTable().size();
    ASSERT_NO_FATAL_FAILURE(BuildDrumMeasure(7));

    ASSERT_TRUE(Play());
    EXPECT_EQ(Notes(kPercussionChannel), "0 35 on\n624 35 off\n625 40 on\n1249 40 off\n1250 40 on\n1874 40 off\n");
    PercMidiMapTable().resize(mapsBefore);
}

// Entering or moving a percussion note stores the pitch of the key that its note type plays through the route of the
// current layer: the snare on key 40, E two octaves below middle C.
TEST_F(PlaybackRunTest, APercussionNoteIsStoredAsThePitchItsLayersRoutePlays) {
    const size_t mapsBefore = PercMidiMapTable().size();
    ASSERT_NO_FATAL_FAILURE(BuildDrumMeasure(7));
    EXPECT_EQ(GetStaffEntryChannel(1, 1, 0), kPercussionChannel);
    EXPECT_EQ(GetStaffEntryChannel(1, 1, PlaySpecEntry::kCount), -1);
    EXPECT_EQ(GetStaffEntryChannel(2, 1, 0), -1) << "a staff without a play record";
    int32_t reference = 0;
    ASSERT_TRUE(GetStaffLayerPercMap(1, 1, 0, reference));
    EXPECT_EQ(reference, 7);

    const bool mode = GetPercussionMapMode();
    SetCurrentLayer(0);
    SelectPercussionMap(StaffSpec(1));
    uint16_t snare = 4;
    EXPECT_EQ(NoteRec::PackToneCode(7, 0, true, &snare), -12 << 4);
    uint16_t atPosition = 0;
    EXPECT_EQ(NoteRec::PackToneCode(3, 0, true, &atPosition), -15 << 4) << "the bass drum placed there, key 35";
    EXPECT_EQ(atPosition, 2);
    SetPercussionMapMode(mode);
    PercMidiMapTable().resize(mapsBefore);
}

namespace {
// A percussion-map expression at beat 3 of measure 1 that puts map 8 (the snare on 38) in force.
void PlaceSecondKitAtBeat3() {
    PercMidiMap second;
    second.AddNote({4, 38, u"Snare 2"});
    PercMidiMapTable().push_back(second);
    IndexPercMidiMapRef(8, static_cast<int>(PercMidiMapTable().size() - 1));
    const int16_t definition[6] = {0, 0, 8, 0, 0, ExpressionPlayback::kPercussionMap};
    ASSERT_TRUE(SaveOtherInci(OtherTag::TextExprDef, 1, 0, definition));
    ScoreExpressionRecord record;
    record.dynumber = 1;
    record.staffAssign = 1;
    record.flag = ScoreExpressionRecord::kOffsetPosition;
    record.horzMdurOffLo = 2048;
    ASSERT_GE(AppendMeasureExpression(1, record), 0);
    MSPEC spec(1);
    spec.meflag |= MeasureFlag::HasExpressions;
    ASSERT_TRUE(spec.Save());
}
} // namespace

TEST_F(PlaybackRunTest, APercussionMapExpressionChangesTheKeysOfItsStaffFromItsPlaceOn) {
    const size_t mapsBefore = PercMidiMapTable().size();
    ASSERT_NO_FATAL_FAILURE(BuildDrumMeasure(7));
    ASSERT_NO_FATAL_FAILURE(PlaceSecondKitAtBeat3());
    // Measure 2 keeps the map; measure 3 changes the instrument, whose route plays through map 7 again.
    ScoreBuilder builder;
    builder.Measures(2);
    builder.Layer(1, 2, 0, {Note(WHOLE, {7 << 4})});
    builder.Layer(1, 3, 0, {Note(WHOLE, {7 << 4})});
    StaffStyle instrument;
    instrument.spec = StaffSpec(1);
    instrument.mask3 = StyleMask3::Instrument;
    const int16_t style = StaffStyle::GetFreeId();
    ASSERT_TRUE(instrument.Save(style));
    builder.StyleOver(1, style, 3, 3);
    ASSERT_TRUE(CreatePlaySpecWithRoute(static_cast<uint16_t>(style), true, 0));

    ASSERT_TRUE(Play());
    EXPECT_EQ(Notes(kPercussionChannel), "0 35 on\n624 35 off\n625 40 on\n1249 40 off\n1250 38 on\n1874 38 off\n"
                                         "2500 38 on\n4999 38 off\n5000 40 on\n7499 40 off\n");
    PercMidiMapTable().resize(mapsBefore);
}
