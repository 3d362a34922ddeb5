#pragma once
// The virtual-instrument host over LV2 instruments: the plug-ins of the LV2 path and the configured folders are
// checked once, loaded into the eight slots by name or id, and played from MIDI events, each slot through its
// gain and switch and the master gain, with clip indicators.
#include "Platform/Media/Lv2Instruments.h"
#include "Scv/VirtualInstrumentHost/VirtualInstrumentHost.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class AlsaPcmOutput;
struct MIDIPACKET;

class Lv2InstrumentHost : public VirtualInstrumentHost {
public:
    Lv2InstrumentHost();
    ~Lv2InstrumentHost() override;

    std::string GetInstrumentPluginName(int16_t slot) const override;
    std::string GetEffectPluginName(int16_t) const override { return {}; }
    std::string GetAuxEffectPluginName(int16_t) const override { return {}; }
    bool LoadInstrumentPlugin(int16_t slot, const std::string& name) override;
    bool IsPlaybackOn() const override { return playbackOn; }
    void GetInstrumentIdentity(int16_t slot, PluginIdentity& identity) const override;
    void GetEffectIdentity(int16_t, PluginIdentity& identity) const override { identity = PluginIdentity(); }
    void GetAuxEffectIdentity(int16_t, PluginIdentity& identity) const override { identity = PluginIdentity(); }
    // An instrument's state: its parameters' values by port symbol; null for an empty slot.
    PresetGlob* GetInstrumentState(int16_t slot) const override;
    PresetGlob* GetEffectState(int16_t) const override { return nullptr; }
    PresetGlob* GetAuxEffectState(int16_t) const override { return nullptr; }
    float GetSlotGain(int16_t slot) const override;
    float GetMasterGain() const override { return masterGain.load(); }
    bool GetSlotSwitch(int16_t slot) const override;
    bool GetAuxSwitch(int16_t aux) const override;
    bool IsSlotClipped(int16_t slot) const override;
    bool IsMasterClipped() const override { return masterClipped.load(); }
    void SetPlaybackOn(bool on, bool) override { playbackOn = on; }
    // Sets the parameters a state names that the slot's instrument has; a damaged state sets nothing.
    void SetInstrumentState(int16_t slot, const PresetGlob& state) override;
    void SetEffectState(int16_t, const PresetGlob&) override {}
    void SetAuxEffectState(int16_t, const PresetGlob&) override {}
    void SetSlotGain(int16_t slot, float gain) override;
    void SetMasterGain(float gain) override { masterGain = gain; }
    void SetSlotSwitch(int16_t slot, bool on) override;
    void SetAuxSwitch(int16_t aux, bool on) override;
    void UnloadInstrument(int16_t slot) override;
    void UnloadEffect(int16_t) override {}
    void UnloadAuxEffect(int16_t) override {}
    void ResetSlotClip(int16_t slot) override;
    void ResetMasterClip() override { masterClipped = false; }
    void SetupReloaded(bool on) override { playbackOn = on; }
    bool ReleaseSlotChannel(int16_t, int16_t) override { return false; }
    // An instrument with parameters has an editor: the program's window of its control ports.
    bool HasEditor(int16_t slot, int kind) const override;
    void ShowEditor(int16_t slot, int kind) override;
    bool AuxHasEditor(int16_t) const override { return false; }
    void ShowAuxEditor(int16_t) override {}
    void PrepareDocumentClose() override {}
    void ReleaseSetup() override;
    bool LoadInstrumentById(int16_t slot, int32_t id) override;
    bool LoadEffectById(int16_t, int32_t) override { return false; }
    bool LoadAuxEffectById(int16_t, int32_t) override { return false; }
    // The live sound: the instruments' output played on the default ALSA device while some slot holds one.
    void SuspendAudioThread() override;
    void ResumeAudioThread() override;
    bool IsAudioThreadRunning() const override;
    int ProbePlugin(const std::u16string& folder, const std::u16string& name, VirtInstProbeRecord& info) override;
    void StartupComplete() override { notStarted = 0; }
    // Loads the current document's stored set-up into the slots.
    void ReloadSetup() override;
    std::vector<std::string> DefaultPluginFolders() const override;
    void ScanFolder(const std::string& folder, std::deque<VirtInstPluginFileInfo>& candidates) const override;

    // Adds one block of the slot's sound into left and right: its events, its gain and switch, the master gain;
    // a sample beyond full scale lights the clip indicators. False for an empty slot.
    bool RenderSlot(int16_t slot, const Lv2::MidiEvent* events, size_t count, float* left, float* right,
                    uint32_t frames);
    // The parameters of the slot's instrument and their values (none for an empty slot); a value set is heard from
    // the next block on.
    std::vector<Lv2::ControlPort> SlotControls(int16_t slot) const;
    float SlotControl(int16_t slot, uint32_t index) const;
    void SetSlotControl(int16_t slot, uint32_t index, float value);
    // Ends every note and sound of the loaded instruments, their output dropped.
    void SilenceSlots();
    // A packet due for the output during playback: a channel message on a slot that holds an instrument is played
    // live by it (true); a message for every channel reaches every instrument and the ports as well (false).
    bool TakeLivePacket(const MIDIPACKET& packet);
    // The slots that hold an instrument, bit n for slot n.
    uint8_t LoadedSlots() const { return loadedSlots.load(); }
    static constexpr double kRate = 44100.0;

private:
    struct Slot;
    struct LiveEvent {
        int16_t slot;
        Lv2::MidiEvent event;
    };
    bool LoadInto(int16_t slot, const VirtInstPluginFileInfo& plugin);
    // With renderLock held.
    bool RenderLocked(int16_t slot, const Lv2::MidiEvent* events, size_t count, float* left, float* right,
                      uint32_t frames);
    void RenderLive(float* const* channels, int channelCount, int frames);
    void StartLive();
    void StopLive();
    void UpdateLoadedSlots();

    std::unique_ptr<Slot[]> slots;
    bool auxSwitch[kAuxSlotCount] = {};
    std::atomic<float> masterGain{1.0f};
    std::atomic<bool> masterClipped{false};
    bool playbackOn = false;
    // The instances are used by the live thread and the user-interface thread in turn.
    mutable std::mutex renderLock;
    std::atomic<uint8_t> loadedSlots{0};
    mutable std::mutex liveLock;
    std::vector<LiveEvent> liveEvents;
    std::unique_ptr<AlsaPcmOutput> output;
    int suspended = 0;
    bool liveFailed = false; // the device did not open: the ports play until an instrument is loaded again
};

// The plug-in id of an LV2 plug-in: its URI hashed into four bytes.
int32_t Lv2PluginId(const std::string& uri);

// The program's host, made by the first command that needs one; start-up makes none.
Lv2InstrumentHost& CreateVirtualInstrumentHost();
void DestroyVirtualInstrumentHost();
// The host, made when needed, its plug-ins checked once, holding the current document's set-up.
Lv2InstrumentHost& HostForCurrentDocument();
// That host when one exists or the current document's stored set-up names an instrument; else null (no host made).
Lv2InstrumentHost* HostPlayingCurrentDocument();
