#pragma once
// The virtual-instrument host over LV2 plug-ins: the plug-ins of the LV2 path and the configured folders are
// checked once; instruments are loaded into the eight slots and effects behind them or into the three auxiliary
// slots, by name or id, and played from MIDI events: each slot's instrument through its effect, gain and switch, the
// slots' sum through the auxiliary effects that are switched on and the master gain, with clip indicators.
#include "Platform/Media/Lv2Instruments.h"
#include "Scv/VirtualInstrumentHost/VirtualInstrumentHost.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class AlsaPcmOutput;
struct MIDIPACKET;

// Where a plug-in serves: a slot's instrument or effect, or an auxiliary slot (the kinds of HasEditor, then aux).
inline constexpr int kPluginInstrument = 0, kPluginEffect = 1, kPluginAux = 2;

class Lv2InstrumentHost : public VirtualInstrumentHost {
public:
    Lv2InstrumentHost();
    ~Lv2InstrumentHost() override;

    std::string GetInstrumentPluginName(int16_t slot) const override;
    std::string GetEffectPluginName(int16_t slot) const override;
    std::string GetAuxEffectPluginName(int16_t aux) const override;
    bool LoadInstrumentPlugin(int16_t slot, const std::string& name) override;
    bool LoadEffectPlugin(int16_t slot, const std::string& name) override;
    bool LoadAuxEffectPlugin(int16_t aux, const std::string& name) override;
    // While playback is off the slots' instruments hear nothing of the score: the MIDI ports play it.
    bool IsPlaybackOn() const override { return playbackOn.load(); }
    void GetInstrumentIdentity(int16_t slot, PluginIdentity& identity) const override;
    void GetEffectIdentity(int16_t slot, PluginIdentity& identity) const override;
    void GetAuxEffectIdentity(int16_t aux, PluginIdentity& identity) const override;
    // A plug-in's state: its parameters' values by port symbol; null for an empty slot.
    PresetGlob* GetInstrumentState(int16_t slot) const override { return StateOf(slot, kPluginInstrument); }
    PresetGlob* GetEffectState(int16_t slot) const override { return StateOf(slot, kPluginEffect); }
    PresetGlob* GetAuxEffectState(int16_t aux) const override { return StateOf(aux, kPluginAux); }
    float GetSlotGain(int16_t slot) const override;
    float GetMasterGain() const override { return masterGain.load(); }
    bool GetSlotSwitch(int16_t slot) const override;
    bool GetAuxSwitch(int16_t aux) const override;
    bool IsSlotClipped(int16_t slot) const override;
    bool IsMasterClipped() const override { return masterClipped.load(); }
    // Switched off, the live sound stops and the instruments' notes end.
    void SetPlaybackOn(bool on, bool interactive) override;
    // Sets the parameters a state names that the plug-in has; a damaged state sets nothing.
    void SetInstrumentState(int16_t slot, const PresetGlob& state) override {
        SetStateOf(slot, kPluginInstrument, state);
    }
    void SetEffectState(int16_t slot, const PresetGlob& state) override { SetStateOf(slot, kPluginEffect, state); }
    void SetAuxEffectState(int16_t aux, const PresetGlob& state) override { SetStateOf(aux, kPluginAux, state); }
    void SetSlotGain(int16_t slot, float gain) override;
    void SetMasterGain(float gain) override { masterGain = gain; }
    void SetSlotSwitch(int16_t slot, bool on) override;
    void SetAuxSwitch(int16_t aux, bool on) override;
    void UnloadInstrument(int16_t slot) override { Unload(slot, kPluginInstrument); }
    void UnloadEffect(int16_t slot) override { Unload(slot, kPluginEffect); }
    void UnloadAuxEffect(int16_t aux) override { Unload(aux, kPluginAux); }
    void ResetSlotClip(int16_t slot) override;
    void ResetMasterClip() override { masterClipped = false; }
    void SetupReloaded(bool on) override { SetPlaybackOn(on, false); }
    bool ReleaseSlotChannel(int16_t, int16_t) override { return false; }
    // A plug-in with parameters has an editor: the program's window of its control ports.
    bool HasEditor(int16_t slot, int kind) const override;
    void ShowEditor(int16_t slot, int kind) override;
    bool AuxHasEditor(int16_t aux) const override { return HasEditor(aux, kPluginAux); }
    void ShowAuxEditor(int16_t aux) override { ShowEditor(aux, kPluginAux); }
    void PrepareDocumentClose() override {}
    void ReleaseSetup() override;
    bool LoadInstrumentById(int16_t slot, int32_t id) override;
    bool LoadEffectById(int16_t slot, int32_t id) override;
    bool LoadAuxEffectById(int16_t aux, int32_t id) override;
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

