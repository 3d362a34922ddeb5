/*
 * Gives staves, staff styles, single entries and groups of them their playback routes, the
 * numbered records that join a channel value, a patch and a percussion map. A handler first builds
 * banks, one per slot of channels, and marks the channels that existing routes occupy. Assigning
 * then releases the staff's own channels, picks a free one, saves a route and writes its number
 * into the play spec. The node functions at the end apply this to a tree of nodes. Banks are the
 * handler's own tally, so it reflects the document as it was at collection plus the handler's own
 * changes.
 */
#include "Scv/PlaybackModel/RouteHandlers.h"

#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercMidiMapRefs.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercMidiMaps.h"
#include "Mensor/Play/PlaybackNotify.h"
#include "Mensor/Play/PlaybackRoute.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Platform/Win32/GlobalResets.h"
#include "Scv/Instruments/Soundmap.h"
#include "Scv/Midi/ChannelDevices.h"
#include "Scv/PlaybackModel/InstrumentPlaybackModel.h"

#include <algorithm>
#include <cstring>

namespace {

// Null until SetRouteSoundServices is called, so each use in this file tests it first.
RouteSoundServices* soundServices = nullptr;
const GlobalReset soundServicesReset([] { soundServices = nullptr; });

constexpr char16_t kDebugRouteName[] = u"DEBUG ONLY MIDI route";
constexpr char16_t kDefaultRouteName[] = u"Route name";

// The slot of a channel value (-1 for a negative value) and its channel.
int SlotOfChannel(int16_t channel) {
    // The sign needs its own test, because integer division rounds toward zero and would put -1 in
    // slot 0. If a slot has 16 channels, value 37 is slot 2, channel 5.
    return channel < 0 ? -1 : channel / kChannelsPerSlot;
}

// A negative value would give a negative index, so callers rule that out before using the result
// on a bank.
int ChannelIndexOf(int16_t channel) {
    return channel % kChannelsPerSlot;
}

bool IsRealRoute(int16_t route) {
    return route >= 0 && route < kRouteCount;
}

// Styles have no slot in the playback model, so only staves are reported.
void NotifyStaffRoutes(uint16_t staff, bool style) {
    if (style)
        return;
    InstrumentPlaybackModel& model = GetInstrumentPlaybackModel();
    model.NotifySlotRoutesAssigned(model.SlotOfStaff(static_cast<int16_t>(staff)));
}

} // namespace

void SetRouteSoundServices(RouteSoundServices* services) {
    soundServices = services;
}

RouteSoundServices* GetRouteSoundServices() {
    return soundServices;
}

// ---------------------------------------------------------------------------------------------------------------

PlaybackRouteHandler::PlaybackRouteHandler(int16_t port, bool percussion) : port_(port), percussion_(percussion) {
    // -1 means that the slot has no bank yet; AddBank looks for this value.
    bankOfSlot_.fill(-1);
}

// An index out of range yields a shared empty bank, so callers can read the result without a
// check.
const BankSetupData& PlaybackRouteHandler::BankAt(int index) const {
    static const BankSetupData none;
    if (index < 0 || static_cast<size_t>(index) >= banks_.size())
        return none;
    return banks_[static_cast<size_t>(index)];
}

// Accepts the -1 of SlotOfChannel and passes it on as "no bank".
int PlaybackRouteHandler::BankOfSlot(int slot) const {
    return slot >= 0 && slot < kSlots ? bankOfSlot_[static_cast<size_t>(slot)] : -1;
}

// Banks must exist before routes are collected, since a channel whose slot has no bank is skipped.
// The derived constructor makes this call, because BuildBanks would not reach the override while
// the base is being constructed. The seen list spans all owners, so a route shared by several
// staves is counted once.
void PlaybackRouteHandler::CollectRoutes() {
    BuildBanks();
    std::vector<int16_t> seen;
    ForEachPlaySpecOwner([&](uint16_t number, bool style) {
        SV_PlaySpec spec;
        if (spec.Load(number, style))
            CollectSpecRoutes(spec, seen);
    });
}

