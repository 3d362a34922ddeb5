#include "Scv/PlugIns/Notation/GrooveMaker/GrooveMidiReader.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint8_t kDrumChannel = 9;
constexpr uint8_t kNeutralStatus = 0x89; // note-off on channel 10
constexpr uint8_t kNeutralVelocity = 0x40;
constexpr uint8_t kSysEx = 0xF0;
constexpr uint8_t kSysExEnd = 0xF7;
constexpr uint8_t kMeta = 0xFF;
constexpr uint8_t kEndOfTrack = 0x2F;
constexpr uint8_t kTimeSignature = 0x58;
constexpr int kMetaKept = 1027; // meta data bytes kept; only the first five are ever used
constexpr int kSysExHeadBytes = 4;
constexpr int kLongestDenominatorPower = 30;

const char* const kPastEnd = "Parsing error - trying to read beyond EOF.";

bool OneDataByte(uint8_t status) {
    return status >= 0xC0 && status <= 0xDF;
}

} // namespace

GrooveMidiReader::GrooveMidiReader(uint8_t* buffer, int32_t* size, int32_t capacity, MessageFunction message)
    : buffer(buffer), size(size), capacity(capacity), message(std::move(message)) {}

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
    const uint32_t high = ReadByte();
    return (high << 8) | ReadByte();
}

uint32_t GrooveMidiReader::Read32() {
    const uint32_t high = Read16();
    return (high << 16) | Read16();
}

uint32_t GrooveMidiReader::ReadVariableLength() {
    uint32_t value = 0;
    // At most four bytes: 28 bits.
    for (int i = 0; i < 4; ++i) {
        const uint8_t byte = ReadByte();
        value = (value << 7) | (byte & 0x7F);
        if (!(byte & 0x80))
            break;
    }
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
    to = std::min(to, *size);
    if (from < 0 || from >= to)
        return;
    std::memmove(buffer + from, buffer + to, static_cast<size_t>(*size - to));
    *size -= to - from;
}

bool GrooveMidiReader::ReadChunkHeader() {
    for (int i = 0; i < 4; ++i)
        chunkId[i] = static_cast<char>(ReadByte());
    chunkId[4] = 0;
    lengthField = position;
    chunkLength = Read32();
    chunkEnd = position + chunkLength;
    return !pastEnd;
}

bool GrooveMidiReader::ReadHeader(GrooveReadResult& result) {
    if (!ReadChunkHeader())
        return false;
    if (std::strcmp(chunkId, "MThd") != 0)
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
    if (division > 0x7FFF) {
        // Time-code division: frames per second (the negated high byte) times ticks per frame.
        int frames = -static_cast<int8_t>(division >> 8);
        if (frames != 24 && frames != 25 && frames != 29 && frames != 30)
            Fail("Unusual number of frames per second");
        if (frames == 29)
            frames = 30;
        division = (division & 0xFF) * frames;
    }
    if (pastEnd)
        return false;
    position = static_cast<int32_t>(std::min<int64_t>(chunkEnd, *size + int64_t{1}));
    result.timeSignature = {4, 4, division, 4 * division};
    return true;
}

bool GrooveMidiReader::ReadTrack(int track, bool lookForDrums, bool& drums, GrooveReadResult& result) {
    if (!ReadChunkHeader())
        return false;
    if (std::strcmp(chunkId, "MTrk") != 0)
        return Fail("Invalid track chunk ID");
    chunkRead = 0;
    GrooveTimeSignature timeSignature{4, 4, division, 4 * division};
    int64_t tick = 0, tickInMeasure = 0;
    int32_t measure = 1;
    uint8_t runningStatus = 0;
    while (chunkRead < chunkLength) {
        const uint32_t delta = ReadVariableLength();
        tick += delta;
        tickInMeasure += delta;
        if (timeSignature.ticksPerMeasure > 0 && tickInMeasure >= timeSignature.ticksPerMeasure) {
            measure += static_cast<int32_t>(tickInMeasure / timeSignature.ticksPerMeasure);
            tickInMeasure %= timeSignature.ticksPerMeasure;
        }
        const int32_t eventStart = position;
        uint8_t status = ReadByte();
        uint8_t first = 0;
        bool ownStatus = true;
        if (status < 0x80) {
            if (runningStatus == 0)
                return Fail("Running status is used but undefined");
            first = status;
            status = runningStatus;
            ownStatus = false;
        } else {
            first = ReadByte();
            if (status < kSysEx)
                runningStatus = status;
        }
        if (pastEnd)
            return false;
        if (status == kSysEx) {
            for (int i = 0; i < kSysExHeadBytes; ++i)
                ReadByte();
            while (!pastEnd && ReadByte() != kSysExEnd) {
            }
        } else if (status != kMeta) {
            if (!OneDataByte(status))
                ReadByte();
            if (lookForDrums && (status & 0x0F) == kDrumChannel) {
                drums = true;
                result.lastDrumMeasure = measure;
                result.lastDrumTick = static_cast<int32_t>(tickInMeasure);
            } else if (ownStatus && !pastEnd) {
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
            chunkRead += length - kept;
            position = dataStart + static_cast<int32_t>(length);
            if (first == kEndOfTrack) {
                position = static_cast<int32_t>(std::min<int64_t>(chunkEnd, *size + int64_t{1}));
                return true;
            }
            if (first == kTimeSignature && length >= 2) {
                if (tick > 0)
                    return Fail("This Midi file contains time signature changes. This is not supported.");
                timeSignature.numerator = data[0];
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
    for (int track = 1; track <= trackCount;) {
        const int32_t start = position;
        bool drums = false;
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
