/*
 * Fits routing to the virtual instruments a registered host reports. Constructing a handler fixes
 * its plug-in and then takes the census; BuildBanks gives slots that hold a plug-in, but have no
 * bank yet, one with that plug-in's id. CanUseBank later compares that id with GetPluginId, so new
 * routes land only on slots of the handler's own plug-in. The sound handler builds on this and
 * writes its sound's identity and the plug-in's name into routes. The host pointer is shared by
 * the whole file, and without a host no banks are built here.
 */
#include "Scv/PlaybackModel/RouteHandlers.h"

#include "Mensor/Play/PlaybackRoute.h"
#include "Platform/Win32/GlobalResets.h"
#include "Scv/Instruments/Soundmap.h"

#include <cstring>

namespace {

RouteHostServices* hostServices = nullptr;
const GlobalReset hostServicesReset([] { hostServices = nullptr; });
constexpr int16_t kForeignRouteBit = static_cast<int16_t>(0x8000);

// A channel value is the slot times kChannelsPerSlot plus the channel index: with sixteen per
// slot, 35 is slot 2, index 3. The negative test comes first because division truncates toward
// zero and would turn -1 into slot 0.
int SlotOfRouteChannel(int16_t channel) {
    return channel < 0 ? -1 : channel / kChannelsPerSlot;
}

} // namespace

// Only the pointer is kept, so the caller still owns the object and must keep it alive while it is
// registered.
void SetRouteHostServices(RouteHostServices* services) {
    hostServices = services;
}

RouteHostServices* GetRouteHostServices() {
    return hostServices;
}

int32_t GetVirtualInstrumentSlotPlugin(int16_t slot) {
    return hostServices ? hostServices->SlotPluginId(slot) : 0;
}

// An exact match wins even after a fallback was copied. With known ids 5 and 7, asking for 7 with
// fallback first copies 5, then overwrites it; asking for 9 leaves 5 and returns true. Without
// fallback, a miss leaves info untouched.
bool FindPluginFileInfo(int32_t id, bool fallback, RoutePluginInfo& info) {
    if (!hostServices)
        return false;
    bool copied = false;
    for (const RoutePluginInfo& known : hostServices->KnownPlugins()) {
        if (known.id == id) {
            info = known;
            return true;
        }
        if (fallback && !copied) {
            info = known;
            copied = true;
        }
    }
    return copied;
}

PlaybackRouteVirtInstPluginHandler::PlaybackRouteVirtInstPluginHandler(const RoutePluginInfo& plugin, int16_t port,
                                                                       bool percussion)
    : PlaybackRouteHandler(port, percussion), plugin_(plugin) {
    // Runs after plugin_ is set, since virtual calls made from here may ask for the plug-in's id.
    // In a derived handler, such calls still reach this class's versions, because the derived
    // members do not exist yet.
    CollectRoutes();
}

PlaybackRouteVirtInstPluginHandler::PlaybackRouteVirtInstPluginHandler(int32_t pluginId, int16_t port, bool percussion)
    : PlaybackRouteHandler(port, percussion) {
    if (!FindPluginFileInfo(pluginId, false, plugin_))
        plugin_ = RoutePluginInfo{};
    CollectRoutes();
}

int16_t PlaybackRouteVirtInstPluginHandler::AssignStaffRoute(uint16_t staff, bool style, int16_t oldRoute, bool) {
    const int16_t route = FindOrCreateRoute();
    return SetStaffRoute(staff, style, route, oldRoute);
}

namespace {

// The players report at most this many parts or outputs.
constexpr int kLargestPlayerReport = 16;
constexpr int kPercussionChannelIndex = 9;

// Whether a staff's (or style's) play record sends to the channel value.
bool SomeStaffUsesChannel(int16_t channel) {
    // Once one owner matches, the remaining owners are still visited but their records are no
    // longer tested.
    bool used = false;
    ForEachPlaySpecOwner(
        [&](uint16_t owner, bool style) { used = used || PlaySpecUsesChannel(owner, style, channel); });
    return used;
}

} // namespace

