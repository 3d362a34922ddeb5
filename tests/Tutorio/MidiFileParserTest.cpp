/*
 * Checks the MIDI file reading functions on short byte arrays, from chunk headers and header
 * fields down to track events. A MidiByteSpan is the cursor that the event reads move forward. An
 * event is read in two steps, its start (delta time and status) and then its body, with the
 * running status carried from one event to the next by the caller. ReadEvents drives that loop and
 * turns the outcome into one line of text, so a table row can state a whole track and where its
 * reading stops.
 */
#include "Tutorio/MidiFileParser.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

const char* NameOf(MidiParse result) {
    switch (result) {
    case MidiParse::Ok:
        return "ok";
    case MidiParse::EndOfBytes:
        return "end of bytes";
    case MidiParse::NumberTooLong:
        return "number too long";
    case MidiParse::NoStatus:
        return "no status";
    case MidiParse::PastEnd:
        return "past the end";
    }
    return "?";
}

std::string Hex(uint8_t byte) {
    const char digits[] = "0123456789ABCDEF";
    return {digits[byte >> 4], digits[byte & 0x0F]};
}

// Reads the events of a track's bytes as a reader does, passing the bytes that lengths give, into a line of text:
// "+delta status[r] data..." per event (r: by the running status), then how the read ended.
std::string ReadEvents(const Bytes& bytes) {
    MidiByteSpan source{bytes.data(), bytes.data() + bytes.size()};
    // Belongs to the whole track, not to one event: both read calls receive it, and a data byte
    // found where a status is expected reuses it. It starts at 0, with no status to reuse.
    uint8_t running = 0;
    std::string text;
    while (source.Remaining() > 0) {
        MidiEventStart start;
        MidiParse read = ReadMidiEventStart(source, running, start);
        MidiEventBody body;
        if (read == MidiParse::Ok)
            read = ReadMidiEventBody(source, start, running, body);
        if (read != MidiParse::Ok)
            return text + NameOf(read);
        text += "+" + std::to_string(start.delta) + " " + Hex(start.status) + (start.running ? "r" : "");
        if (IsMidiChannelStatus(start.status)) {
            for (int i = 0; i < MidiChannelDataBytes(start.status); ++i)
                text += " " + Hex(body.data[i]);
        } else if (start.status == MidiStatus::kMeta) {
            text += " " + Hex(body.metaType) + " (" + std::to_string(body.length) + ")";
        } else if (start.status == MidiStatus::kSysex || start.status == MidiStatus::kSysexContinue) {
            text += " (" + std::to_string(body.length) + ")";
        }
        text += "; ";
        // The payload of a meta or exclusive event is left unread, so it is stepped over here. The
        // body read has already refused a length beyond the span, which keeps the cursor inside
        // it. A channel event's data bytes are consumed by that read, and its length is 0.
        source.p += body.length;
    }
    return text + "end";
}

