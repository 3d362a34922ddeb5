#pragma once
// The layout of Standard MIDI Files, read in one place by every reader of them: chunk headers (a 4-byte id and a
// 32-bit big-endian size), the header chunk's fields, and the events of a track chunk (a variable-length delta time,
// a status byte or the running status, and what the status says follows it).
//
// The readers bring their bytes as a source: source.Next(uint8_t&) gives the next byte (false when none is left)
// and source.Remaining() counts the bytes the reader may still read (the rest of the track chunk). They keep their
// own state (position, ticks, the running status from one event to the next) and decide what an event means. Every
// length read here is checked against what the source still holds before a reader may use it.

#include "Tutorio/MidiVarLen.h"

#include <algorithm>
#include <cstdint>

// Set on a status byte, clear on a data byte.
inline constexpr uint8_t kMidiStatusBit = 0x80;

namespace MidiStatus {
inline constexpr uint8_t kNoteOff = 0x80;
inline constexpr uint8_t kNoteOn = 0x90;
inline constexpr uint8_t kPolyPressure = 0xA0;
inline constexpr uint8_t kController = 0xB0;
inline constexpr uint8_t kProgram = 0xC0;
inline constexpr uint8_t kChannelPressure = 0xD0;
inline constexpr uint8_t kPitchBend = 0xE0;
inline constexpr uint8_t kSysex = 0xF0;
inline constexpr uint8_t kSysexContinue = 0xF7;
inline constexpr uint8_t kMeta = 0xFF;
// The channel messages' kind is the high nibble, their channel the low one.
inline constexpr uint8_t kKindBits = 0xF0;
inline constexpr uint8_t kChannelBits = 0x0F;
} // namespace MidiStatus

namespace MidiMeta {
inline constexpr uint8_t kText = 0x01;
inline constexpr uint8_t kTrackName = 0x03;
inline constexpr uint8_t kLyric = 0x05;
inline constexpr uint8_t kMarker = 0x06;
inline constexpr uint8_t kDeviceName = 0x09; // the last of the text types
inline constexpr uint8_t kEndOfTrack = 0x2F;
inline constexpr uint8_t kTempo = 0x51;
inline constexpr uint8_t kTimeCodeOffset = 0x54;
inline constexpr uint8_t kTimeSignature = 0x58;
inline constexpr uint8_t kKeySignature = 0x59;
inline constexpr uint8_t kSequencerSpecific = 0x7F;
} // namespace MidiMeta

constexpr uint32_t MidiChunkId(char a, char b, char c, char d) {
    return static_cast<uint32_t>(static_cast<uint8_t>(a)) << 24 | static_cast<uint32_t>(static_cast<uint8_t>(b)) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(c)) << 8 | static_cast<uint32_t>(static_cast<uint8_t>(d));
}
inline constexpr uint32_t kMidiHeaderChunkId = MidiChunkId('M', 'T', 'h', 'd');
inline constexpr uint32_t kMidiTrackChunkId = MidiChunkId('M', 'T', 'r', 'k');
inline constexpr int kMidiChunkHeaderSize = 8;
inline constexpr int kMidiHeaderFieldsSize = 6;
// A division with this bit set counts time-code frames, not ticks per quarter note.
inline constexpr uint16_t kMidiTimeCodeDivision = 0x8000;

// A number of count bytes, most significant first.
template <class Source> bool ReadMidiBigEndian(Source& source, int count, uint32_t& value) {
    uint32_t result = 0;
    for (int i = 0; i < count; ++i) {
        uint8_t byte = 0;
        if (!source.Next(byte))
            return false;
        result = result << 8 | byte;
    }
    value = result;
    return true;
}

// A variable-length number: EndOfBytes or NumberTooLong when it cannot be read.
template <class Source> MidiParse ReadMidiNumber(Source& source, uint32_t& value) {
    uint32_t bits = 0;
    const MidiParse read = GatherMidiVarLen([&source](uint8_t& byte) { return source.Next(byte); }, bits);
    if (read == MidiParse::Ok)
        value = bits;
    return read;
}

struct MidiChunkHeader {
    uint32_t id = 0;
    uint32_t size = 0;
    uint64_t dataStart = 0;
    uint64_t claimedEnd = 0; // dataStart + size
    uint64_t end = 0;        // the claimed end, cut at the limit
    bool inside = false;     // the claimed end lies within the limit
};

// Reads the header of the chunk that starts at offset start; limit is the end of the bytes the chunk may use (the
// file's size). A chunk that claims more is cut at the limit and is not inside: nothing can follow it.
template <class Source>
bool ReadMidiChunkHeader(Source& source, uint64_t start, uint64_t limit, MidiChunkHeader& chunk) {
    uint32_t id = 0, size = 0;
    if (!ReadMidiBigEndian(source, 4, id) || !ReadMidiBigEndian(source, 4, size))
        return false;
    chunk.id = id;
    chunk.size = size;
    chunk.dataStart = start + kMidiChunkHeaderSize;
    chunk.claimedEnd = chunk.dataStart + size;
    chunk.inside = chunk.claimedEnd <= limit;
    chunk.end = std::min(chunk.claimedEnd, std::max(limit, chunk.dataStart));
    return true;
}

