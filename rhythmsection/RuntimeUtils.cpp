/*
 * Writes event records byte by byte into an EventBuffer and reads them back, with the clock and
 * random numbers kept beside them as file-wide state. A record is a zero byte, its length, a
 * big-endian time, a status, note and velocity pairs and a closing zero. All writing goes through
 * PutByte, and reading steps from record to record by the stored length byte, so that byte must
 * match what was written. RandomizeSeed takes its seed from TickCount, so a tick source has to be
 * set before seeding to have an effect on the sequence.
 */
#include "rhythmsection/RuntimeUtils.h"

#include <chrono>

namespace rhythm {

namespace {

// xorshift64*: the generator is reseeded for every part, so a small fast one serves.
uint64_t randomState = 1;
TickSource tickSource = nullptr;

// The state must never be zero, because the shifts and XORs would keep it at zero for good. The
// multiplication shapes only the returned value and is not stored back.
uint64_t NextRandom() {
    randomState ^= randomState >> 12;
    randomState ^= randomState << 25;
    randomState ^= randomState >> 27;
    return randomState * 0x2545F4914F6CDD1DULL;
}

} // namespace

int32_t TEventRecord::Time() const {
    return GetBigEndianTime(bytes.data(), kRecordTimeOffset);
}

// Its own inverse: 4000 is 0x00000FA0 and becomes 0xA00F0000, and a second call restores it.
uint32_t SwapLong(uint32_t value) {
    return (value >> 24) | (value >> 8 & 0xFF00) | (value << 8 & 0xFF0000) | (value << 24);
}

void PutByte(EventBuffer& buffer, size_t& position, uint8_t byte) {
    if (position < buffer.bytes.size())
        buffer.bytes[position] = byte;
    ++position;
}

// Writes the low byte first. A caller that wants big-endian order swaps beforehand, so 4000 passed
// through SwapLong lands as 00 00 0F A0.
void PutLong(EventBuffer& buffer, size_t& position, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        PutByte(buffer, position, static_cast<uint8_t>(value >> (8 * i)));
}

uint8_t GetByteAt(const uint8_t* address, size_t offset) {
    return address[offset];
}

uint16_t GetWordAt(const uint8_t* address, size_t offset) {
    return static_cast<uint16_t>(address[offset] | address[offset + 1] << 8);
}

// The casts come before the shifts because a top byte of 0x80 or more would not fit a signed int
// when moved up by 24. The caller guarantees four readable bytes.
uint32_t GetLongAt(const uint8_t* address, size_t offset) {
    return static_cast<uint32_t>(address[offset]) | static_cast<uint32_t>(address[offset + 1]) << 8 |
           static_cast<uint32_t>(address[offset + 2]) << 16 | static_cast<uint32_t>(address[offset + 3]) << 24;
}

int32_t GetBigEndianTime(const uint8_t* address, size_t offset) {
    return static_cast<int32_t>(SwapLong(GetLongAt(address, offset)));
}

// Clearing first means that a record cut short by the buffer's end reads as zeros there, not as
// leftovers of the previous record.
void CopyEventRecord(const EventBuffer& buffer, size_t position, TEventRecord& record) {
    record.bytes.fill(0);
    for (size_t i = 0; i < kRecordCopyBytes && position + i < buffer.bytes.size(); ++i)
        record.bytes[i] = buffer.bytes[position + i];
}

// Advances by the record's own length, not by the bytes copied. A length of 0, as read past the
// buffer's end, leaves the position where it was, so a loop needs its own stop condition.
void ReadEventRecord(const EventBuffer& buffer, size_t& position, TEventRecord& record) {
    CopyEventRecord(buffer, position, record);
    position += record.Length();
}

// Measures count from 1: measure 1 adds nothing, measure 3 adds two measures. The sum is made in
// host order and swapped back for storage.
uint32_t ShiftTime(int measure, uint32_t bigEndianTime) {
    return SwapLong(SwapLong(bigEndianTime) + static_cast<uint32_t>((measure - 1) * kUnitsPerMeasure));
}

// 100 percent returns the velocity untouched, without the upper limit. Otherwise the division
// truncates, so 85 at 50 percent gives 42, and a negative percentage ends at 0.
uint8_t ScaleVelocity(uint8_t velocity, int percent) {
    if (percent == 100)
        return velocity;
    const int scaled = velocity * percent / 100;
    return static_cast<uint8_t>(scaled > kMaxVelocity ? kMaxVelocity : scaled < 0 ? 0 : scaled);
}

bool IsNoteStatus(uint8_t status) {
    return status >= kNoteOff && status <= kLastNoteStatus;
}

void PutEventRecord(EventBuffer& buffer, size_t& position, int32_t time, uint8_t status, const uint8_t* notes,
                    const uint8_t* velocities) {
    // The length byte comes from the buffer, while the bytes written are 8 plus two per pair: 10
    // for one pair, 20 for six. Both arrays must hold as many entries as there are pairs.
    const uint8_t length = buffer.recordLength;
    const int pairs = length == kLongRecord ? kLongRecordPairs : 1;
    PutByte(buffer, position, 0);
    PutByte(buffer, position, length);
    PutLong(buffer, position, SwapLong(static_cast<uint32_t>(time)));
    PutByte(buffer, position, status);
    for (int i = 0; i < pairs; ++i) {
        PutByte(buffer, position, notes[i]);
        PutByte(buffer, position, velocities[i]);
    }
    PutByte(buffer, position, 0);
}

void PutEndMarker(EventBuffer& buffer, size_t& position, uint8_t recordLength) {
    // PutEventRecord takes its layout from the buffer, so the wanted length is lent to it for
    // these two records and the old one put back afterwards.
    const uint8_t kept = buffer.recordLength;
    buffer.recordLength = recordLength;
    const uint8_t notes[kLongRecordPairs] = {};
    const uint8_t on[kLongRecordPairs] = {1, 1, 1, 1, 1, 1};
    const uint8_t off[kLongRecordPairs] = {};
    PutEventRecord(buffer, position, kEndTime, kNoteOn, notes, on);
    PutEventRecord(buffer, position, kEndTime, kNoteOff, notes, off);
    buffer.recordLength = kept;
}

void InitEventBuffer(EventBuffer& buffer, size_t& position, uint8_t recordLength) {
    // Two placeholder records at the end time, the first padded with ones and the second with
    // zeros. The 6 is the zero byte, the length and the four time bytes; a length of 10 leaves 4
    // bytes to fill, status included.
    for (uint8_t fill : {uint8_t{1}, uint8_t{0}}) {
        PutByte(buffer, position, 0);
        PutByte(buffer, position, recordLength);
        PutLong(buffer, position, SwapLong(static_cast<uint32_t>(kEndTime)));
        for (int i = 0; i < recordLength - 6; ++i)
            PutByte(buffer, position, fill);
    }
}

uint32_t TickCount() {
    if (tickSource)
        return tickSource();
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void SetTickSource(TickSource source) {
    tickSource = source;
}

void RandomizeSeed() {
    // splitmix64 of the clock: neighbouring milliseconds give unrelated sequences; never the stuck zero state.
    uint64_t z = TickCount() + 0x9E3779B97F4A7C15ULL;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    randomState = (z ^ (z >> 31)) | 1;
}

// Gives 0 to n - 1, and 0 for n of zero or less without drawing a number.
int RandomInt(int n) {
    if (n <= 0)
        return 0;
    const uint64_t range = static_cast<uint64_t>(n);
    // The largest multiple of the range that fits. For n = 10 the top few values are drawn again,
    // since keeping them would make the low remainders slightly more likely.
    const uint64_t limit = UINT64_MAX - UINT64_MAX % range;
    uint64_t value;
    do
        value = NextRandom();
    while (value >= limit);
    return static_cast<int>(value % range);
}

uint32_t BitAnd(uint32_t a, uint32_t b) {
    return a & b;
}

uint32_t BitOr(uint32_t a, uint32_t b) {
    return a | b;
}

// A shift by 32 or more is undefined in C++, so the count wraps: 33 shifts by 1.
uint32_t ShiftRight(uint32_t value, unsigned count) {
    return value >> (count % 32);
}

uint32_t ShiftLeft(uint32_t value, unsigned count) {
    return value << (count % 32);
}

void ShowSpinFrame(int, int) {}

// The frame starts moving from 0, at which nothing is shown, and then cycles 1 to 8, one step at
// most per 30 ticks however often this is called.
void SpinCursor() {
    GeneratorState& g = Generator();
    const uint32_t now = TickCount();
    if (g.SpinFrame > 0)
        ShowSpinFrame(g.SpinFrame, 0);
    // Unsigned difference: the tick count wraps after 49 days without a jump.
    if (now - g.LastSpin >= 30) {
        g.SpinFrame = static_cast<int16_t>(g.SpinFrame == 8 ? 1 : g.SpinFrame + 1);
        g.LastSpin = now;
    }
}

void LockBuffer(EventBuffer&) {}

void UnlockBuffer(EventBuffer&) {}

int PassValue(int value) {
    return value;
}

} // namespace rhythm
