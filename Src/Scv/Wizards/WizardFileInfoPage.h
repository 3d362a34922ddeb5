#pragma once
// The wizards' title page: title, subtitle, composer, arranger, copyright and lyricist, kept between visits of the
// page; the wizard that owns it writes them to the new document's file information after Finish.

#include "Scv/Wizards/WizardSheet.h"

#include <string>

namespace WizardFileInfo {
inline constexpr UINT kTemplate = 6100;
inline constexpr int kTitle = 6, kSubtitle = 7, kComposer = 8, kArranger = 9, kCopyright = 10, kLyricist = 11;
// The longest text a field takes.
inline constexpr int kLongestText = 4096;
} // namespace WizardFileInfo

class WizardFileInfoPage : public SVWizardPage {
public:
    // The copyright starts as the wizard's preset, the other texts empty.
    explicit WizardFileInfoPage(UINT templateId = WizardFileInfo::kTemplate);

    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    // Finish on this page keeps what was typed.
    BOOL OnWizardFinish() override;

    std::u16string title, subtitle, composer, arranger, copyright, lyricist;

private:
    struct Field {
        int id;
        std::u16string WizardFileInfoPage::*text;
    };
    static const Field kFields[];
};
