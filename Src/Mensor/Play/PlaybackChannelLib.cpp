/*
 * Writes the document's playback routes to a library section and reads such a section back in
 * their place. Reading runs in two phases: ReadSection gathers and checks the packets in maps
 * keyed by cmper, and only then are the document's records deleted and the gathered ones stored.
 * After that, percussion maps the document lacks are cleared, and play records are pointed at one
 * route chosen by name, which needs the new names to be stored already.
 */
#include "Mensor/Play/PlaybackChannelLib.h"

#include "Mensor/File/ScoreFiles/LibraryFiles.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMaps.h"
#include "Mensor/Play/PlaySpec.h"
#include "Mensor/Play/PlaybackRoute.h"
#include "Mensor/Util/MensorErrors.h"

#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/WideNumbers.h"

#include <map>
#include <string>
#include <vector>

namespace {

// A route's record is two incidents; a name longer than this many incidents is no name this program wrote.
constexpr size_t kRouteIncidents = 2, kLongestNameIncidents = 64;

// Cmpers count from 1, so route 0 is stored under cmper 1.
uint16_t CmperOfRoute(int route) {
    return static_cast<uint16_t>(route + 1);
}

bool IsRouteCmper(uint16_t cmper) {
    return cmper >= 1 && cmper <= kRouteCount;
}

struct ChannelSection {
    std::map<uint16_t, std::vector<OTLIB>> routes, names, patches;
};

// The section read whole, with its counts checked; the null packet stays current.
int ReadSection(LIBFILE& file, ChannelSection& section) {
    // Packets of the three kinds may come in any order; each is appended to the run of its tag and
    // cmper, so the order within a run becomes the incident order.
    for (int16_t tag = CurrentPacketType(file); tag != LibPacketType::Null; tag = CurrentPacketType(file)) {
        const auto* packet = dynamic_cast<const OTLIB*>(file.current.get());
        if (!packet)
            return MensorError::LibraryUnreadable;
        std::vector<OTLIB>* run = nullptr;
        size_t limit = kRouteIncidents;
        if (tag == OtherTag::Channel)
            run = &section.routes[packet->cmper];
        else if (tag == OtherTag::ChannelName) {
            run = &section.names[packet->cmper];
            limit = kLongestNameIncidents;
        } else if (tag == OtherTag::PatchTable)
            run = &section.patches[packet->cmper];
        // The limit is tested before the append: a third Channel incident for one cmper is
        // refused. Patch tables may have a cmper outside the route range, but share the limit of
        // two.
        if (!run || (tag != OtherTag::PatchTable && !IsRouteCmper(packet->cmper)) || run->size() >= limit)
            return MensorError::LibraryUnreadable;
        // The packet is copied before reading on, because the pointer refers to what file.current
        // holds.
        run->push_back(*packet);
        if (int error = ReadNextPacket(file))
            return error;
    }
    return 0;
}

// The route whose name sorts first, ignoring case; route 0 when no route has a name.
int16_t DefaultRoute() {
    int16_t chosen = -1;
    std::u16string first;
    for (int route = 0; route < kRouteCount; ++route) {
        std::u16string name;
        if (!LoadRouteName(route, name))
            continue;
        // The strict comparison lets the lowest route number win among equal names. An empty name
        // takes part too, and sorts before the others.
        if (chosen < 0 || _wcsicmp(name.c_str(), first.c_str()) < 0) {
            chosen = static_cast<int16_t>(route);
            first = name;
        }
    }
    return chosen < 0 ? int16_t{0} : chosen;
}

const GlobalReset channelSectionRegistered(
    [] {
        RegisterLibrarySection(LibraryKind::PlaybackChannels, OtherTag::Channel, WritePlaybackChannelsSection,
                               ReadPlaybackChannelsSection);
    },
    ResetRound::StartUp);

} // namespace

int WritePlaybackChannelsSection(LIBFILE& file) {
    for (int route = 0; route < kRouteCount; ++route)
        if (RouteExists(route))
            if (int error = WriteOthersRecord(file, OtherTag::Channel, CmperOfRoute(route)))
                return error;
    for (int route = 0; route < kRouteCount; ++route)
        if (int error = WriteOthersRecord(file, OtherTag::ChannelName, CmperOfRoute(route)))
            return error;
    // The null packet ends the loop in ReadSection, so it is needed even when the document has no
    // routes.
    return NULLPACKET().Write(file);
}

int ReadPlaybackChannelsSection(LIBFILE& file) {
    ChannelSection section;
    if (int error = ReadSection(file, section))
        return error;
    const PlaybackModelRebuildBatch batch;
    for (int16_t tag : {OtherTag::Channel, OtherTag::ChannelName, OtherTag::PatchTable})
        DeleteAllOthersOfTag(tag);
    const std::pair<int16_t, const std::map<uint16_t, std::vector<OTLIB>>*> runs[] = {
        {OtherTag::Channel, &section.routes},
        {OtherTag::ChannelName, &section.names},
        {OtherTag::PatchTable, &section.patches}};
    for (const auto& [tag, byCmper] : runs)
        for (const auto& [cmper, incidents] : *byCmper)
            if (!StoreOtherRun(tag, cmper, incidents))
                return MensorError::RecordRefused;
    // A map of the library's document that this document lacks is no map here.
    for (int route = 0; route < kRouteCount; ++route) {
        PlaybackRoute record = LoadRoute(route);
        if (record.percussionMap != 0 && !PercussionMapExists(record.percussionMap) && RouteExists(route)) {
            record.percussionMap = 0;
            SaveRoute(route, record);
        }
    }
    // The routes the music played through are gone: whatever played, plays through the first route by name.
    const int16_t route = DefaultRoute();
    ForEachPlaySpecOwner([route](uint16_t number, bool style) {
        SV_PlaySpec spec;
        if (!spec.Load(number, style))
            return;
        // Entries with a negative route stay as they are, so what played through no route still
        // does.
        for (int entry = 0; entry < PlaySpecEntry::kCount; ++entry)
            if (spec.GetRoute(entry) >= 0)
                spec.SetRoute(entry, route);
        spec.Save(number, style);
    });
    return 0;
}