// The fields of the header chunk's data.
struct MidiHeaderFields {
    uint16_t format = 0;
    uint16_t trackCount = 0;
    uint16_t division = 0;
};

template <class Source> bool ReadMidiHeaderFields(Source& source, MidiHeaderFields& fields) {
    uint32_t format = 0, count = 0, division = 0;
    if (!ReadMidiBigEndian(source, 2, format) || !ReadMidiBigEndian(source, 2, count) ||
        !ReadMidiBigEndian(source, 2, division))
        return false;
    fields = {static_cast<uint16_t>(format), static_cast<uint16_t>(count), static_cast<uint16_t>(division)};
    return true;
}

// The ticks per quarter note of a division; 0 for one that cannot give them (0, or time-code frames).
constexpr int32_t MidiTicksPerQuarter(uint16_t division) {
    return (division & kMidiTimeCodeDivision) ? 0 : division;
}

// The data bytes of a channel message by its status; 0 for the system statuses (0xF0 and above).
constexpr int MidiChannelDataBytes(uint8_t status) {
    const uint8_t kind = status & MidiStatus::kKindBits;
    if (status >= MidiStatus::kSysex)
        return 0;
    return kind == MidiStatus::kProgram || kind == MidiStatus::kChannelPressure ? 1 : 2;
}

constexpr bool IsMidiChannelStatus(uint8_t status) {
    return status >= kMidiStatusBit && status < MidiStatus::kSysex;
}

// What opens an event: its delta time and the status in force.
struct MidiEventStart {
    uint32_t delta = 0;
    uint8_t status = 0;    // the status byte, or the running status; 0 with NoStatus
    bool running = false;  // the byte read was a data byte under the running status: the event's first data byte
    uint8_t firstByte = 0; // the byte read after the delta time
};

// Reads the status byte that follows the delta time, which a reader has read into start.delta. A data byte takes the
// running status in force; with none it is NoStatus (the byte is then given all the same).
template <class Source> MidiParse ReadMidiEventStatus(Source& source, uint8_t runningStatus, MidiEventStart& start) {
    start.status = 0;
    start.running = false;
    if (!source.Next(start.firstByte))
        return MidiParse::EndOfBytes;
    if (start.firstByte & kMidiStatusBit) {
        start.status = start.firstByte;
        return MidiParse::Ok;
    }
    if (runningStatus == 0)
        return MidiParse::NoStatus;
    start.status = runningStatus;
    start.running = true;
    return MidiParse::Ok;
}

// Reads the delta time and the status byte, as ReadMidiEventStatus says (the delta time is given with NoStatus).
template <class Source> MidiParse ReadMidiEventStart(Source& source, uint8_t runningStatus, MidiEventStart& start) {
    start = MidiEventStart{};
    if (const MidiParse delta = ReadMidiNumber(source, start.delta); delta != MidiParse::Ok)
        return delta;
    return ReadMidiEventStatus(source, runningStatus, start);
}

// What follows the status byte: a channel message's data bytes, a meta event's type and length, an exclusive
// event's (0xF0, 0xF7) length. The length's bytes are left to the reader and lie within what the source holds.
// System bytes other than these carry nothing that the file format defines.
struct MidiEventBody {
    uint8_t data[2] = {};
    uint8_t metaType = 0;
    uint32_t length = 0;
};

// Reads the body of the event that start opened. A channel message's status becomes the running status (before its
// data bytes are read); other events leave it to the reader.
template <class Source>
MidiParse ReadMidiEventBody(Source& source, const MidiEventStart& start, uint8_t& runningStatus, MidiEventBody& body) {
    body = MidiEventBody{};
    const uint8_t status = start.status;
    if (IsMidiChannelStatus(status)) {
        runningStatus = status;
        const int count = MidiChannelDataBytes(status);
        for (int i = 0; i < count; ++i) {
            if (i == 0 && start.running)
                body.data[0] = start.firstByte;
            else if (!source.Next(body.data[i]))
                return MidiParse::EndOfBytes;
        }
        return MidiParse::Ok;
    }
    if (status == MidiStatus::kMeta && !source.Next(body.metaType))
        return MidiParse::EndOfBytes;
    if (status == MidiStatus::kMeta || status == MidiStatus::kSysex || status == MidiStatus::kSysexContinue) {
        if (const MidiParse length = ReadMidiNumber(source, body.length); length != MidiParse::Ok)
            return length;
        if (body.length > source.Remaining())
            return MidiParse::PastEnd;
    }
    return MidiParse::Ok;
}

// A source over bytes in memory, [p, end).
struct MidiByteSpan {
    const uint8_t* p;
    const uint8_t* end;
    bool Next(uint8_t& byte) {
        if (p == end)
            return false;
        byte = *p++;
        return true;
    }
    uint64_t Remaining() const { return static_cast<uint64_t>(end - p); }
};
