#include "audio/SoftSynthInstance.h"

#include "Tutorio/kvClock.h"
#include "Tutorio/kvFile.h"

#include <algorithm>
#include <cmath>

namespace {

// Signed distance a - b between two millisecond times, correct across the wrap of 32 bits.
int32_t TimeDiff(int32_t a, int32_t b) {
    return int32_t(uint32_t(a) - uint32_t(b));
}

} // namespace

// ---- queue

bool SynthMessageQueue::Push(int32_t time, uint32_t message) {
    uint32_t w = writePos.load(std::memory_order_relaxed);
    uint32_t next = (w + 1) % kEntries;
    if (next == readPos.load(std::memory_order_acquire))
        return false;
    entries[w] = {time, message};
    writePos.store(next, std::memory_order_release);
    return true;
}

bool SynthMessageQueue::Peek(Entry& e) const {
    uint32_t r = readPos.load(std::memory_order_relaxed);
    if (r == writePos.load(std::memory_order_acquire))
        return false;
    e = entries[r];
    return true;
}

void SynthMessageQueue::Pop() {
    uint32_t r = readPos.load(std::memory_order_relaxed);
    if (r != writePos.load(std::memory_order_acquire))
        readPos.store((r + 1) % kEntries, std::memory_order_release);
}

void SynthMessageQueue::Flush() {
    readPos.store(0, std::memory_order_release);
    writePos.store(0, std::memory_order_release);
}

void SynthMessageQueue::Clear() {
    readPos.store(writePos.load(std::memory_order_acquire), std::memory_order_release);
}

uint32_t SynthMessageQueue::Count() const {
    uint32_t r = readPos.load(std::memory_order_acquire), w = writePos.load(std::memory_order_acquire);
    return (w + kEntries - r) % kEntries;
}

// ---- instance

SoftSynthInstance::SoftSynthInstance(kvLib::SoundOut* out) : device(out) {
    std::fill(std::begin(slotSelect), std::end(slotSelect), 255);
    std::fill(std::begin(bankSelect), std::end(bankSelect), 255);
    if (device) {
        sampleRate = device->GetSampleRate();
        device->AddListener(&SoftSynthInstance::RenderCallback, this);
    }
}

SoftSynthInstance::~SoftSynthInstance() {
    Enable(false);
    if (device) {
        device->CloseDevice();
        device->RemoveListener(&SoftSynthInstance::RenderCallback, this);
    }
    engine.reset();
}

bool SoftSynthInstance::Init(float rate, const std::string& bankPath) {
    kvLib::kvFile file(bankPath.c_str());
    return Init(rate, file);
}

bool SoftSynthInstance::Init(float rate, kvLib::kvFile& bankFile) {
    if (device) {
        device->CloseDevice();
        if (!device->OpenDevice(rate))
            return false;
    }
    Enable(false);
    std::fill(std::begin(slotSelect), std::end(slotSelect), 255);
    std::fill(std::begin(bankSelect), std::end(bankSelect), 255);
    engine.reset();
    engine = std::make_unique<SynthEngine>(rate);
    sampleRate = rate;
    int mhz = kvLib::GetProcessorMHz();
    engine->SetPolyphony(mhz <= 300 ? 24 : mhz > 800 ? 48 : 32);
    if (engine->LoadBankSlot(0, bankFile))
        for (int ch = 0; ch < SynthEngine::kChannels; ++ch)
            engine->SelectProgram(ch, 0, 0, 255);
    return engine != nullptr;
}

bool SoftSynthInstance::Enable(bool on) {
    if (!device)
        return false;
    if (device->IsRunning() == on)
        return true;
    // Stopped before the queue is emptied, so that no render is running meanwhile.
    bool result = on ? true : device->Stop();
    queue.Clear();
    if (engine) {
        std::lock_guard<std::mutex> hold(engine->RenderLock());
        engine->StopAll();
    }
    if (on)
        result = device->Start();
    return result;
}

bool SoftSynthInstance::QueueMessage(int32_t timeMs, int kind, int channel, int data1, int data2) {
    int32_t latency = device ? device->GetLatency() : 0;
    int32_t due = int32_t(uint32_t(timeMs) + uint32_t(latency));
    return queue.Push(due, PackSynthMessage(kind, channel, data1, data2));
}

