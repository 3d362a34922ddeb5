// A recorded performance played on its own: a capture pass writes the score's performance to a file, and the file
// plays through the MIDI driver on the manual clock into the recording synthesizer slot, as recorded.
#include "Mensor/Play/PerformancePlayback.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/MidiDriver/MidiDriver.h"
#include "Mensor/Play/MidiPlayer.h"
#include "Mensor/Play/NotePerformance.h"
#include "Mensor/Play/PlaySpec.h"
#include "Mensor/Play/PlaybackAbort.h"
#include "Mensor/Play/PlaybackRoute.h"
#include "Mensor/Play/PlaybackRun.h"
#include "Mensor/Play/ViewFollowing.h"
#include "Mensor/Util/MensorErrors.h"
#include "Mensor/Util/MensorFile.h"
#include "Mensor/Util/ProgramFolders.h"
#include "Platform/Media/MmTimer.h"
#include "support/Mensor/Play/RecordingDriver.h"
#include "support/Mensor/Play/RecordingSynthSlot.h"
#include "support/Mensor/ScoreBuilder.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace performance_playback {

// Records a small score into a file, plays the file back and compares the note-ons that reach the
// synthesizer slot. Time moves through the playback abort hook: the playback calls it while it
// runs, and the hook pushes the manual clock on by 10 ms. The hooks are plain functions, so they
// reach the fixture's clock through this pointer, which is set before a hook is installed and
// cleared after the hook is removed. Other tests damage the file's bytes and read its tables
// directly, or watch sync messages and the view follower.
ManualMmClock* runClock = nullptr;

// Counts the calls of the external sync hook over a whole run, so a test sets it to 0 before it
// starts one.
int checks = 0;
// Under external sync the music goes on until the user stops it: a MIDI Start comes at the 30th check, and the stop
// at the 80th.
bool ExternalSyncClock() {
    // With 10 ms a check, the Start arrives at 300 ms of clock time and the stop at 800 ms.
    runClock->Advance(10);
    if (++checks == 30) {
        MIDIPACKET start{};
        start.status = DriverStatus::kStart;
        ProcessMIDIInput(start, kInputFromMidi);
    }
    // Returning true is what tells the playback that the user has stopped it.
    return checks >= 80;
}

// The program's follower as the playback tells it.
class CountingFollower : public ViewFollowing {
public:
    void Start(MusicPoint, int16_t, int32_t) override { ++starts; }
    void Update(bool) override {}
    void Stop() override { ++stops; }
    // Handing the time back unchanged leaves the restart where the playback put it.
    int32_t Restart(int32_t time) override {
        ++restarts;
        return time;
    }
    int starts = 0, restarts = 0, stops = 0;
};

// Returning false lets the run go on to its own end; without the advance, the manual clock would
// stand still and no later note would come due.
bool AdvanceClock() {
    runClock->Advance(10);
    return false;
}

// These pitches reach the slot as MIDI keys 60, 64 and 67.
constexpr int16_t kC4 = 0, kE4 = 0x20, kG4 = 0x40;