void PlaybackRouteHandler::CollectSpecRoutes(const SV_PlaySpec& spec, std::vector<int16_t>& seen) {
    // The MIDI expression data's entry takes no channel of its own.
    for (int entry = 0; entry < PlaySpecEntry::kExpressions; ++entry) {
        const int16_t route = spec.GetRoute(entry);
        if (route == kNoRoute || std::find(seen.begin(), seen.end(), route) != seen.end())
            continue;
        seen.push_back(route);
        const PlaybackRoute record = LoadRoute(route);
        const int bank = BankOfSlot(SlotOfChannel(record.channel));
        if (record.channel < 0 || bank < 0)
            continue;
        BankSetupData& taken = banks_[static_cast<size_t>(bank)];
        const int channel = ChannelIndexOf(record.channel);
        // Refers into the bank's channel table, not its slot list, so it stays valid when the list
        // grows below.
        int16_t& index = taken.channels[static_cast<size_t>(channel)];
        // A second route on an occupied channel replaces the patch and route noted there and takes
        // no further channel. With routes 4 and 7 both on one channel, the free count drops by one
        // and the slot ends up naming route 7.
        if (index >= 0) {
            SlotSetupData& slot = taken.slots[static_cast<size_t>(index)];
            slot.patch = record.patch;
            slot.route = route;
        } else if (ChannelValueInUse(record.channel)) {
            taken.slots.push_back(SlotSetupData{static_cast<int16_t>(channel), record.patch, route, {}});
            index = static_cast<int16_t>(taken.slots.size() - 1);
            --taken.freeChannels;
            if (channel == kPercussionChannel)
                taken.percussionFree = false;
        }
    }
}

// Banks are tried in the order they were added, so the earliest one with room wins.
int PlaybackRouteHandler::FindUsableBank() {
    for (size_t i = 0; i < banks_.size(); ++i)
        if (banks_[i].freeChannels > 0 && CanUseBank(banks_[i]))
            return static_cast<int>(i);
    return -1;
}

// Frees, in the handler's tally only, the channels the staff will give up, and remembers the first
// in keptChannel_ so that the new route can land on the same channel. No route record is changed
// here.
void PlaybackRouteHandler::ReleaseStaffRoutes(uint16_t staff, bool style, int16_t oldRoute) {
    std::vector<int16_t> own, others;
    CollectPlaySpecRoutes(staff, style, own);
    CollectRoutesOfAllStaves(others, staff, style, false);
    // The staff's common route first, so that its channel is the one kept.
    const int16_t common = GetPlaySpecCommonRoute(staff, style);
    own.insert(own.begin(), {common, oldRoute});
    // Channels of routes that other owners go on using must stay occupied, even if one of this
    // staff's routes has the same channel value.
    std::vector<int16_t> keptChannels;
    for (const int16_t route : others)
        if (route != oldRoute && IsRealRoute(route))
            keptChannels.push_back(LoadRoute(route).channel);
    for (const int16_t route : own) {
        // The old route is released even when others use it, because SetStaffRoute will move those
        // owners to the new route as well.
        if (!IsRealRoute(route) || (route != oldRoute && std::count(others.begin(), others.end(), route) > 0))
            continue;
        const int16_t value = LoadRoute(route).channel;
        const int bank = BankOfSlot(SlotOfChannel(value));
        if (value < 0 || bank < 0 || std::count(keptChannels.begin(), keptChannels.end(), value) > 0)
            continue;
        if (keptChannel_ < 0)
            keptChannel_ = value;
        BankSetupData& data = banks_[static_cast<size_t>(bank)];
        int16_t& index = data.channels[static_cast<size_t>(ChannelIndexOf(value))];
        // The common route can appear twice in the list; this test keeps its channel from being
        // counted free twice.
        if (index < 0)
            continue;
        // Only the channel's index is cleared. The entry stays in the slot list, since removing it
        // would shift the positions other channels refer to.
        index = -1;
        ++data.freeChannels;
        if (ChannelIndexOf(value) == kPercussionChannel)
            data.percussionFree = true;
    }
}

