/*
 * Reads a MIDI file from the caller's buffer and edits it in the same pass. ReadGroove takes the
 * header, then one track after another, and each step that succeeds leaves position where the next
 * chunk starts. Bytes are read through ReadByte, which moves position and chunkRead together and
 * sets pastEnd at the end of the data, so callers test that flag rather than each byte. Edits
 * shift the bytes behind them and must keep the caller's size in step.
 */
#include "Scv/PlugIns/Notation/GrooveMaker/GrooveMidiReader.h"

#include "Tutorio/MidiFileParser.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

constexpr uint8_t kDrumChannel = 9;
constexpr uint8_t kNeutralStatus = MidiStatus::kNoteOff | kDrumChannel;
constexpr uint8_t kNeutralVelocity = 0x40;
// The byte that ends an exclusive message, and the size field that ends a chunk's header.
constexpr uint8_t kSysExEnd = MidiStatus::kSysexContinue;
constexpr int32_t kChunkSizeBytes = 4;
constexpr int kMetaKept = 1027; // meta data bytes kept; only the first five are ever used
constexpr int kSysExHeadBytes = 4;
constexpr int kLongestDenominatorPower = 30;

const char* const kPastEnd = "Parsing error - trying to read beyond EOF.";

bool OneDataByte(uint8_t status) {
    return MidiChannelDataBytes(status) == 1;
}

} // namespace

// The reader's bytes as a source of the file format's parser: a byte past the data reads as 0, and ReadByte tells it.
struct GrooveMidiReader::ByteSource {
    GrooveMidiReader& reader;
    // The answer is true even past the data, so the parser does not stop there; the methods below
    // test pastEnd afterwards.
    bool Next(uint8_t& byte) {
        byte = reader.ReadByte();
        return true;
    }
};

// The size is kept as a pointer: edits change the caller's own value, so it and the buffer must
// stay alive while the reader is used.
GrooveMidiReader::GrooveMidiReader(uint8_t* buffer, int32_t* size, int32_t capacity, MessageFunction message)
    : buffer(buffer), size(size), capacity(capacity), message(std::move(message)) {}

// Callers return its false to stop the read; where the result is dropped, the message is only a
// warning and the read goes on.
bool GrooveMidiReader::Fail(const char* text) {
    if (message)
        message(text);
    return false;
}

uint8_t GrooveMidiReader::ReadByte() {
    uint8_t byte = 0;
    if (position >= 0 && position < *size) {
        byte = buffer[position];
    } else if (!pastEnd) {
        // A read past the data ends the read: the message once, then every later byte is 0.
        pastEnd = true;
        Fail(kPastEnd);
    }
    ++position;
    ++chunkRead;
    return byte;
}

uint32_t GrooveMidiReader::Read16() {
    ByteSource source{*this};
    uint32_t value = 0;
    ReadMidiBigEndian(source, 2, value);
    return value;
}

uint32_t GrooveMidiReader::ReadVariableLength() {
    // A number's first four bytes make it, whatever the fourth says.
    ByteSource source{*this};
    uint32_t value = 0;
    GatherMidiVarLen([&source](uint8_t& byte) { return source.Next(byte); }, value);
    return value;
}

