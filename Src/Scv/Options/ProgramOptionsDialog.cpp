/*
 * Runs the modal sheet for the program's own settings and decides what is saved and refreshed once
 * it closes. RunProgramOptions builds the sheet, whose constructor adds the eight pages;
 * OnInitDialog then picks the page to open on, makes the Help and Apply buttons and selects the
 * list row. The row chosen last stays in a file-level variable, so a later opening starts there
 * unless a page is asked for. Apply runs through the pages, saves and refreshes the score views
 * while the sheet stays open.
 */
#include "Scv/Options/ProgramOptionsDialog.h"

#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Options/AutoSave.h"
#include "Scv/Views/ScoreViews.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Prefs/ProgramOptions.h"

namespace {

namespace ProgramSheet = ProgramOptionsSheet;

constexpr uint32_t kProgramApplyHint = 8;
constexpr int kHelpNarrower = 10;

// The row shown last, for the program run.
int programRememberedRow = 0;
const GlobalReset programRowReset([] { programRememberedRow = 0; });

// The rectangle is in the sheet's client coordinates. A new control starts with the system font,
// so the sheet's own font is handed to it when there is one.
HWND AddSheetButton(HWND sheet, int id, UINT textId, const RECT& r) {
    WCHAR text[128] = {};
    LoadStringResource(textId, text, 128);
    HWND button =
        CreateWindowExW(0, WC_BUTTON, text, WS_CHILD | WS_VISIBLE | WS_TABSTOP, r.left, r.top, r.right - r.left,
                        r.bottom - r.top, sheet, reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
    if (HFONT font = reinterpret_cast<HFONT>(SendMessageW(sheet, WM_GETFONT, 0, 0)))
        SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
    return button;
}

} // namespace

SVProgramOptionsDlg::SVProgramOptionsDlg(UINT requestedPage) : SVScvListPropertySheet(requestedPage) {
    // OnInitDialog uses a page's index as its list row, so the list has to keep the order of these
    // calls.
    sorted = false;
    AddPage(&savePage);
    AddPage(&editPage);
    AddPage(&folderPage);
    AddPage(&palettesPage);
    AddPage(&newPage);
    AddPage(&openPage);
    AddPage(&viewPage);
    AddPage(&colorsPage);
}

SVProgramOptionPage* SVProgramOptionsDlg::ActiveOptionPage() {
    return dynamic_cast<SVProgramOptionPage*>(GetActivePage());
}

BOOL SVProgramOptionsDlg::OnInitDialog() {
    const auto requested = static_cast<UINT>(initialPageId);
    SVScvListPropertySheet::OnInitDialog();
    // The page asked for (the score view asks for the View page) is shown; else the one shown last.
    for (int i = 0; i < GetPageCount(); ++i)
        if (auto* page = dynamic_cast<SVScvPropertyPage*>(GetPage(i)); page && page->templateId == requested)
            programRememberedRow = i;
    if (programRememberedRow < 0 || programRememberedRow >= GetPageCount())
        programRememberedRow = 0;
    CreateButtons();
    WCHAR prefix[128] = {};
    LoadStringResource(LibraryString::ProgramOptionsCaption, prefix, 128);
    titlePrefix = prefix;
    ::SendMessageW(pageList, LB_SETCURSEL, static_cast<WPARAM>(programRememberedRow), 0);
    // LB_SETCURSEL sends no selection-change notification, so the page switch is run by hand. The
    // base version suffices because the remembered row already holds this value.
    SVScvListPropertySheet::OnListSelect();
    return TRUE;
}

// Both buttons take their height and place from OK. With the list's left edge at 10 and OK
// spanning 300 to 375, Help spans 10 to 75 and Apply 220 to 295.
void SVProgramOptionsDlg::CreateButtons() {
    RECT list{}, ok{};
    ::GetWindowRect(pageList, &list);
    ::GetWindowRect(::GetDlgItem(m_hWnd, IDOK), &ok);
    ScreenRectToClient(m_hWnd, list);
    ScreenRectToClient(m_hWnd, ok);
    const int width = ok.right - ok.left;
    AddSheetButton(m_hWnd, ProgramSheet::kHelp, LibraryString::ExpressionDesignerHelp,
                   RECT{list.left, ok.top, list.left + width - kHelpNarrower, ok.bottom});
    AddSheetButton(m_hWnd, ProgramSheet::kApply, LibraryString::ApplyNowButton,
                   RECT{ok.left - width - 5, ok.top, ok.left - 5, ok.bottom});
}

void SVProgramOptionsDlg::OnListSelect() {
    SVScvListPropertySheet::OnListSelect();
    programRememberedRow = currentListPosition;
}

void SVProgramOptionsDlg::OnApplyNow() {
    SVProgramOptionPage* active = ActiveOptionPage();
    // The active page must agree to be left before any page is applied. OnSetActive at the end
    // makes it the active page again.
    if (!active || active->OnKillActive())
        for (int i = 0; i < GetPageCount(); ++i)
            GetPage(i)->OnApply();
    if (HWND ok = ::GetDlgItem(m_hWnd, IDOK)) {
        // Clicking Apply moved the focus there; OK gets it back and becomes the default button, so
        // Enter presses OK.
        SetFocus(ok);
        ::SendMessageW(m_hWnd, DM_SETDEFID, IDOK, 0);
    }
    SaveProgramOptions(true);
    UpdateScoreViews(kProgramApplyHint);
    if (active)
        active->OnSetActive();
}

BOOL SVProgramOptionsDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    switch (LOWORD(wParam)) {
    case ProgramSheet::kApply:
        OnApplyNow();
        return TRUE;
    case ProgramSheet::kHelp:
        OnHelp();
        return TRUE;
    default:
        return SVScvListPropertySheet::OnCommand(wParam, lParam);
    }
}

bool RunProgramOptions(ProgramOptionsOpener opener) {
    const UINT requested = opener == ProgramOptionsOpener::ScoreView ? ProgramOptionPage::kViewTemplate : 0;
    bool ok = false;
    {
        // The block keeps the sheet alive until StoppedTimer has been read, then destroys it and
        // its pages before the options are saved and the views refreshed.
        SVProgramOptionsDlg sheet(requested);
        ok = sheet.DoModal() == IDOK;
        // Cancel leaves auto-save running as it was before the Save page stopped it.
        if (!ok && sheet.savePage.StoppedTimer())
            FollowAutoSaveOption();
    }
    if (ok && opener != ProgramOptionsOpener::ScoreView)
        SaveProgramOptions(true);
    if (opener == ProgramOptionsOpener::MainFrame)
        UpdateScoreViews(ViewUpdateHint::Full);
    return ok;
}
