/*
 * Gives a tool's expressive-playback warning at most once until it is rearmed. Each tool has its
 * own pending flag, cleared on the first call made while the plug-in is loaded. The score's style
 * and the user's setting then decide whether the dialog appears.
 */
#include "Scv/Tools/ExpressivePlaybackWarning.h"

#include "Mensor/Play/ExpressivePlaybackRecord.h"
#include "Mensor/Util/ProgramStringIds.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/UiService.h"
#include "Scv/PlugIns/InternalPlugins.h"
#include "Scv/Win/Prefs/SilenceableWarning.h"

namespace {

constexpr WORD kWarningDialog = 1600;
constexpr int kSilenceBox = 1373;
constexpr SettingID kWarningShown =
    MakeSettingID(ProgramString::SectionSettings, ProgramString::KeyDoShowVZPWarningMessage);

// Indexed by ExpressiveWarningTool, so the length must match its enumerators.
bool pendingFor[2] = {true, true};
const GlobalReset pendingReset(RearmExpressivePlaybackWarnings);

} // namespace

void RearmExpressivePlaybackWarnings() {
    for (bool& pending : pendingFor)
        pending = true;
}

void VZPWarningMessage() {
    RunSilenceableWarning(kWarningDialog, kWarningShown, GetUiService().MainWindow(), kSilenceBox);
}

void WarnOfExpressivePlayback(ExpressiveWarningTool tool) {
    bool& pending = pendingFor[static_cast<int>(tool)];
    if (!pending || !IsInternalPluginLoaded(InternalPluginKind::VivenzaPlayback))
        return;
    // Spent before the score is looked at, so choosing the tool in a score without expressive
    // playback uses it up too.
    pending = false;
    // A score without the record plays as the program's default for such scores says.
    ExpressivePlaybackRecord record;
    const bool expressive = ReadExpressivePlaybackSettings(record) ? record.Style() != PlaybackStyle::kNone
                                                                   : GetExpressivePlaybackByDefault();
    // An absent setting reads as 1, so the warning is shown.
    if (expressive && ReadSettingBool(kWarningShown, 1))
        VZPWarningMessage();
}