// Tries the bank of the kept channel, then the first usable bank, then a new bank in a free slot.
// Returns kNoRoute when none of these works.
int16_t PlaybackRouteHandler::FindOrCreateRoute() {
    int bank = -1;
    // The bank of the channel the staff keeps, when the handler would pick that channel there.
    if (const int kept = BankOfSlot(SlotOfChannel(keptChannel_)); kept >= 0) {
        const BankSetupData& data = banks_[static_cast<size_t>(kept)];
        // PickChannel is asked in advance: the kept bank is preferred only if the staff would
        // really get its old channel back there. Otherwise the ordinary search decides.
        if (data.freeChannels > 0 && CanUseBank(data) && PickChannel(data) == ChannelIndexOf(keptChannel_))
            bank = kept;
    }
    if (bank < 0)
        bank = FindUsableBank();
    if (bank < 0) {
        if (banks_.size() >= static_cast<size_t>(kSlots))
            return kNoRoute;
        AddBank(bank, GetChannelCount(), -1);
        if (bank < 0)
            return kNoRoute;
    }
    // Stays kNoRoute if no channel can be picked or the records cannot be saved.
    int16_t route = kNoRoute;
    CreateRouteInBank(bank, route);
    return route;
}

// A negative slot asks for the first free one; a given slot must be in range and without a bank.
// The return value is the slot, while the index in banks_ goes out through the reference; both are
// -1 on failure.
int PlaybackRouteHandler::AddBank(int& bank, int channelCount, int slot) {
    if (slot < 0) {
        const auto free = std::find(bankOfSlot_.begin(), bankOfSlot_.end(), int16_t{-1});
        if (free == bankOfSlot_.end()) {
            bank = -1;
            return -1;
        }
        slot = static_cast<int>(free - bankOfSlot_.begin());
    } else if (slot >= kSlots || bankOfSlot_[static_cast<size_t>(slot)] >= 0) {
        bank = -1;
        return -1;
    }
    // The size before the push is the new bank's index. The push may move the banks in memory, so
    // callers hold indexes across this call, not references.
    bank = static_cast<int>(banks_.size());
    bankOfSlot_[static_cast<size_t>(slot)] = static_cast<int16_t>(bank);
    BankSetupData added;
    added.slot = static_cast<int16_t>(slot);
    added.pluginId = GetPluginId();
    added.channelCount = channelCount;
    added.freeChannels = channelCount;
    added.percussionFree = true;
    banks_.push_back(std::move(added));
    return slot;
}

// The base answers from here on are neutral defaults for handlers that have nothing better to
// offer.
ScvPatch PlaybackRouteHandler::GetOutputPair(int) {
    return ScvPatch{};
}

std::u16string PlaybackRouteHandler::GetPercMapName(int) {
    return {};
}

std::string PlaybackRouteHandler::GetPercMapFile(int) {
    return {};
}

std::u16string PlaybackRouteHandler::GetSlotDisplayName(int) {
    return {};
}

void PlaybackRouteHandler::GetSoundId(uint8_t uuid[16]) {
    std::memset(uuid, 0, 16);
}

// In the base a route is foreign only when there is none; AssignStaffRoute then makes a new one
// instead of updating.
bool PlaybackRouteHandler::IsRouteForeign(int16_t route) {
    return route < 0;
}

// With no sibling offered, AssignEntryRoute makes a new route for the entry.
int16_t PlaybackRouteHandler::FindSiblingRoute(const SV_PlaySpec&, int) {
    return -1;
}

// Only slot 0 treats the percussion channel specially; in other slots the lowest free channel
// serves every instrument. With channels 0 and 1 of slot 0 taken, a pitched instrument gets 2.
int PlaybackRouteHandler::PickChannel(const BankSetupData& bank) {
    auto isFree = [&](int channel) { return bank.channels[static_cast<size_t>(channel)] < 0; };
    // The staff's own channel when free: a pitched instrument leaves the percussion channel, and a percussion
    // instrument keeps another channel only where port 0's percussion channel is taken.
    if (keptChannel_ >= 0 && SlotOfChannel(keptChannel_) == bank.slot) {
        const int own = ChannelIndexOf(keptChannel_);
        const bool fits = percussion_ ? own == kPercussionChannel || bank.slot != 0 || !bank.percussionFree
                                      : own != kPercussionChannel;
        if (isFree(own) && fits)
            return own;
    }
    if (bank.slot != 0) {
        for (int channel = 0; channel < BankSetupData::kChannels; ++channel)
            if (isFree(channel))
                return channel;
        return -1;
    }
    // The flag is tested rather than the channel itself, so later percussion routes made by this
    // handler share the channel.
    if (percussion_ && bank.percussionFree)
        return kPercussionChannel;
    for (int channel = 0; channel < BankSetupData::kChannels; ++channel)
        if (channel != kPercussionChannel && isFree(channel))
            return channel;
    // Last resort of slot 0: the percussion channel is returned without asking whether it is free.
    // CanUseBank is what keeps pitched instruments from getting here.
    return kPercussionChannel;
}

