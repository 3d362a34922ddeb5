/*
 * Registers, at start-up, a function that shows a modal dialog over the main window to ask how
 * hidden music is treated. The dialog opens on the choice matching the current skip setting, and
 * confirming it with OK stores the answer.
 */
#include "Scv/ScoreDialogs/HiddenMusicDialog.h"

#include "Mensor/File/Options/HiddenMusicOptions.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/UiService.h"

namespace {

void AskAboutHiddenMusic() {
    SVHiddenMusicDialog dialog(CWnd::FromHandlePermanent(GetUiService().MainWindow()));
    dialog.DoModal();
}

const GlobalReset hiddenMusicAskerSet([] { SetHiddenMusicAsker(AskAboutHiddenMusic); }, ResetRound::StartUp);

} // namespace

SVHiddenMusicDialog::SVHiddenMusicDialog(CWnd* parent) : SVScorvoDialog(HiddenMusic::kTemplate, parent, false) {}

BOOL SVHiddenMusicDialog::OnInitDialog() {
    SVScorvoDialog::OnInitDialog();
    CheckItem(GetSkipHiddenMusic() ? HiddenMusic::kLeaveUnconverted : HiddenMusic::kConvert);
    return TRUE;
}

void SVHiddenMusicDialog::OnOK() {
    // Only OK reaches this line, so a cancelled dialog records no answer.
    SetHiddenMusicAnswer(IsItemChecked(HiddenMusic::kLeaveUnconverted));
    SVScorvoDialog::OnOK();
}
