/*
 * Moves one position through a byte buffer under a limit that FindChunk narrows to the chunk it
 * enters and Ascend widens again from the value saved in the MidiChunkInfo. The two calls
 * therefore belong in pairs, with the same chunk object. The plain reads go through Take, which
 * checks the whole count before a byte is consumed.
 */
#include "audio/MidiChunkReader.h"

#include <algorithm>
#include <cstring>

bool MidiChunkReader::Take(size_t count) {
    // Comparing with the difference avoids position + count, which could wrap for a huge count.
    if (count > limit - position) {
        failed = true;
        return false;
    }
    return true;
}

int MidiChunkReader::FindChunk(uint32_t id, MidiChunkInfo& chunk) {
    while (limit - position >= kMidiChunkHeaderSize) {
        MidiChunkHeader header;
        ReadMidiChunkHeader(*this, position, limit, header);
        if (header.id == id) {
            chunk.id = header.id;
            chunk.size = header.size;
            chunk.dataOffset = header.dataStart;
            chunk.end = header.claimedEnd;
            chunk.outerLimit = limit;
            limit = header.end;
            return 0;
        }
        position = header.end;
        if (!header.inside)
            return 1;
    }
    return 1;
}

void MidiChunkReader::Ascend(const MidiChunkInfo& chunk) {
    limit = std::min(chunk.outerLimit, size);
    // The claimed end may lie past the buffer, so it is cut to the limit restored just above.
    position = std::min(chunk.end, limit);
}

bool MidiChunkReader::ReadBytes(void* out, size_t count) {
    if (!Take(count))
        return false;
    // An empty buffer may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (count)
        std::memcpy(out, data + position, count);
    position += count;
    return true;
}

bool MidiChunkReader::Next(uint8_t& byte) {
    if (!Take(1))
        return false;
    byte = data[position++];
    return true;
}

uint32_t MidiChunkReader::ReadNumber(size_t count) {
    if (!Take(count))
        return 0;
    uint32_t value = 0;
    // Big-endian: the bytes 07 A1 20 give 0x07A120, which is 500000.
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
    const MidiParse read = ReadMidiNumber(*this, value);
    if (read == MidiParse::Ok)
        return value;
    if (read == MidiParse::NumberTooLong)
        failed = numberTooLong = true;
    return 0;
}

bool MidiChunkReader::Skip(int64_t offset) {
    if (offset < 0 ? static_cast<uint64_t>(-offset) > position : static_cast<uint64_t>(offset) > limit - position) {
        failed = true;
        // Unlike a failed Take, which leaves the position alone, this makes AtLimit true, so a
        // loop over events ends.
        position = limit;
        return false;
    }
    position = static_cast<size_t>(static_cast<int64_t>(position) + offset);
    return true;
}