// The reservation applies to slot 0 when the port is 0 or left open; other banks are accepted as
// they are.
bool PlaybackRouteHandler::CanUseBank(const BankSetupData& bank) {
    if (bank.slot != 0 || !(port_ == 0 || port_ == -1 || port_ == kNoRoute))
        return true;
    if (percussion_)
        return bank.freeChannels >= 1;
    // A pitched instrument must find a channel besides the percussion one. One free channel with
    // percussionFree set is the percussion channel itself, so the bank is refused; two free
    // channels leave one that fits.
    return bank.freeChannels >= 2 || (bank.freeChannels == 1 && !bank.percussionFree);
}

// 0 stands for no percussion map. It is returned when the slot names no map, the name is not found
// or no valid reference comes back.
int16_t PlaybackRouteHandler::PercussionMapFor(int slot) {
    const std::u16string name = GetPercMapName(slot);
    if (name.empty())
        return 0;
    const int index = FindPercMidiMapByName(name);
    return index < 0 ? int16_t{0} : std::max<int16_t>(StorePercMapRef(index), 0);
}

// A negative route asks for the first free number; any other is written as given. The work is done
// on a copy of the bank, which replaces the original only after both saves succeed, so a failure
// leaves the free counts untouched.
void PlaybackRouteHandler::CreateRouteInBank(int bank, int16_t& route) {
    BankSetupData scratch = BankAt(bank);
    SlotSetupData entry;
    entry.patch = GetOutputPair(scratch.slot);
    entry.name = GetSlotEntryName();
    const int channel = PickChannel(scratch);
    if (channel < 0)
        return;
    entry.channel = static_cast<int16_t>(channel);
    if (route < 0)
        route = FirstFreeRoute();
    // All 128 routes taken: none is made that could not be read back.
    if (!IsRealRoute(route)) {
        route = kNoRoute;
        return;
    }
    PlaybackRoute record;
    // The reverse of SlotOfChannel and ChannelIndexOf: with 16 channels a slot, channel 5 of slot
    // 2 becomes 37.
    record.channel = static_cast<int16_t>(channel + scratch.slot * kChannelsPerSlot);
    record.patch = GetOutputPair(scratch.slot);
    record.percussionMap = PercussionMapFor(scratch.slot);
    GetSoundId(record.soundId);
    if (!SaveRoute(route, record) || !SaveRouteName(route, GetSlotDisplayName(scratch.slot))) {
        route = kNoRoute;
        return;
    }
    entry.route = route;
    // The percussion flag stays: further percussion routes of port 0 share channel index 9.
    if (scratch.channels[static_cast<size_t>(channel)] < 0) {
        // The size before the push below is the position the new entry will have. A channel that
        // is already taken keeps pointing to its earlier entry.
        scratch.channels[static_cast<size_t>(channel)] = static_cast<int16_t>(scratch.slots.size());
        --scratch.freeChannels;
    }
    scratch.slots.push_back(std::move(entry));
    if (bank >= 0 && static_cast<size_t>(bank) < banks_.size())
        banks_[static_cast<size_t>(bank)] = std::move(scratch);
}

// Rewrites the patch and the percussion map but keeps the channel value, which also decides the
// slot whose sound is used.
void PlaybackRouteHandler::UpdateRoute(int16_t route) {
    if (!IsRealRoute(route))
        return;
    PlaybackRoute record = LoadRoute(route);
    const int slot = SlotOfChannel(record.channel);
    record.patch = GetOutputPair(slot);
    record.percussionMap = PercussionMapFor(slot);
    SaveRoute(route, record);
}

// Keeps the staff's common route and refreshes it in place, unless it is foreign or a new one is
// demanded.
int16_t PlaybackRouteHandler::AssignStaffRoute(uint16_t staff, bool style, int16_t oldRoute, bool forceNew) {
    const int16_t common = GetPlaySpecCommonRoute(staff, style);
    if (IsRouteForeign(common) || forceNew) {
        // Releasing comes before the search, or the staff's own channels would count as occupied
        // and it could not return to them.
        ReleaseStaffRoutes(staff, style, oldRoute);
        const int16_t route = FindOrCreateRoute();
        // Cleared so that this staff's old channel does not steer the next assignment made with
        // the same handler.
        keptChannel_ = -1;
        return SetStaffRoute(staff, style, route, oldRoute);
    }
    UpdateRoute(common);
    return SetStaffRoute(staff, style, common, oldRoute);
}

