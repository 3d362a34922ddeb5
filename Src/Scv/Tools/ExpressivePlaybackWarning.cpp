#include "Scv/Tools/ExpressivePlaybackWarning.h"

#include "Mensor/Play/ExpressivePlaybackRecord.h"
#include "Mensor/Util/ProgramStringIds.h"
#include "Platform/Win32/UiService.h"
#include "Scv/PlugIns/InternalPlugins.h"
#include "Scv/Win/Prefs/SilenceableWarning.h"

namespace {

constexpr WORD kWarningDialog = 1600;
constexpr int kSilenceBox = 1373;
constexpr SettingID kWarningShown =
    MakeSettingID(ProgramString::SectionSettings, ProgramString::KeyDoShowVZPWarningMessage);

} // namespace

void WarnOfExpressivePlayback(bool& pending) {
    if (!pending || !IsInternalPluginLoaded(InternalPluginKind::VivenzaPlayback))
        return;
    pending = false;
    // A score without the record plays as the program's default for such scores says.
    ExpressivePlaybackRecord record;
    const bool expressive = ReadExpressivePlaybackSettings(record) ? record.Style() != PlaybackStyle::kNone
                                                                   : GetExpressivePlaybackByDefault();
    if (expressive && ReadSettingBool(kWarningShown, 1))
        RunSilenceableWarning(kWarningDialog, kWarningShown, GetUiService().MainWindow(), kSilenceBox);
}
