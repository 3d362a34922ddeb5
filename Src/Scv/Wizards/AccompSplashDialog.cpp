/*
 * Shows the note and, on OK, stores whether it appears next time; Cancel writes nothing here.
 */
#include "Scv/Wizards/AccompSplashDialog.h"

#include "Scv/Win/Prefs/Settings.h"

TutorioAccompSplashDialog::TutorioAccompSplashDialog(CWnd* parent)
    : SVScorvoDialog(AccompSplash::kTemplate, parent, true) {}

BOOL TutorioAccompSplashDialog::OnInitDialog() {
    SVScorvoDialog::OnInitDialog();
    return TRUE;
}

void TutorioAccompSplashDialog::OnOK() {
    // The check box means the opposite of the setting, so a checked box stores false.
    WriteSettingBool(Setting::TKSAccompSplash, !IsItemChecked(AccompSplash::kDoNotShowAgain));
    SVScorvoDialog::OnOK();
}

void TutorioAccompSplashDialog::OnCancel() {
    SVScorvoDialog::OnCancel();
}

bool ShouldShowAccompSplash() {
    return ReadSettingBool(Setting::TKSAccompSplash, 1);
}
