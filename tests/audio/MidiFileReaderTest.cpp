/*
 * Checks how Standard MIDI File bytes become tracks of typed events, and how those events get
 * their ports and millisecond times. Test files are built in memory and passed to ReadMidiBytes,
 * which rescales file ticks to 480 per quarter and leaves the first problem it meets in a report.
 * The fixture keeps the tracks and report of the last read for the checks that follow. Two tests
 * fill an OrbTrack by hand instead, to drive the timer and the track's own editing calls.
 */
#include "audio/MidiFileReader.h"
#include "audio/MidiChunkReader.h"
#include "audio/MidiRenderEvents.h"

#include "SmfBuilder.h"
#include "support/CleanState.h"

#include <gtest/gtest.h>

namespace {

// The reader takes the header and track chunk ids as arguments, so each direct call has to pass
// this pair in the same order.
const uint32_t kMThd = MidiChunkId('M', 'T', 'h', 'd');
const uint32_t kMTrk = MidiChunkId('M', 'T', 'r', 'k');

class MidiFileReaderTest : public CleanStateTest {
protected:
    // Empties the list first, so the tracks a test looks at come from its last call alone. The
    // result tells only whether the file could be read; damage met on the way shows up in report,
    // often together with a true result.
    bool Read(const SmfBuilder::Bytes& bytes) {
        tracks.clear();
        return ReadMidiBytes(bytes.data(), bytes.size(), tracks, kOrbResolution, kMThd, kMTrk, &report);
    }
    // The pointers refer to the track's own events, so they must not be used after another Read
    // has cleared the list.
    std::vector<const OrbEvent*> Events(size_t track) const {
        std::vector<const OrbEvent*> out;
        for (const OrbEvent* event : tracks.at(track)->events)
            out.push_back(event);
        return out;
    }
    OrbTrackList tracks;
    MidiReadReport report;
};

// At division 96 one file tick is 480 / 96 = 5 ticks here, so tick 96 becomes 480 and tick 97
// becomes 485. A note-on with velocity 0 and a real note-off both end up as a NoteEvent of
// velocity 0; they differ in the release velocity, 0 against 33.
TEST_F(MidiFileReaderTest, FormatZeroWithRunningStatusBecomesNoteEventsAt480TicksPerQuarter) {
    SmfBuilder::Track t;
    t.Event(0, {0xC0, 5})             // program 5
        .Event(0, {0x90, 60, 100})    // note on
        .Event(96, {62, 90})          // running status: note on 62
        .Event(1, {60, 0})            // running status: velocity 0 ends the note
        .Event(0, {0x80, 62, 33})     // note off with release velocity
        .Event(0, {0xE0, 0x01, 0x40}) // pitch bend
        .Event(0, {0xD0, 9})
        .End(0);
    ASSERT_TRUE(Read(SmfBuilder::File(0, 96, {t})));
    ASSERT_EQ(tracks.size(), 1u);
    auto events = Events(0);
    // Seven channel messages plus the end-of-track event, which is kept in the list too.
    ASSERT_EQ(events.size(), 8u);

    auto* program = static_cast<const ProgramChangeEvent*>(events[0]);
    EXPECT_EQ(program->type, kOrbProgramChange);
    EXPECT_EQ(program->Program(), 5);
    // No bank select precedes the program change, so both bank fields must hold the mark for no
    // bank.
    EXPECT_EQ(program->Bank(), kOrbNoBank);
    EXPECT_EQ(program->secondBank, kOrbNoBank);

    auto* on = static_cast<const NoteEvent*>(events[2]);
    EXPECT_EQ(on->time, 480); // file tick 96 at division 96
    EXPECT_EQ(on->key, 62);
    EXPECT_EQ(on->velocity, 90);

    auto* zero = static_cast<const NoteEvent*>(events[3]);
    EXPECT_EQ(zero->time, 485); // file tick 97
    EXPECT_EQ(zero->velocity, 0);
    EXPECT_EQ(zero->releaseVelocity, 0);

    auto* off = static_cast<const NoteEvent*>(events[4]);
    EXPECT_EQ(off->velocity, 0);
    EXPECT_EQ(off->releaseVelocity, 33);

    auto* bend = static_cast<const StatusEvent*>(events[5]);
    EXPECT_EQ(bend->type, kOrbPitchBend);
    EXPECT_EQ(bend->data1, 1);
    EXPECT_EQ(bend->data2, 0x40);

    auto* pressure = static_cast<const StatusEvent*>(events[6]);
    EXPECT_EQ(pressure->type, kOrbChannelPressure);
    // Channel pressure has a single data byte; the second field says so with a mark instead of a
    // value.
    EXPECT_EQ(pressure->data2, kOrbNoData);

    EXPECT_EQ(events[7]->type, kOrbEndOfTrack);
    for (const OrbEvent* event : events)
        EXPECT_EQ(event->trackNumber, 0);
    EXPECT_EQ(report.firstProblem, MidiFileProblem::None);
}

TEST_F(MidiFileReaderTest, FormatOneTracksWithTempoChangesGiveTimesInMilliseconds) {
    SmfBuilder::Track conductor;
    conductor
        .Tempo(0, 500000)   // 960 ticks per second
        .Tempo(480, 250000) // at 500 ms: twice as fast
        .Meta(0, 0x58, {6, 3, 36, 8})
        .End(960);
    SmfBuilder::Track melody;
    melody.Text(0, 9, "Device A")
        .Event(0, {0x90, 60, 100})
        .Event(480, {0x80, 60, 0})
        .Event(480, {0x90, 64, 90})
        .Event(480, {0x80, 64, 0})
        .End();
    ASSERT_TRUE(Read(SmfBuilder::File(1, 480, {conductor, melody})));
    ASSERT_EQ(tracks.size(), 2u);

    auto tempo = static_cast<const TempoEvent*>(Events(0)[0]);
    // Tempo is kept in ticks per second: a quarter of 500000 microseconds gives 480 / 0.5 = 960.
    EXPECT_FLOAT_EQ(tempo->tempo, 960.0f);
    auto measure = static_cast<const MeasureEvent*>(Events(0)[2]);
    // The signature bytes 6 and 3 mean 6/8, the second being a power of two. Six eighths of 240
    // ticks make 1440. The beat comes from the third byte: 36 MIDI clocks at 24 per quarter are
    // 1.5 quarters, or 720 ticks, so the measure has two beats and not six.
    EXPECT_EQ(measure->measureLength, 1440);
    EXPECT_EQ(measure->beatLength, 720);
    EXPECT_EQ(measure->beatsPerMeasure, 2);
    EXPECT_EQ(tracks[1]->deviceName, "Device A");
    EXPECT_EQ(tracks[1]->endTime, 1440);

    // The timer carries tempo and time from one event to the next, so the conductor's tempos and
    // the melody's notes must reach it as one list in time order. Fed track by track, the notes
    // would miss the tempo change at tick 480.
    OrbEventList merged(false);
    for (auto& track : tracks)
        for (OrbEvent* event : track->events)
            merged.InsertByTime(event);
    OrbEventTimer timer;
    std::vector<std::pair<int, int32_t>> notes; // key, ms
    for (OrbEvent* event : merged) {
        int32_t ms = timer.Advance(*event);
        if (event->type == kOrbNote && static_cast<NoteEvent*>(event)->velocity > 0)
            notes.emplace_back(static_cast<NoteEvent*>(event)->key, ms);
    }
    // 960 ticks at 960 ticks/s reach 1000 ms... but the tempo doubles at tick 480 (500 ms): tick 960 is at 750 ms.
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0], (std::pair<int, int32_t>{60, 0}));
    // The first 480 ticks take 500 ms at 960 ticks per second, the next 480 take 250 ms at 1920.
    EXPECT_EQ(notes[1], (std::pair<int, int32_t>{64, 750}));
}

