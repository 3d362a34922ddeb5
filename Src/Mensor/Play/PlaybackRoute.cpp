/*
 * Stores the document's playback routes and keeps the play records of staves and staff styles in
 * step with them. A route is a Channel record with a ChannelName record beside it, and the name
 * alone decides whether the route exists, even when it is empty. Channel values pack a slot and a
 * channel as slot * kChannelsPerSlot + channel. Play records refer to routes by number, so code
 * that removes a route in use must first replace that number in them.
 */
#include "Mensor/Play/PlaybackRoute.h"

#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMapMode.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Play/PlaySpec.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

constexpr int kRouteIncis = 2;

uint16_t CmperOf(int route) {
    return static_cast<uint16_t>(route + 1);
}

bool InRange(int route) {
    return route >= 0 && route < kRouteCount;
}

} // namespace

// A number out of range, or a record with fewer than both incidents, gives a default route instead
// of a partly filled one.
PlaybackRoute LoadRoute(int route) {
    PlaybackRoute record;
    if (InRange(route) && LoadOtherIncis(OtherTag::Channel, CmperOf(route), 0, kRouteIncis, &record) != kRouteIncis)
        record = PlaybackRoute{};
    return record;
}

bool SaveRoute(int route, const PlaybackRoute& record) {
    if (!InRange(route) || !SaveOtherIncis(OtherTag::Channel, CmperOf(route), 0, kRouteIncis, &record))
        return false;
    // A new route gets an empty name here, since without a name record RouteExists would not see
    // it and FirstFreeRoute would hand out its number again.
    if (RouteExists(route))
        return true;
    const char16_t emptyName[kOtherInciSize / 2] = {};
    return SaveOtherInci(OtherTag::ChannelName, CmperOf(route), 0, emptyName);
}

bool RouteExists(int route) {
    return InRange(route) && OtherInciExists(OtherTag::ChannelName, CmperOf(route), 0);
}

int16_t FirstFreeRoute() {
    for (int route = 0; route < kRouteCount; ++route)
        if (!RouteExists(route))
            return static_cast<int16_t>(route);
    return kNoRoute;
}

// When several routes share a channel value, the lowest route number is returned.
int16_t FindRouteByChannelValue(int16_t channel) {
    for (int route = 0; route < kRouteCount; ++route)
        if (RouteExists(route) && LoadRoute(route).channel == channel)
            return static_cast<int16_t>(route);
    return kNoRoute;
}

// Searches one slot only and returns the full channel value, slot included, or -1 when each
// channel tried is taken by a route.
int16_t FirstFreeChannel(int slot, bool skipPercussion) {
    for (int index = 0; index < kChannelsPerSlot; ++index) {
        if (skipPercussion && index == kPercussionChannel)
            continue;
        const auto channel = static_cast<int16_t>(slot * kChannelsPerSlot + index);
        if (FindRouteByChannelValue(channel) == kNoRoute)
            return channel;
    }
    return -1;
}

// False means there is no such route; an existing route without a name text gives true and an
// empty string.
bool LoadRouteName(int route, std::u16string& name) {
    if (!RouteExists(route))
        return false;
    ScvUString text;
    LoadOtherScvUString(OtherTag::ChannelName, CmperOf(route), 0, text);
    name = text.GetText();
    return true;
}

bool SaveRouteName(int route, const std::u16string& name) {
    if (!InRange(route))
        return false;
    // The old incidents go first, so that a shorter name leaves no tail of a longer one behind.
    DeleteOtherRecords(OtherTag::ChannelName, CmperOf(route));
    if (name.empty()) {
        const char16_t emptyName[kOtherInciSize / 2] = {};
        return SaveOtherInci(OtherTag::ChannelName, CmperOf(route), 0, emptyName);
    }
    return SaveOtherUString(OtherTag::ChannelName, CmperOf(route), 0, ScvUString(name.c_str())) > 0;
}

bool ChannelValueInUse(int16_t channel) {
    bool used = false;
    ForEachPlaySpecOwner([&](uint16_t number, bool style) {
        if (!used && PlaySpecUsesChannel(number, style, channel))
            used = true;
    });
    return used;
}

// Play records are not touched: a caller deleting a route still in use replaces its number in them
// beforehand.
bool DeleteRoute(int route) {
    if (!RouteExists(route))
        return false;
    DeleteOtherRecords(OtherTag::Channel, CmperOf(route));
    DeleteOtherRecords(OtherTag::ChannelName, CmperOf(route));
    return true;
}

namespace {

// The routes some play record of the score or of a staff style names.
void MarkUsedRoutes(bool kept[kRouteCount]) {
    ForEachPlaySpecOwner([&](uint16_t number, bool style) {
        SV_PlaySpec spec;
        if (!spec.Load(number, style))
            return;
        // The range test keeps unset entries from indexing outside the array.
        for (int i = 0; i < PlaySpecEntry::kCount; ++i)
            if (const int16_t route = spec.GetRoute(i); InRange(route))
                kept[route] = true;
    });
}

} // namespace

std::vector<int16_t> FindUnusedRoutes() {
    bool kept[kRouteCount] = {};
    MarkUsedRoutes(kept);
    std::vector<int16_t> unused;
    for (int route = 0; route < kRouteCount; ++route)
        if (!kept[route] && RouteExists(route))
            unused.push_back(static_cast<int16_t>(route));
    return unused;
}

