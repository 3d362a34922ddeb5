#pragma once
// The SoundFont synthesizer: 136 MIDI channels, 129 bank slots, 64 note slots of up to four voices,
// a reverb, and the float buses into which the voices render.

#include "Tutorio/kvAudioBuffer.h"
#include "Tutorio/kvReverb.h"
#include "audio/SoundFontBank.h"
#include "audio/SynthVoice.h"

#include <array>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kvLib {
class kvFile;
}

struct SynthChannel {
    SynthControllers ctl; // the controller block a note copies
    int32_t presetIndex = -1;
    int32_t bankSlot = 0;
    int32_t bankNumber = 0; // 128 = drums
    int32_t program = 0;
    bool sustain = false;
};

struct NoteSlot {
    SynthControllers ctl;
    SynthVoice voices[4];
    int32_t voiceCount = 0;
    int32_t loudness = -960; // highest -attenuation (cB) over its voices in the last block
    int32_t channel = -1;
    int32_t key = -1;
    bool active = false;
    bool noteOffReceived = false;
    bool held = false; // by the sustain pedal
    bool killed = false;
    bool releasable = false; // every voice past its attack
    bool released = false;
};

class SynthEngine {
public:
    static constexpr int kChannels = 136;
    static constexpr int kBankSlots = 129;
    static constexpr int kNoteSlots = 64;
    static constexpr int kVoicesPerNote = 4;
    // The mix leaves the engine this many centibels (the bank's unit) below the voices' own levels. A voice at 0 cB
    // plays at full scale, so a tutti of many needs the room: 14 dB keeps an orchestra of 48 voices below full
    // scale, at the level other SoundFont players give the same bank.
    static constexpr int32_t kOutputAttenuation = 140;

    explicit SynthEngine(float sampleRate);
    ~SynthEngine();
    SynthEngine(const SynthEngine&) = delete;
    SynthEngine& operator=(const SynthEngine&) = delete;

    // Bank slots 0-128. Loading the file a slot already holds succeeds without reading.
    // The file is opened for reading here and closed again.
    bool LoadBankSlot(int slot, kvLib::kvFile& file);
    bool LoadBankSlot(int slot, const std::string& path);
    bool UnloadBankSlot(int slot);
    bool GetBankName(int slot, std::string& name) const;
    bool GetPresetName(int slot, int bankNumber, int presetNumber, std::string& name) const;
    bool GetZoneName(int slot, int bankNumber, int presetNumber, int key, std::string& name) const;
    const SoundFontBank& Bank(int slot) const { return *banks[size_t(slot)]; }

    // Channel arguments are taken modulo 136.
    void NoteOn(int channel, int key, int velocity);
    void NoteOff(int channel, int key, int velocity);
    // 255 matches any channel or key; killed notes end at their samples' next zero crossing.
    void Kill(int channel, int key);
    void AllNotesOff(int channel);
    void StopAll();

    // Controller values as MIDI sends them (0-127); pitch bend as bend - 8192.
    void SetVolume(int channel, int value);
    void SetPan(int channel, int value);
    void SetExpression(int channel, int value);
    void SetModulation(int channel, int value);
    void SetPressure(int channel, int value);
    void SetPitchBend(int channel, int bend);
    void SetSustain(int channel, int value);
    void SetReverbSend(int channel, int value);
    void SetChorusSend(int channel, int value);
    void ResetControllers(int channel);
    void SetTuning(int channel, int cents);
    void SetBendRange(int channel, int cents);
    void SetAllTuning(int cents);

    // Slot 255 means slot 0; bank number 255 means 128 on drum channels, else 0. False (the channel
    // keeps its preset) when no preset is found.
    bool SelectProgram(int channel, int program, int slot, int bankNumber);

    // 0: reverb level = value x 0.02; 1: reverb type; 2: nothing.
    void ReverbSetting(int which, int value);
    // Chorus values are stored, not rendered: 0 type, 1 rate, 2 depth, 3 level.
    void ChorusSetting(int which, float value);
    float ChorusValue(int which) const { return which >= 0 && which < 4 ? chorus[which] : 0.0f; }

    // Renders count frames into channels 0 and 1 of block from frame offset on; longer requests are
    // rendered in pieces of the bus capacity.
    void RenderBlock(kvLib::kvAudioBuffer& block, int offset, int count);

    int ActiveVoices() const;
    void MakeRoom(int needed);
    int Polyphony() const { return polyphony; }
    void SetPolyphony(int limit) { polyphony = limit; }

    float SampleRate() const { return sampleRate; }
    int BusCapacity() const { return busCapacity; }
    const SynthChannel& Channel(int channel) const { return channels[size_t(Wrap(channel))]; }
    const NoteSlot& Slot(int index) const { return slots[size_t(index)]; }
    const kvLib::kvReverb& Reverb() const { return reverb; }

    // Held by whoever renders (the device thread or the caller pulling a block) and by bank changes.
    std::mutex& RenderLock() { return renderLock; }

    bool drumGroups = true;

private:
    static int Wrap(int channel) { return ((channel % kChannels) + kChannels) % kChannels; }
    template <class F> void ForChannelSlots(int channel, F f);
    bool FillVoiceData(VoiceParams& v, int slot) const;
    void KillSlot(NoteSlot& s);
    void StopSlot(NoteSlot& s);
    void ReleaseSlot(NoteSlot& s);
    void RenderPiece(kvLib::kvAudioBuffer& block, int offset, int count);

    float sampleRate;
    int polyphony = 48;
    int busCapacity;
    std::array<SynthChannel, kChannels> channels;
    std::array<std::unique_ptr<SoundFontBank>, kBankSlots> banks;
    std::vector<NoteSlot> slots;
    // The voice scratch holds kFilterLanes voices' samples side by side.
    static constexpr int kFilterLanes = kvLib::ButterworthFilter::kMaxLanes;
    std::vector<float> scratch, left, right, reverbBus, spare;
    std::vector<SynthVoice*> renderOrder;             // the voices of one piece, in slot and voice order
    std::array<uint8_t, kNoteSlots> renderedVoices{}; // per slot, a bit per voice rendered in the piece
    kvLib::kvReverb reverb;
    float chorus[4] = {0, 0, 0, 0};
    std::mutex renderLock;
};