void SoftSynthInstance::RenderRange(kvLib::kvAudioBuffer& block, int offset, int count) {
    if (engine) {
        engine->RenderBlock(block, offset, count);
        return;
    }
    for (int c = 0; c < std::min(block.ChannelCount(), 2); ++c)
        std::fill_n(block.Channel(c) + offset, count, 0.0f);
}

void SoftSynthInstance::Render(kvLib::kvAudioBuffer& block) {
    std::unique_lock<std::mutex> hold;
    if (engine)
        hold = std::unique_lock<std::mutex>(engine->RenderLock());
    int frames = std::clamp(block.frameCount, 0, block.Capacity());
    if (block.ChannelCount() < 1)
        frames = 0;
    double rate = sampleRate > 0 ? sampleRate : 44100.0;
    int rendered = 0;
    SynthMessageQueue::Entry e;
    // Each message acts at the frame of its own time from the block's start, so that roundings never add up over
    // the messages of a block; one due after the block's end waits for the next block.
    while (queue.Peek(e)) {
        long at = std::lround(TimeDiff(e.time, block.timeStamp) * rate / 1000.0);
        if (at > frames)
            break;
        queue.Pop();
        if (at > rendered) {
            RenderRange(block, rendered, int(at - rendered));
            rendered = int(at);
        }
        Dispatch(e.message);
    }
    if (rendered < frames)
        RenderRange(block, rendered, frames - rendered);
}

void SoftSynthInstance::RenderCallback(kvLib::kvAudioBuffer& block, void* context) {
    auto* self = static_cast<SoftSynthInstance*>(context);
    int64_t t0 = kvLib::GetMilliseconds();
    self->Render(block);
    int64_t elapsed = kvLib::GetMilliseconds() - t0;
    // More than 80 % of the block's real-time length spent rendering: fewer voices.
    if (double(elapsed) * self->sampleRate > double(block.frameCount) * 800.0)
        self->AdjustPolyphony(-2);
    else
        self->AdjustPolyphony(+1);
}

void SoftSynthInstance::AdjustPolyphony(int delta) {
    if (!engine)
        return;
    std::lock_guard<std::mutex> hold(engine->RenderLock());
    int limit = engine->Polyphony();
    if (delta < 0 || engine->ActiveVoices() == limit) {
        engine->SetPolyphony(std::clamp(limit + delta, 16, 48));
        engine->MakeRoom(0);
    }
}

// ---- banks

int SoftSynthInstance::LoadBank(int slot, const std::string& path) {
    kvLib::kvFile file(path.c_str());
    return LoadBank(slot, file);
}

int SoftSynthInstance::LoadBank(int slot, kvLib::kvFile& file) {
    if (!engine || slot < 0 || slot >= SynthEngine::kBankSlots)
        return 2;
    if (!file.Exists())
        return 1;
    return engine->LoadBankSlot(slot, file) ? 0 : 2;
}

bool SoftSynthInstance::UnloadBank(int slot) {
    return engine && engine->UnloadBankSlot(slot);
}

bool SoftSynthInstance::GetBankName(int slot, std::string& name) const {
    return engine && engine->GetBankName(slot, name);
}

bool SoftSynthInstance::GetPresetName(int slot, int bankNumber, int presetNumber, std::string& name) const {
    return engine && engine->GetPresetName(slot, bankNumber, presetNumber, name);
}

bool SoftSynthInstance::GetZoneName(int slot, int bankNumber, int presetNumber, int key, std::string& name) const {
    return engine && engine->GetZoneName(slot, bankNumber, presetNumber, key, name);
}

// ---- MIDI