TEST(MidiFileParserTest, TrackEventsAndTheirDamage) {
    // A byte below 0x80 in place of a status repeats the last channel status: after 90 3C 40, the
    // bytes 60 3C 00 are a delta of 96 and another 90. Meta and exclusive events in between leave
    // that status in force.
    const struct {
        const char* name;
        // Delta times and lengths carry seven bits per byte in at most four bytes: FF FF FF 7F is
        // 2^28 - 1 = 268435455, and a number that needs a fifth byte is refused.
        Bytes bytes;
        // Two endings are easy to confuse: "past the end" is a complete length that claims more
        // than the span holds, such as 5 with two bytes left, while "end of bytes" is a span that
        // stops inside a number or a message.
        const char* events;
    } cases[] = {
        {"running status", {0x00, 0x90, 0x3C, 0x40, 0x60, 0x3C, 0x00}, "+0 90 3C 40; +96 90r 3C 00; end"},
        {"one data byte, and running status for it",
         {0x00, 0xC1, 0x05, 0x00, 0x06, 0x00, 0xD2, 0x7F},
         "+0 C1 05; +0 C1r 06; +0 D2 7F; end"},
        {"running status outlives meta and exclusive events",
         {0x00, 0x90, 0x3C, 0x40, 0x00, 0xFF, 0x01, 0x01, 'a', 0x00, 0xF0, 0x01, 0xF7, 0x00, 0x3C, 0x00},
         "+0 90 3C 40; +0 FF 01 (1); +0 F0 (1); +0 90r 3C 00; end"},
        {"a data byte with no status before it", {0x00, 0x3C, 0x40}, "no status"},
        {"a delta time of four bytes", {0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0x2F, 0x00}, "+268435455 FF 2F (0); end"},
        {"a delta time of five bytes", {0x81, 0x80, 0x80, 0x80, 0x00, 0x90, 0x3C, 0x40}, "number too long"},
        {"a meta length of five bytes", {0x00, 0xFF, 0x01, 0x81, 0x80, 0x80, 0x80, 0x00}, "number too long"},
        {"a meta event with its length beyond the chunk", {0x00, 0xFF, 0x01, 0x05, 'a', 'b'}, "past the end"},
        {"a meta event with its length to the chunk's end", {0x00, 0xFF, 0x01, 0x02, 'a', 'b'}, "+0 FF 01 (2); end"},
        {"an exclusive event with its length beyond the chunk", {0x00, 0xF0, 0x04, 0x01, 0xF7}, "past the end"},
        {"an escape with its length beyond the chunk", {0x00, 0xF7, 0x7F}, "past the end"},
        {"a system byte carries nothing",
         {0x00, 0xF8, 0x00, 0xF1, 0x00, 0x90, 0x3C, 0x40},
         "+0 F8; +0 F1; +0 90 3C 40; end"},
        {"cut inside a delta time", {0x00, 0x90, 0x3C, 0x40, 0x81}, "+0 90 3C 40; end of bytes"},
        {"cut after the delta time", {0x00, 0x90, 0x3C, 0x40, 0x00}, "+0 90 3C 40; end of bytes"},
        {"cut inside a channel message", {0x00, 0x90, 0x3C}, "end of bytes"},
        {"cut before a meta event's type", {0x00, 0xFF}, "end of bytes"},
        {"cut inside a meta event's length", {0x00, 0xFF, 0x01, 0x81}, "end of bytes"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadEvents(c.bytes), c.events) << c.name;
}

TEST(MidiFileParserTest, ChunkHeadersAreMeasuredAgainstTheFileEnd) {
    const struct {
        const char* name;
        Bytes bytes;
        uint64_t start;
        // The declared size is kept as read, but the end is cut to this limit. With start 10 and
        // limit 30 the data begins at 18: size 12 ends at 30 and is inside, size 13 claims 31 and
        // is not.
        uint64_t limit;
        bool read;
        uint32_t size;
        uint64_t end;
        bool inside;
    } cases[] = {
        {"a chunk inside the file", {'M', 'T', 'r', 'k', 0, 0, 0, 4}, 10, 30, true, 4, 22, true},
        {"a chunk that ends with the file", {'M', 'T', 'r', 'k', 0, 0, 0, 12}, 10, 30, true, 12, 30, true},
        {"a chunk past the end of the file", {'M', 'T', 'r', 'k', 0, 0, 0, 13}, 10, 30, true, 13, 30, false},
        {"a size of 4 GB", {'M', 'T', 'r', 'k', 0xFF, 0xFF, 0xFF, 0xFF}, 0, 30, true, 0xFFFFFFFF, 30, false},
        {"a header cut short", {'M', 'T', 'r', 'k', 0, 0, 0}, 0, 7, false, 0, 0, false},
    };
    for (const auto& c : cases) {
        MidiByteSpan source{c.bytes.data(), c.bytes.data() + c.bytes.size()};
        MidiChunkHeader chunk;
        // The span holds just the header bytes, while start is the header's position in the file,
        // so the chunk's offsets are counted from start.
        ASSERT_EQ(ReadMidiChunkHeader(source, c.start, c.limit, chunk), c.read) << c.name;
        if (!c.read)
            continue;
        EXPECT_EQ(chunk.id, kMidiTrackChunkId) << c.name;
        EXPECT_EQ(chunk.size, c.size) << c.name;
        EXPECT_EQ(chunk.dataStart, c.start + kMidiChunkHeaderSize) << c.name;
        // The sum needs 64 bits: for the largest size, 8 + 0xFFFFFFFF would wrap to 7 in 32 bits
        // and look like a chunk inside the file.
        EXPECT_EQ(chunk.claimedEnd, chunk.dataStart + c.size) << c.name;
        EXPECT_EQ(chunk.end, c.end) << c.name;
        EXPECT_EQ(chunk.inside, c.inside) << c.name;
    }
}

TEST(MidiFileParserTest, HeaderFieldsAndDivisions) {
    // Three 16-bit fields with the high byte first: 00 01 is 1, 00 63 is 99 and 01 E0 is 480.
    const Bytes bytes{0x00, 0x01, 0x00, 0x63, 0x01, 0xE0};
    MidiByteSpan source{bytes.data(), bytes.data() + bytes.size()};
    MidiHeaderFields fields;
    ASSERT_TRUE(ReadMidiHeaderFields(source, fields));
    EXPECT_EQ(fields.format, 1);
    EXPECT_EQ(fields.trackCount, 99);
    EXPECT_EQ(fields.division, 480);

    MidiByteSpan cut{bytes.data(), bytes.data() + 5};
    EXPECT_FALSE(ReadMidiHeaderFields(cut, fields));

    // Time-code divisions (25 frames of 40 ticks) and 0 give no ticks per quarter note.
    EXPECT_EQ(MidiTicksPerQuarter(480), 480);
    EXPECT_EQ(MidiTicksPerQuarter(0x7FFF), 0x7FFF);
    EXPECT_EQ(MidiTicksPerQuarter(0), 0);
    // The top bit marks a time-code division, and 0x7FFF above is the largest value without it.
    // Here the high byte 0xE7 is -25 as a signed number and the low byte 0x28 is 40.
    EXPECT_EQ(MidiTicksPerQuarter(0xE728), 0);
}

} // namespace
