#include "audio/MidiChunkReader.h"

#include "Tutorio/MidiVarLen.h"

#include <algorithm>
#include <cstring>

bool MidiChunkReader::Take(size_t count) {
    if (count > limit - position) {
        failed = true;
        return false;
    }
    return true;
}

int MidiChunkReader::FindChunk(uint32_t id, MidiChunkInfo& chunk) {
    while (limit - position >= 8) {
        size_t start = position;
        uint32_t chunkId = ReadNumber(4);
        uint32_t chunkSize = ReadNumber(4);
        size_t dataOffset = start + 8;
        size_t chunkEnd = dataOffset + chunkSize;
        if (chunkId == id) {
            chunk.id = chunkId;
            chunk.size = chunkSize;
            chunk.dataOffset = dataOffset;
            chunk.end = chunkEnd;
            chunk.outerLimit = limit;
            limit = std::min(chunkEnd, limit);
            return 0;
        }
        if (chunkEnd >= limit) {
            position = limit;
            return 1;
        }
        position = chunkEnd;
    }
    return 1;
}

void MidiChunkReader::Ascend(const MidiChunkInfo& chunk) {
    limit = std::min(chunk.outerLimit, size);
    position = std::min(chunk.end, limit);
}

bool MidiChunkReader::ReadBytes(void* out, size_t count) {
    if (!Take(count))
        return false;
    if (count)
        std::memcpy(out, data + position, count);
    position += count;
    return true;
}

uint32_t MidiChunkReader::ReadNumber(size_t count) {
    if (!Take(count))
        return 0;
    uint32_t value = 0;
    for (size_t i = 0; i < count; ++i)
        value = value << 8 | data[position + i];
    position += count;
    return value;
}

uint8_t MidiChunkReader::ReadU8() {
    return static_cast<uint8_t>(ReadNumber(1));
}
uint16_t MidiChunkReader::ReadU16() {
    return static_cast<uint16_t>(ReadNumber(2));
}
uint32_t MidiChunkReader::ReadU24() {
    return ReadNumber(3);
}
uint32_t MidiChunkReader::ReadU32() {
    return ReadNumber(4);
}

uint32_t MidiChunkReader::ReadVarLen() {
    uint32_t value = 0;
    bool ended = false; // Take has failed the read
    const bool read = ReadMidiVarLen(
        [&](uint8_t& byte) {
            ended = !Take(1);
            if (!ended)
                byte = data[position++];
            return !ended;
        },
        value);
    if (read)
        return value;
    if (!ended)
        failed = numberTooLong = true;
    return 0;
}

bool MidiChunkReader::Skip(int64_t offset) {
    if (offset < 0 ? static_cast<uint64_t>(-offset) > position : static_cast<uint64_t>(offset) > limit - position) {
        failed = true;
        position = limit;
        return false;
    }
    position = static_cast<size_t>(static_cast<int64_t>(position) + offset);
    return true;
}
