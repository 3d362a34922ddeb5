/*
 * Holds one program-wide array of switches that the dialog loads into its boxes on opening and
 * fills again on OK, so code that shows the dialog reads the user's choice from the array.
 */
#include "Scv/DataChecks/DataCheckFileMaintDialog.h"

#include "Platform/Win32/GlobalResets.h"

namespace {

std::array<uint8_t, DataCheckFileMaint::kSwitches> flags;

// Static storage starts as zeros, which would mean off, so this start-up reset has to run before
// the switches are read.
const GlobalReset flagsReset([] { flags.fill(1); }, ResetRound::StartUp);

} // namespace

std::array<uint8_t, DataCheckFileMaint::kSwitches>& DataCheckFileMaintFlags() {
    return flags;
}

SVDataCheckFileMaintDialog::SVDataCheckFileMaintDialog(CWnd* parent)
    : SVScorvoDialog(DataCheckFileMaint::kTemplate, parent, false) {}

BOOL SVDataCheckFileMaintDialog::OnInitDialog() {
    SVScorvoDialog::OnInitDialog();
    for (int i = 0; i < DataCheckFileMaint::kSwitches; ++i)
        if (flags[static_cast<size_t>(i)])
            CheckItem(DataCheckFileMaint::kBoxes[i]);
        else
            UncheckItem(DataCheckFileMaint::kBoxes[i]);
    return TRUE;
}

void SVDataCheckFileMaintDialog::OnOK() {
    for (int i = 0; i < DataCheckFileMaint::kSwitches; ++i)
        flags[static_cast<size_t>(i)] = IsItemChecked(DataCheckFileMaint::kBoxes[i]) ? 1 : 0;
    SVScorvoDialog::OnOK();
}