void SoftSynthInstance::Dispatch(uint32_t message) {
    if (!engine)
        return;
    int kind = int(message & 0xFF);
    int ch = int(message >> 8 & 0xFF);
    int d1 = int(message >> 16 & 0xFF);
    int d2 = int(message >> 24 & 0xFF);
    SynthEngine& e = *engine;
    size_t c = size_t(ch % SynthEngine::kChannels);
    switch (kind) {
    case 0x90:
        if (d2 != 0)
            e.NoteOn(ch, d1, d2);
        else
            e.NoteOff(ch, d1, 64);
        break;
    case 0x80:
        e.NoteOff(ch, d1, d2);
        break;
    case 0xC0:
        e.SelectProgram(ch, d1, slotSelect[c], bankSelect[c]);
        break;
    case 0xD0:
        e.SetPressure(ch, d1);
        break;
    case 0xE0:
        e.SetPitchBend(ch, ((d2 & 0x7F) * 128 + (d1 & 0x7F)) - 8192);
        break;
    case 0xB0:
        switch (d1) {
        case 0:
            pendingMsb = d2;
            break;
        case 32:
            if (pendingMsb == 122)
                slotSelect[c] = d2;
            else
                bankSelect[c] = pendingMsb == 120 ? 128 : d2;
            pendingMsb = 0;
            break;
        case 1:
            e.SetModulation(ch, d2);
            break;
        case 7:
            e.SetVolume(ch, d2);
            break;
        case 10:
            e.SetPan(ch, d2);
            break;
        case 11:
            e.SetExpression(ch, d2);
            break;
        case 64:
            e.SetSustain(ch, d2);
            break;
        case 91:
            e.SetReverbSend(ch, d2);
            break;
        case 93:
            e.SetChorusSend(ch, d2);
            break;
        case 12:
            e.ReverbSetting(0, d2);
            break;
        case 14:
            e.ChorusSetting(3, float(d2) * 0.01f);
            break;
        case 99:
            nrpn = d2 * 128;
            rpn = -1;
            break;
        case 101:
            rpn = d2 * 128;
            nrpn = -1;
            break;
        case 98:
            nrpn = ((nrpn >> 7) & 0x7F) << 7 | d2;
            rpn = -1;
            break;
        case 100:
            rpn = ((rpn >> 7) & 0x7F) << 7 | d2;
            nrpn = -1;
            break;
        case 6:
        case 38:
        case 96:
        case 97:
            if (d1 == 6)
                data = d2 * 128;
            else if (d1 == 38)
                data = ((data >> 7) & 0x7F) << 7 | d2;
            else if (d1 == 96)
                data = std::min(data + 1, 8192);
            else
                data = std::max(data - 1, 0);
            ApplyRPN(ch, rpn, data);
            ApplyNRPN(ch, nrpn, data);
            break;
        case 121:
            e.ResetControllers(ch);
            rpn = nrpn = -1;
            break;
        case 123:
            e.AllNotesOff(ch);
            break;
        default:
            break;
        }
        break;
    default:
        break;
    }
}

void SoftSynthInstance::ApplyRPN(int channel, int number, int value) {
    switch (number) {
    case 0:
        engine->SetBendRange(channel, (value / 128) * 100 + value % 128);
        break;
    case 1:
        engine->SetTuning(channel, (value * 100 - 815104) / 8192);
        break;
    case 2:
        engine->SetTuning(channel, (value / 128) * 100 - 6400);
        break;
    default:
        break;
    }
}

void SoftSynthInstance::ApplyNRPN(int channel, int number, int value) {
    if (!engine)
        return;
    size_t c = size_t(((channel % SynthEngine::kChannels) + SynthEngine::kChannels) % SynthEngine::kChannels);
    switch (number) {
    case 0:
        std::fill(std::begin(slotSelect), std::end(slotSelect), 255);
        std::fill(std::begin(bankSelect), std::end(bankSelect), 255);
        break;
    case 1:
        slotSelect[c] = value;
        break;
    case 2:
        bankSelect[c] = value;
        break;
    case 3:
        engine->SetAllTuning(value - 8192);
        break;
    case 4:
        engine->ReverbSetting(1, value);
        break;
    case 6:
        engine->ReverbSetting(0, value);
        break;
    case 7:
        engine->ChorusSetting(0, float(value));
        break;
    case 8:
        engine->ChorusSetting(1, float(value) * 0.122f);
        break;
    case 9:
        engine->ChorusSetting(2, float(value + 1) * 0.3125f);
        break;
    case 10:
        engine->ChorusSetting(3, float(value) * 0.01f);
        break;
    default:
        break;
    }
}
