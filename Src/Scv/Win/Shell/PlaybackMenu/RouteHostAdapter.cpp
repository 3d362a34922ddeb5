/*
 * Answers the route handlers' questions about the virtual-instrument host by passing them to the
 * host's free functions or to the current host object. One file-wide instance is handed over by
 * RegisterRouteHostServices; it holds no data, so an answer reflects the host at the moment of the
 * call. Where the host object is needed but absent, the answer is false or an empty list.
 */
#include "Scv/Win/Shell/PlaybackMenu/RouteHostAdapter.h"

#include "Platform/Win32/Utf8Utf16.h"
#include "Scv/PlaybackModel/RouteHandlers.h"
#include "Scv/VirtualInstrumentHost/VirtualInstrumentHost.h"

namespace {

class HostRouteServices : public RouteHostServices {
public:
    bool IsVirtualPlaybackOn() override { return ::IsVirtualPlaybackOn(); }
    bool IsReadyForDocument() override { return IsHostReadyForCurrentDocument(); }
    int32_t SlotPluginId(int16_t slot) override { return ::SlotPluginId(slot); }
    // An effect fills a slot just as an instrument does.
    bool SlotHasPlugin(int16_t slot) override {
        const VirtualInstrumentHost* host = GetVirtualInstrumentHost();
        return host && (host->GetInstrumentLoaded(slot) || host->GetEffectLoaded(slot));
    }
    std::vector<RoutePluginInfo> KnownPlugins() override {
        std::vector<RoutePluginInfo> known;
        if (const VirtualInstrumentHost* host = GetVirtualInstrumentHost())
            for (const VirtInstPluginFileInfo& plugin : host->GetInstrumentPlugins())
                known.push_back(RoutePluginInfo{Utf8ToUtf16(plugin.pluginName), plugin.uniqueID});
        return known;
    }
    bool IsPluginAvailable(int32_t code) override {
        const VirtualInstrumentHost* host = GetVirtualInstrumentHost();
        return host && host->IsPluginAvailable(code);
    }
    // Only the sample players keep the channels the routes gave them.
    bool ReleaseSlotChannel(int16_t slot, int16_t channel, int32_t pluginId) override {
        // For another plug-in the host is not asked at all and the answer is false.
        return IsVespoPlayerCode(pluginId) && HostReleaseSlotChannel(slot, channel);
    }
};

HostRouteServices services;

} // namespace

void RegisterRouteHostServices() {
    SetRouteHostServices(&services);
}
