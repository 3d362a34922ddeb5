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
    MidiByteSpan source{bytes.data(), bytes.data() + bytes.size()};
    for (;;) {
        MidiEventStart start;
        if (ReadMidiEventStart(source, running, start) != MidiParse::Ok ||
            start.delta > static_cast<uint32_t>(INT32_MAX - tick))
            return false;
        tick += static_cast<int32_t>(start.delta);
        if (tick == INT32_MAX)
            return true;
        MidiEventBody body;
        if (ReadMidiEventBody(source, start, running, body) != MidiParse::Ok)
            return false;
        const uint8_t status = start.status;
        if (IsMidiChannelStatus(status)) {
            *out++ = MidiEvent{tick, {status, body.data[0], body.data[1]}, 0};
        } else if (status == MidiStatus::kMeta) {
            const uint8_t* data = source.p;
            source.p += body.length;
            if (body.metaType == MidiMeta::kEndOfTrack)
                return true;
            if (kListedMeta[body.metaType]) {
                const uint8_t stored = static_cast<uint8_t>(std::min<uint32_t>(body.length, kMidiMetaStoredMax));
                file.MetaEventRead(body.metaType, data, stored);
                *out++ = MidiEvent{tick, {status, body.metaType, stored}, 0};
            }
        } else if (status == MidiStatus::kSysex || status == MidiStatus::kSysexContinue) {
            source.p += body.length;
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
