/*
 * Turns tracks into a time-ordered stream of timed synthesizer messages. Ports come first, because
 * the merge copies each track's port beside its event pointers. Merged events then go one by one
 * through an OrbEventTimer, which must see them in ascending time since each tempo event changes
 * the timing of those after it. Each event is finally expanded into up to five messages; words
 * already packed skip these steps and are decoded directly.
 */
#include "audio/MidiRenderEvents.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

void AssignPorts(OrbTrackList& tracks) {
    std::unordered_map<std::string, int32_t> positions;
    for (auto& track : tracks)
        track->port = positions.try_emplace(track->deviceName, static_cast<int32_t>(positions.size())).first->second;
}

namespace {
// round(float(ticks x 1000.0 / tempo)), half away from zero, kept inside the 32-bit range.
int32_t TicksToMilliseconds(int64_t ticks, float tempo) {
    // Narrowing to float comes before rounding, so beyond 16777216 ms not every whole millisecond
    // can be represented.
    float ms = static_cast<float>(static_cast<double>(ticks) * 1000.0 / tempo);
    double rounded = std::round(static_cast<double>(ms));
    // The bound is the largest float below 2^31. The negated test also catches NaN, which would
    // otherwise reach the cast.
    if (!(rounded < 2147483520.0))
        return std::numeric_limits<int32_t>::max();
    if (rounded < -2147483520.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(rounded);
}

int32_t SaturatingAdd(int32_t a, int32_t b) {
    // The sum is formed in 64 bits because signed 32-bit overflow is undefined.
    int64_t sum = static_cast<int64_t>(a) + b;
    if (sum > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (sum < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(sum);
}
} // namespace

int32_t OrbEventTimer::TimeOf(int32_t ticks) const {
    if (!anchorTime)
        return ticks;
    // With the anchor at tick 480, offset 500 and 960 ticks per second, tick 960 gives 500 + 480 x
    // 1000 / 960 = 1000 ms.
    return SaturatingAdd(offset, TicksToMilliseconds(static_cast<int64_t>(ticks) - *anchorTime, anchorTempo));
}

double OrbEventTimer::ExactTimeOf(int32_t ticks) const {
    if (!anchorTime)
        return ticks;
    return exactOffset + (static_cast<double>(ticks) - *anchorTime) * 1000.0 / exactAnchorTempo;
}

int32_t OrbEventTimer::Advance(const OrbEvent& event) {
    // Both times are taken before the anchor moves, so a tempo event is itself timed at the tempo
    // that it ends.
    int32_t ms = TimeOf(event.time);
    exactMs = ExactTimeOf(event.time);
    // A tempo of 0 (or less) cannot time anything; such an event leaves the anchor as it is.
    if (event.type == kOrbTempo) {
        const auto& tempoEvent = static_cast<const TempoEvent&>(event);
        if (tempoEvent.tempo > 0.0f && tempoEvent.exactTempo > 0.0) {
            // The rounded time becomes the next offset, so its rounding carries on into later
            // times; the exact values are kept apart to stay free of it.
            offset = ms;
            exactOffset = exactMs;
            anchorTime = event.time;
            anchorTempo = tempoEvent.tempo;
            exactAnchorTempo = tempoEvent.exactTempo;
        }
    }
    return ms;
}

int SynthMessagesOf(const OrbEvent& event, int32_t port, SynthMessage messages[5]) {
    auto message = [&](int index, uint8_t status, int32_t channel, int32_t data1, int32_t data2) {
        // Port 1, channel 9 gives 25.
        messages[index] = {status, static_cast<uint8_t>(port * 16 + channel), static_cast<uint8_t>(data1),
                           static_cast<uint8_t>(data2)};
    };
    switch (event.type) {
    case kOrbNote: {
        auto& note = static_cast<const NoteEvent&>(event);
        if (note.velocity >= 1)
            message(0, 0x90, note.channel, note.key, note.velocity);
        else
            message(0, 0x80, note.channel, note.key, note.releaseVelocity);
        return 1;
    }
    case kOrbController: {
        auto& controller = static_cast<const ControllerEvent&>(event);
        message(0, 0xB0, controller.channel, controller.controller, controller.value);
        return 1;
    }
    case kOrbProgramChange: {
        auto& change = static_cast<const ProgramChangeEvent&>(event);
        int count = 0;
        // Bank selects (controllers 0 and 32) must precede the program change, which picks from
        // the bank then in force. Both banks set gives all five messages, the most the array
        // holds.
        if (change.secondBank != kOrbNoBank) {
            message(count++, 0xB0, change.channel, 0, 122);
            message(count++, 0xB0, change.channel, 32, change.secondBank);
        }
        if (change.Bank() != kOrbNoBank) {
            message(count++, 0xB0, change.channel, 0, 0);
            message(count++, 0xB0, change.channel, 32, change.Bank());
        }
        message(count++, 0xC0, change.channel, change.Program(), 255);
        return count;
    }
    case kOrbChannelPressure: {
        auto& pressure = static_cast<const StatusEvent&>(event);
        message(0, 0xD0, pressure.channel, pressure.data1, 255);
        return 1;
    }
    case kOrbPitchBend: {
        auto& bend = static_cast<const StatusEvent&>(event);
        message(0, 0xE0, bend.channel, bend.data1 & 0x7F, bend.data2 & 0x7F);
        return 1;
    }
    default:
        return 0;
    }
}

void MergeTracks(const OrbTrackList& tracks, std::vector<std::pair<OrbEvent*, int32_t>>& merged,
                 const std::function<bool(size_t)>& afterTrack) {
    merged.clear();
    for (size_t j = 0; j < tracks.size(); ++j) {
        // The pairs borrow the events, so the tracks must outlive the merged list.
        for (OrbEvent* event : tracks[j]->events)
            merged.emplace_back(event, tracks[j]->port);
        if (!afterTrack(j))
            return;
    }
    // The same order as inserting track after track by time: equal times keep track order, then file order.
    std::stable_sort(merged.begin(), merged.end(),
                     [](const auto& a, const auto& b) { return a.first->time < b.first->time; });
}

SynthMessage SynthMessageOfWord(uint32_t word) {
    // 0x01923C64 gives status 0x90, channel 1 x 16 + 2 = 18, data 60 and 100.
    return {static_cast<uint8_t>((word >> 16) & 0xF0), static_cast<uint8_t>((word >> 24) * 16 + ((word >> 16) & 0x0F)),
            static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word)};
}
