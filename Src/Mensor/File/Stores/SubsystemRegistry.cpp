/*
 * Keeps the forget functions of the registered kinds of service, so that one call can clear every
 * registration.
 */
#include "Mensor/File/Stores/SubsystemRegistry.h"

#include <vector>

namespace {
std::vector<void (*)()>& KindsRegistered() {
    static std::vector<void (*)()> kinds;
    return kinds;
}
} // namespace

void SubsystemRegistry::RememberKind(void (*forget)()) {
    KindsRegistered().push_back(forget);
}

void ResetSubsystemRegistrations() {
    // The list itself is kept, since RegisterSubsystem remembers a kind only once per process.
    for (void (*forget)() : KindsRegistered())
        forget();
}
