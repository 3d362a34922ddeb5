#pragma once
// The one object through which the program reaches plug-in instruments: eight instrument slots with an effect
// each, three auxiliary effects, gains, switches, clip indicators and editors. The base keeps the bookkeeping;
// the audio and plug-in operations are a concrete host's. Start-up never creates a host: the global functions
// answer neutral values until a command creates one.
#include "Scv/PlaybackModel/PlaybackEventListener.h"
#include "Scv/VirtualInstrumentHost/VirtualInstrumentCommon.h"
#include "Scv/VirtualInstrumentHost/VirtualInstrumentSetup.h"

#include <deque>
#include <list>
#include <memory>
#include <string>
#include <vector>

class VirtualInstrumentHost : public PlaybackEventListener {
public:
    VirtualInstrumentHost();
    ~VirtualInstrumentHost() override;
    VirtualInstrumentHost(const VirtualInstrumentHost&) = delete;
    VirtualInstrumentHost& operator=(const VirtualInstrumentHost&) = delete;

    // Listener operations: the host notes a change of the current document, loads the new one's set-up when it
    // serves it next, and has nothing to do around a performance.
    int16_t CheckDocument() override;
    void Service() override;
    void ReloadSetup() override {}
    void OnPlaybackPrepared() override {}
    void OnPlaybackEnded() override {}

    virtual uint8_t IsSetupStale() const { return setupStale; }
    virtual uint8_t GetInstrumentLoaded(int16_t slot) const;
    virtual void SetInstrumentLoaded(int16_t slot, uint8_t value);
    virtual uint8_t GetEffectLoaded(int16_t slot) const;
    virtual void SetEffectLoaded(int16_t slot, uint8_t value);
    virtual uint8_t GetInstrumentChanged(int16_t slot) const;
    virtual void SetInstrumentChanged(int16_t slot, uint8_t value);
    virtual uint8_t GetEffectChanged(int16_t slot) const;
    virtual void SetEffectChanged(int16_t slot, uint8_t value);
    virtual uint8_t GetAuxChanged(int16_t aux) const;
    virtual void SetAuxChanged(int16_t aux, uint8_t value);
    virtual void CloseAllEditors();
    virtual bool LoadInstrumentPlugin(int16_t, const std::string&) { return false; }
    virtual bool LoadEffectPlugin(int16_t, const std::string&) { return false; }
    virtual bool LoadAuxEffectPlugin(int16_t, const std::string&) { return false; }
    virtual std::string GetInstrumentPluginName(int16_t slot) const = 0;
    virtual std::string GetEffectPluginName(int16_t slot) const = 0;
    virtual std::string GetAuxEffectPluginName(int16_t aux) const = 0;
    virtual bool IsPlaybackOn() const = 0;
    virtual void GetInstrumentIdentity(int16_t slot, PluginIdentity& identity) const = 0;
    virtual void GetEffectIdentity(int16_t slot, PluginIdentity& identity) const = 0;
    virtual void GetAuxEffectIdentity(int16_t aux, PluginIdentity& identity) const = 0;
    virtual PresetGlob* GetInstrumentState(int16_t slot) const = 0;
    virtual PresetGlob* GetEffectState(int16_t slot) const = 0;
    virtual PresetGlob* GetAuxEffectState(int16_t aux) const = 0;
    virtual float GetSlotGain(int16_t slot) const = 0;
    virtual float GetMasterGain() const = 0;
    virtual bool GetSlotSwitch(int16_t slot) const = 0;
    virtual bool GetAuxSwitch(int16_t aux) const = 0;
    virtual bool IsSlotClipped(int16_t slot) const = 0;
    virtual bool IsMasterClipped() const = 0;
    virtual void SetPlaybackOn(bool on, bool interactive) = 0;
    virtual void SetInstrumentState(int16_t slot, const PresetGlob& glob) = 0;
    virtual void SetEffectState(int16_t slot, const PresetGlob& glob) = 0;
    virtual void SetAuxEffectState(int16_t aux, const PresetGlob& glob) = 0;
    virtual void SetSlotGain(int16_t slot, float gain) = 0;
    virtual void SetMasterGain(float gain) = 0;
    virtual void SetSlotSwitch(int16_t slot, bool on) = 0;
    virtual void SetAuxSwitch(int16_t aux, bool on) = 0;
    virtual void UnloadInstrument(int16_t slot) = 0;
    virtual void UnloadEffect(int16_t slot) = 0;
    virtual void UnloadAuxEffect(int16_t aux) = 0;
    virtual void ResetSlotClip(int16_t slot) = 0;
    virtual void ResetMasterClip() = 0;
    virtual void SetupReloaded(bool playbackOn) = 0;
    virtual bool IsVespoPlayer(int16_t slot) const;
    virtual bool ReleaseSlotChannel(int16_t slot, int16_t channel) = 0;
    virtual bool HasEditor(int16_t slot, int kind) const = 0;
    virtual void ShowEditor(int16_t slot, int kind) = 0;
    virtual bool AuxHasEditor(int16_t aux) const = 0;
    virtual void ShowAuxEditor(int16_t aux) = 0;
    virtual void PrepareDocumentClose() = 0;
    virtual void ReleaseSetup() = 0;
    virtual bool LoadInstrumentById(int16_t slot, int32_t id) = 0;
    virtual bool LoadEffectById(int16_t slot, int32_t id) = 0;
    virtual bool LoadAuxEffectById(int16_t aux, int32_t id) = 0;
    virtual void SuspendAudioThread() = 0;
    virtual void ResumeAudioThread() = 0;
    virtual bool IsAudioThreadRunning() const = 0;
    // Loads the plug-in far enough to fill the record: 1 or 2 when it is usable.
    virtual int ProbePlugin(const std::u16string& folder, const std::u16string& name, VirtInstProbeRecord& info) = 0;
    virtual void StartupComplete() = 0;