// A tempo applies only after its own event. Ticks 0 to 960 pass at one per millisecond; from there
// 480 ticks take 1000 ms, so tick 1440 falls at 1960 and tick 1920 at 2960. The zero tempo at 1440
// leaves the old one in force, and no division by zero may come of it.
TEST_F(MidiFileReaderTest, EventsBeforeTheFirstTempoAreTimedOneTickPerMillisecond) {
    OrbTrack track(0, true);
    track.AddEvent(new NoteEvent(480, 0, 60, 100, 0));
    track.AddEvent(new TempoEvent(960, 480.0f)); // 2 ticks per ms... half: 480 ticks per second
    track.AddEvent(new NoteEvent(1440, 0, 62, 100, 0));
    track.AddEvent(new TempoEvent(1440, 0.0f)); // a tempo of 0 cannot time anything and is passed over
    track.AddEvent(new NoteEvent(1920, 0, 64, 100, 0));
    OrbEventTimer timer;
    std::vector<int32_t> times;
    for (OrbEvent* event : track.events)
        times.push_back(timer.Advance(*event));
    EXPECT_EQ(times, (std::vector<int32_t>{480, 960, 1960, 1960, 2960}));
}

TEST_F(MidiFileReaderTest, TimeSignatureFourFourAndEqualTimesKeepFileOrder) {
    SmfBuilder::Track t;
    t.Meta(0, 0x58, {4, 2, 24, 8}).Event(10, {0xB0, 7, 100}).Event(0, {0xB0, 10, 64}).Event(0, {0xB0, 11, 90}).End();
    ASSERT_TRUE(Read(SmfBuilder::File(0, 480, {t})));
    auto events = Events(0);
    auto measure = static_cast<const MeasureEvent*>(events[0]);
    // Four quarters of 480 ticks; 24 clocks to a beat make the beat one quarter.
    EXPECT_EQ(measure->measureLength, 1920);
    EXPECT_EQ(measure->beatLength, 480);
    EXPECT_EQ(measure->beatsPerMeasure, 4);
    EXPECT_EQ(measure->nominalLength, 1920);
    // All three controllers fall on the same tick, so only a stable order keeps them as 7, 10, 11.
    EXPECT_EQ(static_cast<const ControllerEvent*>(events[1])->controller, 7);
    EXPECT_EQ(static_cast<const ControllerEvent*>(events[2])->controller, 10);
    EXPECT_EQ(static_cast<const ControllerEvent*>(events[3])->controller, 11);
}