// Writes the new route into all entries of the staff, making a play spec if there is none. If the
// old route was 3 and the new one is 8, other owners' entries on 3 are moved to 8 too.
int16_t PlaybackRouteHandler::SetStaffRoute(uint16_t staff, bool style, int16_t newRoute, int16_t oldRoute) {
    if (newRoute != kNoRoute && newRoute != oldRoute) {
        SV_PlaySpec spec;
        if (spec.Load(staff, style)) {
            spec.SetAllRoutes(newRoute);
            spec.Save(staff, style);
        } else {
            CreatePlaySpecWithRoute(staff, style, newRoute);
        }
        currentRoute_ = newRoute;
        if (oldRoute >= 0)
            ForEachPlaySpecOwner([&](uint16_t number, bool isStyle) {
                // This owner has just been given the new route throughout.
                if (number == staff && isStyle == style)
                    return;
                ReplacePlaySpecRoute(number, isStyle, oldRoute, newRoute);
            });
    }
    // Sent even when the number is unchanged, since UpdateRoute may have altered the patch behind
    // it.
    NotifyStaffRoutes(staff, style);
    return newRoute;
}

// Prefers a route that another entry of the same staff already uses, which costs no channel. If no
// route can be made, the entry keeps what it had, and the model is notified all the same.
void PlaybackRouteHandler::AssignEntryRoute(uint16_t staff, int entry) {
    SV_PlaySpec spec = SV_PlaySpec::LoadOrDefault(staff, false);
    const int16_t sibling = FindSiblingRoute(spec, entry);
    if (sibling >= 0) {
        spec.SetRoute(entry, sibling);
        spec.Save(staff, false);
    } else {
        const int16_t route = FindOrCreateRoute();
        if (route != kNoRoute)
            SetPlaySpecRoute(staff, false, entry, route);
    }
    GetInstrumentPlaybackModel().NotifyRouteAssigned(static_cast<int16_t>(staff), entry);
}

// ---------------------------------------------------------------------------------------------------------------

PlaybackRouteMIDIHandler::PlaybackRouteMIDIHandler(const ScvPatch& patch, bool portFixed, int16_t port,
                                                   int32_t instrumentId, bool percussion)
    : PlaybackRouteHandler(port, percussion), patch_(patch), portFixed_(portFixed), instrumentId_(instrumentId) {
    // Runs once the members are set, because building banks and picking sounds rely on them.
    CollectRoutes();
}

// False for a negative slot or without sound services, so each caller below has its own fallback.
// The lookup depends on the slot because a software synthesizer port may need a different sound.
bool PlaybackRouteMIDIHandler::SoundForSlot(int slot, RouteSound& sound) {
    return soundServices && slot >= 0 && soundServices->SoundForInstrument(instrumentId_, IsPortSoftSynth(slot), sound);
}

// A fixed port keeps the patch given at construction; otherwise the instrument's sound for the
// slot is preferred.
ScvPatch PlaybackRouteMIDIHandler::GetOutputPair(int slot) {
    RouteSound sound;
    if (!portFixed_ && SoundForSlot(slot, sound))
        return sound.patch;
    return patch_;
}

std::u16string PlaybackRouteMIDIHandler::GetPercMapName(int slot) {
    RouteSound sound;
    return SoundForSlot(slot, sound) ? sound.percussionMap : std::u16string{};
}

std::string PlaybackRouteMIDIHandler::GetPercMapFile(int slot) {
    RouteSound sound;
    return SoundForSlot(slot, sound) ? sound.percussionMapFile : std::string{};
}

// Gives every slot a bank from the start, in slot order. FindOrCreateRoute therefore has no bank
// left to add for this handler, and returns kNoRoute when none is usable.
void PlaybackRouteMIDIHandler::BuildBanks() {
    for (int slot = 0; slot < kSlots; ++slot) {
        if (BankOfSlot(slot) >= 0)
            continue;
        int bank = -1;
        AddBank(bank, BankSetupData::kChannels, slot);
    }
}

