/*
 * Plays an audio export through the host's instruments. Message queues timed MIDI messages by
 * slot; Render takes those due before the end of a stretch, turns their times into frame positions
 * and has the host mix the slots. Live sound is suspended for as long as the part exists.
 */
#include "Scv/VirtualInstrumentHost/HostExportPart.h"

#include "Platform/Win32/GlobalResets.h"
#include "Scv/VirtualInstrumentHost/Lv2InstrumentHost.h"
#include "Tutorio/MidiFileParser.h"

#include <algorithm>
#include <memory>
#include <vector>

// The set of slots is read once, here, so an instrument loaded later takes no part in this export.
HostExportPart::HostExportPart(Lv2InstrumentHost& host) : host_(host) {
    // The export plays the instruments itself; live sound waits.
    host_.SuspendAudioThread();
    slots_ = host_.LoadedSlots();
}

HostExportPart::~HostExportPart() {
    host_.SilenceSlots();
    host_.ResumeAudioThread();
}

void HostExportPart::Message(int slot, int32_t timeMs, uint8_t status, uint8_t data1, uint8_t data2) {
    // The range test must come first, as the slot is used as a shift count and then as an index.
    if (!IsInstrumentSlot(static_cast<int16_t>(slot)) || (slots_ >> slot & 1) == 0)
        return;
    // Size counts the status byte too: a message with one data byte has size 2, whatever data2
    // holds.
    const auto size = static_cast<uint8_t>(1 + MidiChannelDataBytes(status));
    pending_[slot].push_back({timeMs, {0, size, {status, data1, data2}}});
}

void HostExportPart::Render(int32_t startMs, int32_t endMs, float* left, float* right, int32_t frames) {
    // This also keeps the divisions below from a zero divisor.
    if (frames <= 0 || endMs <= startMs)
        return;
    // A longer stretch than an instrument takes at once goes in pieces, each with its share of the time.
    if (frames > static_cast<int32_t>(Lv2::Instance::kMaxBlock)) {
        const int32_t half = frames / 2;
        // Worked in 64 bits so that the product can't overflow. From 0 to 1000 ms with 3001
        // frames, half is 1500 and the middle 499 ms.
        const auto middle = static_cast<int32_t>(startMs + (int64_t{endMs} - startMs) * half / frames);
        Render(startMs, middle, left, right, half);
        Render(middle, endMs, left + half, right + half, frames - half);
        return;
    }
    std::vector<Lv2::MidiEvent> due[kInstrumentSlotCount];
    Lv2InstrumentHost::SlotEvents events[kInstrumentSlotCount];
    for (int16_t slot = 0; slot < kInstrumentSlotCount; ++slot) {
        if ((slots_ >> slot & 1) == 0)
            continue;
        std::deque<Timed>& queue = pending_[slot];
        // Just the front is looked at, so each slot's messages must arrive in time order; a later
        // one at the front would hold back those behind it.
        while (!queue.empty() && queue.front().timeMs < endMs) {
            Lv2::MidiEvent event = queue.front().event;
            // From 1000 to 1100 ms over 4800 frames, a message at 1050 ms falls on frame 2400. One
            // left from before the start is played at frame 0.
            const int64_t offset =
                int64_t{std::max(queue.front().timeMs, startMs) - startMs} * frames / (int64_t{endMs} - startMs);
            event.frame = static_cast<uint32_t>(std::min<int64_t>(offset, frames - 1));
            due[slot].push_back(event);
            queue.pop_front();
        }
        // The pointer is taken once the slot's vector is complete, as a further push_back could
        // move its data. The vectors must outlive the RenderSlots call.
        events[slot] = {due[slot].data(), due[slot].size()};
    }
    host_.RenderSlots(events, left, right, static_cast<uint32_t>(frames));
}

namespace {

// The audio export asks the host for its part; no host is made unless the current document's set-up names an
// instrument.
void RegisterExportPart() {
    SetAudioExportPartMaker([]() -> std::unique_ptr<AudioExportPart> {
        Lv2InstrumentHost* host = HostPlayingCurrentDocument();
        if (!host)
            return nullptr;
        // Making the part already suspends live sound. When no slot is loaded, returning null
        // destroys the part, and its destructor resumes the sound.
        auto part = std::make_unique<HostExportPart>(*host);
        if (part->Slots() == 0)
            return nullptr;
        return part;
    });
}

const GlobalReset exportPartRegistered(RegisterExportPart, ResetRound::StartUp);

} // namespace
