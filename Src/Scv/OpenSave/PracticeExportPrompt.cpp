/*
 * Runs the message as a modal dialog; its OK handler stores the check box inverted, in the setting
 * that is read before the dialog is next made.
 */
#include "Scv/OpenSave/PracticeExportPrompt.h"

#include "Scv/Win/Prefs/Settings.h"

TutorioExportDocs::TutorioExportDocs(CWnd* parent) : SVScorvoDialog(PracticeExportIds::kTemplate, parent, false) {}

void TutorioExportDocs::OnOK() {
    WriteSettingBool(Setting::TKSExportMessage, IsItemChecked(PracticeExportIds::kDontShowAgain) ? 0 : 1);
    SVScorvoDialog::OnOK();
}

bool ShowPracticeExportMessage(CWnd* parent) {
    if (!ReadSettingBool(Setting::TKSExportMessage, 1))
        return true;
    TutorioExportDocs message(parent);
    return message.DoModal() != IDCANCEL;
}
