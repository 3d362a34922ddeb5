#pragma once
// Route handlers: a short-lived object that one editing operation (new staves, the Score Manager, the mixer) makes,
// asks for routes and throws away. On construction it takes a census of the channels the score's play records
// already use, one bank of sixteen channels for each MIDI port (slot), and then hands out existing or new routes so
// that instruments do not collide on a channel; channel index 9 of port 0 stays for percussion while it can. The
// MIDI handler takes its patches and percussion maps from the sound an instrument of the instrument database has
// for the port's kind of device. The Score Manager's operations give whole subtrees of its tree a route, a channel
// or a percussion map.

#include "Mensor/Play/PlaySpec.h"
#include "Mensor/Play/ScvPatch.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One taken channel of a bank.
struct SlotSetupData {
    int16_t channel = -1;
    ScvPatch patch;
    int16_t route = -1;
    std::u16string name;
};

// One slot (MIDI port) as a handler sees it.
struct BankSetupData {
    static constexpr int kChannels = 16;
    int16_t slot = -1;
    int32_t pluginId = -1;
    int32_t channelCount = kChannels;
    int32_t freeChannels = 0;
    // Channel index 9 is still free for percussion.
    bool percussionFree = false;
    // For each channel the index of its entry in slots, -1 while free.
    std::array<int16_t, kChannels> channels;
    std::vector<SlotSetupData> slots;
    BankSetupData() { channels.fill(-1); }
};

// A sound of the instrument database as a route takes it.
struct RouteSound {
    ScvPatch patch;
    uint8_t uuid[16] = {};
    std::u16string percussionMap;
    std::string percussionMapFile;
    std::string sampleFile;
    std::string percussionLayout;
    // The sound map's plug-in ("TKSS" the software synthesizer; -1: none) and how many channels its player has.
    int32_t soundmapPluginId = -1;
    int32_t playerChannels = 16;
};

// What the handlers ask of the instrument database; the database registers it (none: no instrument is known).
class RouteSoundServices {
public:
    virtual ~RouteSoundServices() = default;
    virtual bool InstrumentExists(int32_t instrumentId) = 0;
    virtual bool IsPercussionInstrument(int32_t instrumentId) = 0;
    // The instrument's sound in the first sound map made for the software synthesizer (or for other devices).
    virtual bool SoundForInstrument(int32_t instrumentId, bool softSynth, RouteSound& sound) = 0;
    // The plug-in of the sound map that holds the sound with the identity; false for a sound no map holds.
    virtual bool SoundmapPluginOfSound(const uint8_t (&/*uuid*/)[16], int32_t& /*pluginId*/) { return false; }
};
void SetRouteSoundServices(RouteSoundServices* services);
RouteSoundServices* GetRouteSoundServices();
// The instrument database gives the sounds (at start-up).
void RegisterDatabaseRouteSounds();

class PlaybackRouteHandler {
public:
    PlaybackRouteHandler(int16_t port, bool percussion);
    virtual ~PlaybackRouteHandler() = default;
    PlaybackRouteHandler(const PlaybackRouteHandler&) = delete;
    PlaybackRouteHandler& operator=(const PlaybackRouteHandler&) = delete;