    // The MIDI events of one block for each slot.
    struct SlotEvents {
        const Lv2::MidiEvent* events = nullptr;
        size_t count = 0;
    };
    // Adds one block of the slots' sound into left and right: each slot's events through its instrument, effect,
    // gain and switch, their sum through the auxiliary effects and the master gain; a sample beyond full scale
    // lights the clip indicators. False when no slot holds an instrument.
    bool RenderSlots(const SlotEvents (&events)[kInstrumentSlotCount], float* left, float* right, uint32_t frames);
    // The same for one slot alone; false for an empty slot.
    bool RenderSlot(int16_t slot, const Lv2::MidiEvent* events, size_t count, float* left, float* right,
                    uint32_t frames);
    // The parameters of a plug-in the host holds and their values (none for an empty place); a value set is heard
    // from the next block on.
    std::vector<Lv2::ControlPort> SlotControls(int16_t slot, int kind = kPluginInstrument) const;
    float SlotControl(int16_t slot, uint32_t index, int kind = kPluginInstrument) const;
    void SetSlotControl(int16_t slot, uint32_t index, float value, int kind = kPluginInstrument);
    std::string PluginName(int16_t slot, int kind) const;
    // The names of the plug-in's presets; choosing one sets its parameters, heard from the next block on.
    std::vector<std::string> SlotPresets(int16_t slot, int kind) const;
    bool ApplySlotPreset(int16_t slot, int kind, size_t which);
    // Ends every note and sound of the loaded instruments, their output dropped.
    void SilenceSlots();
    // A packet due for the output during playback, while playback goes through the virtual instruments: a channel
    // message on a slot that holds an instrument is played live by it (true); a message for every channel reaches
    // every instrument and the ports as well (false).
    bool TakeLivePacket(const MIDIPACKET& packet);
    // The slots that hold an instrument, bit n for slot n.
    uint8_t LoadedSlots() const { return loadedSlots.load(); }
    static constexpr double kRate = 44100.0;
    // The longest a bundle's data files may take to read before the bundle counts as damaged.
    static constexpr int kBundleReadLimitMs = 5000;

private:
    struct Held;
    struct Slot;
    struct LiveEvent {
        int16_t slot;
        Lv2::MidiEvent event;
    };
    Held* Place(int16_t slot, int kind);
    const Held* Place(int16_t slot, int kind) const;
    bool LoadInto(int16_t slot, int kind, const VirtInstPluginFileInfo& plugin);
    // The first plug-in of the kind's list that matches, loaded into the place.
    bool LoadMatching(int16_t slot, int kind, const std::function<bool(const VirtInstPluginFileInfo&)>& matches);
    bool LoadNamed(int16_t slot, int kind, const std::string& name);
    bool LoadWithId(int16_t slot, int kind, int32_t id);
    void Unload(int16_t slot, int kind);
    void IdentityOf(int16_t slot, int kind, PluginIdentity& identity) const;
    PresetGlob* StateOf(int16_t slot, int kind) const;
    void SetStateOf(int16_t slot, int kind, const PresetGlob& state);
    // With renderLock held: the slots of the mask into left and right.
    bool MixLocked(uint8_t mask, const SlotEvents* events, float* left, float* right, uint32_t frames);
    void RenderLive(float* const* channels, int channelCount, int frames);
    void StartLive();
    void StopLive();
    void UpdateLoadedSlots();

    std::unique_ptr<Slot[]> slots;
    std::unique_ptr<Held[]> auxEffects;
    std::atomic<bool> auxSwitch[kAuxSlotCount] = {};
    std::atomic<float> masterGain{1.0f};
    std::atomic<bool> masterClipped{false};
    std::atomic<bool> playbackOn{false};
    // The instances are used by the live thread and the user-interface thread in turn.
    mutable std::mutex renderLock;
    std::atomic<uint8_t> loadedSlots{0};
    mutable std::mutex liveLock;
    std::vector<LiveEvent> liveEvents;
    std::unique_ptr<AlsaPcmOutput> output;
    int suspended = 0;
    bool liveFailed = false; // the device did not open: the ports play until an instrument is loaded again
};

// The LV2 bundle folders (names ending ".lv2") directly inside a folder, in the order of their names, each ending
// in '/'.
std::vector<std::string> Lv2BundleFolders(const std::string& folder);

// The plug-in id of an LV2 plug-in: its URI hashed into four bytes.
int32_t Lv2PluginId(const std::string& uri);

// The program's host, made by the first command that needs one; start-up makes none.
Lv2InstrumentHost& CreateVirtualInstrumentHost();
void DestroyVirtualInstrumentHost();
// The host, made when needed, its plug-ins checked once, holding the current document's set-up.
Lv2InstrumentHost& HostForCurrentDocument();
// That host while the current document plays through the virtual instruments and the host exists or the document's
// stored set-up names an instrument; else null (no host made).
Lv2InstrumentHost* HostPlayingCurrentDocument();
