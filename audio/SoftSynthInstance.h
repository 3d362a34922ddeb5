#pragma once
// The synthesizer as the library's exports see it: an output device that pulls audio, the engine,
// a time-stamped MIDI queue filled by the host and emptied on the rendering thread, the controller
// state that spans messages (bank select, RPN/NRPN) and the automatic polyphony control.
//
// Threads: QueueMessage is the single producer (one sending thread at a time); Render and
// RenderCallback are the single consumer (the device thread, or the caller pulling a block when the
// device does not run). Bank loading, unloading and names run on the caller's thread.

#include "Tutorio/SoundOut.h"
#include "Tutorio/kvAudioBuffer.h"
#include "audio/SynthEngine.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace kvLib {
class kvFile;
}

// Lock-free single-producer, single-consumer ring of 4097 entries: at most 4096 pending messages.
class SynthMessageQueue {
public:
    static constexpr uint32_t kEntries = 4097;

    struct Entry {
        int32_t time;     // ms
        uint32_t message; // kind | channel << 8 | data1 << 16 | data2 << 24
    };

    bool Push(int32_t time, uint32_t message);
    // The oldest entry, without removing it.
    bool Peek(Entry& e) const;
    void Pop();
    // Read position, then write position, to 0 (not synchronised with the consumer).
    void Flush();
    // Consumer side: drops every pending entry.
    void Clear();
    uint32_t Count() const;

private:
    Entry entries[kEntries] = {};
    std::atomic<uint32_t> readPos{0};
    std::atomic<uint32_t> writePos{0};
};

// The queue's word: byte 0 the kind (0x80...0xE0), byte 1 the channel (0-255), bytes 2 and 3 the data.
inline uint32_t PackSynthMessage(int kind, int channel, int data1, int data2) {
    return uint32_t(kind & 0xFF) | uint32_t(channel & 0xFF) << 8 | uint32_t(data1 & 0xFF) << 16 |
           uint32_t(data2 & 0xFF) << 24;
}

class SoftSynthInstance {
public:
    // The device (or none) stays the caller's; the instance registers its render callback on it.
    explicit SoftSynthInstance(kvLib::SoundOut* device);
    ~SoftSynthInstance();
    SoftSynthInstance(const SoftSynthInstance&) = delete;
    SoftSynthInstance& operator=(const SoftSynthInstance&) = delete;

    // Opens the device at the rate, creates the engine, sets the polyphony from the processor clock,
    // loads the bank into slot 0 and, when that worked, selects program 0 on every channel.
    // True when an engine exists.
    bool Init(float sampleRate, const std::string& bankPath);
    bool Init(float sampleRate, kvLib::kvFile& bankFile);
    // Starts or stops the device; the queue is emptied and every note stopped on a change.
    bool Enable(bool on);
    // Queued for time + the device's latency; false when the queue is full.
    bool QueueMessage(int32_t timeMs, int kind, int channel, int data1, int data2);
    void FlushQueue() { queue.Flush(); }

    // Renders block.frameCount frames for block.timeStamp into channels 0 and 1, dispatching the
    // queued messages due within the block at their frame.
    void Render(kvLib::kvAudioBuffer& block);
    // What the device calls for each block: Render, then polyphony control.
    static void RenderCallback(kvLib::kvAudioBuffer& block, void* instance);
    void AdjustPolyphony(int delta);

    // 0 loaded, 1 the file does not exist, 2 no engine, slot outside 0-128 or the load failed.
    int LoadBank(int slot, const std::string& path);
    int LoadBank(int slot, kvLib::kvFile& file);
    bool UnloadBank(int slot);
    bool GetBankName(int slot, std::string& name) const;
    bool GetPresetName(int slot, int bankNumber, int presetNumber, std::string& name) const;
    bool GetZoneName(int slot, int bankNumber, int presetNumber, int key, std::string& name) const;

    void Dispatch(uint32_t message);
    void ApplyNRPN(int channel, int number, int value);

    SynthEngine* Engine() { return engine.get(); }
    kvLib::SoundOut* Device() { return device; }
    float SampleRate() const { return sampleRate; }
    int SlotSelection(int channel) const { return slotSelect[size_t(channel % SynthEngine::kChannels)]; }
    int BankSelection(int channel) const { return bankSelect[size_t(channel % SynthEngine::kChannels)]; }
    int RpnNumber() const { return rpn; }
    int NrpnNumber() const { return nrpn; }
    int DataEntry() const { return data; }
    uint32_t PendingMessages() const { return queue.Count(); }

private:
    void ApplyRPN(int channel, int number, int value);
    void RenderRange(kvLib::kvAudioBuffer& block, int offset, int count);

    kvLib::SoundOut* device;
    std::unique_ptr<SynthEngine> engine;
    SynthMessageQueue queue;
    int32_t slotSelect[SynthEngine::kChannels]; // 255 = not chosen
    int32_t bankSelect[SynthEngine::kChannels];
    int pendingMsb = 0;
    int rpn = -1;
    int nrpn = -1;
    int data = 0;
    float sampleRate = 44100.0f;
};