// Returns an index rather than a reference, because adding another bank can move the elements of
// banks_.
int PlaybackRouteVirtInstPluginHandler::AddPluginBank(int slot, int32_t id, bool percussionFree) {
    int bank = -1;
    AddBank(bank, BankSetupData::kChannels, slot);
    if (bank < 0)
        return -1;
    banks_[static_cast<size_t>(bank)].pluginId = id;
    banks_[static_cast<size_t>(bank)].percussionFree = percussionFree;
    return bank;
}

void PlaybackRouteVirtInstPluginHandler::AddBankSlot(int bank, int channel, const std::u16string& name,
                                                     bool takesPercussion) {
    BankSetupData& data = banks_[static_cast<size_t>(bank)];
    // The index is read before the push, so it is that of the new entry. The channel must be in
    // range and free, or freeChannels would be counted down twice for it.
    data.channels[static_cast<size_t>(channel)] = static_cast<int16_t>(data.slots.size());
    data.slots.push_back(SlotSetupData{static_cast<int16_t>(channel), ScvPatch{}, -1, name});
    --data.freeChannels;
    if (takesPercussion && channel == kPercussionChannelIndex)
        data.percussionFree = false;
}

// A multi-part or sample player names its parts: each reported part takes its channel in the slot's bank, so that
// routes find the part already there.
bool PlaybackRouteVirtInstPluginHandler::AddHostPartsBank(int slot, int32_t id) {
    int bank = -1;
    // The bank is made only at the first usable report, so a false result tells BuildBanks that
    // the slot still needs a plain one.
    for (int index = 0; index < kLargestPlayerReport; ++index) {
        int32_t unused = 0, k2Channel = 0, kind = 0, vespoChannel = 0;
        std::u16string k2Name, vespoName;
        const bool k2 = hostServices->QueryK2Slot(static_cast<int16_t>(slot), index, unused, k2Channel, k2Name);
        const bool vespo =
            hostServices->QueryVespoSlot(static_cast<int16_t>(slot), index, kind, vespoChannel, vespoName);
        if (!k2 && !vespo)
            break;
        if (k2) {
            if (bank < 0)
                bank = AddPluginBank(slot, id, true);
            // This player counts channels from 1, so part channel 10 becomes index 9. Such a part
            // leaves percussionFree set, unlike a sample player's output on that index.
            const int channel = k2Channel - 1;
            if (bank >= 0 && channel >= 0 && channel < BankSetupData::kChannels &&
                BankAt(bank).channels[static_cast<size_t>(channel)] < 0)
                AddBankSlot(bank, channel, k2Name, false);
        }
        // A reply of another kind is passed over without ending the loop.
        if (vespo && kind == kDetailedPlayerReply) {
            if (bank < 0)
                bank = AddPluginBank(slot, id, true);
            // The output's channel counts from 0 and is taken only if a play record sends to it;
            // otherwise it stays free for new routes. Slot 2, channel 3 is looked up as value 35
            // with sixteen channels per slot.
            if (bank >= 0 && vespoChannel >= 0 && vespoChannel < BankSetupData::kChannels &&
                BankAt(bank).channels[static_cast<size_t>(vespoChannel)] < 0 &&
                SomeStaffUsesChannel(static_cast<int16_t>(vespoChannel + slot * kChannelsPerSlot)))
                AddBankSlot(bank, vespoChannel, vespoName, true);
        }
    }
    return bank >= 0;
}

void PlaybackRouteVirtInstPluginHandler::BuildBanks() {
    if (!hostServices)
        return;
    for (int slot = 0; slot < kSlots; ++slot) {
        // Slots that already have a bank are skipped, so a repeated call adds no duplicates.
        if (BankOfSlot(slot) >= 0)
            continue;
        const int32_t id = hostServices->SlotPluginId(static_cast<int16_t>(slot));
        // Only the software synthesizer keeps channel index 9 for percussion.
        if (id == kSoftSynthPluginCode)
            AddPluginBank(slot, id, true);
        else if (hostServices->SlotHasPlugin(static_cast<int16_t>(slot)) && !AddHostPartsBank(slot, id))
            AddPluginBank(slot, id, false);
    }
}

std::u16string PlaybackRouteVirtInstPluginHandler::GetSlotDisplayName(int) {
    return plugin_.name;
}

