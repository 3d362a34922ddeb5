/*
 * Routes echoed MIDI input to an output channel and translates percussion keys on the way. The
 * setters store the mode and channel tables in atomics, GetEchoChannel turns them into a route,
 * and ScvEchoMIDI hands the driver a snapshot of that route for all channels.
 * BuildEchoPercussionMaps works from the same route and publishes a finished table set through one
 * pointer, which QMCB_GetEchoPacket reads for each packet.
 */
#include "MidiEcho.h"

#include "Mensor/MidiDriver/MidiCallbacks.h"
#include "Mensor/MidiDriver/MidiDriver.h"
#include "Mensor/Play/PlaySpec.h"
#include "Platform/Win32/GlobalResets.h"
#include "Scv/Midi/PercussionInputMaps.h"

#include <algorithm>
#include <atomic>

namespace {

std::atomic<int32_t> echoMode{EchoMode::kFollowStaff};
std::atomic<uint8_t> echoTable[kVirtualChannelCount];
std::atomic<uint8_t> followTable[kVirtualChannelCount];
std::atomic<uint8_t> fixedChannel{0};
// Published tables stay alive until the globals are reset: a thread that loaded one never sees it freed. Tables are
// rebuilt on user actions only, so the retired ones stay few.
std::atomic<const EchoPercussionTables*> percussion{nullptr};
std::vector<std::unique_ptr<const EchoPercussionTables>> published;

// Both channel tables become the identity, so input 5 echoes on channel 5 until something is set.
void ResetEcho() {
    echoMode = EchoMode::kFollowStaff;
    for (int i = 0; i < kVirtualChannelCount; ++i) {
        echoTable[i] = static_cast<uint8_t>(i);
        followTable[i] = static_cast<uint8_t>(i);
    }
    fixedChannel = 0;
    // The pointer is nulled before the tables are freed, so it never refers to a deleted one.
    percussion.store(nullptr);
    published.clear();
}

// Runs the reset once at program start as well; zeroed tables would send every input to channel 0.
[[maybe_unused]] const bool echoResetRegistered = [] {
    ResetEcho();
    RegisterGlobalReset(ResetEcho, ResetRound::Clear);
    return true;
}();

// Linear search for a map's entry, null when absent. The result points into the vector and lasts
// only until that vector next grows.
template <class Table> auto* Find(Table& table, int32_t map) {
    auto found = std::find_if(table.begin(), table.end(), [map](const auto& e) { return e.first == map; });
    return found == table.end() ? nullptr : &found->second;
}

} // namespace

int16_t GetEchoChannel(int input) {
    switch (echoMode.load()) {
    case EchoMode::kTable:
        return input >= 0 && input < kVirtualChannelCount ? echoTable[input].load() : int16_t(0);
    case EchoMode::kFollowStaff:
        return input >= 0 && input < kVirtualChannelCount ? followTable[input].load() : int16_t(0);
    case EchoMode::kFixedChannel:
        return fixedChannel;
    // Off, same channel and unknown modes pass the input through unchanged, whereas the two table
    // modes answer 0 for an input outside their range.
    default:
        return static_cast<int16_t>(input);
    }
}

uint8_t GetEchoTableChannel(int index) {
    return index >= 0 && index < kVirtualChannelCount ? echoTable[index].load() : 0;
}

void SetEchoTableChannel(int index, uint8_t value) {
    if (index >= 0 && index < kVirtualChannelCount)
        echoTable[index] = value;
}

void SetMidiEchoMode(int32_t mode) {
    echoMode = mode;
}

int32_t GetMidiEchoMode() {
    return echoMode;
}

bool IsMidiEchoOn() {
    return echoMode != EchoMode::kOff;
}

void SetMidiFixedEchoChannel(uint8_t channel) {
    fixedChannel = channel;
}

uint8_t GetMidiFixedEchoChannel() {
    return fixedChannel;
}

void SetFollowEchoChannel(int input, int output) {
    if (output < 0 || output >= kVirtualChannelCount || input >= kVirtualChannelCount)
        return;
    bool changed = false;
    for (int i = 0; i < kVirtualChannelCount; ++i) {
        if (input >= 0 && i != input)
            continue;
        // The exchange stands left of the || so that it runs for every entry; the other way round,
        // the first change would short-circuit the remaining stores when input is -1.
        changed = followTable[i].exchange(static_cast<uint8_t>(output)) != output || changed;
    }
    // The driver holds a copy of the route, which the follow table affects only in this mode.
    if (changed && echoMode == EchoMode::kFollowStaff)
        ScvEchoMIDI(true);
}

void RefreshDriverEchoMap() {
    if (echoMode == EchoMode::kFollowStaff)
        ScvEchoMIDI(true);
}

void ToggleMidiEchoMode() {
    // The earlier mode is not remembered: switching off from the table mode and on again ends in
    // following the staff.
    SetMidiEchoMode(echoMode != EchoMode::kOff ? EchoMode::kOff : EchoMode::kFollowStaff);
    ScvEchoMIDI(IsMidiEchoOn());
}

void FollowStaffForEcho(int16_t staff, int16_t measure, int layer, int input) {
    const int16_t channel = GetStaffEntryChannel(staff, measure, layer);
    if (channel >= 0)
        SetFollowEchoChannel(input, channel);
    // Comes after the channel is set, because the percussion maps depend on the route, and runs
    // even when the layer has no channel.
    RebuildEchoPercussionMaps();
}

