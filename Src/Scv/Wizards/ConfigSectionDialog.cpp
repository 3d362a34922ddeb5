/*
 * Runs the dialog that asks for a section name. The file is copied into the dialog at
 * construction, so the check for existing sections runs against that copy. OK goes through
 * refusal, then the replace question, and closes the dialog only when both pass.
 */
#include "Scv/Wizards/ConfigSectionDialog.h"

#include "Mensor/Util/Alerts.h"

#include <vector>

SaveConfigFileSectionAs::SaveConfigFileSectionAs(std::string proposed, std::string prefix, UINT replaceMessage,
                                                 std::string reserved, UINT refuseMessage, UINT templateId,
                                                 const kvLib::kvFile& file, CWnd* parent)
    : SVScorvoDialog(templateId, parent, false), name(std::move(proposed)), prefix_(std::move(prefix)),
      reserved_(std::move(reserved)), replaceMessage_(replaceMessage), refuseMessage_(refuseMessage), file_(file) {}

BOOL SaveConfigFileSectionAs::OnInitDialog() {
    SVScorvoDialog::OnInitDialog();
    // The reserved name is no proposal.
    if (name == reserved_)
        name.clear();
    SetItemTextA(ConfigSectionIds::kName, name.c_str());
    return TRUE;
}

// With prefix "P:" the candidate "A" matches a section "A" as well as "P:A"; the comparison is
// case-sensitive.
bool SaveConfigFileSectionAs::SectionExists(const std::string& candidate) const {
    for (const kvLib::INISection& section : file_.GetSections()) {
        const std::string existing = section.name.GetText();
        if (existing == candidate || existing == prefix_ + candidate)
            return true;
    }
    return false;
}

void SaveConfigFileSectionAs::OnOK() {
    // The extra char leaves room for the terminating null, which the conversion to a string relies
    // on.
    std::vector<char> text(ConfigSectionIds::kLongestName + 1, 0);
    GetItemTextA(ConfigSectionIds::kName, text.data(), static_cast<int>(text.size()));
    const std::string chosen = text.data();
    if (chosen.empty() || chosen == reserved_) {
        AlertBoxA(m_hWnd, MB_ICONEXCLAMATION | MB_OK, refuseMessage_, reserved_.c_str());
        return;
    }
    if (SectionExists(chosen) && AlertBox(m_hWnd, MB_ICONQUESTION | MB_YESNO, replaceMessage_) != IDYES)
        return;
    // Set only now, so a refused name or an unconfirmed replacement leaves the earlier value.
    name = chosen;
    SVScorvoDialog::OnOK();
}
