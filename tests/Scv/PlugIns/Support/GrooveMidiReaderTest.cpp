// The drum-groove plug-in's reader of a groove file: the header's checks, the drum part found and measured, the
// other channel events turned into drum note-offs in place, later tracks without drums cut out, and damaged files
// refused with their message and never read past their end.

#include "Scv/PlugIns/Notation/GrooveMaker/GrooveMidiReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// The length goes in by hand as four bytes, high byte first, so 300 bytes of data give 0, 0, 1, 44
// whatever the machine's byte order. The id must hold at least four characters, since id + 4 is
// read without a check.
Bytes Chunk(const char* id, const Bytes& data) {
    Bytes chunk(id, id + 4);
    const auto n = static_cast<uint32_t>(data.size());
    chunk.insert(chunk.end(), {uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)});
    chunk.insert(chunk.end(), data.begin(), data.end());
    return chunk;
}

// A header passed in replaces the built one whole, and format is then ignored: the bytes of that
// header decide. The built header takes its count from tracks.size() in one byte, so it holds for
// up to 255 tracks.
Bytes File(uint16_t format, const std::vector<Bytes>& tracks, Bytes header = {}) {
    if (header.empty())
        header = {0, uint8_t(format), 0, uint8_t(tracks.size()), 0x01, 0xE0}; // 480 ticks per quarter
    Bytes file = Chunk("MThd", header);
    for (const Bytes& t : tracks) {
        const Bytes chunk = Chunk("MTrk", t);
        file.insert(file.end(), chunk.begin(), chunk.end());
    }
    return file;
}

// A delta time of 0, then the end-of-track meta event with its length of 0. The event carries its
// own delta, so it can follow whatever events a track has.
const Bytes kEnd = {0x00, 0xFF, 0x2F, 0x00};

Bytes Track(Bytes events) {
    events.insert(events.end(), kEnd.begin(), kEnd.end());
    return events;
}

// What one run leaves behind. The messages are kept in the order they were told, and bytes is the
// buffer as the reader edited it, so a test can compare it with a whole expected file.
struct Read {
    bool ok = false;
    GrooveReadResult result;
    Bytes bytes;
    std::vector<std::string> messages;
};

Read ReadGroove(const Bytes& file) {
    Read r;
    r.bytes = file;
    // Edits happen inside this buffer and can lengthen the file: a two-byte program change becomes
    // a three-byte note-off. The spare half gives them room, and the reader learns of it through
    // the capacity, its third argument.
    r.bytes.resize(file.size() * 2);
    auto size = static_cast<int32_t>(file.size());
    GrooveMidiReader reader(r.bytes.data(), &size, static_cast<int32_t>(r.bytes.size()),
                            [&r](const std::string& text) { r.messages.push_back(text); });
    r.ok = reader.ReadGroove(r.result);
    // size went in as the length of the file and comes back as the length after the edits. Cutting
    // the buffer to it drops the spare room, which would otherwise spoil each comparison with an
    // expected file.
    r.bytes.resize(static_cast<size_t>(size));
    return r;
}

TEST(GrooveMidiReader, TheDrumTrackIsMeasuredAndTheOthersCutOut) {
    // Track 1: a tempo, no meter (4/4); track 2: drums counted in its own 3/4, the last hit in measure 2 at beat 2;
    // track 3: a piano part.
    const Bytes conductor = Track({0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20});
    // The deltas are variable-length numbers of seven bits a byte: 0x83 0x60 is 3 * 128 + 96 =
    // 480, and 0x8B 0x20 is 11 * 128 + 32 = 1440. The last hit falls at tick 1920. In 3/4 a
    // measure has 1440 ticks, which leaves 480 in measure 2; counted in the first track's 4/4 it
    // would be tick 0.
    const Bytes drums = Track({0x00, 0xFF, 0x58, 0x04, 0x03, 0x02, 0x18, 0x08, 0x00,
                               0x99, 36,   100,  0x83, 0x60, 0x89, 36,   0,         // 480 later
                               0x8B, 0x20, 0x99, 38,   100,  0x00, 0x89, 38,   0}); // 1440 later: measure 2, tick 480
    const Bytes piano = Track({0x00, 0x90, 60, 80, 0x83, 0x60, 0x80, 60, 0});
    const Read r = ReadGroove(File(1, {conductor, drums, piano}));
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.messages.empty());
    EXPECT_TRUE(r.result.drumsFound);
    EXPECT_EQ(r.result.division, 480);
    EXPECT_EQ(r.result.timeSignature.numerator, 4) << "the file's meter is the first track's";
    EXPECT_EQ(r.result.timeSignature.ticksPerMeasure, 1920);
    EXPECT_EQ(r.result.lastDrumMeasure, 2);
    EXPECT_EQ(r.result.lastDrumTick, 480);
    EXPECT_EQ(r.bytes, File(1, {conductor, drums})) << "tracks 1 and 2 stay, the count is 2";
}

