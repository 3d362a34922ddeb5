#include "Platform/Win32/GlobalResets.h"

#include <algorithm>
#include <vector>

namespace {
struct Registered {
    GlobalResetFunction reset;
    ResetRound round;
};

// Built on first use: registrations run while the program's static objects are being constructed.
std::vector<Registered>& Resets() {
    static std::vector<Registered> resets;
    return resets;
}
} // namespace

void RegisterGlobalReset(GlobalResetFunction reset, ResetRound round) {
    Resets().push_back({reset, round});
}

void UnregisterGlobalReset(GlobalResetFunction reset) {
    std::vector<Registered>& resets = Resets();
    auto found = std::find_if(resets.begin(), resets.end(), [reset](const Registered& r) { return r.reset == reset; });
    if (found != resets.end())
        resets.erase(found);
}

void ResetRegisteredGlobals() {
    // By index: a reset may load or unload a library, and so change the list; a removed reset is never called.
    for (ResetRound round : {ResetRound::Clear, ResetRound::StartUp})
        for (size_t i = 0; i < Resets().size(); ++i)
            if (Resets()[i].round == round)
                Resets()[i].reset();
}