void GrooveMidiReader::Write32(int32_t offset, uint32_t value) {
    if (offset < 0 || offset + 4 > *size)
        return;
    for (int i = 0; i < 4; ++i)
        buffer[offset + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

void GrooveMidiReader::Write16(int32_t offset, uint32_t value) {
    if (offset < 0 || offset + 2 > *size)
        return;
    buffer[offset] = static_cast<uint8_t>(value >> 8);
    buffer[offset + 1] = static_cast<uint8_t>(value);
}

// Opens one byte at position by shifting the tail up. The chunk's length is also rewritten in the
// file, or the next chunk would be looked for one byte early.
bool GrooveMidiReader::InsertZeroByte() {
    if (*size >= capacity || position > *size)
        return false;
    std::memmove(buffer + position + 1, buffer + position, static_cast<size_t>(*size - position));
    buffer[position] = 0;
    ++*size;
    ++chunkLength;
    ++chunkEnd;
    Write32(lengthField, static_cast<uint32_t>(chunkLength));
    // The inserted byte counts as read, so that the track still ends where its chunk does.
    ++position;
    ++chunkRead;
    return true;
}

void GrooveMidiReader::RemoveBytes(int32_t from, int32_t to) {
    // The end may lie past the data, as position can after a track that claims too many bytes, so
    // it is cut to the size first.
    to = std::min(to, *size);
    if (from < 0 || from >= to)
        return;
    std::memmove(buffer + from, buffer + to, static_cast<size_t>(*size - to));
    *size -= to - from;
}

bool GrooveMidiReader::ReadChunkHeader() {
    ByteSource source{*this};
    MidiChunkHeader chunk;
    ReadMidiChunkHeader(source, static_cast<uint64_t>(position), static_cast<uint64_t>(*size), chunk);
    chunkId = chunk.id;
    // The size field is the four bytes before the data: for a chunk at 0 the data starts at 8 and
    // the field at 4.
    lengthField = static_cast<int32_t>(chunk.dataStart) - kChunkSizeBytes;
    chunkLength = chunk.size;
    chunkEnd = static_cast<int64_t>(chunk.claimedEnd);
    return !pastEnd;
}

bool GrooveMidiReader::ReadHeader(GrooveReadResult& result) {
    if (!ReadChunkHeader())
        return false;
    if (chunkId != kMidiHeaderChunkId)
        return Fail("Invalid header chunk ID");
    if (chunkLength <= 5)
        return Fail("Invalid header chunk length");
    if (chunkLength > 6)
        Fail("Header longer than version defined in Midi Specs 1.0 - additinal bytes ignored.");
    const uint32_t format = Read16();
    if (format >= 3)
        return Fail("Invalid format ID");
    trackCountField = position;
    trackCount = static_cast<int32_t>(Read16());
    if (trackCount == 0)
        return Fail("No tracks in file");
    if (format == 2 && trackCount > 1)
        Fail("Only track 1 will be read from a format 2 file.");
    if (format == 0 && trackCount > 1)
        return Fail("Number of tracks should be 1 for format 0 files");
    division = static_cast<int32_t>(Read16());
    if (division & kMidiTimeCodeDivision) {
        // Time-code division: frames per second (the negated high byte) times ticks per frame.
        int frames = -static_cast<int8_t>(division >> 8);
        if (frames != 24 && frames != 25 && frames != 29 && frames != 30)
            Fail("Unusual number of frames per second");
        if (frames == 29)
            frames = 30;
        // For 0xE728 the high byte is -25, so 25 frames times 40 ticks give a division of 1000.
        division = (division & 0xFF) * frames;
    }
    if (pastEnd)
        return false;
    // Extra header bytes are skipped by jumping to the chunk's end. The limit of one past the size
    // keeps a huge claimed length within 32 bits, and the next read then reports the end of the
    // data.
    position = static_cast<int32_t>(std::min<int64_t>(chunkEnd, *size + int64_t{1}));
    result.timeSignature = {4, 4, division, 4 * division};
    return true;
}

bool GrooveMidiReader::ReadTrack(int track, bool lookForDrums, bool& drums, GrooveReadResult& result) {
    if (!ReadChunkHeader())
        return false;
    if (chunkId != kMidiTrackChunkId)
        return Fail("Invalid track chunk ID");
    chunkRead = 0;
    GrooveTimeSignature timeSignature{4, 4, division, 4 * division};
    int64_t tick = 0, tickInMeasure = 0;
    int32_t measure = 1;
    uint8_t runningStatus = 0;
    ByteSource source{*this};
    while (chunkRead < chunkLength) {
        const uint32_t delta = ReadVariableLength();
        tick += delta;
        tickInMeasure += delta;
        // With 1920 ticks per measure, tick 5000 of measure 1 becomes tick 1160 of measure 3. A
        // zero numerator or a very large denominator makes the length 0, which cannot be divided
        // by, so measures are then not counted.
        if (timeSignature.ticksPerMeasure > 0 && tickInMeasure >= timeSignature.ticksPerMeasure) {
            // A file of huge gaps counts measures past any score: the count stops at the largest it holds.
            measure = static_cast<int32_t>(
                std::min<int64_t>(int64_t{measure} + tickInMeasure / timeSignature.ticksPerMeasure, INT32_MAX));
            tickInMeasure %= timeSignature.ticksPerMeasure;
        }
        const int32_t eventStart = position;
        MidiEventStart start;
        if (ReadMidiEventStatus(source, runningStatus, start) == MidiParse::NoStatus)
            return Fail("Running status is used but undefined");
        const uint8_t status = start.status;
        const bool ownStatus = !start.running;
        // Under running status the parser has already taken the first data byte; reading another
        // here would lose step with the events.
        const uint8_t first = ownStatus ? ReadByte() : start.firstByte;
        if (ownStatus && IsMidiChannelStatus(status))
            runningStatus = status;
        if (pastEnd)
            return false;
        if (status == MidiStatus::kSysex) {
            for (int i = 0; i < kSysExHeadBytes; ++i)
                ReadByte();
            // Without a closing byte only pastEnd ends this loop, since reads past the data keep
            // giving 0.
            while (!pastEnd && ReadByte() != kSysExEnd) {
            }
        } else if (status != MidiStatus::kMeta) {
            if (!OneDataByte(status))
                ReadByte();
            // Any channel message on channel 10 counts, not just notes, and the last one seen sets
            // the measure and tick in the result.
            if (lookForDrums && (status & MidiStatus::kChannelBits) == kDrumChannel) {
                drums = true;
                result.lastDrumMeasure = measure;
                result.lastDrumTick = static_cast<int32_t>(tickInMeasure);
            } else if (ownStatus && !pastEnd) {
                // The event ends up three bytes long: 90 3C 64 becomes 89 00 40 in place, while C0
                // 05 first gets a zero byte inserted and then becomes 89 00 40 too.
                buffer[eventStart] = kNeutralStatus;
                if (OneDataByte(status) && !InsertZeroByte())
                    return Fail(kPastEnd);
                buffer[eventStart + 1] = 0;
                buffer[eventStart + 2] = kNeutralVelocity;
            }
        } else {
            const uint32_t length = ReadVariableLength();
            const int32_t dataStart = position;
            uint8_t data[kMetaKept + 1] = {};
            const int64_t kept = std::min<int64_t>(length, kMetaKept);
            for (int64_t i = 0; i < kept && !pastEnd; ++i)
                data[i] = ReadByte();
            if (pastEnd || dataStart + int64_t{length} > *size)
                return pastEnd ? false : Fail(kPastEnd);
            // Data beyond the kept bytes is jumped over, not read, so it is added to the count by
            // hand.
            chunkRead += length - kept;
            position = dataStart + static_cast<int32_t>(length);
            if (first == MidiMeta::kEndOfTrack) {
                position = static_cast<int32_t>(std::min<int64_t>(chunkEnd, *size + int64_t{1}));
                return true;
            }
            if (first == MidiMeta::kTimeSignature && length >= 2) {
                if (tick > 0)
                    return Fail("This Midi file contains time signature changes. This is not supported.");
                timeSignature.numerator = data[0];
                // For 6/8 the data is 6 and 3: the denominator is 1 << 3 = 8, and at 480 ticks per
                // quarter a beat is 240 and a measure 1440. The cap of 30 keeps the shift within a
                // 32-bit int.
                timeSignature.denominator = 1 << std::min<int>(data[1], kLongestDenominatorPower);
                timeSignature.ticksPerBeat = division * 4 / timeSignature.denominator;
                timeSignature.ticksPerMeasure = timeSignature.numerator * timeSignature.ticksPerBeat;
                if (track == 1)
                    result.timeSignature = timeSignature;
            }
        }
        if (pastEnd)
            return false;
    }
    Fail("End of track meta event missing");
    position = static_cast<int32_t>(std::min<int64_t>(chunkEnd, *size + int64_t{1}));
    return true;
}

bool GrooveMidiReader::ReadGroove(GrooveReadResult& result) {
    result = GrooveReadResult{};
    division = 1024;
    position = 0;
    pastEnd = false;
    if (!ReadHeader(result))
        return false;
    result.division = division;
    // The number goes up only for tracks that stay. With drums in the third of three tracks, the
    // second is cut, the count becomes 2 and the third is read as track 2.
    for (int track = 1; track <= trackCount;) {
        const int32_t start = position;
        bool drums = false;
        // Once drums are found the search is off, so later tracks come back without drums and are
        // cut even if they use channel 10.
        if (!ReadTrack(track, !result.drumsFound, drums, result))
            return false;
        if (drums) {
            result.drumsFound = true;
        } else if (track > 1) {
            // A later track without drums leaves the file; the next track takes its place and number.
            RemoveBytes(start, position);
            position = start;
            --trackCount;
            Write16(trackCountField, static_cast<uint32_t>(trackCount));
            continue;
        }
        ++track;
    }
    return true;
}
