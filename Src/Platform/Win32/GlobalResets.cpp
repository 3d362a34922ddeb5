#include "Platform/Win32/GlobalResets.h"

#include <algorithm>
#include <vector>

namespace {
// Built on first use: registrations run while the program's static objects are being constructed.
std::vector<GlobalResetFunction>& Resets() {
    static std::vector<GlobalResetFunction> resets;
    return resets;
}
} // namespace

void RegisterGlobalReset(GlobalResetFunction reset) { Resets().push_back(reset); }

void UnregisterGlobalReset(GlobalResetFunction reset) {
    std::vector<GlobalResetFunction>& resets = Resets();
    auto found = std::find(resets.begin(), resets.end(), reset);
    if (found != resets.end())
        resets.erase(found);
}

void ResetRegisteredGlobals() {
    // By index: a reset may load or unload a library, and so change the list; a removed reset is never called.
    for (size_t i = 0; i < Resets().size(); ++i)
        Resets()[i]();
}