    // The staff's (or style's) common route when it may stay, else a new one, given to all six entries.
    virtual int16_t AssignStaffRoute(uint16_t staff, bool style, int16_t oldRoute, bool forceNew);
    // A new bank for the slot (-1: the first without one) at the end of the list; the slot, or -1.
    int AddBank(int& bank, int channelCount, int slot);
    virtual ScvPatch GetOutputPair(int slot);
    virtual std::u16string GetPercMapName(int slot);
    virtual std::string GetPercMapFile(int slot);
    virtual void OnRouteSaved(int16_t /*route*/) {}
    // An existing route of the score taken into the handler's banks (the sound handler's; others do nothing).
    virtual void AdoptRoute(int16_t /*route*/) {}
    virtual void BuildBanks() = 0;
    // The route's patch and percussion map from the handler.
    virtual void UpdateRoute(int16_t route);
    // One entry of the staff's play record: a sibling entry's route of the same kind, else a new route.
    virtual void AssignEntryRoute(uint16_t staff, int entry);
    virtual bool IsRouteForeign(int16_t route);
    virtual int16_t FindSiblingRoute(const SV_PlaySpec& spec, int skip);
    virtual void CreateRouteInBank(int bank, int16_t& route);
    virtual std::u16string GetSlotDisplayName(int slot);
    virtual int32_t GetPluginId() { return -1; }
    virtual std::u16string GetSlotEntryName() { return {}; }
    virtual bool CanUseBank(const BankSetupData& bank);
    virtual int GetChannelCount() { return BankSetupData::kChannels; }
    virtual void GetSoundId(uint8_t uuid[16]);
    virtual int PickChannel(const BankSetupData& bank);
    // The warning that tells whether the handler's routes play through the software synthesizer or a plug-in.
    void ShowRoutePluginMessage();

    // The census of the routes the score's play records use (the score made current for it).
    void CollectRoutes();
    // A free channel of the first usable bank as a new route; kNoRoute when none is left.
    int16_t FindOrCreateRoute();
    // All six entries of the staff's (or style's) record take the route; every other record on the old route
    // follows it. The route.
    int16_t SetStaffRoute(uint16_t staff, bool style, int16_t newRoute, int16_t oldRoute);

    int16_t CurrentRoute() const { return currentRoute_; }
    int16_t Port() const { return port_; }
    bool IsPercussion() const { return percussion_; }
    const std::vector<BankSetupData>& Banks() const { return banks_; }
    // The bank index of a slot (0-7); -1 without one.
    int BankOfSlot(int slot) const;
    static constexpr int kSlots = 8;

protected:
    const BankSetupData& BankAt(int index) const;
    int FindUsableBank();
    // The channels of the staff's (or style's) routes that its new route replaces, handed back: each route no other
    // staff or style keeps (the old route, which all of them leave, among them), unless another kept route plays on
    // its channel. The staff may keep the first such channel.
    void ReleaseStaffRoutes(uint16_t staff, bool style, int16_t oldRoute);
    int16_t PercussionMapFor(int slot);
    std::vector<BankSetupData> banks_;
    std::array<int16_t, kSlots> bankOfSlot_;
    int16_t currentRoute_ = kNoRoute;
    int16_t port_;
    bool percussion_;
    // The channel value the staff being given a new route may keep; -1 when none.
    int16_t keptChannel_ = -1;

private:
    void CollectSpecRoutes(const SV_PlaySpec& spec, std::vector<int16_t>& seen);
};

class PlaybackRouteMIDIHandler : public PlaybackRouteHandler {
public:
    // With portFixed the patch serves every slot; otherwise each slot's patch comes from the instrument's sound for
    // that slot's kind of device.
    PlaybackRouteMIDIHandler(const ScvPatch& patch, bool portFixed, int16_t port, int32_t instrumentId,
                             bool percussion);
    ScvPatch GetOutputPair(int slot) override;
    std::u16string GetPercMapName(int slot) override;
    std::string GetPercMapFile(int slot) override;
    void BuildBanks() override;
    int16_t FindSiblingRoute(const SV_PlaySpec& spec, int skip) override;
    std::u16string GetSlotDisplayName(int slot) override;
    bool CanUseBank(const BankSetupData& bank) override;
    int32_t InstrumentId() const { return instrumentId_; }

private:
    bool SoundForSlot(int slot, RouteSound& sound);
    ScvPatch patch_;
    bool portFixed_;
    int32_t instrumentId_;
};