    // Members of the host.
    void EditInstrumentSlot(int16_t slot);
    bool IsSoftSynthSlot(int16_t slot) const;
    void ClearLoadedFlags();
    void AskReloadQuestion(bool skip, int messageId, const std::u16string& text);
    bool AddPluginFolder(const std::u16string& path);
    bool RemovePluginFolder(int index);
    bool HasPluginFolder(const std::u16string& path) const;
    void SavePluginFolders() const;
    const std::list<std::u16string>& GetPluginFolders() const { return pluginFolders; }
    // Scans the plug-in folders, probes what is new and rebuilds the usable lists.
    void RescanPlugins();
    const std::deque<VirtInstPluginFileInfo>& GetInstrumentPlugins() const { return instrumentPlugins; }
    // Whether an instrument plug-in with the four-character code is among the usable ones.
    bool IsPluginAvailable(int32_t code) const;
    const std::list<VirtInstPluginFileInfo>& GetEffectPlugins() const { return effectPlugins; }
    // The folders a scan walks before the configured ones.
    virtual std::vector<std::string> DefaultPluginFolders() const;
    // The plug-ins of one folder, in listing order.
    virtual void ScanFolder(const std::string& folder, std::deque<VirtInstPluginFileInfo>& candidates) const = 0;

    int16_t loadedDocument = 0;
    uint8_t instrumentLoaded[kInstrumentSlotCount] = {};
    uint8_t effectLoaded[kInstrumentSlotCount] = {};
    uint8_t instrumentChanged[kInstrumentSlotCount] = {};
    uint8_t effectChanged[kInstrumentSlotCount] = {};
    uint8_t auxChanged[kAuxSlotCount] = {};
    uint8_t setupStale = 0;
    uint8_t softSynthResetPending = 0;
    uint8_t busy = 0;
    uint8_t notStarted = 1;
    uint8_t reloadAccepted = 0;
    uint8_t reloadDeclined = 0;

protected:
    // Editors of the slots; a concrete host keeps its windows here.
    class Editor {
    public:
        virtual ~Editor() = default;
    };
    std::unique_ptr<Editor> editors[kInstrumentSlotCount + 1];
    std::deque<VirtInstPluginFileInfo> instrumentPlugins;
    std::list<VirtInstPluginFileInfo> effectPlugins;
    std::list<std::u16string> pluginFolders;

private:
    void ReadPluginFolders();
};

VirtualInstrumentHost* GetVirtualInstrumentHost();
bool IsVirtualPlaybackOn();
int GetPlaybackSystemId();
void SetSlotInstrumentChanged(int16_t slot, uint8_t flag);
void SetSlotEffectChanged(int16_t slot, uint8_t flag);
void SetAuxSlotChanged(int16_t aux, uint8_t flag);
bool SlotPluginName(int16_t slot, std::string& result);
bool RoutePluginName(int16_t routeValue, std::string& result);
bool CanEditRoute(int16_t routeValue);
void EditRoute(int16_t routeValue);
bool IsHostReadyForCurrentDocument();
int32_t SlotPluginId(int16_t slot);
bool HostIsVespoPlayer(int16_t slot);
bool HostReleaseSlotChannel(int16_t slot, int16_t channel);
bool HostLoadInstrumentById(int16_t slot, int32_t id);
bool HostLoadEffectById(int16_t slot, int32_t id);
bool HostLoadAuxEffectById(int16_t aux, int32_t id);
// Plays the score through the virtual instruments (on) or the MIDI ports; interactive when the user asked for it,
// so that the Score Manager shows the new playback at once.
void SetPlaybackSystem(bool on, bool interactive);
void DocumentClosing(int16_t document);
void HostStartupComplete();
void PrepareOfflineRender();
// The names the set-up offers; a concrete host fills them.
std::vector<std::string>& InstrumentPluginNames();
std::vector<std::string>& EffectPluginNames();

// Suspends the host's audio thread for the guard's scope.
class AudioThreadContextSuspend {
public:
    AudioThreadContextSuspend();
    ~AudioThreadContextSuspend();
    AudioThreadContextSuspend(const AudioThreadContextSuspend&) = delete;
    AudioThreadContextSuspend& operator=(const AudioThreadContextSuspend&) = delete;

private:
    uint8_t wasRunning = 0;
};
