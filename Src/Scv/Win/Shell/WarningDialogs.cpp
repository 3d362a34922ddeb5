/*
 * Puts two checks before printing: the concert-pitch warning, when it applies, and then the paper
 * size.
 */
#include "Scv/Win/Shell/WarningDialogs.h"

#include "Mensor/Graf/Drvr/Layout/Pitch/KeyInEffect.h"
#include "Mensor/Util/ProgramStringIds.h"
#include "Platform/Mfc/AfxWin.h"
#include "Scv/Printing/PaperSizeWarning.h"

namespace {

constexpr WORD kConcertPitchDialog = 1662;
constexpr SettingID kConcertPitchWarning =
    MakeSettingID(ProgramString::SectionSettings, ProgramString::KeyDisplayConcertPitchWarning);

} // namespace

bool ConfirmConcertPitchPrinting() {
    // The setting defaults to 1, so the warning appears until it is switched off.
    if (!IsDisplayTransposed() && ReadSettingBool(kConcertPitchWarning, 1)) {
        CWnd* main = AfxGetMainWnd();
        if (!RunSilenceableWarning(kConcertPitchDialog, kConcertPitchWarning, main ? main->m_hWnd : nullptr))
            return false;
    }
    // Reached also after an accepted warning, so the paper check can still stop the printing.
    return CheckPagesMatchPaper();
}
