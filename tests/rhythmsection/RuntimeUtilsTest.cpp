// Byte order, event records, velocities and the generator's defaults.

#include "RhythmTestSupport.h"

#include "rhythmsection/ChordList.h"

#include <algorithm>
#include <set>

using namespace rhythm;

namespace {

using RuntimeUtilsTest = RhythmTest;

// Event times are stored big-endian, so ShiftTime takes and returns swapped values. Measure 3
// starts 2 x 4000 units in, which turns 500 into 8500; measure 1 adds nothing.
TEST_F(RuntimeUtilsTest, SwapLongReversesTheBytesAndShiftTimeMovesBigEndianTimesIntoTheMeasure) {
    EXPECT_EQ(SwapLong(0x7FFFFFFF), 0xFFFFFF7Fu);
    EXPECT_EQ(SwapLong(0xFFFFFF7F), 0x7FFFFFFFu);
    EXPECT_EQ(SwapLong(ShiftTime(3, SwapLong(500))), 8500u);
    EXPECT_EQ(SwapLong(ShiftTime(1, SwapLong(500))), 500u);
}

// The result is velocity x percent / 100, capped at 127: 90 at 50 gives 45, and 100 at 150 would
// be 150. Zero percent silences even 127.
TEST_F(RuntimeUtilsTest, ScaleVelocityKeepsOneHundredPercentAndStopsAt127) {
    struct Case {
        int velocity, percent, expected;
    };
    for (const Case c : {Case{100, 100, 100}, Case{100, 150, 127}, Case{90, 50, 45}, Case{127, 0, 0}})
        EXPECT_EQ(ScaleVelocity(static_cast<uint8_t>(c.velocity), c.percent), c.expected)
            << c.velocity << " at " << c.percent;
}

TEST_F(RuntimeUtilsTest, NoteStatusesAreTheNoteOffsAndNoteOnsOfEveryChannel) {
    EXPECT_TRUE(IsNoteStatus(0x80));
    EXPECT_TRUE(IsNoteStatus(0x9F));
    EXPECT_FALSE(IsNoteStatus(0x7F));
    EXPECT_FALSE(IsNoteStatus(0xA0));
}

TEST_F(RuntimeUtilsTest, EndMarkersAndEmptyBuffersAreTwoRecordsAtTheEndTime) {
    EventBuffer buffer;
    // The filler differs from the values expected below, so a byte that was left unwritten shows
    // up.
    buffer.bytes.assign(100, 0xEE);
    for (const uint8_t length : {kShortRecord, kLongRecord}) {
        size_t position = 0;
        PutEndMarker(buffer, position, length);
        EXPECT_EQ(position, 2u * length);
        TEventRecord record;
        size_t read = 0;
        ReadEventRecord(buffer, read, record);
        EXPECT_EQ(read, length);
        EXPECT_EQ(record.Time(), kEndTime);
        EXPECT_EQ(record.Status(), kNoteOn);
        // The last pair is checked, the sixth in a long record, to show that the marker fills the
        // whole record and not just its first note.
        EXPECT_EQ(record.Velocity(length == kLongRecord ? 5 : 0), 1);
        ReadEventRecord(buffer, read, record);
        EXPECT_EQ(record.Status(), kNoteOff);
        EXPECT_EQ(record.Velocity(0), 0);

        // Starts over at 0, so the empty-buffer records replace the marker just checked. They
        // differ from it in their status bytes, 1 and 0, which aren't note statuses.
        position = 0;
        InitEventBuffer(buffer, position, length);
        EXPECT_EQ(position, 2u * length);
        // CopyEventRecord reads at a given offset and moves no position, unlike ReadEventRecord.
        CopyEventRecord(buffer, 0, record);
        // The first record's status byte is 1 (skipped by the writer), the second's 0.
        EXPECT_EQ(record.Status(), 1);
        EXPECT_EQ(record.Time(), kEndTime);
        CopyEventRecord(buffer, length, record);
        EXPECT_EQ(record.Status(), 0);
    }
}

// The record would take bytes 10 to 19 of a 15-byte buffer. The position still goes to 20, so it
// tells how much room the events would have needed, and a later capacity check can notice the
// overrun.
TEST_F(RuntimeUtilsTest, RecordsPastTheBufferAreNotStoredButMoveThePositionOn) {
    EventBuffer buffer;
    buffer.bytes.assign(15, 0);
    size_t position = 10;
    const uint8_t note = 60, velocity = 90;
    PutEventRecord(buffer, position, 0, kNoteOn, &note, &velocity);
    EXPECT_EQ(position, 20u);
    TEventRecord record;
    CopyEventRecord(buffer, 10, record);
    EXPECT_EQ(record.Length(), kShortRecord);
    // Bytes 15 on lie past the buffer: the copy holds zeros there.
    EXPECT_EQ(record.bytes[5], 0);
}

// The seed comes from the tick source, which the fixture holds still, so seeding twice gives the
// same 50 numbers. Asking for more than three different values rules out a generator stuck on one
// number. A bound of 0 gives 0.
TEST_F(RuntimeUtilsTest, RandomNumbersStayBelowTheirBoundAndRepeatUnderTheSameClock) {
    std::vector<int> first, second;
    RandomizeSeed();
    for (int i = 0; i < 50; ++i)
        first.push_back(RandomInt(6));
    RandomizeSeed();
    for (int i = 0; i < 50; ++i)
        second.push_back(RandomInt(6));
    EXPECT_EQ(first, second);
    EXPECT_TRUE(std::all_of(first.begin(), first.end(), [](int v) { return v >= 0 && v < 6; }));
    EXPECT_GT(std::set<int>(first.begin(), first.end()).size(), 3u);
    EXPECT_EQ(RandomInt(0), 0);
}

TEST_F(RuntimeUtilsTest, AFreshGeneratorHoldsOneMeasureOfC7AtItsDefaults) {
    const GeneratorState& g = Generator();
    EXPECT_EQ(g.MeasureCount, 1);
    EXPECT_EQ(g.ChordText[1], "C7");
    EXPECT_EQ(g.StyleTempo, 120);
    EXPECT_FALSE(g.AltFeel);
    EXPECT_EQ(g.DrumKitMap[0], 45);
    EXPECT_EQ(g.BassEvents.bytes.size(), 48000u);
    EXPECT_EQ(g.PianoEvents.limit, 115180u);
    EXPECT_EQ(g.DrumEvents.limit, 134380u);
    // Clears the measure records before they are checked. The "xxxx" is the same text that the
    // analysis leaves in measures without a bass type of their own.
    ResetMeasureInfo();
    for (int m = 1; m <= kMaxMeasures; ++m) {
        const TMeasureInfo& info = g.Measures[static_cast<size_t>(m)];
        ASSERT_EQ(info.Root1, kNoRoot);
        ASSERT_EQ(info.GroupKind, kNoGroup);
        ASSERT_EQ(info.Quality1, 'x');
        ASSERT_EQ(info.BassSet1, "xxxx");
    }
}

// Both ends belong to the chorus: with 12 measures it runs from 1 to 12. SetPlayRange has to
// follow a change of MeasureCount for the range to match.
TEST_F(RuntimeUtilsTest, TheChorusCoversTheMeasuresOfTheSong) {
    Generator().MeasureCount = 12;
    SetPlayRange();
    EXPECT_FALSE(InChorus(0));
    EXPECT_TRUE(InChorus(1));
    EXPECT_TRUE(InChorus(12));
    EXPECT_FALSE(InChorus(13));
}

} // namespace
