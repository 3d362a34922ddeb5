#include "MidiEventList.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <utility>

namespace {

constexpr int kSmallestClassBits = 10;
// An event takes at least two bytes of a track: a delta time and a data byte under running status.
constexpr int32_t kLeastEventBytes = 2;

size_t SizeClass(size_t capacity) {
    return static_cast<size_t>(std::bit_width(capacity) - 1 - kSmallestClassBits);
}

// Data bytes by the high nibble of a status byte; system messages keep none (meta events: type and length).
constexpr int kDataBytes[16] = {0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 2, 2, 1, 1, 2, 0};

class ListSweeper : public MidiTrackSweeper {
public:
    explicit ListSweeper(MidiEventList& list) : list(list) {
        stopOnNotes = stopOnChannel = stopOnSysex = true;
        metaList = MidiMeta::kAdvanceList;
    }
    // Only the bytes of the event itself: the buffer keeps what earlier events left behind.
    void OnEvent(const uint8_t* event, int32_t tick) override {
        const uint8_t status = event[0];
        const int data = status == MidiStatus::kMeta ? 2 : kDataBytes[status >> 4];
        const MidiEvent e{tick, {status, data > 0 ? event[1] : uint8_t(0), data > 1 ? event[2] : uint8_t(0)}, 0};
        full = full || !list.Append(e);
    }
    MidiEventList& list;
    bool full = false;
};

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
    list.Reserve(list.Size() + static_cast<size_t>(file.TrackBytesLeft(track) / kLeastEventBytes));
    ListSweeper sweeper(list);
    return sweeper.Sweep(file, track) && !sweeper.full;
}
