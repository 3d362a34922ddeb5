/*
 * Gives a MIDI channel a playback route, reusing the one already on it, and builds on that to make
 * a staff play drums. The drum set-up stores the percussion map first, then gets the route and
 * ties the staff to it through a play spec; a failed step ends it with false.
 */
#include "Scv/Midi/ChannelRoutes.h"

#include "Mensor/Graf/Drvr/Layout/Percussion/GeneralMidiPercussion.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMaps.h"
#include "Mensor/Play/PlaySpec.h"
#include "Mensor/Play/PlaybackRoute.h"
#include "Scv/Midi/MidiNoteNames.h"

#include <algorithm>
#include <string>

namespace {

constexpr int kMostRouteNameChars = 29;
constexpr int kNameUnits = 64;

} // namespace

int16_t RouteForChannel(int16_t channel, const ScvPatch& patch, bool named) {
    // A route found here is returned untouched: the patch and the naming apply to new routes only.
    int16_t route = FindRouteByChannelValue(channel);
    if (route != kNoRoute)
        return route;
    route = FirstFreeRoute();
    if (route == kNoRoute)
        return route;
    PlaybackRoute record;
    record.channel = channel;
    record.patch = patch;
    if (!SaveRoute(route, record))
        return kNoRoute;
    if (named) {
        WCHAR name[kNameUnits] = {};
        // The remainder finds the drum channel within each slot's group of channels, not just the
        // first.
        GetProgramInstrumentName(patch.GetProgram(), channel % kChannelsPerSlot == kPercussionChannel, name,
                                 kNameUnits);
        // Route names are stored as the program's own texts, as every reader of them takes them.
        std::u16string text = name;
        // The minimum keeps resize from padding a shorter name with zero characters.
        text.resize(std::min<size_t>(text.size(), kMostRouteNameChars));
        if (!text.empty())
            SaveRouteName(route, text);
    }
    return route;
}

bool SetUpDrumStaff(int16_t staff) {
    // A map the staff already has is kept.
    if (GetDrumStaffMapId(false, staff) == 0) {
        DrumStaffRec drums;
        drums.mapId = GeneralMidiPercussionMapId();
        if (drums.mapId == 0 || !SaveDrumStaffRec(false, staff, drums))
            return false;
    }
    ScvPatch kit{};
    kit.Set(0, 0, 0, 0);
    const int16_t route = RouteForChannel(kPercussionChannel, kit, true);
    return route != kNoRoute && CreatePlaySpecWithRoute(static_cast<uint16_t>(staff), false, route);
}
