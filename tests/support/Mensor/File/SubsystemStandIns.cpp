#include "support/Mensor/File/SubsystemStandIns.h"

#include "Mensor/File/SubsystemServices.h"

namespace {

template <class Services> void StandIn() {
    static Services neutral;
    if (!IsSubsystemRegistered<Services>())
        RegisterSubsystem<Services>(&neutral);
}

} // namespace

void RegisterSubsystemStandIns() {
    StandIn<LayoutServices>();
    StandIn<EntryServices>();
    StandIn<DrawingServices>();
    StandIn<PlaybackServices>();
    StandIn<TextEngineServices>();
    StandIn<ApplicationServices>();
    StandIn<InstrumentServices>();
    StandIn<MidiFileServices>();
    StandIn<ScoreViewServices>();
}
