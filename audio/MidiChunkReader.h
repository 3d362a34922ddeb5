#pragma once
// Reader of the chunks of a MIDI file (4-byte id, 32-bit big-endian size) over the file's bytes held in
// memory. Every read is bounded by the chunk that was entered and by the end of the bytes: a read that would
// pass either fails, reads nothing and marks the reader failed, so that a damaged file never leads to a read
// outside the buffer.

#include "Tutorio/MidiFileParser.h"

#include <cstddef>
#include <cstdint>

struct MidiChunkInfo {
    uint32_t id = 0;
    uint32_t size = 0;
    size_t dataOffset = 0;
    size_t end = 0;        // data offset + size, as the chunk claims
    size_t outerLimit = 0; // the reading limit in force before the chunk was entered
    bool Truncated(size_t available) const { return end > available; }
};

class MidiChunkReader {
public:
    MidiChunkReader(const uint8_t* bytes, size_t count) : data(bytes), size(count), limit(count) {}

    // 0 when a chunk with that id is found from the current position within the reading limit, and enters it
    // (its data becomes the limit, cut at the end of the bytes); 1 when none is found.
    int FindChunk(uint32_t id, MidiChunkInfo& chunk);
    // Leaves the chunk: moves past its end (at most to the end of the bytes) and restores the outer limit.
    void Ascend(const MidiChunkInfo& chunk);

    // The next byte, as a source of the file format's parser.
    bool Next(uint8_t& byte);
    bool ReadBytes(void* out, size_t count);
    uint8_t ReadU8();
    uint16_t ReadU16();
    uint32_t ReadU24();
    uint32_t ReadU32();
    // A variable-length number: 7 bits per byte, most significant first, continuing while bit 7 is set.
    // More than four bytes is damage (the reader fails and numberTooLong is set).
    uint32_t ReadVarLen();
    // Moves by offset; moving outside 0..limit fails and stops at the limit.
    bool Skip(int64_t offset);

    size_t Position() const { return position; }
    size_t Remaining() const { return limit - position; }
    size_t Size() const { return size; }
    bool AtLimit() const { return position >= limit; }
    bool Failed() const { return failed; }
    bool NumberTooLong() const { return numberTooLong; }
    void ClearFailure() { failed = numberTooLong = false; }

private:
    bool Take(size_t count);
    uint32_t ReadNumber(size_t count);

    const uint8_t* data;
    size_t size;
    size_t position = 0;
    size_t limit;
    bool failed = false;
    bool numberTooLong = false;
};
