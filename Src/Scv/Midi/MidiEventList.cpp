#include "MidiEventList.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <new>
#include <utility>

namespace {

constexpr int kSmallestClassBits = 10;
// An event takes at least two bytes of a track: a delta time and a data byte under running status.
constexpr size_t kLeastEventBytes = 2;

size_t SizeClass(size_t capacity) {
    return static_cast<size_t>(std::bit_width(capacity) - 1 - kSmallestClassBits);
}

// Data bytes by the high nibble of a channel status byte.
constexpr int kDataBytes[16] = {0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 2, 2, 1, 1, 2, 0};

// The meta types that a list keeps, by type.
constexpr std::array<bool, 256> kListedMeta = [] {
    std::array<bool, 256> listed{};
    for (const uint8_t* type = MidiMeta::kAdvanceList; *type; ++type)
        listed[*type] = true;
    return listed;
}();

// Decodes the events of a track's bytes into out, which has room for one event per two bytes: every event takes
// at least two (a delta time and a status or data byte). True when the track ends with its end-of-track event or
// reaches the end of the tick range; false on damage, as the scans of the reader judge it.
bool DecodeTrack(MidiFile& file, std::span<const uint8_t> bytes, int32_t tick, uint8_t running, MidiEvent*& out) {
    const uint8_t* p = bytes.data();
    const uint8_t* const end = p + bytes.size();
    for (;;) {
        uint32_t delta = 0;
        if (!ReadMidiVarLen(p, end, delta) || delta > uint32_t(INT32_MAX - tick) || p == end)
            return false;
        tick += static_cast<int32_t>(delta);
        uint8_t status = *p;
        if (status & kMidiStatusBit)
            ++p;
        else if (running)
            status = running; // a data byte under running status
        else
            return false;
        if (tick == INT32_MAX)
            return true;
        if (status < MidiStatus::kSysex) {
            const int data = kDataBytes[status >> 4];
            if (end - p < data)
                return false;
            *out++ = MidiEvent{tick, {status, p[0], data > 1 ? p[1] : uint8_t(0)}, 0};
            p += data;
            running = status;
        } else if (status == MidiStatus::kMeta) {
            uint32_t length = 0;
            if (p == end)
                return false;
            const uint8_t type = *p++;
            if (!ReadMidiVarLen(p, end, length) || length > uint32_t(end - p))
                return false;
            const uint8_t* data = p;
            p += length;
            if (type == MidiMeta::kEndOfTrack)
                return true;
            if (kListedMeta[type]) {
                const uint8_t stored = static_cast<uint8_t>(std::min<uint32_t>(length, kMidiMetaStoredMax));
                file.MetaEventRead(type, data, stored);
                *out++ = MidiEvent{tick, {status, type, stored}, 0};
            }
        } else if (status == MidiStatus::kSysex || status == MidiStatus::kSysexContinue) {
            uint32_t length = 0;
            if (!ReadMidiVarLen(p, end, length) || length > uint32_t(end - p))
                return false;
            p += length;
            *out++ = MidiEvent{tick, {status, 0, 0}, 0};
        }
        // System common and real-time bytes carry no data here.
    }
}

} // namespace

MidiEventPool::~MidiEventPool() {
    Release();
}

MidiEvent* MidiEventPool::Take(size_t n, size_t& capacity) {
    capacity = std::bit_ceil(std::max<size_t>(n, size_t(1) << kSmallestClassBits));
    const size_t c = SizeClass(capacity);
    if (c < kept.size() && !kept[c].empty()) {
        MidiEvent* events = kept[c].back();
        kept[c].pop_back();
        return events;
    }
    return new (std::nothrow) MidiEvent[capacity];
}

void MidiEventPool::Give(MidiEvent* events, size_t capacity) {
    if (!events)
        return;
    const size_t c = SizeClass(capacity);
    if (c >= kept.size())
        kept.resize(c + 1);
    kept[c].push_back(events);
}

void MidiEventPool::Release() {
    for (auto& size : kept)
        for (MidiEvent* events : size)
            delete[] events;
    kept.clear();
}

MidiEventPool& GetMidiEventPool() {
    static MidiEventPool pool;
    return pool;
}

MidiEventList::MidiEventList(MidiEventList&& other) noexcept
    : pool(other.pool), events(std::exchange(other.events, nullptr)), count(std::exchange(other.count, 0)),
      capacity(std::exchange(other.capacity, 0)) {}

MidiEventList& MidiEventList::operator=(MidiEventList&& other) noexcept {
    if (this != &other) {
        Clear();
        pool = other.pool;
        events = std::exchange(other.events, nullptr);
        count = std::exchange(other.count, 0);
        capacity = std::exchange(other.capacity, 0);
    }
    return *this;
}

bool MidiEventList::Reserve(size_t n) {
    if (n <= capacity)
        return true;
    size_t grown = 0;
    MidiEvent* larger = pool->Take(n, grown);
    if (!larger)
        return false;
    if (count)
        std::memcpy(larger, events, count * sizeof(MidiEvent));
    pool->Give(events, capacity);
    events = larger;
    capacity = grown;
    return true;
}

void MidiEventList::Clear() {
    pool->Give(events, capacity);
    events = nullptr;
    count = capacity = 0;
}

bool ReadTrackEvents(MidiFile& file, int track, MidiEventList& list) {
    const int32_t tick = file.TrackTick(track);
    if (tick < 0)
        return true;
    std::span<const uint8_t> bytes;
    if (!file.HoldTrackBytes(track, bytes))
        return false;
    MidiEvent* const room = list.Room(bytes.size() / kLeastEventBytes);
    if (!room)
        return false;
    MidiEvent* out = room;
    const bool whole = DecodeTrack(file, bytes, tick, file.TrackRunningStatus(track), out);
    list.Commit(static_cast<size_t>(out - room));
    return whole;
}