// A meta event cancels running status. If the note-on status survived the text, 0x02 would be
// taken as a key; as a length it steps over 0xAA and 0xBB, and the next note is found intact.
TEST_F(MidiFileReaderTest, DataByteAfterMetaEventFindsNoRunningStatusAndIsReadAsALength) {
    SmfBuilder::Track t;
    t.Event(0, {0x90, 60, 100})
        .Text(0, 1, "x")
        .Event(0, {0x02, 0xAA, 0xBB}) // no running status: length 2, both bytes skipped
        .Event(0, {0x90, 61, 100})
        .End();
    ASSERT_TRUE(Read(SmfBuilder::File(0, 480, {t})));
    auto events = Events(0);
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[1]->type, kOrbText);
    EXPECT_EQ(static_cast<const NoteEvent*>(events[2])->key, 61);
}

// A file without the expected header is no failure: the call succeeds with no tracks. The report
// keeps the announced number, while the list holds just the chunks that were found.
TEST_F(MidiFileReaderTest, MissingHeaderOrTracksIsAnEmptySequence) {
    SmfBuilder::Bytes bytes{'R', 'I', 'F', 'F', 0, 0, 0, 0};
    EXPECT_TRUE(Read(bytes));
    EXPECT_TRUE(tracks.empty());

    SmfBuilder::Bytes announced = SmfBuilder::Header(1, 3, 480);
    SmfBuilder::Track t;
    t.Event(0, {0x90, 60, 100}).End();
    SmfBuilder::AppendChunk(announced, "MTrk", t.bytes);
    EXPECT_TRUE(Read(announced));
    EXPECT_EQ(report.trackCount, 3);
    ASSERT_EQ(tracks.size(), 1u); // the announced tracks without a chunk would be empty: none is built
    EXPECT_EQ(tracks[0]->events.Count(), 2);
}

TEST_F(MidiFileReaderTest, AFileAnnouncingEveryTrackCostsOnlyWhatItHolds) {
    EXPECT_TRUE(Read(SmfBuilder::Header(1, 65535, 480)));
    EXPECT_EQ(report.trackCount, 65535);
    EXPECT_TRUE(tracks.empty());

    // 65,535 tracks that are really there, each naming its own device: each gets its own port, in track order,
    // and tracks naming a device already seen share its port.
    SmfBuilder::Bytes file = SmfBuilder::Header(1, 65535, 480);
    // The header's track count has 16 bits, so 65535 is its maximum. The modulo gives the last
    // track, 65534, the name "0" again, and it must therefore share port 0 with the first track.
    for (int i = 0; i < 65535; ++i) {
        SmfBuilder::Track t;
        t.Text(0, kTextDeviceName, std::to_string(i % 65534)).End();
        SmfBuilder::AppendChunk(file, "MTrk", t.bytes);
    }
    ASSERT_TRUE(Read(file));
    ASSERT_EQ(tracks.size(), 65535u);
    AssignPorts(tracks);
    EXPECT_EQ(tracks[0]->port, 0);
    EXPECT_EQ(tracks[65533]->port, 65533);
    EXPECT_EQ(tracks[65534]->port, 0);
}

TEST_F(MidiFileReaderTest, UnknownChunksBetweenTracksAreSkipped) {
    SmfBuilder::Track t;
    t.Event(0, {0x90, 60, 100}).End();
    SmfBuilder::Bytes bytes = SmfBuilder::Header(0, 1, 480);
    SmfBuilder::AppendChunk(bytes, "XFIH", {1, 2, 3});
    SmfBuilder::AppendChunk(bytes, "MTrk", t.bytes);
    ASSERT_TRUE(Read(bytes));
    EXPECT_EQ(tracks[0]->events.Count(), 2);
}

