#include "support/Mensor/File/SubsystemStandIns.h"

#include <tuple>
#include <type_traits>

namespace {

using Registrations =
    std::tuple<LayoutServices*, EntryServices*, DrawingServices*, PlaybackServices*, TextEngineServices*,
               ApplicationServices*, InstrumentServices*, MidiFileServices*, ScoreViewServices*>;

Registrations Current() {
    return std::apply(
        [](auto*... none) {
            return Registrations{SubsystemRegistry::registered<std::remove_pointer_t<decltype(none)>>...};
        },
        Registrations{});
}

Registrations registeredAtStandIn;

template <class Services> void StandIn() {
    if (!IsSubsystemRegistered<Services>())
        RegisterSubsystem<Services>(&SubsystemStandIn<Services>());
}

} // namespace

void RegisterSubsystemStandIns() {
    std::apply([](auto*... none) { (StandIn<std::remove_pointer_t<decltype(none)>>(), ...); }, Registrations{});
    registeredAtStandIn = Current();
}

bool RegisteredSubsystemsAreUnchanged() {
    return Current() == registeredAtStandIn;
}
