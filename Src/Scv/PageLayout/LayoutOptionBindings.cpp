// The automatic layout update is kept with the program options (the Edit page's box, Document > Automatic Layout
// Update): the engine's layout options lie below the settings and cannot bind themselves.

#include "Mensor/Graf/Drvr/Notation/LayoutUpdate.h"
#include "Platform/Win32/GlobalResets.h"
#include "Scv/Win/Prefs/ProgramOptions.h"

namespace {

const GlobalReset autoUpdateLayoutBound(
    [] { BindProgramOption(OptionSlot::AutoUpdateLayout, OptionEncoding::Flag, &GetLayoutRecalcOptions().recalcAuto); },
    ResetRound::StartUp);

} // namespace