struct DamageCase {
    const char* name;
    SmfBuilder::Bytes bytes;
    // The expected return value. It stays true for most damage, since whatever was read before the
    // problem is still usable.
    bool readable;
    MidiFileProblem problem;
    int eventsKept; // events of track 0 (-1: no track)
};

// Wraps the body in a format 0 file with one track chunk. A claimedSize lets the chunk header lie
// about its length; the default leaves the length matching the body.
SmfBuilder::Bytes WithTrack(const SmfBuilder::Bytes& body, int64_t claimedSize = -1, uint16_t division = 480) {
    SmfBuilder::Bytes out = SmfBuilder::Header(0, 1, division);
    SmfBuilder::AppendChunk(out, "MTrk", body, claimedSize);
    return out;
}

// Where a body has several defects, the table expects the one met first: the cut track also lacks
// its end-of-track event, yet its false length is what gets reported.
std::vector<DamageCase> DamageCases() {
    SmfBuilder::Track note;
    note.Event(0, {0x90, 60, 100});
    SmfBuilder::Bytes cut = WithTrack(note.bytes, 4000); // claims more than the file holds
    SmfBuilder::Bytes headerOnly = SmfBuilder::Header(0, 1, 480);
    headerOnly.erase(headerOnly.end() - 3, headerOnly.end()); // header chunk cut inside its fields

    // Numbers in a MIDI file have at most four bytes, hence the five-byte cases. In the 32-bit
    // case division 1 makes each tick 480, so the largest delta, 268435455, becomes about 128.8
    // billion. Division 0xE728 has its top bit set, which means time code rather than ticks per
    // quarter. After a short tempo or time signature reading goes on, and the one event kept is
    // the end of track.
    return {
        {"track length past the end of the file", cut, true, MidiFileProblem::TrackPastEndOfFile, 1},
        {"delta time of five bytes", WithTrack({0x00, 0x90, 60, 100, 0x81, 0x81, 0x81, 0x81, 0x01, 0x80, 60, 0}), true,
         MidiFileProblem::NumberTooLong, 1},
        {"meta length of five bytes", WithTrack({0x00, 0xFF, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}), true,
         MidiFileProblem::NumberTooLong, 0},
        {"note cut off by the end of the chunk", WithTrack({0x00, 0x90, 60}), true, MidiFileProblem::TruncatedEvent, 0},
        {"delta cut off inside its number", WithTrack({0x00, 0x90, 60, 100, 0x81}), true,
         MidiFileProblem::TruncatedEvent, 1},
        {"text longer than its chunk", WithTrack({0x00, 0xFF, 0x03, 0x40, 'a', 'b'}), true,
         MidiFileProblem::TruncatedEvent, 0},
        {"system exclusive longer than its chunk", WithTrack({0x00, 0xF0, 0x7F, 1, 2}), true,
         MidiFileProblem::TruncatedEvent, 0},
        {"system message length past the chunk", WithTrack({0x00, 0xF3, 0x7F, 0x00, 0xFF, 0x2F, 0x00}), true,
         MidiFileProblem::TruncatedEvent, 0},
        {"data byte with no running status, length past the chunk", WithTrack({0x00, 0x45, 0x00}), true,
         MidiFileProblem::TruncatedEvent, 0},
        {"tempo with one data byte", WithTrack({0x00, 0xFF, 0x51, 0x01, 0x07, 0x00, 0xFF, 0x2F, 0x00}), true,
         MidiFileProblem::ShortMetaEvent, 1},
        {"time signature with two data bytes", WithTrack({0x00, 0xFF, 0x58, 0x02, 4, 2, 0x00, 0xFF, 0x2F, 0x00}), true,
         MidiFileProblem::ShortMetaEvent, 1},
        {"data byte with bit 7 set inside a note", WithTrack({0x00, 0x90, 0xC0, 100, 0x00, 0xFF, 0x2F, 0x00}), true,
         MidiFileProblem::DataByteOutOfRange, 1},
        {"no end-of-track event", WithTrack({0x00, 0x90, 60, 100}), true, MidiFileProblem::MissingEndOfTrack, 1},
        {"time past the 32-bit range", WithTrack({0x00, 0x90, 60, 100, 0xFF, 0xFF, 0xFF, 0x7F, 0x80, 60, 0}, -1, 1),
         true, MidiFileProblem::TimeOutOfRange, 1},
        {"division 0", WithTrack(note.bytes, -1, 0), false, MidiFileProblem::UnsupportedDivision, -1},
        {"time-code division", WithTrack(note.bytes, -1, 0xE728), false, MidiFileProblem::UnsupportedDivision, -1},
        {"header cut inside its fields", headerOnly, true, MidiFileProblem::None, -1},
        {"empty file", {}, true, MidiFileProblem::None, -1},
    };
}