bool PlaybackRouteVirtInstPluginHandler::CanUseBank(const BankSetupData& bank) {
    // GetPluginId is virtual: a sound handler compares the sound map's plug-in here, even when the
    // host does not know it.
    return bank.pluginId == GetPluginId() && PlaybackRouteHandler::CanUseBank(bank);
}

PlaybackRouteSoundHandler::PlaybackRouteSoundHandler(const RouteSound& sound, int16_t port, bool percussion)
    : PlaybackRouteVirtInstPluginHandler(sound.soundmapPluginId, port, percussion), sound_(sound) {}

ScvPatch PlaybackRouteSoundHandler::GetOutputPair(int) {
    return sound_.patch;
}

std::u16string PlaybackRouteSoundHandler::GetPercMapName(int) {
    return sound_.percussionMap;
}

std::string PlaybackRouteSoundHandler::GetPercMapFile(int) {
    return sound_.percussionMapFile;
}

std::u16string PlaybackRouteSoundHandler::GetSlotEntryName() {
    return std::u16string(sound_.sampleFile.begin(), sound_.sampleFile.end());
}

void PlaybackRouteSoundHandler::GetSoundId(uint8_t uuid[16]) {
    // The size comes from the member array, as the parameter is only a pointer and its sizeof
    // would not be 16.
    std::memcpy(uuid, sound_.uuid, sizeof sound_.uuid);
}

bool PlaybackRouteSoundHandler::IsRouteForeign(int16_t route) {
    if (route < 0 || (route & kForeignRouteBit) != 0)
        return true;
    const int slot = SlotOfRouteChannel(LoadRoute(route).channel);
    // Without a host or a slot the id is 0, which makes the route foreign to any handler with a
    // nonzero plug-in id.
    const int32_t id = hostServices && slot >= 0 ? hostServices->SlotPluginId(static_cast<int16_t>(slot)) : 0;
    return id != GetPluginId();
}

// Entries count as the same kind when their routes carry the same sound identity.
int16_t PlaybackRouteSoundHandler::FindSiblingRoute(const SV_PlaySpec& spec, int skip) {
    return spec.FindEntryWithSound(sound_.uuid, skip);
}

void PlaybackRouteSoundHandler::StoreSoundRoute(int16_t route, int slot) {
    // Loading the record first keeps its channel and other fields; only the sound identity
    // changes. OnRouteSaved runs only when both record and name were stored.
    PlaybackRoute record = LoadRoute(route);
    GetSoundId(record.soundId);
    if (SaveRoute(route, record) && SaveRouteName(route, GetSlotDisplayName(slot)))
        OnRouteSaved(route);
}

void PlaybackRouteSoundHandler::AdoptRoute(int16_t route) {
    if (!RouteExists(route))
        return;
    const PlaybackRoute record = LoadRoute(route);
    const int slot = SlotOfRouteChannel(record.channel);
    if (slot < 0 || slot >= kSlots)
        return;
    int bank = BankOfSlot(slot);
    // No bank for the slot yet: one is added with the player's channel count, and the route takes
    // this sound whatever it named before.
    if (bank < 0) {
        AddBank(bank, GetChannelCount(), slot);
        StoreSoundRoute(route, slot);
        return;
    }
    const BankSetupData& taken = BankAt(bank);
    if (taken.pluginId == kSoftSynthPluginCode) {
        // The software synthesizer plays the sound the route names: the route takes this sound and its name.
        StoreSoundRoute(route, slot);
        return;
    }
    static constexpr uint8_t kNoSound[16] = {};
    const int16_t entry = taken.channels[static_cast<size_t>(record.channel % kChannelsPerSlot)];
    const bool unnamed = entry < 0 || taken.slots[static_cast<size_t>(entry)].name.empty();
    // For other plug-ins a route is changed only if it has no sound identity, its channel carries
    // no name in the bank, and the slot runs this handler's plug-in. This keeps a sound already
    // chosen and a part the player has named.
    if (taken.pluginId != 0 && std::memcmp(record.soundId, kNoSound, sizeof kNoSound) == 0 && unnamed &&
        GetPluginId() == taken.pluginId)
        StoreSoundRoute(route, slot);
}