// What the handlers of virtual playback ask of the virtual-instrument host; the shell registers it at start-up (none:
// no host, and every factory makes MIDI handlers).
struct RoutePluginInfo {
    std::u16string name;
    int32_t id = -1;
};
class RouteHostServices {
public:
    virtual ~RouteHostServices() = default;
    virtual bool IsVirtualPlaybackOn() = 0;
    // The host is idle and serves the current document.
    virtual bool IsReadyForDocument() { return false; }
    // The four-character id of the plug-in loaded in the slot (0 when none).
    virtual int32_t SlotPluginId(int16_t slot) = 0;
    // Whether the slot holds an instrument or an effect.
    virtual bool SlotHasPlugin(int16_t slot) = 0;
    // The instrument plug-ins the host knows, in its order.
    virtual std::vector<RoutePluginInfo> KnownPlugins() = 0;
    // The host's answer whether the plug-in with the code is available.
    virtual bool IsPluginAvailable(int32_t code) {
        const std::vector<RoutePluginInfo> known = KnownPlugins();
        for (const RoutePluginInfo& plugin : known)
            if (plugin.id == code)
                return true;
        return false;
    }
    // A multi-part player's report of its part at the index (0 on): a value the routing does not use, the part's
    // 1-based channel and its name; false past the last part or for a player that gives no such report.
    virtual bool QueryK2Slot(int16_t /*slot*/, int /*index*/, int32_t& /*resultA*/, int32_t& /*channel*/,
                             std::u16string& /*name*/) {
        return false;
    }
    // A sample player's report of its output at the index: the reply kind (3 a detailed reply), the channel index
    // (its second value) and the name (its fourth text); false past the last one.
    virtual bool QueryVespoSlot(int16_t /*slot*/, int /*index*/, int32_t& /*kind*/, int32_t& /*channel*/,
                                std::u16string& /*name*/) {
        return false;
    }
    // A channel of the slot no route plays any more, handed back to a sample player of the sound map's plug-in that
    // keeps its channels (other plug-ins keep nothing); whether the host took it back.
    virtual bool ReleaseSlotChannel(int16_t /*slot*/, int16_t /*channel*/, int32_t /*pluginId*/) { return false; }
};
void SetRouteHostServices(RouteHostServices* services);
RouteHostServices* GetRouteHostServices();
// The four-character code of the plug-in in the host's instrument slot (0-7); 0 without a host or a plug-in.
int32_t GetVirtualInstrumentSlotPlugin(int16_t slot);
// The known plug-in with the id (with fallback: the first known one when none has it); false when nothing came.
bool FindPluginFileInfo(int32_t id, bool fallback, RoutePluginInfo& info);

// The handler of a virtual instrument: routes on the slots whose plug-in it is, named after the plug-in.
class PlaybackRouteVirtInstPluginHandler : public PlaybackRouteHandler {
public:
    PlaybackRouteVirtInstPluginHandler(const RoutePluginInfo& plugin, int16_t port, bool percussion);
    PlaybackRouteVirtInstPluginHandler(int32_t pluginId, int16_t port, bool percussion);
    // A free channel's new route for all six entries: the staff's common route is never kept.
    int16_t AssignStaffRoute(uint16_t staff, bool style, int16_t oldRoute, bool forceNew) override;
    void BuildBanks() override;
    // A player's reply that carries channel and name.
    static constexpr int32_t kDetailedPlayerReply = 3;
    std::u16string GetSlotDisplayName(int slot) override;
    int32_t GetPluginId() override { return plugin_.id; }
    bool CanUseBank(const BankSetupData& bank) override;

protected:
    RoutePluginInfo plugin_;

private:
    // A bank for the slot with the plug-in's id (-1 when the slot has one already).
    int AddPluginBank(int slot, int32_t id, bool percussionFree);
    // The channel of the bank taken by a named part; with takesPercussion channel index 9 is no longer free.
    void AddBankSlot(int bank, int channel, const std::u16string& name, bool takesPercussion);
    // The banks of a player that reports its parts; false when it reported none.
    bool AddHostPartsBank(int slot, int32_t id);
};

