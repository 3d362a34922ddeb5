#pragma once
// Playback routes (Others Channel, cmper = route index + 1; the name under ChannelName with the same cmper): where
// the notes of a PlaySpec entry go, as a channel value (slot x 16 + channel, -1 unset), with a patch, a
// percussion map and a sound. A route exists while its name record does; routes are numbered 0-127.

#include "Mensor/Play/ScvPatch.h"

#include <cstdint>
#include <string>
#include <vector>

inline constexpr int kRouteCount = 128;
inline constexpr int kChannelsPerSlot = 16;
// Channel index 9 (MIDI channel 10) is kept free for percussion.
inline constexpr int kPercussionChannel = 9;

#pragma pack(push, 1)
struct PlaybackRoute {
    int16_t channel = -1;
    ScvPatch patch;
    int16_t percussionMap = 0;
    uint8_t soundId[16] = {};
};
#pragma pack(pop)
static_assert(sizeof(PlaybackRoute) == 24, "a route record is two incidents");

// The stored route; the default record (channel -1) for a missing or out-of-range one.
PlaybackRoute LoadRoute(int route);
// Writes the record and, where it has none, an empty name, so that the route exists.
bool SaveRoute(int route, const PlaybackRoute& record);
bool RouteExists(int route);
// The first index without a name record; kNoRoute when all 128 are taken.
int16_t FirstFreeRoute();
// The first route with the channel value; kNoRoute when none.
int16_t FindRouteByChannelValue(int16_t channel);
// The lowest channel value of the slot that no route uses (channel index 9 skipped when asked); -1 when none.
int16_t FirstFreeChannel(int slot, bool skipPercussion);

// A route's name (UTF-16, Others ChannelName); false when the route has none.
bool LoadRouteName(int route, std::u16string& name);
bool SaveRouteName(int route, const std::u16string& name);
// Whether a plain staff of the score or a staff style plays through the channel value.
bool ChannelValueInUse(int16_t channel);
// The record and name of a route go; the percussion-map reference it held stays with the document.
bool DeleteRoute(int route);
// Deletes every route that no play record uses; with markSlots, used[slot] is set for the slots (0-7) of the
// routes kept. The number of routes deleted.
int PurgeUnusedRoutes(bool markSlots, bool used[8] = nullptr);
// The routes that no play record uses (those PurgeUnusedRoutes deletes), in index order.
std::vector<int16_t> FindUnusedRoutes();
// The routes whose channel value lies in the slot (0-7): the play records' entries on them become unset and the
// routes are deleted; the number of routes deleted.
int DeleteSlotRoutes(int slot);
// The routes of the slot take the name of the slot's new plug-in; their sound identity is cleared, except on the
// software synthesizer's slot, whose sounds the routes keep. The number of routes renamed.
int UpdateSlotRoutes(int slot, const std::u16string& name, bool softSynthSlot);

// Each route's channel value (-1 for a missing route) and patch: the tables a performance starts from.
void LoadRouteTables(int16_t channels[kRouteCount], ScvPatch patches[kRouteCount]);
// Gives every plain staff of the list that has no PlaySpec a route of its own on a free channel of slot 0, so
// that a score whose staves were never routed plays; the number of staves routed.
int AssignDefaultRoutes(uint16_t list);
// A document just opened to start a new score from (a document style) keeps none of its routes: every route goes,
// the play records' entries on them become unset, and the score's staves left without any route get routes of
// their own as a new score's do. The number of routes deleted.
int PrepareDocumentPlaybackData();
