// The new-part preferences are kept with the program options: their variables belong to the part lists and their
// slots to the settings, and this library sees both.

#include "Platform/Win32/GlobalResets.h"
#include "Scv/Edits/PartLists.h"
#include "Scv/Win/Prefs/ProgramOptions.h"

namespace {

void BindNewPartPreferences() {
    PartSpacingOptions& options = GetPartSpacingOptions();
    const int first = OptionSlot::NewPartPreferences;
    BindProgramOption(first, OptionEncoding::Flag, &options.createMultimeasureRests);
    BindProgramOption(first + 1, OptionEncoding::Int16, &options.spacingMode);
    BindProgramOption(first + 2, OptionEncoding::Flag, &options.fitMeasures);
    BindProgramOption(first + 3, OptionEncoding::Int16, &options.measuresPerSystem);
    BindProgramOption(first + 4, OptionEncoding::Flag, &options.countMultimeasureRestAsOne);
    BindProgramOption(first + 5, OptionEncoding::Flag, &options.spaceSystemsEvenly);
}

const GlobalReset newPartPreferencesBound(BindNewPartPreferences, ResetRound::StartUp);

} // namespace
