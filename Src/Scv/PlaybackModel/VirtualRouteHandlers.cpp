#include "Scv/PlaybackModel/RouteHandlers.h"

#include "Mensor/Play/PlaybackRoute.h"
#include "Platform/Win32/GlobalResets.h"
#include "Scv/Instruments/Soundmap.h"

#include <cstring>

namespace {

RouteHostServices* hostServices = nullptr;
const GlobalReset hostServicesReset([] { hostServices = nullptr; });
constexpr int16_t kForeignRouteBit = static_cast<int16_t>(0x8000);

int SlotOfRouteChannel(int16_t channel) {
    return channel < 0 ? -1 : channel / kChannelsPerSlot;
}

} // namespace

void SetRouteHostServices(RouteHostServices* services) {
    hostServices = services;
}

RouteHostServices* GetRouteHostServices() {
    return hostServices;
}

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

void PlaybackRouteVirtInstPluginHandler::BuildBanks() {
    if (!hostServices)
        return;
    for (int slot = 0; slot < kSlots; ++slot) {
        if (BankOfSlot(slot) >= 0)
            continue;
        const int32_t id = hostServices->SlotPluginId(static_cast<int16_t>(slot));
        if (id != kSoftSynthPluginCode && !hostServices->SlotHasPlugin(static_cast<int16_t>(slot)))
            continue;
        int bank = -1;
        AddBank(bank, BankSetupData::kChannels, slot);
        if (bank < 0)
            continue;
        banks_[static_cast<size_t>(bank)].pluginId = id;
        // Only the software synthesizer keeps channel index 9 for percussion.
        banks_[static_cast<size_t>(bank)].percussionFree = id == kSoftSynthPluginCode;
    }
}

std::u16string PlaybackRouteVirtInstPluginHandler::GetSlotDisplayName(int) {
    return plugin_.name;
}

bool PlaybackRouteVirtInstPluginHandler::CanUseBank(const BankSetupData& bank) {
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
    std::memcpy(uuid, sound_.uuid, sizeof sound_.uuid);
}

bool PlaybackRouteSoundHandler::IsRouteForeign(int16_t route) {
    if (route < 0 || (route & kForeignRouteBit) != 0)
        return true;
    const int slot = SlotOfRouteChannel(LoadRoute(route).channel);
    const int32_t id = hostServices && slot >= 0 ? hostServices->SlotPluginId(static_cast<int16_t>(slot)) : 0;
    return id != GetPluginId();
}

int16_t PlaybackRouteSoundHandler::FindSiblingRoute(const SV_PlaySpec& spec, int skip) {
    return spec.FindEntryWithSound(sound_.uuid, skip);
}

void PlaybackRouteSoundHandler::StoreSoundRoute(int16_t route, int slot) {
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
    if (taken.pluginId != 0 && std::memcmp(record.soundId, kNoSound, sizeof kNoSound) == 0 && unnamed &&
        GetPluginId() == taken.pluginId)
        StoreSoundRoute(route, slot);
}
