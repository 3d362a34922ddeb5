#pragma once
// The wizards' sheet and the base of their pages: the sheet shows one page at a time above Back, Next (Finish in its
// place on the last page) and Cancel instead of page choosers and OK; each page, when it comes, offers the buttons
// its place among the pages allows.

#include "Scv/Dialogs/PropertySheets.h"

// The wizard buttons: their ids (Finish is the sheet's result when it ends by it), and the message with its flags by
// which a page says which of them it offers.
namespace WizardButton {
inline constexpr int kBack = 12323, kNext = 12324, kFinish = 12325;
inline constexpr UINT kSetButtonsMessage = WM_USER + 112;
inline constexpr LPARAM kOfferBack = 1, kOfferNext = 2, kOfferFinish = 4;
} // namespace WizardButton

class SVWizardSheet : public SVScvPropertySheet {
public:
    SVWizardSheet(UINT captionId, CWnd* parent) : SVScvPropertySheet(captionId, parent, 0) {}

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // The buttons of the flags offered: Back and Next enabled or not, Finish in the place of Next.
    void SetWizardButtons(LPARAM flags);
    LRESULT OnSetWizardButtons(WPARAM, LPARAM flags);
    // Takes the page out of the sheet before it is shown.
    void RemovePage(int index);

    DECLARE_MESSAGE_MAP()

private:
    void OnWizardButton(int id);
};

class SVWizardPage : public SVScvPropertyPage {
public:
    explicit SVWizardPage(UINT templateId) : SVScvPropertyPage(templateId, 0) {}

    // Posts the buttons of the page's place to the sheet: Finish alone on a page of its own, Next on the first page,
    // Back and Finish on the last, Back and Next between.
    BOOL OnSetActive() override;
    // Back and Next: 0 goes to the page before (after), -1 stays, another value is the index of the page to go to.
    virtual LRESULT OnWizardBack() { return 0; }
    virtual LRESULT OnWizardNext() { return 0; }
    // Finish: false stays on the page.
    virtual BOOL OnWizardFinish() { return TRUE; }
    // Enter and Escape in a page are the sheet's: the page never ends itself.
    void OnOK() override {}
    void OnCancel() override {}

    // The flags of a page's place (index from 0 among count pages).
    static LPARAM ButtonsOfPlace(int index, int count);
};