// A sibling must lie on the handler's port and have the same program. The entry being assigned is
// skipped, or it would match its own present route. With port -1, a route that has a channel never
// matches.
int16_t PlaybackRouteMIDIHandler::FindSiblingRoute(const SV_PlaySpec& spec, int skip) {
    for (int entry = 0; entry < PlaySpecEntry::kCount; ++entry) {
        const int16_t route = spec.GetRoute(entry);
        if (entry == skip || !IsRealRoute(route))
            continue;
        const PlaybackRoute record = LoadRoute(route);
        if (SlotOfChannel(record.channel) == port_ && record.patch.GetProgram() == patch_.GetProgram())
            return route;
    }
    return -1;
}

std::u16string PlaybackRouteMIDIHandler::GetSlotDisplayName(int slot) {
    if (slot < 0)
        return kDebugRouteName;
    // A device is matched by its first channel value, which is the slot number times the channels
    // in a slot.
    for (const MidiOutputDevice& device : MidiOutputDevices())
        if (device.base == slot * kChannelsPerSlot)
            return device.name.empty() ? std::u16string(kDefaultRouteName) : device.name;
    return kDefaultRouteName;
}

// Port -1 admits every bank and a port from 0 up only its own slot. Slot 0 still goes through the
// base test, so the percussion channel stays reserved there.
bool PlaybackRouteMIDIHandler::CanUseBank(const BankSetupData& bank) {
    if (bank.slot == 0 && (port_ == -1 || port_ == 0))
        return PlaybackRouteHandler::CanUseBank(bank);
    if (port_ == -1)
        return true;
    return port_ >= 0 && bank.slot == port_;
}

// ---------------------------------------------------------------------------------------------------------------

std::unique_ptr<PlaybackRouteHandler> CreateRouteHandlerForInstrument(int32_t instrumentId, int16_t port,
                                                                      bool softSynth) {
    // A known sound gives a MIDI handler, or a sound handler while virtual playback is on. Without
    // a sound only virtual playback can still yield a handler, through a plug-in; otherwise the
    // result is null and the caller must check it.
    RouteHostServices* host = GetRouteHostServices();
    const bool virtualPlayback = host && host->IsVirtualPlaybackOn();
    RouteSound sound;
    const bool found = soundServices && soundServices->SoundForInstrument(instrumentId, softSynth, sound);
    const bool percussion = soundServices && soundServices->IsPercussionInstrument(instrumentId);
    // A port from 0 up counts as fixed, which makes the handler keep this patch instead of looking
    // one up per slot.
    if (found && !virtualPlayback)
        return std::make_unique<PlaybackRouteMIDIHandler>(sound.patch, port >= 0, port, instrumentId, percussion);
    if (found)
        return std::make_unique<PlaybackRouteSoundHandler>(sound, port, percussion);
    // With virtual playback an instrument without a sound plays on the software synthesizer (else the first plug-in).
    RoutePluginInfo plugin;
    if (virtualPlayback && FindPluginFileInfo(kSoftSynthPluginCode, true, plugin))
        return std::make_unique<PlaybackRouteVirtInstPluginHandler>(plugin, port, percussion);
    return nullptr;
}

// Leaves the port open with -1. Returns -1 without touching the staff when the instrument is
// unknown or has no handler; keep lets an existing common route stay.
int16_t AssignDefaultStaffRoute(uint16_t staff, bool style, int32_t instrumentId, bool keep) {
    if (!soundServices || !soundServices->InstrumentExists(instrumentId))
        return -1;
    std::unique_ptr<PlaybackRouteHandler> handler = CreateRouteHandlerForInstrument(instrumentId, -1, false);
    if (!handler)
        return -1;
    return handler->AssignStaffRoute(staff, style, kNoRoute, !keep);
}

// Unused routes are released in the host before the purge, because ReleaseRouteInHost still needs
// their records to find slot, channel and plug-in. The refresh comes last and sees the purged
// state.
void NotifyPlaybackChanged(bool refreshList) {
    if (GetRouteHostServices())
        for (const int16_t route : FindUnusedRoutes())
            ReleaseRouteInHost(route);
    PurgeUnusedRoutes(false);
    RefreshPlaybackModelAndMixer(refreshList);
}

