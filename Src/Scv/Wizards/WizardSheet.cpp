/*
 * Turns a property sheet into a wizard that moves through its pages with Back, Next and Finish.
 * When a page becomes active it works out its place and posts the button flags to the sheet, which
 * shows and enables the buttons to fit. A click goes to the active page first, and its answer
 * decides whether the sheet stays, moves or closes.
 */
#include "Scv/Wizards/WizardSheet.h"

#include "Platform/Win32/WinMessages.h"
#include "Scv/Win/Mfc/DialogItems.h"

#include <vector>

namespace {

// Back, Next and Finish left of Cancel, as wide as it.
constexpr int kButtonGap = 6;

struct ButtonPlace {
    int id;
    const char16_t* text;
    int slot; // buttons to the left of Cancel
};
// Next and Finish share a place, so only one of them may be visible at a time; Finish starts
// hidden.
constexpr ButtonPlace kButtons[] = {
    {WizardButton::kBack, u"< &Back", 2},
    {WizardButton::kNext, u"&Next >", 1},
    {WizardButton::kFinish, u"&Finish", 1},
};

} // namespace

BEGIN_MESSAGE_MAP(SVWizardSheet, SVScvPropertySheet)
ON_MESSAGE(WizardButton::kSetButtonsMessage, &SVWizardSheet::OnSetWizardButtons)
END_MESSAGE_MAP()

BOOL SVWizardSheet::OnInitDialog() {
    SVScvPropertySheet::OnInitDialog();
    // The pages follow one another: no page choosers (whose ids the wizard buttons take), no OK.
    std::vector<HWND> unused;
    // The windows are gathered first and destroyed afterwards, because destroying one during the
    // walk would break the chain that GW_HWNDNEXT follows.
    for (HWND c = ::GetWindow(m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
        const int id = ::GetDlgCtrlID(c);
        if ((id >= kFirstPageChooserId && id < kFirstPageChooserId + GetPageCount()) || id == IDOK)
            unused.push_back(c);
    }
    for (HWND c : unused)
        ::DestroyWindow(c);
    HWND cancel = ::GetDlgItem(m_hWnd, IDCANCEL);
    RECT place{};
    ::GetWindowRect(cancel, &place);
    ScreenRectToClient(m_hWnd, place);
    const int width = place.right - place.left, height = place.bottom - place.top;
    // With Cancel at 300 and 75 wide, a slot is 81: Back stands at 138, Next and Finish at 219.
    for (const ButtonPlace& b : kButtons)
        ::CreateWindowExW(0, WC_BUTTON, b.text,
                          WS_CHILD | WS_TABSTOP | (b.id == WizardButton::kFinish ? 0 : WS_VISIBLE),
                          place.left - b.slot * (width + kButtonGap), place.top, width, height, m_hWnd,
                          reinterpret_cast<HMENU>(static_cast<intptr_t>(b.id)), nullptr, nullptr);
    // A page may have become active before the buttons existed, so its flags are set here
    // directly.
    if (GetActivePage())
        SetWizardButtons(SVWizardPage::ButtonsOfPlace(GetActiveIndex(), GetPageCount()));
    return TRUE;
}

// Finish wins over Next: when both flags are set, Next is hidden and disabled.
void SVWizardSheet::SetWizardButtons(LPARAM flags) {
    const bool finish = (flags & WizardButton::kOfferFinish) != 0;
    ::EnableWindow(::GetDlgItem(m_hWnd, WizardButton::kBack), (flags & WizardButton::kOfferBack) != 0);
    HWND next = ::GetDlgItem(m_hWnd, WizardButton::kNext), done = ::GetDlgItem(m_hWnd, WizardButton::kFinish);
    ::ShowWindow(next, finish ? SW_HIDE : SW_SHOW);
    ::EnableWindow(next, (flags & WizardButton::kOfferNext) != 0 && !finish);
    ::ShowWindow(done, finish ? SW_SHOW : SW_HIDE);
    ::EnableWindow(done, finish);
}

LRESULT SVWizardSheet::OnSetWizardButtons(WPARAM, LPARAM flags) {
    SetWizardButtons(flags);
    return 0;
}

void SVWizardSheet::RemovePage(int index) {
    if (index >= 0 && index < GetPageCount())
        pages_.erase(pages_.begin() + index);
}

// For Next and Back, -1 from the page means stay, 0 means the neighboring page, and any other
// value is the index of the page to show. Page 0 therefore cannot be named as a target, only
// reached by stepping back.
void SVWizardSheet::OnWizardButton(int id) {
    auto* page = dynamic_cast<SVWizardPage*>(GetActivePage());
    if (!page)
        return;
    if (id == WizardButton::kFinish) {
        // A page that returns FALSE keeps the wizard open.
        if (page->OnWizardFinish())
            EndDialog(WizardButton::kFinish);
        return;
    }
    const LRESULT asked = id == WizardButton::kNext ? page->OnWizardNext() : page->OnWizardBack();
    if (asked == -1)
        return;
    const int here = GetActiveIndex();
    const int target = asked != 0 ? static_cast<int>(asked) : here + (id == WizardButton::kNext ? 1 : -1);
    // If the target refuses to become active, the page left is shown again. A target outside the
    // pages is ignored.
    if (target >= 0 && target < GetPageCount() && !SetActivePage(target))
        SetActivePage(here);
}

BOOL SVWizardSheet::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    if (id == WizardButton::kBack || id == WizardButton::kNext || id == WizardButton::kFinish) {
        OnWizardButton(id);
        return TRUE;
    }
    // Enter presses whichever of Next and Finish is offered.
    if (id == IDOK) {
        // Enter still arrives as IDOK although the OK button is gone, because the dialog manager
        // sends it when there is no default button.
        OnWizardButton(::IsWindowVisible(::GetDlgItem(m_hWnd, WizardButton::kFinish)) ? WizardButton::kFinish
                                                                                      : WizardButton::kNext);
        return TRUE;
    }
    return SVScvPropertySheet::OnCommand(wParam, lParam);
}

// Of three pages the first offers Next, the second Back and Next, the third Back and Finish. A
// single page offers only Finish.
LPARAM SVWizardPage::ButtonsOfPlace(int index, int count) {
    if (index == 0)
        return count < 2 ? WizardButton::kOfferFinish : WizardButton::kOfferNext;
    if (index == count - 1)
        return WizardButton::kOfferBack | WizardButton::kOfferFinish;
    return WizardButton::kOfferBack | WizardButton::kOfferNext;
}

BOOL SVWizardPage::OnSetActive() {
    const BOOL result = SVScvPropertyPage::OnSetActive();
    if (CPropertySheet* sheet = GetSheet()) {
        int index = 0;
        // The place is looked up at each activation, so it stays right after RemovePage has
        // shifted the pages.
        while (index < sheet->GetPageCount() && sheet->GetPage(index) != this)
            ++index;
        // Posted: the sheet shows the page before it takes the buttons.
        if (sheet->m_hWnd)
            ::PostMessageW(sheet->m_hWnd, WizardButton::kSetButtonsMessage, 0,
                           ButtonsOfPlace(index, sheet->GetPageCount()));
    }
    return result;
}
