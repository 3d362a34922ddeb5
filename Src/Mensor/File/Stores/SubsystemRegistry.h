#pragma once
// What the record database tells or asks of the subsystems above it: layout, drawing, playback and the text
// engine. Each of them registers its implementation at start-up. A notification that nobody registered to hear
// goes nowhere (Notify); a question or a piece of work that nobody registered to take (Subsystem) is a fault of
// the process's set-up: the check fails (the test that reaches it fails, the program reports it) and the neutral
// answer of the service's own class is given. Each service is declared in a header of its own.

#include "Platform/Win32/Checks.h"

namespace SubsystemRegistry {
template <class Services> inline Services* registered = nullptr;
template <class Services> void Forget() {
    registered<Services> = nullptr;
}
// Keeps how to forget a kind of service, so that the registry never names the services of the layers above it.
void RememberKind(void (*forget)());
} // namespace SubsystemRegistry

// The implementation that the subsystem registered, for a question or work the caller relies on; without one the
// check fails and one that gives the neutral answers stands in.
template <class Services> Services& Subsystem() {
    static Services none;
    Services* services = SubsystemRegistry::registered<Services>;
    return SCV_CHECK(services != nullptr || !"a subsystem registered to answer") ? *services : none;
}

// The implementation that the subsystem registered, for a notification, which may have no listener: then one that
// does nothing.
template <class Services> Services& Notify() {
    static Services none;
    Services* services = SubsystemRegistry::registered<Services>;
    return services ? *services : none;
}

template <class Services> bool IsSubsystemRegistered() {
    return SubsystemRegistry::registered<Services> != nullptr;
}

// Registers a subsystem's implementation (null: none), which must live until it is replaced; returns the
// implementation registered before.
template <class Services> Services* RegisterSubsystem(Services* services) {
    static const bool remembered = (SubsystemRegistry::RememberKind(&SubsystemRegistry::Forget<Services>), true);
    (void)remembered;
    Services* previous = SubsystemRegistry::registered<Services>;
    SubsystemRegistry::registered<Services> = services;
    return previous;
}

// Forgets every registration.
void ResetSubsystemRegistrations();