// Returns the number of routes deleted. Slots of the surviving routes are marked on request; used
// is only ever set to true here, so the caller clears it first. Slots from 8 up are not marked.
int PurgeUnusedRoutes(bool markSlots, bool used[8]) {
    bool kept[kRouteCount] = {};
    MarkUsedRoutes(kept);
    int deleted = 0;
    for (int route = 0; route < kRouteCount; ++route) {
        if (!RouteExists(route))
            continue;
        if (!kept[route]) {
            deleted += DeleteRoute(route) ? 1 : 0;
            continue;
        }
        const int16_t channel = LoadRoute(route).channel;
        if (markSlots && used && channel >= 0 && channel / kChannelsPerSlot < 8)
            used[channel / kChannelsPerSlot] = true;
    }
    return deleted;
}

namespace {

// The routes whose channel value lies in the slot.
template <class Visit> int ForEachSlotRoute(int slot, Visit visit) {
    // Counts only the visits that return true. The channel is read before the visit, so the
    // visitor may delete its route.
    int visited = 0;
    for (int route = 0; route < kRouteCount; ++route) {
        if (!RouteExists(route))
            continue;
        const int16_t channel = LoadRoute(route).channel;
        if (channel >= 0 && channel / kChannelsPerSlot == slot && visit(route))
            ++visited;
    }
    return visited;
}

} // namespace

int DeleteSlotRoutes(int slot) {
    return ForEachSlotRoute(slot, [](int route) {
        // The play records let go of the route before it is deleted, so that none is left naming a
        // number that a later route could take.
        ForEachPlaySpecOwner([route](uint16_t number, bool style) {
            ReplacePlaySpecRoute(number, style, static_cast<int16_t>(route), kRouteUnset);
        });
        return DeleteRoute(route);
    });
}

int UpdateSlotRoutes(int slot, const std::u16string& name, bool softSynthSlot) {
    return ForEachSlotRoute(slot, [&](int route) {
        PlaybackRoute record = LoadRoute(route);
        // Outside a soft synth slot the sound id is zeroed; the rest of the record is kept.
        if (!softSynthSlot)
            std::fill(std::begin(record.soundId), std::end(record.soundId), uint8_t{0});
        return SaveRoute(route, record) && SaveRouteName(route, name);
    });
}

void LoadRouteTables(int16_t channels[kRouteCount], ScvPatch patches[kRouteCount]) {
    for (int route = 0; route < kRouteCount; ++route) {
        // A number without a route still fills its place in both tables, with the default values.
        const PlaybackRoute record = RouteExists(route) ? LoadRoute(route) : PlaybackRoute{};
        channels[route] = record.channel;
        patches[route] = record.patch;
    }
}

// Gives each ordinary staff of the list that has no play record a route and a record of its own.
// The walk ends at the first slot without a staff, or when routes run out or a save fails. Returns
// the number of staves routed.
int AssignDefaultRoutes(uint16_t list) {
    int routed = 0;
    for (int slot = 1;; ++slot) {
        INSTUSED entry;
        const int16_t staff = SlotToInst(list, slot, -1, &entry);
        if (staff == 0)
            break;
        SV_PlaySpec existing;
        if (entry.IsSpecialStaff() || staff == kPlaceholderStaff || existing.Load(static_cast<uint16_t>(staff), false))
            continue;
        // The free route is looked up anew for each staff; SaveRoute below creates it, so the next
        // staff finds the following number.
        const int16_t route = FirstFreeRoute();
        // Percussion staves share the percussion channel; the others take the free ones around it.
        int16_t channel =
            IsPercussionStaffAt(staff, 1, 0) ? static_cast<int16_t>(kPercussionChannel) : FirstFreeChannel(0, true);
        if (route == kNoRoute)
            break;
        // Past sixteen staves channels are shared, as the score's slot has no more.
        if (channel < 0)
            channel = static_cast<int16_t>(routed % kChannelsPerSlot);
        PlaybackRoute record;
        record.channel = channel;
        if (!SaveRoute(route, record) || !CreatePlaySpecWithRoute(static_cast<uint16_t>(staff), false, route))
            break;
        ++routed;
    }
    return routed;
}

// Rebuilds the routing from nothing: existing routes are released and deleted, staves left without
// a common route lose their play records, and default routes are assigned. The result counts the
// deleted routes, not the new ones.
int PrepareDocumentPlaybackData() {
    int deleted = 0;
    for (int route = 0; route < kRouteCount; ++route) {
        if (!RouteExists(route))
            continue;
        ForEachPlaySpecOwner([route](uint16_t number, bool style) {
            ReplacePlaySpecRoute(number, style, static_cast<int16_t>(route), kRouteUnset);
        });
        deleted += DeleteRoute(route) ? 1 : 0;
    }
    // Route records without a name are no routes, but they would hold their numbers.
    for (const int16_t tag : {OtherTag::Channel, OtherTag::ChannelName})
        for (int route = 0; route < kRouteCount; ++route)
            DeleteOtherRecords(tag, CmperOf(route));
    // The staves are collected first and deleted afterwards, so that no record is removed while
    // the walk over the owners is running.
    std::vector<uint16_t> unrouted;
    ForEachPlaySpecOwner([&unrouted](uint16_t number, bool style) {
        if (!style && GetPlaySpecCommonRoute(number, false) == kRouteUnset)
            unrouted.push_back(number);
    });
    // AssignDefaultRoutes passes over a staff whose play record loads, so these records must be
    // gone before it runs. Staff styles keep theirs.
    for (const uint16_t staff : unrouted)
        DeleteOtherRecords(OtherTag::PlaySpec, staff);
    AssignDefaultRoutes(kScoreIUList);
    return deleted;
}
