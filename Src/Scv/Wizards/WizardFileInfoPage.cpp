/*
 * Keeps six texts in the page object, fills the edit controls from them when the page is shown and
 * reads them back when it is left. One table pairs each control id with its member, so a new field
 * needs only an entry there.
 */
#include "Scv/Wizards/WizardFileInfoPage.h"

#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Win32/WinMessages.h"

#include <vector>

namespace Info = WizardFileInfo;

const WizardFileInfoPage::Field WizardFileInfoPage::kFields[] = {
    {Info::kTitle, &WizardFileInfoPage::title},         {Info::kComposer, &WizardFileInfoPage::composer},
    {Info::kCopyright, &WizardFileInfoPage::copyright}, {Info::kLyricist, &WizardFileInfoPage::lyricist},
    {Info::kArranger, &WizardFileInfoPage::arranger},   {Info::kSubtitle, &WizardFileInfoPage::subtitle},
};

WizardFileInfoPage::WizardFileInfoPage(UINT templateId) : SVWizardPage(templateId) {
    WCHAR preset[Info::kLongestText] = {};
    LoadStringResource(LibraryString::WizardCopyrightPreset, preset, Info::kLongestText);
    copyright = preset;
}

BOOL WizardFileInfoPage::OnSetActive() {
    for (const Field& f : kFields) {
        ::SendDlgItemMessageW(m_hWnd, f.id, EM_LIMITTEXT, Info::kLongestText, 0);
        SetItemTextW(f.id, (this->*f.text).c_str());
    }
    return SVWizardPage::OnSetActive();
}

BOOL WizardFileInfoPage::OnKillActive() {
    // One more than the limit, for the terminating null.
    std::vector<WCHAR> buffer(Info::kLongestText + 1);
    for (const Field& f : kFields) {
        // Emptied for each field, so that a read that writes nothing cannot leave the previous
        // field's text.
        buffer[0] = 0;
        GetItemTextW(f.id, buffer.data(), Info::kLongestText + 1);
        this->*f.text = buffer.data();
    }
    return SVWizardPage::OnKillActive();
}

BOOL WizardFileInfoPage::OnWizardFinish() {
    // The sheet calls only OnWizardFinish on Finish, so the texts are read here.
    OnKillActive();
    return SVWizardPage::OnWizardFinish();
}