void ReleaseRouteInHost(int16_t route) {
    RouteHostServices* host = GetRouteHostServices();
    RouteSoundServices* sounds = GetRouteSoundServices();
    if (!host || !sounds || !RouteExists(route))
        return;
    const PlaybackRoute record = LoadRoute(route);
    int32_t pluginId = -1;
    // Only a route with a channel, whose sound belongs to a soundmap plug-in, has something to
    // release in the host.
    if (record.channel < 0 || !sounds->SoundmapPluginOfSound(record.soundId, pluginId))
        return;
    host->ReleaseSlotChannel(static_cast<int16_t>(SlotOfChannel(record.channel)),
                             static_cast<int16_t>(record.channel % kChannelsPerSlot), pluginId);
}

void PlaybackRouteHandler::ShowRoutePluginMessage() {
    AlertBox(nullptr, MB_OK | MB_ICONEXCLAMATION,
             GetPluginId() == kSoftSynthPluginCode ? LibraryString::RouteSoftSynthMessage
                                                   : LibraryString::RoutePluginMessage);
}

// A node with a patch of its own gets a MIDI handler with the port marked fixed, so that exactly
// this patch is used. Otherwise the instrument decides.
std::unique_ptr<PlaybackRouteHandler> CreateRouteHandlerForNode(const RouteNode& node, int16_t port) {
    ScvPatch patch;
    if (!node.GetPatch(patch))
        return CreateRouteHandlerForInstrument(node.InstrumentId(), port, node.PortIsSoftSynth());
    return std::make_unique<PlaybackRouteMIDIHandler>(patch, true, port, node.InstrumentId(), node.IsPercussion());
}

// The route goes in and out: a staff or style receives the assigned number in it, while a single
// entry leaves it as it came.
void AssignNodeRoute(PlaybackRouteHandler& handler, RouteNode& node, int16_t& route, bool purge, bool forceNew) {
    const KeptEdit edit(LibraryString::ReassignSoundsCaption);
    switch (node.GetKind()) {
    case RouteNode::Kind::StaffStyle:
        route = handler.AssignStaffRoute(node.Number(), true, node.CurrentRoute(), forceNew);
        break;
    case RouteNode::Kind::Staff:
        if (node.Layer() >= 0)
            handler.AssignEntryRoute(node.Number(), node.Layer());
        else
            route = handler.AssignStaffRoute(node.Number(), false, node.CurrentRoute(), forceNew);
        break;
    case RouteNode::Kind::Group:
        // The first child to yield a route makes it for the whole group, and the later children
        // only share it. A child that yields none leaves the next one to try. Nested calls pass
        // false for the list refresh; the outer call passes on the caller's choice.
        for (RouteNode* child : node.Children()) {
            if (route == kNoRoute)
                AssignNodeRoute(handler, *child, route, false, forceNew);
            ShareNodeRoute(handler, *child, -1, route);
        }
        break;
    }
    node.ClearPending();
    NotifyPlaybackChanged(purge);
}

namespace {

// The entries of a staff's (or style's) record take the route; a first entry with a route lends its copy, on the
// channel value, when the route is still to be made.
void CopyEntriesRoute(PlaybackRouteHandler& handler, int16_t& route, int16_t channel, uint16_t number, bool style,
                      int first, int last) {
    // A route that is already set goes into each entry as it is, including -1. With kNoRoute, the
    // entries' routes none, 5, 6, 5 lead to one copy of 5, say 9: entry 0 stays without a route
    // and entries 1 to 3 all take 9.
    for (int entry = first; entry <= last; ++entry) {
        const int16_t existing = GetPlaySpecRoute(number, style, entry);
        if (route == kNoRoute && existing != kNoRoute && IsRealRoute(existing)) {
            // A copy is changed rather than the existing route, since other owners may use that
            // one and must keep their channel.
            PlaybackRoute record = LoadRoute(existing);
            record.channel = channel;
            const int16_t copy = FirstFreeRoute();
            if (copy == kNoRoute)
                return;
            // The copy has a percussion map of its own: a change to one route's map leaves the other's as it was.
            if (record.percussionMap > 0)
                if (const uint16_t own = CopyPercMidiMapRef(static_cast<uint16_t>(record.percussionMap), 0); own != 0)
                    record.percussionMap = static_cast<int16_t>(own);
            SaveRoute(copy, record);
            SaveRouteName(copy, handler.GetSlotDisplayName(SlotOfChannel(channel)));
            // The handler is told only after the record and its name are both stored.
            handler.OnRouteSaved(copy);
            route = copy;
        }
        SetPlaySpecRoute(number, style, entry, route);
        if (!style)
            GetInstrumentPlaybackModel().NotifyRouteAssigned(static_cast<int16_t>(number), entry);
    }
}

} // namespace

