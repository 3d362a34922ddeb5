#pragma once
// The virtual-instrument host over LV2 instruments: the plug-ins of the LV2 path and the configured folders are
// checked once, loaded into the eight slots by name or id, and played from MIDI events, each slot through its
// gain and switch and the master gain, with clip indicators.
#include "Scv/VirtualInstrumentHost/VirtualInstrumentHost.h"

#include <memory>

namespace Lv2 {
class Instance;
struct MidiEvent;
} // namespace Lv2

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
    PresetGlob* GetInstrumentState(int16_t) const override { return nullptr; }
    PresetGlob* GetEffectState(int16_t) const override { return nullptr; }
    PresetGlob* GetAuxEffectState(int16_t) const override { return nullptr; }
    float GetSlotGain(int16_t slot) const override;
    float GetMasterGain() const override { return masterGain; }
    bool GetSlotSwitch(int16_t slot) const override;
    bool GetAuxSwitch(int16_t aux) const override;
    bool IsSlotClipped(int16_t slot) const override;
    bool IsMasterClipped() const override { return masterClipped; }
    void SetPlaybackOn(bool on, bool) override { playbackOn = on; }
    void SetInstrumentState(int16_t, const PresetGlob&) override {}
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
    bool HasEditor(int16_t, int) const override { return false; }
    void ShowEditor(int16_t, int) override {}
    bool AuxHasEditor(int16_t) const override { return false; }
    void ShowAuxEditor(int16_t) override {}
    void PrepareDocumentClose() override {}
    void ReleaseSetup() override;
    bool LoadInstrumentById(int16_t slot, int32_t id) override;
    bool LoadEffectById(int16_t, int32_t) override { return false; }
    bool LoadAuxEffectById(int16_t, int32_t) override { return false; }
    void SuspendAudioThread() override {}
    void ResumeAudioThread() override {}
    bool IsAudioThreadRunning() const override { return false; }
    int ProbePlugin(const std::u16string& folder, const std::u16string& name, VirtInstProbeRecord& info) override;
    void StartupComplete() override { notStarted = 0; }
    std::vector<std::string> DefaultPluginFolders() const override;
    void ScanFolder(const std::string& folder, std::deque<VirtInstPluginFileInfo>& candidates) const override;

    // Adds one block of the slot's sound into left and right: its events, its gain and switch, the master gain;
    // a sample beyond full scale lights the clip indicators. False for an empty slot.
    bool RenderSlot(int16_t slot, const Lv2::MidiEvent* events, size_t count, float* left, float* right,
                    uint32_t frames);
    static constexpr double kRate = 44100.0;

private:
    struct Slot;
    bool LoadInto(int16_t slot, const VirtInstPluginFileInfo& plugin);
    std::unique_ptr<Slot[]> slots;
    bool auxSwitch[kAuxSlotCount] = {};
    float masterGain = 1.0f;
    bool masterClipped = false;
    bool playbackOn = false;
};

// The plug-in id of an LV2 plug-in: its URI hashed into four bytes.
int32_t Lv2PluginId(const std::string& uri);

// The program's host, made by the first command that needs one; start-up makes none.
Lv2InstrumentHost& CreateVirtualInstrumentHost();
void DestroyVirtualInstrumentHost();