// The handler of one sound of a sound map played by a virtual instrument: the routes carry the sound's identity.
class PlaybackRouteSoundHandler : public PlaybackRouteVirtInstPluginHandler {
public:
    PlaybackRouteSoundHandler(const RouteSound& sound, int16_t port, bool percussion);
    ScvPatch GetOutputPair(int slot) override;
    std::u16string GetPercMapName(int slot) override;
    std::string GetPercMapFile(int slot) override;
    void AdoptRoute(int16_t route) override;
    bool IsRouteForeign(int16_t route) override;
    int16_t FindSiblingRoute(const SV_PlaySpec& spec, int skip) override;
    int32_t GetPluginId() override { return sound_.soundmapPluginId != -1 ? sound_.soundmapPluginId : plugin_.id; }
    std::u16string GetSlotEntryName() override;
    int GetChannelCount() override { return sound_.playerChannels; }
    void GetSoundId(uint8_t uuid[16]) override;

private:
    void StoreSoundRoute(int16_t route, int slot);
    RouteSound sound_;
};

// The handler for an instrument of the database on a port (-1: any), for the software synthesizer's sound map or
// another's; none for an unknown instrument or one without a sound.
std::unique_ptr<PlaybackRouteHandler> CreateRouteHandlerForInstrument(int32_t instrumentId, int16_t port,
                                                                      bool softSynth);
// A new staff's (or style's) route for its instrument: with keep its common route may stay. The route, -1 when the
// instrument is unknown or has no sound.
int16_t AssignDefaultStaffRoute(uint16_t staff, bool style, int32_t instrumentId, bool keep);
// Deletes the routes no play record uses (each released in the host first) and refreshes the playback model and
// the mixer.
void NotifyPlaybackChanged(bool refreshList);
// The host gives up the channel of the route, when the route's sound is played by a plug-in that keeps channels;
// nothing without a host.
void ReleaseRouteInHost(int16_t route);

// A node of the Score Manager's instrument tree as its route operations see it.
class RouteNode {
public:
    enum class Kind { StaffStyle, Staff, Group };
    virtual ~RouteNode() = default;
    virtual Kind GetKind() const = 0;
    // The staff or staff style the node stands for.
    virtual uint16_t Number() const { return 0; }
    // A staff node of one layer (0-3); -1 for the whole staff.
    virtual int Layer() const { return -1; }
    virtual int16_t CurrentRoute() const { return kNoRoute; }
    virtual std::vector<RouteNode*> Children() const { return {}; }
    virtual void ClearPending() {}
    // The node's own patch; false when it has none and the instrument's sound gives it.
    virtual bool GetPatch(ScvPatch& /*patch*/) const { return false; }
    virtual int32_t InstrumentId() const { return -1; }
    virtual bool IsPercussion() const { return false; }
    virtual bool PortIsSoftSynth() const { return false; }
};

std::unique_ptr<PlaybackRouteHandler> CreateRouteHandlerForNode(const RouteNode& node, int16_t port);
// A route for the node's staves (the first child that gets one fixes it for the others), as one edit.
void AssignNodeRoute(PlaybackRouteHandler& handler, RouteNode& node, int16_t& route, bool purge, bool forceNew);
// Every entry under the node takes the route; with route kNoRoute a copy of the first entry's route on the channel
// value becomes it.
void ShareNodeRoute(PlaybackRouteHandler& handler, RouteNode& node, int16_t channel, int16_t& route);
// All six entries of the staff's (or style's) play record take the route; with route kNoRoute the first entry's
// route is copied onto the channel value (with a percussion map of its own) and becomes it.
void CopyStaffRouteForEntries(PlaybackRouteHandler& handler, int16_t& route, int16_t channel, uint16_t number,
                              bool style);
// The same for the one entry.
void CopyEntryRoute(PlaybackRouteHandler& handler, int16_t& route, int16_t channel, uint16_t number, bool style,
                    int entry);
// The first channel of the slot no route uses (or none of the staves does) for the node's staves; kNoRoute after
// the warning when the slot's sixteen channels are all taken.
int16_t AssignNodeChannel(PlaybackRouteHandler& handler, RouteNode& node, int16_t slot);
void SetNodePercussionMap(RouteNode& node, int map);
// Every entry under the node without a route, the routes nothing uses any more deleted.
void ClearNodeRoutes(PlaybackRouteHandler& handler, RouteNode& node);