void CopyStaffRouteForEntries(PlaybackRouteHandler& handler, int16_t& route, int16_t channel, uint16_t number,
                              bool style) {
    CopyEntriesRoute(handler, route, channel, number, style, 0, PlaySpecEntry::kCount - 1);
}

// An entry out of range is ignored, and the route stays as it was passed.
void CopyEntryRoute(PlaybackRouteHandler& handler, int16_t& route, int16_t channel, uint16_t number, bool style,
                    int entry) {
    if (entry >= 0 && entry < PlaySpecEntry::kCount)
        CopyEntriesRoute(handler, route, channel, number, style, entry, entry);
}

// Because the route is passed by reference, a copy made for a group's first child is the one its
// later children take.
void ShareNodeRoute(PlaybackRouteHandler& handler, RouteNode& node, int16_t channel, int16_t& route) {
    switch (node.GetKind()) {
    case RouteNode::Kind::StaffStyle:
        CopyStaffRouteForEntries(handler, route, channel, node.Number(), true);
        break;
    case RouteNode::Kind::Staff:
        if (node.Layer() < 0)
            CopyStaffRouteForEntries(handler, route, channel, node.Number(), false);
        else
            CopyEntryRoute(handler, route, channel, node.Number(), false, node.Layer());
        break;
    case RouteNode::Kind::Group:
        for (RouteNode* child : node.Children())
            ShareNodeRoute(handler, *child, channel, route);
        break;
    }
    node.ClearPending();
}

// Moves the node to the first available channel of the slot; a negative slot takes its routes
// away. The return value is the route now shared, or kNoRoute after the warning.
int16_t AssignNodeChannel(PlaybackRouteHandler& handler, RouteNode& node, int16_t slot) {
    int16_t channel = -1;
    int16_t route = kNoRoute;
    if (slot < 0) {
        route = -1;
    } else {
        bool found = false;
        for (int i = 0; i < kChannelsPerSlot && !found; ++i) {
            channel = static_cast<int16_t>(slot * kChannelsPerSlot + i);
            // A channel is available if no route has it or if the one that does is not in use.
            // With 16 channels a slot, slot 2 is searched from value 32 to 47.
            found = FindRouteByChannelValue(channel) == kNoRoute || !ChannelValueInUse(channel);
        }
        if (!found) {
            // Slots count from 0, but the message shows them from 1.
            AlertBox(nullptr, MB_OK | MB_ICONEXCLAMATION, LibraryString::NoFreeChannelWarning, slot + 1, slot + 1);
            return kNoRoute;
        }
    }
    ShareNodeRoute(handler, node, channel, route);
    return route;
}

// Changes the map of the routes the node already uses and makes no new ones, so nodes without a
// route are passed over. Any other staff on the same route gets the map as well.
void SetNodePercussionMap(RouteNode& node, int map) {
    const KeptEdit edit(LibraryString::SetPercussionMapCaption);
    InstrumentPlaybackModel& model = GetInstrumentPlaybackModel();
    auto apply = [&](int16_t route) {
        if (route >= 0)
            model.SetRoutePercussionMap(route, map);
    };
    switch (node.GetKind()) {
    case RouteNode::Kind::StaffStyle:
        apply(node.CurrentRoute());
        break;
    case RouteNode::Kind::Staff: {
        const int slot = model.SlotOfStaff(static_cast<int16_t>(node.Number()));
        apply(node.Layer() < 0 ? model.GetSlotRoute(slot) : model.GetEntryRoute(slot, node.Layer()));
        break;
    }
    case RouteNode::Kind::Group:
        for (RouteNode* child : node.Children())
            SetNodePercussionMap(*child, map);
        break;
    }
}

void ClearNodeRoutes(PlaybackRouteHandler& handler, RouteNode& node) {
    const KeptEdit edit(LibraryString::ReassignSoundsCaption);
    // -1 and not kNoRoute: CopyEntriesRoute would take kNoRoute as a request for a copy, whereas
    // -1 is written into the entries as it is. The notification then purges routes that nothing
    // uses any more.
    int16_t route = -1;
    ShareNodeRoute(handler, node, -1, route);
    NotifyPlaybackChanged(true);
}