bool ScvEchoMIDI(bool on) {
    uint8_t table[kVirtualChannelCount];
    for (int k = 0; k < kVirtualChannelCount; ++k)
        table[k] = static_cast<uint8_t>(GetEchoChannel(k));
    // Calls the overload that takes a channel table, not this function again.
    return ScvEchoMIDI(on, table);
}

void BuildEchoPercussionMaps(EchoPercussionSource* source) {
    auto tables = std::make_unique<EchoPercussionTables>();
    tables->outputMap.fill(kNoPercussionMap);
    tables->inputMap.fill(kNoPercussionMap);
    if (source) {
        // Filled for all channels first, because the next pass looks up the map of whatever output
        // channel an input is routed to.
        for (int v = 0; v < kVirtualChannelCount; ++v)
            tables->outputMap[v] = source->OutputMap(v);
        for (int v = 0; v < kVirtualChannelCount; ++v) {
            const int out = GetEchoChannel(v);
            if (out < 0 || out >= kVirtualChannelCount || tables->outputMap[out] == kNoPercussionMap)
                continue;
            // Sixteen channels make a port, so channel 35 asks for port 2. A port without an input
            // map borrows the output's map, so its keys are read by the same map that plays them.
            const int32_t configured = source->InputMapOfPort(v / 16);
            tables->inputMap[v] = configured == kPortHasNoInputMap ? tables->outputMap[out] : configured;
        }
        for (int v = 0; v < kVirtualChannelCount; ++v) {
            const int32_t h = tables->inputMap[v];
            const int out = GetEchoChannel(v);
            if (h == kNoPercussionMap || out < 0 || out >= kVirtualChannelCount)
                continue;
            const int32_t b = tables->outputMap[out];
            if (b == kNoPercussionMap)
                continue;
            // Channels that share a map share one entry, so the source is asked for its 128 keys
            // only once.
            if (!Find(tables->keyTypes, h)) {
                std::array<int32_t, kPercussionKeys> types{};
                for (int key = 0; key < kPercussionKeys; ++key)
                    types[key] = source->NoteTypeOfKey(h, key);
                tables->keyTypes.emplace_back(h, types);
            }
            auto* keys = Find(tables->typeKeys, b);
            if (!keys) {
                tables->typeKeys.emplace_back(b, std::vector<std::pair<int32_t, uint8_t>>{});
                keys = &tables->typeKeys.back().second;
            }
            // Several input maps can feed one output map, and several keys can have one type, so
            // only types not yet listed are added. If keys 38 and 40 both have type 5, type 5 gets
            // one entry.
            for (int32_t type : *Find(tables->keyTypes, h)) {
                if (type == 0 ||
                    std::any_of(keys->begin(), keys->end(), [&](const auto& e) { return e.first == type; }))
                    continue;
                keys->emplace_back(type, source->KeyOfNoteType(b, type));
            }
        }
    }
    // The release store pairs with the acquire loads: a thread that sees the pointer also sees the
    // filled tables. It must precede the move below, which leaves the local pointer null.
    percussion.store(tables.get(), std::memory_order_release);
    published.push_back(std::move(tables));
}

const EchoPercussionTables* CurrentEchoPercussionTables() {
    return percussion.load(std::memory_order_acquire);
}

// Rewrites the packet in place and answers 0 on every path, whether or not anything changed.
extern "C" [[gnu::visibility("default")]] int16_t QMCB_GetEchoPacket(MIDIPACKET* packet) {
    const uint8_t status = packet->status;
    const int input = packet->virtChannel;
    // Statuses from 0xF0 up are system messages, which carry no channel to route.
    if (status >= 0xF0 || input < 0)
        return 0;
    const int output = GetEchoChannel(input);
    packet->virtChannel = static_cast<int16_t>(output);
    const uint8_t kind = status & 0xF0;
    // Note-off and note-on are both translated, so that a release names the same key as its press.
    // Other channel messages keep their data and only change channel.
    if (kind != 0x80 && kind != 0x90)
        return 0;
    const EchoPercussionTables* tables = percussion.load(std::memory_order_acquire);
    if (!tables || input >= kVirtualChannelCount || output < 0 || output >= kVirtualChannelCount)
        return 0;
    const int32_t h = tables->inputMap[input], b = tables->outputMap[output];
    if (h == kNoPercussionMap || b == kNoPercussionMap)
        return 0;
    const auto* types = Find(tables->keyTypes, h);
    const auto* keys = Find(tables->typeKeys, b);
    // The route can differ from the one the tables were built with, so a map may have no entry;
    // the key then stays as played.
    if (!types || !keys)
        return 0;
    // The mask keeps the index within the 128 keys.
    const int32_t type = (*types)[packet->data[0] & 0x7F];
    if (type == 0)
        return 0;
    // If key 38 has type 5 and the output map lists type 5 at key 40, the packet leaves with key
    // 40. A type without an output key leaves the key alone.
    for (const auto& [t, key] : *keys)
        if (t == type && key != kNoOutputKey)
            packet->data[0] = key;
    return 0;
}

namespace {

// The driver asks for the echo of its input here, from the program's start on.
[[maybe_unused]] const bool echoHostRegistered = [] {
    RegisterMidiDriverHost({.getEchoPacket = QMCB_GetEchoPacket});
    return true;
}();

} // namespace