TEST(GrooveMidiReader, OtherChannelEventsBecomeDrumNoteOffsInPlace) {
    // A program change on channel 1 (one data byte, its own status), a note-on and a running-status note-on.
    const Bytes events = Track({0x00, 0xC0, 5, 0x00, 0x90, 60, 80, 0x00, 62, 80, 0x00, 0x99, 42, 90});
    const Read r = ReadGroove(File(0, {events}));
    ASSERT_TRUE(r.ok);
    // Both the program change and the note-on turn into 0x89, key 0, velocity 0x40. The
    // running-status pair 62, 80 keeps its bytes, because the status it inherits is now 0x89 and
    // makes it a drum note-off. The drum hit stays as it was.
    const Bytes edited = Track({0x00, 0x89, 0, 0x40, 0x00, 0x89, 0, 0x40, 0x00, 62, 80, 0x00, 0x99, 42, 90});
    EXPECT_EQ(r.bytes, File(0, {edited})) << "one byte more, the chunk's length with it";
}

TEST(GrooveMidiReader, RefusedFilesTellWhy) {
    const Bytes ok = Track({0x00, 0x99, 36, 100});
    // Rows built with Chunk alone have no track chunk at all. In the last row the header is sound
    // and promises one track, so the reader gets past the header checks and fails on the missing
    // data.
    const struct {
        Bytes file;
        const char* message;
    } cases[] = {
        {Chunk("MThx", {0, 0, 0, 1, 1, 0xE0}), "Invalid header chunk ID"},
        {Chunk("MThd", {0, 0, 0, 1, 1}), "Invalid header chunk length"},
        {File(3, {ok}), "Invalid format ID"},
        {File(0, {}, {0, 0, 0, 0, 1, 0xE0}), "No tracks in file"},
        {File(0, {ok, ok}), "Number of tracks should be 1 for format 0 files"},
        {File(0, {Track({0x00, 60, 80})}), "Running status is used but undefined"},
        {File(0, {Track({0x00, 0x99, 36, 100, 0x10, 0xFF, 0x58, 0x04, 4, 2, 24, 8})}),
         "This Midi file contains time signature changes. This is not supported."},
        {Chunk("MThd", {0, 0, 0, 1, 1, 0xE0}), "Parsing error - trying to read beyond EOF."},
    };
    for (const auto& c : cases) {
        const Read r = ReadGroove(c.file);
        EXPECT_FALSE(r.ok) << c.message;
        // Exactly one message is wanted, and the assertion also keeps messages[0] below from being
        // read in an empty list.
        ASSERT_EQ(r.messages.size(), 1u) << c.message;
        EXPECT_EQ(r.messages[0], c.message);
    }
}

TEST(GrooveMidiReader, WarningsLetTheReadGoOn) {
    const Bytes drums = Track({0x00, 0x99, 36, 100});
    // The usual six header bytes, then two more. The reader has to skip by the chunk's stated
    // length of 8, or it would look for the track two bytes too early.
    const Bytes longHeader = {0, 0, 0, 1, 0x01, 0xE0, 0, 0};
    const Read eight = ReadGroove(File(0, {drums}, longHeader));
    EXPECT_TRUE(eight.ok);
    EXPECT_EQ(eight.messages, (std::vector<std::string>{
                                  "Header longer than version defined in Midi Specs 1.0 - additinal bytes ignored."}));
    // 25 frames of 40 ticks: 1000 ticks per second.
    const Read frames = ReadGroove(File(0, {drums}, {0, 0, 0, 1, 0xE7, 40}));
    EXPECT_TRUE(frames.ok);
    EXPECT_TRUE(frames.messages.empty());
    // The top bit of 0xE7 marks a division by frames; as a signed byte it is -25, and the low byte
    // is the 40 ticks of each frame.
    EXPECT_EQ(frames.result.division, 1000);
    // The events go in without Track(), so nothing closes them and the chunk ends right after the
    // drum hit.
    const Read noEnd = ReadGroove(File(0, {{0x00, 0x99, 36, 100}}));
    EXPECT_TRUE(noEnd.ok);
    EXPECT_EQ(noEnd.messages, (std::vector<std::string>{"End of track meta event missing"}));
}

TEST(GrooveMidiReader, AChunkLongerThanTheFileEndsAtItsEnd) {
    Bytes file = File(0, {Track({0x00, 0x99, 36, 100})});
    // The track's data is 8 bytes, four of the hit and four of kEnd, with the 4 length bytes
    // before it. Twelve from the end is therefore the high byte of the length, which becomes
    // 0x7F000008.
    file[file.size() - 12] = 0x7F; // the track claims two gigabytes
    // Without this cut the reader would still meet the end-of-track event and could stop there,
    // before the false length matters.
    file.resize(file.size() - kEnd.size());
    const Read r = ReadGroove(file);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.messages, (std::vector<std::string>{"Parsing error - trying to read beyond EOF."})) << "told once";
}

} // namespace
