#pragma once
// Small routines shared by the part generators and the file writer: byte order, event records in the buffers, time
// and velocity arithmetic, the random numbers and the clock.

#include "rhythmsection/GeneratorState.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace rhythm {

// One event record as read from a buffer: the bytes from its start (at most kRecordCopyBytes, never past the
// buffer's end).
struct TEventRecord {
    std::array<uint8_t, kRecordCopyBytes> bytes{};
    uint8_t Length() const { return bytes[1]; }
    int32_t Time() const;
    uint8_t Status() const { return bytes[kRecordStatusOffset]; }
    uint8_t Note(int pair) const { return bytes[kRecordPairsOffset + 2 * static_cast<size_t>(pair)]; }
    uint8_t Velocity(int pair) const { return bytes[kRecordPairsOffset + 2 * static_cast<size_t>(pair) + 1]; }
};

uint32_t SwapLong(uint32_t value);
// Bytes past the end of the buffer are not stored; the position still advances, so that the capacity check fails.
void PutByte(EventBuffer& buffer, size_t& position, uint8_t byte);
void PutLong(EventBuffer& buffer, size_t& position, uint32_t value);
uint8_t GetByteAt(const uint8_t* address, size_t offset);
uint16_t GetWordAt(const uint8_t* address, size_t offset);
uint32_t GetLongAt(const uint8_t* address, size_t offset);
// A signed 32-bit big-endian value, as patterns and event records hold their times.
int32_t GetBigEndianTime(const uint8_t* address, size_t offset);
void ReadEventRecord(const EventBuffer& buffer, size_t& position, TEventRecord& record);
void CopyEventRecord(const EventBuffer& buffer, size_t position, TEventRecord& record);
uint32_t ShiftTime(int measure, uint32_t bigEndianTime);
uint8_t ScaleVelocity(uint8_t velocity, int percent);
bool IsNoteStatus(uint8_t status);
void PutEndMarker(EventBuffer& buffer, size_t& position, uint8_t recordLength);
void InitEventBuffer(EventBuffer& buffer, size_t& position, uint8_t recordLength);
// One event record of the buffer's length: time, status, and the note/velocity pairs (one, or six).
void PutEventRecord(EventBuffer& buffer, size_t& position, int32_t time, uint8_t status, const uint8_t* notes,
                    const uint8_t* velocities);

void RandomizeSeed();
int RandomInt(int n);
uint32_t TickCount();
// The clock that seeds the random numbers; null: the system's. Generations repeat under a fixed clock.
using TickSource = uint32_t (*)();
void SetTickSource(TickSource source);

uint32_t BitAnd(uint32_t a, uint32_t b);
uint32_t BitOr(uint32_t a, uint32_t b);
uint32_t ShiftRight(uint32_t value, unsigned count);
uint32_t ShiftLeft(uint32_t value, unsigned count);
void SpinCursor();
void LockBuffer(EventBuffer& buffer);
void UnlockBuffer(EventBuffer& buffer);
void ShowSpinFrame(int frame, int unused);
int PassValue(int value);

} // namespace rhythm
