// The parts' event buffers written as a Standard MIDI File.

#include "RhythmTestSupport.h"

#include "rhythmsection/MidiFileWriter.h"

using namespace rhythm;

namespace {

// The tempo track of the settings below: 4/4, 120 a minute, two flats minor, the path.
const std::string kTempoTrack = "track 1 (MTrk, 41 bytes)\n"
                                "  0 meta 58 4 2 18 8\n"
                                "  0 meta 51 7 a1 20\n"
                                "  0 meta 59 fe 1\n"
                                "  0 meta 3 \"/songs/Song\"\n"
                                "  384 meta 2f\n";

// Tests fill the generator's global part buffers and adjust settings; Dump builds the file anew
// from both on each call, so a test can change a setting between two dumps.
class MidiFileWriterTest : public RhythmTest {
protected:
    void SetUp() override {
        RhythmTest::SetUp();
        // Positional values: tempo 120, 480 ticks a quarter, -2 for two flats (the byte fe in the
        // key event) and 1 for minor, then the part switches, the volumes and the path that names
        // the first track. kTempoTrack spells out the same values and must change with them.
        settings = TMidiOutSettings{120, 480, -2, 1, 1, 1, 1, 100, 100, 100, "/songs/Song"};
    }
    // A one-note record into the buffer.
    static void Note(EventBuffer& buffer, size_t& position, int32_t time, uint8_t status, uint8_t note,
                     uint8_t velocity) {
        // Addresses of single bytes are enough for records of one note and one velocity. A buffer
        // of six-note records needs arrays instead, as the piano test passes them.
        PutEventRecord(buffer, position, time, status, &note, &velocity);
    }
    // The marker takes the buffer's own record length so that it lines up with the records before
    // it.
    static void End(EventBuffer& buffer, size_t& position) { PutEndMarker(buffer, position, buffer.recordLength); }
    std::string Dump() { return DumpMidiFile(BuildMidiFile(settings)); }
    TMidiOutSettings settings;
};

// A measure is 4 x 480 = 1920 ticks, and a part without notes still lasts one measure. The drum
// track has a name but no program change.
TEST_F(MidiFileWriterTest, EmptyPartsGiveTheTempoTrackAndATrackForEachPartThatIsOn) {
    EXPECT_EQ(Dump(), "format 1 tracks 4 division 480\n" + kTempoTrack +
                          "track 2 (MTrk, 17 bytes)\n"
                          "  0 meta 3 \"Piano\"\n"
                          "  0 program 0 0\n"
                          "  1920 meta 2f\n"
                          "track 3 (MTrk, 16 bytes)\n"
                          "  0 meta 3 \"Bass\"\n"
                          "  0 program 1 32\n"
                          "  1920 meta 2f\n"
                          "track 4 (MTrk, 14 bytes)\n"
                          "  0 meta 3 \"Drums\"\n"
                          "  1920 meta 2f\n");
    // A part that is off leaves no empty track behind: the drums move up from track 4 to track 2,
    // and the header counts two tracks.
    settings.PianoOn = settings.BassOn = 0;
    EXPECT_EQ(Dump(), "format 1 tracks 2 division 480\n" + kTempoTrack +
                          "track 2 (MTrk, 14 bytes)\n"
                          "  0 meta 3 \"Drums\"\n"
                          "  1920 meta 2f\n");
}

// A measure of 4000 units becomes 1920 ticks, so a tick is units x 480 / 1000. Converting absolute
// times keeps rounding errors from piling up: 1001 gives 480 and 7990 gives 3835. The track ends
// on the bar line after its last event, here 3840.
TEST_F(MidiFileWriterTest, TimesRoundWithoutAddingUpAndLateEventsWaitForThePreviousOne) {
    EventBuffer& bass = Generator().BassEvents;
    size_t p = 0;
    Note(bass, p, 1000, kNoteOn, 26, 100); // below the lowest string: an octave up
    Note(bass, p, 1001, kNoteOff, 26, 0);
    Note(bass, p, 2000, kNoteOn, 28, 100);
    Note(bass, p, 2100, 0xB0, 7, 7);      // no note: skipped
    Note(bass, p, 1000, kNoteOff, 28, 0); // earlier than the one before: written at that one's time
    Note(bass, p, 7990, kNoteOn, 40, 100);
    End(bass, p);
    settings.PianoOn = settings.DrumsOn = 0;
    // At 50 percent the velocity 100 is written as 50, while the note-offs stay at 0.
    settings.BassVolume = 50;
    EXPECT_EQ(Dump().substr(Dump().find("track 2")), "track 2 (MTrk, 38 bytes)\n"
                                                     "  0 meta 3 \"Bass\"\n"
                                                     "  0 program 1 32\n"
                                                     "  480 on 1 38 50\n"
                                                     "  480 off 1 38 0\n"
                                                     "  960 on 1 28 50\n"
                                                     "  960 off 1 28 0\n"
                                                     "  3835 on 1 40 50\n"
                                                     "  3840 meta 2f\n");
}

// The second 60 of the record is dropped from the note-on and the note-off alike, leaving five
// notes. The length proves the running status, since only the first note of each group carries a
// status byte: name 9, program 3, note-ons 4 + 4 x 3, note-offs 5 + 4 x 3 and end 5 make 50 bytes.
TEST_F(MidiFileWriterTest, SixNoteRecordsRepeatNoNoteAndRunTheirStatus) {
    EventBuffer& piano = Generator().PianoEvents;
    size_t p = 0;
    const uint8_t notes[6] = {48, 55, 60, 64, 60, 26};
    const uint8_t on[6] = {100, 100, 100, 100, 100, 100}, off[6] = {};
    PutEventRecord(piano, p, 0, kNoteOn, notes, on);
    // 8000 units is tick 3840, exactly a bar line. The end then moves a whole measure on, to 5760,
    // instead of falling on the last note-off.
    PutEventRecord(piano, p, 8000, kNoteOff, notes, off);
    End(piano, p);
    settings.BassOn = settings.DrumsOn = 0;
    // 100 at 150 percent would be 150, so the velocity stops at 127, the largest MIDI data byte.
    // Note 26 keeps its pitch here, unlike in the bass.
    settings.PianoVolume = 150;
    const std::string dump = Dump();
    EXPECT_EQ(dump.substr(dump.find("track 2")), "track 2 (MTrk, 50 bytes)\n"
                                                 "  0 meta 3 \"Piano\"\n"
                                                 "  0 program 0 0\n"
                                                 "  0 on 0 48 127\n"
                                                 "  0 on 0 55 127\n"
                                                 "  0 on 0 60 127\n"
                                                 "  0 on 0 64 127\n"
                                                 "  0 on 0 26 127\n"
                                                 "  3840 off 0 48 0\n"
                                                 "  3840 off 0 55 0\n"
                                                 "  3840 off 0 60 0\n"
                                                 "  3840 off 0 64 0\n"
                                                 "  3840 off 0 26 0\n"
                                                 "  5760 meta 2f\n");
}

// The event holds 60,000,000 / tempo microseconds a quarter: 120 gives 500,000, or 7 a1 20. Tempo
// 0 yields the same bytes as 120. Tempo 1 would need 60,000,000, past the three-byte limit of
// 16,777,215, and comes out as 15,000,000, the value of tempo 4.
TEST_F(MidiFileWriterTest, TheTempoFitsItsThreeBytes) {
    struct Case {
        uint16_t tempo;
        const char* bytes;
    };
    for (const Case c :
         {Case{120, "7 a1 20"}, Case{0, "7 a1 20"}, Case{1, "e4 e1 c0"}, Case{60, "f 42 40"}, Case{999, "0 ea 9c"}}) {
        settings.Tempo = c.tempo;
        // The newline in the searched text makes the match reach the end of the event. The dump
        // prints bytes without leading zeros, hence "f" and "0".
        EXPECT_NE(Dump().find(std::string("0 meta 51 ") + c.bytes + "\n"), std::string::npos) << c.tempo;
    }
}

// The limit itself still fits and must stay silent, so the one message counted later comes from
// the call one past it.
TEST_F(MidiFileWriterTest, ABufferThatRunsOutSaysSoOnceAndMarksTheGenerationFailed) {
    const EventBuffer& bass = Generator().BassEvents;
    EXPECT_TRUE(CheckBassCapacity(bass.limit));
    EXPECT_TRUE(ui->messages.empty());
    EXPECT_FALSE(CheckBassCapacity(bass.limit + 1));
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].text, u" You have exceeded the amount of memory allocated for writing songs.      You "
                                    u"should save this song as a Data file.  ");
    EXPECT_TRUE(Generator().GenerationFailed);
}

} // namespace
