#pragma once
// The subsystems a test program does not link stand in with their neutral answers, so that a test of a lower layer
// reaches the database's questions as a process with the subsystem would. Registered after every reset of the
// tests (StandInsAfterReset.cpp), once the linked layers have registered theirs, and by the fuzzing harnesses. A
// test that wants a question unanswered forgets the registrations itself.

#include "Mensor/File/Stores/SubsystemRegistry.h"

// Registers the neutral answers of every subsystem that none is registered for.
void RegisterSubsystemStandIns();
// Whether every subsystem is registered as RegisterSubsystemStandIns left them.
bool RegisteredSubsystemsAreUnchanged();

// The neutral answers of a subsystem.
template <class Services> Services& SubsystemStandIn() {
    static Services neutral;
    return neutral;
}
// Whether a subsystem is answered by its stand-in, no library of the program having registered it.
template <class Services> bool IsStandingIn() {
    return SubsystemRegistry::registered<Services> == &SubsystemStandIn<Services>();
}

// Answers a subsystem's questions with these services while it lives, then gives them back to those before it.
template <class Services> class ScopedSubsystem {
public:
    explicit ScopedSubsystem(Services& services) : before_(RegisterSubsystem<Services>(&services)) {}
    ~ScopedSubsystem() { RegisterSubsystem<Services>(before_); }
    ScopedSubsystem(const ScopedSubsystem&) = delete;
    ScopedSubsystem& operator=(const ScopedSubsystem&) = delete;

private:
    Services* before_;
};
