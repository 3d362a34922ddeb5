#pragma once
// The accompaniment-file wizard: five pages that prepare the open document for the practice product. The type page
// chooses an assessment, an intelligent-accompaniment or an accompaniment-only file; the parts page the linked parts
// an assessment takes; the solo page the solo part and instrument; the accompaniment page the staves heard with the
// solo; the last page the title, composer and copyright. Each page stores what it decided when it is left.

#include "Scv/Wizards/AccompanimentWizard.h"
#include "Scv/Wizards/PracticePopups.h"
#include "Scv/Wizards/WizardFileInfoPage.h"

#include "Scv/Edits/PracticeFileSettings.h"

#include <vector>

namespace TKPWizardIds {
inline constexpr UINT kCaption = 55095;
inline constexpr UINT kAccompTemplate = 50391, kPartsTemplate = 50392, kFileInfoTemplate = 50393, kTypeTemplate = 50394,
                      kSoloTemplate = 50395;
// The type page.
inline constexpr int kAssessment = 50386, kAccompanimentOnly = 50387, kIntelligentAccompaniment = 50388,
                     kIAOption = 50376;
// The parts page.
inline constexpr int kPartsTable = 50374, kPartsLabel = 50375, kNoParts = 50378, kPartsManageParts = 50379,
                     kPartInstrument = 50380;
// The solo page.
inline constexpr int kManageParts = 50381, kSoloInstrument = 50382, kNoSoloPart = 50383, kSoloPart = 50384,
                     kSoloPartLabel = 50385;
// The accompaniment page.
inline constexpr int kAccompTable = 50373, kAssessmentNote = 50377;
// The solo page's label: a part must be chosen, or the score is the solo.
inline constexpr UINT kChoosePartLabel = 55093, kScoreIsSoloLabel = 55094;
} // namespace TKPWizardIds

class TKPWizardDialog;

class TKPWizardType : public SVWizardPage {
public:
    explicit TKPWizardType(TKPWizardDialog& wizard);
    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    int ChosenType();

private:
    void UpdateEnabling();
    TKPWizardDialog& wizard_;
};

class TKPWizardParts : public SVWizardPage {
public:
    explicit TKPWizardParts(TKPWizardDialog& wizard);
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    LRESULT OnWizardNext() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnTableChanged(NMHDR* header, LRESULT* result);

    SVAssessPartsTable table;
    TKPSoloInstPopup instruments;

    DECLARE_MESSAGE_MAP()

private:
    void Refill();
    void UpdateVisibility();
    TKPWizardDialog& wizard_;
    // While the page writes the table: its change notices are not the user's.
    bool filling_ = false;
};

class TKPWizardSolo : public SVWizardPage {
public:
    explicit TKPWizardSolo(TKPWizardDialog& wizard);
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    LRESULT OnWizardNext() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    TKPLinkedPartsPopup parts;
    TKPSoloInstPopup instruments;
    // The solo page asks for a part (else the score is the solo).
    bool mustChoosePart = false;

private:
    void UpdateVisibility();
    int16_t PartInstrument(int part) const;
    TKPWizardDialog& wizard_;
};

class TKPWizardAccomp : public SVWizardPage {
public:
    explicit TKPWizardAccomp(TKPWizardDialog& wizard);
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    LRESULT OnWizardNext() override;
    void OnTableChanged(NMHDR* header, LRESULT* result);

    TKPAccompTable table;

    DECLARE_MESSAGE_MAP()

private:
    TKPWizardDialog& wizard_;
    TKPFileSettings settings_;
    uint16_t enteredPart_ = 0;
};

class TKPWizardFileInfo : public WizardFileInfoPage {
public:
    TKPWizardFileInfo();
    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;
};

class TKPWizardDialog : public SVWizardSheet {
public:
    explicit TKPWizardDialog(CWnd* parent);

    BOOL OnInitDialog() override;
    // The type page, then these pages.
    void SetPageSequence(const std::vector<TKPWizardPage>& pages);

    TKPWizardEligibility eligibility;
    int fileType = TKPFileType::kAssessment;
    TKPWizardType typePage;
    TKPWizardParts partsPage;
    TKPWizardSolo soloPage;
    TKPWizardAccomp accompPage;
    TKPWizardFileInfo fileInfoPage;

private:
    CPropertyPage* PageOf(TKPWizardPage page);
};

// Utilities > Practice File Wizard: the wizard on the current document; false without one or when cancelled.
bool CanRunAccompanimentFileWizard();
bool RunAccompanimentFileWizard(CWnd* parent);