class PerformancePlaybackTest : public ScoreTest, protected RecordingDriverHost {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(OpenRecordingDriver());
        runClock = &clock;
        // Installed after runClock is set, because the hook dereferences it without a check.
        SetPlaybackAbortHook(AdvanceClock);
        file.AssignPath(folder.WideFile("take.scvp").c_str());
    }
    void TearDown() override {
        SetPlaybackAbortHook(nullptr);
        CloseRecordingDriver();
        runClock = nullptr;
        ScoreTest::TearDown();
    }

    // Three quarters and a half of C, E, G, C; the first two played late and loud, the third early and soft.
    static void RecordedScore() {
        // Measure 2 gets neither the flag nor performance data, so its C sounds at its notated
        // time with the base velocity, which makes it the reference for the other notes.
        ScoreBuilder builder;
        builder.Measures(2).Staff(1);
        const uint32_t recorded = EntryFlag::Details1060;
        builder.Layer(1, 1, 0,
                      {Note(QUARTER, {kC4}, recorded), Note(QUARTER, {kE4}, recorded), Note(HALF, {kG4}, recorded)});
        builder.Layer(1, 2, 0, {Note(WHOLE, {kC4})});
        AssignDefaultRoutes(kFirstSpecialIUList);
        const TGRAF frame = LoadedLayer(1, 1, 0);
        // Start offsets are in MDUR, 1024 to a quarter; velocity offsets add to the base of 64,
        // giving 94, 84 and 24.
        const int16_t starts[] = {40, 20, -30}, velocities[] = {30, 20, -40};
        for (int e = 0; e < 3; ++e) {
            PERFDATA played;
            // Performance data is found by entry number and note ID together, so the IDs are read
            // from the loaded layer rather than assumed.
            played.noteId = static_cast<int16_t>(frame.entries[e].notes[0].GetNoteID());
            played.startOffset = starts[e];
            played.velocityOffset = velocities[e];
            ASSERT_TRUE(played.Save(frame.entries[e].entnum));
        }
    }

    // The note-ons the slot received as "time key velocity", times from the first note-on.
    static std::string NoteOns() {
        std::string text;
        std::istringstream lines(recording_synth::Text());
        // -1 means that no note-on has been seen yet; 0 would not do, as it is a valid time.
        int first = -1;
        for (std::string line; std::getline(lines, line);) {
            int time = 0, status = 0, channel = 0, key = 0, velocity = 0;
            // A line counts if all five fields parse. A note-on with velocity 0 is a note-off in
            // MIDI, and the click channel would mix metronome beats with the score's notes.
            if (std::sscanf(line.c_str(), "%d %x ch%d %d %d", &time, &status, &channel, &key, &velocity) == 5 &&
                status == DriverStatus::kNoteOn && velocity > 0 && channel != kBuiltInClickChannel) {
                if (first < 0)
                    first = time;
                // Times relative to the first note make a live run and a file run comparable,
                // whatever the delay before the music.
                text +=
                    std::to_string(time - first) + " " + std::to_string(key) + " " + std::to_string(velocity) + "\n";
            }
        }
        return text;
    }

    bool Record(bool recordedPerformance) {
        // The request holds just a pointer to this list, so the list has to live until the
        // rendering returns.
        PLAYPACKET_LIST captured;
        RunRequest request;
        request.runType = RunType::kCaptureFirst;
        request.capture = &captured;
        request.playListFile = &file;
        // One switch for both start times and velocities: false records the notated performance.
        request.recordedTimes = request.recordedVelocities = recordedPerformance;
        return RenderPlaybackOffline(MusicPoint{1, 0}, 1, request) == OfflineRender::kDone;
    }

    bool PlayFile(MusicPoint start = {1, 0}) {
        return PlayRecordedPerformance(file, start, MidiSync::kInternal, 0, false, 1, false, false);
    }

    std::vector<uint8_t> FileBytes() const {
        std::ifstream in(folder.File("take.scvp"), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    void WriteBytes(const std::vector<uint8_t>& bytes) const {
        // Truncating matters when the new content is shorter than the old file, as in the cut-file
        // case.
        std::ofstream out(folder.File("take.scvp"), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    MENSORFILE file;
};

TEST_F(PerformancePlaybackTest, ARecordedPerformancePlaysAsRecordedWhateverTheScoreSaysLater) {
    RecordedScore();
    RunRequest live;
    ASSERT_TRUE(RunPlayback(MusicPoint{1, 0}, 1, live));
    // The first note starts at 40 MDUR, 24 ms, and the second at 1024 + 20 = 1044 MDUR, 637 ms, so
    // they lie 613 ms apart. The third, at 2048 - 30 = 2018 MDUR, falls at 1232 ms, 1208 after the
    // first.
    const std::string heard = NoteOns();
    // 96 quarters a minute: 625 ms a quarter, 1024 MDUR; the recorded offsets move the notes and their velocities.
    EXPECT_EQ(heard, "0 60 94\n"
                     "613 64 84\n"
                     "1208 67 24\n"
                     "2476 60 64\n");

    ASSERT_TRUE(Record(true));
    // The score loses its recorded performance; the file keeps it.
    const TGRAF frame = LoadedLayer(1, 1, 0);
    // With the offsets gone from the score, a matching result can come from the file alone. The
    // recording above therefore has to be made first.
    for (int e = 0; e < 3; ++e)
        PERFDATA::Delete(frame.entries[e].entnum, static_cast<int16_t>(frame.entries[e].notes[0].GetNoteID()));
    recording_synth::Clear();
    ASSERT_TRUE(PlayFile());
    EXPECT_EQ(NoteOns(), heard);
    EXPECT_EQ(GetPerformanceTables().kind, PerformanceKind::kChunked);
    EXPECT_FALSE(IsPlaybackRunActive());

    // Recorded without the notes' performance, the file plays the notated times and the base velocity.
    ASSERT_TRUE(Record(false));
    recording_synth::Clear();
    ASSERT_TRUE(PlayFile());
    EXPECT_EQ(NoteOns(), "0 60 64\n"
                         "625 64 64\n"
                         "1250 67 64\n"
                         "2500 60 64\n");
}

TEST_F(PerformancePlaybackTest, PlayingFromAMeasureStartsAtItsMarker) {
    RecordedScore();
    ASSERT_TRUE(Record(true));
    recording_synth::Clear();
    ASSERT_TRUE(PlayFile(MusicPoint{2, 0}));
    // Measure 2 holds one whole note; had playback begun at measure 1, its three notes would be
    // listed first.
    EXPECT_EQ(NoteOns(), "0 60 64\n");
}

TEST_F(PerformancePlaybackTest, BadTablesOrKindsAreRefusedAndChunkRecordsOutOfRangeAreSkipped) {
    struct Case {
        const char* name;
        int byte;
        uint8_t value;
    };
    // An old file: 64 channel bytes, 64 program bytes, no packets.
    for (const Case c : {Case{"channel 64", 5, 64}, Case{"program 0x80", 64 + 7, 0x80}}) {
        // All other bytes are zero, so the one changed byte is the reason for the refusal. Channel
        // 64 and program 0x80 are each one past the highest value that fits, 63 and 127.
        std::vector<uint8_t> old(128, 0);
        old[c.byte] = c.value;
        WriteBytes(old);
        ASSERT_EQ(file.Open(0), 0);
        EXPECT_EQ(ReadPerformanceTables(file, true, false, false), MensorError::UnknownKind) << c.name;
        file.Close();
    }
    std::vector<uint8_t> tiny(20, 0);
    WriteBytes(tiny);
    ASSERT_EQ(file.Open(0), 0);
    EXPECT_EQ(ReadPerformanceTables(file, true, false, false), MensorError::UnknownKind) << "too short for any kind";
    file.Close();

    RecordedScore();
    ASSERT_TRUE(Record(true));
    std::vector<uint8_t> bytes = FileBytes();
    ASSERT_GT(bytes.size(), 1024u);
    // The first record of chunk 6 (right after the 512-byte header and its 6-byte head) gets index 200.
    ASSERT_EQ(bytes[512], 6);
    // The index is stored low byte first, so 200 and 0 read as 200.
    bytes[518] = 200;
    bytes[519] = 0;
    WriteBytes(bytes);
    ASSERT_EQ(file.Open(0), 0);
    EXPECT_EQ(ReadPerformanceTables(file, true, false, false), 0);
    file.Close();
    ClosePerformance();
    // Reading still succeeds, and route 0 keeps -1 because its record now names another index.
    EXPECT_EQ(GetPerformanceTables().channels[0], -1) << "record 0 went out of range and was skipped";
    EXPECT_GT(GetPerformanceTables().packets.size(), 8u);

    // The file cut in the third packet of chunk 8 (after the header and chunks 6 and 7): the two whole packets play.
    const size_t packets = 512 + 518 + 1030 + 6;
    // Ten bytes of the third packet remain, too few for a whole one.
    bytes.resize(packets + 2 * sizeof(PLAYPACKET) + 10);
    WriteBytes(bytes);
    ASSERT_EQ(file.Open(0), 0);
    EXPECT_EQ(ReadPerformanceTables(file, true, false, false), 0);
    file.Close();
    ClosePerformance();
    EXPECT_EQ(GetPerformanceTables().packets.size(), 2u);
}

TEST_F(PerformancePlaybackTest, WithClockOutputThePlaybackSendsStartAndStop) {
    RecordedScore();
    ASSERT_TRUE(Record(true));
    for (const int16_t mode : {MidiSync::kInternal, MidiSync::kSendClock}) {
        std::deque<MIDIPACKET> now;
        // The queue is a local of this loop pass, so the capture is detached again before it goes
        // out of scope.
        SetImmediateCaptureQueue(&now);
        ASSERT_TRUE(PlayRecordedPerformance(file, MusicPoint{1, 0}, mode, 0, false, 1, false, false));
        SetImmediateCaptureQueue(nullptr);
        std::string statuses;
        for (const MIDIPACKET& e : now)
            if (e.status == DriverStatus::kStart || e.status == DriverStatus::kStop)
                statuses += e.status == DriverStatus::kStart ? "start " : "stop ";
        // Order counts too: one start, then one stop, and neither under internal sync.
        EXPECT_EQ(statuses, mode == MidiSync::kSendClock ? "start stop " : "") << mode;
        EXPECT_EQ(GetMIDISyncMode(), MidiSync::kInternal) << "the sync mode is restored";
    }
}

TEST_F(PerformancePlaybackTest, UnderExternalSyncAMidiStartRestartsTheFileAndTheCursor) {
    RecordedScore();
    ASSERT_TRUE(Record(true));
    CountingFollower follower;
    // The follower lives on this test's stack, so the previous one is kept and put back after the
    // run.
    ViewFollowing* before = SetViewFollowing(&follower);
    checks = 0;
    SetPlaybackAbortHook(ExternalSyncClock);
    ASSERT_TRUE(PlayRecordedPerformance(file, MusicPoint{1, 0}, MidiSync::kExternalClock, 0, false, 1, false, false));
    SetPlaybackAbortHook(AdvanceClock);
    SetViewFollowing(before);
    EXPECT_EQ(follower.starts, 1);
    // The MIDI Start at the 30th check gives one restart and no second Start call on the follower.
    EXPECT_EQ(follower.restarts, 1);
    EXPECT_EQ(follower.stops, 1);
    EXPECT_EQ(checks, 80) << "only the user's stop ends music that follows an outside clock";
    EXPECT_EQ(GetMIDISyncMode(), MidiSync::kInternal);
    EXPECT_FALSE(IsPlaybackRunActive());
}

TEST_F(PerformancePlaybackTest, TheTempoMarkerCarriesTheRateLowByteFirst) {
    MIDIPACKET e{};
    MakeTempoMarker(e, 0x01020304);
    EXPECT_EQ(e.status, 0xFF);
    // The rate's four bytes follow 0x51 and 0, lowest first: 0x01020304 becomes 4, 3, 2, 1.
    EXPECT_EQ(std::vector<int>(e.data, e.data + 6), (std::vector<int>{0x51, 0, 4, 3, 2, 1}));
    SetMIDISyncMode(MidiSync::kSendClock);
    EXPECT_TRUE(IsMidiSyncOutput());
    // This checks the other answer and also leaves the driver in its internal mode.
    SetMIDISyncMode(MidiSync::kInternal);
    EXPECT_FALSE(IsMidiSyncOutput());
    EXPECT_EQ(GetPerformanceResolution(), kPerformanceResolution);
}

} // namespace performance_playback