TEST_F(MidiFileReaderTest, DamagedFilesGiveTheirProblemAndKeepWhatWasReadBefore) {
    for (const DamageCase& c : DamageCases()) {
        SCOPED_TRACE(c.name);
        // Read from an exact-size heap copy, so that a read past the end is caught by the address checker.
        auto copy = std::make_unique<uint8_t[]>(c.bytes.size());
        std::copy(c.bytes.begin(), c.bytes.end(), copy.get());
        tracks.clear();
        bool readable = ReadMidiBytes(copy.get(), c.bytes.size(), tracks, kOrbResolution, kMThd, kMTrk, &report);
        EXPECT_EQ(readable, c.readable);
        // One report serves all cases, so the reader must start it afresh: the cut header expects
        // None right after two cases that end in UnsupportedDivision.
        EXPECT_EQ(report.firstProblem, c.problem);
        if (c.eventsKept < 0) {
            EXPECT_TRUE(tracks.empty());
        } else {
            ASSERT_EQ(tracks.size(), 1u);
            EXPECT_EQ(tracks[0]->events.Count(), c.eventsKept);
        }
    }
}

// The content mixes text, tempo, system exclusive and running status, and the delta 0x4000 is the
// smallest that needs three bytes, so cuts also land inside a number.
TEST_F(MidiFileReaderTest, EveryPrefixOfAFileReadsWithoutFault) {
    SmfBuilder::Track t;
    t.Text(0, 3, "Piano")
        .Tempo(0, 600000)
        .Meta(0, 0x58, {3, 2, 24, 8})
        .Event(0, {0xF0, 3, 0x7E, 0x7F, 0xF7})
        .Event(0, {0xB0, 7, 100})
        .Event(0, {0x90, 60, 100})
        .Event(100, {64, 100})
        .Event(0x4000, {0x80, 60, 0})
        .End();
    SmfBuilder::Bytes full = SmfBuilder::File(1, 96, {t, t});
    for (size_t length = 0; length <= full.size(); ++length) {
        auto copy = std::make_unique<uint8_t[]>(length + 1);
        std::copy(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(length), copy.get());
        OrbTrackList prefixTracks;
        // Even a cut inside the header must return true. With 13 bytes only the zero high byte of
        // division 96 is there, and it must not pass for the unsupported division 0. The report
        // may be left out.
        EXPECT_TRUE(ReadMidiBytes(copy.get(), length, prefixTracks, kOrbResolution, kMThd, kMTrk));
    }
}

TEST_F(MidiFileReaderTest, TrackNamesDevicesAndDroppedEvents) {
    OrbTrack track(4, true);
    EXPECT_FALSE(track.AddEvent(nullptr));
    track.port = 3;
    EXPECT_TRUE(track.AddEvent(new TextEvent(10, kTextDeviceName, "Port B")));
    EXPECT_TRUE(track.AddEvent(new TextEvent(20, kTextTrackName, "Strings")));
    // The end time must move to 5000 although the event is refused; the count below stays at 2.
    EXPECT_FALSE(track.AddEvent(new OrbEvent(kOrbNone, 5000))); // not kept, but its time counts
    EXPECT_EQ(track.deviceName, "Port B");
    EXPECT_EQ(track.trackName, "Strings");
    // Taking in the device name has reset the port set by hand above, as that port belonged to no
    // named device.
    EXPECT_EQ(track.port, 0);
    EXPECT_EQ(track.endTime, 5000);
    EXPECT_EQ(track.events.Count(), 2);
    EXPECT_EQ(track.events.At(1)->trackNumber, 4);

    // Positions count from 1, so this takes out the device name at time 10.
    OrbEvent* detached = track.DetachEvent(1);
    ASSERT_NE(detached, nullptr);
    EXPECT_EQ(detached->time, 10);
    // Position 0 appends: the event lands behind the track name at time 20, without regard to its
    // earlier time.
    track.InsertEvent(0, detached);
    EXPECT_EQ(track.events.At(2), detached);
    track.RemoveEvent(7); // outside 1..count: nothing
    track.RemoveEvent(1);
    EXPECT_EQ(track.events.Count(), 1);
}

} // namespace
